#pragma once

// A compact notation for click sequences on a list grid, shared by the window-free and the widget
// tests: tokens separated by blanks, "c3" plain click on row 3, "C3" Ctrl-click, "M3" Meta-click,
// "S3" Shift-click, "R3" right click, "d1-8" plain press on row 1 released on row 8; "x" for a row
// means a point below the last row.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

struct Click {
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    int pressRow = -1;
    int releaseRow = -1;
};

inline int scriptRow(const QString& text) {
    return text == "x" ? -1 : text.toInt();
}

inline QList<Click> parseClicks(const QString& script) {
    QList<Click> clicks;
    for (const QString& token : script.split(' ', Qt::SkipEmptyParts)) {
        Click click;
        const QString rows = token.mid(1);
        click.pressRow = click.releaseRow = scriptRow(rows);
        switch (token[0].unicode()) {
        case 'C':
            click.modifiers = Qt::ControlModifier;
            break;
        case 'M':
            click.modifiers = Qt::MetaModifier;
            break;
        case 'S':
            click.modifiers = Qt::ShiftModifier;
            break;
        case 'R':
            click.button = Qt::RightButton;
            break;
        case 'd':
            click.pressRow = scriptRow(rows.section('-', 0, 0));
            click.releaseRow = scriptRow(rows.section('-', 1, 1));
            break;
        default:
            break;
        }
        clicks.append(click);
    }
    return clicks;
}
