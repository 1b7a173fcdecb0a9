/*
 * Exercises the TMDB client against a fake TMDB server. It covers paged search, show details with
 * the TheTVDB number from the external ids, empty pictures and networks, the failure marker, and
 * the season walk with continuous numbering. It also checks that the API key stays out of logs,
 * errors and the store. Each slot builds a ProviderFixture, registers canned replies by method and
 * target, and calls the client or the dispatch functions. It then compares the requests made and
 * the rows written.
 */
#include "catalogue/dispatch.h"
#include "catalogue/tmdb.h"
#include "providerfixture.h"
#include "support/testmain.h"
#include "tmdbreplies.h"

#include <QtTest>

using namespace tmdbreplies;
using testsupport::FakeReply;

namespace {

// Filled by recordMessage. It is global because a QtMessageHandler is a bare function pointer with
// no room for context. keyNeverShown clears it before installing the handler.
QStringList g_log;

// Keeps only the text and ignores type and context, so messages of every level get checked.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_log << message;
}

} // namespace

class TestProvidersTMDB : public QObject {
    Q_OBJECT
private slots:
    // Pages are asked for while TMDB reports more; an unreadable page ends the paging and the rows
    // of the pages before are kept.
    void searchPages() {
        ProviderFixture f;
        QVERIFY(f.ok);
        // Page 1 claims three pages, so the client must go on to ask for page 2.
        f.tmdb.setReply("GET", searchTarget("doctor%20who", 1).toUtf8(),
                        ProviderFixture::json(searchPage(1, 3,
                                                         {searchHit(57243, "Doctor Who", "2005-03-26"),
                                                          searchHit(121, "Doctor Who", "1963-11-23")})));
        // Page 2 is JSON cut off inside a string and padded with blanks. It ends the paging, so
        // page 3 is never asked for, although its reply is valid.
        f.tmdb.setReply(
            "GET", searchTarget("doctor%20who", 2).toUtf8(),
            FakeReply::text(200, QByteArray("{\"page\":2,\"results\":[{\"id\":1,\"name\":\"cut off") +
                                     QByteArray(80, ' ')));
        f.tmdb.setReply(
            "GET", searchTarget("doctor%20who", 3).toUtf8(),
            ProviderFixture::json(searchPage(3, 3, {searchHit(999, "Doctor Who Extra", "2010-01-01")})));
        // Two rows, both from page 1.
        QCOMPARE(TMDBSearch(f.store, "doctor who", "en"), 2);
        QCOMPARE(ProviderFixture::targets(f.tmdb), QStringList({"GET " + searchTarget("doctor%20who", 1),
                                                                "GET " + searchTarget("doctor%20who", 2)}));
        QCOMPARE(
            f.rows(
                "SELECT providerid, title, premiereyear, summary, provider FROM searchresults ORDER BY ID"),
            (QList<QVariantList>{{57243, "Doctor Who", "2005", "The Doctor is a Time Lord.", "TMDB"},
                                 {121, "Doctor Who", "1963", "The Doctor is a Time Lord.", "TMDB"}}));
        // The language goes out as the Accept-Language header.
        QCOMPARE(f.tmdb.lastRequest().header("Accept-Language"), QByteArray("en"));
    }

    // Without a whole number of pages the results are not read and no further page is asked for.
    void searchWithoutTotalPages() {
        ProviderFixture f;
        QVERIFY(f.ok);
        QJsonObject reply = searchPage(1, 1, {searchHit(57243, "Doctor Who", "2005-03-26")});
        // Removing total_pages leaves an otherwise valid page whose hit must still be ignored.
        reply.remove("total_pages");
        f.tmdb.setReply("GET", searchTarget("doctor", 1).toUtf8(), ProviderFixture::json(reply));
        QCOMPARE(TMDBSearch(f.store, "doctor", "en"), 0);
        QCOMPARE(f.tmdb.requests().size(), 1);
        QCOMPARE(f.count("searchresults"), 0);
    }

