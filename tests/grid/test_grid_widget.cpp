/*
 * Tests TStringGrid as a shown widget, with real mouse, help and paint events. The click scripts
 * shared with the engine tests are replayed as QTest presses and releases at row centres. Each
 * row's text "Row N" lets `order` read back every row's original index after a move. Other tests
 * check row moves and the OnRowsMoved signal, and selection by 64-bit ids. Also covered are
 * tooltip hints, separators and fixed rows, and Qt's own item API on this grid. The rest cover
 * painted colours, highlighting of the first match, and how update batches hold painting.
 */
#include "app/listgrid.h"
#include "clickscript.h"
#include "support/testmain.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

namespace {

// A shown grid of ten rows "Row 0" .. "Row 9" with ids 100 .. 109 and hints "hint 0" .. "hint 9".
std::unique_ptr<TStringGrid> makeGrid(int count = 10) {
    // Returns null when the window is never exposed, so each test fails at QVERIFY(grid) rather
    // than clicking a widget that is not shown. Row N gets id 100 + N, which moveSelectedRows uses
    // to check that ids travel with their rows.
    auto grid = std::make_unique<TStringGrid>();
    grid->setColumnCount(1);
    for (int row = 0; row < count; ++row)
        grid->AddRow(QString("Row %1").arg(row), 100 + row, QString("hint %1").arg(row));
    grid->resize(300, 500);
    grid->show();
    if (!QTest::qWaitForWindowExposed(grid.get()))
        return nullptr;
    return grid;
}

QPoint rowPoint(const TStringGrid& grid, int row) {
    // This point is below the last row only when the rows leave room at the bottom. Tests that
    // click "x" first enlarge the grid and wait for that room.
    if (row < 0) // below the last row, inside the grid
        return QPoint(20, grid.viewport()->height() - 3);
    return grid.visualRect(grid.model()->index(row, 0)).center();
}

// Rows by their original number, read back from the texts.
QString order(const TStringGrid& grid) {
    QStringList rows;
    // Takes the second blank-separated word, the N of "Row N". This only works while rows keep
    // texts of that form.
    for (int row = 0; row < grid.rowCount(); ++row)
        rows << grid.Cells(0, row).section(' ', 1);
    return rows.join(' ');
}

QList<int> selectedRows(const TStringGrid& grid) {
    QList<int> rows;
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.IsSelected(row))
            rows << row;
    return rows;
}

// Releases with the same button and modifiers as the press, with no mouse move between. A drag is
// therefore just a press on one row and a release on another.
void play(TStringGrid& grid, const QString& script) {
    for (const Click& click : parseClicks(script)) {
        QTest::mousePress(grid.viewport(), click.button, click.modifiers, rowPoint(grid, click.pressRow));
        QTest::mouseRelease(grid.viewport(), click.button, click.modifiers, rowPoint(grid, click.releaseRow));
    }
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The tooltip may be rich text, so it is rendered back to plain text. When the grid has escaped
// the hint's markup, the result equals the raw hint.
QString tooltipPlainText(const QString& tooltip) {
    QTextDocument document;
    document.setHtml(tooltip);
    return document.toPlainText();
}

} // namespace

