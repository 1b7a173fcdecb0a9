#pragma once

#include "engine/startup.h"

#include <QDialog>

class TfmEpisodeDetails : public QDialog {
    Q_OBJECT
public:
    explicit TfmEpisodeDetails(QWidget* parent = nullptr);

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmEpisodeDetails")};
};
