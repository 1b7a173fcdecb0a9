// The episode list export: the text built from the cached show and the proposed file name.

#include "catalogue/prefs.h"
#include "catalogue/schema.h"
#include "engine/episodeexport.h"
#include "listsfixture.h"
#include "support/testmain.h"

#include <QTest>

// Each slot builds its own ListsFixture and loads ExportFixture, so no test sees rows changed by
// another.
class TestListsExport : public QObject {
    Q_OBJECT
private slots:
    void exportText_data();
    void exportText();
    void missingOrStaleShowBuildsNothing();
    void storedWidthsClamped();
    void proposedFileName();
};

namespace {

// Specials, one-digit seasons, an untitled and a blank-titled episode, and a season (2) whose only
// episode has no title. DVD order swaps the first two episodes of season 1.
const QStringList ExportFixture = {
    "INSERT INTO tvshows (providerid, provider, language, name, nameyear, maxlen_airseason, "
    "maxlen_airepisode, maxlen_airepisode_cont, maxlen_dvdseason, maxlen_dvdepisode, "
    "maxlen_dvdepisode_cont, lastupdated_local) VALUES "
    "(900, 'TVDB', 'en', 'Show', 'Show (2001)', 1, 2, 2, 1, 2, 2, date('now'))",
    "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, airseason, "
    "airepisode, airepisode_float, airepisode_cont, dvdseason, dvdepisode, dvdepisode_float, "
    "dvdepisode_cont, title) VALUES "
    "(901, 1, 900, 'en', 'TVDB', 0, 1, 1, 1, 0, 1, 1, 1, 'Special One'), "
    "(902, 2, 900, 'en', 'TVDB', 1, 1, 1, 1, 1, 2, 2, 2, 'Pilot'), "
    "(903, 3, 900, 'en', 'TVDB', 1, 2, 2, 2, 1, 1, 1, 1, 'Second'), "
    "(904, 4, 900, 'en', 'TVDB', 1, 3, 3, 3, 1, 3, 3, 3, '  '), "
    "(905, 5, 900, 'en', 'TVDB', 2, 1, 1, 4, 2, 1, 1, 4, NULL), "
    "(906, 6, 900, 'en', 'TVDB', 3, 1, 1, 5, 3, 1, 1, 5, 'Finale'), "
    "(907, 7, 900, 'en', 'TVDB', 3, 10, 10, 14, 3, 10, 10, 14, 'Tenth'), "
    "(908, 8, 900, 'de', 'TVDB', 3, 11, 11, 15, 3, 11, 11, 15, 'Elfte')",
};

} // namespace

// The two rows cover aired numbering per season and DVD order with continuous numbers. In both,
// the blank and NULL titles, season 2 (whose only episode has no title) and the 'de' episode are
// left out, season 0 is headed Specials, and every line ends in CRLF.
void TestListsExport::exportText_data() {
    QTest::addColumn<bool>("dvdOrder");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<QByteArray>("expected");
    // Aired: a season width of 1 and an episode width of 2 pad Pilot's airepisode 1 to "01" and
    // leave Tenth at "10".
    QTest::newRow("aired") << false << false
                           << QByteArray("TV Show: Show (2001)\r\n"
                                         "\r\n\r\n-- Specials --\r\n\r\n"
                                         "01\tSpecial One\r\n"
                                         "\r\n\r\n-- Season 1 --\r\n\r\n"
                                         "01\tPilot\r\n"
                                         "02\tSecond\r\n"
                                         "\r\n\r\n-- Season 3 --\r\n\r\n"
                                         "01\tFinale\r\n"
                                         "10\tTenth\r\n");
    // DVD continuous: dvdepisode_cont decides both order and number, so Second (1) comes before
    // Pilot (2), and season 3 shows 05 and 14 instead of 01 and 10.
    QTest::newRow("dvd continuous") << true << true
                                    << QByteArray("TV Show: Show (2001)\r\n"
                                                  "\r\n\r\n-- Specials --\r\n\r\n"
                                                  "01\tSpecial One\r\n"
                                                  "\r\n\r\n-- Season 1 --\r\n\r\n"
                                                  "01\tSecond\r\n"
                                                  "02\tPilot\r\n"
                                                  "\r\n\r\n-- Season 3 --\r\n\r\n"
                                                  "05\tFinale\r\n"
                                                  "14\tTenth\r\n");
}

