#pragma once

#include "engine/gridselection.h"

#include <QColor>
#include <QList>
#include <QTableWidget>

#include <functional>

class QPainter;

// What a cell carries besides its text; it lives in the cell's item and goes wherever the item goes.
struct TExtraCellProperties {
    bool Selected = false;
    bool IsSeparator = false;
    qint64 ID = -1;
    QString ExtraText;
};

// Ids of selected rows.
using TSelectedRowsArray = QList<qint64>;

// The list grid of the workbench: a table with a row selection of its own (plain, Ctrl and Shift
// clicks), block moves of the selected rows by dragging or by call, a record id and a hint text per
// row, separator rows, and a filter text whose first match in a row is drawn highlighted.
//
// Qt's own cell selection is switched off; the grid draws its own. Of Qt's names, selectAll() selects
// every row of the grid's own selection (so that callers of the Qt slot see the rows selected);
// clear() keeps Qt's meaning (every item and with it every row's properties go, the row count stays),
// and so does removeRow() (the row and its properties go; unlike RemoveRow it also removes fixed
// rows).
class TStringGrid : public QTableWidget, private TSelectableRows {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    // Drawing. Every colour is black until the owner sets it from the theme.
    quint8 CellPadding = 0;
    QColor EvenRowColor{Qt::black};
    QColor OddRowColor{Qt::black};
    QColor SelectedColor{Qt::black};
    QColor SelectedFontColor{Qt::black};
    QColor SeparatorColor{Qt::black};
    QColor SeparatorFontColor{Qt::black};
    QColor FontColor{Qt::black};
    // The filter text; empty: nothing highlighted. The owner repaints after changing it.
    QString HighlightText;

    // The two leading characters of a separator row's text (two NUL characters unless set).
    QString SeparatorMarker() const { return m_separatorMarker; }
    void SetSeparatorMarker(const QString& Marker);
    bool IsSeparatorText(const QString& Text) const;

    // Rows at the top that take no part in selection or moves (none in the workbench's grids).
    int FixedRows() const override { return m_fixedRows; }
    void SetFixedRows(int Count);

    // Whether hovering a row shows its hint text (as plain text).
    bool CellHints() const { return m_cellHints; }
    void SetCellHints(bool Enabled) { m_cellHints = Enabled; }

    // Cell text; setting it keeps the cell's separator flag in step.
    QString Cells(int Col, int Row) const;
    void SetCells(int Col, int Row, const QString& Text);

    int AddRow(const QString& Text, qint64 ID, const QString& ExtraText);
    // Count rows at the end in one step, without items: empty, id -1, until SetRow gives them values.
    void AddRows(int Count);
    // The first column's text, id and extra text of an existing row, unselected.
    void SetRow(int Row, const QString& Text, qint64 ID, const QString& ExtraText);
    void RemoveRow(int Row);
    void ClearRows();
    void DeleteRowsWithEmptyCell(int Col);
    // The cell's properties, made on first use; nullptr outside the grid.
    TExtraCellProperties* GetExtra(int Col, int Row);
    qint64 GetID(int Col, int Row) const;
    QString GetExtraText(int Col, int Row) const;

    bool IsSelected(int Row) const override;
    void SetSelected(int Row, bool Value) override;
    void SetAllSelected(bool Value) { m_selection.SetAllSelected(Value); }
    void SelectAll() { SetAllSelected(true); }
    void UnselectAll() { SetAllSelected(false); }
    int SelectedCount() const;
    TSelectedRowsArray GetSelectedIDs() const;
    void SelectByIDs(const TSelectedRowsArray& IDs);

    int AnchorRow() const { return m_selection.AnchorRow(); }
    int PreviousAnchorRow() const { return m_selection.PreviousAnchorRow(); }
    int ShiftRangeStart() const { return m_selection.ShiftRangeStart(); }
    int ShiftRangeEnd() const { return m_selection.ShiftRangeEnd(); }
    bool DragArmed() const { return m_selection.DragArmed(); }
    int DragStartRow() const { return m_selection.DragStartRow(); }
    void SetAnchor(int Row) { m_selection.SetAnchor(Row); }
    void RevertAnchor() { m_selection.RevertAnchor(); }
    void ResetAnchors() { m_selection.ResetAnchors(); }
    void ResetShiftRange() { m_selection.ResetShiftRange(); }
    void SelectRangeTo(int Row) { m_selection.SelectRangeTo(Row); }

    void MoveSelectedRows(int Target, bool KeepSelection) override;

    // Inline editing (when the edit triggers allow it) acts on the current cell, which a left press
    // moves to the pressed cell. Rows without a record id (filler rows) open no editor. Escape
    // abandons an edit: when its text changed, OnSetEditText gets the starting text again before
    // OnEditingDone.
    //
    // The text the editor starts from; the cell text when unset.
    std::function<QString(int Col, int Row, const QString& CellText)> OnGetEditText;
    // True while a cell editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // Batches nest; painting is held back until the outermost end.
    void BeginUpdate() override;
    void EndUpdate() override;

    // X and Y in viewport coordinates.
    void GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GridDrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect);

public slots:
    void selectAll() override { SelectAll(); }

signals:
    // After MoveSelectedRows has put the rows in place (and before it restores a kept selection).
    void OnRowsMoved(TStringGrid* Sender);
    // Every change the user makes to the editor's text.
    void OnSetEditText(int Col, int Row, const QString& Value);
    // The editor has closed (after its text went into the cell).
    void OnEditingDone(int Col, int Row);
    // A key released over the grid (not taken by an open editor).
    void OnKeyUp(TStringGrid* Sender, int Key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int RowCount() const override { return rowCount(); }
    const TExtraCellProperties* findExtra(int Col, int Row) const;
    // The whole text of a row whose cell is too narrow to show it, else nothing.
    QString cutText(int Row) const;
    void paintNow();
    // The grid's own part of a press followed by GridMouseDown.
    void press(QMouseEvent* event);

    TGridSelection m_selection{*this};
    QString m_separatorMarker{2, QChar(0)};
    int m_fixedRows = 0;
    int m_updateDepth = 0;
    bool m_cellHints = false;
    QPersistentModelIndex m_editIndex;
    QString m_editStartText;

    friend class TStringGridDelegate;
};
