/*
 * Tests the paired episode and file lists through a ListsFixture that holds the store, the two
 * grids with their views, the preferences, the counter texts, a log and a list of notifications.
 * Each slot builds its own fixture, checks ok(), adds files with addFile and episodes with
 * AddEpisodes, sometimes edits the store with raw SQL, and then calls one list operation. It then
 * compares three things: the stored rows and pairings, the grid rows as "text|id" strings, and the
 * counter texts. Pairing is by position: an episode stores the fileid of the file on its row, or 0
 * when no file is there. Grids show filler rows as "|-1" to keep both lists aligned.
 */
#include "listsfixture.h"
#include "support/testmain.h"

#include <QRandomGenerator>
#include <QTableWidgetItem>
#include <QTest>

namespace {

// Renders each stored episode as "episodeid:row:fileid" in row order, so one comparison checks
// order, position and pairing together; "3:0:1" is episode 3 on row 0 beside file 1, and "4:4:0"
// is episode 4 on row 4 with no file.
const QString EpisodeRows =
    QStringLiteral("SELECT episodeid || ':' || row || ':' || fileid FROM rename_episodes "
                   "ORDER BY row");

} // namespace

// QTest runs these private slots as test cases, and a slot ending in _data supplies the table rows
// that the slot of the same name fetches with QFETCH.
class TestListsModel : public QObject {
    Q_OBJECT
private slots:
    void countersFromStoreAndFillerRows();

    void addPlacesBehindAndPairs();
    void duplicates_data();
    void duplicates();
    void showsWithoutTheTVDBNumberAreDifferent();
    void seasonHeadersAreSkipped();
    void entryWithEmptyTextKeepsItsPlaceOnAdd();
    void failedAddReloadsBothLists();

    void removeFirstEpisodeRePairs();
    void removeFilesClosesThemUp();
    void clearRestartsFileIds();
    void clearOneListKeepsTheOther();
    void reloadShowsStoredPairing();
    void rowsMovedRenumbers();
    void movesAndRefreshesWriteOnlyWhatChanged();
    void gridsFollowingMovesMatchAReload_data();
    void gridsFollowingMovesMatchAReload();
    void sortEpisodes();
};

void TestListsModel::countersFromStoreAndFillerRows() {
    ListsFixture f;
    QVERIFY(f.ok());
    // On an empty store the counts are zero and the warning is the empty-lists text; the two
    // trailing spaces are part of every expected warning.
    QVERIFY(f.lists.UpdateListCounters());
    QCOMPARE(f.texts.SelectedItems, "(0 Episodes, 0 Files)");
    QCOMPARE(f.texts.Warning, "Both lists are empty  ");

    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    f.addFile("/videos/a.mkv");
    // The file is added after the episodes, and the counters are checked only after this reload,
    // which reports 3 episodes against 1 file, so 2 files are missing and renaming is refused.
    QVERIFY(f.lists.ReloadSelectedLists());
    QCOMPARE(f.counts.EpisodesCounted, 3);
    QCOMPARE(f.counts.FilesCounted, 1);
    QCOMPARE(f.texts.SelectedItems, "(3 Episodes, 1 File)");
    QCOMPARE(f.texts.Warning, "2 Files Missing  ");
    QCOMPARE(f.texts.RenameCaption, "Cannot Rename");
    // Two filler rows keep the file beside its episode.
    QCOMPARE(f.filesGrid.rowCount(), 3);
    // Row 0 pairs file 1 with episode 1; the two rows after it are fillers standing beside
    // episodes 2 and 3.
    QCOMPARE(ListsFixture::gridRows(f.filesGrid).mid(1), QStringList({"|-1", "|-1"}));

    // Merged episodes count as linked.
    QVERIFY(f.run({"INSERT INTO rename_linked (episodeid, linked_episodeid) VALUES (1, 4), (1, 5)",
                   "UPDATE rename_episodes SET linked_episode_count = (SELECT COUNT(rename_linked.episodeid) "
                   "FROM rename_linked WHERE rename_linked.episodeid=rename_episodes.episodeid)",
                   "DELETE FROM rename_episodes WHERE episodeid IN (2, 3)"}));
    // The SQL left one stored episode (1) with a linked count of 2, and the texts are checked only
    // after this sync, so the count reads "1 Episode + 2 linked" against 1 file, with no warning
    // and renaming enabled.
    QVERIFY(f.lists.SyncRowsFromGrids(true));
    QCOMPARE(f.texts.SelectedItems, "1 Episode + 2 linked, 1 File");
    QCOMPARE(f.texts.Warning, "");
    QVERIFY(f.texts.RenameEnabled);
    QCOMPARE(f.texts.RenameCaption, "Rename File");
    // Cells takes the column first and the row second; the first cell of an entry with linked
    // episodes starts with this marker character and a space.
    QCOMPARE(f.episodesGrid.Cells(0, 0).left(2), QString(QChar(0x2476)) + ' ');
}

