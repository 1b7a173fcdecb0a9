/*
 * Holds the widget-free selection logic of the list grids. BlockMoveOrder and HighlightPosition
 * are pure functions, and TGridSelection turns mouse events into calls on a TSelectableRows. The
 * selection keeps an anchor and a previous anchor, which a Shift click uses as the start of its
 * range, and it remembers the last Shift range so the next one can clear it first. A plain press
 * arms a drag; the matching MouseUp either completes it as a block move or turns it into a single
 * selection.
 */
#include "engine/gridselection.h"

#include "services/asciicase.h"

#include <algorithm>

std::optional<std::vector<int>> BlockMoveOrder(const std::vector<bool>& Selected, int FixedRows, int Target) {
    const int count = static_cast<int>(Selected.size());
    // A Target among the fixed rows, or past the last row, gives no order.
    if (Target < FixedRows || Target >= count)
        return std::nullopt;

    std::vector<int> block;
    std::vector<int> others;
    for (int row = 0; row < count; ++row)
        (Selected[row] ? block : others).push_back(row);
    std::vector<int> order;
    order.reserve(count);
    if (block.empty()) {
        order = others;
        return order;
    }

    // The block lands after the unselected rows above Target, and after Target itself when Target
    // lies below the block.
    const int lastSelected = block.back();
    // Example: six rows, FixedRows 1, rows 2 and 3 selected, Target 5. The others are 0, 1, 4 and
    // 5, three of which lie above 5, plus one because 5 is below row 3. That makes split 4 and the
    // order 0, 1, 4, 5, 2, 3.
    const auto above = std::count_if(others.begin(), others.end(), [&](int row) { return row < Target; });
    const auto split = above + (Target > lastSelected ? 1 : 0);
    order.insert(order.end(), others.begin(), others.begin() + split);
    order.insert(order.end(), block.begin(), block.end());
    order.insert(order.end(), others.begin() + split, others.end());
    return order;
}

qsizetype HighlightPosition(const QString& Text, const QString& Highlight) {
    if (Highlight.isEmpty() || Highlight.size() > Text.size())
        return -1;
    // Tries each start position in turn and stops at the first full match.
    for (qsizetype start = 0; start + Highlight.size() <= Text.size(); ++start) {
        qsizetype i = 0;
        while (i < Highlight.size() &&
               AsciiLower(Text[start + i].unicode()) == AsciiLower(Highlight[i].unicode()))
            ++i;
        if (i == Highlight.size())
            return start;
    }
    return -1;
}

void TGridSelection::SetAnchor(int Row) {
    // Example: with anchor 7 and previous anchor 4, SetAnchor(9) gives previous 7 and anchor 9,
    // while SetAnchor(4) gives previous -1 and anchor 4.
    m_previousAnchorRow = (Row == m_previousAnchorRow) ? -1 : m_anchorRow;
    m_anchorRow = Row;
}

void TGridSelection::RevertAnchor() {
    m_anchorRow = m_previousAnchorRow;
}

void TGridSelection::ResetAnchors() {
    // Two calls are needed: the first may leave the old anchor as the previous one, and the second
    // replaces it, so both end at -1.
    SetAnchor(-1);
    SetAnchor(-1);
}

void TGridSelection::ResetShiftRange() {
    m_shiftRangeStart = -1;
    m_shiftRangeEnd = -1;
    m_previousAnchorRow = -1;
}

// Inclusive, in either direction.
void TGridSelection::setRange(int From, int To, bool Value) {
    for (int row = std::min(From, To); row <= std::max(From, To); ++row)
        m_rows.SetSelected(row, Value);
}

void TGridSelection::SelectRangeTo(int Row) {
    // MouseDown's Shift branch sets the anchor just before calling this, so the previous anchor
    // holds the row the range starts from.
    if (m_previousAnchorRow == -1 || m_anchorRow == -1)
        return;
    m_rows.BeginUpdate();
    // The earlier Shift range is deselected first, so repeated Shift clicks move the far end of
    // one range instead of adding ranges.
    if (m_shiftRangeStart > -1 && m_shiftRangeEnd > -1)
        setRange(m_shiftRangeStart, m_shiftRangeEnd, false);
    m_shiftRangeStart = m_previousAnchorRow;
    m_shiftRangeEnd = Row;
    setRange(m_shiftRangeStart, m_shiftRangeEnd, true);
    // Makes the range start the anchor again, with Row as the previous anchor, so the next Shift
    // click still extends from the same start.
    SetAnchor(m_previousAnchorRow);
    m_rows.EndUpdate();
}

void TGridSelection::SetAllSelected(bool Value) {
    m_rows.BeginUpdate();
    // Starts at the last fixed row, or at 0; SetSelected leaves fixed rows unselected anyway.
    for (int row = std::max(m_rows.FixedRows() - 1, 0); row < m_rows.RowCount(); ++row)
        m_rows.SetSelected(row, Value);
    ResetAnchors();
    m_rows.EndUpdate();
}

static bool toggles(Qt::KeyboardModifiers Modifiers) {
    return Modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

void TGridSelection::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, int Row) {
    // A row turned on becomes the anchor and a row turned off hands the anchor back. The Shift
    // range is forgotten, so the next Shift click does not clear these toggles.
    if (toggles(Modifiers)) {
        m_rows.SetSelected(Row, !m_rows.IsSelected(Row));
        if (m_rows.IsSelected(Row))
            SetAnchor(Row);
        else
            RevertAnchor();
        ResetShiftRange();
    } else if (Modifiers & Qt::ShiftModifier) {
        SetAnchor(Row);
        SelectRangeTo(Row);
    } else if (Button == Qt::LeftButton) {
        m_dragArmed = true;
        m_rows.SetSelected(Row, true);
        m_dragStartRow = Row;
    }
}

void TGridSelection::MouseUp(Qt::KeyboardModifiers Modifiers, int Row) {
    if (!toggles(Modifiers) && !(Modifiers & Qt::ShiftModifier)) {
        // Releasing on another row after an armed press moves the selection there; releasing
        // outside any row moves nothing.
        if (m_dragArmed && Row != m_dragStartRow) {
            if (Row != -1)
                m_rows.MoveSelectedRows(Row, true);
        } else {
            // A release on the pressed row, or without an armed press, leaves that row as the only
            // selection and the anchor.
            SetAllSelected(false);
            if (Row != -1) {
                m_rows.SetSelected(Row, true);
                SetAnchor(Row);
            }
            ResetShiftRange();
        }
    }
    m_dragArmed = false;
    m_dragStartRow = -1;
}
