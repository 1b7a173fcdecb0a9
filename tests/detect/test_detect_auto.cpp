/*
 * Runs AutoDetectFile end to end on a MatchFixture. Files are added and shows are cached through
 * addShow. Each test then checks the window log lines in f.log, the text written to the file's
 * error column, the rename_episodes entries, and which searches and fetches were recorded. The
 * cases cover a full success with exact logs, an undetectable name, a stored link whose show row
 * is absent, an episode the cache lacks, duplicates, current-show mode, a batch sharing a memo,
 * and control characters in names and stored texts.
 */
#include "catalogue/identities.h"
#include "engine/autodetect.h"
#include "matchfixture.h"
#include "support/testmain.h"

#include <QTest>

namespace {

const QString Dashes(58, QLatin1Char('-'));

// The first window line for each file: CRLF, a line of 58 dashes, "FILE: " with the name, and
// another dash line.
QString header(const QString& name) {
    return "\r\n" + Dashes + "\r\nFILE: " + name + "\r\n" + Dashes;
}

// The Office at TVDB, cached today with season 2 episodes 1 to 6.
bool addTheOffice(MatchFixture& f) {
    // Both show and episodes are stamped today, so detection finds everything locally with no
    // update.
    return f.addShow("TVDB", 73244, "The Office", "2005", false,
                     {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}});
}

} // namespace

class TestDetectAuto : public QObject {
    Q_OBJECT
private slots:
    void goldenLogs();
    void notDetected();
    void episodeMissing_data();
    void episodeMissing();
    void linkedShowWithoutRow();
    void duplicate_data();
    void duplicate();
    void currentShowMode();
    void currentShowModeWithoutShow();
    void batchGoesOnAndSearchesOnce();
    void logsHoldNoControlCharacters();
};

void TestDetectAuto::goldenLogs() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(addTheOffice(f));
    const qint64 file = f.addFile("/tv/The.Office.S02E05.mkv");
    // The file already holds an error text, and the autodetect log must be appended after it
    // rather than replace it.
    QVERIFY(f.run({QString("UPDATE rename_files SET error='probe said no\r\n' WHERE fileid=%1").arg(file)}));
    // Clearing the log keeps only this file's lines for the exact compare.
    f.log.clear();
    AutoDetectFile(f.context, "/tv/The.Office.S02E05.mkv", file);

    QCOMPARE(f.log, QStringList({header("The.Office.S02E05.mkv"),
                                 "DETECTION : Possible TV Show, Season and Episode Detected\r\n"
                                 "  Show    : the office\r\n  Season  : 2\r\n  Episode : 5",
                                 "\r\nPREFERRED CHECK - No preferred TV Show found",
                                 "LOCAL DATABASE SEARCH :", "  SEARCH: Initial search - Found: 1 TV Show",
                                 "FOUND - TVSHOW : Data from TVDB, ID = 73244",
                                 "UPDATE: No updates needed (already updated today)",
                                 ">> SUCCESS -- Episode added and linked to file"}));
    QCOMPARE(f.fileLog(file), "probe said no\r\n"
                              "\r\nAUTODETECT LOG:\r\n\r\n"
                              "DETECTION:\r\n    Show : 'the office'\r\n    Season : 2\r\n    Episode : 5\r\n"
                              "\r\nPREFERRED CHECK - No preferred TV Show found\r\n"
                              "\r\n(LOCAL SEARCH WITH UPDATES)\r\n\r\n"
                              "Success: TV Show found\r\n"
                              "UPDATE - TV Show and Episodes have already been updated today\r\n"
                              "\r\nEPISODE DETAILS:\r\n"
                              "     Show: 'The Office'\r\n"
                              "     Title: 'Episode 5'\r\n"
                              "     Season: 2\r\n"
                              "     Episode: 5\r\n"
                              "\r\n"
                              "     Source: TVDB\r\n"
                              "     ShowID: 73244\r\n");
    // The stored detected title is the lower-case show text taken from the file name.
    QCOMPARE(f.column(QString("SELECT detectedtitle FROM rename_files WHERE fileid=%1").arg(file)),
             QStringList{"the office"});
    // The entry: its file, the name in preview mode, no list text yet.
    QCOMPARE(
        f.column(
            "SELECT episodes.airseason || 'x' || episodes.airepisode || '|' || rename_episodes.fileid || "
            "'|' || rename_episodes.cleanfilename || '|' || rename_episodes.gridtext FROM rename_episodes "
            "JOIN episodes USING (episodeid)"),
        QStringList{QString("2x5|%1|The Office (2005) - 02x05 - Episode 5|").arg(file)});
    // With everything fresh and found locally, no search or fetch is made.
    QVERIFY(f.searches.isEmpty());
    QVERIFY(f.fetches.isEmpty());
}