void TestListsModel::addPlacesBehindAndPairs() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv", "/v/4.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({3, 1, 2}, false, false), 3);
    // Whatever these two flags select, the new entries follow the earlier three in the order
    // given, so episode 4, which is fifth, finds no fifth file and stores fileid 0.
    QCOMPARE(f.lists.AddEpisodes({5, 4}, true, true), 2);
    QCOMPARE(f.column(EpisodeRows), QStringList({"3:0:1", "1:1:2", "2:2:3", "5:3:4", "4:4:0"}));
    // Numbering by the order choices at the time of adding.
    QCOMPARE(f.column("SELECT season || 'x' || episode FROM rename_episodes ORDER BY row"),
             QStringList({"2x9", "2x7", "2x8", "2x34", "2x33"}));
    QCOMPARE(f.column("SELECT title FROM rename_episodes WHERE episodeid=5"), QStringList{"The Tok'ra"});
    // Each requested id logs one line with how many copies were already listed directly and
    // through links; for the first id both counts are 0.
    QCOMPARE(f.log.first(), "****** EpisodeID:3  -- Direct:0  -- Linked:0");
    // The names are refreshed and shown in the list; a filler row stands beside the fifth file place.
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid).first(), "Stargate SG-1 (1997) - 02x09 - Secrets|3");
    // Five episodes against four files leave the last files-grid row as a filler.
    QCOMPARE(ListsFixture::gridRows(f.filesGrid).last(), "|-1");
    QVERIFY(f.notifications.isEmpty());
}

