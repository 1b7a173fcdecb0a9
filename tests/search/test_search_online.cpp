/*
 * Exercises the show search, the details panel and the history menus of the main window, and the
 * details loader alone, against fake provider servers whose recorded requests the tests count.
 * init makes a new ProviderFixture for every test; the window tests then call startWindow, pick
 * providers with setProviders, type through search, and check list texts, labels and request
 * counts. startWindow switches off automatic episode loading, list clearing, enhanced search and
 * first-episode years, so each test switches on only what it checks. verifyIdle confirms
 * afterwards that no header is left busy. The quit test holds one reply back and quits while the
 * chain waits for it.
 */
#include "app/bclabel.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/storelifecycle.h"
#include "engine/cleantext.h"
#include "engine/showdetails.h"
#include "engine/showsearch.h"
#include "providers/providerfixture.h"
#include "providers/tmdbreplies.h"
#include "providers/tvmazereplies.h"
#include "support/programstartup.h"
#include "support/testmain.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// The requests a server received for one path.
int requestsFor(const FakeHttpServer& server, const QByteArray& path) {
    // The paths are compared whole, so "/shows/5" does not count requests for "/shows/5/episodes".
    int n = 0;
    for (const auto& r : server.requests())
        n += r.path() == path;
    return n;
}

// Sets the reply to GET /shows/<id> on the TVMaze server to one show's JSON.
void serveTVMazeShow(ProviderFixture& f, qint64 id, const QString& name, const QString& premiered) {
    f.tvmaze.setReply(
        "GET", "/shows/" + QByteArray::number(id),
        ProviderFixture::json(tvmazereplies::show(f.tvmaze.url(), id, name, premiered, QJsonValue::Null)));
}

} // namespace

// The show search and the details panel against the provider clients and fake servers on 127.0.0.1,
// which count the requests.
class TestSearchOnline : public QObject {
    Q_OBJECT

    std::unique_ptr<ProviderFixture> f;
    // Made by startWindow, not init, so fetchDecision can use the fixture's store without a
    // window.
    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;

    // Call once per test, after init; the language is set to "en" so the "en" rows are the ones
    // shown.
    void startWindow() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->SetLanguageButton(w->FindLanguageIndex("en"));
        w->Prefs.AutoDownloadEpisodes = false;
        w->Prefs.ClearListsOnNewShow = false;
        w->Prefs.EnhancedSearch = false;
        w->Prefs.TVShowYearFirstSeasonFirstEpisode = false;
    }

    // The chosen provider numbers are collected in a set and stored in the preferences as one int.
    void setProviders(std::initializer_list<int> providers) {
        TProviderSet set;
        for (int p : providers)
            set.insert(p);
        SetDataProviders(w->Prefs, ProviderSetToInt(set));
    }

    // Return starts the search, whose whole chain has finished when the key click returns, as the
    // checks that follow rely on.
    void search(const QString& text) {
        w->edSearchSeries->clear();
        QTest::keyClicks(w->edSearchSeries, text);
        QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    }

    QStringList listTexts() {
        QStringList texts;
        for (int i = 0; i < w->lbSeriesFound->count(); ++i)
            texts << w->lbSeriesFound->item(i)->text();
        return texts;
    }

    // The sum over all three fake servers, used to prove that no provider is asked after a quit.
    int totalRequests() const {
        return int(f->tvdb.requests().size() + f->tmdb.requests().size() + f->tvmaze.requests().size());
    }

    // The headers' idle captions and Busy flags are the visible sign that no request chain is
    // still running.
    void verifyIdle() {
        QVERIFY(!w->IsBusy());
        QVERIFY(!w->OpeningFromHistory);
        QCOMPARE(w->HeaderTVShows->text(), QStringLiteral("TV Shows"));
        QCOMPARE(w->HeaderTVShowDetails->text(), QStringLiteral("TV Show Details"));
        QVERIFY(!w->HeaderTVShows->Busy && !w->HeaderTVShowDetails->Busy);
    }

