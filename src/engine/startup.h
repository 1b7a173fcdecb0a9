#pragma once

#include <QDate>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <utility>

// What the program learns about its surroundings at start; tests hand in their own.
struct StartupEnvironment {
    QString executablePath;
    QString installPrefix;
    QProcessEnvironment env;
    // The date at program start; the copyright years follow it.
    QDate today = QDate::currentDate();

    static StartupEnvironment current();
};

// Reports each of the program's windows when it is created and when it is destroyed.
using WindowLifecycleObserver = std::function<void(const QString& windowClass, bool created)>;
void SetWindowLifecycleObserver(WindowLifecycleObserver observer);
void ReportWindowLifecycle(const QString& windowClass, bool created);

// A window's first member: reports its creation at once and its destruction after the window's
// own destructor has run.
class WindowLifecycleReport {
public:
    explicit WindowLifecycleReport(QString windowClass) : m_class(std::move(windowClass)) {
        ReportWindowLifecycle(m_class, true);
    }
    ~WindowLifecycleReport() { ReportWindowLifecycle(m_class, false); }
    WindowLifecycleReport(const WindowLifecycleReport&) = delete;
    WindowLifecycleReport& operator=(const WindowLifecycleReport&) = delete;

private:
    QString m_class;
};

// Reports the steps of the windows' start-up and shut-down handlers, in the order they run
// ("Window.Handler: step"); a test compares them with the designed order.
using LifecycleCallObserver = std::function<void(const QString& call)>;
void SetLifecycleCallObserver(LifecycleCallObserver observer);
void ReportLifecycleCall(const QString& call);