void TestListsExport::exportText() {
    QFETCH(bool, dvdOrder);
    QFETCH(bool, continuous);
    QFETCH(QByteArray, expected);
    ListsFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.run(ExportFixture));
    QByteArray text;
    // The options are given as language, DVD order and continuous numbering, as the data rows use
    // them. The call returns true and fills text when a cached show exists for that language.
    QVERIFY(BuildEpisodeListExport(f.store, "TVDB", 900, {"en", dvdOrder, continuous}, text));
    QCOMPARE(text, expected);
    QString nameYear;
    // The show's nameyear is read back with the same options and is the same for both numbering
    // modes.
    QVERIFY(ReadEpisodeExportShow(f.store, "TVDB", 900, {"en", dvdOrder, continuous}, nameYear));
    QCOMPARE(nameYear, "Show (2001)");
}

void TestListsExport::missingOrStaleShowBuildsNothing() {
    ListsFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.run(ExportFixture));
    QByteArray text;
    // No tvshows row exists for 'fr', so nothing is built.
    QVERIFY(!BuildEpisodeListExport(f.store, "TVDB", 900, {"fr", false, false}, text));
    // Dating the last local update 30 days back makes the cached show count as stale for the
    // export.
    QVERIFY(f.run({"UPDATE tvshows SET lastupdated_local=date('now','-30 days')"}));
    QVERIFY(!BuildEpisodeListExport(f.store, "TVDB", 900, {"en", false, false}, text));
    // After both refusals the output buffer is still empty.
    QVERIFY(text.isEmpty());
}

// Widths come from the store clamped to 0..10.
void TestListsExport::storedWidthsClamped() {
    ListsFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.run(ExportFixture));
    // 50 clamps to 10 and -7 clamps to 0.
    QVERIFY(f.run({"UPDATE tvshows SET maxlen_airseason=50, maxlen_airepisode=-7"}));
    QByteArray text;
    QVERIFY(BuildEpisodeListExport(f.store, "TVDB", 900, {"en", false, false}, text));
    // Season 1 is padded to ten digits, while an episode width of 0 leaves 1 and 2 unpadded.
    QVERIFY2(text.contains("\r\n-- Season 0000000001 --\r\n\r\n1\tPilot\r\n2\tSecond\r\n"), text.constData());
}

void TestListsExport::proposedFileName() {
    QList<std::pair<QString, QString>> rows;
    // Converts the default replacement table into the string pairs that BuildReplaceCharsArray
    // takes.
    for (const DefaultReplacement& r : DefaultReplaceChars())
        rows.append({QString::fromUtf8(r.original), QString::fromUtf8(r.replacement)});
    const TReplaceCharsList defaults = BuildReplaceCharsArray(rows);
    // With the defaults, the slash becomes an underscore and the colon disappears. A name with
    // nothing to replace only gains .txt.
    QCOMPARE(EpisodeExportFileName("AC/DC: Live (1991)", defaults), "AC_DC Live (1991).txt");
    QCOMPARE(EpisodeExportFileName("Stargate SG-1 (1997)", defaults), "Stargate SG-1 (1997).txt");
    // Without replacements a separator still never reaches the name.
    QCOMPARE(EpisodeExportFileName("AC/DC: Live\\Dir", {}), "AC_DC: Live_Dir.txt");
    // What the replacements leave is never a hidden file or a name that starts with a blank.
    QCOMPARE(EpisodeExportFileName("???", defaults), "Episode list.txt");
    // Removing the question marks leaves a leading blank, and that blank is dropped.
    QCOMPARE(EpisodeExportFileName("?? (2001)", defaults), "(2001).txt");
    QCOMPARE(EpisodeExportFileName("|| Dots ||", defaults), "Dots ...txt");
    QCOMPARE(EpisodeExportFileName(" . . ", defaults), "Episode list.txt");
}

TALLOWMERE_TEST_MAIN(TestListsExport)
#include "test_lists_export.moc"
