#pragma once

#include "engine/startup.h"

#include <QDialog>

class QLabel;
class TBCButton;
class TfmTLMR;

// The reference card of the format codes; it can stay open while a format is edited.
class TfmFormatHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfmFormatHelp(TfmTLMR& mainWindow, QWidget* parent = nullptr);

    QLabel* lblCodeReference = nullptr;
    QLabel* lblAboutNumbering = nullptr;
    QLabel* lblNumberingExplained = nullptr;
    QLabel* labelTip = nullptr;
    TBCButton* btnClose = nullptr;
    // The 19 code labels, top to bottom.
    QList<QLabel*> CodeLabels;

public slots:
    void btnCloseClick();

private:
    void FormCreate();
    void ApplyTheme();

    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmFormatHelp")};
    TfmTLMR& fmTLMR;
};
