/*
 * Walks a window's visible widgets and layouts and collects one text per fault it finds. The
 * faults are labels or buttons smaller than their text needs, widgets reaching outside the window,
 * and items of one layout whose geometries intersect. LaidOutWell logs each fault as a warning and
 * reports whether none was found. Widgets belonging to other top-level windows, and layouts of
 * hidden widgets, are skipped.
 */
#include "support/layoutcheck.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QWidget>

namespace testsupport {

namespace {

// Names a widget by its objectName, else its class name, followed by its size, as in "QLabel
// (120x20)".
QString describe(const QWidget* w) {
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("%1 (%2x%3)").arg(name).arg(w->width()).arg(w->height());
}

// An elided text shows "…" and its label's hint holds the whole of it.
bool elidedWithHint(const QLabel* label) {
    const QString text = label->text();
    const qsizetype cut = text.indexOf(QChar(0x2026));
    QString hint = label->toolTip();
    if (Qt::mightBeRichText(hint))
        hint = QTextDocumentFragment::fromHtml(hint).toPlainText();
    // With text "Long na…" the cut is at 7, so the tooltip, read as plain text when rich, must
    // start with "Long na" and be longer than 7 characters.
    return cut >= 0 && hint.startsWith(text.left(cut)) && hint.size() > cut;
}

QString labelFault(const QLabel* label) {
    // Wrapped labels are checked only for height, against what their current width needs; other
    // labels must meet their size hint unless they are elided with a hint.
    if (label->wordWrap()) {
        if (label->height() < label->heightForWidth(label->width()))
            return QStringLiteral("%1: wrapped text \"%2\" needs %3 high")
                .arg(describe(label), label->text())
                .arg(label->heightForWidth(label->width()));
        return {};
    }
    const QSize needed = label->sizeHint();
    if ((label->width() < needed.width() || label->height() < needed.height()) && !elidedWithHint(label))
        return QStringLiteral("%1: text \"%2\" needs %3x%4")
            .arg(describe(label), label->text())
            .arg(needed.width())
            .arg(needed.height());
    return {};
}

QString buttonFault(const QAbstractButton* button) {
    constexpr int air = 4;
    // Push buttons need the caption's advance plus 4 pixels on each side, so an 80-pixel caption
    // needs 88; other buttons need their size hint's width.
    const int needed = qobject_cast<const QPushButton*>(button)
                           ? button->fontMetrics().horizontalAdvance(button->text()) + 2 * air
                           : button->sizeHint().width();
    if (button->width() < needed)
        return QStringLiteral("%1: caption \"%2\" needs %3 wide")
            .arg(describe(button), button->text())
            .arg(needed);
    return {};
}

} // namespace

QStringList LayoutFaults(QWidget* window) {
    QStringList faults;
    const auto shown = [window](const QWidget* w) { return w == window || w->isVisibleTo(window); };

    // Only labels and buttons with text are checked, and the outside-the-window test runs only
    // when no size fault was found, so each widget reports at most one fault.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Other windows (a notification pop-up) are not part of this one.
        if (!shown(w) || w->window() != window)
            continue;
        QString fault;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            fault = labelFault(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            fault = buttonFault(button);
        else
            continue;
        if (fault.isEmpty() && !window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            fault = QStringLiteral("%1: reaches outside the window").arg(describe(w));
        if (!fault.isEmpty())
            faults << fault;
    }

    QList<QLayout*> layouts = window->findChildren<QLayout*>();
    // The window's own layout is added if findChildren did not return it.
    if (window->layout() && !layouts.contains(window->layout()))
        layouts << window->layout();
    for (const QLayout* layout : layouts) {
        if (layout->parentWidget() && !shown(layout->parentWidget()))
            continue;
        QList<std::pair<QString, QRect>> parts;
        // Only visible widgets with a non-empty geometry and non-empty nested layouts take part,
        // so spacers and hidden widgets are ignored.
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* w = item->widget()) {
                if (shown(w) && !w->geometry().isEmpty())
                    parts.append({describe(w), w->geometry()});
            } else if (QLayout* inner = item->layout()) {
                if (!inner->isEmpty() && !inner->geometry().isEmpty())
                    parts.append(
                        {QStringLiteral("a layout of %1 items").arg(inner->count()), inner->geometry()});
            }
        }
        // Each pair is compared once, so three items that all overlap give three faults; a layout
        // without a parent widget is named "?".
        for (qsizetype i = 0; i < parts.size(); ++i)
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                if (parts[i].second.intersects(parts[j].second))
                    faults << QStringLiteral("%1 and %2 overlap in the layout of %3")
                                  .arg(parts[i].first, parts[j].first,
                                       layout->parentWidget() ? describe(layout->parentWidget())
                                                              : QStringLiteral("?"));
    }
    return faults;
}

bool LaidOutWell(QWidget* window) {
    // Each fault is logged before the result is given, so a failing check shows which widget was
    // at fault.
    const QStringList faults = LayoutFaults(window);
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    return faults.isEmpty();
}

} // namespace testsupport
