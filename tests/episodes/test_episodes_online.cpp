/*
 * Runs episode loading against a fake HTTP server that answers as the TVMAZE service, first
 * through UpdateEpisodesIfNeeded on a bare CacheStore, then through the main window by typing,
 * clicking and reading its lists. initTestCase points the providers at the server once. init
 * resets it before every test to a 404 default plus a search, a show and a twelve-episode list for
 * show 210, which tests may override. asked() filters the recorded requests to the show service,
 * so tests can assert exactly which fetches happened, including none. Window tests capture
 * notifications through a replaced handler that a scope guard restores.
 */
#include "../providers/tvmazereplies.h"
#include "../search/searchfixture.h"
#include "episodesfixture.h"

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "engine/episodeloading.h"
#include "services/notify.h"
#include "services/programstop.h"
#include "support/programstartup.h"
#include "support/testmain.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <chrono>
#include <memory>

using testsupport::FakeReply;

namespace {

// QJsonDocument holds only an array or an object, so the value is unwrapped to whichever it is
// before being served as a 200 reply.
FakeReply json(const QJsonValue& value) {
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return FakeReply::text(200, doc.toJson());
}

// Combined id of TVMAZE show 210, built with LongShowIDFactor; this is the form
// UpdateEpisodesIfNeeded takes and CurrentShowID holds.
const qint64 DoctorWho = 4 * LongShowIDFactor + 210;

// Same stamp reader as in the numbering tests, for the TVMAZE show; a completed fetch writes 19
// characters, date and time.
QString episodesStamp(CacheStore& c) {
    return c
        .value("SELECT lastupdated_episodes FROM tvshows WHERE provider='TVMAZE' AND providerid=210 AND "
               "language='en'")
        .toString();
}

} // namespace

class TestEpisodesOnline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void freshFromStoreStaleFetchedOnce();
    void failedFetchIsNotStampedFresh();
    void dateStampedShowIsFetchedOnce();
    void searchLoadAddAndReopenFromHistory();
    void failedFetchesAreToldAndKeepTheStoredShow();
    void quitDuringForceRefreshIsNoFailure();

private:
    // The paths of the requests to the show service, in order.
    QStringList asked() const;

    // Shared by all tests; init clears its recorded requests and resets its replies.
    testsupport::FakeHttpServer m_server;
};

void TestEpisodesOnline::initTestCase() {
    QVERIFY(useFakeProviders(m_server));
    // A two-second timeout keeps a request the server holds or drops from stalling a test for
    // long.
    SetHttpsTimeout(std::chrono::milliseconds(2000));
}

void TestEpisodesOnline::init() {
    // Clearing the requests here means asked() sees only this test's fetches, and any path not set
    // below answers 404.
    m_server.clearRequests();
    m_server.setDefaultReply(FakeReply::text(404, "", "text/plain"));
    m_server.setReply(
        "GET", "/tvmaze/search/shows",
        json(QJsonArray{QJsonObject{
            {"score", 17.9},
            {"show", tvmazereplies::show(m_server.url(), 210, "Doctor Who", "2005-03-26", 78804)}}}));
    m_server.setReply("GET", "/tvmaze/shows/210",
                      json(tvmazereplies::show(m_server.url(), 210, "Doctor Who", "2005-03-26", 78804)));
    m_server.setReply("GET", "/tvmaze/shows/210/episodes", json(tvmazereplies::episodes(12)));
}

// Only show and search paths are kept, so other requests made by the providers do not disturb the
// expected lists.
QStringList TestEpisodesOnline::asked() const {
    QStringList paths;
    for (const testsupport::RecordedRequest& r : m_server.requests())
        if (r.path().startsWith("/tvmaze/shows") || r.path().startsWith("/tvmaze/search"))
            paths << QString::fromUtf8(r.path());
    return paths;
}

