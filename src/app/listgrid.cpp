/*
 * Extends a table widget with per-cell extras (ID, hint text, selection and separator flag) held
 * in an item type of its own, and with a row selection kept in those extras while Qt's selection
 * stays off. Column 0 carries each row's ID, selection and hint. A row whose text starts with the
 * two-character separator marker is drawn as a divider and cannot be selected. A delegate draws
 * every non-fixed cell through GridDrawCell and passes editor text on through the grid's signals.
 * BeginUpdate and EndUpdate nest to batch repaints, and mouse presses and releases are handed to
 * m_selection.
 */
#include "app/listgrid.h"

#include "app/shownruns.h"
#include "engine/cleantext.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

namespace {

// A cell item that carries the cell's extra properties, so that they move and die with the item.
class TGridItem : public QTableWidgetItem {
public:
    // A type number of its own lets asGridItem tell these items from plain ones the table may
    // hold.
    static constexpr int ItemType = QTableWidgetItem::UserType + 140;

    TGridItem() : QTableWidgetItem(ItemType) {}

    // The base assignment copies the item's values and flags; the extras, which it does not know
    // about, are copied after it.
    QTableWidgetItem* clone() const override {
        auto* copy = new TGridItem;
        *static_cast<QTableWidgetItem*>(copy) = *this;
        copy->Extra = Extra;
        return copy;
    }

    // Every text change derives the separator flag again, but only once the item sits in a
    // TStringGrid; before that the flag stays as it was set.
    void setData(int role, const QVariant& value) override {
        QTableWidgetItem::setData(role, value);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            if (const auto* grid = qobject_cast<const TStringGrid*>(tableWidget()))
                Extra.IsSeparator = grid->IsSeparatorText(text());
    }

    TExtraCellProperties Extra;
};

TGridItem* asGridItem(QTableWidgetItem* item) {
    return (item && item->type() == TGridItem::ItemType) ? static_cast<TGridItem*>(item) : nullptr;
}

} // namespace

// Draws and edits cells for the grid, writing the edited index and start text into the grid, where
// closeEditor reads them back.
class TStringGridDelegate : public QStyledItemDelegate {
public:
    explicit TStringGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Fixed rows keep the standard look; all other cells are drawn by the grid itself.
        if (index.row() < m_grid->FixedRows()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        m_grid->GridDrawCell(*painter, index.column(), index.row(), option.rect);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembered so that closeEditor knows which cell was edited after the editor is gone.
        m_grid->m_editIndex = index;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int col = index.column();
            const int row = index.row();
            TStringGrid* grid = m_grid;
            // Each keystroke is passed on at once through OnSetEditText, with the cell captured
            // when the editor was made.
            connect(line, &QLineEdit::textEdited, grid,
                    [grid, col, row](const QString& value) { emit grid->OnSetEditText(col, row, value); });
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // With OnGetEditText set, the editor starts from what it returns for the cell's text; the
        // start text is saved in either case, so that Escape can send it back.
        if (line && m_grid->OnGetEditText)
            line->setText(m_grid->OnGetEditText(index.column(), index.row(),
                                                m_grid->Cells(index.column(), index.row())));
        else
            QStyledItemDelegate::setEditorData(editor, index);
        if (line)
            m_grid->m_editStartText = line->text();
    }

private:
    TStringGrid* m_grid;
};

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
    setItemPrototype(new TGridItem);
    setItemDelegate(new TStringGridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
}

void TStringGrid::SetSeparatorMarker(const QString& Marker) {
    // The marker is held at exactly two characters, longer ones cut and shorter ones padded with
    // NUL, so IsSeparatorText can index both without a bounds check.
    m_separatorMarker = Marker.left(2);
    while (m_separatorMarker.size() < 2)
        m_separatorMarker += QChar(0);
}

bool TStringGrid::IsSeparatorText(const QString& Text) const {
    // Needs more than the two marker characters: a text of just the marker is no separator, and
    // GridDrawCell drops those two characters from what it shows.
    return Text.size() > 2 && Text[0] == m_separatorMarker[0] && Text[1] == m_separatorMarker[1];
}

void TStringGrid::SetFixedRows(int Count) {
    m_fixedRows = std::max(Count, 0);
}

