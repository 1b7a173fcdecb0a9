#include "../providers/tvmazereplies.h"
#include "catalogue/https.h"
#include "catalogue/providerconfig.h"
#include "engine/autodetect.h"
#include "engine/showmatch.h"
#include "matchfixture.h"
#include "services/programstop.h"
#include "support/fakehttpserver.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

#include <chrono>

using testsupport::FakeReply;

namespace {

FakeReply json(const QJsonValue& value) {
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return FakeReply::text(200, doc.toJson());
}

// The matching fixture with the real dispatch asking only TVMaze, at a fake server. Its requests are
// meant to be answered, so their time limit lies far beyond any delay of a busy machine; a test of a
// stalling provider shortens it.
struct OnlineFixture : MatchFixture {
    OnlineFixture() {
        context.Calls = ShowLookupCalls{};
        setProviders(16);
        listening = server.listen();
        ProviderConfig config;
        config.tvmazeApiUrl = server.url();
        SetProviderConfig(config);
        SetHttpsTimeout(std::chrono::minutes(1));
        server.setDefaultReply(json(QJsonArray{}));
        server.setReply("GET", "/shows/210",
                        json(tvmazereplies::show(server.url(), 210, "Doctor Who", "2005-03-26", 78804)));
        server.setReply("GET", "/shows/210/episodes", json(tvmazereplies::episodes(8)));
        for (const QByteArray picture : {"/m/210.jpg", "/o/210.jpg"})
            server.setReply("GET", picture, FakeReply::text(404, "", "text/plain"));
    }
    // Adds the files Doctor.Who.S01E<first> to S01E<last> and auto-detects each in turn; their ids.
    QList<qint64> detectFiles(int first, int last) {
        QList<qint64> files;
        for (int e = first; e <= last; ++e) {
            const QString name = QString("/tv/Doctor.Who.S01E%1.mkv").arg(e, 2, 10, QLatin1Char('0'));
            files << addFile(name);
            AutoDetectFile(context, name, files.last());
        }
        return files;
    }
    // The paths of the requests to the show and search services, in order.
    QStringList asked() const {
        QStringList paths;
        for (const testsupport::RecordedRequest& r : server.requests())
            if (r.path().startsWith("/shows") || r.path().startsWith("/search"))
                paths << QString::fromUtf8(r.path());
        return paths;
    }

    testsupport::FakeHttpServer server;
    bool listening = false;
};

} // namespace

class TestDetectOnline : public QObject {
    Q_OBJECT
private slots:
    void updateCheckFetchesOnce_data();
    void updateCheckFetchesOnce();
    void secondSearchOnlyWhenNothingFound_data();
    void secondSearchOnlyWhenNothingFound();
    void stalledProviderCostsOneSearchPerIntake();
    void episodeMissingFetchesEpisodesOnce();
    void stalledFetchCostsOneRequestPerIntake();
    void updateLinesForEachFile();
    void missingSeasonAsksOnce_data();
    void missingSeasonAsksOnce();
    void storedLinkAsksNothing();
    void emptyEpisodeListIsNoFailure();
    void quitDuringUpdateIsNoFailure_data();
    void quitDuringUpdateIsNoFailure();
};

void TestDetectOnline::updateCheckFetchesOnce_data() {
    QTest::addColumn<bool>("freshShow");
    QTest::addColumn<bool>("freshEpisodes");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("fileText");
    QTest::newRow("both") << false << false << QStringList{"/shows/210", "/shows/210/episodes"}
                          << "UPDATE: Updating Show and Episodes information"
                          << "UPDATE - Updating TV Show and Episodes information";
    QTest::newRow("show") << false << true << QStringList{"/shows/210"} << "UPDATE: Updating Show information"
                          << "UPDATE - Updating TV Show information, Episodes are up-to-date";
    QTest::newRow("episodes") << true << false << QStringList{"/shows/210/episodes"}
                              << "UPDATE: Updating Episodes information"
                              << "UPDATE - Updating Episodes, TV Show information is up-to-date";
    QTest::newRow("none") << true << true << QStringList{}
                          << "UPDATE: No updates needed (already updated today)"
                          << "UPDATE - TV Show and Episodes have already been updated today";
}