class TestGridWidget : public QObject {
    Q_OBJECT
private slots:
    void moveSelectedRows_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected");
        const QList<int> scattered{2, 5, 7};
        QTest::newRow("before target") << scattered << 4 << "0 1 3 2 5 7 4 6 8 9";
        QTest::newRow("after target") << scattered << 8 << "0 1 3 4 6 8 2 5 7 9";
        QTest::newRow("after last row") << scattered << 9 << "0 1 3 4 6 8 9 2 5 7";
        QTest::newRow("to the top") << scattered << 0 << "2 5 7 0 1 3 4 6 8 9";
        QTest::newRow("down one") << QList<int>{3, 4, 5} << 6 << "0 1 2 6 3 4 5 7 8 9";
        QTest::newRow("up one") << QList<int>{3, 4, 5} << 2 << "0 1 3 4 5 2 6 7 8 9";
        QTest::newRow("down from the last row") << QList<int>{7, 8, 9} << 10 << "";
        QTest::newRow("up from the first row") << QList<int>{0} << -1 << "";
    }
    // A real move emits OnRowsMoved once, with the grid as argument. Moves past either end change
    // nothing and emit nothing.
    void moveSelectedRows() {
        QFETCH(QList<int>, selected);
        QFETCH(int, target);
        QFETCH(QString, expected);
        auto grid = makeGrid();
        QVERIFY(grid);
        for (int row : selected)
            grid->SetSelected(row, true);
        QSignalSpy moved(grid.get(), &TStringGrid::OnRowsMoved);
        grid->MoveSelectedRows(target, false);
        if (expected.isEmpty()) {
            QCOMPARE(order(*grid), QString("0 1 2 3 4 5 6 7 8 9"));
            QCOMPARE(moved.count(), 0);
            return;
        }
        QCOMPARE(order(*grid), expected);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).value<TStringGrid*>(), grid.get());
        // Ids, hints and selection travel with their rows.
        for (int row = 0; row < grid->rowCount(); ++row) {
            const int original = grid->Cells(0, row).section(' ', 1).toInt();
            QCOMPARE(grid->GetID(0, row), qint64(100 + original));
            QCOMPARE(grid->GetExtraText(0, row), QString("hint %1").arg(original));
            QCOMPARE(grid->IsSelected(row), selected.contains(original));
        }
    }

    void clicks_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QString>("expectedOrder");
        QTest::newRow("plain click") << "c3" << QList<int>{3} << 3 << "";
        QTest::newRow("ctrl adds") << "c3 C5 C7" << QList<int>{3, 5, 7} << 7 << "";
        QTest::newRow("ctrl removes") << "c3 C5 C5" << QList<int>{3} << -1 << "";
        QTest::newRow("meta adds") << "c3 M6" << QList<int>{3, 6} << 6 << "";
        QTest::newRow("shift without anchor") << "S4" << QList<int>{} << 4 << "";
        QTest::newRow("shift range") << "S4 S7" << QList<int>{4, 5, 6, 7} << 4 << "";
        QTest::newRow("shift range shrinks") << "c2 S6 S4" << QList<int>{2, 3, 4} << 2 << "";
        QTest::newRow("shift keeps ctrl rows") << "c0 C8 S5" << QList<int>{0, 5, 6, 7, 8} << 8 << "";
        QTest::newRow("click on a selected group") << "c5 C6 c1" << QList<int>{1} << 1 << "";
        QTest::newRow("click below the rows") << "c3 cx" << QList<int>{} << -1 << "";
        QTest::newRow("drag after target")
            << "c5 C6 d1-8" << QList<int>{6, 7, 8} << 6 << "0 2 3 4 7 8 1 5 6 9";
        QTest::newRow("drag before target")
            << "c5 C6 d8-2" << QList<int>{2, 3, 4} << 6 << "0 1 5 6 8 2 3 4 7 9";
        QTest::newRow("drag released below the rows") << "c5 d1-x" << QList<int>{1, 5} << 5 << "";
    }
    void clicks() {
        QFETCH(QString, script);
        QFETCH(QList<int>, selected);
        QFETCH(int, anchor);
        QFETCH(QString, expectedOrder);
        auto grid = makeGrid();
        QVERIFY(grid);
        // At 500 pixels the rows may reach the bottom, leaving no point below the last row for "x"
        // clicks.
        grid->resize(300, 600); // room below the last row
        // Waits until row 9's centre is at least 10 pixels above the viewport bottom, so the point
        // 3 pixels above the bottom is below every row.
        QTRY_VERIFY(rowPoint(*grid, 9).y() < grid->viewport()->height() - 10);
        play(*grid, script);
        QCOMPARE(selectedRows(*grid), selected);
        QCOMPARE(grid->AnchorRow(), anchor);
        QCOMPARE(order(*grid), expectedOrder.isEmpty() ? QString("0 1 2 3 4 5 6 7 8 9") : expectedOrder);
        QVERIFY(!grid->DragArmed());
        QCOMPARE(grid->DragStartRow(), -1);
    }

    // Widgets get press, release, double click, release: the double click counts as the second press.
    void doubleClickIsASecondPress() {
        auto grid = makeGrid();
        QVERIFY(grid);
        QSignalSpy doubled(grid.get(), &QAbstractItemView::doubleClicked);
        const auto doubleClick = [&](int row, Qt::KeyboardModifiers modifiers) {
            const QPoint at = rowPoint(*grid, row);
            QTest::mousePress(grid->viewport(), Qt::LeftButton, modifiers, at);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, at);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, at);
        };
        // Row 2 is selected first, so the plain double click on row 4 must replace that selection,
        // not add to it.
        play(*grid, "c2");
        doubleClick(4, Qt::NoModifier);
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        QCOMPARE(doubled.count(), 1);
        doubleClick(6, Qt::ControlModifier); // toggled on and off again
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        QCOMPARE(doubled.count(), 2);
    }

    // A press makes the pressed cell current (for the keyboard and the editor) without scrolling: a
    // row cut off at the bottom stays where it is, so the release lands on the same row.
    void pressMakesTheRowCurrent() {
        auto grid = makeGrid();
        QVERIFY(grid);
        // Sized to four and a half rows plus the frame, so row 4 is cut off halfway at the bottom.
        // For example, with 20-pixel rows the viewport is 90 pixels high.
        grid->resize(300, grid->rowHeight(0) * 9 / 2 + 2 * grid->frameWidth());
        QTRY_COMPARE(grid->rowAt(grid->viewport()->height() - 1), 4);
        const QRect cut = grid->visualRect(grid->model()->index(4, 0));
        QVERIFY(cut.bottom() >= grid->viewport()->height());
        play(*grid, "c1");
        QCOMPARE(grid->currentRow(), 1);
        // Midway between the cut row's top and the viewport bottom, inside the visible half of row
        // 4.
        const QPoint at(20, (cut.top() + grid->viewport()->height()) / 2);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(grid->currentRow(), 4);
        // A scroll bar still at 0 shows the press did not scroll row 4 into view. If it had, the
        // release would hit a different row.
        QCOMPARE(grid->verticalScrollBar()->value(), 0);
        QCOMPARE(order(*grid), QString("0 1 2 3 4 5 6 7 8 9"));
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        // Selection is kept in the grid's own row state, so Qt's selection model stays empty even
        // though row 4 is selected.
        QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());
    }

    void dragKeepsSelectionWhenHandlerReloads() {
        auto grid = makeGrid();
        QVERIFY(grid);
        // Like the workbench: the handler stores the order and refills the grid with fresh rows.
        int reloads = 0;
        // The handler rebuilds every row from its text and id, with empty hints. No per-row object
        // from before the move survives.
        connect(grid.get(), &TStringGrid::OnRowsMoved, grid.get(), [&](TStringGrid* sender) {
            QStringList texts;
            QList<qint64> ids;
            for (int row = 0; row < sender->rowCount(); ++row) {
                texts << sender->Cells(0, row);
                ids << sender->GetID(0, row);
            }
            sender->ClearRows();
            for (int i = 0; i < texts.size(); ++i)
                sender->AddRow(texts[i], ids[i], QString());
            ++reloads;
        });
        // The press on the already selected row 2 keeps rows 2 and 3 selected. The release on 6
        // moves both behind row 6.
        play(*grid, "c2 C3 d2-6");
        QCOMPARE(reloads, 1);
        QCOMPARE(order(*grid), QString("0 1 4 5 6 2 3 7 8 9"));
        // Rows 5 and 6 now hold the moved rows 2 and 3. The selection followed them through the
        // rebuild.
        QCOMPARE(selectedRows(*grid), (QList<int>{5, 6}));
    }

    void selectedIds() {
        auto grid = makeGrid(0);
        QVERIFY(grid);
        // AddRow returns the index of the new row, 0 for the first one.
        QCOMPARE(grid->AddRow("first", 12, ""), 0);
        grid->AddRow("second", 7, "");
        grid->AddRow("third", 40, "");
        grid->AddRow("wide", (qint64(1) << 32) + 5, "");
        grid->AddRow("negative", -5, "");
        grid->AddRow("unsigned twin", 4294967291LL, ""); // low 32 bits equal to -5
        grid->SetSelected(2, true);
        grid->SetSelected(0, true);
        // Ids come in row order: 12 before 40, although row 2 was selected before row 0.
        QCOMPARE(grid->GetSelectedIDs(), (TSelectedRowsArray{12, 40}));
        grid->SetSelected(3, true);
        QCOMPARE(grid->GetSelectedIDs(), (TSelectedRowsArray{12, 40, (qint64(1) << 32) + 5}));

        grid->UnselectAll();
        grid->SelectByIDs({40});
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        // SelectByIDs adds to the selection, so row 2 stays. Rows 4 and 5 share the low 32 bits of
        // -5, and only row 4 is selected, so ids are compared in full.
        grid->SelectByIDs({-5}); // only the row of -5, not the one with the same low 32 bits
        QCOMPARE(selectedRows(*grid), (QList<int>{2, 4}));

        // Rows moved with their selection keep it by their whole ids.
        auto ids = makeGrid(0);
        QVERIFY(ids);
        // 3000000001 exceeds the 32-bit signed range. 4294967301 is 2^32 + 5, with the same low 32
        // bits as the id 5.
        const QList<qint64> rowIds = {5, 3000000001, 4294967301, 7};
        for (int i = 0; i < rowIds.size(); ++i)
            ids->AddRow(QStringLiteral("row %1").arg(i), rowIds[i], "");
        ids->SetSelected(1, true);
        ids->SetSelected(2, true);
        // Rows 1 and 2 go behind row 3, giving "0 3 1 2". Their selection, and so their ids, move
        // with them.
        ids->MoveSelectedRows(3, true);
        QCOMPARE(order(*ids), QString("0 3 1 2"));
        QCOMPARE(selectedRows(*ids), (QList<int>{2, 3}));
        QCOMPARE(ids->GetSelectedIDs(), (TSelectedRowsArray{3000000001, 4294967301}));
    }

    // The hints hold tags, quotes, ampersands and line breaks, all of which must come back
    // unchanged.
    void hintsArePlainText_data() {
        QTest::addColumn<QString>("hint");
        QTest::newRow("file hint") << "\nFILE: \"Show <b>S01E01</b> & more.mkv\"";
        QTest::newRow("markup only") << "<i>x</i>";
        QTest::newRow("log lines") << "\nFILE: \"a.mkv\"\nno match for <title>";
    }
    void hintsArePlainText() {
        QFETCH(QString, hint);
        auto grid = makeGrid(0);
        QVERIFY(grid);
        grid->AddRow("file", 1, hint);
        grid->AddRow("filler", -1, "");
        grid->SetCellHints(true);
        // Sends a ToolTip help event straight to the viewport instead of hovering. It returns the
        // shown tooltip's text, or an empty string when none is visible.
        const auto ask = [&](int row) {
            const QPoint at = rowPoint(*grid, row);
            QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QString shown = ask(0);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(tooltipPlainText(shown), hint);
        ask(1); // a filler row has no hint
        // Polled, since the tooltip need not close within the event itself.
        QTRY_VERIFY(!QToolTip::isVisible());
        grid->SetCellHints(false);
        ask(0);
        QTRY_VERIFY(!QToolTip::isVisible());
        // With hints turned off, the row's FILE hint text is never shown.
        QVERIFY(!ask(0).contains("FILE"));
    }

    // A name too long for its cell shows its whole text as a hint (before the row's own hint, when the
    // grid has those); a name that fits shows none.
    void cutTextsShowTheirHint() {
        auto grid = makeGrid(0);
        QVERIFY(grid);
        const QString longName =
            QString("Stargate SG-1 (1997) - 02x07 - Message in a bottle ").repeated(3) + "end.mkv";
        grid->AddRow(longName, 1, "");
        grid->AddRow("short.mkv", 2, "");
        grid->AddRow(longName, 3, "\nFILE: \"x.mkv\"");
        // Narrower than the name, which is three repeats of a long title, so the text is cut off.
        grid->setColumnWidth(0, 200);
        const auto ask = [&](int row) {
            const QPoint at = rowPoint(*grid, row);
            QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() ? tooltipPlainText(QToolTip::text()) : QString();
        };
        QCOMPARE(ask(0), longName);
        ask(1);
        QTRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(ask(2), longName);
        grid->SetCellHints(true);
        // With hints on, the whole name comes first and the row's hint follows it directly. The
        // hint's leading newline puts it on its own line.
        QCOMPARE(ask(2), longName + "\nFILE: \"x.mkv\"");
        // Wide enough: no hint of the name.
        grid->setColumnWidth(0, grid->fontMetrics().horizontalAdvance(longName) + 20);
        grid->SetCellHints(false);
        ask(0);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void separatorsAndFixedRows() {
        auto grid = makeGrid(0);
        QVERIFY(grid);
        // A text counts as a separator only when it starts with the marker and is longer than it.
        // That is why "--" alone is not one.
        grid->SetSeparatorMarker("--");
        grid->AddRow("header", 1, "");
        grid->AddRow("--Season 1", 2, "");
        grid->AddRow("--", 3, ""); // too short to be a separator
        grid->AddRow("episode", 4, "");
        QVERIFY(grid->GetExtra(0, 1)->IsSeparator);
        QVERIFY(!grid->GetExtra(0, 2)->IsSeparator);
        grid->SetSelected(1, true);
        QVERIFY(!grid->IsSelected(1));

        // Texts set through Qt's own item API keep the flag in step too.
        grid->item(3, 0)->setText("--Season 2");
        QVERIFY(grid->GetExtra(0, 3)->IsSeparator);
        grid->SetCells(0, 1, "plain");
        QVERIFY(!grid->GetExtra(0, 1)->IsSeparator);

        // Once row 0 is fixed it cannot be selected. SelectAll then reaches only rows 1 and 2,
        // because row 3 became a separator. RemoveRow(0) is refused, and ClearRows keeps the fixed
        // row.
        grid->SetFixedRows(1);
        grid->SetSelected(0, true);
        QVERIFY(!grid->IsSelected(0));
        grid->SelectAll();
        QCOMPARE(selectedRows(*grid), (QList<int>{1, 2}));
        QCOMPARE(grid->SelectedCount(), 2);
        grid->RemoveRow(0); // a fixed row is not removed
        QCOMPARE(grid->rowCount(), 4);
        grid->ClearRows();
        QCOMPARE(grid->rowCount(), 1);
    }

    void rowsAndQtNames() {
        auto grid = makeGrid(0);
        QVERIFY(grid);
        QCOMPARE(grid->AddRow("only", 77, "hint"), 0);
        // GetExtra gives the row's grid properties, with the id passed to AddRow. It gives null
        // for a row that does not exist.
        TExtraCellProperties* extra = grid->GetExtra(0, 0);
        QVERIFY(extra);
        QCOMPARE(extra->ID, qint64(77));
        QVERIFY(!extra->Selected);
        QVERIFY(!grid->GetExtra(0, 1));
        // Rows out of range are ignored by RemoveRow.
        grid->RemoveRow(5);
        grid->RemoveRow(-1);
        QCOMPARE(grid->rowCount(), 1);

        // Filler rows (empty text) are dropped from the bottom up.
        grid->AddRow("", -1, "");
        grid->AddRow("kept", 78, "");
        grid->AddRow("", -1, "");
        // The rows of "only", a filler, "kept" and a filler shrink to two, leaving "kept" at row 1
        // with id 78.
        grid->DeleteRowsWithEmptyCell(0);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->GetID(0, 1), qint64(78));

        // A cell whose item was put there through Qt's API gets the grid's properties on first use.
        grid->setItem(1, 0, new QTableWidgetItem("replaced"));
        // The new item has no id from AddRow, so it reads as -1.
        QCOMPARE(grid->GetID(0, 1), qint64(-1));
        QCOMPARE(grid->GetExtra(0, 1)->ID, qint64(-1));
        QCOMPARE(grid->Cells(0, 1), QString("replaced"));

        // Qt's selectAll selects the grid's own rows; Qt's cell selection stays empty.
        grid->selectAll();
        QCOMPARE(selectedRows(*grid), (QList<int>{0, 1}));
        QVERIFY(grid->selectedItems().isEmpty());
        QCOMPARE(grid->AnchorRow(), -1);

        // removeRow keeps Qt's meaning: the row and its properties go.
        grid->removeRow(0);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->Cells(0, 0), QString("replaced"));
        // clear keeps Qt's meaning: items and their properties go, rows stay.
        grid->clear();
        QCOMPARE(grid->rowCount(), 1);
        QVERIFY(!grid->IsSelected(0));
        QCOMPARE(grid->GetID(0, 0), qint64(-1));

        // A Shift click with no anchor only sets the anchor. ClearRows clears it, and a click on
        // an empty grid leaves it at -1.
        play(*grid, "S0");
        QCOMPARE(grid->AnchorRow(), 0);
        grid->ClearRows();
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(grid->AnchorRow(), -1);
        play(*grid, "c0"); // no rows: ignored
        QCOMPARE(grid->AnchorRow(), -1);
    }

    // Pixels are sampled 3 pixels inside the right edge and 1 pixel below the top, where no text
    // is drawn. Rows 0 and 1 show the even and odd colours, the selected row 2 shows
    // SelectedColor, and the separator row 3 shows SeparatorColor.
    void paintsRowColours() {
        auto grid = makeGrid(4);
        QVERIFY(grid);
        grid->setShowGrid(false);
        grid->SetSeparatorMarker("==");
        grid->SetCells(0, 3, "==Season 2");
        grid->CellPadding = 2;
        grid->EvenRowColor = QColor(240, 240, 240);
        grid->OddRowColor = QColor(220, 230, 250);
        grid->SelectedColor = QColor(0, 120, 215);
        grid->SelectedFontColor = Qt::white;
        grid->SeparatorColor = QColor(90, 90, 90);
        grid->SeparatorFontColor = QColor(250, 200, 0);
        grid->FontColor = Qt::black;
        grid->SetSelected(2, true);
        const QImage image = grid->viewport()->grab().toImage();
        const auto pixel = [&](int row, int x, int dy) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            return QColor(image.pixel(cell.left() + x, cell.top() + dy));
        };
        const int right = grid->visualRect(grid->model()->index(0, 0)).width() - 3;
        QCOMPARE(pixel(0, right, 1), grid->EvenRowColor);
        QCOMPARE(pixel(1, right, 1), grid->OddRowColor);
        QCOMPARE(pixel(2, right, 1), grid->SelectedColor);
        QCOMPARE(pixel(3, right, 1), grid->SeparatorColor);
        const QRect separator = grid->visualRect(grid->model()->index(3, 0));
        // Equals half the row height, an offset from the row top. For example, top 60 and height
        // 30 give (120 + 30) / 2 - 60 = 15.
        const int middle = (2 * separator.top() + separator.height()) / 2 - separator.top();
        // A point just past twice the padding, at mid-height, is expected to fall on a separator
        // glyph. The same x at the row top shows only the separator background.
        QCOMPARE(pixel(3, 2 * grid->CellPadding + 2, middle), grid->SeparatorFontColor);
        QCOMPARE(pixel(3, 2 * grid->CellPadding + 2, 1), grid->SeparatorColor);
    }

    void paintsFirstMatchHighlighted() {
        auto grid = makeGrid(0);
        QVERIFY(grid);
        grid->setShowGrid(false);
        QFont font = grid->font();
        font.setPixelSize(24);
        grid->setFont(font);
        grid->viewport()->setFont(font);
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
        palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
        grid->setPalette(palette);
        grid->CellPadding = 3;
        grid->EvenRowColor = Qt::white;
        grid->FontColor = Qt::black;
        // With 24-pixel type and a 40-pixel row, the glyphs are large enough to sample. The match
        // "ABC" starts after the 3-pixel padding plus the width of "xx".
        grid->AddRow("xxABCxxabc", 1, "");
        grid->verticalHeader()->resizeSection(0, 40);
        grid->HighlightText = "abc";
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        const QFontMetrics metrics(grid->viewport()->font());
        const int matchLeft = cell.left() + 3 + metrics.horizontalAdvance("xx");
        const int matchRight = matchLeft + metrics.horizontalAdvance("ABC");
        const int secondLeft = matchRight + metrics.horizontalAdvance("xx");
        const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
        // Only the first case-insensitive match gets the Highlight background. Left of the text,
        // and over the later "abc", the row stays white.
        QCOMPARE(at((matchLeft + matchRight) / 2, cell.top() + 1), QColor(0, 0, 255));
        QCOMPARE(at(cell.left() + 2, cell.top() + 1), QColor(Qt::white));
        QCOMPARE(at(secondLeft + 4, cell.top() + 1), QColor(Qt::white)); // the second "abc" is plain
        // The matched letters are drawn in the highlight text colour, the others in the row's.
        int red = 0;
        int black = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = matchLeft + 1; x < matchRight - 1; ++x)
                red += at(x, y) == QColor(255, 0, 0) ? 1 : 0;
            for (int x = secondLeft + 1; x < cell.right(); ++x)
                black += at(x, y) == QColor(Qt::black) ? 1 : 0;
        }
        QVERIFY(red > 0);
        QVERIFY(black > 0);
    }

    void batchesHoldPaintingUntilOutermostEnd() {
        auto grid = makeGrid();
        QVERIFY(grid);
        // Lets the paints from showing the grid finish before the counter is installed.
        QTest::qWait(50);
        PaintCounter counter;
        grid->viewport()->installEventFilter(&counter);
        grid->SetSelected(1, true); // outside a batch: painted at once
        // Checked with no event processing in between, so the grid must have painted within
        // SetSelected itself.
        QVERIFY(counter.paints > 0);

        counter.paints = 0;
        grid->BeginUpdate();
        grid->BeginUpdate();
        grid->SetSelected(2, true);
        grid->MoveSelectedRows(8, false);
        // The inner EndUpdate and the processed events give no paint while the outer batch is
        // still open. Painting resumes only after the outermost EndUpdate.
        grid->EndUpdate();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        grid->EndUpdate();
        QTRY_VERIFY(counter.paints > 0);
    }
};

TALLOWMERE_TEST_MAIN(TestGridWidget)
#include "test_grid_widget.moc"
