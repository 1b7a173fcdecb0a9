/*
 * Paints two Qt controls entirely from code instead of through the style. GradientLabel fills its
 * rectangle with a top-to-bottom gradient, draws up to two borders and then its text. TBCButton
 * does the same from one of three colour sets, which currentState picks on every paint.
 */
#include "services/styledcontrols.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// An unset (invalid) colour becomes transparent, so a gradient stop that was never given paints
// nothing.
QColor orTransparent(const QColor& color) {
    return color.isValid() ? color : QColor(Qt::transparent);
}

} // namespace

GradientLabel::GradientLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

GradientLabel::GradientLabel(const QString& text, QWidget* parent) : GradientLabel(parent) {
    setText(text);
}

void GradientLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, orTransparent(gradientStart));
    gradient.setColorAt(1, orTransparent(gradientEnd));
    p.fillRect(r, gradient);
    if (borderLightColor.isValid()) {
        p.setPen(borderLightColor);
        // The light border lies one pixel inside the outer one; the -2 keeps the one-pixel outline
        // inside the widget, since a drawn rectangle covers one pixel more than its size.
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    if (borderColor.isValid()) {
        p.setPen(borderColor);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.setPen(fontColor.isValid() ? fontColor : palette().color(QPalette::WindowText));
    p.setFont(font());
    const int m = margin() + 4;
    p.drawText(r.adjusted(m, 0, -m, 0), int(alignment()) | Qt::TextSingleLine, text());
}

TBCButton::TBCButton(QWidget* parent) : QPushButton(parent) {
    // Without hover events the widget is not repainted when the mouse enters or leaves, and the
    // Hover look would not show.
    setAttribute(Qt::WA_Hover);
}

TBCButton::TBCButton(const QString& text, QWidget* parent) : TBCButton(parent) {
    setText(text);
}

TBCButton::State TBCButton::currentState() const {
    // Pressed wins over hover; a disabled button never shows Hover.
    if (isDown())
        return Pressed;
    if (underMouse() && isEnabled())
        return Hover;
    return Normal;
}

void TBCButton::paintEvent(QPaintEvent*) {
    const State state = currentState();
    const TBCButtonState& look = state == Pressed ? statePressed : state == Hover ? stateHover : stateNormal;
    QPainter p(this);
    const QRectF r = rect();
    QLinearGradient gradient(QPointF(r.width() * look.gradientFrom.x(), r.height() * look.gradientFrom.y()),
                             QPointF(r.width() * look.gradientTo.x(), r.height() * look.gradientTo.y()));
    gradient.setColorAt(0, orTransparent(look.gradientStart));
    gradient.setColorAt(1, orTransparent(look.gradientEnd));
    p.fillRect(r, gradient);
    if (borderLightWidth > 0 && borderLightColor.isValid()) {
        QColor light = borderLightColor;
        light.setAlpha(borderLightOpacity);
        p.setPen(QPen(light, borderLightWidth));
        // Example: borderWidth 1 and borderLightWidth 2 give an inset of 2, so the light line lies
        // inside the outer border.
        const int inset = borderWidth + borderLightWidth / 2;
        p.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    if (borderWidth > 0 && look.borderColor.isValid()) {
        p.setPen(QPen(look.borderColor, borderWidth));
        p.drawRect(
            QRectF(r).adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0, -borderWidth / 2.0));
    }
    QColor text = look.fontColor.isValid() ? look.fontColor : palette().color(QPalette::ButtonText);
    if (!isEnabled())
        text.setAlpha(128);
    p.setPen(text);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, this->text());
}