// Each row lists episodes, runs setup SQL, then tries to add one more id and expects one
// notification and a first log line. In the log line, Direct counts listed entries that match the
// added id, and Linked counts matches merged into another entry.
void TestListsModel::duplicates_data() {
    QTest::addColumn<QList<qint64>>("listed");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<qint64>("added");
    QTest::addColumn<QString>("notification");
    QTest::addColumn<QString>("logLine");

    // Every expected notification starts with this prefix and ends with the added episode's own
    // title, so ids 1, 6 and 7 give three different titles.
    const QString title = QStringLiteral("Episode Not Added - already in your list | ");
    // Episode 1 merged into the entry of episode 2.
    const QStringList mergeFirst = {"INSERT INTO rename_linked VALUES (2, 1)",
                                    "DELETE FROM rename_episodes WHERE episodeid=1"};
    // Episode 6 (1 in German) listed beside 1, as the lists of an older version could hold it.
    const QStringList bothLanguages = {
        "INSERT INTO rename_episodes (episodeid, title, row) VALUES (6, '', 1)"};
    // Re-adding the listed id itself finds one direct match.
    QTest::newRow("same entry") << QList<qint64>{1} << QStringList() << qint64(1)
                                << title + "Episode: \"Message in a bottle\""
                                << "****** EpisodeID:1  -- Direct:1  -- Linked:0";
    QTest::newRow("same episode in another language")
        << QList<qint64>{1} << QStringList() << qint64(6) << title + "Episode: \"Die Flaschenpost\""
        << "****** EpisodeID:6  -- Direct:1  -- Linked:0";
    // The show of episode 1 is cached in two languages: each entry still counts once.
    QTest::newRow("same TheTVDB number at another provider")
        << QList<qint64>{1} << QStringList() << qint64(7) << title + "Episode: \"Message in a Bottle\""
        << "****** EpisodeID:7  -- Direct:1  -- Linked:0";
    QTest::newRow("both languages listed, added as one of them")
        << QList<qint64>{1} << bothLanguages << qint64(6) << title + "Episode: \"Die Flaschenpost\""
        << "****** EpisodeID:6  -- Direct:2  -- Linked:0";
    QTest::newRow("both languages listed, added from another provider")
        << QList<qint64>{1} << bothLanguages << qint64(7) << title + "Episode: \"Message in a Bottle\""
        << "****** EpisodeID:7  -- Direct:2  -- Linked:0";
    // Episode 1 exists only as a link under entry 2, so the refusal counts it as Linked and adds
    // "(merged)" to the notification.
    QTest::newRow("merged into another entry") << QList<qint64>{2, 1} << mergeFirst << qint64(1)
                                               << title + "Episode: \"Message in a bottle\" (merged)"
                                               << "****** EpisodeID:1  -- Direct:0  -- Linked:1";
    QTest::newRow("merged, added from another provider")
        << QList<qint64>{2, 1} << mergeFirst << qint64(7)
        << title + "Episode: \"Message in a Bottle\" (merged)"
        << "****** EpisodeID:7  -- Direct:0  -- Linked:1";
    // With both 1 and 6 linked under entry 2, adding 7 finds two linked matches.
    QTest::newRow("merged beside the other language, added in a third place")
        << QList<qint64>{2, 1} << mergeFirst + QStringList{"INSERT INTO rename_linked VALUES (2, 6)"}
        << qint64(7) << title + "Episode: \"Message in a Bottle\" (merged)"
        << "****** EpisodeID:7  -- Direct:0  -- Linked:2";
}

// Checks that a duplicate is refused and that the next id in the same call is still added.
void TestListsModel::duplicates() {
    QFETCH(QList<qint64>, listed);
    QFETCH(QStringList, setup);
    QFETCH(qint64, added);
    ListsFixture f;
    QVERIFY(f.ok());
    // Every listed id must go in first, or the snapshot below would not reflect the intended
    // setup.
    QCOMPARE(f.lists.AddEpisodes(listed, false, false), listed.size());
    QVERIFY(f.run(setup));
    const QStringList before = f.column(EpisodeRows);
    // The log is cleared so that entry 0 is the line for the duplicate id.
    f.log.clear();

    // The refused episode does not stop the next one.
    QCOMPARE(f.lists.AddEpisodes({added, 3}, false, false), 1);
    QFETCH(QString, notification);
    QCOMPARE(f.notifications, QStringList{notification});
    QTEST(f.log.value(0), "logLine");
    // Episode 3 goes at the end with fileid 0 because no files are loaded; for listed {1} the rows
    // become "1:0:0" and "3:1:0".
    QCOMPARE(f.column(EpisodeRows), before + QStringList{QStringLiteral("3:%1:0").arg(before.size())});
}

// The store refuses the second episode: none is added, the reason comes back, and both grids show the
// store again, filler rows included.
void TestListsModel::failedAddReloadsBothLists() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({1}, false, false), 1);
    const QStringList episodes = ListsFixture::gridRows(f.episodesGrid);
    const QStringList files = ListsFixture::gridRows(f.filesGrid);
    // Three files against one episode give two filler rows under episode 1.
    QCOMPARE(episodes.mid(1), QStringList({"|-1", "|-1"}));
    // The temporary trigger aborts any insert of episode 3, so the store itself makes the add fail
    // partway through.
    QVERIFY(f.run({"CREATE TEMP TRIGGER refuse BEFORE INSERT ON rename_episodes WHEN NEW.episodeid=3 "
                   "BEGIN SELECT RAISE(ABORT, 'no room left'); END"}));
    QString error;
    // The call reports failure as -1 and fills the optional error string with the trigger's
    // message.
    QCOMPARE(f.lists.AddEpisodes({2, 3}, false, false, &error), -1);
    QVERIFY2(error.contains("no room left"), qPrintable(error));
    // Episode 2 came before 3 in the same call, yet it is not stored either; the store keeps only
    // what was there before.
    QCOMPARE(f.column(EpisodeRows), QStringList{"1:0:1"});
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid), episodes);
    QCOMPARE(ListsFixture::gridRows(f.filesGrid), files);
}

