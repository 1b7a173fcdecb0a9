#pragma once

#include "app/startup.h"
#include "catalogue/prefs.h"

#include <QDialog>

class TfmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreferences(TPrefs& prefs, QWidget* parent = nullptr);

    // The program's settings, owned at application level.
    TPrefs& Prefs;

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmPreferences")};
};
