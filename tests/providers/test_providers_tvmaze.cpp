/*
 * Checks the TVMaze provider against canned JSON replies registered on the fixture's tvmaze
 * endpoint. Each test builds a fresh ProviderFixture, checks f.ok, registers replies by method and
 * path, and calls a catalogue entry point. It then reads the store back with rows, value or count
 * and inspects the recorded requests. Reply bodies come from the tvmazereplies builders, so the
 * expected rows follow their defaults.
 */
#include "catalogue/dispatch.h"
#include "catalogue/tvmaze.h"
#include "providerfixture.h"
#include "support/testmain.h"
#include "tvmazereplies.h"

#include <QtTest>

using namespace tvmazereplies;
using testsupport::FakeReply;

// Each *_data slot feeds rows to the slot of the same name, which runs once per row with a fresh
// fixture.
class TestProvidersTVMaze : public QObject {
    Q_OBJECT
private slots:
    // TVMaze serves English only: any other code, "EN" included, sends nothing.
    void onlyEnglish_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("EN") << "EN";
        QTest::newRow("empty") << "";
    }
    void onlyEnglish() {
        QFETCH(QString, language);
        ProviderFixture f;
        QVERIFY(f.ok);
        QCOMPARE(TVMazeSearch(f.store, "doctor", language), 0);
        QVERIFY(!TVMazeGetShow(f.store, language, 210));
        QVERIFY(!TVMazeGetEpisodes(f.store, language, 210));
        QVERIFY(!TVMazeGetShowAndEpisodes(f.store, language, 210));
        // No request was recorded, so each rejection happens before any call to the endpoint.
        QCOMPARE(f.tvmaze.requests().size(), 0);
    }

    // Search hits: a missing summary gets the default text; a summary keeps its markup.
    void search() {
        ProviderFixture f;
        QVERIFY(f.ok);
        // The second hit loses its summary so that its stored row shows the default text.
        QJsonObject noSummary = show(f.tvmaze.url(), 82, "Game of Thrones", "2011-04-17", 121361);
        noSummary.remove("summary");
        f.tvmaze.setReply(
            "GET", "/search/shows?q=doctor%20who",
            ProviderFixture::json(QJsonArray{
                QJsonObject{{"score", 17.9},
                            {"show", show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", 78804)}},
                QJsonObject{{"score", 3.1}, {"show", noSummary}},
            }));
        // SearchShows, with only ProviderTVMAZE selected, and TVMazeSearch each report two hits,
        // yet the table ends with two rows, not four.
        QCOMPARE(SearchShows(f.store, "doctor who", {ProviderTVMAZE}, "en", false), 2);
        QCOMPARE(TVMazeSearch(f.store, "doctor who", "en"), 2);
        QCOMPARE(f.tvmaze.lastRequest().header("Accept-Language"), QByteArray("en"));
        // premiereyear keeps only the year part of premiered, as text, and rows come back in reply
        // order.
        QCOMPARE(
            f.rows(
                "SELECT provider, providerid, title, premiereyear, summary FROM searchresults ORDER BY ID"),
            (QList<QVariantList>{{"TVMAZE", 210, "Doctor Who", "2005",
                                  "<p><b>Doctor Who</b> is a British science-fiction programme.</p>"},
                                 {"TVMAZE", 82, "Game of Thrones", "2011", "(no summary available)"}}));
    }

    void showDetails() {
        ProviderFixture f;
        QVERIFY(f.ok);
        // With the TVDB artwork fallback off, artwork comes only from this reply: posterurl is the
        // original-size image, and backdrop and banner stay empty.
        UseTVDBArtworkFallback = false;
        // A null thetvdb id is stored as tvdbid -1, and without updated, lastupdated_provider gets
        // the epoch start. nameyear is the name with the first-aired year in parentheses.
        QJsonObject s = show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", QJsonValue::Null);
        s.remove("updated");
        f.tvmaze.setReply("GET", "/shows/210", ProviderFixture::json(s));
        QVERIFY(TVMazeGetShow(f.store, "en", 210));
        QCOMPARE(
            f.rows("SELECT name, nameyear, firstaired, firstairedyear, NameYearDefault, posterurl, "
                   "backdropurl, bannerurl, providerlink, network, overview, status, lastupdated_provider, "
                   "lastupdated_episodes, tvdbid FROM tvshows WHERE provider='TVMAZE'"),
            (QList<QVariantList>{{"Doctor Who", "Doctor Who (2005)", "2005-03-26", "2005", 0,
                                  f.tvmaze.url("/o/210.jpg"), "", "", "https://www.tvmaze.com/shows/210/show",
                                  "BBC One", "Doctor Who is a British science-fiction programme.", "Running",
                                  "1970-01-01", "0", -1}}));
        // A number of seconds gives its UTC date; anything else an empty date.
        s["updated"] = 1699959600;
        // The refetch must update the stored row, since the queries below read tvshows without a
        // filter.
        f.tvmaze.setReply("GET", "/shows/210", ProviderFixture::json(s));
        QVERIFY(TVMazeGetShow(f.store, "en", 210));
        QCOMPARE(f.value("SELECT lastupdated_provider FROM tvshows"), QVariant("2023-11-14"));
        s["updated"] = "yesterday";
        f.tvmaze.setReply("GET", "/shows/210", ProviderFixture::json(s));
        QVERIFY(TVMazeGetShow(f.store, "en", 210));
        QCOMPARE(f.value("SELECT lastupdated_provider FROM tvshows"), QVariant(""));
    }

    // The missing-show marker is the number 404 in `status`; a show's own status text is no marker.
    void missingShowMarker_data() {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<bool>("found");
        QTest::newRow("404") << QJsonValue(404) << false;
        QTest::newRow("Running") << QJsonValue("Running") << true;
        QTest::newRow("text 404") << QJsonValue("404") << true;
        QTest::newRow("Ended") << QJsonValue("Ended") << true;
    }
    void missingShowMarker() {
        QFETCH(QJsonValue, status);
        QFETCH(bool, found);
        ProviderFixture f;
        QVERIFY(f.ok);
        UseTVDBArtworkFallback = false;
        // Found replies carry the marker text inside summary, so only the parsed status field may
        // decide.
        if (found) {
            QJsonObject s = show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", 78804);
            s["status"] = status;
            s["summary"] = "<p>\"status\":404 appears in this text.</p>";
            f.tvmaze.setReply("GET", "/shows/210", ProviderFixture::json(s));
        } else {
            f.tvmaze.setReply("GET", "/shows/210",
                              ProviderFixture::json(QJsonObject{{"name", "Not Found"},
                                                                {"message", "Show not found"},
                                                                {"code", 0},
                                                                {"status", status}},
                                                    404));
        }
        // The episode list is answered in both cases; a missing show must stop FetchShow before it
        // asks for episodes, leaving one request under /shows/.
        f.tvmaze.setReply("GET", "/shows/210/episodes", ProviderFixture::json(episodes(3)));
        QCOMPARE(FetchShow(f.store, "TVMAZE", "en", fetchShowAndEpisodes, 210), found);
        QCOMPARE(f.count("tvshows"), found ? 1 : 0);
        QCOMPARE(f.count("episodes"), found ? 3 : 0);
        QCOMPARE(ProviderFixture::targets(f.tvmaze).filter("GET /shows/").size(), found ? 2 : 1);
    }

    // Ten episodes get the continuous numbers 0 to 9 in reply order, in one commit; a null number
    // becomes 0; the list is stamped as fetched.
    void episodeList() {
        ProviderFixture f;
        QVERIFY(f.ok);
        // The episodes need an existing show row, and lastupdated_episodes starts at 0 so the
        // final stamp is visible.
        QVERIFY(f.store.exec("INSERT INTO tvshows (provider, providerid, language, lastupdated_episodes) "
                             "VALUES ('TVMAZE', 210, 'en', '0')"));
        QJsonArray list = episodes(10);
        // Reply order is not season order.
        QJsonValue first = list.at(0);
        // Moving id 1000 to the end puts ids 1001 to 1009 first, so 1001 gets continuous number 0
        // and 1000 gets 9. list.at(3), id 1004, then loses its number.
        list.removeAt(0);
        list.append(first);
        QJsonObject special = list.at(3).toObject();
        special["number"] = QJsonValue::Null;
        list[3] = special;
        f.tvmaze.setReply("GET", "/shows/210/episodes", ProviderFixture::json(list));
        QVERIFY(TVMazeGetEpisodes(f.store, "en", 210));
        const QList<QVariantList> stored = f.rows("SELECT providerepisodeid, airepisode_cont, "
                                                  "dvdepisode_cont FROM episodes ORDER BY airepisode_cont");
        QCOMPARE(stored.size(), 10);
        // list now holds reply order, so the row ranked i must carry the i-th reply's id and i in
        // both counters.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(stored[i], (QVariantList{list.at(i)["id"].toInteger(), i, i}));
        QCOMPARE(f.rows("SELECT airepisode, airepisode_float, dvdepisode, dvdepisode_float FROM episodes "
                        "WHERE providerepisodeid=?",
                        {special["id"].toInteger()}),
                 (QList<QVariantList>{{0, 0.0, 0, 0.0}}));
        // Id 1000 keeps its season and title, and its summary is stored without the paragraph
        // markup.
        QCOMPARE(f.rows("SELECT title, overview, airseason, dvdseason, language FROM episodes WHERE "
                        "providerepisodeid=1000"),
                 (QList<QVariantList>{{"Episode 0", "The Doctor and his companion arrive.", 1, 1, "en"}}));
        QCOMPARE(f.value("SELECT lastupdated_episodes FROM tvshows"), f.value("SELECT date('now')"));
    }
};

// The moc include below is required because Q_OBJECT is declared in this .cpp file.
TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersTVMaze)
#include "test_providers_tvmaze.moc"