// Equal episode numbers do not make entries of two shows duplicates when both shows have tvdbid
// -1.
void TestListsModel::showsWithoutTheTVDBNumberAreDifferent() {
    ListsFixture f;
    QVERIFY(f.ok());
    // 1x01 of two shows that both have tvdbid -1.
    QCOMPARE(f.lists.AddEpisodes({11, 12}, false, false), 2);
    QVERIFY(f.notifications.isEmpty());
    QCOMPARE(f.column(EpisodeRows), QStringList({"11:0:0", "12:1:0"}));
    // The same episode of such a show is still refused.
    QCOMPARE(f.lists.AddEpisodes({11}, false, false), 0);
    QCOMPARE(f.notifications.size(), 1);
}

// The season header id is dropped without a log line, 999 is logged but stored nowhere, and only
// episode 2 is added, at row 0.
void TestListsModel::seasonHeadersAreSkipped() {
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({SeasonHeaderID, 2, 999}, false, false), 1);
    QCOMPARE(f.column(EpisodeRows), QStringList{"2:0:0"});
    // An id that is not a stored episode is logged but adds nothing.
    QCOMPARE(f.log, QStringList({"****** EpisodeID:2  -- Direct:0  -- Linked:0",
                                 "****** EpisodeID:999  -- Direct:0  -- Linked:0"}));
    QVERIFY(f.notifications.isEmpty());
}

void TestListsModel::entryWithEmptyTextKeepsItsPlaceOnAdd() {
    ListsFixture f;
    QVERIFY(f.ok());
    // Display mode 2 and an episode without a title: its list text is empty, but it is no filler row.
    f.prefs.DisplayEpisodeInListAs = 2;
    f.addFile("/v/1.mkv");
    f.addFile("/v/2.mkv");
    f.addFile("/v/3.mkv");
    QCOMPARE(f.lists.AddEpisodes({13, 11}, false, false), 2);
    // Episode 13's row has empty text but carries id 13, unlike the filler on row 2, which carries
    // -1.
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid),
             QStringList({"|13", "S 1, E 1 - Alpha Pilot|11", "|-1"}));
    QCOMPARE(f.lists.AddEpisodes({12}, false, false), 1);
    // Episode 12 takes row 2 after 11, and 13 keeps row 0 and file 1 rather than being treated as
    // a free place.
    QCOMPARE(f.column(EpisodeRows), QStringList({"13:0:1", "11:1:2", "12:2:3"}));
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid).first(), "|13");
}

