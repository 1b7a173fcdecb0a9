// The rename run's reads and writes of the local store, on a real store file.

#include "renamefixtures.h"
#include "support/testmain.h"

#include "catalogue/prefs.h"
#include "catalogue/storelifecycle.h"
#include "engine/renamedata.h"
#include "engine/renameextras.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QTest>

using namespace testsupport;

// Checks the rename run's store side against a real store file opened in a temporary folder. Each
// slot opens its own store, fills the show, episode and rename tables, and reads RenameRow values
// through StoreRenameData. `rowsAndUpdates` covers reads and `updateMediaFile`. The other two
// slots drive `RunRename` end to end, with the message dialog handler answering 1 during the run
// and cleared afterwards. Pending writes are checked with `queryValue` on the database file, which
// sees only what has been committed.
class TestRenameStore : public QObject {
    Q_OBJECT

    // A store with a show cached in two languages (TMDB 1399, TheTVDB id 121361), one of its
    // episodes paired with file 1, and file 2 without an episode.
    static bool fill(Store& store, const QString& folder) {
        // The `&&` chain stops at the first failed insert, so `fill` is true only if all four
        // succeed. The tests rely on a.mkv getting fileid 1 and b.mkv fileid 2 from insert order.
        // The doubled quote in 'It''s cold' is SQL escaping and reads back as "It's cold".
        return store.exec(
                   QStringLiteral("INSERT INTO tvshows (providerid, provider, language, name, nameyear, "
                                  "network, tvdbid) VALUES (1399, 'TMDB', 'en', 'Thrones', "
                                  "'Thrones (2011)', 'HBO', 121361), (1399, 'TMDB', 'de', 'Throne', "
                                  "'Throne (2011)', 'HBO DE', 121361)")) &&
               store.exec(
                   QStringLiteral("INSERT INTO episodes (episodeid, providerepisodeid, providerid, "
                                  "language, provider, firstaired, title, overview) VALUES (40, 63056, "
                                  "1399, 'en', 'TMDB', '2011-04-17', 'Winter Is Coming', 'It''s cold')")) &&
               store.exec(QStringLiteral("INSERT INTO rename_files (cleanfilename, fullfilename, row) VALUES "
                                         "(?, ?, 0), (?, ?, 1)"),
                          {"a.mkv", folder + "/a.mkv", "b.mkv", folder + "/b.mkv"}) &&
               store.exec(
                   QStringLiteral("INSERT INTO rename_episodes (episodeid, episode, season, title, "
                                  "titleManual, gridtext, row, fileid, cleanfilename) VALUES (40, 1, 1, "
                                  "'Winter Is Coming', 1, 'Edited', 0, 1, "
                                  "'Thrones - 01x01 - Winter Is Coming')"));
    }