void TestEpisodesOnline::freshFromStoreStaleFetchedOnce() {
    CacheStore c;
    QVERIFY(c.open());
    ShowRow fresh = staleEpisodesShow("TVMAZE", 210, "en", "Doctor Who");
    fresh.lastupdated_episodes = "2020-05-01 10:00:00";
    QVERIFY(ReplaceTVShow(c.store, fresh));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVMAZE", 210, "en", {{1, 2}})));

    // With its stamp set, the show is read from the store and nothing is requested.
    const EpisodeLoadOutcome local = UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false});
    QVERIFY(local.UsedLocal);
    QCOMPARE(asked(), QStringList{});

    // The provider changed the show since: its episodes are fetched once, stamped and numbered, and
    // the next load reads the store again.
    QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_provider='2020-05-02'"));
    const EpisodeLoadOutcome stale = UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false});
    QVERIFY(!stale.UsedLocal && stale.FetchCompleted && stale.Numbered);
    QCOMPARE(asked(), QStringList{"/tvmaze/shows/210/episodes"});
    // A completed fetch leaves a date-and-time stamp, and the next load reads the store without
    // asking again.
    QCOMPARE(episodesStamp(c).size(), 19);
    QVERIFY(UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false}).UsedLocal);
    QCOMPARE(asked().size(), 1);
    // A maximum of 12 shows that the fetched list replaced the two stored episodes and was
    // numbered.
    QCOMPARE(c.value("SELECT max(airepisode_cont) FROM episodes WHERE provider='TVMAZE'").toInt(), 12);
}

void TestEpisodesOnline::failedFetchIsNotStampedFresh() {
    CacheStore c;
    QVERIFY(c.open());
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVMAZE", 210, "en", "Doctor Who")));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVMAZE", 210, "en", {{1, 2}})));
    // Only this test answers 500 for the episode list; init restores the normal reply for the next
    // one.
    m_server.setReply("GET", "/tvmaze/shows/210/episodes", FakeReply::text(500, "{}"));

    const EpisodeLoadOutcome failed = UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false});
    QVERIFY(!failed.FetchCompleted && failed.Numbered);
    // A failed fetch writes no stamp, so it stays "0".
    QCOMPARE(episodesStamp(c), QString("0"));
    // What is stored is still numbered and listed; the next load asks again.
    QCOMPARE(c.value("SELECT max(airepisode_cont) FROM episodes WHERE provider='TVMAZE'").toInt(), 2);
    QVERIFY(!UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false}).UsedLocal);
    // Both loads asked, so the show stayed stale after the failure.
    QCOMPARE(asked(), (QStringList{"/tvmaze/shows/210/episodes", "/tvmaze/shows/210/episodes"}));
}

// Auto-detection stamps a fetch with the date alone; a provider that changed the show today (TMDB
// stamps every show fetch so) makes that stamp out of date. Get Episodes then fetches once, and the
// fetch, complete though the date did not move, is stamped with date and time.
void TestEpisodesOnline::dateStampedShowIsFetchedOnce() {
    CacheStore c;
    QVERIFY(c.open());
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVMAZE", 210, "en", "Doctor Who")));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVMAZE", 210, "en", {{1, 2}})));
    // Both stamps hold today's date alone, the form auto-detection writes.
    QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_provider=date('now'), "
                         "lastupdated_episodes=date('now')"));

    const EpisodeLoadOutcome first = UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false});
    QVERIFY(first.FetchCompleted && first.Numbered);
    // After the fetch the stamp has date and time, 19 characters, and the second load uses the
    // store.
    QCOMPARE(episodesStamp(c).size(), 19);
    QVERIFY(UpdateEpisodesIfNeeded(c.store, DoctorWho, {"en", false, false}).UsedLocal);
    QCOMPARE(asked(), QStringList{"/tvmaze/shows/210/episodes"});
}