void TestDetectAuto::notDetected() {
    MatchFixture f;
    QVERIFY(f.ok());
    const qint64 file = f.addFile("/tv/holiday.mkv");
    f.log.clear();
    AutoDetectFile(f.context, "/tv/holiday.mkv", file);
    // A name without season and episode ends after detection, leaving detectedtitle NULL.
    QCOMPARE(f.log, QStringList({header("holiday.mkv"), "DETECTION : FAILED to Detect TV Show."}));
    QCOMPARE(
        f.fileLog(file),
        "\r\nAUTODETECT LOG:\r\n\r\nERROR - AutoDetect could not determine Show, Season, or Episode\r\n");
    QVERIFY(f.value("SELECT detectedtitle FROM rename_files").isNull());
}

// A stored link names a show the cache has no row of: the show is fetched with its episodes, so that
// the file is not named without its show.
void TestDetectAuto::linkedShowWithoutRow() {
    MatchFixture f;
    QVERIFY(f.ok());
    // The link row holds the key text, the display text, the provider and the show id.
    QVERIFY(f.store.exec(QStringLiteral("INSERT INTO autodetect_links VALUES ('breaking bad', "
                                        "'Breaking Bad (2008) - TVDB:81189', 'TVDB', 81189)")) &&
            f.store.commit());
    // The fetch is answered by writing the show and its two episodes, as the provider would have.
    f.onFetch = [&](const QString&, qint64, TFetchMode) {
        f.addShow("TVDB", 81189, "Breaking Bad", "2008", false, {{1, 1}, {1, 2}});
    };
    const qint64 file = f.addFile("/tv/Breaking.Bad.S01E02.mkv");
    AutoDetectFile(f.context, "/tv/Breaking.Bad.S01E02.mkv", file);
    // The link's id is fetched directly, once, with mode 0, and no search runs.
    QCOMPARE(f.fetches, QStringList{"TVDB 81189 0"});
    QVERIFY(f.searches.isEmpty());
    QCOMPARE(f.log.last(), QStringLiteral(">> SUCCESS -- Episode added and linked to file"));
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes WHERE fileid=" + QString::number(file)), 1);
}

void TestDetectAuto::episodeMissing_data() {
    QTest::addColumn<bool>("fetchBringsIt");
    QTest::newRow("still missing") << false;
    QTest::newRow("fetched") << true;
}

