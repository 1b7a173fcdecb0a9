#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// What a user would see cut or covered in a laid-out window, one line per fault, empty when none:
// - a label that does not wrap whose text is wider or taller than the label, unless the text is
//   elided ("…") and the label's hint carries the full text; a wrapping label lower than its text;
// - a check box or radio button narrower than its size hint, a push button narrower than its caption
//   and a little room beside it (the style's 80 pixel minimum of a button is no cut);
// - any of these reaching outside the window;
// - two visible widgets (or nested layouts) of one layout that overlap.
// Only widgets visible in window count.
QStringList LayoutFaults(QWidget* window);

// No faults in window; each one found is logged as a warning.
bool LaidOutWell(QWidget* window);

} // namespace testsupport