void TestListsModel::removeFirstEpisodeRePairs() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:1", "2:1:2", "3:2:3"}));

    f.episodesGrid.SetSelected(0, true);
    // Removing row 0 deletes episode 1; episodes below it move up one row and take the files now
    // beside them.
    QVERIFY(f.lists.RemoveSelectedEpisodes());
    // The remaining episodes close up beside the first two files; the third file has a filler row.
    QCOMPARE(f.column(EpisodeRows), QStringList({"2:0:1", "3:1:2"}));
    // Files keep their rows and ids; only the episode list closes up.
    QCOMPARE(f.column("SELECT fileid || ':' || row FROM rename_files ORDER BY row"),
             QStringList({"1:0", "2:1", "3:2"}));
    const QStringList episodes = ListsFixture::gridRows(f.episodesGrid);
    QCOMPARE(episodes.size(), 3);
    QVERIFY(episodes[0].endsWith("Family|2"));
    QVERIFY(episodes[1].endsWith("Secrets|3"));
    QCOMPARE(episodes[2], "|-1");
    QCOMPARE(f.texts.SelectedItems, "(2 Episodes, 3 Files)");
    // Two episodes against three files give one filler and a one-missing warning.
    QCOMPARE(f.texts.Warning, "1 Episode Missing  ");

    // Its merged episodes leave with it.
    QVERIFY(f.run({"INSERT INTO rename_linked VALUES (2, 4)", "INSERT INTO rename_linked VALUES (3, 5)"}));
    f.episodesGrid.SetSelected(0, true);
    // Row 0 now holds episode 2, so its link to 4 is deleted with it while entry 3's link to 5
    // stays.
    QVERIFY(f.lists.RemoveSelectedEpisodes());
    QCOMPARE(f.column("SELECT episodeid || '>' || linked_episodeid FROM rename_linked"), QStringList{"3>5"});

    // Nothing selected: nothing changes, the lists are still reloaded.
    const int shown = f.countersShown;
    // The earlier selection went with the removed row, so this call removes nothing yet still
    // returns true and refreshes the counters.
    QVERIFY(f.lists.RemoveSelectedEpisodes());
    QCOMPARE(f.column(EpisodeRows), QStringList({"3:0:1"}));
    QVERIFY(f.countersShown > shown);
}

void TestListsModel::removeFilesClosesThemUp() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    // Selecting rows 0 and 1 removes files 1 and 2.
    f.filesGrid.SetSelected(0, true);
    f.filesGrid.SetSelected(1, true);
    QVERIFY(f.lists.RemoveSelectedFiles());
    QCOMPARE(f.column("SELECT fileid || ':' || row FROM rename_files ORDER BY row"), QStringList{"3:0"});
    // File 3 moves up to row 0 and now pairs with episode 1; episodes 2 and 3 have no file beside
    // them and store fileid 0.
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:3", "2:1:0", "3:2:0"}));
    QCOMPARE(ListsFixture::gridRows(f.filesGrid), QStringList({"3|3", "|-1", "|-1"}));
    // A file cell's extra text holds the file name on a line of its own.
    QCOMPARE(f.filesGrid.GetExtraText(0, 0), "\nFILE: \"3.mkv\"");
}

void TestListsModel::clearRestartsFileIds() {
    ListsFixture f;
    QVERIFY(f.ok());
    // addFile returns the new file's id.
    QCOMPARE(f.addFile("/v/1.mkv"), 1);
    QCOMPARE(f.addFile("/v/2.mkv"), 2);
    // After clearing the files, ids start again at 1; clearing both lists also restarts them.
    QVERIFY(f.lists.ClearEpisodeOrFileList(SelectedListsClear::Files));
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_files").toInt(), 0);
    QCOMPARE(f.addFile("/v/3.mkv"), 1);
    QCOMPARE(f.addFile("/v/4.mkv"), 2);
    QVERIFY(f.lists.ClearEpisodeOrFileList(SelectedListsClear::Both));
    QCOMPARE(f.addFile("/v/5.mkv"), 1);
}

void TestListsModel::clearOneListKeepsTheOther() {
    ListsFixture f;
    QVERIFY(f.ok());
    f.addFile("/v/1.mkv");
    f.addFile("/v/2.mkv");
    QCOMPARE(f.lists.AddEpisodes({1, 2}, false, false), 2);
    QVERIFY(f.run({"INSERT INTO rename_linked VALUES (1, 4)"}));
    // Clearing the episode list also empties the links table, leaves the files grid as it was and
    // fills the episodes grid with fillers.
    QVERIFY(f.lists.ClearEpisodeOrFileList(SelectedListsClear::Episodes));
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes").toInt(), 0);
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_linked").toInt(), 0);
    QCOMPARE(ListsFixture::gridRows(f.filesGrid), QStringList({"1|1", "2|2"}));
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid), QStringList({"|-1", "|-1"}));
    QCOMPARE(f.texts.SelectedItems, "(0 Episodes, 2 Files)");

    QCOMPARE(f.lists.AddEpisodes({3}, false, false), 1);
    // Clearing the files resets the pairing of the remaining episode to 0.
    QVERIFY(f.lists.ClearEpisodeOrFileList(SelectedListsClear::Files));
    QCOMPARE(f.column(EpisodeRows), QStringList{"3:0:0"});
    QCOMPARE(ListsFixture::gridRows(f.filesGrid), QStringList{"|-1"});
}

