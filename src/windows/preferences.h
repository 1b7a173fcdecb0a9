#pragma once

#include "app/startup.h"

#include <QDialog>

class TfmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreferences(QWidget* parent = nullptr);

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmPreferences")};
};
