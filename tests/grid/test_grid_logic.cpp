/*
 * Tests the window-free selection engine: BlockMoveOrder, HighlightPosition, and TGridSelection
 * driven by click scripts. ArrayRows implements TSelectableRows with plain vectors, and it applies
 * BlockMoveOrder's permutation itself, so `rows` records where each original row ended up.
 * TGridSelection receives a MouseDown and MouseUp for each click token. After each script the
 * tests check the selected rows, the anchor, the row order, and that every BeginUpdate was matched
 * by an EndUpdate.
 */
#include "clickscript.h"
#include "engine/gridselection.h"

#include <QTest>

#include <numeric>

namespace {

// Rows held in plain arrays: each row is known by its original index, so moves show in `rows`.
class ArrayRows : public TSelectableRows {
public:
    // `rows` starts as the identity 0..count-1. Only the listed rows are flagged as separators,
    // and the first `fixed` rows are fixed.
    explicit ArrayRows(int count, int fixed = 0, QList<int> separators = {})
        : rows(count), selected(count), separator(count), fixed(fixed) {
        std::iota(rows.begin(), rows.end(), 0);
        for (int row : separators)
            separator[row] = true;
    }

    int RowCount() const override { return int(rows.size()); }
    int FixedRows() const override { return fixed; }
    bool IsSelected(int row) const override { return valid(row) && selected[row]; }
    // Applies the rule the grid keeps: separators and rows above `fixed` never become selected,
    // even when asked. Rows out of range are ignored.
    void SetSelected(int row, bool value) override {
        if (valid(row))
            selected[row] = value && !separator[row] && row >= fixed;
    }
    // Records every requested target, including those that move nothing, so tests can tell whether
    // a move was asked for at all. The bool argument is unused here. An empty result from
    // BlockMoveOrder leaves every vector unchanged.
    void MoveSelectedRows(int target, bool) override {
        moveTargets.append(target);
        const auto order = BlockMoveOrder(selected, fixed, target);
        if (!order)
            return;
        // Copies are taken first because order[i] names the old index of the row that now lands at
        // i. Writing in place would read rows that were already overwritten.
        const auto oldRows = rows;
        const auto oldSelected = selected;
        const auto oldSeparator = separator;
        for (size_t i = 0; i < order->size(); ++i) {
            rows[i] = oldRows[(*order)[i]];
            selected[i] = oldSelected[(*order)[i]];
            separator[i] = oldSeparator[(*order)[i]];
        }
    }
    // `depth` is the nesting of update batches. The click tests require it to be back at zero
    // after each script.
    void BeginUpdate() override { ++depth; }
    void EndUpdate() override { --depth; }

    QList<int> selectedRows() const {
        QList<int> result;
        for (int row = 0; row < RowCount(); ++row)
            if (selected[row])
                result.append(row);
        return result;
    }

    std::vector<int> rows;
    std::vector<bool> selected;
    std::vector<bool> separator;
    int fixed;
    int depth = 0;
    QList<int> moveTargets;

private:
    bool valid(int row) const { return row >= 0 && row < RowCount(); }
};

// Builds a flag vector of `count` entries with the listed rows set. Every listed row must be below
// `count`.
std::vector<bool> selection(int count, const QList<int>& rows) {
    std::vector<bool> result(count);
    for (int row : rows)
        result[row] = true;
    return result;
}

// Parses blank-separated numbers; an empty text gives an empty vector.
std::vector<int> digits(const QString& text) {
    std::vector<int> result;
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts))
        result.push_back(part.toInt());
    return result;
}

} // namespace

