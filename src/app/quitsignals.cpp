/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a self-pipe. onQuitSignal writes one
 * byte to the pipe, and a QSocketNotifier on the read end wakes the event loop, which drains the
 * pipe and emits requested(). install() can run before the object exists; the constructor calls it
 * again, and it returns at once once the pipe is open. The destructor resets a signal to its
 * default only where this handler is still set, then closes both ends.
 */
#include "app/quitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// [0] read by the event loop, [1] written by the handler; both non-blocking.
int quitPipe[2] = {-1, -1};
constexpr int QuitSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

void onQuitSignal(int) {
    // Saved and restored because write can change errno underneath the code the signal
    // interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void QuitSignals::install() {
    if (quitPipe[0] >= 0 || ::pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : QuitSignalNumbers) {
        struct sigaction old {};
        if (::sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(number, &action, nullptr);
    }
}

QuitSignals::QuitSignals() {
    install();
    if (quitPipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        // Drains every pending byte, so several signals that arrive before one wake-up give a
        // single requested().
        while (::read(quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        emit requested();
    });
}

QuitSignals::~QuitSignals() {
    if (quitPipe[0] < 0)
        return;
    for (const int number : QuitSignalNumbers) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == onQuitSignal)
            std::signal(number, SIG_DFL);
    }
    delete m_notifier;
    ::close(quitPipe[0]);
    ::close(quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}
