#include "windows/preferences.h"

TfmPreferences::TfmPreferences(TPrefs& prefs, QWidget* parent) : QDialog(parent), Prefs(prefs)
{
    setObjectName(QStringLiteral("fmPreferences"));
    setWindowTitle(QStringLiteral("Tallowmere - Preferences"));
}
