#pragma once

// Cell access of the preferences window's editor grids.

#include <QList>
#include <QString>
#include <QStringList>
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

// A row's cell texts.
inline QStringList rowTexts(const QTableWidget* grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << cellText(grid, row, c);
    return texts;
}

// The editors record the user's changes by the texts each row was loaded with, kept on its first
// cell; a row made in the editor has none.
constexpr int LoadedRowRole = Qt::UserRole + 8;

inline void markRowLoaded(QTableWidget* grid, int row) {
    if (QTableWidgetItem* first = grid->item(row, 0))
        first->setData(LoadedRowRole, rowTexts(grid, row));
}

// The texts the row was loaded with; empty for a row made in the editor.
inline QStringList loadedRowTexts(const QTableWidget* grid, int row) {
    const QTableWidgetItem* first = grid->item(row, 0);
    return first ? first->data(LoadedRowRole).toStringList() : QStringList();
}

// Rows of a two-column grid as (first, second) cell texts.
inline QList<std::pair<QString, QString>> gridPairs(const QTableWidget* grid) {
    QList<std::pair<QString, QString>> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows.append({cellText(grid, r, 0), cellText(grid, r, 1)});
    return rows;
}
