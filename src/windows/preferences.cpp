#include "windows/preferences.h"

TfmPreferences::TfmPreferences(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPreferences"));
    setWindowTitle(QStringLiteral("Tallowmere - Preferences"));
}