    // `renameRows` returns one entry per id asked for, so `constFirst` always has an entry. It is
    // an empty optional when no file has that id.
    static std::optional<RenameRow> rowOf(StoreRenameData& data, int fileId, bool withTagData = true) {
        return data.renameRows({fileId}, withTagData).constFirst();
    }

private slots:
    void rowsAndUpdates() {
        TempFolder tmp;
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
        QVERIFY(fill(store, tmp.path()));
        // This commit puts the filled rows in the file, so the later direct read of fileid 1 can
        // show the old path while an update is still pending.
        QVERIFY(store.commit());
        StoreRenameData data(store);

        // A run without tagging reads the same rows less the values of the tags.
        for (const bool withTagData : {true, false}) {
            const std::optional<RenameRow> paired = rowOf(data, 1, withTagData);
            QVERIFY(paired);
            QVERIFY(paired->HasEpisode);
            QCOMPARE(paired->EpisodeID, 40);
            QCOMPARE(paired->FileID, 1);
            QCOMPARE(paired->CleanFileName, QStringLiteral("Thrones - 01x01 - Winter Is Coming"));
            QCOMPARE(paired->GridText, QStringLiteral("Edited"));
            QVERIFY(paired->TitleManual);
            QCOMPARE(paired->Season, 1);
            QCOMPARE(paired->Episode, 1);
            QCOMPARE(paired->Provider, QStringLiteral("TMDB"));
            QCOMPARE(paired->ProviderID, 1399);
            QCOMPARE(paired->FirstAired, QStringLiteral("2011-04-17"));
            QCOMPARE(paired->FullFileName, tmp.path("a.mkv"));
            // `ProviderID` is added to 3 * 10^12, so here `LongShowID` is 3000001399 +
            // 2999999998000 = 3000000001399.
            QCOMPARE(paired->LongShowID, 3 * 1000000000000LL + 1399);
            if (withTagData) {
                QCOMPARE(paired->Title, QStringLiteral("Winter Is Coming"));
                QCOMPARE(paired->Overview, QStringLiteral("It's cold"));
                QCOMPARE(paired->ShowTitle, QStringLiteral("Thrones (2011)")); // the first language found
                QCOMPARE(paired->Network, QStringLiteral("HBO"));
                QCOMPARE(paired->TVDBID, 121361);
            }

            const std::optional<RenameRow> unpaired = rowOf(data, 2, withTagData);
            QVERIFY(unpaired);
            QVERIFY(!unpaired->HasEpisode);
            QCOMPARE(unpaired->FullFileName, tmp.path("b.mkv"));
            // A file with no episode row gets -1 here rather than a computed id.
            QCOMPARE(unpaired->LongShowID, -1);
            // Fileid 3 was never inserted, so this read gives an empty optional instead of
            // failing.
            QVERIFY(!rowOf(data, 3, withTagData));
            // All rows in one read, in the order asked for, an id asked for twice twice.
            const QList<std::optional<RenameRow>> rows = data.renameRows({2, 3, 1, 2}, withTagData);
            // The missing id 3 keeps its place as an empty entry, and id 2 appears twice, so
            // indexes line up with the ids passed.
            QCOMPARE(rows.size(), 4);
            QCOMPARE(rows[0]->FullFileName, tmp.path("b.mkv"));
            QVERIFY(!rows[1]);
            QCOMPARE(rows[2]->FullFileName, tmp.path("a.mkv"));
            QCOMPARE(rows[3]->FullFileName, tmp.path("b.mkv"));
        }

        // Values are bound; the update waits for the store's next commit.
        const QString quoted = tmp.path("It's \"x\".mkv");
        // An empty string means success. The apostrophe and double quotes in the name and path
        // would break SQL spliced in as text; binding keeps them intact.
        QCOMPARE(data.updateMediaFile(1, QStringLiteral("It's \"x\""), quoted), QString());
        // The read goes through the same store, so it sees the uncommitted update at once.
        QCOMPARE(rowOf(data, 1)->FullFileName, quoted);
        const QString file = store.databaseName();
        // `queryValue` reads the file apart from the store, so before the commit it still finds
        // the old path.
        QCOMPARE(queryValue(file, "SELECT fullfilename FROM rename_files WHERE fileid=1").toString(),
                 tmp.path("a.mkv"));
        QVERIFY(store.commit());
        QCOMPARE(queryValue(file, "SELECT cleanfilename FROM rename_files WHERE fileid=1").toString(),
                 QStringLiteral("It's \"x\""));

        // Another row's path is refused by the store and reported in the store's words.
        QCOMPARE(data.updateMediaFile(2, QStringLiteral("x"), quoted),
                 QStringLiteral("UNIQUE constraint failed: rename_files.fullfilename Unable to fetch row"));
        // After the refused update, row 2 keeps its old path, so a failed update leaves the row
        // unchanged.
        QCOMPARE(rowOf(data, 2)->FullFileName, tmp.path("b.mkv"));
    }

    // A run over the store renames the paired file, stores its real path and fails the other.
    void runOverTheStore() {
        TempFolder tmp;
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
        // Nothing is committed here; the run works on the store's pending data.
        QVERIFY(fill(store, tmp.path()));
        tmp.writeFile("a.mkv", "A");
        tmp.writeFile("b.mkv", "B");
        StoreRenameData data(store);
        TestRenameExtras extras;
        TestRenameView view;
        RenameSettings settings;
        settings.EnableInlineFilenameEditing = true;
        // Returning 1 answers any message dialog the run raises, so the test never waits for a
        // user.
        SetMessageDialogHandler(
            [](const QString&, const QString&, TMessageKind, MsgDlgButtons) { return 1; });
        // With inline editing on, the new name comes from the manually edited grid text "Edited"
        // rather than the clean file name.
        const RenameRunOutcome outcome = RunRename({1, 2}, settings, data, extras, view);
        // Clearing the handler keeps the auto-answer from reaching later tests.
        SetMessageDialogHandler({});
        QCOMPARE(outcome.results.size(), 2);
        QCOMPARE(outcome.results[0].NewFileName, tmp.path("Edited.mkv"));
        QVERIFY(!outcome.results[0].Failed);
        QCOMPARE(tmp.readFile("Edited.mkv"), QByteArray("A"));
        // File 2 has no episode, so it fails with `NoEpisode` and keeps its name and content.
        QCOMPARE(outcome.results[1].Message, RenameMessages::NoEpisode);
        QCOMPARE(tmp.readFile("b.mkv"), QByteArray("B"));
        // The stored path of fileid 1 follows the real rename before any commit.
        QCOMPARE(rowOf(data, 1)->FullFileName, tmp.path("Edited.mkv"));
        // Only after this commit does the direct file read see the new clean name.
        QVERIFY(store.commit());
        QCOMPARE(queryValue(store.databaseName(), "SELECT cleanfilename FROM rename_files WHERE fileid=1")
                     .toString(),
                 QStringLiteral("Edited"));
        QCOMPARE(rowOf(data, 2)->FullFileName, tmp.path("b.mkv"));
    }

