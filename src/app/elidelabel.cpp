#include "app/elidelabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>

TElideLabel::TElideLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TElideLabel::setText(const QString& text) {
    m_full = text;
    updateGeometry();
    // Not shown, the text is whole and showing lays the row out. Shown, the row gives the label its
    // new width at once, so text() tells at once what is shown.
    if (QLayout* layout = isVisible() && parentWidget() ? parentWidget()->layout() : nullptr)
        layout->activate();
    fit();
}

QSize TElideLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // Rounded up: the rounded advance can be a fraction short of what the text takes.
    const int width =
        qCeil(QFontMetricsF(font()).horizontalAdvance(m_full)) + m.left() + m.right() + 2 * margin();
    return {width, QLabel::sizeHint().height()};
}

void TElideLabel::setUsualText(const QString& text) {
    m_usual = text;
    updateGeometry();
}

QSize TElideLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const QString least = m_usual.isEmpty() ? QStringLiteral("W\u2026") : m_usual;
    const int width =
        qCeil(QFontMetricsF(font()).horizontalAdvance(least)) + m.left() + m.right() + 2 * margin();
    return {std::min(width, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

void TElideLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void TElideLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    fit();
}

void TElideLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        fit();
}

void TElideLabel::fit() {
    const int room = contentsRect().width() - 2 * margin();
    const QFontMetricsF metrics(font());
    // Cut only once laid out in a shown window; showing lays it out again.
    const QString shown = !isVisible() || metrics.horizontalAdvance(m_full) <= room
                              ? m_full
                              : metrics.elidedText(m_full, Qt::ElideRight, room);
    if (shown != QLabel::text())
        QLabel::setText(shown);
    // Shown as plain text, whatever it looks like.
    setToolTip(shown == m_full ? QString() : Qt::convertFromPlainText(m_full, Qt::WhiteSpaceNoWrap));
}
