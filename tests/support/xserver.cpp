#include "support/xserver.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <memory>

namespace testsupport {
namespace {

pid_t serverPid = -1;
bool serverUp = false;

void stopServer() {
    if (serverPid <= 0)
        return;
    ::kill(serverPid, SIGTERM);
    ::waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

// Reads the display number the server writes when it is ready to take connections.
QByteArray readDisplayNumber(int fd) {
    QByteArray number;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        number.append(c);
    }
    return number;
}

} // namespace

bool startPrivateXServer() {
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const QByteArray fd = QByteArray::number(fds[1]);
    serverPid = ::fork();
    if (serverPid == 0) {
        // The server goes with this process however it ends; its console output stays out of the test's.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1600x1200x24", "-nolisten",
                 "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (serverPid < 0) {
        ::close(fds[0]);
        return false;
    }
    const QByteArray number = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (number.isEmpty()) {
        stopServer();
        return false;
    }
    std::atexit(stopServer);
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    serverUp = true;
    return true;
}

bool onPrivateXServer() {
    return serverUp;
}

namespace {

template <typename T> using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> XReply<T> xReply(T* reply) {
    return XReply<T>(reply, &std::free);
}

xcb_atom_t internAtom(xcb_connection_t* x, const char* name) {
    const auto reply =
        xReply(xcb_intern_atom_reply(x, xcb_intern_atom(x, true, strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The top-most viewable child of root whose _NET_WM_PID is pid (Qt sets it on its windows).
xcb_window_t windowOf(xcb_connection_t* x, xcb_window_t root, qint64 pid) {
    const xcb_atom_t pidAtom = internAtom(x, "_NET_WM_PID");
    const auto tree = xReply(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr));
    if (!tree || pidAtom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Children come bottom to top.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        const auto attributes =
            xReply(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto property = xReply(xcb_get_property_reply(
            x, xcb_get_property(x, false, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (property && xcb_get_property_value_length(property.get()) == 4 &&
            *static_cast<const quint32*>(xcb_get_property_value(property.get())) == quint32(pid))
            return children[i];
    }
    return XCB_WINDOW_NONE;
}

// The key code that gives keysym without a modifier, 0 when none does.
xcb_keycode_t keyCode(xcb_connection_t* x, quint32 keysym) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto map = xReply(
        xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, count), nullptr));
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int code = 0; code < count; ++code)
        if (syms[code * map->keysyms_per_keycode] == keysym)
            return xcb_keycode_t(setup->min_keycode + code);
    return 0;
}

quint16 modifierOf(quint32 keysym) {
    const bool control = keysym == 0xffe3 || keysym == 0xffe4; // Control_L, Control_R
    return control ? XCB_MOD_MASK_CONTROL : 0;
}

} // namespace

bool typeChordAtWindowOf(qint64 pid, const QList<quint32>& keysyms) {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    xcb_connection_t* x = connection.get();
    if (xcb_connection_has_error(x))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    const xcb_window_t root = screens.data->root;
    const xcb_window_t window = windowOf(x, root, pid);
    if (window == XCB_WINDOW_NONE)
        return false;

    // The window takes the keyboard first, as when the user clicks it: without a window manager nothing
    // else hands it over.
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // Each event carries the modifiers held before it, which is all a receiver knows of a sent event.
    const auto send = [&](quint8 type, quint32 keysym, quint16 state) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = keyCode(x, keysym);
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = window;
        event.child = XCB_WINDOW_NONE;
        event.state = state;
        event.same_screen = 1;
        xcb_send_event(x, false, window,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    };
    quint16 state = 0;
    for (const quint32 keysym : keysyms) {
        send(XCB_KEY_PRESS, keysym, state);
        state |= modifierOf(keysym);
    }
    for (qsizetype i = keysyms.size() - 1; i >= 0; --i) {
        send(XCB_KEY_RELEASE, keysyms[i], state);
        state &= ~modifierOf(keysyms[i]);
    }
    // A round trip, so that the events have reached the server when this returns.
    return xReply(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)) != nullptr;
}

} // namespace testsupport
