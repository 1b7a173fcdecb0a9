/*
 * Runs a thread that, every seconds seconds until destruction, tries a non-blocking open of the
 * FIFO for writing. Success means a reader has it open, so blocked is set and the descriptor is
 * closed at once, ending that reader's wait.
 */
#include "support/fifoguard.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

FifoGuard::FifoGuard(const QString& fifo, int seconds) {
    m_thread = std::thread([this, path = QFile::encodeName(fifo), seconds] {
        std::unique_lock lock(m_mutex);
        while (!m_stop.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stopping; })) {
            // Fails with ENXIO while nothing has the FIFO open for reading.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_blocked = true;
                ::close(fd);
            }
        }
    });
}

FifoGuard::~FifoGuard() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_one();
    // m_stopping is set under the mutex before the notify, so the wait's predicate cannot miss it;
    // join ends the thread before the members it uses go.
    m_thread.join();
}

} // namespace testsupport