void TestEpisodesOnline::searchLoadAddAndReopenFromHistory() {
    testsupport::TempFolder tmp;
    // The full program starts portable within the temporary folder, so its store and settings are
    // new for each test.
    ProgramWindows windows(testsupport::portableStartup(tmp));
    QVERIFY(windows.startedOk());
    TfmTLMR* w = windows.fmTLMR();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->SetLanguageButton(w->FindLanguageIndex("en"));
    // Only TVMAZE is used, so every show request reaches the fake server's tvmaze paths.
    SetDataProviders(w->Prefs, ProviderSetToInt({ProviderTVMAZE}));
    // With automatic download off, episodes load only when Get Episodes is clicked below.
    w->Prefs.AutoDownloadEpisodes = false;
    w->Prefs.ClearListsOnNewShow = true;
    w->Prefs.FileNameFormatString = "%N - %Sx%EZ - %T";
    // The year of the first episode (2005) replaces the search's year in the show's item.
    w->Prefs.TVShowYearFirstSeasonFirstEpisode = true;
    // This search reply gives 2004 as start, so a later 2005 in the item can only come from the
    // first episode.
    m_server.setReply(
        "GET", "/tvmaze/search/shows",
        json(QJsonArray{QJsonObject{
            {"score", 17.9},
            {"show", tvmazereplies::show(m_server.url(), 210, "Doctor Who", "2004-11-01", 78804)}}}));
    // Returns -1 when the query fails or yields no row, so a broken count never equals an expected
    // one.
    const auto count = [w](const QString& sql) {
        QSqlQuery q = w->store().newQuery();
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    };
    // Finds the episode item whose text ends in a tab and the title, scrolls it into view so its
    // rectangle is usable for the click, and reports whether it was found.
    const auto click = [w](const QString& title, Qt::KeyboardModifiers modifiers) {
        for (int i = 0; i < w->lbEpisodesFound->count(); ++i)
            if (w->lbEpisodesFound->item(i)->text().endsWith("\t" + title)) {
                QListWidgetItem* item = w->lbEpisodesFound->item(i);
                w->lbEpisodesFound->scrollToItem(item);
                QTest::mouseClick(w->lbEpisodesFound->viewport(), Qt::LeftButton, modifiers,
                                  w->lbEpisodesFound->visualItemRect(item).center());
                return true;
            }
        return false;
    };

    // Search, choose the show, load its episodes.
    w->edSearchSeries->setFocus();
    QTest::keyClicks(w->edSearchSeries, "doctor who");
    QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    QCOMPARE(w->lbSeriesFound->count(), 1);
    QCOMPARE(w->lbSeriesFound->item(0)->text(), QString("Doctor Who (2004)"));
    QTest::mouseClick(w->lbSeriesFound->viewport(), Qt::LeftButton, {},
                      w->lbSeriesFound->visualItemRect(w->lbSeriesFound->item(0)).center());
    // Choosing the show sets the combined id; the requests made so far are then cleared, so only
    // Get Episodes is counted.
    QCOMPARE(w->CurrentShowID, DoctorWho);
    m_server.clearRequests();
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QCOMPARE(asked(), QStringList{"/tvmaze/shows/210/episodes"});
    // 12 episodes in seasons of 5: 3 headers.
    QCOMPARE(w->lbEpisodesFound->count(), 15);
    QVERIFY(!w->IsBusy());
    // Loading the episodes rewrote the search item's year from the first episode.
    QCOMPARE(w->lbSeriesFound->item(0)->text(), QString("Doctor Who (2005)"));

    // Two episodes into the Selected Episodes list.
    QVERIFY(click("Episode 1", Qt::NoModifier));
    // Ctrl adds to the selection, so one click on Add takes both episodes.
    QVERIFY(click("Episode 6", Qt::ControlModifier));
    QTest::mouseClick(w->btnAddEpisodes, Qt::LeftButton);
    QCOMPARE(w->sgSelectedEpisodes->rowCount(), 2);
    // Each name is built from FileNameFormatString as set above.
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), QString("Doctor Who - 1x02 - Episode 1"));
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1), QString("Doctor Who - 2x02 - Episode 6"));
    // Every added episode also gets a row in rename_episodes.
    QCOMPARE(count("SELECT count(*) FROM rename_episodes"), 2);

    // Force Refresh downloads show and episodes once more and keeps the lists of the same show.
    m_server.clearRequests();
    QTest::mouseClick(w->btnForceRefresh, Qt::LeftButton);
    // Force Refresh asks for show details first, then the episodes.
    QCOMPARE(asked(), (QStringList{"/tvmaze/shows/210", "/tvmaze/shows/210/episodes"}));
    QCOMPARE(count("SELECT count(*) FROM rename_episodes"), 2);
    QCOMPARE(w->lbEpisodesFound->count(), 15);

    // The history lists the show; reopening it from there loads its episodes from the store.
    const QString name = "tmpHistory_popup" + QString::number(DoctorWho);
    QAction* entry = w->menuHistoryList->findChild<QAction*>(name);
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString("Doctor Who (2005) [TVMAZE]"));
    // Emptying the list first makes the refill after triggering the entry show in the count.
    w->lbEpisodesFound->clear();
    m_server.clearRequests();
    entry->trigger();
    QCOMPARE(w->CurrentShowID, DoctorWho);
    QCOMPARE(w->lbEpisodesFound->count(), 15);
    // No request is made, so the episodes come from the store.
    QCOMPARE(asked(), QStringList{});
    QVERIFY(!w->IsBusy());
}

