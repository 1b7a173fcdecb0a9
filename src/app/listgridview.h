/*
 * Declares a view that lets the Selected-list code drive one main-window grid without knowing its
 * type. The view owns nothing, so the grid must outlive it.
 */
#pragma once

#include "engine/selectedlists.h"

class TStringGrid;

// A list grid of the main window as a view of one Selected list.
class TStringGridListView : public SelectedListView {
public:
    explicit TStringGridListView(TStringGrid& grid) : m_grid(grid) {}

    int RowCount() const override;
    qint64 RowID(int Row) const override;
    QString RowText(int Row) const override;
    QString RowHint(int Row) const override;
    bool IsRowSelected(int Row) const override;
    void AddRow(const QString& Text, qint64 ID, const QString& Hint) override;
    void AddRows(int Count) override;
    void SetRow(int Row, const QString& Text, qint64 ID, const QString& Hint) override;
    void ClearSelection() override;
    void RemoveRow(int Row) override;
    void ClearRows() override;
    QString FilterText() const override;
    void BeginUpdate() override;
    void EndUpdate() override;

    // Hands callers the grid itself for whatever the view interface does not cover.
    TStringGrid& grid() const { return m_grid; }

private:
    // Bound to one grid for the view's whole life; a reference cannot be re-pointed.
    TStringGrid& m_grid;
};
