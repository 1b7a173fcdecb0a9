/*
 * Checks how the episode-name refresh fills each selected episode's stored file name
 * (cleanfilename) and its list text (gridtext and the episodes grid cell). Every test builds its
 * own ListsFixture and checks ok(). It then adds episodes by id and changes preferences, order
 * choices or the store with SQL. Only then does it call UpdateEpisodeNames or RebuildEpisodeNames
 * and read the results back from rename_episodes and the grids. Store changes always come before
 * the refresh, because the refresh builds its results from what the store holds.
 */
#include "listsfixture.h"
#include "support/testmain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class TestListsNames : public QObject {
    Q_OBJECT
private slots:
    void displayModes_data();
    void displayModes();
    void showRowOfListText_data();
    void showRowOfListText();
    void manualEdit_data();
    void manualEdit();
    void mergedEntry();
    void emptyListChangesNothing();
    void refreshIsCommitted();
    void refreshShowsTheStore_data();
    void refreshShowsTheStore();
    void providerTextInNames();
};

// Each row pairs a display mode with the DVD and continuous-numbering choices. Mode 0 shows the
// built name, so its two rows expect the same text whatever the choices. Modes 1 and 2 renumber
// from the choices; for example, DVD order turns E 7 into E 8.
void TestListsNames::displayModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<QString>("gridtext");

    const QString name = QStringLiteral("Stargate SG-1 (1997) - 02x07 - Message in a bottle");
    QTest::newRow("0: the built name") << 0 << false << false << name;
    QTest::newRow("0: name keeps the stored numbering") << 0 << true << true << name;
    QTest::newRow("1: show, season, episode, title")
        << 1 << false << false << "Stargate SG-1 (1997) - S 2, E 7 - Message in a bottle";
    QTest::newRow("1: DVD order") << 1 << true << false
                                  << "Stargate SG-1 (1997) - S 2, E 8 - Message in a bottle";
    QTest::newRow("1: aired continuous")
        << 1 << false << true << "Stargate SG-1 (1997) - S 2, E 29 - Message in a bottle";
    QTest::newRow("2: season, episode, title") << 2 << false << false << "S 2, E 7 - Message in a bottle";
    QTest::newRow("2: DVD continuous") << 2 << true << true << "S 2, E 30 - Message in a bottle";
}

// Episodes are added before the choices are set, so the stored numbering (02x07) is fixed at add
// time. The choices then reach only the list text, and cleanfilename is the same in every row. The
// expected text is checked in both the table and the grid cell, so the refresh must update both.
void TestListsNames::displayModes() {
    QFETCH(int, mode);
    QFETCH(bool, dvd);
    QFETCH(bool, continuous);
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({1}, false, false), 1);

    f.prefs.DisplayEpisodeInListAs = mode;
    f.choices.DVDOrder = dvd;
    f.choices.ContinuousNumbering = continuous;
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    QTEST(f.value("SELECT gridtext FROM rename_episodes").toString(), "gridtext");
    QCOMPARE(f.value("SELECT cleanfilename FROM rename_episodes").toString(),
             "Stargate SG-1 (1997) - 02x07 - Message in a bottle");
    QTEST(f.episodesGrid.Cells(0, 0), "gridtext");
}

// Display mode 1 takes the show row in the episode's language, else the first by language; no show
// row or no title leaves the text empty.
void TestListsNames::showRowOfListText_data() {
    QTest::addColumn<qint64>("episode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");

    QTest::newRow("English") << qint64(1) << ""
                             << "Stargate SG-1 (1997) - S 2, E 7 - Message in a bottle";
    QTest::newRow("German") << qint64(6) << ""
                            << "Stargate Kommando SG-1 (1997) - S 2, E 7 - Die Flaschenpost";
    // When episode 1 is moved to a language with no show row, the show name falls back to the
    // other row, while the title stays the episode's own.
    QTest::newRow("no row in its language")
        << qint64(1) << "UPDATE episodes SET language='fr' WHERE episodeid=1"
        << "Stargate Kommando SG-1 (1997) - S 2, E 7 - Message in a bottle";
    // A show row in the episode's own language that lacks a name gives empty text; it does not
    // fall back to another row.
    QTest::newRow("its language's name missing")
        << qint64(1) << "UPDATE tvshows SET nameyear=NULL WHERE language='en'"
        << "";
    QTest::newRow("no show row") << qint64(1) << "DELETE FROM tvshows WHERE provider='TVDB'"
                                 << "";
    QTest::newRow("no title") << qint64(13) << ""
                              << "";
}

