/*
 * Tests how file names become sort keys and how the files list is reordered by them. MakeSortText
 * turns a clean name into two zero-padded ten-digit numbers, season then episode. It skips
 * year-like numbers, tags and the digits of a current show's name. SortFilesByText rewrites the
 * row numbers of rename_files in key order and pairs each Selected Episodes entry, which keeps its
 * row, with the file now in that row. Files with equal keys are ordered first by having no key,
 * then by detected title, then by name bytes.
 */
#include "../lists/listsfixture.h"
#include "engine/sortkeys.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// episodeid:row:fileid of every Selected Episodes entry in row order.
const QString EpisodeRows =
    QStringLiteral("SELECT episodeid || ':' || row || ':' || fileid FROM rename_episodes ORDER BY row");

} // namespace

class TestDetectSort : public QObject {
    Q_OBJECT
private slots:
    void sortText_data();
    void sortText();
    void currentShowFromDetailsQuery();
    void sortRenumbersFilesAndRePairs();
    void equalKeysFallBackByBytes();
};

void TestDetectSort::sortText_data() {
    QTest::addColumn<QString>("cleanName");
    QTest::addColumn<QString>("showName");
    QTest::addColumn<QString>("key");

    // Each row is a clean name, an optional show name and the expected key. "Show 1 2010 5" gives
    // 1 and 5 because 2010 reads as a year. "Show 1000 2 3" gives 2 and 3 because 1000 is taken as
    // a year too. Only the first two numbers count, so the 3 in "Show 1 2 3" is dropped.
    const auto row = [](const char* name, const QString& clean, const QString& show, const QString& key) {
        QTest::newRow(name) << clean << show << key;
    };
    row("season and episode", "The.Office.S02E05.720p", "", "0000000002 0000000005");
    row("1x02", "Show 1x02", "", "0000000001 0000000002");
    row("one number", "Episode 12", "", "0000000000 0000000012");
    row("brackets and codec", "Show 2 - Part 5 [1080p] h264", "", "0000000002 0000000005");
    row("year in the middle", "Show 1 2010 5", "", "0000000001 0000000005");
    row("year first", "Show 2010 1 5", "", "0000000001 0000000005");
    row("third number cut", "Show 1 2 3", "", "0000000001 0000000002");
    row("1000 looks like a year", "Show 1000 2 3", "", "0000000002 0000000003");
    // With the show "24", its digits are removed from the name, so "Day 3 Hour 07" gives 3 and 7.
    // Without a show name, or with a show name that has no digits, the 24 is the first number.
    row("show's own number", "24 Day 3 Hour 07", "24", "0000000003 0000000007");
    row("without the show", "24 Day 3 Hour 07", "", "0000000024 0000000003");
    row("show without digits", "24 Day 3 Hour 07", "The Office", "0000000024 0000000003");
    row("show words removed", "The 4400 - Part 2", "The 4400", "0000000000 0000000002");
    row("tags without case", "Show AC3 7", "", "0000000000 0000000007");
    row("upper-case P stays for step 1", "Show.1080P.Part.3", "", "0000000000 0000000003");
    row("number in parentheses", "Show (2019) 5", "", "0000000000 0000000005");
    row("parenthesised group", "Show (Complete Box Set) 4", "", "0000000000 0000000004");
    row("bit depth", "Show 10bit 4", "", "0000000000 0000000004");
    // A number longer than ten digits keeps only its first ten. A name without digits gives two
    // zero fields, while an empty name gives an empty key.
    row("long number", "Show 123456789012345", "", "0000000000 1234567890");
    row("no digits", "holiday video", "", "0000000000 0000000000");
    row("empty", "", "", "");
}

void TestDetectSort::sortText() {
    QFETCH(QString, cleanName);
    QFETCH(QString, showName);
    // The show name is handed over as a callable, and the row's value is returned unchanged.
    QTEST(MakeSortText(cleanName, false, [&] { return showName; }), "key");
}