QString TStringGrid::Cells(int Col, int Row) const {
    const QTableWidgetItem* cell = item(Row, Col);
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCells(int Col, int Row, const QString& Text) {
    // Cells out of range are ignored; otherwise GetExtra makes sure an item of the grid's own type
    // exists before the text is set.
    if (TExtraCellProperties* extra = GetExtra(Col, Row)) {
        item(Row, Col)->setText(Text);
        extra->IsSeparator = IsSeparatorText(Text);
    }
}

TExtraCellProperties* TStringGrid::GetExtra(int Col, int Row) {
    if (Row < 0 || Row >= rowCount() || Col < 0 || Col >= columnCount())
        return nullptr;
    QTableWidgetItem* cell = item(Row, Col);
    if (TGridItem* own = asGridItem(cell))
        return &own->Extra;
    // A cell without an item, or with a plain item someone put there: give it one of ours.
    auto* own = new TGridItem;
    if (cell)
        *static_cast<QTableWidgetItem*>(own) = *cell;
    // The flag is set here because the item does not yet belong to the grid, so its setData could
    // not see the grid.
    own->Extra.IsSeparator = IsSeparatorText(own->text());
    setItem(Row, Col, own);
    return &own->Extra;
}

const TExtraCellProperties* TStringGrid::findExtra(int Col, int Row) const {
    const TGridItem* own = asGridItem(item(Row, Col));
    return own ? &own->Extra : nullptr;
}

// A cell without a grid item reads as ID -1, which edit treats as a row that may not be edited.
qint64 TStringGrid::GetID(int Col, int Row) const {
    const TExtraCellProperties* extra = findExtra(Col, Row);
    return extra ? extra->ID : -1;
}

QString TStringGrid::GetExtraText(int Col, int Row) const {
    const TExtraCellProperties* extra = findExtra(Col, Row);
    return extra ? extra->ExtraText : QString();
}

int TStringGrid::AddRow(const QString& Text, qint64 ID, const QString& ExtraText) {
    const int row = rowCount();
    setRowCount(row + 1);
    // A grid with no columns is given one, since each row's text, ID and hint live in column 0.
    if (columnCount() == 0)
        setColumnCount(1);
    SetRow(row, Text, ID, ExtraText);
    return row;
}

void TStringGrid::AddRows(int Count) {
    if (Count <= 0)
        return;
    setRowCount(rowCount() + Count);
    if (columnCount() == 0)
        setColumnCount(1);
}

void TStringGrid::SetRow(int Row, const QString& Text, qint64 ID, const QString& ExtraText) {
    // Only an empty cell takes this path; an existing item is updated in place and also has its
    // selection cleared.
    if (Row >= 0 && Row < rowCount() && columnCount() > 0 && !item(Row, 0)) {
        // A new cell gets its item complete: the table announces one change instead of one per value.
        auto* own = new TGridItem;
        own->setText(Text);
        own->Extra.IsSeparator = IsSeparatorText(Text);
        own->Extra.ID = ID;
        own->Extra.ExtraText = ExtraText;
        setItem(Row, 0, own);
        return;
    }
    SetCells(0, Row, Text);
    if (TExtraCellProperties* extra = GetExtra(0, Row)) {
        extra->Selected = false;
        extra->ID = ID;
        extra->ExtraText = ExtraText;
    }
}

void TStringGrid::RemoveRow(int Row) {
    // Fixed rows and rows out of range are never removed.
    if (rowCount() > m_fixedRows && Row >= m_fixedRows && Row < rowCount())
        removeRow(Row);
}

void TStringGrid::ClearRows() {
    BeginUpdate();
    // In one step: removing the rows one at a time costs time quadratic in the row count.
    if (rowCount() > m_fixedRows)
        setRowCount(m_fixedRows);
    ResetAnchors();
    EndUpdate();
}

void TStringGrid::DeleteRowsWithEmptyCell(int Col) {
    BeginUpdate();
    // Walks from the bottom, so removals do not shift the rows still to be checked; the batch
    // gives one repaint for all of them.
    for (int row = rowCount() - 1; row >= m_fixedRows; --row)
        if (Cells(Col, row).isEmpty())
            RemoveRow(row);
    EndUpdate();
}

bool TStringGrid::IsSelected(int Row) const {
    const TExtraCellProperties* extra = findExtra(0, Row);
    return extra && extra->Selected;
}

void TStringGrid::SetSelected(int Row, bool Value) {
    TExtraCellProperties* extra = GetExtra(0, Row);
    if (!extra)
        return;
    // Separators and fixed rows are never selected, whatever Value is; paintNow shows the change
    // at once unless a batch is open.
    extra->Selected = Value && !extra->IsSeparator && Row >= m_fixedRows;
    paintNow();
}

int TStringGrid::SelectedCount() const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row)
        count += IsSelected(row) ? 1 : 0;
    return count;
}

