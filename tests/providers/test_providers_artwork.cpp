/*
 * Tests how FetchShow gets a show's pictures and stamps its episode lists, with ProviderFixture's
 * fake servers answering for TheTVDB, TMDB and TVMaze. picture builds a small JPEG whose pixels
 * depend on a seed, so the files from different replies differ and can be matched byte for byte to
 * the reply that made them. serveTvdbShow and serveTmdbShow set up a show and its picture
 * addresses, and pictureRequests filters a server's targets down to the .jpg downloads. The cases
 * cover skipping pictures already on disk, taking TheTVDB's banner and fanart for TMDB and TVMaze
 * shows, and leaving the episode stamp alone when a fetch is cut off.
 */
#include "catalogue/dispatch.h"
#include "catalogue/tmdb.h"
#include "catalogue/tvdb.h"
#include "providerfixture.h"
#include "support/testmain.h"
#include "tmdbreplies.h"
#include "tvdbreplies.h"
#include "tvmazereplies.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using testsupport::FakeReply;

namespace {

FakeReply picture(int seed) {
    QImage image(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb((x * 31 + seed) % 256, (y * 17 + seed) % 256, (x * y) % 256));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // Served with status 200 as image/jpeg.
    return FakeReply::text(200, data, "image/jpeg");
}

// TheTVDB show 78804 with its three pictures on the fake server.
void serveTvdbShow(ProviderFixture& f) {
    f.tvdb.setReply("GET", "/series/78804",
                    ProviderFixture::json(tvdbreplies::series(78804, "Doctor Who (2005)", "2005-03-26")));
    // The three picture addresses sit under /web, where the configuration's web address points.
    f.tvdb.setReply("GET", "/web/banners/fanart/original/78804-1.jpg", picture(1));
    f.tvdb.setReply("GET", "/web/banners/posters/78804-1.jpg", picture(2));
    f.tvdb.setReply("GET", "/web/banners/graphical/78804-g.jpg", picture(3));
}

// TMDB show 57243, TheTVDB number 78804, with its backdrop and poster on the fake server.
void serveTmdbShow(ProviderFixture& f) {
    f.tmdb.setReply("GET", "/3/tv/57243/external_ids",
                    ProviderFixture::json(tmdbreplies::externalIds(57243, 78804)));
    f.tmdb.setReply("GET", "/3/tv/57243",
                    ProviderFixture::json(tmdbreplies::details(57243, "Doctor Who", "2005-03-26")));
    // Both sit under /img, where the configuration's TMDB image address points.
    f.tmdb.setReply("GET", "/img/t/p/original/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg", picture(4));
    f.tmdb.setReply("GET", "/img/t/p/original/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg", picture(5));
}

QStringList pictureRequests(const testsupport::FakeHttpServer& server) {
    QStringList list;
    for (const QString& target : ProviderFixture::targets(server))
        if (target.endsWith(".jpg"))
            list << target;
    return list;
}

} // namespace

class TestProvidersArtwork : public QObject {
    Q_OBJECT
private slots:
    // A show fetch downloads its missing pictures; with all three files present it asks for none.
    void showFetchDownloadsMissingPictures() {
        ProviderFixture f;
        QVERIFY(f.ok);
        serveTvdbShow(f);
        QVERIFY(FetchShow(f.store, "TVDB", "en", fetchShowOnly, 78804));
        // One download for each of fanart, poster and banner.
        QCOMPARE(pictureRequests(f.tvdb).size(), 3);
        // Each picture is saved as provider-id-kind.jpg in the folder for its kind.
        QCOMPARE(f.filesIn("Fanart"), QStringList{"TVDB-78804-fanart.jpg"});
        QCOMPARE(f.filesIn("Posters"), QStringList{"TVDB-78804-poster.jpg"});
        QCOMPARE(f.filesIn("Banners"), QStringList{"TVDB-78804-banner.jpg"});

        f.tvdb.clearRequests();
        QVERIFY(FetchShow(f.store, "TVDB", "en", fetchShowOnly, 78804));
        // Only the series is asked for: no picture, and no login either, so the token from the
        // first fetch is kept.
        QCOMPARE(ProviderFixture::targets(f.tvdb), QStringList{"GET /series/78804"});
    }

