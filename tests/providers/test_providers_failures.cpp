#include "catalogue/dispatch.h"
#include "catalogue/showcache.h"
#include "providerfixture.h"
#include "services/programstop.h"
#include "support/gzipdata.h"
#include "support/testmain.h"
#include "tmdbreplies.h"
#include "tvdbreplies.h"
#include "tvmazereplies.h"

#include <QHash>
#include <QScopeGuard>
#include <QtTest>

using testsupport::FakeReply;

Q_DECLARE_METATYPE(FakeReply)

// Shown by QCOMPARE when a failure differs.
char* toString(const ProviderFailure& f) {
    return QTest::toString(f.Provider + ": " + f.Reason);
}

namespace {

// The services' own error replies.
FakeReply tooManyRequests(const QString& provider) {
    if (provider == "TMDB")
        return FakeReply::text(
            429, R"({"success":false,"status_code":25,)"
                 R"("status_message":"Your request count (#) is over the allowed limit of (40)."})");
    if (provider == "TVMAZE")
        return FakeReply::text(
            429, R"({"name":"Too Many Requests","message":"Rate limit exceeded.","code":0,"status":429})");
    return FakeReply::text(429, R"({"Error":"Too many requests, please slow down and try again later"})");
}

FakeReply serverErrorPage() {
    return FakeReply::text(
        500,
        "<html>\r\n<head><title>500 Internal Server Error</title></head>\r\n<body>\r\n"
        "<center><h1>500 Internal Server Error</h1></center>\r\n<hr><center>nginx</center>\r\n"
        "</body>\r\n</html>\r\n",
        "text/html");
}

FakeReply maintenancePage() {
    return FakeReply::text(200,
                           "<!DOCTYPE html><html><head><title>Down for maintenance</title></head><body>"
                           "<p>We will be back shortly. Thank you for your patience.</p></body></html>",
                           "text/html; charset=utf-8");
}

// JSON, but neither a show, a search result, a season, an episode page nor an episode list.
FakeReply wrongShape() {
    return FakeReply::text(200, R"({"data":null,"results":null,"episodes":null,"name":null,)"
                                R"("message":"The service answers in a form this client does not know."})");
}

// JSON of about the right form whose episodes are no episodes: items without an id, nulls, numbers,
// lists. TheTVDB's page and TMDB's season carry them in their container, TVMaze's list is the root.
FakeReply oddItems(const QString& kind, const QString& provider) {
    QJsonArray items;
    if (kind == "200 items without id")
        items = {QJsonObject{{"episodeName", "No id"}, {"name", "No id"}, {"season", 1}, {"number", 1}}};
    else if (kind == "200 null items" || kind == "200 number items")
        // Enough of them that the reply is no short one.
        for (int i = 0; i < 20; ++i)
            items.append(kind == "200 null items" ? QJsonValue(QJsonValue::Null) : QJsonValue(1001 + i));
    else
        items.append(QJsonArray{QJsonObject{{"id", 1001}, {"name", "Nested"}, {"season", 1}, {"number", 1}}});
    if (provider == "TVMAZE")
        return ProviderFixture::json(items);
    return ProviderFixture::json(QJsonObject{{"links", QJsonObject{{"next", QJsonValue::Null}}},
                                             {"data", items},
                                             {"episodes", items},
                                             {"results", items},
                                             {"total_pages", 1}});
}

FakeReply failure(const QString& kind, const QString& provider) {
    if (kind == "429")
        return tooManyRequests(provider);
    if (kind == "500 HTML")
        return serverErrorPage();
    if (kind == "200 not JSON")
        return maintenancePage();
    if (kind == "404 HTML")
        return FakeReply::text(404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html");
    if (kind == "401")
        return FakeReply::text(401, R"({"status_code":7,"status_message":"Invalid API key: You must be )"
                                    R"(granted a valid key.","success":false})");
    if (kind == "503")
        return FakeReply::text(503, R"({"status_code":9,"status_message":"Service offline: This service )"
                                    R"(is temporarily offline, try again later.","success":false})");
    if (kind == "200 wrapped")
        return FakeReply::text(200, R"({"wrapped":{"data":[],"episodes":[]},"note":"The reply the client )"
                                    R"(asked for, wrapped in an object of another form."})");
    if (kind == "200 error with text status") {
        const QByteArray error = R"({"name":"Too Many Requests","message":"Rate limit exceeded.",)"
                                 R"("code":0,"status":"429"})";
        return FakeReply::text(200, provider == "TVDB" ? "{\"data\":" + error + "}" : error);
    }
    if (kind.endsWith("items") || kind.endsWith("without id"))
        return oddItems(kind, provider);
    return wrongShape();
}