void TestListsModel::reloadShowsStoredPairing() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({1, 2}, false, false), 2);
    // The user moves the filler row between the two episodes: episode 2 now pairs with file 3.
    f.episodesGrid.SetSelected(2, true);
    f.episodesGrid.MoveSelectedRows(1, false);
    // The move is written to the store: episode 2 now sits on row 2 beside file 3.
    QVERIFY(f.lists.SelectedGridRowsMoved());
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:1", "2:2:3"}));
    // Reloading shows the gap where it is stored, so episode 2 stands beside file 3.
    QVERIFY(f.lists.ReloadSelectedLists());
    const QStringList episodes = ListsFixture::gridRows(f.episodesGrid);
    QCOMPARE(episodes.size(), 3);
    QCOMPARE(episodes[1], "|-1");
    QVERIFY(episodes[2].endsWith("|2"));
}

void TestListsModel::rowsMovedRenumbers() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    // Moving file row 2 to row 0 reorders the files to 3, 1, 2; episodes keep their rows, so each
    // one now pairs with the file that moved beside it.
    f.filesGrid.SetSelected(2, true);
    f.filesGrid.MoveSelectedRows(0, false);
    QVERIFY(f.lists.SelectedGridRowsMoved());
    QCOMPARE(f.column("SELECT fileid FROM rename_files ORDER BY row"), QStringList({"3", "1", "2"}));
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:3", "2:1:1", "3:2:2"}));
    QCOMPARE(ListsFixture::gridRows(f.filesGrid), QStringList({"3|3", "1|1", "2|2"}));
}

