#pragma once

#include <QString>

class QFontMetrics;
class QPainter;

// A shown text (engine/cleantext.h) drawn in runs: each part isolated by U+2066, U+2067 or U+2068 ...
// U+2069 laid out alone in its direction (left to right, right to left, or that of its first strong
// character), the rest left to right. The isolates themselves are not drawn, so a font that supplies
// them can neither move the text's baseline nor widen it.
int shownWidth(const QFontMetrics& metrics, const QString& shown);
// Draws shown from x on the baseline.
void drawShown(QPainter& painter, int x, int baseline, const QString& shown);
