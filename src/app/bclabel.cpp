#include "app/bclabel.h"

#include "services/programstop.h"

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

void TBCLabel::ShowStopping() {
    if (Busy && StopRequested()) {
        setText(QuittingCaption);
        repaint();
    }
}

void TBCLabel::showCaption(const QString& Caption) {
    setText(Busy && StopRequested() ? QuittingCaption : Caption);
    repaint();
    QCoreApplication::processEvents();
}