// Every write to the lists' rows is logged by temporary triggers: a name refresh that changes
// nothing writes nothing and leaves the grid rows as they are, and a move of one row by one place
// writes the two rows that changed places and their pairings, nothing else.
void TestListsModel::movesAndRefreshesWriteOnlyWhatChanged() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv", "/v/4.mkv"})
        f.addFile(name);
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3, 4}, false, false), 4);
    QVERIFY(
        f.run({"CREATE TEMP TABLE writes (what TEXT, id INTEGER)",
               "CREATE TEMP TRIGGER episode_row AFTER UPDATE OF row ON rename_episodes "
               "BEGIN INSERT INTO writes VALUES ('row', new.episodeid); END",
               "CREATE TEMP TRIGGER episode_pairing AFTER UPDATE OF fileid ON rename_episodes "
               "BEGIN INSERT INTO writes VALUES ('pairing', new.episodeid); END",
               "CREATE TEMP TRIGGER episode_name AFTER UPDATE OF cleanfilename, gridtext ON rename_episodes "
               "BEGIN INSERT INTO writes VALUES ('name', new.episodeid); END",
               "CREATE TEMP TRIGGER file_row AFTER UPDATE OF row ON rename_files "
               "BEGIN INSERT INTO writes VALUES ('file row', new.fileid); END"}));
    const QString writes = QStringLiteral("SELECT what || ' ' || id FROM writes ORDER BY rowid");

    // The selection made here is checked after the refresh to see whether the refresh clears it.
    f.episodesGrid.SetSelected(3, true);
    QTableWidgetItem* const first = f.episodesGrid.item(0, 0);
    const QStringList shown = ListsFixture::gridRows(f.episodesGrid);
    // With unchanged preferences every name comes out the same, so no triggers fire, the grid
    // keeps its item objects, and the selection is cleared.
    UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists);
    QCOMPARE(f.column(writes), QStringList());
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid), shown);
    QCOMPARE(f.episodesGrid.item(0, 0), first);
    QCOMPARE(f.episodesGrid.SelectedCount(), 0);

    // The new format rebuilds every file name: %N gives the show name and %SZx%EZ a zero-padded
    // season and episode, such as 02x07 for season 2, episode 7.
    f.prefs.FileNameFormatString = QStringLiteral("%N %SZx%EZ");
    UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists);
    QCOMPARE(f.column(writes), QStringList({"name 1", "name 2", "name 3", "name 4"}));
    QCOMPARE(f.column("SELECT cleanfilename FROM rename_episodes ORDER BY row"),
             QStringList({"Stargate SG-1 02x07", "Stargate SG-1 02x08", "Stargate SG-1 02x09",
                          "Stargate SG-1 02x10"}));
    // Column 0, row 1 shows episode 2's new name.
    QCOMPARE(f.episodesGrid.Cells(0, 1), QStringLiteral("Stargate SG-1 02x08"));

    // The log is emptied so that only writes made by the move are counted.
    QVERIFY(f.run({"DELETE FROM writes"}));
    f.episodesGrid.SetSelected(1, true);
    // Moving episode 2 from row 1 to row 2 swaps it with episode 3.
    f.episodesGrid.MoveSelectedRows(2, false);
    QVERIFY(f.lists.SelectedGridRowsMoved());
    QStringList moveWrites = f.column(writes);
    // Sorted, because the order in which the two rows are written is not what is tested.
    moveWrites.sort();
    // Only the two swapped episodes get new row and fileid values; no names are rebuilt and no
    // file rows change.
    QCOMPARE(moveWrites, QStringList({"pairing 2", "pairing 3", "row 2", "row 3"}));
    QCOMPARE(f.column(EpisodeRows), QStringList({"1:0:1", "3:1:2", "2:2:3", "4:3:4"}));
    QCOMPARE(ListsFixture::gridRows(f.episodesGrid),
             QStringList({"Stargate SG-1 02x07|1", "Stargate SG-1 02x09|3", "Stargate SG-1 02x08|2",
                          "Stargate SG-1 02x10|4"}));
}

// Each row is SQL applied after setup: none, two episodes stored on row 1, or episode 2 unpaired
// although file 2 sits on its row.
void TestListsModel::gridsFollowingMovesMatchAReload_data() {
    QTest::addColumn<QStringList>("setUp");
    QTest::newRow("rows in place") << QStringList();
    // The grids cannot show these rows where they are stored: every sync reads the store again.
    QTest::newRow("two entries on one row")
        << QStringList{"UPDATE rename_episodes SET row=1 WHERE episodeid=3"};
    QTest::newRow("pairing out of step")
        << QStringList{"UPDATE rename_episodes SET fileid=0 WHERE episodeid=2"};
}

