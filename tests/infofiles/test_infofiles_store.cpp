/*
 * Checks that the info-file writers read a show and its listed episodes from a store and save the
 * same text the builders give for hand-made rows. Fixture opens a fresh store and fills it: one
 * TMDB show cached in English and German, its episodes 1 and 2 (numbers 7 and 8), one listed file,
 * episode 2 listed beside that file, and episode 1 linked to episode 2. Each test builds its own
 * Fixture and checks ok before using it. Most tests ask the writers for episode id 2, then compare
 * the saved file with BuildTVShowNFO or BuildEpisodeNFO output, or check that nothing is written.
 */
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/infofiles.h"
#include "services/notify.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QtTest>

using testsupport::TempFolder;

namespace {

// A store with one TMDB show cached in two languages, its episodes 7 and 8 of season 2 (DVD and
// continuous numbers differ) and a file that holds both: episode 8 is the Selected Episodes row,
// episode 7 is merged into it.
class Fixture {
public:
    Fixture() {
        // Notifications are swallowed, so nothing waits on a handler while the store is opened.
        SetNotificationHandler([](const NotificationRequest&) {});
        // ok is chained with && from here on, so each later insert runs only if the store opened
        // and every earlier step succeeded.
        ok = OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)) == StoreStatus::Ok;
        // Each language row gets its own name, "Game of Crowns en" or "Game of Crowns de"; the
        // expected rows below carry the English name, matching the episodes' language 'en'.
        for (const char* language : {"en", "de"})
            ok = ok && store.exec(
                           "INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstaired, "
                           "firstairedyear, backdropurl, posterurl, bannerurl, network, overview, status, "
                           "tvdbid) VALUES (1399, 'TMDB', ?, ?, 'Game of Crowns (2011)', '2011-04-17', "
                           "'2011', 'https://img/f.jpg', 'https://img/p.jpg', NULL, 'HBX', 'Families & "
                           "<houses>.', 'Ended', 72449)",
                           {language, QString("Game of Crowns ") + language});
        // Episode ids 1 and 2 are the show's episodes 7 and 8; addEpisode derives their other
        // numbers from these.
        ok = ok && addEpisode(1, 63056, 7, "Part One", "1998-08-07") &&
             addEpisode(2, 63057, 8, "Part Two", "1998-08-14");
        ok = ok &&
             store.exec("INSERT INTO rename_files (cleanfilename, fullfilename, audiocodec, audiochannels, "
                        "audiolayout, videocodec, videoresolution, videoformat, fileid) VALUES ('a', "
                        "'/in/a.mkv', 'AC3', '6', '5.1(side)', 'H264', '1280x720', '720p', 5)");
        // Only episode 2 is listed, at row 0 and paired with file 5; episode 1 reaches the file
        // only through the link below.
        ok = ok &&
             store.exec(
                 "INSERT INTO rename_episodes (episodeid, title, fileid, row) VALUES (2, 'Part Two', 5, 0)");
        // Links episode 1 to listed episode 2, so both end up in one episode file.
        ok = ok && store.exec("INSERT INTO rename_linked (episodeid, linked_episodeid) VALUES (2, 1)");
    }

    // Builds each number scheme from number so they all differ: for 7, aired is 2x7, continuous
    // aired 17, DVD 1x107, continuous DVD 1007.
    bool addEpisode(int id, int providerEpisodeId, int number, const QString& title, const QString& aired) {
        return store.exec(
            "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, "
            "firstaired, airseason, airepisode, airepisode_cont, dvdseason, dvdepisode, "
            "dvdepisode_cont, overview, title) VALUES (?, ?, 1399, 'en', 'TMDB', ?, 2, ?, ?, 1, ?, ?, "
            "?, ?)",
            {id, providerEpisodeId, aired, number, number + 10, number + 100, number + 1000,
             "Plot of " + title + ".", title});
    }

    TempFolder tmp;
    Store store;
    bool ok = false;
};

// Mirrors the fixture's show, episode and file values; season defaults to the aired season 2 and
// callers override it for DVD order.
EpisodeNFORow expectedEpisode(const QString& number, const QString& title, const QString& id,
                              const QString& aired) {
    EpisodeNFORow e;
    e.EpisodeTitle = title;
    e.overview = "Plot of " + title + ".";
    e.providerepisodeid = id;
    e.firstaired = aired;
    e.ShowTitle = "Game of Crowns en";
    e.provider = "TMDB";
    e.firstairedyear = "2011";
    e.network = "HBX";
    e.season = "2";
    e.episode = number;
    e.videocodec = "H264";
    e.videoresolution = "1280x720";
    e.videoformat = "720p";
    e.audiocodec = "AC3";
    e.audiochannels = "6";
    e.audiolayout = "5.1(side)";
    return e;
}

} // namespace

class TestInfoFilesStore : public QObject {
    Q_OBJECT
private slots:
    // The fixed date fixes the dateadded line; the show row's NULL banner URL is expected as an
    // empty string.
    void showFile() {
        Fixture f;
        QVERIFY(f.ok);
        const QString file = f.tmp.path("tvshow.nfo");
        QVERIFY(WriteTVShowNFO(f.store, file, 2, {}, QDate(2026, 3, 5)));
        const TVShowNFORow show{"TMDB",
                                "1399",
                                "Game of Crowns (2011)",
                                "Game of Crowns en",
                                "Families & <houses>.",
                                "Ended",
                                "2011-04-17",
                                "2011",
                                "HBX",
                                "72449",
                                "https://img/f.jpg",
                                "",
                                "https://img/p.jpg"};
        QCOMPARE(f.tmp.readFile(file), BuildTVShowNFO(show, QDate(2026, 3, 5)).toUtf8());
        // A TMDB show gets its TMDB id as the default uniqueid, plus its TVDB id as a second,
        // non-default one.
        QVERIFY(f.tmp.readFile(file).contains(
            "  <uniqueid type=\"tmdb\" default=\"true\">1399</uniqueid>\r\n"
            "  <uniqueid type=\"tvdb\" default=\"false\">72449</uniqueid>\r\n"));
    }