void TestDetectAuto::episodeMissing() {
    QFETCH(bool, fetchBringsIt);
    MatchFixture f;
    QVERIFY(f.ok());
    QList<std::pair<int, int>> eight;
    for (int e = 1; e <= 8; ++e)
        eight.append({1, e});
    // Show and episodes are fresh, yet episode 9 is absent, so detection must fetch to look for
    // it.
    QVERIFY(f.addShow("TVDB", 81189, "Breaking Bad", "2008", false, eight));
    if (fetchBringsIt)
        f.onFetch = [&](const QString&, qint64, TFetchMode) {
            // The fetch answer rewrites the show with nine episodes, adding 1x9.
            eight.append({1, 9});
            f.addShow("TVDB", 81189, "Breaking Bad", "2008", false, eight);
        };
    const qint64 file = f.addFile("/tv/Breaking.Bad.S01E09.mkv");
    AutoDetectFile(f.context, "/tv/Breaking.Bad.S01E09.mkv", file);
    // Exactly one fetch is made, with mode 2.
    QCOMPARE(f.fetches, QStringList{"TVDB 81189 2"});
    const qsizetype ohoh = f.log.indexOf(
        "OHOH - Unable to find particular Season/Episode for this Show - Trying to update local info");
    QVERIFY(ohoh > 0);
    if (fetchBringsIt) {
        // After the OHOH line, exactly one more log line follows: success when the fetch brought
        // 1x9, failure otherwise.
        QCOMPARE(f.log.mid(ohoh + 1), QStringList{">> SUCCESS -- Episode added and linked to file"});
        QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes WHERE fileid=" + QString::number(file)), 1);
    } else {
        QCOMPARE(
            f.log.mid(ohoh + 1),
            QStringList{"FAIL - After update, still unable to find particular Season/Episode for this Show"});
        QVERIFY(f.fileLog(file).endsWith(
            "EPISODE MISSING - Found show, but we could not find this particular episode "
            "(Season 1, Episode 9)\r\n"));
        QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes"), 0);
    }
}

void TestDetectAuto::duplicate_data() {
    QTest::addColumn<bool>("merged");
    QTest::newRow("listed") << false;
    QTest::newRow("merged") << true;
}

void TestDetectAuto::duplicate() {
    QFETCH(bool, merged);
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(addTheOffice(f));
    const qint64 first = f.addFile("/tv/The.Office.S02E05.mkv");
    AutoDetectFile(f.context, "/tv/The.Office.S02E05.mkv", first);
    if (merged) {
        // Episode 2x05 merged into the entry of 2x04.
        const QVariant five = f.value("SELECT episodeid FROM rename_episodes");
        const QVariant four =
            f.value("SELECT episodeid FROM episodes WHERE airepisode=4 AND provider='TVDB'");
        QVERIFY(f.run(
            {"UPDATE rename_episodes SET episodeid=" + four.toString(),
             QString("INSERT INTO rename_linked VALUES (%1, %2)").arg(four.toString(), five.toString())}));
    }
    const qint64 second = f.addFile("/tv/the office 2x05.avi");
    f.log.clear();
    AutoDetectFile(f.context, "/tv/the office 2x05.avi", second);
    const QString suffix = merged ? " (merged to another episode)" : "";
    QCOMPARE(f.log.last(),
             "FAIL - DUPLICATE EPISODE - This episode is already in the \"Selected Episodes\" list" + suffix);
    QVERIFY(f.fileLog(second).endsWith(
        "DUPLICATE - This episode (Season 2, Episode 5) is already in your list" + suffix + "\r\n"));
    // The refused file adds no entry, so the first file's entry is the only one.
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes"), 1);
}

void TestDetectAuto::currentShowMode() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(addTheOffice(f));
    f.prefs.AutoDetectCurrentShowOnly = true;
    // The selected show is TVDB 73244, and the file name carries no show text at all.
    f.context.CurrentShowID = EncodeLongShowID(ProviderTVDB, 73244);
    const qint64 file = f.addFile("/tv/S02E03.mkv");
    f.log.clear();
    AutoDetectFile(f.context, "/tv/S02E03.mkv", file);
    // The detected title comes from the selected show's name.
    QCOMPARE(f.column("SELECT detectedtitle FROM rename_files"), QStringList{"the office"});
    QVERIFY(f.fileLog(file).startsWith(
        "SEARCH SELECTED SHOW ONLY: Found 'the office'\r\n\r\nAUTODETECT LOG:\r\n"));
    QCOMPARE(f.log.size(), 3); // header, detection, success: no search at all
    QCOMPARE(f.log.last(), ">> SUCCESS -- Episode added and linked to file");
    QVERIFY(f.searches.isEmpty());
}