void TestListsNames::showRowOfListText() {
    QFETCH(qint64, episode);
    QFETCH(QString, change);
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({episode}, false, false), 1);
    // The change runs after the episode is added, so it alters only what the refresh reads.
    if (!change.isEmpty())
        QVERIFY(f.run({change}));
    f.prefs.DisplayEpisodeInListAs = 1;
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    // COALESCE maps a NULL gridtext to '', so the rows expecting empty text match whether the
    // refresh stores NULL or ''.
    QTEST(f.value("SELECT COALESCE(gridtext, '') FROM rename_episodes").toString(), "text");
    QTEST(f.episodesGrid.Cells(0, 0), "text");
}

// An edit survives only when four things hold: mode 0, inline editing on, the entry flagged
// (titleManual 1) and a non-empty text. Each other row breaks one of these and expects the edit
// dropped.
void TestListsNames::manualEdit_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inlineEditing");
    QTest::addColumn<int>("titleManual");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<bool>("kept");

    QTest::newRow("edited, inline editing on") << 0 << true << 1 << "My name" << true;
    QTest::newRow("edited, inline editing off") << 0 << false << 1 << "My name" << false;
    QTest::newRow("edit emptied") << 0 << true << 1 << "" << false;
    QTest::newRow("not marked as edited") << 0 << true << 0 << "My name" << false;
    QTest::newRow("mode 1 replaces edits") << 1 << true << 1 << "My name" << false;
    QTest::newRow("mode 2 replaces edits") << 2 << true << 1 << "My name" << false;
}

void TestListsNames::manualEdit() {
    QFETCH(int, mode);
    QFETCH(bool, inlineEditing);
    QFETCH(int, titleManual);
    QFETCH(QString, edited);
    QFETCH(bool, kept);
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({1, 2}, false, false), 2);
    // Marks episode 1 as hand-edited with the given text and a stale cleanfilename, then commits
    // so the refresh starts from a stored state.
    QVERIFY(f.store.exec("UPDATE rename_episodes SET titleManual=?, gridtext=?, cleanfilename='old' "
                         "WHERE episodeid=1",
                         {titleManual, edited}));
    QVERIFY(f.store.commit());

    // A format change, then the refresh.
    f.prefs.FileNameFormatString = QStringLiteral("%T (%SZx%EZ)");
    f.prefs.DisplayEpisodeInListAs = mode;
    f.prefs.EnableInlineFilenameEditing = inlineEditing;
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));

    // The name is always rebuilt; a text the refresh replaces is no longer the user's.
    const QStringList first = f.column("SELECT gridtext || '|' || cleanfilename || '|' || titleManual "
                                       "FROM rename_episodes WHERE episodeid=1");
    // When the edit is dropped, only the suffix is checked, because the rebuilt list text depends
    // on the mode. The flag must fall back to 0; for example, with inline editing off the row ends
    // in "|Message in a bottle (02x07)|0".
    if (kept)
        QCOMPARE(first, QStringList{edited + "|Message in a bottle (02x07)|1"});
    else
        QVERIFY2(first.value(0).endsWith("|Message in a bottle (02x07)|0"), qPrintable(first.value(0)));
    // The other entry is always rebuilt.
    QCOMPARE(f.value("SELECT cleanfilename FROM rename_episodes WHERE episodeid=2").toString(),
             "Family (02x08)");
}

