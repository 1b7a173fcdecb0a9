#pragma once

// The user has asked the program to end while it works: long work stops at its next safe point
// (after the file it is on), no new request to a provider starts, and the one waiting for its reply
// is given up.

#include <functional>

bool StopRequested();
// Sets the request and calls every StopHook alive now.
void RequestStop();
// A new main window starts without a request.
void ClearStopRequest();

// While it lives, RequestStop calls onStop (a waiting request aborts itself).
class StopHook {
public:
    explicit StopHook(std::function<void()> onStop);
    ~StopHook();
    StopHook(const StopHook&) = delete;
    StopHook& operator=(const StopHook&) = delete;

private:
    friend void RequestStop();
    std::function<void()> m_onStop;
};