void TestDetectAuto::currentShowModeWithoutShow() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(addTheOffice(f));
    f.prefs.AutoDetectCurrentShowOnly = true;
    const qint64 file = f.addFile("/tv/The.Office.S02E03.mkv");
    AutoDetectFile(f.context, "/tv/The.Office.S02E03.mkv", file);
    // The normal search takes over.
    QVERIFY(
        f.fileLog(file).startsWith("\r\nSEARCH SELECTED SHOW ONLY: No Show Selected\r\n\r\nAUTODETECT LOG:"));
    QCOMPARE(f.log.last(), ">> SUCCESS -- Episode added and linked to file");
}

void TestDetectAuto::batchGoesOnAndSearchesOnce() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(addTheOffice(f));
    // With the memo shared across files, the failed search for Ghost Show is not repeated for its
    // later episodes.
    f.context.Memo = &f.memo;
    // A provider that never answers: every search finds nothing.
    QList<qint64> ghosts;
    for (const char* name :
         {"/tv/Ghost.Show.S01E01.mkv", "/tv/Ghost.Show.S01E02.mkv", "/tv/Ghost.Show.S01E03.mkv"}) {
        const qint64 file = f.addFile(name);
        ghosts << file;
        AutoDetectFile(f.context, name, file);
    }
    const qint64 office = f.addFile("/tv/The.Office.S02E01.mkv");
    AutoDetectFile(f.context, "/tv/The.Office.S02E01.mkv", office);

    // Three Ghost files give only two searches in total: the text with a space, then with %
    // between the words.
    QCOMPARE(f.searches, QStringList({"%ghost show% en", "%ghost%show% en"}));
    for (const qint64 file : ghosts)
        QVERIFY(f.fileLog(file).endsWith("ERROR - No online results found\r\n"
                                         "ERROR - Could not find TV Show and/or Episode info\r\n"));
    // Every Ghost file fails, yet the batch goes on and The Office file still succeeds.
    QCOMPARE(f.log.count(">> FAIL -- Could not find needed Season+Episode info"), 3);
    QCOMPARE(f.log.last(), ">> SUCCESS -- Episode added and linked to file");
}

void TestDetectAuto::logsHoldNoControlCharacters() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(addTheOffice(f));
    // Stored texts get CRLF, a tab, DEL and the Unicode controls U+2066 and U+202E. The link key
    // holds char(1), the same character the file name carries, so the preferred check finds that
    // link.
    QVERIFY(f.run(
        {"UPDATE episodes SET title='Pilot' || char(13, 10) || 'Part' || char(0x2066) || ' 1' "
         "WHERE airepisode=5",
         "UPDATE tvshows SET name='The' || char(9) || 'Office' || char(0x202E)",
         "INSERT INTO autodetect_links VALUES ('bad' || char(1) || 'name', 'Bad' || char(10) || 'Link' || "
         "char(127), 'TVDB', 73244)"}));
    const QString name = QString("/tv/Bad") + QChar(1) + "Name.S02E05.mkv";
    const qint64 file = f.addFile(name);
    f.log.clear();
    AutoDetectFile(f.context, name, file);
    // The header drops char(1) from the name.
    QCOMPARE(f.log.first(), header("BadName.S02E05.mkv"));
    // The link's newline becomes a space and its DEL is dropped.
    QVERIFY(f.log.contains("\r\nPREFERRED CHECK - A preferred TV Show was found (Bad Link)"));
    const QString log = f.fileLog(file);
    QVERIFY(log.contains("    Show : 'badname'\r\n"));
    // CRLF and the tab become single spaces, and U+2066 and U+202E are dropped.
    QVERIFY(log.contains("     Show: 'The Office'\r\n     Title: 'Pilot Part 1'\r\n"));
    // The one stored title keeps what the name holds.
    QCOMPARE(f.value("SELECT detectedtitle FROM rename_files").toString(),
             QString("bad") + QChar(1) + "name");
}

TALLOWMERE_TEST_MAIN(TestDetectAuto)
#include "test_detect_auto.moc"
