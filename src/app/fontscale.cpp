#include "app/fontscale.h"

#include "engine/layoutmath.h"

#include <QFontInfo>
#include <QList>
#include <QPair>
#include <QWidget>

namespace {

// A control that takes its whole font from its parent gets the scaled font from it as well.
bool inheritsParentFont(const QWidget& w, const QWidget& window) {
    const QWidget* parent = w.parentWidget();
    return parent && parent != &window && !w.testAttribute(Qt::WA_SetFont) &&
           !w.testAttribute(Qt::WA_StyleSheet) && !parent->testAttribute(Qt::WA_StyleSheet) &&
           w.font() == parent->font();
}

} // namespace

void ScaleControlFonts(QWidget& window) {
    // Collect first: children inherit their parent's font, so each control is scaled from its
    // own height as designed, once. Setting a font passes it down to every descendant, so the
    // controls that merely inherit theirs are left to their parent.
    QList<QPair<QWidget*, int>> heights;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!inheritsParentFont(*w, window))
            heights.append({w, QFontInfo(w->font()).pixelSize()});
    for (const auto& [w, height] : heights) {
        QFont f = w->font();
        f.setPixelSize(ScaledFontHeight(height));
        w->setFont(f);
    }
}