    // Maps the two ordering flags to the season and numbers the writer must pick, as derived in
    // addEpisode.
    void mergedEpisodes_data() {
        QTest::addColumn<bool>("dvdOrder");
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<QString>("season");
        QTest::addColumn<QStringList>("numbers"); // of episodes 7 and 8
        QTest::newRow("aired") << false << false << "2" << QStringList{"7", "8"};
        QTest::newRow("aired, continuous") << false << true << "2" << QStringList{"17", "18"};
        QTest::newRow("dvd") << true << false << "1" << QStringList{"107", "108"};
        QTest::newRow("dvd, continuous") << true << true << "1" << QStringList{"1007", "1008"};
    }
    void mergedEpisodes() {
        QFETCH(bool, dvdOrder);
        QFETCH(bool, continuous);
        QFETCH(QString, season);
        QFETCH(QStringList, numbers);
        Fixture f;
        QVERIFY(f.ok);
        // Sets the flags on every listed row; the fixture lists one.
        QVERIFY(f.store.exec("UPDATE rename_episodes SET dvdorder=?, continiousnumbering=?",
                             {dvdOrder, continuous}));
        const QString file = f.tmp.path("Show - 2x07-08.nfo");
        // The second option turns on file information; the test below writes again with it off.
        QVERIFY(WriteEpisodeNFO(f.store, file, 2, {false, true}));

        EpisodeNFORow first = expectedEpisode(numbers[0], "Part One", "63056", "1998-08-07");
        EpisodeNFORow second = expectedEpisode(numbers[1], "Part Two", "63057", "1998-08-14");
        // Both blocks share one season, 1 in DVD order and 2 otherwise.
        first.season = second.season = season;
        // The linked episode's block comes first, then the listed episode's, each with the file's
        // stream facts.
        QCOMPARE(f.tmp.readFile(file), BuildEpisodeNFO({first, second}, true).toUtf8());

        // Without FFprobe the same blocks lack their file information.
        QVERIFY(WriteEpisodeNFO(f.store, file, 2, {false, false}));
        QCOMPARE(f.tmp.readFile(file), BuildEpisodeNFO({first, second}, false).toUtf8());
    }

    // Ids with no Selected Episodes row of their own: a linked-only episode, an id nowhere in the
    // store, and zero.
    void nothingWithoutSelectedEpisode_data() {
        QTest::addColumn<qint64>("episodeId");
        QTest::newRow("merged episode, no row of its own") << qint64(1);
        QTest::newRow("unknown") << qint64(77);
        QTest::newRow("zero") << qint64(0);
    }
    void nothingWithoutSelectedEpisode() {
        QFETCH(qint64, episodeId);
        Fixture f;
        QVERIFY(f.ok);
        QVERIFY(!WriteTVShowNFO(f.store, f.tmp.path("tvshow.nfo"), episodeId, {}));
        QVERIFY(!WriteEpisodeNFO(f.store, f.tmp.path("e.nfo"), episodeId, {}));
        // A failed write leaves no file behind.
        QVERIFY(!QFile::exists(f.tmp.path("tvshow.nfo")));
        QVERIFY(!QFile::exists(f.tmp.path("e.nfo")));
    }

    // An episode missing from the cache still gives both files, with empty values.
    void episodeMissingFromCache() {
        Fixture f;
        QVERIFY(f.ok);
        // Episode 9 is listed at row 1 but has no cached episode or show row.
        QVERIFY(f.store.exec(
            "INSERT INTO rename_episodes (episodeid, title, fileid, row) VALUES (9, 'x', 5, 1)"));
        QVERIFY(WriteTVShowNFO(f.store, f.tmp.path("tvshow.nfo"), 9, {}));
        QVERIFY(f.tmp.readFile(f.tmp.path("tvshow.nfo")).startsWith("<tvshow>\r\n  <title></title>\r\n"));
        QVERIFY(WriteEpisodeNFO(f.store, f.tmp.path("e.nfo"), 9, {}));
        QVERIFY(f.tmp.readFile(f.tmp.path("e.nfo")).startsWith("<episodedetails>\r\n  <title></title>\r\n"));
    }

    // With protection on, an existing file stays and the write reports false; without it the file
    // is replaced.
    void neverOverwrite_data() {
        QTest::addColumn<bool>("neverOverwrite");
        QTest::newRow("protected") << true;
        QTest::newRow("replaced") << false;
    }
    void neverOverwrite() {
        QFETCH(bool, neverOverwrite);
        Fixture f;
        QVERIFY(f.ok);
        const QString show = f.tmp.writeFile("tvshow.nfo", "mine");
        const QString episode = f.tmp.writeFile("e.nfo", "mine");
        QCOMPARE(WriteTVShowNFO(f.store, show, 2, {neverOverwrite, false}), !neverOverwrite);
        QCOMPARE(WriteEpisodeNFO(f.store, episode, 2, {neverOverwrite, false}), !neverOverwrite);
        QCOMPARE(f.tmp.readFile(show) == "mine", neverOverwrite);
        QCOMPARE(f.tmp.readFile(episode) == "mine", neverOverwrite);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestInfoFilesStore)
#include "test_infofiles_store.moc"