void TestDetectOnline::updateCheckFetchesOnce() {
    QFETCH(bool, freshShow);
    QFETCH(bool, freshEpisodes);
    QFETCH(QString, window);
    QFETCH(QString, fileText);
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    QVERIFY(
        f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}, {1, 2}}, freshShow, freshEpisodes));
    const qint64 file = f.addFile("/tv/Doctor.Who.S01E01.mkv");
    QVERIFY(FindShowForTitle(f.context, "doctor who", false, file).Found);
    QTEST(f.asked(), "asked");
    QVERIFY(f.log.contains(window));
    QCOMPARE(f.fileLog(file).section("\r\n", -3), "Success: TV Show found\r\n" + fileText + "\r\n");
}

void TestDetectOnline::secondSearchOnlyWhenNothingFound_data() {
    QTest::addColumn<bool>("hit");
    QTest::newRow("found at once") << true;
    QTest::newRow("nothing found") << false;
}

void TestDetectOnline::secondSearchOnlyWhenNothingFound() {
    QFETCH(bool, hit);
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    if (hit)
        f.server.setDefaultReply(json(QJsonArray{QJsonObject{
            {"score", 17.9},
            {"show", tvmazereplies::show(f.server.url(), 210, "Doctor Who", "2005-03-26", 78804)}}}));
    const qint64 file = f.addFile("/tv/Doctor.Who.S01E01.mkv");
    // Nothing cached: the local search fails without a request, the online one asks the provider.
    QVERIFY(!FindShowForTitle(f.context, "doctor who", false, file).Found);
    QCOMPARE(f.asked(), QStringList{});
    const ShowMatch m = FindShowForTitle(f.context, "doctor who", true, file);
    if (hit) {
        QVERIFY(m.Found);
        QCOMPARE(m.ProviderID, 210);
        QCOMPARE(f.asked(), QStringList({"/search/shows", "/shows/210", "/shows/210/episodes"}));
        QVERIFY(f.log.contains("Found 1 possible matches online ..."));
        QVERIFY(f.fileLog(file).contains("Found 1 possible matches online ...\r\n"));
    } else {
        QVERIFY(!m.Found);
        QCOMPARE(f.asked(), QStringList({"/search/shows", "/search/shows"}));
        QCOMPARE(f.log.last(), "No results found ...");
        QVERIFY(f.fileLog(file).endsWith("(ONLINE SEARCH)\r\n\r\nERROR - No online results found\r\n"));
    }
}

void TestDetectOnline::stalledProviderCostsOneSearchPerIntake() {
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    SetHttpsTimeout(std::chrono::seconds(1));
    f.server.setDefaultReply(FakeReply::stall());
    f.context.Memo = &f.memo;
    const QList<qint64> files = f.detectFiles(1, 3);
    // The first file waits for both searches; the later ones take its outcome.
    QCOMPARE(f.asked(), QStringList({"/search/shows", "/search/shows"}));
    for (const qint64 file : files)
        QVERIFY(f.fileLog(file).endsWith("ERROR - No online results found\r\n"
                                         "ERROR - Could not find TV Show and/or Episode info\r\n"));
}

