/*
 * Tests the TheTVDB client and the name rules the three clients share. Data-driven slots feed
 * plain functions: query encoding, splitting a year from a show name, and building a search title.
 * Fixture slots register canned replies on a fake TheTVDB server and call the client or the
 * dispatch functions. They then compare the requests made, their headers and the rows stored.
 * Within one fixture the login token is kept across calls, so several slots check how many logins
 * a run of calls sends and which bearer token each request carries.
 */
#include "catalogue/dispatch.h"
#include "catalogue/providerrules.h"
#include "catalogue/tvdb.h"
#include "providerfixture.h"
#include "support/testmain.h"
#include "tvdbreplies.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tvdbreplies;
using testsupport::FakeReply;

class TestProvidersTVDB : public QObject {
    Q_OBJECT
private slots:
    void encodeQuery_data() {
        // Each run of characters that are not letters or digits becomes one %20, kept even at the
        // end of the text. Non-ASCII letters are sent as their percent-encoded UTF-8 bytes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        // Traced: the blank and the ( before US form one run and so one %20, and the closing )
        // becomes the trailing %20.
        QTest::newRow("blank and parenthesis are one %20") << "The Office (US)"
                                                           << "The%20Office%20US%20";
        QTest::newRow("apostrophe") << "Grey's Anatomy"
                                    << "Grey%20s%20Anatomy";
        QTest::newRow("accented letter keeps its bytes") << QStringLiteral("Caf\u00e9") << "Caf%C3%A9";
        QTest::newRow("non-Latin title") << QStringLiteral("\u0428\u0435\u0440\u043b\u043e\u043a")
                                         << "%D0%A8%D0%B5%D1%80%D0%BB%D0%BE%D0%BA";
        // Each character that has a meaning in a query becomes its own %20, so none of them
        // reaches the address.
        QTest::newRow("query characters") << "a&b=c#d?e+f%g"
                                          << "a%20b%20c%20d%20e%20f%20g";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodeQuery() {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(TVDBEncodeQuery(text), encoded);
    }

    // The name rules the three clients share.
    void showNameAndYear_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("nameyear");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("nameYearDefault");
        QTest::addColumn<bool>("usable");
        // The year in the name matches the date, so the shown name drops it, nameyear keeps the
        // name as given and NameYearDefault is true.
        QTest::newRow("year in the name") << "Doctor Who (2005)"
                                          << "2005-03-26"
                                          << "Doctor Who"
                                          << "Doctor Who (2005)"
                                          << "2005" << true << true;
        QTest::newRow("year from the name alone") << "Doctor Who (2005)"
                                                  << ""
                                                  << "Doctor Who"
                                                  << "Doctor Who (2005)"
                                                  << "2005" << true << true;
        // There is no year in the name, so nameyear gets the date's year appended and
        // NameYearDefault is false.
        QTest::newRow("year added") << "Lost"
                                    << "2004-09-22"
                                    << "Lost"
                                    << "Lost (2004)"
                                    << "2004" << false << true;
        QTest::newRow("no date") << "Lost"
                                 << ""
                                 << "Lost"
                                 << "Lost"
                                 << "" << false << true;
        // A date in 1900 gives no year at all, so nothing is appended.
        QTest::newRow("1900 is no year") << "Lost"
                                         << "1900-05-01"
                                         << "Lost"
                                         << "Lost"
                                         << "" << false << true;
        // Stripping the year leaves no name, so the result is marked not usable while nameyear
        // keeps the original.
        QTest::newRow("name is only the year") << "(2005)"
                                               << "2005-01-01"
                                               << ""
                                               << "(2005)"
                                               << "2005" << true << false;
    }
    void showNameAndYear() {
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, shown);
        QFETCH(QString, nameyear);
        QFETCH(QString, year);
        QFETCH(bool, nameYearDefault);
        QFETCH(bool, usable);
        const TShowName result = ShowNameAndYear(name, date);
        QCOMPARE(result.name, shown);
        QCOMPARE(result.nameyear, nameyear);
        QCOMPARE(result.year, year);
        QCOMPARE(result.NameYearDefault, nameYearDefault);
        QCOMPARE(result.usable, usable);
    }

    // The search title drops a trailing year only when it agrees with the date's year. It takes
    // the year from the name when the date is empty.
    void searchTitleAndYear_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::newRow("date") << "Doctor Who (2005)"
                              << "2005-03-26"
                              << "Doctor Who"
                              << "2005";
        QTest::newRow("year from the name") << "Doctor Who (2005)"
                                            << ""
                                            << "Doctor Who"
                                            << "2005";
        // 1963 differs from the date's 2005, so it stays in the title while the year comes from
        // the date.
        QTest::newRow("other year stays in the title") << "Doctor Who (1963)"
                                                       << "2005-03-26"
                                                       << "Doctor Who (1963)"
                                                       << "2005";
        // Trimmed at both ends, with each pair of blanks becoming one, so the three blanks in the
        // middle leave two.
        QTest::newRow("blank pairs") << "  A   B  "
                                     << ""
                                     << "A  B"
                                     << "";
    }
    void searchTitleAndYear() {
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, title);
        QFETCH(QString, year);
        const TSearchTitle result = SearchTitleAndYear(name, date);
        QCOMPARE(result.title, title);
        QCOMPARE(result.year, year);
    }

    // One login serves every request of the run; the key goes in a JSON body, the token in the
    // bearer header.
    void oneLoginAcrossSearches() {
        ProviderFixture f;
        QVERIFY(f.ok);
        f.tvdb.setReply("GET", "/search/series",
                        ProviderFixture::json(search({searchHit(78804, "Doctor Who (2005)", "2005-03-26"),
                                                      searchHit(76107, "Doctor Who", "1963-11-23")})));
        // The first search logs in and the second reuses the token, so only one login appears in
        // the targets.
        QCOMPARE(TVDBSearch(f.store, "doctor who", "en"), 2);
        // The doubled blank collapses into one %20 in the query, following the encoding rows
        // above.
        QCOMPARE(TVDBSearch(f.store, "Doctor  Who", "de"), 2);
        QCOMPARE(ProviderFixture::targets(f.tvdb),
                 QStringList({"POST /login", "GET /search/series?name=doctor%20who",
                              "GET /search/series?name=Doctor%20Who"}));
        // The login body is JSON holding only the key.
        const QJsonDocument body = QJsonDocument::fromJson(f.tvdb.requests().first().body);
        QCOMPARE(body.object(), (QJsonObject{{"apikey", ProviderFixture::TvdbKey}}));
        // token-one comes from the fixture's own login reply, since none is set here.
        QCOMPARE(f.tvdb.requests()[1].header("Authorization"), QByteArray("Bearer token-one"));
        // Each request carries the language of its own call.
        QCOMPARE(f.tvdb.requests()[2].header("Accept-Language"), QByteArray("de"));
        // Ordered by providerid. 78804's name loses its matching year, and both years come from
        // the dates.
        QCOMPARE(f.rows("SELECT providerid, title, premiereyear, summary, provider FROM searchresults "
                        "ORDER BY providerid"),
                 (QList<QVariantList>{
                     {76107, "Doctor Who", "1963", "The adventures of a time-travelling alien.", "TVDB"},
                     {78804, "Doctor Who", "2005", "The adventures of a time-travelling alien.", "TVDB"}}));
    }

    // A login that gives no token sends no search; the next call logs in again.
    void loginWithoutToken() {
        ProviderFixture f;
        QVERIFY(f.ok);
        f.tvdb.setReply("POST", "/login",
                        ProviderFixture::json(QJsonObject{{"Error", "API Key Required"}}, 401));
        QCOMPARE(TVDBSearch(f.store, "lost", "en"), 0);
        QVERIFY(!TVDBGetShow(f.store, "en", 73739));
        QCOMPARE(ProviderFixture::targets(f.tvdb), QStringList({"POST /login", "POST /login"}));
    }

    // A token that the service stops accepting is renewed once, then the call gives up.
    void tokenRenewed_data() {
        // Three shapes of refusal: a 401 with an error, a bare 401, and a 200 whose Error says Not
        // authorized. The client must therefore read the error text and not only the status.
        QTest::addColumn<FakeReply>("refusal");
        QTest::newRow("401") << ProviderFixture::json(QJsonObject{{"Error", "Not authorized"}}, 401);
        QTest::newRow("401 without a body") << FakeReply::text(401, QByteArray());
        QTest::newRow("Not authorized with 200")
            << ProviderFixture::json(QJsonObject{{"Error", "Not authorized"}});
    }
    void tokenRenewed() {
        QFETCH(FakeReply, refusal);
        ProviderFixture f;
        QVERIFY(f.ok);
        f.tvdb.setReply("GET", "/search/series?name=lost",
                        ProviderFixture::json(search({searchHit(73739, "Lost", "2004-09-22")})));
        // Logs in with token-one, which the refused request below is expected to carry.
        QCOMPARE(TVDBSearch(f.store, "lost", "en"), 1);

        // The service now refuses the old token and hands out a new one.
        f.tvdb.clearRequests();
        f.tvdb.setReply("POST", "/login", ProviderFixture::tvdbLogin("token-two"));
        // The refusal is served every time. After the one renewal the retry fails too, and the
        // call gives up with exactly three requests.
        f.tvdb.setReply("GET", "/series/73739", refusal);
        QVERIFY(!TVDBGetShow(f.store, "en", 73739));
        QCOMPARE(ProviderFixture::targets(f.tvdb),
                 QStringList({"GET /series/73739", "POST /login", "GET /series/73739"}));
        QCOMPARE(f.tvdb.requests()[0].header("Authorization"), QByteArray("Bearer token-one"));
        QCOMPARE(f.tvdb.requests()[2].header("Authorization"), QByteArray("Bearer token-two"));

        // The renewed token serves the next calls.
        f.tvdb.clearRequests();
        f.tvdb.setReply("GET", "/series/73739", ProviderFixture::json(series(73739, "Lost", "2004-09-22")));
        QVERIFY(TVDBGetShow(f.store, "en", 73739));
        // No login precedes this request, which shows the renewed token was kept.
        QCOMPARE(ProviderFixture::targets(f.tvdb).first(), QString("GET /series/73739"));
        QCOMPARE(f.tvdb.requests().first().header("Authorization"), QByteArray("Bearer token-two"));
    }

    void showDetails() {
        ProviderFixture f;
        QVERIFY(f.ok);
        QJsonObject reply = series(78804, "Doctor Who (2005)", "2005-03-26");
        QJsonObject data = reply["data"].toObject();
        // With no network in the reply, the network column stays empty.
        data.remove("network");
        reply["data"] = data;
        f.tvdb.setReply("GET", "/series/78804", ProviderFixture::json(reply));
        QVERIFY(TVDBGetShow(f.store, "en", 78804));
        const QString web = f.tvdb.url("/web");
        // The name's year matches the date, so name drops it and NameYearDefault is 1. The picture
        // and link addresses sit under the fake server's web path, and episodes stay at 0.
        QCOMPARE(
            f.rows("SELECT provider, providerid, language, name, nameyear, firstaired, firstairedyear, "
                   "NameYearDefault, backdropurl, posterurl, bannerurl, providerlink, network, overview, "
                   "status, lastupdated_provider, lastupdated_episodes, tvdbid FROM tvshows"),
            (QList<QVariantList>{{"TVDB", 78804, "en", "Doctor Who", "Doctor Who (2005)", "2005-03-26",
                                  "2005", 1, web + "/banners/fanart/original/78804-1.jpg",
                                  web + "/banners/posters/78804-1.jpg",
                                  web + "/banners/graphical/78804-g.jpg", web + "/series/doctor-who-2005", "",
                                  "The Doctor travels in time.", "Continuing", "2023-11-14", "0", 78804}}));
        // An error marker fails, and so does an error page that is not JSON; neither writes anything.
        QVERIFY(f.store.exec("DELETE FROM tvshows"));
        // A 404 carrying TheTVDB's Error marker makes the combined fetch fail before any episode
        // request.
        f.tvdb.setReply("GET", "/series/78804",
                        ProviderFixture::json(QJsonObject{{"Error", "ID: 78804 not found"}}, 404));
        QVERIFY(!FetchShow(f.store, "TVDB", "en", fetchShowAndEpisodes, 78804));
        // A 502 HTML page fails the same way and writes nothing.
        f.tvdb.setReply("GET", "/series/78804",
                        FakeReply::text(502, "<html>Bad Gateway</html>", "text/html"));
        QVERIFY(!TVDBGetShow(f.store, "en", 78804));
        QCOMPARE(f.count("tvshows"), 0);
        QVERIFY(!ProviderFixture::targets(f.tvdb).join(' ').contains("episodes"));
    }

    // 100 episodes on page 1 and 5 on page 2: the continuous numbers run on over the pages, and the
    // list is stamped as fetched after the last page.
    void paging() {
        ProviderFixture f;
        QVERIFY(f.ok);
        QVERIFY(f.store.exec("INSERT INTO tvshows (provider, providerid, language, lastupdated_episodes) "
                             "VALUES ('TVDB', 78804, 'en', '0')"));
        // Page 1 of 2 holds episodes 1 to 100 and page 2 holds 101 to 105. The third entry of page
        // 2, episode 103, loses its DVD numbers.
        f.tvdb.setReply("GET", pageTarget(78804, 1).toUtf8(), ProviderFixture::json(page(1, 2, 1, 100)));
        QJsonObject last = page(2, 2, 101, 5);
        QJsonArray data = last["data"].toArray();
        QJsonObject noDvd = data[2].toObject();
        noDvd["dvdEpisodeNumber"] = QJsonValue::Null;
        noDvd["dvdSeason"] = QJsonValue::Null;
        // QJsonObject and QJsonArray hold values, so the edited entry and array must be written
        // back for the change to reach the reply.
        data[2] = noDvd;
        last["data"] = data;
        f.tvdb.setReply("GET", pageTarget(78804, 2).toUtf8(), ProviderFixture::json(last));
        QVERIFY(TVDBGetEpisodes(f.store, "en", 78804));
        QCOMPARE(ProviderFixture::targets(f.tvdb),
                 QStringList({"POST /login", "GET " + pageTarget(78804, 1), "GET " + pageTarget(78804, 2)}));
        QCOMPARE(f.count("episodes"), 105);
        // Episode 101 opens page 2, yet its continuous numbers carry on from page 1 instead of
        // restarting.
        QCOMPARE(
            f.rows("SELECT airepisode_cont, dvdepisode_cont FROM episodes WHERE providerepisodeid=100101"),
            (QList<QVariantList>{{101, 101}}));
        // Null DVD fields are stored as 0 and 0.0, while the air numbers stay as they were.
        QCOMPARE(
            f.rows("SELECT airseason, airepisode, airepisode_float, dvdseason, dvdepisode, dvdepisode_float "
                   "FROM episodes WHERE providerepisodeid=100103"),
            (QList<QVariantList>{{1, 103, 103.0, 0, 0, 0.0}}));
        QCOMPARE(
            f.rows(
                "SELECT title, overview, firstaired, language FROM episodes WHERE providerepisodeid=100001"),
            (QList<QVariantList>{{"Episode 1", "Rose meets the Doctor.", "2005-03-26", "en"}}));
        // Stamped today only once the last page has been read.
        QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), f.value("SELECT date('now')"));
    }

    // A first page with a null next link is the only page asked for.
    void singlePage() {
        ProviderFixture f;
        QVERIFY(f.ok);
        QVERIFY(f.store.exec("INSERT INTO tvshows (provider, providerid, language, lastupdated_episodes) "
                             "VALUES ('TVDB', 78804, 'en', '0')"));
        // A single page of three episodes, requested through the dispatcher in episodes-only mode.
        f.tvdb.setReply("GET", pageTarget(78804, 1).toUtf8(), ProviderFixture::json(page(1, 1, 1, 3)));
        QVERIFY(FetchShow(f.store, "TVDB", "en", fetchEpisodesOnly, 78804));
        // Exactly one episodes request was sent.
        QCOMPARE(ProviderFixture::targets(f.tvdb).filter("episodes").size(), 1);
        QCOMPARE(f.count("episodes"), 3);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersTVDB)
#include "test_providers_tvdb.moc"