TSelectedRowsArray TStringGrid::GetSelectedIDs() const {
    TSelectedRowsArray ids;
    // IDs come out in row order, from the first non-fixed row.
    for (int row = m_fixedRows; row < rowCount(); ++row)
        if (IsSelected(row))
            ids.append(GetID(0, row));
    return ids;
}

void TStringGrid::SelectByIDs(const TSelectedRowsArray& IDs) {
    // Rows already flagged stay selected: only matching rows are set, and clearSelection touches
    // only Qt's own selection. Rows that share a listed ID are all selected.
    clearSelection();
    BeginUpdate();
    for (int row = m_fixedRows; row < rowCount(); ++row) {
        const qint64 id = GetID(0, row);
        if (IDs.contains(id))
            SetSelected(row, true);
    }
    EndUpdate();
}

void TStringGrid::MoveSelectedRows(int Target, bool KeepSelection) {
    std::vector<bool> selected(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        selected[row] = IsSelected(row);
    // When BlockMoveOrder gives no order, the rows stay where they are.
    const auto order = BlockMoveOrder(selected, m_fixedRows, Target);
    if (!order)
        return;
    // Read before the move, to select the same rows again by ID afterwards.
    const TSelectedRowsArray ids = KeepSelection ? GetSelectedIDs() : TSelectedRowsArray();

    BeginUpdate();
    const int cols = columnCount();
    // Every item is taken out first, then put back at its new row: order[row] names the old row
    // whose cells land at row, so order {0, 2, 1} swaps rows 1 and 2. Empty cells stay empty.
    std::vector<QTableWidgetItem*> taken(size_t(rowCount()) * cols);
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 0; col < cols; ++col)
            taken[size_t(row) * cols + col] = takeItem(row, col);
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 0; col < cols; ++col)
            if (QTableWidgetItem* cell = taken[size_t((*order)[row]) * cols + col])
                setItem(row, col, cell);
    EndUpdate();

    emit OnRowsMoved(this);
    if (KeepSelection)
        SelectByIDs(ids);
}

void TStringGrid::BeginUpdate() {
    // Only the outermost call turns viewport updates off; nested calls just count.
    if (m_updateDepth++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void TStringGrid::EndUpdate() {
    // Unmatched calls are ignored instead of driving the count below zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        viewport()->setUpdatesEnabled(true); // schedules the one repaint of the batch
}

void TStringGrid::paintNow() {
    if (m_updateDepth == 0)
        viewport()->repaint();
}

void TStringGrid::GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    // A grid with only fixed rows, or a press right of the viewport, is ignored.
    if (rowCount() == m_fixedRows || X > viewport()->width())
        return;
    BeginUpdate();
    viewport()->unsetCursor();
    m_selection.MouseDown(Button, Shift, rowAt(Y));
    EndUpdate();
}

void TStringGrid::GridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers Shift, int X, int Y) {
    if (rowCount() == m_fixedRows)
        return;
    BeginUpdate();
    // A release outside the viewport is handed on as row -1.
    const bool inside = X >= 0 && X <= viewport()->width() && Y >= 0 && Y <= viewport()->height();
    m_selection.MouseUp(Shift, inside ? rowAt(Y) : -1);
    EndUpdate();
    paintNow();
}