void TestDetectOnline::episodeMissingFetchesEpisodesOnce() {
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    QVERIFY(f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
    const qint64 file = f.addFile("/tv/Doctor.Who.S01E09.mkv");
    AutoDetectFile(f.context, "/tv/Doctor.Who.S01E09.mkv", file);
    QCOMPARE(f.asked(), QStringList{"/shows/210/episodes"});
    QCOMPARE(f.log.last(),
             "FAIL - After update, still unable to find particular Season/Episode for this Show");
    QVERIFY(f.fileLog(file).endsWith("EPISODE MISSING - Found show, but we could not find this particular "
                                     "episode (Season 1, Episode 9)\r\n"));
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes"), 0);
}

// Episodes stamped today, the missing ones asked for and the provider stalling: the first file waits
// for the limit once, the other five ask nothing and say why.
void TestDetectOnline::stalledFetchCostsOneRequestPerIntake() {
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    SetHttpsTimeout(std::chrono::seconds(1));
    f.server.setReply("GET", "/shows/210/episodes", FakeReply::stall());
    QVERIFY(f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}, {1, 2}, {1, 3}}));
    f.context.Memo = &f.memo;
    const QList<qint64> files = f.detectFiles(4, 9);
    // One request, so one wait for the limit.
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.asked(), QStringList{"/shows/210/episodes"});
    for (const qint64 file : files.mid(1))
        QVERIFY(f.fileLog(file).contains(FetchFailedBeforeText() + "\r\n"));
    QVERIFY(!f.fileLog(files.first()).contains(FetchFailedBeforeText()));
    // The file whose update failed says so, with the provider and why.
    const QString failed =
        "UPDATE - FAILED: this TV Show could not be updated (TVMAZE: no reply within 1000 ms)\r\n";
    QVERIFY2(f.fileLog(files.first()).contains(failed), qPrintable(f.fileLog(files.first())));
    QVERIFY(f.log.contains(failed.chopped(2)));
    QCOMPARE(f.memo.Failures, QList<ProviderFailure>({{"TVMAZE", "no reply within 1000 ms"}}));
    for (const qint64 file : files)
        QVERIFY(f.fileLog(file).contains("EPISODE MISSING"));
}

// The search of a stale show is remembered, its update check is not: the first file updates the show,
// the later ones find it updated today.
void TestDetectOnline::updateLinesForEachFile() {
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    QVERIFY(f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}, {1, 2}, {1, 3}}, false, false));
    f.context.Memo = &f.memo;
    const QList<qint64> files = f.detectFiles(1, 3);
    QCOMPARE(f.asked(), QStringList({"/shows/210", "/shows/210/episodes"}));
    const QString updating = "UPDATE - Updating TV Show and Episodes information";
    const QString updated = "UPDATE - TV Show and Episodes have already been updated today";
    QVERIFY(f.fileLog(files[0]).contains(updating));
    QVERIFY(!f.fileLog(files[0]).contains(updated));
    for (const qint64 file : files.mid(1)) {
        QVERIFY(f.fileLog(file).contains(updated));
        QVERIFY(!f.fileLog(file).contains(updating));
    }
}

void TestDetectOnline::missingSeasonAsksOnce_data() {
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("cached today") << true << QStringList{"/shows/210/episodes"};
    QTest::newRow("cached long ago") << false << QStringList{"/shows/210", "/shows/210/episodes"};
}

// Six files of a season the show does not have: the intake updates the show once; an episode still
// missing afterwards is missing, for each file with its log line, without a second request. The
// update leaves the show's number widths as its episodes give them.
void TestDetectOnline::missingSeasonAsksOnce() {
    QFETCH(bool, fresh);
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    QVERIFY(f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}, {1, 2}, {1, 3}}, fresh, fresh));
    f.context.Memo = &f.memo;
    QList<qint64> files;
    for (int e = 1; e <= 6; ++e) {
        const QString name = QString("/tv/Doctor.Who.S19E%1.mkv").arg(e, 2, 10, QLatin1Char('0'));
        files << f.addFile(name);
        AutoDetectFile(f.context, name, files.last());
    }
    QTEST(f.asked(), "asked");
    for (const qint64 file : files)
        QVERIFY(f.fileLog(file).endsWith(QString("EPISODE MISSING - Found show, but we could not find this "
                                                 "particular episode (Season 19, Episode %1)\r\n")
                                             .arg(files.indexOf(file) + 1)));
    for (const qint64 file : files.mid(1))
        QVERIFY(f.fileLog(file).contains(EpisodesUpdatedBeforeText() + "\r\n"));
    QCOMPARE(f.value("SELECT maxlen_airseason || maxlen_airepisode || maxlen_airepisode_cont || "
                     "maxlen_dvdseason || maxlen_dvdepisode || maxlen_dvdepisode_cont FROM tvshows")
                 .toString(),
             "111111");
}