    // The details with the TheTVDB number from the external ids; a null number is -1, and then no
    // TheTVDB fallback runs.
    void showDetails_data() {
        QTest::addColumn<QJsonValue>("tvdbId");
        QTest::addColumn<qint64>("stored");
        // All three rows store -1: a null, an absent key, and a number written as text with a
        // trailing letter.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(-1);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(-1);
        QTest::newRow("text") << QJsonValue("78804x") << qint64(-1);
    }
    void showDetails() {
        QFETCH(QJsonValue, tvdbId);
        QFETCH(qint64, stored);
        ProviderFixture f;
        QVERIFY(f.ok);
        QJsonObject ids = externalIds(57243, tvdbId);
        // The missing row drops the key, so the reply has no tvdb_id at all.
        if (tvdbId.isUndefined())
            ids.remove("tvdb_id");
        f.tmdb.setReply("GET", "/3/tv/57243/external_ids", ProviderFixture::json(ids));
        f.tmdb.setReply("GET", "/3/tv/57243",
                        ProviderFixture::json(details(57243, "Doctor Who", "2005-03-26")));
        QVERIFY(TMDBGetShow(f.store, "en", 57243));
        // Only the first two requests are compared: the external ids before the details, each
        // carrying the shared query from query().
        QCOMPARE(ProviderFixture::targets(f.tmdb).mid(0, 2),
                 QStringList({"GET /3/tv/57243/external_ids" + query(), "GET /3/tv/57243" + query()}));
        const QString img = f.tmdb.url("/img/t/p/original");
        // The name has no year, so nameyear gets one from the first-aired date and NameYearDefault
        // is 0. Both update stamps are today, and episodes stay at 0 until they are fetched.
        QCOMPARE(
            f.rows(
                "SELECT name, nameyear, firstaired, firstairedyear, NameYearDefault, backdropurl, posterurl, "
                "bannerurl, providerlink, network, overview, status, lastupdated_provider, "
                "lastupdated_local, lastupdated_episodes, tvdbid FROM tvshows"),
            (QList<QVariantList>{
                {"Doctor Who", "Doctor Who (2005)", "2005-03-26", "2005", 0,
                 img + "/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg", img + "/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg", "",
                 "https://www.themoviedb.org/tv/57243", "BBC One", "The Doctor is a Time Lord.",
                 "Returning Series", f.value("SELECT date('now')"), f.value("SELECT date('now')"), "0",
                 stored}}));
        QCOMPARE(f.tvdb.requests().size(), 0);
    }

    // Null or blank picture paths and an empty network list leave their columns empty; a TMDB show
    // never has a banner address of its own.
    void missingPicturesAndNetworks() {
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        QJsonObject show = details(57243, "Doctor Who", "2005-03-26");
        show["backdrop_path"] = QJsonValue::Null;
        // A path of blanks counts as missing, just like the null backdrop.
        show["poster_path"] = "  ";
        show["networks"] = QJsonArray{};
        f.tmdb.setReply("GET", "/3/tv/57243/external_ids", ProviderFixture::json(externalIds(57243, 78804)));
        f.tmdb.setReply("GET", "/3/tv/57243", ProviderFixture::json(show));
        QVERIFY(TMDBGetShow(f.store, "en", 57243));
        // The TheTVDB number 78804 still comes from the external ids.
        QCOMPARE(f.rows("SELECT backdropurl, posterurl, bannerurl, network, tvdbid FROM tvshows"),
                 (QList<QVariantList>{{"", "", "", "", 78804}}));
        QCOMPARE(f.tvdb.requests().size(), 0);
        // No picture was requested from the TMDB server.
        QCOMPARE(ProviderFixture::targets(f.tmdb).filter(".jpg"), QStringList());
    }

    // A details reply with TMDB's failure marker writes nothing and stops the combined fetch.
    void failureMarkerStopsTheFetch() {
        ProviderFixture f;
        QVERIFY(f.ok);
        f.tmdb.setReply("GET", "/3/tv/57243/external_ids", ProviderFixture::json(externalIds(57243, 78804)));
        f.tmdb.setReply("GET", "/3/tv/57243", notFound());
        // Season 1 has a reply, so a fetch that went on past the failed details would show up in
        // the requests.
        f.tmdb.setReply("GET", "/3/tv/57243/season/1", ProviderFixture::json(season(1, 3, 500)));
        QVERIFY(!FetchShow(f.store, "TMDB", "en", fetchShowAndEpisodes, 57243));
        QCOMPARE(f.count("tvshows"), 0);
        QCOMPARE(ProviderFixture::targets(f.tmdb).filter("/season/").size(), 0);
        QCOMPARE(f.tvdb.requests().size(), 0);
    }

