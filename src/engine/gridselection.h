#pragma once

// Row selection and block moves of the list grids, kept free of widgets so that they can be
// exercised on plain arrays.

#include <QString>
#include <Qt>

#include <optional>
#include <vector>

// The new row order after moving the selected rows as one block towards Target: entry i is the old
// index of the row that ends at index i. The block keeps its top-to-bottom order and so do the other
// rows; the block goes before Target when Target lies at or above the last selected row, after it
// otherwise. A selected Target puts the block where Target's unselected neighbours leave room for it.
// No value when Target is not a data row (nothing moves, nothing is reported); the unchanged order
// when no row is selected.
std::optional<std::vector<int>> BlockMoveOrder(const std::vector<bool>& Selected, int FixedRows, int Target);

// Position of the first occurrence of Highlight in Text, comparing ASCII letters without regard to
// case (other characters only as they stand); -1 when Highlight is empty or does not occur.
qsizetype HighlightPosition(const QString& Text, const QString& Highlight);

// The rows a selection works on.
class TSelectableRows {
public:
    virtual ~TSelectableRows() = default;
    virtual int RowCount() const = 0;
    virtual int FixedRows() const = 0;
    virtual bool IsSelected(int Row) const = 0;
    // Separator rows and fixed rows stay unselected whatever Value is.
    virtual void SetSelected(int Row, bool Value) = 0;
    virtual void MoveSelectedRows(int Target, bool KeepSelection) = 0;
    // Batches nest; only the outermost end repaints.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// Anchor, Shift range and drag state of a grid's own row selection, driven by plain, Ctrl (or Meta)
// and Shift clicks. Row -1 stands for "no row" throughout.
class TGridSelection {
public:
    explicit TGridSelection(TSelectableRows& Rows) : m_rows(Rows) {}

    int AnchorRow() const { return m_anchorRow; }
    int PreviousAnchorRow() const { return m_previousAnchorRow; }
    int ShiftRangeStart() const { return m_shiftRangeStart; }
    int ShiftRangeEnd() const { return m_shiftRangeEnd; }
    bool DragArmed() const { return m_dragArmed; }
    int DragStartRow() const { return m_dragStartRow; }

    void SetAnchor(int Row);
    void RevertAnchor();
    void ResetAnchors();
    void ResetShiftRange();
    void SelectRangeTo(int Row);
    void SetAllSelected(bool Value);

    // Row is the row under the pointer, -1 for none.
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, int Row);
    void MouseUp(Qt::KeyboardModifiers Modifiers, int Row);

private:
    void setRange(int From, int To, bool Value);

    TSelectableRows& m_rows;
    int m_anchorRow = -1;
    int m_previousAnchorRow = -1;
    int m_shiftRangeStart = -1;
    int m_shiftRangeEnd = -1;
    bool m_dragArmed = false;
    int m_dragStartRow = -1;
};