void TestDetectOnline::storedLinkAsksNothing() {
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    QVERIFY(
        f.run({"INSERT INTO autodetect_links VALUES ('doctor who', 'Doctor Who (2005)', 'TVMAZE', 210)"}));
    const qint64 file = f.addFile("/tv/Doctor.Who.S01E01.mkv");
    // Neither the show nor its episodes are cached: the link is taken as it is.
    const ShowMatch m = FindShowForTitle(f.context, "doctor who", false, file);
    QVERIFY(m.Found);
    QCOMPARE(m.ProviderID, 210);
    QVERIFY(f.server.requests().isEmpty());
}

// TVMaze's empty episode list is no failure of TVMaze, and the artwork fallback, whose TheTVDB login
// fails on the way, fails quietly: nothing is told for the import, no file's log says FAILED.
void TestDetectOnline::emptyEpisodeListIsNoFailure() {
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    ProviderConfig config = CurrentProviderConfig();
    config.tvdbApiUrl = f.server.url("/tvdb");
    config.tvdbApiKey = "0123456789ABCDEF";
    SetProviderConfig(config);
    UseTVDBArtworkFallback = true;
    f.server.setReply("POST", "/tvdb/login", FakeReply::text(500, R"({"Error":"Internal error"})"));
    f.server.setReply("GET", "/shows/210/episodes", FakeReply::text(200, "[]"));
    QVERIFY(f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}}, false, false));
    f.context.Memo = &f.memo;
    const QList<qint64> files = f.detectFiles(1, 2);
    QCOMPARE(f.asked(), QStringList({"/shows/210", "/shows/210/episodes"}));
    // The fallback asked TheTVDB once.
    QStringList all;
    for (const testsupport::RecordedRequest& r : f.server.requests())
        all << QString::fromUtf8(r.method + ' ' + r.path());
    QCOMPARE(all.count("POST /tvdb/login"), 1);
    QCOMPARE(f.memo.Failures, QList<ProviderFailure>());
    for (const qint64 file : files) {
        QVERIFY2(!f.fileLog(file).contains("FAILED"), qPrintable(f.fileLog(file)));
        QVERIFY2(!f.fileLog(file).contains("login"), qPrintable(f.fileLog(file)));
    }
    QVERIFY(f.log.filter("FAILED").isEmpty());
}

// A fetch the user stops by quitting is no failure: nothing to tell, no FAILED line, the cache as it was.
void TestDetectOnline::quitDuringUpdateIsNoFailure_data() {
    QTest::addColumn<QString>("held");
    QTest::newRow("show") << "/shows/210";
    QTest::newRow("episodes") << "/shows/210/episodes";
}

void TestDetectOnline::quitDuringUpdateIsNoFailure() {
    QFETCH(QString, held);
    OnlineFixture f;
    QVERIFY(f.ok() && f.listening);
    f.server.setReply("GET", held.toUtf8(), FakeReply::text(500, "{}").held());
    QObject::connect(&f.server, &testsupport::FakeHttpServer::held, &f.server, [] { RequestStop(); });
    const auto clear = qScopeGuard([] { ClearStopRequest(); });
    QVERIFY(f.addShow("TVMAZE", 210, "Doctor Who", "2005", false, {{1, 1}}, false, false));
    // The show's row, and apart from it its episodes and their stamp.
    const QString showSql =
        "SELECT group_concat(name || lastupdated_local || lastupdated_provider) FROM tvshows";
    const QString episodesSql = "SELECT (SELECT group_concat(providerepisodeid || title) FROM episodes) || "
                                "(SELECT lastupdated_episodes FROM tvshows)";
    const QVariant showBefore = f.value(showSql);
    const QVariant episodesBefore = f.value(episodesSql);
    f.context.Memo = &f.memo;
    const QList<qint64> files = f.detectFiles(1, 1);
    QVERIFY(StopRequested());
    QVERIFY(f.asked().contains(held));
    QCOMPARE(f.memo.Failures, QList<ProviderFailure>());
    QVERIFY2(!f.fileLog(files.first()).contains("FAILED"), qPrintable(f.fileLog(files.first())));
    QVERIFY(f.log.filter("FAILED").isEmpty());
    QCOMPARE(f.value(episodesSql), episodesBefore);
    if (held == "/shows/210")
        QCOMPARE(f.value(showSql), showBefore);
}

TALLOWMERE_TEST_MAIN(TestDetectOnline)
#include "test_detect_online.moc"
