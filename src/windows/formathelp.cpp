#include "windows/formathelp.h"

TfmFormatHelp::TfmFormatHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmFormatHelp"));
    setWindowTitle(QStringLiteral("Tallowmere - Format Codes"));
}
