/*
 * Measures and draws a shown text split at the Unicode isolate controls. directedRuns cuts the
 * text into runs at each outermost opener (U+2066 to U+2068) and its matching U+2069, and drops
 * the controls. shownWidth and drawShown walk the same runs, so the measured width matches what is
 * drawn.
 */
#include "app/shownruns.h"

#include <QFontMetrics>
#include <QList>
#include <QPainter>

namespace {

struct DirectedRun {
    QString text;
    bool rightToLeft = false;
};

QList<DirectedRun> directedRuns(const QString& shown) {
    QList<DirectedRun> runs;
    QString part;
    // Only the outermost opener and its matching U+2069 cut a run, and nested controls are
    // dropped. A U+2069 with no isolate open stays in the text.
    int depth = 0;
    QChar opened; // the isolate that opened the part, while one is open
    const auto flush = [&] {
        if (!part.isEmpty()) {
            const bool rightToLeft =
                opened == QChar(0x2067) || (opened == QChar(0x2068) && part.isRightToLeft());
            runs.append({part, rightToLeft});
        }
        part.clear();
    };
    for (const QChar c : shown) {
        if (c.unicode() >= 0x2066 && c.unicode() <= 0x2068) {
            if (depth++ == 0) {
                flush();
                opened = c;
            }
        } else if (c == QChar(0x2069) && depth > 0) {
            if (--depth == 0) {
                flush();
                opened = QChar();
            }
        } else {
            part += c;
        }
    }
    flush();
    return runs;
}

} // namespace

int shownWidth(const QFontMetrics& metrics, const QString& shown) {
    int width = 0;
    for (const DirectedRun& run : directedRuns(shown))
        width += metrics.horizontalAdvance(run.text);
    return width;
}

void drawShown(QPainter& painter, int x, int baseline, const QString& shown) {
    const QFontMetrics metrics = painter.fontMetrics();
    const Qt::LayoutDirection direction = painter.layoutDirection();
    for (const DirectedRun& run : directedRuns(shown)) {
        painter.setLayoutDirection(run.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(QPoint(x, baseline), run.text);
        // Runs are placed side by side from x in logical order, each advancing x by its own width.
        x += metrics.horizontalAdvance(run.text);
    }
    painter.setLayoutDirection(direction);
}