class TestGridLogic : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an expected order as original indices. In "before target", rows 2, 5 and 7
    // land in front of row 4; in "after target", they land behind row 8. In both, the unselected
    // rows keep their relative order. Targets of -1 or 10, and row 1 when two rows are fixed, give
    // no order at all. Nothing selected gives the identity order.
    void blockMoveOrder_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected"); // "none": nothing moves and nothing is reported

        const QList<int> scattered{2, 5, 7};
        QTest::newRow("before target") << 10 << 0 << scattered << 4 << "0 1 3 2 5 7 4 6 8 9";
        QTest::newRow("after target") << 10 << 0 << scattered << 8 << "0 1 3 4 6 8 2 5 7 9";
        QTest::newRow("after last row") << 10 << 0 << scattered << 9 << "0 1 3 4 6 8 9 2 5 7";
        QTest::newRow("to the top") << 10 << 0 << scattered << 0 << "2 5 7 0 1 3 4 6 8 9";
        QTest::newRow("block one down") << 10 << 0 << QList<int>{3, 4, 5} << 6 << "0 1 2 6 3 4 5 7 8 9";
        QTest::newRow("block one up") << 10 << 0 << QList<int>{3, 4, 5} << 2 << "0 1 3 4 5 2 6 7 8 9";
        QTest::newRow("down past the end") << 10 << 0 << QList<int>{7, 8, 9} << 10 << "none";
        QTest::newRow("up past the top") << 10 << 0 << QList<int>{0, 1} << -1 << "none";
        QTest::newRow("onto a fixed row") << 10 << 2 << QList<int>{5} << 1 << "none";
        QTest::newRow("below fixed rows") << 10 << 2 << QList<int>{5, 8} << 2 << "0 1 5 8 2 3 4 6 7 9";
        QTest::newRow("nothing selected") << 5 << 0 << QList<int>{} << 2 << "0 1 2 3 4";
        QTest::newRow("selected target inside block") << 6 << 0 << QList<int>{1, 3} << 3 << "0 2 1 3 4 5";
        QTest::newRow("selected target at block start") << 6 << 0 << QList<int>{1, 3} << 1 << "0 1 3 2 4 5";
        QTest::newRow("single row onto itself") << 4 << 0 << QList<int>{2} << 2 << "0 1 2 3";
        QTest::newRow("all selected") << 3 << 0 << QList<int>{0, 1, 2} << 1 << "0 1 2";
    }
    // "none" means BlockMoveOrder returned an empty result. This differs from "nothing selected",
    // which returns an order that happens to be the identity.
    void blockMoveOrder() {
        QFETCH(int, count);
        QFETCH(int, fixed);
        QFETCH(QList<int>, selected);
        QFETCH(int, target);
        QFETCH(QString, expected);
        const auto order = BlockMoveOrder(selection(count, selected), fixed, target);
        if (expected == "none") {
            QVERIFY(!order);
            return;
        }
        QVERIFY(order);
        QCOMPARE(*order, digits(expected));
    }

    // Only A–Z are case-folded. In "École école" the highlight "école" matches at 6, the start of
    // the lowercase word, and "ÉCOLE" never matches. "aab" with "ab" checks that a failed partial
    // match at 0 still finds the match at 1. An empty highlight gives -1.
    void highlightPosition_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("highlight");
        QTest::addColumn<int>("position");
        QTest::newRow("empty filter") << "Show"
                                      << "" << -1;
        QTest::newRow("lower matches capitals") << "The Office S01E02"
                                                << "office" << 4;
        QTest::newRow("capitals match lower") << "the office"
                                              << "OFFICE" << 4;
        QTest::newRow("first occurrence") << "abc ABC abc"
                                          << "abc" << 0;
        QTest::newRow("later start after a false start") << "aab"
                                                         << "ab" << 1;
        QTest::newRow("non-ASCII letters keep their case") << "École école"
                                                           << "école" << 6;
        QTest::newRow("no fold outside A-Z") << "ÉCOLE"
                                             << "école" << -1;
        QTest::newRow("longer than text") << "ab"
                                          << "abc" << -1;
        QTest::newRow("absent") << "Lost"
                                << "found" << -1;
    }
    void highlightPosition() {
        QFETCH(QString, text);
        QFETCH(QString, highlight);
        QFETCH(int, position);
        QCOMPARE(HighlightPosition(text, highlight), position);
    }

    // In "c2 S6 S4", the click anchors row 2, the first Shift selects 2..6, and the second Shift
    // replaces that range with 2..4. In "c5 C6 d1-8", the press on row 1 adds it to rows 5 and 6,
    // and releasing on 8 moves all three behind row 8, now rows 6..8. In "c5 C6 c1", releasing on
    // the pressed row leaves only row 1. A press does not move the anchor: it stays 6 after the
    // drags and 5 in "d1-x".
    void clicks_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QString>("order"); // rows by original index after the clicks; empty: unchanged

        QTest::newRow("plain click") << "c3" << QList<int>{3} << 3 << "";
        QTest::newRow("plain click replaces") << "c3 c5" << QList<int>{5} << 5 << "";
        QTest::newRow("ctrl adds") << "c3 C5 C7" << QList<int>{3, 5, 7} << 7 << "";
        QTest::newRow("meta adds like ctrl") << "c3 M5" << QList<int>{3, 5} << 5 << "";
        QTest::newRow("ctrl removes, anchor reverts to none") << "c3 C5 C5" << QList<int>{3} << -1 << "";
        QTest::newRow("shift after reverted anchor only anchors")
            << "c3 C5 C5 S7" << QList<int>{3} << 7 << "";
        QTest::newRow("shift without anchor only anchors") << "S4" << QList<int>{} << 4 << "";
        QTest::newRow("second shift selects range") << "S4 S7" << QList<int>{4, 5, 6, 7} << 4 << "";
        QTest::newRow("shift range shrinks") << "c2 S6 S4" << QList<int>{2, 3, 4} << 2 << "";
        QTest::newRow("shift range upwards") << "c5 S2" << QList<int>{2, 3, 4, 5} << 5 << "";
        QTest::newRow("shift range flips") << "c5 S8 S3" << QList<int>{3, 4, 5} << 5 << "";
        QTest::newRow("shift keeps ctrl rows") << "c0 C8 S5" << QList<int>{0, 5, 6, 7, 8} << 8 << "";
        QTest::newRow("ctrl ends the shift range")
            << "c2 S4 C9 S7" << QList<int>{2, 3, 4, 7, 8, 9} << 9 << "";
        QTest::newRow("click on selected rows") << "c5 C6 c1" << QList<int>{1} << 1 << "";
        QTest::newRow("click below last row") << "c3 cx" << QList<int>{} << -1 << "";
        QTest::newRow("right click selects on release") << "c3 R5" << QList<int>{5} << 5 << "";
        QTest::newRow("drag moves the block after target")
            << "c5 C6 d1-8" << QList<int>{6, 7, 8} << 6 << "0 2 3 4 7 8 1 5 6 9";
        QTest::newRow("drag moves the block before target")
            << "c5 C6 d8-2" << QList<int>{2, 3, 4} << 6 << "0 1 5 6 8 2 3 4 7 9";
        QTest::newRow("drag released below last row moves nothing")
            << "c5 d1-x" << QList<int>{1, 5} << 5 << "";
    }
    // Every press and release pair must leave no drag armed and no drag start row. An empty
    // expected order stands for the untouched identity.
    void clicks() {
        QFETCH(QString, script);
        QFETCH(QList<int>, selected);
        QFETCH(int, anchor);
        QFETCH(QString, order);
        ArrayRows rows(10);
        TGridSelection selection(rows);
        for (const Click& click : parseClicks(script)) {
            selection.MouseDown(click.button, click.modifiers, click.pressRow);
            selection.MouseUp(click.modifiers, click.releaseRow);
            QCOMPARE(selection.DragArmed(), false);
            QCOMPARE(selection.DragStartRow(), -1);
        }
        QCOMPARE(rows.selectedRows(), selected);
        QCOMPARE(selection.AnchorRow(), anchor);
        QCOMPARE(rows.rows, digits(order.isEmpty() ? "0 1 2 3 4 5 6 7 8 9" : order));
        QCOMPARE(rows.depth, 0);
    }

    // A press alone selects row 3 and arms a drag from it. A Shift release on another row then
    // disarms it. It never calls MoveSelectedRows, which leaves moveTargets empty, and it keeps
    // the selection.
    void pressArmsDragUntilRelease() {
        ArrayRows rows(5);
        TGridSelection selection(rows);
        selection.MouseDown(Qt::LeftButton, {}, 3);
        QVERIFY(selection.DragArmed());
        QCOMPARE(selection.DragStartRow(), 3);
        QCOMPARE(rows.selectedRows(), QList<int>{3});
        selection.MouseUp(Qt::ShiftModifier, 1); // a modified release neither clicks nor moves
        QVERIFY(!selection.DragArmed());
        QCOMPARE(selection.DragStartRow(), -1);
        QVERIFY(rows.moveTargets.isEmpty());
        QCOMPARE(rows.selectedRows(), QList<int>{3});
    }

    // The second SetAnchor keeps 2 as the previous anchor, and SelectRangeTo(6) selects from 2 to
    // 6. After that, 2 is the anchor and there is no previous anchor, so SelectRangeTo(8) has no
    // start and changes nothing.
    void shiftRangeAnchors() {
        ArrayRows rows(10);
        TGridSelection selection(rows);
        selection.SetAnchor(2);
        selection.SetAnchor(6);
        QCOMPARE(selection.PreviousAnchorRow(), 2);
        selection.SelectRangeTo(6);
        QCOMPARE(rows.selectedRows(), (QList<int>{2, 3, 4, 5, 6}));
        QCOMPARE(selection.ShiftRangeStart(), 2);
        QCOMPARE(selection.ShiftRangeEnd(), 6);
        QCOMPARE(selection.AnchorRow(), 2);
        QCOMPARE(selection.PreviousAnchorRow(), -1);
        selection.SelectRangeTo(8); // no previous anchor: nothing
        QCOMPARE(rows.selectedRows(), (QList<int>{2, 3, 4, 5, 6}));
        selection.ResetShiftRange();
        QCOMPARE(selection.ShiftRangeStart(), -1);
        QCOMPARE(selection.ShiftRangeEnd(), -1);
    }

    // Row 0 is fixed and row 4 is a separator. "c2 S6" selects 2..6 except row 4, and "C4" on the
    // separator cannot select it. SetAllSelected(true) selects every row but those two and clears
    // both anchors.
    void separatorsAndFixedRowsStayUnselected() {
        ArrayRows rows(8, 1, {4});
        TGridSelection selection(rows);
        for (const Click& click : parseClicks("c2 S6 C4")) {
            selection.MouseDown(click.button, click.modifiers, click.pressRow);
            selection.MouseUp(click.modifiers, click.releaseRow);
        }
        QCOMPARE(rows.selectedRows(), (QList<int>{2, 3, 5, 6}));
        selection.SetAllSelected(true);
        QCOMPARE(rows.selectedRows(), (QList<int>{1, 2, 3, 5, 6, 7}));
        QCOMPARE(selection.AnchorRow(), -1);
        QCOMPARE(selection.PreviousAnchorRow(), -1);
        selection.SetAllSelected(false);
        QVERIFY(rows.selectedRows().isEmpty());
    }
};

// Runs without an application object, so nothing in these tests creates widgets.
QTEST_APPLESS_MAIN(TestGridLogic)
#include "test_grid_logic.moc"
