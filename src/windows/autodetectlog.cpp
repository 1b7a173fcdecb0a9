#include "windows/autodetectlog.h"

TfmAutoDetectLog::TfmAutoDetectLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAutoDetectLog"));
    setWindowTitle(QStringLiteral("Auto-Detection Log"));
}
