#pragma once

#include "engine/startup.h"

#include <QDialog>

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmAbout")};
};
