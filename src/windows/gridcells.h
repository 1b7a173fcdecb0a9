#pragma once

// Cell access of the preferences window's editor grids.

#include <QList>
#include <QString>
#include <QTableWidget>

#include <utility>

inline QString cellText(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

inline QTableWidgetItem* setCell(QTableWidget* grid, int row, int col, const QString& text) {
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, col, item);
    }
    item->setText(text);
    return item;
}

// Rows of a two-column grid as (first, second) cell texts.
inline QList<std::pair<QString, QString>> gridPairs(const QTableWidget* grid) {
    QList<std::pair<QString, QString>> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows.append({cellText(grid, r, 0), cellText(grid, r, 1)});
    return rows;
}
