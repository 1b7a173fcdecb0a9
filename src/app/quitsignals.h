#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that ask a program to end: SIGTERM (the desktop at logout), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (its terminal closed). The handler only writes to a pipe; the event loop reads
// it and emits requested(), so that the program ends through its ordinary code. A signal the program
// was started to ignore (nohup) stays ignored. One per program.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers, once. Called first thing in main, so that a signal during the start waits
    // for the event loop instead of ending the program at once.
    static void install();
    // Installs the handlers when install() has not; a signal received before an event loop runs, or
    // before this object exists, waits for it.
    QuitSignals();
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

signals:
    void requested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