// One provider's show with its episodes in parts (TheTVDB pages, TMDB seasons from 0, TVMaze's one
// list), the fresh replies on the fake server and the same episodes cached under old titles.
struct ShowOnServer {
    QString provider;
    qint64 id = 0;
    testsupport::FakeHttpServer* server = nullptr;
    QString searchTarget;
    QString showTarget;
    QStringList partTargets;      // the episode requests in order
    QHash<qint64, int> partOf;    // episode id -> index into partTargets
    QHash<qint64, QString> fresh; // episode id -> title in the fresh reply
};

ShowOnServer serve(ProviderFixture& f, const QString& provider) {
    ShowOnServer s;
    s.provider = provider;
    if (provider == "TVDB") {
        s.id = 78804;
        s.server = &f.tvdb;
        s.searchTarget = "/search/series?name=Doctor%20Who";
        f.tvdb.setReply("GET", s.searchTarget.toUtf8(),
                        ProviderFixture::json(tvdbreplies::search(
                            {tvdbreplies::searchHit(78804, "Doctor Who (2005)", "2005-03-26")})));
        s.showTarget = "/series/78804";
        f.tvdb.setReply("GET", s.showTarget.toUtf8(),
                        ProviderFixture::json(tvdbreplies::series(78804, "Doctor Who (2005)", "2005-03-26")));
        for (int page = 1; page <= 3; ++page) {
            const QJsonObject reply = tvdbreplies::page(page, 3, (page - 1) * 4 + 1, 4);
            for (const QJsonValue& e : reply["data"].toArray()) {
                s.partOf.insert(e["id"].toInteger(), page - 1);
                s.fresh.insert(e["id"].toInteger(), e["episodeName"].toString());
            }
            s.partTargets << tvdbreplies::pageTarget(78804, page);
            f.tvdb.setReply("GET", s.partTargets.last().toUtf8(), ProviderFixture::json(reply));
        }
    } else if (provider == "TMDB") {
        s.id = 57243;
        s.server = &f.tmdb;
        s.searchTarget = tmdbreplies::searchTarget("Doctor%20Who", 1);
        f.tmdb.setReply("GET", s.searchTarget.toUtf8(),
                        ProviderFixture::json(tmdbreplies::searchPage(
                            1, 1, {tmdbreplies::searchHit(57243, "Doctor Who", "2005-03-26")})));
        s.showTarget = "/3/tv/57243";
        f.tmdb.setReply("GET", "/3/tv/57243/external_ids",
                        ProviderFixture::json(tmdbreplies::externalIds(57243, 78804)));
        f.tmdb.setReply("GET", "/3/tv/57243",
                        ProviderFixture::json(tmdbreplies::details(57243, "Doctor Who", "2005-03-26")));
        for (int season = 0; season <= 3; ++season) {
            const QJsonObject reply = tmdbreplies::season(season, 3, 1000 * (season + 1));
            for (const QJsonValue& e : reply["episodes"].toArray()) {
                s.partOf.insert(e["id"].toInteger(), season);
                s.fresh.insert(e["id"].toInteger(), e["name"].toString());
            }
            s.partTargets << QStringLiteral("/3/tv/57243/season/%1").arg(season);
            f.tmdb.setReply("GET", s.partTargets.last().toUtf8(), ProviderFixture::json(reply));
        }
        f.tmdb.setReply("GET", "/3/tv/57243/season/4", tmdbreplies::notFound());
    } else {
        s.id = 210;
        s.server = &f.tvmaze;
        s.searchTarget = "/search/shows?q=Doctor%20Who";
        f.tvmaze.setReply(
            "GET", s.searchTarget.toUtf8(),
            ProviderFixture::json(QJsonArray{QJsonObject{
                {"score", 17.9},
                {"show", tvmazereplies::show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", 78804)}}}));
        s.showTarget = "/shows/210";
        f.tvmaze.setReply("GET", s.showTarget.toUtf8(),
                          ProviderFixture::json(
                              tvmazereplies::show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", 78804)));
        const QJsonArray list = tvmazereplies::episodes(10);
        for (const QJsonValue& e : list) {
            s.partOf.insert(e["id"].toInteger(), 0);
            s.fresh.insert(e["id"].toInteger(), e["name"].toString());
        }
        s.partTargets << "/shows/210/episodes";
        f.tvmaze.setReply("GET", s.partTargets.last().toUtf8(), ProviderFixture::json(list));
    }

    // The cached show, fetched long ago, and its episodes under old titles.
    f.store.exec("INSERT INTO tvshows (provider, providerid, language, name, nameyear, firstaired, network, "
                 "overview, status, lastupdated_provider, lastupdated_episodes, lastupdated_local, "
                 "firstairedyear, tvdbid) VALUES (?, ?, 'en', 'Doctor Who', 'Doctor Who (2005)', "
                 "'2005-03-26', 'BBC One', 'The Doctor travels in time.', 'Continuing', '2020-01-01', "
                 "'2020-01-01', '2020-01-01', '2005', 78804)",
                 {provider, s.id});
    QList<EpisodeRow> old;
    for (auto it = s.fresh.cbegin(); it != s.fresh.cend(); ++it) {
        EpisodeRow e;
        e.providerepisodeid = it.key();
        e.providerid = s.id;
        e.provider = provider;
        e.title = QStringLiteral("Old title of %1").arg(it.key());
        e.language = "en";
        old << e;
    }
    ReplaceEpisodes(f.store, old);
    f.store.commit();
    return s;
}

using Rows = QList<QVariantList>;

} // namespace

class TestProvidersFailures : public QObject {
    Q_OBJECT
private:
    static void addCells(const QStringList& kinds, const QString& operation,
                         const QList<QPair<QString, int>>& providerParts) {
        for (const auto& [provider, parts] : providerParts)
            for (int part = 0; part < parts; ++part)
                for (const QString& kind : kinds)
                    QTest::addRow("%s %s part %d: %s", qPrintable(provider), qPrintable(operation), part,
                                  qPrintable(kind))
                        << provider << operation << part << kind;
    }

private slots:
    // A reply that is not the data asked for (an error status with the service's own error body, an
    // HTML error page, a page that is no JSON, JSON of another shape) is a failed request: the cached
    // show stays as it was, an episode fetch keeps the failed part and everything after it, the
    // stamp does not move, the function answers false (no rows for a search), and the next load asks
    // again.
    void failedReplyIsNoData_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("part"); // the episode request that fails
        QTest::addColumn<QString>("kind");
        const QStringList kinds{"429", "500 HTML", "200 not JSON", "200 wrong shape"};
        const QList<QPair<QString, int>> once{{"TVDB", 1}, {"TMDB", 1}, {"TVMAZE", 1}};
        addCells(kinds, "search", once);
        addCells(kinds, "show", once);
        addCells(kinds, "episodes", {{"TVDB", 3}, {"TMDB", 4}, {"TVMAZE", 1}});
        // JSON near the expected form: a part without its container, or whose episodes are none.
        addCells(
            {"200 wrapped", "200 items without id", "200 null items", "200 number items", "200 nested items"},
            "episodes", {{"TVDB", 3}, {"TMDB", 4}, {"TVMAZE", 1}});
        // A show reply must be the show asked for.
        addCells({"200 error with text status"}, "show", once);
        // Only TMDB's own 404 for a season ends the seasons; a proxy's page or another error does not.
        addCells({"404 HTML", "401", "503"}, "episodes", {{"TMDB", 4}});
        addCells({"401", "503"}, "show", {{"TMDB", 1}});
    }
    void failedReplyIsNoData() {
        QFETCH(QString, provider);
        QFETCH(QString, operation);
        QFETCH(int, part);
        QFETCH(QString, kind);
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        const ShowOnServer s = serve(f, provider);
        const QString showsSql = "SELECT * FROM tvshows ORDER BY provider";
        // The id and the title first, then every column.
        const QString episodesSql =
            "SELECT providerepisodeid, title, * FROM episodes ORDER BY providerepisodeid";
        const Rows showsBefore = f.rows(showsSql);
        const Rows episodesBefore = f.rows(episodesSql);
        QCOMPARE(showsBefore.size(), 1);
        QCOMPARE(episodesBefore.size(), s.fresh.size());

        if (operation == "search") {
            s.server->setReply("GET", s.searchTarget.toUtf8(), failure(kind, provider));
            QCOMPARE(SearchShows(f.store, "Doctor Who", {ProviderNameToNumber(provider)}, "en", false), 0);
            QCOMPARE(f.count("searchresults"), 0);
            QVERIFY(ProviderFixture::targets(*s.server).join(' ').contains(s.searchTarget));
        } else if (operation == "show") {
            s.server->setReply("GET", s.showTarget.toUtf8(), failure(kind, provider));
            QVERIFY(!FetchShow(f.store, provider, "en", fetchShowAndEpisodes, s.id));
            QCOMPARE(ProviderFixture::targets(*s.server).filter(s.partTargets.first()), QStringList());
            QCOMPARE(ProviderFixture::targets(*s.server).filter(".jpg"), QStringList());
        } else {
            s.server->setReply("GET", s.partTargets[part].toUtf8(), failure(kind, provider));
            QVERIFY(!FetchShow(f.store, provider, "en", fetchEpisodesOnly, s.id));
            // Nothing after the failed part is asked for.
            const QStringList asked = ProviderFixture::targets(*s.server);
            for (int later = part + 1; later < s.partTargets.size(); ++later)
                QVERIFY2(asked.filter(s.partTargets[later]).isEmpty(), qPrintable(asked.join(", ")));
        }
        // The failure is told: the provider with the status, or the reply that was not the data.
        const QString reason = kind.startsWith("200") ? UnexpectedReplyReason : "HTTP " + kind.left(3);
        QCOMPARE(LastProviderFailures(), QList<ProviderFailure>({{provider, reason}}));

        QCOMPARE(f.rows(showsSql), showsBefore);
        const Rows episodesAfter = f.rows(episodesSql);
        QCOMPARE(episodesAfter.size(), episodesBefore.size());
        for (int i = 0; i < episodesAfter.size(); ++i) {
            const qint64 id = episodesAfter[i][0].toLongLong();
            if (operation == "episodes" && s.partOf.value(id) < part)
                QCOMPARE(episodesAfter[i][1].toString(), s.fresh.value(id));
            else
                QCOMPARE(episodesAfter[i], episodesBefore[i]);
        }

        // The next load finds the cache out of date and asks again.
        QSqlQuery& check = f.store.query(StoreQuery::SQLUseLocalCheck);
        check.bindValue(":providerid", s.id);
        check.bindValue(":provider", provider);
        check.bindValue(":language", "en");
        QVERIFY(check.exec());
        QVERIFY(!check.next());
        check.finish();
        if (operation == "episodes") {
            const QString failed = s.partTargets[part];
            s.server->clearRequests();
            FetchShow(f.store, provider, "en", fetchEpisodesOnly, s.id);
            QVERIFY(ProviderFixture::targets(*s.server).join(' ').contains(failed));
        }
    }

    // The failure tells what the server did: an error status whatever its body (also one that would
    // inflate without end), the status and why for a body that cannot be decompressed, and a refused
    // connection as such, by every provider alike.
    void failureToldAsItHappened_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<FakeReply>("reply"); // of the search; status 0: the provider's port refuses
        QTest::addColumn<QString>("reason");
        const testsupport::EndlessGzip endless = testsupport::endlessGzipOfBlanks();
        FakeReply inflating =
            FakeReply::endless({{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}},
                               endless.chunk, 0, endless.head);
        inflating.status = 429;
        const auto undecodable = [](int status) {
            return FakeReply::text(status, QByteArray("\x1f\x8b\x08 not gzip"))
                .withHeader("Content-Encoding", "gzip");
        };
        FakeReply refused;
        refused.status = 0;
        for (const char* provider : {"TVDB", "TMDB", "TVMAZE"}) {
            QTest::addRow("%s: 429, gzip inflating without end", provider)
                << provider << inflating << "HTTP 429";
            QTest::addRow("%s: 429, undecodable gzip", provider)
                << provider << undecodable(429) << "HTTP 429";
            for (const int status : {200, 404, 500, 503})
                QTest::addRow("%s: %d, undecodable gzip", provider, status)
                    << provider << undecodable(status)
                    << QString("HTTP %1, Decompression failed").arg(status);
            QTest::addRow("%s: connection refused", provider) << provider << refused << "Connection refused";
        }
    }
    void failureToldAsItHappened() {
        QFETCH(QString, provider);
        QFETCH(FakeReply, reply);
        QFETCH(QString, reason);
        ProviderFixture f;
        QVERIFY(f.ok);
        const ShowOnServer s = serve(f, provider);
        if (reply.status == 0) {
            ProviderConfig config = CurrentProviderConfig();
            const QString refusing = "http://127.0.0.1:1";
            (provider == "TVDB"   ? config.tvdbApiUrl
             : provider == "TMDB" ? config.tmdbApiUrl
                                  : config.tvmazeApiUrl) = refusing;
            SetProviderConfig(config);
        } else {
            s.server->setReply("GET", s.searchTarget.toUtf8(), reply);
        }
        QCOMPARE(SearchShows(f.store, "Doctor Who", {ProviderNameToNumber(provider)}, "en", false), 0);
        QCOMPARE(LastProviderFailures(), QList<ProviderFailure>({{provider, reason}}));
    }

    // A request given up because the program is ending is no failure to tell; nothing is stored.
    void stopIsNoFailure_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("operation");
        for (const char* provider : {"TVDB", "TMDB", "TVMAZE"})
            for (const char* operation : {"search", "show", "episodes"})
                QTest::addRow("%s %s", provider, operation) << provider << operation;
    }
    void stopIsNoFailure() {
        QFETCH(QString, provider);
        QFETCH(QString, operation);
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        const ShowOnServer s = serve(f, provider);
        const QString target = operation == "search" ? s.searchTarget
                               : operation == "show" ? s.showTarget
                                                     : s.partTargets.first();
        // The reply that would have come, held until the user has quit.
        s.server->setReply("GET", target.toUtf8(), FakeReply::text(500, "{}").held());
        QObject::connect(s.server, &testsupport::FakeHttpServer::held, s.server, [] { RequestStop(); });
        const auto clear = qScopeGuard([] { ClearStopRequest(); });
        const QList<QVariantList> before = f.rows("SELECT * FROM tvshows") + f.rows("SELECT * FROM episodes");
        if (operation == "search")
            QCOMPARE(SearchShows(f.store, "Doctor Who", {ProviderNameToNumber(provider)}, "en", false), 0);
        else
            QVERIFY(!FetchShow(f.store, provider, "en",
                               operation == "show" ? fetchShowOnly : fetchEpisodesOnly, s.id));
        QVERIFY(StopRequested());
        QVERIFY(ProviderFixture::targets(*s.server).join(' ').contains(target));
        QCOMPARE(LastProviderFailures(), QList<ProviderFailure>());
        QCOMPARE(f.rows("SELECT * FROM tvshows") + f.rows("SELECT * FROM episodes"), before);
    }

    // With every reply good, the same fetches succeed and stamp: the failures above come from the
    // replies alone.
    void goodRepliesAreData_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("TheTVDB") << "TVDB";
        QTest::newRow("TMDB") << "TMDB";
        QTest::newRow("TVMaze") << "TVMAZE";
    }
    void goodRepliesAreData() {
        QFETCH(QString, provider);
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        const ShowOnServer s = serve(f, provider);
        QCOMPARE(SearchShows(f.store, "Doctor Who", {ProviderNameToNumber(provider)}, "en", false), 1);
        QVERIFY(FetchShow(f.store, provider, "en", fetchShowAndEpisodes, s.id));
        QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), f.value("SELECT date('now')"));
        for (const QVariantList& row : f.rows("SELECT providerepisodeid, title FROM episodes"))
            QCOMPARE(row.at(1).toString(), s.fresh.value(row.at(0).toLongLong()));
    }

    // A show of one episode is fetched completely, though a stamp needs more than one stored episode.
    void oneEpisodeShowIsComplete_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("TheTVDB") << "TVDB";
        QTest::newRow("TMDB") << "TMDB";
        QTest::newRow("TVMaze") << "TVMAZE";
    }
    void oneEpisodeShowIsComplete() {
        QFETCH(QString, provider);
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        const ShowOnServer s = serve(f, provider);
        QVERIFY(f.store.exec("DELETE FROM episodes") && f.store.commit());
        if (provider == "TVDB") {
            f.tvdb.setReply("GET", s.partTargets[0].toUtf8(),
                            ProviderFixture::json(tvdbreplies::page(1, 1, 1, 1)));
        } else if (provider == "TMDB") {
            f.tmdb.setReply("GET", s.partTargets[0].toUtf8(), tmdbreplies::notFound());
            f.tmdb.setReply("GET", s.partTargets[1].toUtf8(),
                            ProviderFixture::json(tmdbreplies::season(1, 1, 2000)));
            f.tmdb.setReply("GET", s.partTargets[2].toUtf8(), tmdbreplies::notFound());
        } else {
            f.tvmaze.setReply("GET", s.partTargets[0].toUtf8(),
                              ProviderFixture::json(tvmazereplies::episodes(1)));
        }
        QVERIFY(FetchShow(f.store, provider, "en", fetchEpisodesOnly, s.id));
        QCOMPARE(f.count("episodes"), 1);
        QCOMPARE(LastProviderFailures(), QList<ProviderFailure>());
    }

    // TheTVDB answers a search without hits with a 404 and its error member: no rows, and nothing
    // else happens.
    void tvdbSearchWithoutHits() {
        ProviderFixture f;
        QVERIFY(f.ok);
        f.tvdb.setReply("GET", "/search/series?name=Nothing%20Here",
                        FakeReply::text(404, R"({"Error":"Resource not found"})"));
        QCOMPARE(SearchShows(f.store, "Nothing Here", {ProviderTVDB}, "en", false), 0);
        QCOMPARE(ProviderFixture::targets(f.tvdb),
                 QStringList({"POST /login", "GET /search/series?name=Nothing%20Here"}));
    }

    // A failed request for the external ids, or an answer without the TheTVDB number, does not fail
    // the show: the row is written with the TheTVDB number already stored, -1 when there was none. A
    // number that is there and null is none.
    void tmdbExternalIdsFail_data() {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<FakeReply>("ids");
        QTest::addColumn<qint64>("tvdbid");
        QTest::newRow("429, cached show") << true << tooManyRequests("TMDB") << qint64(78804);
        QTest::newRow("429, new show") << false << tooManyRequests("TMDB") << qint64(-1);
        const FakeReply empty = FakeReply::text(200, "{}");
        QTest::newRow("no member, cached show") << true << empty << qint64(78804);
        QTest::newRow("no member, new show") << false << empty << qint64(-1);
        QTest::newRow("null, cached show")
            << true << ProviderFixture::json(tmdbreplies::externalIds(57243, QJsonValue::Null)) << qint64(-1);
    }
    void tmdbExternalIdsFail() {
        QFETCH(bool, cached);
        QFETCH(FakeReply, ids);
        QFETCH(qint64, tvdbid);
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        serve(f, "TMDB");
        if (!cached)
            QVERIFY(f.store.exec("DELETE FROM tvshows"));
        f.tmdb.setReply("GET", "/3/tv/57243/external_ids", ids);
        QVERIFY(FetchShow(f.store, "TMDB", "en", fetchShowOnly, 57243));
        QCOMPARE(f.rows("SELECT name, network, tvdbid, lastupdated_local = date('now') FROM tvshows"),
                 (Rows{{"Doctor Who", "BBC One", tvdbid, 1}}));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersFailures)
#include "test_providers_failures.moc"