void TestListsNames::mergedEntry() {
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({1}, false, false), 1);
    // Links episode 2 to episode 1's entry with a linked count of 1. The name then covers both
    // episode numbers (02x07x08), and the grid text gets the mark for one linked episode.
    QVERIFY(f.run(
        {"INSERT INTO rename_linked VALUES (1, 2)", "UPDATE rename_episodes SET linked_episode_count=1"}));
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    QCOMPARE(f.value("SELECT cleanfilename FROM rename_episodes").toString(),
             "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle");
    QCOMPARE(f.episodesGrid.Cells(0, 0),
             QString::fromUtf8("⑵ ") + "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle");

    // In the other modes the list text describes the main episode alone.
    f.prefs.DisplayEpisodeInListAs = 2;
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    QCOMPARE(f.episodesGrid.Cells(0, 0), QString::fromUtf8("⑵ ") + "S 2, E 7 - Message in a bottle");
}

void TestListsNames::emptyListChangesNothing() {
    ListsFixture f;
    QVERIFY(f.ok());
    f.addFile("/v/1.mkv");
    // Row 5 is an arbitrary stored value; finding it unchanged afterwards shows the refresh did
    // not renumber files.
    QVERIFY(f.run({"UPDATE rename_files SET row=5"}));
    QCOMPARE(RebuildEpisodeNames(f.store, f.prefs, f.choices), 0);
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    // Not renumbered, not reloaded.
    QCOMPARE(f.value("SELECT row FROM rename_files").toInt(), 5);
    QCOMPARE(f.filesGrid.rowCount(), 0);
    QCOMPARE(f.countersShown, 0);
}

void TestListsNames::refreshIsCommitted() {
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    f.prefs.FileNameFormatString = QStringLiteral("%T");
    QCOMPARE(RebuildEpisodeNames(f.store, f.prefs, f.choices), 3);
    // Committed: a second connection sees every new name.
    {
        // A separate named connection to the same database file sees only committed data. Reading
        // the three bare titles there proves RebuildEpisodeNames committed its work.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "reader");
        other.setDatabaseName(f.store.databaseName());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec("SELECT cleanfilename FROM rename_episodes ORDER BY row"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        QCOMPARE(names, QStringList({"Message in a bottle", "Family", "Secrets"}));
    }
    // The connection is removed after the block so that the QSqlDatabase and QSqlQuery using it
    // are destroyed first. Qt warns when a connection still in use is removed.
    QSqlDatabase::removeDatabase("reader");
}

namespace {

// Text, id and hint of every row of view.
QStringList shownRows(const SelectedListView& view) {
    QStringList rows;
    for (int i = 0; i < view.RowCount(); ++i)
        rows << view.RowText(i) + '|' + QString::number(view.RowID(i)) + '|' + view.RowHint(i);
    return rows;
}

} // namespace

// After a refresh both grids show what a reload from the store shows, whatever changed since the
// last reload: only the names, other stored values, the grids themselves, the store reopened.
void TestListsNames::refreshShowsTheStore_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("change");

    const QStringList none;
    QTest::newRow("names only") << none << 0;
    QTest::newRow("file error stored")
        << QStringList{"UPDATE rename_files SET error='Access denied' WHERE row=1"} << 0;
    QTest::newRow("file name stored")
        << QStringList{"UPDATE rename_files SET cleanfilename='x' WHERE row=0"} << 0;
    QTest::newRow("merge count stored")
        << QStringList{"INSERT INTO rename_linked VALUES (1, 4)",
                       "UPDATE rename_episodes SET linked_episode_count=1 WHERE episodeid=1"}
        << 0;
    QTest::newRow("row stored") << QStringList{"UPDATE rename_episodes SET row=5 WHERE episodeid=3"} << 0;
    QTest::newRow("file added")
        << QStringList{"INSERT INTO rename_files (fileid, cleanfilename, fullfilename, "
                       "row) VALUES (99, 'new', '/v/new.mkv', 3)"}
        << 0;
    // Change codes above 0 act on the grids or the store connection instead of running SQL. Code 1
    // types text into an episode row, and 4 does the same after a refresh has already stored every
    // name. Code 2 moves a file row, and 3 reopens the store.
    QTest::newRow("grid text changed") << none << 1;
    QTest::newRow("grid text changed, no name changed") << none << 4;
    QTest::newRow("grid row moved") << none << 2;
    QTest::newRow("store reopened") << none << 3;
}

