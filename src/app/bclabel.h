#pragma once

#include "services/styledcontrols.h"

#include <functional>
#include <optional>

// A panel header that shows an idle caption, or a busy caption while a long action runs on the GUI
// thread. Captions are plain text.
class TBCLabel : public GradientLabel {
    Q_OBJECT
public:
    explicit TBCLabel(QWidget* parent = nullptr);

    QString IdleCaption;
    QString BusyCaption;
    // Read by the header styling, which paints the busy look.
    bool Busy = false;

    // Both switch the caption (Msg, or the stored caption when Msg is empty), paint the label at once
    // and then handle pending events, so the change shows before the caller blocks the GUI thread.
    // Other handlers may run inside them.
    void SetBusy(const QString& Msg = QString());
    void SetIdle(const QString& Msg = QString());
    // A busy label shows QuittingCaption once the program is ending, whatever caption it is given.
    void ShowStopping();
    static inline const QString QuittingCaption = QStringLiteral("Quitting\u2026");

    // A caption that counts the steps of a long action is painted a few dozen times a second: more
    // shows nothing one can read and, at thousands of steps a second, costs more than the steps.
    // True when ProgressInterval has passed since the label's last paint.
    bool ProgressDue() const;
    static constexpr qint64 ProgressInterval = 40; // milliseconds
    // Milliseconds of a steady clock; replaceable, so that the pacing can be driven step by step.
    std::function<qint64()> Clock;

private:
    void showCaption(const QString& Caption);
    std::optional<qint64> m_paintedAt; // Clock() at the last paint
};