private slots:
    void init() {
        f = std::make_unique<ProviderFixture>();
        // ok is false when the fixture could not start its servers.
        QVERIFY(f->ok);
    }

    // The window goes before the temporary folder it runs from, and the fixture, whose servers the
    // program talks to, goes last.
    void cleanup() {
        m_windows.reset();
        m_tmp.reset();
        f.reset();
    }

    // A fresh stored show is not fetched again, a missing or stale one once, a forced one always once.
    void fetchDecision() {
        // Trace: the first load fetches (1); a fresh row fetches nothing (1); with a 7-day expiry,
        // a row backdated by 8 days is stale and is fetched (2), then fresh again (2); force
        // always fetches (3).
        serveTVMazeShow(*f, 210, "Doctor Who", "2005-03-26");
        // Provider and provider number are combined into the one id that LoadShowDetails takes.
        const qint64 id = EncodeLongShowID(ProviderTVMAZE, 210);
        const auto fetches = [&] { return requestsFor(f->tvmaze, "/shows/210"); };
        std::optional<ShowDetailsRow> row = LoadShowDetails(f->store, id, "en", false);
        QVERIFY(row);
        QCOMPARE(row->name, QStringLiteral("Doctor Who"));
        QCOMPARE(fetches(), 1);
        QVERIFY(LoadShowDetails(f->store, id, "en", false));
        QCOMPARE(fetches(), 1);
        SetCacheExpiration(f->store, 7);
        QVERIFY(f->store.exec("UPDATE tvshows SET lastupdated_local=date('now', '-8 days')") &&
                f->store.commit());
        QVERIFY(LoadShowDetails(f->store, id, "en", false));
        QCOMPARE(fetches(), 2);
        QVERIFY(LoadShowDetails(f->store, id, "en", false));
        QCOMPARE(fetches(), 2);
        QVERIFY(LoadShowDetails(f->store, id, "en", true));
        QCOMPARE(fetches(), 3);
        // A number the provider does not know: one request, no row.
        QVERIFY(!LoadShowDetails(f->store, EncodeLongShowID(ProviderTVMAZE, 211), "en", false));
        QCOMPARE(requestsFor(f->tvmaze, "/shows/211"), 1);
    }

    // A name search over two providers lists their shows by title, year and provider; the first show's
    // details appear; the headers are idle afterwards.
    void nameSearchOverTwoProviders() {
        startWindow();
        setProviders({ProviderTMDB, ProviderTVMAZE});
        f->tmdb.setReply("GET", tmdbreplies::searchTarget("doctor", 1).toUtf8(),
                         ProviderFixture::json(tmdbreplies::searchPage(
                             1, 1,
                             {tmdbreplies::searchHit(57243, "Doctor Who", "2005-03-26"),
                              tmdbreplies::searchHit(121, "Doctor Who", "1963-11-23")})));
        const QString base = f->tvmaze.url();
        f->tvmaze.setReply(
            "GET", "/search/shows?q=doctor",
            ProviderFixture::json(QJsonArray{
                QJsonObject{{"score", 17.9},
                            {"show", tvmazereplies::show(base, 210, "Doctor Who", "2005-03-26", 1)}},
                QJsonObject{
                    {"score", 9.0},
                    {"show", tvmazereplies::show(base, 5, "Doctor Blake Mysteries", "2013-02-01", 2)}}}));
        serveTVMazeShow(*f, 5, "Doctor Blake Mysteries", "2013-02-01");
        search("doctor");
        // Sorted by title, then year, then provider: "Doctor Blake" comes before "Doctor Who",
        // 1963 before 2005, and TMDB before TVMAZE for equal titles and years.
        QCOMPARE(listTexts(),
                 (QStringList{"Doctor Blake Mysteries (2013) [TVMAZE]", "Doctor Who (1963) [TMDB]",
                              "Doctor Who (2005) [TMDB]", "Doctor Who (2005) [TVMAZE]"}));
        // The first row is selected and its details are loaded, which costs one /shows/5 request.
        QCOMPARE(w->lbSeriesFound->currentRow(), 0);
        QCOMPARE(w->CurrentShowID, EncodeLongShowID(ProviderTVMAZE, 5));
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Doctor Blake Mysteries")));
        QCOMPARE(w->LabelNetwork->text(), IsolatedText(QStringLiteral("BBC One")));
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5"), 1);
        // TVDB is not enabled, so its server receives nothing.
        QCOMPARE(f->tvdb.requests().size(), 0);
        verifyIdle();
    }

    // With AutoDownloadEpisodes, Enter loads the first show's episodes; the show is then in both
    // history menus, and re-opening it from there lists its episodes again, from the store.
    void enterLoadsEpisodesAndHistoryReopens() {
        startWindow();
        setProviders({ProviderTVMAZE});
        w->Prefs.AutoDownloadEpisodes = true;
        const QString base = f->tvmaze.url();
        f->tvmaze.setReply(
            "GET", "/search/shows?q=doctor%20blake",
            ProviderFixture::json(QJsonArray{QJsonObject{
                {"score", 9.0},
                {"show", tvmazereplies::show(base, 5, "Doctor Blake Mysteries", "2013-02-01", 2)}}}));
        serveTVMazeShow(*f, 5, "Doctor Blake Mysteries", "2013-02-01");
        f->tvmaze.setReply("GET", "/shows/5/episodes", ProviderFixture::json(tvmazereplies::episodes(3)));
        search("doctor blake");
        // With a single provider enabled the provider tag is left off the text.
        QCOMPARE(listTexts(), QStringList{"Doctor Blake Mysteries (2013)"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Doctor Blake Mysteries")));
        // Only the items containing "Episode " are counted, not any other line in the list.
        const auto episodeTexts = [this] {
            QStringList texts;
            for (int i = 0; i < w->lbEpisodesFound->count(); ++i)
                if (w->lbEpisodesFound->item(i)->text().contains("Episode "))
                    texts << w->lbEpisodesFound->item(i)->text();
            return texts;
        };
        QCOMPARE(episodeTexts().size(), 3);
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5/episodes"), 1);
        verifyIdle();

        const qint64 id = EncodeLongShowID(ProviderTVMAZE, 5);
        // Each history action is found by an object name made of a prefix and the show id.
        auto* popupItem = w->menuHistoryList->findChild<QAction*>("tmpHistory_popup" + QString::number(id));
        auto* mainItem = w->CommonMenu_History->findChild<QAction*>("tmpHistory_main" + QString::number(id));
        QVERIFY(popupItem && mainItem);
        QCOMPARE(popupItem->text(), QStringLiteral("Doctor Blake Mysteries (2013) [TVMAZE]"));
        w->edSearchSeries->clear();
        QTest::keyClick(w->edSearchSeries, Qt::Key_X); // empties the lists and the panel
        QCOMPARE(w->lbEpisodesFound->count(), 0);
        mainItem->trigger();
        QCOMPARE(w->edSearchSeries->text(), QStringLiteral("Doctor Blake Mysteries"));
        // Re-opening from history shows the provider tag even with a single provider enabled.
        QCOMPARE(listTexts(), QStringList{"Doctor Blake Mysteries (2013) [TVMAZE]"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Doctor Blake Mysteries")));
        QCOMPARE(episodeTexts().size(), 3);
        // The counts are unchanged from before, so the episodes and details came from the store.
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5/episodes"), 1);
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5"), 1);
        verifyIdle();
    }

    // A provider number opens that one show, also with its provider switched off, and leaves the
    // search results empty.
    void numberOpensOneShow() {
        startWindow();
        // Only TMDB is enabled, yet a TVMAZE number is fetched from TVMaze.
        setProviders({ProviderTMDB});
        serveTVMazeShow(*f, 82, "Game of Thrones", "2011-04-17");
        search("TVMAZE:82");
        QCOMPARE(listTexts(), QStringList{"Game of Thrones (2011) [TVMAZE]"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Game of Thrones")));
        QCOMPARE(requestsFor(f->tvmaze, "/shows/82"), 1);
        QCOMPARE(f->tmdb.requests().size() + f->tvdb.requests().size(), 0);
        QSqlQuery q = w->store().newQuery();
        // Opening by number does not write search results.
        QVERIFY(q.exec("SELECT count(*) FROM searchresults") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        verifyIdle();
    }

    // A Quit while the search chain waits for a reply (search, details, episodes, or a Force Refresh)
    // gives that request up and sends no other: the window closes while the server still holds the
    // reply back (30 s, within the 60 s request limit), and the failed fetch stores nothing.
    void quitStopsTheSearchChain_data() {
        // action picks what starts the chain, held the path whose reply is held back, and gesture
        // how the program is quit.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QString>("gesture");
        QTest::newRow("search, Quit button") << "search" << QByteArray("/search/shows") << "Quit button";
        QTest::newRow("details, Ctrl+Q") << "search" << QByteArray("/shows/5") << "Ctrl+Q";
        QTest::newRow("episodes, File -> Exit")
            << "search" << QByteArray("/shows/5/episodes") << "File -> Exit";
        QTest::newRow("episodes, window closed") << "search" << QByteArray("/shows/5/episodes") << "close";
        // A first search loads and stores everything; Force Refresh then asks for /shows/5 again,
        // and that request is the one held.
        QTest::newRow("Force Refresh, Ctrl+Q") << "refresh" << QByteArray("/shows/5") << "Ctrl+Q";
    }
    void quitStopsTheSearchChain() {
        QFETCH(QString, action);
        QFETCH(QByteArray, held);
        QFETCH(QString, gesture);
        constexpr int ReplyDelayMs = 30000;
        startWindow();
        setProviders({ProviderTVMAZE});
        // A 60 s limit is longer than the 30 s hold, so the request cannot time out by itself;
        // only the quit can end it.
        SetHttpsTimeout(std::chrono::seconds(60));
        w->Prefs.AutoDownloadEpisodes = true;
        const QString base = f->tvmaze.url();
        const QHash<QByteArray, FakeReply> replies{
            {"/search/shows?q=doctor%20blake",
             ProviderFixture::json(QJsonArray{QJsonObject{
                 {"score", 9.0},
                 {"show", tvmazereplies::show(base, 5, "Doctor Blake Mysteries", "2013-02-01", 2)}}})},
            {"/shows/5", ProviderFixture::json(tvmazereplies::show(base, 5, "Doctor Blake Mysteries",
                                                                   "2013-02-01", QJsonValue::Null))},
            {"/shows/5/episodes", ProviderFixture::json(tvmazereplies::episodes(3))}};
        for (auto it = replies.begin(); it != replies.end(); ++it)
            f->tvmaze.setReply("GET", it.key(), it.value());
        if (action == "refresh") {
            search("doctor blake");
            // The refresh case runs a full search first, so that its episodes are stored before
            // the held request.
            QCOMPARE(requestsFor(f->tvmaze, "/shows/5/episodes"), 1);
            QVERIFY(w->isVisible());
        }
        const auto episodesStored = [this] {
            QSqlQuery q = w->store().newQuery();
            return q.exec("SELECT count(*) FROM episodes") && q.next() ? q.value(0).toInt() : -1;
        };
        const int episodesBefore = episodesStored();
        // A key matches held when equal or when held is followed by a query: "/search/shows"
        // matches its "?q=..." key, but "/shows/5" does not match "/shows/5/episodes".
        for (auto it = replies.begin(); it != replies.end(); ++it)
            if (it.key().startsWith(held + '?') || it.key() == held)
                f->tvmaze.setReply("GET", it.key(), it.value().delayed(ReplyDelayMs));
        const int requestsBefore = totalRequests();

        // Runs from the Quit for as long as the server holds the reply back.
        QTimer replyHeld;
        // Started at the quit and lasting as long as the hold, so still being active at the end
        // proves the window closed before the reply could arrive.
        replyHeld.setSingleShot(true);
        replyHeld.setInterval(ReplyDelayMs);
        int requestsAtQuit = -1;
        QString captionAtQuit;
        bool otherItemActed = false;
        QTimer poll;
        // Every 10 ms checks whether the newest TVMaze request is for the held path, which means
        // the chain is now waiting on it.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, w, [&] {
            const QList<testsupport::RecordedRequest> requests = f->tvmaze.requests();
            if (requests.size() <= requestsBefore || requests.last().path() != held)
                return;
            poll.stop();
            replyHeld.start();
            // Taken before the gesture; the check after the run compares it with the final total
            // to prove nothing more was sent.
            requestsAtQuit = totalRequests();
            if (gesture == "Quit button") {
                QTest::mouseClick(w->btnQuit, Qt::LeftButton);
            } else if (gesture == "Ctrl+Q") {
                QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
            } else if (gesture == "close") {
                w->windowHandle()->close();
            } else {
                // Alt, then a click on the Files menu; Remove All Files is clicked first and must
                // do nothing, then Exit.
                QTest::keyClick(w, Qt::Key_Alt);
                QVERIFY(w->menuBarAttached());
                QTest::mouseClick(w->MainMenu, Qt::LeftButton, {},
                                  w->MainMenu->actionGeometry(w->CommonMenu_Files->menuAction()).center());
                QVERIFY(w->CommonMenu_Files->isVisible());
                // Of the menu's items only Exit acts while the window is busy.
                QObject::connect(w->CommonMenu_RemoveAllFiles, &QAction::triggered, w,
                                 [&] { otherItemActed = true; });
                QTest::mouseClick(w->CommonMenu_Files, Qt::LeftButton, {},
                                  w->CommonMenu_Files->actionGeometry(w->CommonMenu_RemoveAllFiles).center());
                QTest::mouseClick(w->CommonMenu_Files, Qt::LeftButton, {},
                                  w->CommonMenu_Files->actionGeometry(w->NotApple_Exit).center());
            }
            // Any header still busy after the quit must show the quitting caption; if none is
            // busy, captionAtQuit stays empty and the check fails.
            for (TBCLabel* header : {w->HeaderTVShows, w->HeaderTVShowDetails, w->HeaderEpisodes})
                if (header->Busy)
                    captionAtQuit = header->text();
        });
        poll.start();
        // Either call returns only after the chain has been given up and the window has closed.
        if (action == "refresh")
            QTest::mouseClick(w->btnForceRefresh, Qt::LeftButton);
        else
            search("doctor blake");

        QVERIFY(requestsAtQuit > requestsBefore);
        QCOMPARE(totalRequests(), requestsAtQuit);
        QVERIFY(!w->isVisible());
        QVERIFY(replyHeld.isActive());
        QCOMPARE(captionAtQuit, TBCLabel::QuittingCaption);
        QVERIFY(!otherItemActed);
        // The held request failed, so no episodes were added or removed.
        QCOMPARE(episodesStored(), episodesBefore);
        verifyIdle();
    }
};

TALLOWMERE_TEST_MAIN(TestSearchOnline)
#include "test_search_online.moc"
