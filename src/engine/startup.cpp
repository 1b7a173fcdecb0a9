/*
 * Keeps one window-lifecycle observer and one lifecycle-call observer in file-scope variables.
 * Each setter replaces the held observer. Each report function forwards only while an observer is
 * set, so reports made with no observer, or with an empty one, are dropped.
 */
#include "engine/startup.h"

#include <QCoreApplication>

#include <utility>

namespace {
WindowLifecycleObserver lifecycleObserver;
LifecycleCallObserver callObserver;
} // namespace

StartupEnvironment StartupEnvironment::current() {
    // The today field is left at its default, the date when this runs.
    return {QCoreApplication::applicationFilePath(), QStringLiteral(TALLOWMERE_INSTALL_PREFIX),
            QProcessEnvironment::systemEnvironment()};
}

void SetWindowLifecycleObserver(WindowLifecycleObserver observer) {
    lifecycleObserver = std::move(observer);
}

void ReportWindowLifecycle(const QString& windowClass, bool created) {
    if (lifecycleObserver)
        lifecycleObserver(windowClass, created);
}

void SetLifecycleCallObserver(LifecycleCallObserver observer) {
    callObserver = std::move(observer);
}

void ReportLifecycleCall(const QString& call) {
    if (callObserver)
        callObserver(call);
}