void TestListsNames::refreshShowsTheStore() {
    QFETCH(QStringList, statements);
    QFETCH(int, change);
    ListsFixture f;
    QVERIFY(f.ok());
    f.addFile("/v/a.mkv");
    f.addFile("/v/b.mkv");
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    QVERIFY(f.lists.ReloadSelectedLists());

    QVERIFY(f.run(statements));
    if (change == 4) {
        // The refresh below finds every name already stored.
        f.prefs.FileNameFormatString = QStringLiteral("%T (%SZx%EZ)");
        QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    }
    if (change == 1 || change == 4)
        f.episodesView.SetRow(1, "typed", 2, QString());
    if (change == 2) {
        f.episodesGrid.SetSelected(0, true);
        f.episodesGrid.MoveSelectedRows(2, false);
    }
    if (change == 3) {
        // A stored change after reopening, with as many changes counted as before.
        const qint64 changes = f.store.totalChanges();
        f.store.close();
        QVERIFY(f.store.open());
        while (f.store.totalChanges() < changes)
            QVERIFY(f.run({"UPDATE rename_files SET error='elsewhere' WHERE row=0"}));
        // The count must match exactly, so an unchanged change count says nothing about whether
        // the store changed.
        QCOMPARE(f.store.totalChanges(), changes);
    }

    f.prefs.FileNameFormatString = QStringLiteral("%T (%SZx%EZ)");
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    const QStringList episodes = shownRows(f.episodesView);
    const QStringList files = shownRows(f.filesView);
    // The entry with id 2 shows its new name, which confirms the refresh applied the new format
    // before the comparison with a reload.
    QVERIFY(episodes.join('\n').contains("Family (02x08)|2|"));

    // A full reload is the reference: both grids must match, row for row, the snapshot taken right
    // after the refresh.
    QVERIFY(f.lists.ReloadSelectedLists());
    QCOMPARE(episodes, shownRows(f.episodesView));
    QCOMPARE(files, shownRows(f.filesView));
}

// A title with line breaks, controls and a code: the name gets it cleaned and unexpanded, while
// the cached episode keeps its text as the provider gave it.
void TestListsNames::providerTextInNames() {
    ListsFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.lists.AddEpisodes({1}, false, false), 1);
    // The title mixes a CR LF pair, a tab, a right-to-left override, a %S9 that looks like a
    // format code, and a control byte.
    const QString title = QString::fromUtf8("Line one\r\nLine\ttwo \u202E%S9\x01");
    QVERIFY(f.store.exec("UPDATE episodes SET title=? WHERE episodeid=1", {title}));
    QVERIFY(f.store.commit());
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    // In the name, the line break and the tab each become one space, and the override and control
    // byte are dropped. %S9 stays literal instead of being expanded.
    QCOMPARE(f.value("SELECT cleanfilename FROM rename_episodes").toString(),
             "Stargate SG-1 (1997) - 02x07 - Line one Line two %S9");
    QCOMPARE(f.value("SELECT title FROM episodes WHERE episodeid=1").toString(), title);

    // The list text keeps the title as stored, quotes, backslashes and controls included.
    f.prefs.DisplayEpisodeInListAs = 2;
    // With ReplaceChars cleared, the expected name still keeps the quotes and turns backslashes
    // into underscores, so that step does not depend on ReplaceChars.
    f.prefs.ReplaceChars.clear();
    const QString stored = title + QString::fromUtf8("\"quoted\" back\\slash \U0001F600 end\\");
    QVERIFY(f.store.exec("UPDATE episodes SET title=? WHERE episodeid=1", {stored}));
    QVERIFY(f.store.commit());
    QVERIFY(UpdateEpisodeNames(f.store, f.prefs, f.choices, f.lists));
    QCOMPARE(f.value("SELECT gridtext FROM rename_episodes").toString(), "S 2, E 7 - " + stored);
    QCOMPARE(f.episodesGrid.Cells(0, 0), "S 2, E 7 - " + stored);
    QCOMPARE(f.value("SELECT cleanfilename FROM rename_episodes").toString(),
             QString::fromUtf8("Stargate SG-1 (1997) - 02x07 - Line one Line two %S9\"quoted\" back_slash "
                               "\U0001F600 end_"));
}

TALLOWMERE_TEST_MAIN(TestListsNames)
#include "test_lists_names.moc"
