/*
 * Switches a header between idle and busy captions, painting at once and pumping events so the
 * change shows before the GUI thread blocks. Each showCaption stamps m_paintedAt with Clock, which
 * ProgressDue measures from.
 */
#include "app/bclabel.h"

#include "services/programstop.h"

#include <QCoreApplication>

#include <chrono>

TBCLabel::TBCLabel(QWidget* parent)
    : GradientLabel(parent), Clock([] {
          return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      }) {}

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

bool TBCLabel::ProgressDue() const {
    // A label never painted through showCaption is always due; painted at 1000 ms, it is due again
    // from 1040 ms.
    return !m_paintedAt || Clock() - *m_paintedAt >= ProgressInterval;
}

void TBCLabel::showCaption(const QString& Caption) {
    setText(Busy && StopRequested() ? QuittingCaption : Caption);
    repaint();
    m_paintedAt = Clock();
    QCoreApplication::processEvents();
}