    // Show ids beyond 32 bits (the providers' ids go up to 10^12 - 1) keep their own long id, artwork
    // and show information file (in the folder above the season's): 5000000000 and 705032704 agree in
    // their low 32 bits.
    void showIdsBeyond32Bits() {
        TempFolder tmp;
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
        // 5000000000 - 2^32 = 705032704, so truncating either id to 32 bits would merge the two
        // shows.
        const qint64 big = 5000000000LL;
        const qint64 small = 705032704LL;
        tmp.writeFile("Big/S1/a.mkv", "A");
        tmp.writeFile("Small/S1/b.mkv", "B");
        // The tvdbid 6000000000 is also beyond 32 bits, which checks that the column is read as a
        // 64-bit value.
        QVERIFY(store.exec(
            QStringLiteral("INSERT INTO tvshows (providerid, provider, language, name, nameyear, tvdbid) "
                           "VALUES (?, 'TMDB', 'en', 'Big', 'Big (2020)', ?), "
                           "(?, 'TMDB', 'en', 'Small', 'Small (2019)', 121361)"),
            {big, 6000000000LL, small}));
        QVERIFY(store.exec(QStringLiteral("INSERT INTO episodes (episodeid, providerepisodeid, providerid, "
                                          "language, provider, title) VALUES (41, 1, ?, 'en', 'TMDB', "
                                          "'Big One'), (42, 2, ?, 'en', 'TMDB', 'Small One')"),
                           {big, small}));
        QVERIFY(
            store.exec(QStringLiteral("INSERT INTO rename_files (cleanfilename, fullfilename, row) VALUES "
                                      "('a.mkv', ?, 0), ('b.mkv', ?, 1)"),
                       {tmp.path("Big/S1/a.mkv"), tmp.path("Small/S1/b.mkv")}));
        QVERIFY(store.exec(QStringLiteral(
            "INSERT INTO rename_episodes (episodeid, episode, season, title, cleanfilename, row, fileid) "
            "VALUES (41, 1, 1, 'Big One', 'Big 1', 0, 1), (42, 1, 1, 'Small One', 'Small 1', 1, 2)")));
        // Banners are found by provider and full show id, so each show must pick its own file, not
        // the other's.
        tmp.writeFile("data/Banners/TMDB-5000000000-banner.jpg", "big banner");
        tmp.writeFile("data/Banners/TMDB-705032704-banner.jpg", "small banner");

        StoreRenameData data(store);
        const std::optional<RenameRow> row = rowOf(data, 1);
        QVERIFY(row);
        QCOMPARE(row->ProviderID, big);
        QCOMPARE(row->TVDBID, 6000000000LL);
        QCOMPARE(row->LongShowID, 3 * 1000000000000LL + big);
        // The two long ids differ by 5000000000 - 705032704 = 4294967296, which shows nothing was
        // cut to 32 bits.
        QCOMPARE(rowOf(data, 2)->LongShowID, 3 * 1000000000000LL + small);

        TPrefs prefs;
        prefs.SaveExtra_ShowBannerAndNFO = true;
        // `SaveExtra_ShowBannerAndNFO` turns on the banner copy and the show information file for
        // the run.
        StoreRenameExtras extras(store, prefs, QStringLiteral("en"), false, false);
        TestRenameView view;
        SetMessageDialogHandler(
            [](const QString&, const QString&, TMessageKind, MsgDlgButtons) { return 1; });
        const RenameRunOutcome outcome =
            RunRename({1, 2}, RenameSettingsFromPrefs(prefs), data, extras, view);
        SetMessageDialogHandler({});
        QCOMPARE(outcome.results.size(), 2);
        QCOMPARE(outcome.results[0].Message, QString());
        QCOMPARE(tmp.readFile("Big/S1/Big 1.mkv"), QByteArray("A"));
        QCOMPARE(tmp.readFile("Small/S1/Small 1.mkv"), QByteArray("B"));
        // The banner lands in Big, the folder above the season folder S1, not beside the episode.
        QCOMPARE(tmp.readFile("Big/banner.jpg"), QByteArray("big banner"));
        QCOMPARE(tmp.readFile("Small/banner.jpg"), QByteArray("small banner"));
        // Each tvshow.nfo carries its own show's name with year, so the shows' information stays
        // apart.
        QVERIFY(tmp.readFile("Big/tvshow.nfo").contains("<title>Big (2020)</title>"));
        QVERIFY(tmp.readFile("Small/tvshow.nfo").contains("<title>Small (2019)</title>"));
    }
};

// The test runs without a GUI application; the message dialog handler stands in for any dialog.
TALLOWMERE_TEST_GUILESS_MAIN(TestRenameStore)
#include "test_rename_store.moc"
