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
    // Installs the handlers; a signal received before an event loop runs waits for it.
    QuitSignals();
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

signals:
    void requested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