// "Stargate SG-1 Part 3 of 5" with no current show takes the 1 of SG-1 and the 3, giving 1 and 3.
// Once the show's name is known, its digits are removed, giving 3 and 5.
void TestDetectSort::currentShowFromDetailsQuery() {
    ListsFixture f;
    QVERIFY(f.ok());
    const QString clean = "Stargate SG-1 Part 3 of 5";
    // The details query never ran: no current show.
    QCOMPARE(MakeSortText(f.store, f.prefs, clean), "0000000001 0000000003");

    // Running the store's show-details query for TVDB 72449 is what makes this show current here.
    // After that, CurrentShowNameForSort returns its name.
    QSqlQuery& details = f.store.query(StoreQuery::SQLTVShowSelect);
    details.bindValue(":providerid", 72449);
    details.bindValue(":provider", "TVDB");
    details.bindValue(":language", "en");
    QVERIFY(details.exec());
    details.finish();
    QCOMPARE(CurrentShowNameForSort(f.store), "Stargate SG-1");
    QCOMPARE(MakeSortText(f.store, f.prefs, clean), "0000000003 0000000005");

    // An outdated row is no current show.
    QVERIFY(f.run({"UPDATE tvshows SET lastupdated_local='2001-01-01' WHERE provider='TVDB'"}));
    // Once the row's lastupdated_local is set to an old date, the same query result no longer
    // yields a show name, and the key falls back to 1 and 3.
    QCOMPARE(CurrentShowNameForSort(f.store), "");
    QCOMPARE(MakeSortText(f.store, f.prefs, clean), "0000000001 0000000003");
}

void TestDetectSort::sortRenumbersFilesAndRePairs() {
    ListsFixture f;
    QVERIFY(f.ok());
    // The three files get file ids 1, 2, 3 in the order c, a, b, which is also their starting row
    // order. Their keys are set so that the sorted order is a, b, c.
    for (const char* name : {"/v/c.mkv", "/v/a.mkv", "/v/b.mkv"})
        f.addFile(name);
    QVERIFY(f.run({"UPDATE rename_files SET sorttext='0000000001 0000000003' WHERE cleanfilename='c'",
                   "UPDATE rename_files SET sorttext='0000000001 0000000001' WHERE cleanfilename='a'",
                   "UPDATE rename_files SET sorttext='0000000001 0000000002' WHERE cleanfilename='b'"}));
    // Episodes pair by row with the files in their current order: 1 with c (id 1), 2 with a (id
    // 2), 3 with b (id 3). Rows 3 and 4 have no file, so their fileid is 0.
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3, 4, 5}, false, false), 5);
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:1", "2:1:2", "3:2:3", "4:3:0", "5:4:0"}));
    const QStringList episodeGrid = ListsFixture::gridRows(f.episodesGrid);

    QVERIFY(SortFilesByText(f.store, f.lists));
    QCOMPARE(f.column("SELECT cleanfilename || ':' || row FROM rename_files ORDER BY row"),
             QStringList({"a:0", "b:1", "c:2"}));
    // Episodes keep their rows; each pairs with the file now beside it, the last two with none.
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:2", "2:1:3", "3:2:1", "4:3:0", "5:4:0"}));
    // The episodes grid is unchanged by the sort. The files grid shows the new order, plus two
    // empty rows beside the episodes that have no file.
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid), episodeGrid);
    QCOMPARE(ListsFixture::gridRows(f.filesGrid), QStringList({"a|2", "b|3", "c|1", "|-1", "|-1"}));
}

// All files share one key except "none", whose key is NULL. A NULL key sorts first, and among the
// rest the detected title "a show" puts "titled" ahead. The rest compare by bytes: 'B' (0x42) and
// 'Z' (0x5A) come before 'a' (0x61), and the UTF-8 lead byte of the accented É comes after all of
// them.
void TestDetectSort::equalKeysFallBackByBytes() {
    ListsFixture f;
    QVERIFY(f.ok());
    const QStringList names = {"/v/Zulu.mkv",   "/v/\u00C9cho.mkv", "/v/apple.mkv",
                               "/v/Banana.mkv", "/v/none.mkv",      "/v/titled.mkv"};
    for (const QString& name : names)
        f.addFile(name);
    QVERIFY(f.run({"UPDATE rename_files SET sorttext='0000000000 0000000001'",
                   "UPDATE rename_files SET sorttext=NULL WHERE cleanfilename='none'",
                   "UPDATE rename_files SET detectedtitle='a show' WHERE cleanfilename='titled'",
                   "UPDATE rename_files SET detectedtitle='b show' WHERE cleanfilename<>'titled'"}));
    QVERIFY(SortFilesByText(f.store, f.lists));
    // No key first; then the detected title; then the name byte by byte: upper case before lower
    // case, and a letter beyond ASCII after all of them.
    QCOMPARE(f.column("SELECT cleanfilename FROM rename_files ORDER BY row"),
             QStringList({"none", "titled", "Banana", "Zulu", "apple", "\u00C9cho"}));
    // After sorting, the rows are renumbered from 0 with no gaps.
    QCOMPARE(f.column("SELECT row FROM rename_files ORDER BY row"),
             QStringList({"0", "1", "2", "3", "4", "5"}));
}

TALLOWMERE_TEST_MAIN(TestDetectSort)
#include "test_detect_sort.moc"
