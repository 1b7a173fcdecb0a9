#include "app/bclabel.h"

#include <QCoreApplication>

TBCLabel::TBCLabel(QWidget* parent) : GradientLabel(parent) {}

void TBCLabel::SetBusy(const QString& Msg) {
    Busy = true;
    showCaption(Msg.isEmpty() ? BusyCaption : Msg);
}

void TBCLabel::SetIdle(const QString& Msg) {
    Busy = false;
    showCaption(Msg.isEmpty() ? IdleCaption : Msg);
}

void TBCLabel::showCaption(const QString& Caption) {
    setText(Caption);
    repaint();
    QCoreApplication::processEvents();
}
