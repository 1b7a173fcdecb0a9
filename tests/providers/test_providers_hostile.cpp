/*
 * Feeds the TVMaze, TheTVDB and TMDB clients malformed or malicious-looking replies from fake
 * servers, and checks that the store and the disk come through unchanged. One data-driven slot
 * carries every case. Each row names a Case and the row counts that tvshows, episodes and
 * searchresults must have afterwards. The test seeds one TVMaze show with two episodes, registers
 * only the replies its case needs, calls the client and checks that case's own results inside the
 * switch. Checks shared by all cases then follow the switch.
 */
#include "catalogue/dispatch.h"
#include "catalogue/tmdb.h"
#include "catalogue/tvdb.h"
#include "catalogue/tvmaze.h"
#include "providerfixture.h"
#include "support/storefixtures.h"
#include "support/testmain.h"
#include "tmdbreplies.h"
#include "tvdbreplies.h"
#include "tvmazereplies.h"

#include <QtTest>

using testsupport::FakeReply;

namespace {

// Indexes the data rows. The table stores each value as int because the column is declared int,
// and the test casts it back to Case for the switch.
enum Case {
    QuoteInId,
    IdOver2To63,
    FileImageAddress,
    TokenWithLineBreak,
    ObjectForList,
    ResultsAsObject,
    NestedArrays,
    StalledServer,
};

// Serialises a reply built as an array or object into raw JSON bytes, so it can be edited as text
// or handed to FakeReply. Any other kind of value goes through toObject and comes out as an empty
// object.
QByteArray text(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson()
                           : QJsonDocument(value.toObject()).toJson();
}

// True when any recorded request has a header whose first or second member contains the word. A
// server that got no request gives false.
bool anyHeaderMentions(const testsupport::FakeHttpServer& server, const QByteArray& word) {
    for (const auto& request : server.requests())
        for (const auto& header : request.headers)
            if (header.first.contains(word) || header.second.contains(word))
                return true;
    return false;
}

} // namespace