// A provider that fails is told, once per action, with its reason; the show stored before stays in
// view with its episodes, its stamps as they were (those a Force Refresh zeroed stay zero), and a
// number search of a show cached long ago names it and asks once.
void TestEpisodesOnline::failedFetchesAreToldAndKeepTheStoredShow() {
    testsupport::TempFolder tmp;
    ProgramWindows windows(testsupport::portableStartup(tmp));
    QVERIFY(windows.startedOk());
    TfmTLMR* w = windows.fmTLMR();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->SetLanguageButton(w->FindLanguageIndex("en"));
    SetDataProviders(w->Prefs, ProviderSetToInt({ProviderTVMAZE}));
    // With automatic download on, a search with a single result also loads that show's episodes,
    // giving 15 items without further clicks.
    w->Prefs.AutoDownloadEpisodes = true;
    QStringList told;
    // Each notification is recorded as title and message; the scope guard puts the previous
    // handler back even when a check fails early.
    const NotificationHandler previous =
        SetNotificationHandler([&told](const NotificationRequest& r) { told << r.title + ": " + r.message; });
    const auto restore = qScopeGuard([&previous] { SetNotificationHandler(previous); });
    // Returns "none" when the query fails, so a failed read cannot match the stored value by
    // accident.
    const auto value = [w](const QString& sql) {
        QSqlQuery q = w->store().newQuery();
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString("none");
    };
    // Concatenated show columns: if a failed refresh overwrote any of them, this string would
    // change.
    const QString dataColumns = "SELECT name || network || overview || status FROM tvshows";

    w->edSearchSeries->setFocus();
    QTest::keyClicks(w->edSearchSeries, "doctor who");
    QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    QCOMPARE(w->lbEpisodesFound->count(), 15);
    QCOMPARE(told, QStringList{});
    const QString stored = value(dataColumns);

    // Force Refresh with both requests failing.
    m_server.setReply("GET", "/tvmaze/shows/210", FakeReply::text(500, "<html>Internal Server Error</html>"));
    // Two different failures, so each line of the notification must carry its own status.
    m_server.setReply("GET", "/tvmaze/shows/210/episodes", FakeReply::text(429, R"({"status":429})"));
    QTest::mouseClick(w->btnForceRefresh, Qt::LeftButton);
    QCOMPARE(w->CurrentShowID, DoctorWho);
    QVERIFY(w->LabelSeriesTitle->text().contains("Doctor Who"));
    QCOMPARE(w->lbEpisodesFound->count(), 15);
    // One notification for the action, a line for each request that failed.
    const QStringList bothFailed{"Download failed: TVMAZE: the show details could not be loaded (HTTP 500). "
                                 "Showing what was stored.\n"
                                 "TVMAZE: the episode list could not be loaded (HTTP 429). "
                                 "Showing what was stored."};
    QCOMPARE(told, bothFailed);
    QCOMPARE(value(dataColumns), stored);
    // Force Refresh zeroed all three stamps, and neither failed request wrote them again.
    QCOMPARE(value("SELECT lastupdated_local || lastupdated_provider || lastupdated_episodes FROM tvshows"),
             QString("000"));

    // The show by its number, cached long ago, while its request fails.
    QVERIFY(w->store().exec("UPDATE tvshows SET lastupdated_local=date('now', '-30 days')"));
    told.clear();
    m_server.clearRequests();
    w->edSearchSeries->clear();
    QTest::keyClicks(w->edSearchSeries, "TVMAZE:210");
    QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    QCOMPARE(w->lbSeriesFound->item(0)->text(), QString("Doctor Who (2005) [TVMAZE]"));
    QVERIFY(w->LabelSeriesTitle->text().contains("Doctor Who"));
    // The number search asks for show and episodes once each, although both fail, and tells the
    // same two lines.
    QCOMPARE(asked(), (QStringList{"/tvmaze/shows/210", "/tvmaze/shows/210/episodes"}));
    QCOMPARE(told, bothFailed);

    // A search that every provider fails is no search without results.
    SetDataProviders(w->Prefs, ProviderSetToInt({ProviderTVDB, ProviderTMDB, ProviderTVMAZE}));
    m_server.setDefaultReply(FakeReply::text(503, "Service Unavailable", "text/plain"));
    m_server.setReply("GET", "/tvmaze/search/shows",
                      FakeReply::text(503, "Service Unavailable", "text/plain"));
    told.clear();
    w->edSearchSeries->clear();
    QTest::keyClicks(w->edSearchSeries, "doctor who");
    QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    // An empty list together with a notification naming each provider tells failure apart from a
    // search that finds nothing.
    QCOMPARE(w->lbSeriesFound->count(), 0);
    QCOMPARE(told, QStringList{"Download failed: TVDB: the search failed (login failed, HTTP 503).\n"
                               "TMDB: the search failed (HTTP 503).\nTVMAZE: the search failed (HTTP 503)."});
}