void TStringGrid::GridDrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) {
    const TExtraCellProperties* extra = findExtra(Col, Row);
    const bool separator = extra && extra->IsSeparator;
    // The text always comes from column 0, whatever column is drawn; a separator loses its two
    // marker characters below.
    QString text = Cells(0, Row);
    QColor font = FontColor;
    // Even and odd rows alternate colours; a separator's colours take precedence over selection.
    QColor background = (Row % 2 == 0) ? EvenRowColor : OddRowColor;
    if (separator) {
        font = SeparatorFontColor;
        background = SeparatorColor;
        text = text.mid(2);
    } else if (extra && extra->Selected) {
        font = SelectedFontColor;
        background = SelectedColor;
    }

    Painter.save();
    Painter.setClipRect(Rect);
    Painter.fillRect(Rect, background);
    const QFontMetrics metrics = Painter.fontMetrics();
    // Edges as the cell's outer bounds: right and bottom lie just past the cell.
    const int left = Rect.left();
    const int top = Rect.top();
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();
    // A name reads left to right in the order it holds, also where a part of it is right to left.
    const auto textAt = [&](int x, int y, const QString& part, const QColor& colour) {
        Painter.setPen(colour);
        drawShown(Painter, x, y + metrics.ascent(), IsolatedRightToLeftRuns(part));
    };

    if (separator) {
        // A separator's label is padded with spaces and centred over a line across the cell, its
        // own background behind it, so the line stops at the text.
        text = ' ' + text + ' ';
        const int middle = (top + bottom) / 2;
        Painter.setPen(SeparatorFontColor);
        Painter.drawLine(left + 2 * CellPadding, middle, right - 2 * CellPadding, middle);
        const int width = metrics.horizontalAdvance(text);
        const int x = (left + right - width) / 2;
        const int y = (top + bottom - metrics.height()) / 2;
        Painter.fillRect(QRect(x, y, width, metrics.height()), background);
        textAt(x, y, text, font);
    } else if (!text.isEmpty()) {
        const int x = left + CellPadding;
        const int y = top + CellPadding;
        // With a match, the text is drawn in three parts, the match on the highlight colour: "12"
        // at 5 in "Show 12" puts the band at the advance of "Show ". Only text without a match is
        // cut to fit.
        const qsizetype at = HighlightPosition(text, HighlightText);
        if (at < 0) {
            // A cut text ends in an ellipsis; its hint holds the whole of it.
            textAt(x, y, metrics.elidedText(text, Qt::ElideRight, right - x), font);
        } else {
            const QString before = text.left(at);
            const QString match = text.mid(at, HighlightText.size());
            const QString after = text.mid(at + HighlightText.size());
            const int matchX = x + metrics.horizontalAdvance(before);
            const int afterX = matchX + metrics.horizontalAdvance(match);
            textAt(x, y, before, font);
            Painter.fillRect(QRect(matchX, top, afterX - matchX, Rect.height()), palette().highlight());
            textAt(matchX, y, match, palette().color(QPalette::HighlightedText));
            textAt(afterX, y, after, font);
        }
    }
    Painter.restore();
}

void TStringGrid::press(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The pressed cell becomes current, so that the keyboard and the editor act on it; Qt's
    // selection stays off, and the view does not scroll under the pointer before the release.
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // Auto-scroll is off while the current index is set, so the view does not scroll to it,
        // then restored as it was.
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(scroll);
    }
    GridMouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    press(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    GridMouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first; Qt's double-click signal and
    // edit trigger still follow.
    press(event);
    const QPersistentModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    // The signal and the edit are started here, so edit's ID check also applies to a double click.
    emit doubleClicked(index);
    if (event->button() == Qt::LeftButton)
        edit(index, QAbstractItemView::DoubleClicked, event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    // A held button is a possible drag of the selected rows, settled on release; Qt's own drag
    // selection stays out of it.
    if (event->buttons() == Qt::NoButton)
        QTableWidget::mouseMoveEvent(event);
}

void TStringGrid::keyReleaseEvent(QKeyEvent* event) {
    QTableWidget::keyReleaseEvent(event);
    // OnKeyUp follows the table's own handling of the release.
    emit OnKeyUp(this, event->key());
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A row whose ID reads -1 never opens an editor.
    if (index.isValid() && GetID(0, index.row()) == -1)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QPersistentModelIndex index = m_editIndex;
    m_editIndex = QPersistentModelIndex();
    // Escape: the text the typing passed on is taken back.
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (hint == QAbstractItemDelegate::RevertModelCache && index.isValid() && line &&
        line->text() != m_editStartText)
        emit OnSetEditText(index.column(), index.row(), m_editStartText);
    QTableWidget::closeEditor(editor, hint);
    // OnEditingDone follows every close of an editor the delegate made, whatever the hint, once
    // the base class has closed it.
    if (index.isValid())
        emit OnEditingDone(index.column(), index.row());
}

// A hint is the row's text only when it does not fit: fixed rows and separators give none. In a
// 200-pixel column with padding 4, a text wider than 196 pixels gives its text.
QString TStringGrid::cutText(int Row) const {
    const TExtraCellProperties* extra = findExtra(0, Row);
    if (Row < FixedRows() || (extra && extra->IsSeparator))
        return {};
    const QString text = Cells(0, Row);
    const int room = visualRect(model()->index(Row, 0)).width() - CellPadding;
    return fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

bool TStringGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos().y());
    // The cut text and, with cell hints on, the row's ExtraText are joined with nothing between
    // them.
    const QString hint =
        row < 0 ? QString() : cutText(row) + (m_cellHints ? GetExtraText(0, row) : QString());
    // Without a hint, any tip shown is hidden, and the event is ignored yet reported as handled.
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Hints hold file names and logs: shown as plain text, never interpreted as markup.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal), viewport(),
                       visualRect(model()->index(row, 0)));
    // The tip is tied to the row's cell rectangle and goes when the pointer leaves it.
    return true;
}
