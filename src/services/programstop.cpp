#include "services/programstop.h"

#include <QList>

namespace {

bool g_stopRequested = false;

QList<StopHook*>& hooks() {
    static QList<StopHook*> alive;
    return alive;
}

} // namespace

bool StopRequested() {
    return g_stopRequested;
}

void RequestStop() {
    g_stopRequested = true;
    // A hook may end (and unregister) others while it runs: call those alive at each step.
    const QList<StopHook*> now = hooks();
    for (StopHook* hook : now)
        if (hooks().contains(hook))
            hook->m_onStop();
}

void ClearStopRequest() {
    g_stopRequested = false;
}

StopHook::StopHook(std::function<void()> onStop) : m_onStop(std::move(onStop)) {
    hooks().append(this);
}

StopHook::~StopHook() {
    hooks().removeOne(this);
}