    // Seasons 0 and 1 are always asked for; after that the loop ends at the first season TMDB does
    // not have. The continuous numbers run from 1 over all seasons read.
    void seasons() {
        ProviderFixture f;
        QVERIFY(f.ok);
        // Seeded with a stamp of 0, so the stamp of today checked at the end shows that the walk
        // finished.
        QVERIFY(f.store.exec("INSERT INTO tvshows (provider, providerid, language, lastupdated_episodes) "
                             "VALUES ('TMDB', 57243, 'en', '0')"));
        // Season 0 missing does not end the walk, but season 3 missing does. Season 4 is therefore
        // never asked for, although it has a reply.
        f.tmdb.setReply("GET", "/3/tv/57243/season/0", notFound());
        f.tmdb.setReply("GET", "/3/tv/57243/season/1", ProviderFixture::json(season(1, 3, 100)));
        f.tmdb.setReply("GET", "/3/tv/57243/season/2", ProviderFixture::json(season(2, 2, 200)));
        f.tmdb.setReply("GET", "/3/tv/57243/season/3", notFound());
        f.tmdb.setReply("GET", "/3/tv/57243/season/4", ProviderFixture::json(season(4, 2, 400)));
        QVERIFY(TMDBGetEpisodes(f.store, "en", 57243));
        QStringList asked;
        for (int s = 0; s <= 3; ++s)
            asked << QStringLiteral("GET /3/tv/57243/season/%1").arg(s) + query();
        QCOMPARE(ProviderFixture::targets(f.tmdb), asked);
        // Three episodes of season 1 and two of season 2 are numbered 1 to 5 in order, and the DVD
        // columns copy the air ones.
        QCOMPARE(f.rows("SELECT airseason, airepisode, dvdseason, dvdepisode, airepisode_cont, "
                        "dvdepisode_cont, title "
                        "FROM episodes ORDER BY airepisode_cont"),
                 (QList<QVariantList>{{1, 1, 1, 1, 1, 1, "S1E1"},
                                      {1, 2, 1, 2, 2, 2, "S1E2"},
                                      {1, 3, 1, 3, 3, 3, "S1E3"},
                                      {2, 1, 2, 1, 4, 4, "S2E1"},
                                      {2, 2, 2, 2, 5, 5, "S2E2"}}));
        QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), f.value("SELECT date('now')"));
    }

    // The key is percent-encoded in the query, and neither it nor the address that carries it reaches a
    // log line, an error text or the store, whatever the requests meet.
    void keyNeverShown() {
        ProviderFixture f;
        QVERIFY(f.ok);
        // The key holds &, = and #. Sent unencoded, these would end the key early, add a language
        // parameter and start a fragment.
        const QString key = QStringLiteral("k3y&language=xx#s3cr3t");
        ProviderConfig config = CurrentProviderConfig();
        config.tmdbApiKey = key;
        SetProviderConfig(config);
        SetHttpsTimeout(std::chrono::milliseconds(300));
        // Each stage meets a different failure: the search stalls, the external ids close without
        // a reply, season 0 refuses the key with 401, and season 1 stalls.
        f.tmdb.setReply("GET", "/3/search/tv", FakeReply::stall());
        f.tmdb.setReply("GET", "/3/tv/57243/external_ids", FakeReply{200, {}, {}, FakeReply::Mode::Close});
        f.tmdb.setReply("GET", "/3/tv/57243",
                        ProviderFixture::json(details(57243, "Doctor Who", "2005-03-26")));
        f.tmdb.setReply("GET", "/3/tv/57243/season/0",
                        FakeReply::text(401, "{\"status_code\":7,\"status_message\":\"Invalid API key\"}"));
        f.tmdb.setReply("GET", "/3/tv/57243/season/1", FakeReply::stall());

        g_log.clear();
        // The previous handler is put back right after the two calls.
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        QCOMPARE(SearchShows(f.store, "doctor", {ProviderTMDB}, "en", true), 0);
        QVERIFY(FetchShow(f.store, "TMDB", "en", fetchShowAndEpisodes, 57243) == false);
        qInstallMessageHandler(previous);

        QVERIFY(!g_log.isEmpty()); // the failures were logged
        const QString encoded = QStringLiteral("k3y%26language%3Dxx%23s3cr3t");
        for (const QString& line : std::as_const(g_log)) {
            // The encoded form also contains k3y and s3cr3t, so this one check rules out both
            // forms of the key.
            QVERIFY2(!line.contains("k3y") && !line.contains("s3cr3t"), qPrintable(line));
        }
        // The search address carries the encoded key followed by language=en&, so the key's & and
        // = did not split the query.
        QVERIFY(f.tmdb.requests().first().target.contains("api_key=" + encoded.toUtf8() + "&language=en&"));
        QString error;
        // The search target still stalls, so this direct request fails and fills error, which must
        // not echo the key from its address.
        HttpsRequest(f.tmdb.url("/3/search/tv?api_key=") + encoded, QString(), "en", QString(), false,
                     QString(), &error);
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains("k3y"), qPrintable(error));
        // Every column of every stored show is free of the key.
        for (const QVariantList& row : f.rows("SELECT * FROM tvshows")) {
            for (const QVariant& v : row)
                QVERIFY(!v.toString().contains("k3y"));
        }
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersTMDB)
#include "test_providers_tmdb.moc"
