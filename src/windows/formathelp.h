#pragma once

#include "engine/startup.h"

#include <QDialog>

class TfmFormatHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfmFormatHelp(QWidget* parent = nullptr);

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmFormatHelp")};
};
