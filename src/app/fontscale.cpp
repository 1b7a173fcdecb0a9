#include "app/fontscale.h"

#include "engine/layoutmath.h"

#include <QFontInfo>
#include <QList>
#include <QPair>
#include <QWidget>

void ScaleControlFonts(QWidget& window) {
    // Collect first: children inherit their parent's font, so each control is scaled from its
    // own height as designed, once.
    QList<QPair<QWidget*, int>> heights;
    for (QWidget* w : window.findChildren<QWidget*>())
        heights.append({w, QFontInfo(w->font()).pixelSize()});
    for (const auto& [w, height] : heights) {
        QFont f = w->font();
        f.setPixelSize(ScaledFontHeight(height));
        w->setFont(f);
    }
}