// Blocks of rows moved in either grid and name refreshes, in a seeded random order: after each,
// both grids show what a reload shows, every row is stored at its position and every entry is
// paired with the file beside it.
void TestListsModel::gridsFollowingMovesMatchAReload() {
    QFETCH(QStringList, setUp);
    ListsFixture f;
    QVERIFY(f.ok());
    for (int i = 1; i <= 7; ++i)
        f.addFile(QStringLiteral("/v/%1.mkv").arg(i));
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3, 4, 5}, false, false), 5);
    QVERIFY(f.run(setUp));
    // Brings the fixture's grids in line with whatever the setup SQL left in the store.
    QVERIFY(f.lists.ReloadSelectedLists());

    // A second SelectedLists over its own grids reads the same store, so its reload after each
    // step is the reference view.
    TStringGrid episodesGrid, filesGrid;
    TStringGridListView episodesView{episodesGrid}, filesView{filesGrid};
    SelectedLists reloaded{f.store, episodesView, filesView};
    // A fixed seed makes the 40 steps the same on every run.
    QRandomGenerator random(20261213);
    for (int step = 0; step < 40; ++step) {
        // Step 0 and about a quarter of the later steps refresh names, alternating the format by
        // step parity; step 0 uses "%T".
        if (step == 0 || random.bounded(4) == 0) {
            f.prefs.FileNameFormatString = step % 2 ? QStringLiteral("%N %SZx%EZ") : QStringLiteral("%T");
            QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
        } else {
            TStringGrid& grid = random.bounded(2) ? f.episodesGrid : f.filesGrid;
            const int rows = grid.rowCount();
            const int first = random.bounded(rows);
            // The block never runs past the last row: with 7 rows and first=5, min(3, 2)=2, so
            // count is 1 or 2.
            const int count = 1 + random.bounded(std::min(3, rows - first));
            for (int row = 0; row < rows; ++row)
                grid.SetSelected(row, row >= first && row < first + count);
            grid.MoveSelectedRows(random.bounded(rows), false);
            QVERIFY(f.lists.SelectedGridRowsMoved());
        }
        QVERIFY(reloaded.ReloadSelectedLists());
        QCOMPARE(ListsFixture::gridRows(f.episodesGrid), ListsFixture::gridRows(episodesGrid));
        QCOMPARE(ListsFixture::gridRows(f.filesGrid), ListsFixture::gridRows(filesGrid));
        // Counts episodes whose fileid differs from the file on their row. COALESCE turns "no file
        // on the row" into 0, and IS NOT also counts a NULL fileid, so any result but 0 means
        // broken pairing.
        QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes WHERE fileid IS NOT COALESCE((SELECT fileid "
                         "FROM rename_files WHERE rename_files.row=rename_episodes.row), 0)")
                     .toInt(),
                 0);
        // Every non-filler grid row must be stored at exactly that row, in both lists.
        for (int row = 0; row < f.episodesGrid.rowCount(); ++row) {
            const qint64 episode = f.episodesView.RowID(row), file = f.filesView.RowID(row);
            if (episode != FillerRowID)
                QCOMPARE(
                    f.value(QStringLiteral("SELECT row FROM rename_episodes WHERE episodeid=%1").arg(episode))
                        .toInt(),
                    row);
            if (file != FillerRowID)
                QCOMPARE(
                    f.value(QStringLiteral("SELECT row FROM rename_files WHERE fileid=%1").arg(file)).toInt(),
                    row);
        }
    }
}

void TestListsModel::sortEpisodes() {
    ListsFixture f;
    QVERIFY(f.ok());
    for (const char* name : {"/v/1.mkv", "/v/2.mkv", "/v/3.mkv", "/v/4.mkv"})
        f.addFile(name);
    // Beta 1x01, Stargate 2x08, Alpha 1x01, Stargate 2x07.
    QCOMPARE(f.lists.AddEpisodes({12, 2, 11, 1}, false, false), 4);
    // Marks episode 2's grid text so it can be seen whether sorting rebuilds names.
    QVERIFY(f.run({"UPDATE rename_episodes SET gridtext='kept' WHERE episodeid=2"}));
    QVERIFY(f.lists.SortEpisodes());
    // Episodes are ordered by show and then by season and episode, while files keep their rows, so
    // each sorted episode pairs with the file now beside it.
    QCOMPARE(f.column(EpisodeRows), QStringList({"11:0:1", "12:1:2", "1:2:3", "2:3:4"}));
    // The sort rebuilds no name.
    QCOMPARE(f.episodesGrid.Cells(0, 3), "kept");
    // No temporary table named Output is left behind after the sort.
    QCOMPARE(f.value("SELECT name FROM sqlite_temp_master WHERE name='Output'"), QVariant());
}

// Provides the test program's entry point for this class; the moc include after it is needed
// because a Q_OBJECT class is declared in this .cpp file.
TALLOWMERE_TEST_MAIN(TestListsModel)
#include "test_lists_model.moc"
