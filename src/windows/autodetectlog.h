#pragma once

#include "engine/startup.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The window where auto-detection writes its decisions, one line at a time. Not saved; it grows until
// the user clears it.
class TfmAutoDetectLog : public QDialog {
    Q_OBJECT
public:
    explicit TfmAutoDetectLog(QWidget* parent = nullptr);

    // Appends one line at the end (plain text).
    void AddLine(const QString& Line);

    QPlainTextEdit* MemoLog = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void btnCloseClick();
    void Button1Click();

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmAutoDetectLog")};
};
