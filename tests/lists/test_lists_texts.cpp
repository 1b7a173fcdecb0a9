/*
 * Tests the text helpers behind the list counters, the filter caption, the merge marks and the
 * file hints. Each helper is called directly with plain values, with no window or store involved.
 */
#include "engine/selectedlists.h"
#include "support/testmain.h"

#include <QTest>

class TestListsTexts : public QObject {
    Q_OBJECT
private slots:
    void counterTexts_data();
    void counterTexts();
    void foundMatches_data();
    void foundMatches();
    void mergeMarksAndHints();
};

void TestListsTexts::counterTexts_data() {
    QTest::addColumn<int>("episodes");
    QTest::addColumn<int>("linked");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");

    // The label is parenthesised and renaming disabled whenever the counts differ or both lists
    // are empty. The warning names the shortfall: 3 episodes against 1 file gives "2 Files
    // Missing". Linked episodes are not set against files, so 1 episode plus 2 linked with 1 file
    // is a match.
    QTest::newRow("3,0,1") << 3 << 0 << 1 << "(3 Episodes, 1 File)"
                           << "2 Files Missing  " << false << "Cannot Rename";
    QTest::newRow("1,2,1") << 1 << 2 << 1 << "1 Episode + 2 linked, 1 File"
                           << "" << true << "Rename File";
    QTest::newRow("2,0,2") << 2 << 0 << 2 << "2 Episodes, 2 Files"
                           << "" << true << "Rename Files";
    QTest::newRow("0,0,0") << 0 << 0 << 0 << "(0 Episodes, 0 Files)"
                           << "Both lists are empty  " << false << "Cannot Rename";
    QTest::newRow("1,0,2") << 1 << 0 << 2 << "(1 Episode, 2 Files)"
                           << "1 Episode Missing  " << false << "Cannot Rename";
    QTest::newRow("0,0,3") << 0 << 0 << 3 << "(0 Episodes, 3 Files)"
                           << "3 Episodes Missing  " << false << "Cannot Rename";
    QTest::newRow("2,0,1") << 2 << 0 << 1 << "(2 Episodes, 1 File)"
                           << "1 File Missing  " << false << "Cannot Rename";
}

void TestListsTexts::counterTexts() {
    QFETCH(int, episodes);
    QFETCH(int, linked);
    QFETCH(int, files);
    const ListCounterTexts t = MakeListCounterTexts({episodes, linked, files});
    QTEST(t.SelectedItems, "label");
    QTEST(t.Warning, "warning");
    QTEST(t.RenameEnabled, "enabled");
    QTEST(t.RenameCaption, "caption");
}

void TestListsTexts::foundMatches_data() {
    QTest::addColumn<QString>("episodesFilter");
    QTest::addColumn<int>("f");
    QTest::addColumn<QString>("filesFilter");
    QTest::addColumn<int>("g");
    QTest::addColumn<QString>("caption");

    // A side appears only when its filter is set. "No matches found" needs both filters set with
    // no hits; one filter alone with no hits reads "Matches: 0 episodes". Singular or plural
    // follows each count.
    QTest::newRow("no filters") << "" << 0 << "" << 0 << "";
    QTest::newRow("both set, no match") << "x" << 0 << "y" << 0 << "No matches found";
    QTest::newRow("episodes only, two") << "x" << 2 << "" << 0 << "Matches: 2 episodes";
    QTest::newRow("episodes only, none") << "x" << 0 << "" << 0 << "Matches: 0 episodes";
    QTest::newRow("both, one and none") << "x" << 1 << "y" << 0 << "Matches: 1 episode, 0 files";
    QTest::newRow("files only, one") << "" << 0 << "y" << 1 << "Matches: 1 file";
}

void TestListsTexts::foundMatches() {
    QFETCH(QString, episodesFilter);
    QFETCH(int, f);
    QFETCH(QString, filesFilter);
    QFETCH(int, g);
    QTEST(FoundMatchesCaption(episodesFilter, f, filesFilter, g), "caption");
}

void TestListsTexts::mergeMarksAndHints() {
    // Each of the 21 marks is one character followed by a space.
    QCOMPARE(MergedEpisodePrefixes.size(), size_t(21));
    for (const QString& mark : MergedEpisodePrefixes) {
        QCOMPARE(mark.size(), 2);
        QCOMPARE(mark.at(1), QLatin1Char(' '));
    }
    QCOMPARE(MergedEpisodePrefixes[0].at(0), QChar(0x2474));
    QCOMPARE(MergedEpisodePrefixes[19].at(0), QChar(0x2487));
    QCOMPARE(MergedEpisodePrefixes[20].at(0), QChar(0x24B3));
    // A count of 0 gives no mark. Counts of 20 and 35 give the same last mark, so counts past the
    // end of the table reuse it.
    QCOMPARE(MergeMark(0), QString());
    QCOMPARE(MergeMark(1), QString::fromUtf8("⑵ "));
    QCOMPARE(MergeMark(19), QString::fromUtf8("⒇ "));
    QCOMPARE(MergeMark(20), QString::fromUtf8("⒳ "));
    QCOMPARE(MergeMark(35), QString::fromUtf8("⒳ "));

    // The hint puts the quoted base name on a new line, and adds a non-empty error on a further
    // line.
    QCOMPARE(SelectedFileHint("/v/Show.S01E01.mkv", ""), "\nFILE: \"Show.S01E01.mkv\"");
    QCOMPARE(SelectedFileHint("/v/a.avi", "Probe failed"), "\nFILE: \"a.avi\"\nProbe failed");
}

TALLOWMERE_TEST_MAIN(TestListsTexts)
#include "test_lists_texts.moc"
