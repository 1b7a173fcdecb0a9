#pragma once

#include "engine/startup.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;
class QPushButton;

// The window where auto-detection writes its decisions, one line at a time. Not saved; it grows until
// the user clears it.
class TfmAutoDetectLog : public QDialog {
    Q_OBJECT
public:
    explicit TfmAutoDetectLog(QWidget* parent = nullptr);

    // Adds one line at the end (plain text). Lines reach the text area together, in order: when the
    // window is shown and, while it is visible, once events are handled; an intake adds thousands of
    // lines a second, which one change of the text each would slow many times over.
    void AddLine(const QString& Line);

    QPlainTextEdit* MemoLog = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void btnCloseClick();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPendingLines();

    QStringList m_pending; // added, not yet in the text area
    QTimer m_showPending;
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmAutoDetectLog")};
};