class TestProvidersHostile : public QObject {
    Q_OBJECT
private slots:
    // Replies that try to reach past the client: each leaves the store intact (nothing of the
    // hostile item stored), reads no local file, sends no injected header and ends: a stalled server
    // costs one request, waited on for the limit and not asked again.
    void hostileReplies_data() {
        QTest::addColumn<int>("hostile");
        QTest::addColumn<int>("shows");
        QTest::addColumn<int>("episodes");
        QTest::addColumn<int>("results");
        // The quote and 2^63 rows each expect one search result: the well-formed hit with id 82 is
        // stored and the bad one is dropped.
        QTest::newRow("id as a string with a quote") << int(QuoteInId) << 1 << 2 << 1;
        QTest::newRow("id over 2^63") << int(IdOver2To63) << 1 << 2 << 1;
        // Two shows here, because the fetched show 82 is stored beside the seeded one. No search
        // runs, so there are no results.
        QTest::newRow("file: image address") << int(FileImageAddress) << 2 << 2 << 0;
        QTest::newRow("token with a line break") << int(TokenWithLineBreak) << 1 << 2 << 0;
        QTest::newRow("object where a list belongs") << int(ObjectForList) << 1 << 2 << 0;
        QTest::newRow("results as an object") << int(ResultsAsObject) << 1 << 2 << 0;
        QTest::newRow("100,000 nested arrays") << int(NestedArrays) << 1 << 2 << 0;
        QTest::newRow("stalled server") << int(StalledServer) << 1 << 2 << 0;
    }
    void hostileReplies() {
        QFETCH(int, hostile);
        QFETCH(int, shows);
        QFETCH(int, episodes);
        QFETCH(int, results);
        ProviderFixture f;
        QVERIFY(f.ok);
        // With the artwork fallback off, the empty picture columns and folders checked later
        // depend only on the reply under test.
        UseTVDBArtworkFallback = false;
        // Far beyond any delay of a busy machine: only the stalled server's row waits for the limit.
        SetHttpsTimeout(std::chrono::minutes(1));
        // What the store held before: one show with two episodes.
        QVERIFY(
            f.store.exec("INSERT INTO tvshows (provider, providerid, language, name, lastupdated_episodes) "
                         "VALUES ('TVMAZE', 210, 'en', 'Doctor Who', '2020-01-01')"));
        QVERIFY(
            f.store.exec("INSERT INTO episodes (providerepisodeid, providerid, language, provider, title) "
                         "VALUES (1, 210, 'en', 'TVMAZE', 'One'), (2, 210, 'en', 'TVMAZE', 'Two')"));
        QVERIFY(f.store.commit());
        // A real local file that the FileImageAddress case points the poster at. A copy of it
        // would show up in the empty-folder check at the end.
        const QString secret =
            f.tmp.writeFile("secret.jpg", QByteArray("\xFF\xD8\xFF", 3) + QByteArray(600, 's'));
        const QString base = f.tvmaze.url();

        switch (Case(hostile)) {
        case QuoteInId: {
            QJsonObject bad = tvmazereplies::show(base, 1, "Bad", "2001-01-01", 1);
            // The id becomes a string holding quotes, so the search must count only the second,
            // well-formed hit.
            bad["id"] = "1\" OR \"1\"=\"1";
            f.tvmaze.setReply(
                "GET", "/search/shows?q=x",
                ProviderFixture::json(QJsonArray{
                    QJsonObject{{"score", 1}, {"show", bad}},
                    QJsonObject{{"score", 1},
                                {"show", tvmazereplies::show(base, 82, "Good", "2011-01-01", 1)}}}));
            QCOMPARE(TVMazeSearch(f.store, "x", "en"), 1);
            break;
        }
        case IdOver2To63: {
            QByteArray reply =
                text(tvdbreplies::search({tvdbreplies::searchHit(111111111, "Big", "2001-01-01"),
                                          tvdbreplies::searchHit(82, "Good", "2011-01-01")}));
            // Editing the raw text puts the exact digits of 2^63, one past the largest qint64,
            // into the reply, whatever the JSON classes would make of that number. The first hit
            // must be dropped and only 82 stored.
            reply.replace("111111111", "9223372036854775808");
            f.tvdb.setReply("GET", "/search/series", FakeReply::text(200, reply));
            QCOMPARE(TVDBSearch(f.store, "x", "en"), 1);
            QCOMPARE(f.value("SELECT providerid FROM searchresults"), QVariant(82));
            break;
        }
        case FileImageAddress: {
            QJsonObject show = tvmazereplies::show(base, 82, "Game of Thrones", "2011-04-17", 1);
            // The poster points at the local secret file and the show link at a file address. Both
            // columns must come out empty, although the show itself is stored.
            show["image"] = QJsonObject{{"original", QUrl::fromLocalFile(secret).toString()}};
            show["url"] = "file:///etc/passwd";
            f.tvmaze.setReply("GET", "/shows/82", ProviderFixture::json(show));
            QVERIFY(TVMazeGetShow(f.store, "en", 82));
            QCOMPARE(f.rows("SELECT posterurl, providerlink FROM tvshows WHERE providerid=82"),
                     (QList<QVariantList>{{"", ""}}));
            break;
        }
        case TokenWithLineBreak:
            // The login token carries a CR LF and a header line, so the client must refuse it.
            // Only the login is requested, the token stays empty and the shared check finds no
            // Injected header.
            f.tvdb.setReply("POST", "/login", ProviderFixture::tvdbLogin("abc\r\nX-Injected: yes"));
            f.tvdb.setReply("GET", "/search/series",
                            ProviderFixture::json(
                                tvdbreplies::search({tvdbreplies::searchHit(82, "Good", "2011-01-01")})));
            QCOMPARE(TVDBSearch(f.store, "x", "en"), 0);
            QCOMPARE(ProviderFixture::targets(f.tvdb), QStringList{"POST /login"});
            QVERIFY(TVDBToken.isEmpty());
            break;
        case ObjectForList:
            // The episode list comes wrapped in an object. The fetch must fail and leave the
            // seeded episodes and their update stamp alone.
            f.tvmaze.setReply("GET", "/shows/210/episodes",
                              ProviderFixture::json(QJsonObject{{"episodes", tvmazereplies::episodes(3)}}));
            QVERIFY(!FetchShow(f.store, "TVMAZE", "en", fetchEpisodesOnly, 210));
            QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), QVariant("2020-01-01"));
            break;
        case ResultsAsObject:
            // The results field holds a single hit object instead of a list, so nothing may be
            // counted or stored.
            f.tmdb.setReply("GET", tmdbreplies::searchTarget("x", 1).toUtf8(),
                            ProviderFixture::json(
                                QJsonObject{{"page", 1},
                                            {"total_pages", 1},
                                            {"results", tmdbreplies::searchHit(5, "Five", "2001-01-01")}}));
            QCOMPARE(TMDBSearch(f.store, "x", "en"), 0);
            break;
        case NestedArrays:
            // Both replies nest 100,000 arrays deep. Both calls must return, with nothing read.
            f.tvmaze.setReply("GET", "/search/shows?q=x",
                              FakeReply::text(200, QByteArray(100000, '[') + QByteArray(100000, ']')));
            f.tvmaze.setReply("GET", "/shows/210/episodes",
                              FakeReply::text(200, QByteArray(100000, '[') + QByteArray(100000, ']')));
            QCOMPARE(TVMazeSearch(f.store, "x", "en"), 0);
            QVERIFY(!TVMazeGetEpisodes(f.store, "en", 210));
            break;
        case StalledServer:
            // TheTVDB's page never answers, and TVMaze sends headers and then stalls the body.
            // Each client must send its request once and give up at the limit without retrying, as
            // the target lists below show.
            f.tvdb.setReply("GET", tvdbreplies::pageTarget(210, 1).toUtf8(), FakeReply::stall());
            f.tvmaze.setReply(
                "GET", "/shows/210/episodes",
                FakeReply{200, {}, text(tvmazereplies::episodes(5)), FakeReply::Mode::StallAfterHeaders});
            // Lowered only here, after the seed, so this row waits half a second per stall instead
            // of the minute set above.
            SetHttpsTimeout(std::chrono::milliseconds(500));
            QVERIFY(!TVDBGetEpisodes(f.store, "en", 210));
            QVERIFY(!TVMazeGetEpisodes(f.store, "en", 210));
            QCOMPARE(ProviderFixture::targets(f.tvdb),
                     QStringList({"POST /login", "GET " + tvdbreplies::pageTarget(210, 1)}));
            QCOMPARE(ProviderFixture::targets(f.tvmaze), QStringList{"GET /shows/210/episodes"});
            break;
        }

        // Checks shared by all cases: the database stays sound and holds exactly the counts the
        // row expects.
        QCOMPARE(f.value("PRAGMA integrity_check"), QVariant("ok"));
        QCOMPARE(f.count("tvshows"), shows);
        QCOMPARE(f.count("episodes"), episodes);
        QCOMPARE(f.count("searchresults"), results);
        QCOMPARE(f.rows("SELECT title FROM episodes ORDER BY providerepisodeid"),
                 (QList<QVariantList>{{"One"}, {"Two"}}));
        // No picture file was written to any of the three folders.
        for (const char* folder : {"Banners", "Fanart", "Posters"})
            QCOMPARE(f.filesIn(folder), QStringList());
        // No server saw a header naming the word the token tried to inject.
        for (const auto* server : {&f.tvdb, &f.tmdb, &f.tvmaze})
            QVERIFY(!anyHeaderMentions(*server, "Injected"));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersHostile)
#include "test_providers_hostile.moc"
