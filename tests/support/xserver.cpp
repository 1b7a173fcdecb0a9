#include "support/xserver.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

} // namespace testsupport