// A Force Refresh stopped by Quit while its request waits tells no failure; the stored show stays and
// the window closes once the action has ended.
void TestEpisodesOnline::quitDuringForceRefreshIsNoFailure() {
    testsupport::TempFolder tmp;
    ProgramWindows windows(testsupport::portableStartup(tmp));
    QVERIFY(windows.startedOk());
    TfmTLMR* w = windows.fmTLMR();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->SetLanguageButton(w->FindLanguageIndex("en"));
    SetDataProviders(w->Prefs, ProviderSetToInt({ProviderTVMAZE}));
    w->Prefs.AutoDownloadEpisodes = true;
    QStringList told;
    const NotificationHandler previous =
        SetNotificationHandler([&told](const NotificationRequest& r) { told << r.title + ": " + r.message; });
    // Quit sets the stop flag, and ClearStopRequest resets it so later tests don't start with a
    // stop pending.
    const auto restore = qScopeGuard([&previous] {
        SetNotificationHandler(previous);
        ClearStopRequest();
    });
    QTest::keyClicks(w->edSearchSeries, "doctor who");
    QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    QCOMPARE(w->lbEpisodesFound->count(), 15);
    const auto stored = [w] {
        QSqlQuery q = w->store().newQuery();
        return q.exec("SELECT name || network || overview || status FROM tvshows") && q.next()
                   ? q.value(0).toString()
                   : QString("none");
    };
    const QString before = stored();

    // held() keeps the request open without answering, so Force Refresh is still waiting when Quit
    // is clicked.
    m_server.setReply("GET", "/tvmaze/shows/210", FakeReply::text(500, "{}").held());
    // Queued, so the click runs from the event loop while Force Refresh waits for its reply, not
    // inside the server's signal.
    QObject::connect(
        &m_server, &testsupport::FakeHttpServer::held, w,
        [w] { QTest::mouseClick(w->btnQuit, Qt::LeftButton); }, Qt::QueuedConnection);
    QTest::mouseClick(w->btnForceRefresh, Qt::LeftButton);
    // The Quit click has been recorded as a stop request.
    QVERIFY(StopRequested());
    // The stopped request is not told as a failed download.
    QCOMPARE(told, QStringList{});
    QCOMPARE(stored(), before);
    // The window closed once the stopped action had ended.
    QVERIFY(!w->isVisible());
}

TALLOWMERE_TEST_MAIN(TestEpisodesOnline)
#include "test_episodes_online.moc"
