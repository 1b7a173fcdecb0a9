#pragma once

#include "engine/startup.h"

#include <QDialog>

class TfmAutoDetectLog : public QDialog {
    Q_OBJECT
public:
    explicit TfmAutoDetectLog(QWidget* parent = nullptr);

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmAutoDetectLog")};
};
