/*
 * Forwards each SelectedListView call to the TStringGrid it holds by reference, so the grid's rows
 * are the list's rows. Every row query reads column 0 only: a row's id, text and hint come from
 * the first column's cell and its properties.
 */
#include "app/listgridview.h"

#include "app/listgrid.h"

int TStringGridListView::RowCount() const {
    return m_grid.rowCount();
}

qint64 TStringGridListView::RowID(int Row) const {
    return m_grid.GetID(0, Row);
}

QString TStringGridListView::RowText(int Row) const {
    return m_grid.Cells(0, Row);
}

QString TStringGridListView::RowHint(int Row) const {
    return m_grid.GetExtraText(0, Row);
}

bool TStringGridListView::IsRowSelected(int Row) const {
    return m_grid.IsSelected(Row);
}

void TStringGridListView::AddRow(const QString& Text, qint64 ID, const QString& Hint) {
    m_grid.AddRow(Text, ID, Hint);
}

void TStringGridListView::AddRows(int Count) {
    m_grid.AddRows(Count);
}

void TStringGridListView::SetRow(int Row, const QString& Text, qint64 ID, const QString& Hint) {
    m_grid.SetRow(Row, Text, ID, Hint);
}

// Unselects every row of the grid's own selection; the rows themselves and their ids stay.
void TStringGridListView::ClearSelection() {
    m_grid.UnselectAll();
}

void TStringGridListView::RemoveRow(int Row) {
    m_grid.RemoveRow(Row);
}

void TStringGridListView::ClearRows() {
    m_grid.ClearRows();
}

// The filter is the grid's highlight text, read as it stands.
QString TStringGridListView::FilterText() const {
    return m_grid.HighlightText;
}

void TStringGridListView::BeginUpdate() {
    m_grid.BeginUpdate();
}

void TStringGridListView::EndUpdate() {
    m_grid.EndUpdate();
}