    // A TMDB show has no banner of its own: with the fallback on it gets TheTVDB's banner address
    // (TheTVDB's show fetched first, as it is not cached) and the picture under its own name; its
    // own addresses stay. With the fallback off TheTVDB is not asked.
    void fallback_data() {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void fallback() {
        QFETCH(bool, on);
        ProviderFixture f;
        QVERIFY(f.ok);
        // Set after the fixture is built, since the fixture turns it on.
        UseTVDBArtworkFallback = on;
        serveTvdbShow(f);
        serveTmdbShow(f);
        QVERIFY(FetchShow(f.store, "TMDB", "en", fetchShowOnly, 57243));
        const QString img = f.tmdb.url("/img/t/p/original");
        // With the fallback off, the banner address is stored as an empty text, not NULL.
        const QString tvdbBanner = on ? f.tvdb.url("/web/banners/graphical/78804-g.jpg") : QString("");
        QCOMPARE(
            f.rows("SELECT backdropurl, posterurl, bannerurl, tvdbid FROM tvshows WHERE provider='TMDB'"),
            (QList<QVariantList>{{img + "/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg",
                                  img + "/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg", tvdbBanner, 78804}}));
        if (on) {
            // The login and the TheTVDB series fetch come first.
            QCOMPARE(ProviderFixture::targets(f.tvdb).mid(0, 2),
                     QStringList({"POST /login", "GET /series/78804"}));
            QCOMPARE(f.filesIn("Banners"), QStringList({"TMDB-57243-banner.jpg", "TVDB-78804-banner.jpg"}));
            // The TMDB banner file holds the same bytes as TheTVDB's.
            QCOMPARE(f.tmp.readFile(f.data("Banners/TMDB-57243-banner.jpg")),
                     f.tmp.readFile(f.data("Banners/TVDB-78804-banner.jpg")));
        } else {
            // No request at all, not even a login.
            QCOMPARE(f.tvdb.requests().size(), 0);
            QCOMPARE(f.filesIn("Banners"), QStringList());
        }
        QCOMPARE(f.filesIn("Posters").contains("TMDB-57243-poster.jpg"), true);

        // A cached TheTVDB row is used as it is: no second TheTVDB fetch.
        f.tvdb.clearRequests();
        // With the fallback on, TheTVDB's show is now stored from the first fetch; with it off,
        // TheTVDB was never asked.
        QVERIFY(FetchShow(f.store, "TMDB", "en", fetchShowOnly, 57243));
        QCOMPARE(f.tvdb.requests().size(), 0);
    }

    // A TVMaze show lacks banner and fanart; both come from TheTVDB, named after the TVMaze show.
    void fallbackForTVMaze() {
        ProviderFixture f;
        QVERIFY(f.ok);
        serveTvdbShow(f);
        // The TVMaze show reply carries TheTVDB number 78804 and a poster address on the TVMaze
        // server.
        f.tvmaze.setReply("GET", "/shows/210",
                          ProviderFixture::json(
                              tvmazereplies::show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", 78804)));
        f.tvmaze.setReply("GET", "/o/210.jpg", picture(6));
        QVERIFY(FetchShow(f.store, "TVMAZE", "en", fetchShowOnly, 210));
        QCOMPARE(f.filesIn("Banners"), QStringList({"TVDB-78804-banner.jpg", "TVMAZE-210-banner.jpg"}));
        QCOMPARE(f.filesIn("Fanart"), QStringList({"TVDB-78804-fanart.jpg", "TVMAZE-210-fanart.jpg"}));
        QCOMPARE(f.filesIn("Posters"), QStringList({"TVDB-78804-poster.jpg", "TVMAZE-210-poster.jpg"}));
        // The poster is TVMaze's own picture 6, not the one from TheTVDB.
        QCOMPARE(f.tmp.readFile(f.data("Posters/TVMAZE-210-poster.jpg")), picture(6).body);
    }

    // An episode fetch cut off halfway leaves the stamp as it was, so the episodes count as stale and
    // the next load fetches them again; a complete fetch stamps them.
    void cutOffFetchNotStamped_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("TheTVDB: closed on page 2") << "TVDB";
        QTest::newRow("TMDB: closed on season 2") << "TMDB";
        QTest::newRow("TVMaze: closed") << "TVMAZE";
    }
    void cutOffFetchNotStamped() {
        QFETCH(QString, provider);
        ProviderFixture f;
        QVERIFY(f.ok);
        // Used as the reply for the part to be cut off; the server closes the connection instead
        // of answering it.
        const FakeReply closed{200, {}, {}, FakeReply::Mode::Close};
        qint64 id = 0;
        QString secondPart;
        FakeReply secondReply;
        testsupport::FakeHttpServer* server = nullptr;
        // For each provider, the first part is served in full and only the part in secondPart is
        // cut off; secondReply is the full reply served on the second run.
        if (provider == "TVDB") {
            id = 78804;
            server = &f.tvdb;
            f.tvdb.setReply("GET", tvdbreplies::pageTarget(id, 1).toUtf8(),
                            ProviderFixture::json(tvdbreplies::page(1, 2, 1, 100)));
            secondPart = tvdbreplies::pageTarget(id, 2);
            secondReply = ProviderFixture::json(tvdbreplies::page(2, 2, 101, 5));
        } else if (provider == "TMDB") {
            id = 57243;
            server = &f.tmdb;
            // Seasons 0 and 3 are not found and season 1 is served, so season 2 is the part that
            // gets cut off.
            f.tmdb.setReply("GET", "/3/tv/57243/season/0", tmdbreplies::notFound());
            f.tmdb.setReply("GET", "/3/tv/57243/season/1",
                            ProviderFixture::json(tmdbreplies::season(1, 3, 100)));
            f.tmdb.setReply("GET", "/3/tv/57243/season/3", tmdbreplies::notFound());
            secondPart = "/3/tv/57243/season/2";
            secondReply = ProviderFixture::json(tmdbreplies::season(2, 2, 200));
        } else {
            id = 210;
            server = &f.tvmaze;
            secondPart = "/shows/210/episodes";
            secondReply = ProviderFixture::json(tvmazereplies::episodes(10));
        }
        server->setReply("GET", secondPart.toUtf8(), closed);
        // The row starts with '0' as its episode stamp, the value that must survive a cut-off
        // fetch.
        QVERIFY(f.store.exec("INSERT INTO tvshows (provider, providerid, language, lastupdated_provider, "
                             "lastupdated_episodes) VALUES (?, ?, 'en', '2020-01-01', '0')",
                             {provider, id}));

        // The result is not checked; only the stamp and the local check matter here.
        FetchShow(f.store, provider, "en", fetchEpisodesOnly, id);
        QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), QVariant("0"));
        // The store keeps this prepared query and hands out a reference, so its values are bound
        // here and it is finished after use.
        QSqlQuery& check = f.store.query(StoreQuery::SQLUseLocalCheck);
        check.bindValue(":providerid", id);
        check.bindValue(":provider", provider);
        check.bindValue(":language", "en");
        QVERIFY(check.exec());
        // No row comes back for this show, provider and language, so the stored episodes do not
        // count as current.
        QVERIFY(!check.next());
        check.finish();

        // The next fetch asks again and, complete this time, stamps the list.
        server->clearRequests();
        // The cut-off part is now served in full.
        server->setReply("GET", secondPart.toUtf8(), secondReply);
        FetchShow(f.store, provider, "en", fetchEpisodesOnly, id);
        // The part that was cut off before is asked for again.
        QVERIFY(ProviderFixture::targets(*server).join(' ').contains(secondPart));
        // The stamp now equals SQLite's current date.
        QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), f.value("SELECT date('now')"));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersArtwork)
#include "test_providers_artwork.moc"
