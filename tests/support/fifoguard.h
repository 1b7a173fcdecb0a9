#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// Bounds the wait of code that must never block on a FIFO: for as long as the object lives it opens
// the FIFO for writing every few seconds, which succeeds only while a reader has it open and sets
// free a reader blocked in open(); that reader then sees the end of the data at once. A check that
// regresses then fails on what it read, and on blocked(), instead of hanging the test.
class FifoGuard {
public:
    explicit FifoGuard(const QString& fifo, int seconds = 10);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    // True once a reader was found with the FIFO open.
    bool blocked() const { return m_blocked; }

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::atomic<bool> m_blocked{false};
    std::thread m_thread;
};

} // namespace testsupport
