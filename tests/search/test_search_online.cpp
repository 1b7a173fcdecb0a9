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
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// The requests a server received for one path.
int requestsFor(const FakeHttpServer& server, const QByteArray& path) {
    int n = 0;
    for (const auto& r : server.requests())
        n += r.path() == path;
    return n;
}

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
    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;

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

    void setProviders(std::initializer_list<int> providers) {
        TProviderSet set;
        for (int p : providers)
            set.insert(p);
        SetDataProviders(w->Prefs, ProviderSetToInt(set));
    }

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

    int totalRequests() const {
        return int(f->tvdb.requests().size() + f->tmdb.requests().size() + f->tvmaze.requests().size());
    }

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
        QVERIFY(f->ok);
    }

    void cleanup() {
        m_windows.reset();
        m_tmp.reset();
        f.reset();
    }

    // A fresh stored show is not fetched again, a missing or stale one once, a forced one always once.
    void fetchDecision() {
        serveTVMazeShow(*f, 210, "Doctor Who", "2005-03-26");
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
        QCOMPARE(listTexts(),
                 (QStringList{"Doctor Blake Mysteries (2013) [TVMAZE]", "Doctor Who (1963) [TMDB]",
                              "Doctor Who (2005) [TMDB]", "Doctor Who (2005) [TVMAZE]"}));
        QCOMPARE(w->lbSeriesFound->currentRow(), 0);
        QCOMPARE(w->CurrentShowID, EncodeLongShowID(ProviderTVMAZE, 5));
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Doctor Blake Mysteries")));
        QCOMPARE(w->LabelNetwork->text(), IsolatedText(QStringLiteral("BBC One")));
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5"), 1);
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
        QCOMPARE(listTexts(), QStringList{"Doctor Blake Mysteries (2013)"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Doctor Blake Mysteries")));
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
        auto* popupItem = w->menuHistoryList->findChild<QAction*>("tmpHistory_popup" + QString::number(id));
        auto* mainItem = w->CommonMenu_History->findChild<QAction*>("tmpHistory_main" + QString::number(id));
        QVERIFY(popupItem && mainItem);
        QCOMPARE(popupItem->text(), QStringLiteral("Doctor Blake Mysteries (2013) [TVMAZE]"));
        w->edSearchSeries->clear();
        QTest::keyClick(w->edSearchSeries, Qt::Key_X); // empties the lists and the panel
        QCOMPARE(w->lbEpisodesFound->count(), 0);
        mainItem->trigger();
        QCOMPARE(w->edSearchSeries->text(), QStringLiteral("Doctor Blake Mysteries"));
        QCOMPARE(listTexts(), QStringList{"Doctor Blake Mysteries (2013) [TVMAZE]"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Doctor Blake Mysteries")));
        QCOMPARE(episodeTexts().size(), 3);
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5/episodes"), 1);
        QCOMPARE(requestsFor(f->tvmaze, "/shows/5"), 1);
        verifyIdle();
    }

    // A provider number opens that one show, also with its provider switched off, and leaves the
    // search results empty.
    void numberOpensOneShow() {
        startWindow();
        setProviders({ProviderTMDB});
        serveTVMazeShow(*f, 82, "Game of Thrones", "2011-04-17");
        search("TVMAZE:82");
        QCOMPARE(listTexts(), QStringList{"Game of Thrones (2011) [TVMAZE]"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Game of Thrones")));
        QCOMPARE(requestsFor(f->tvmaze, "/shows/82"), 1);
        QCOMPARE(f->tmdb.requests().size() + f->tvdb.requests().size(), 0);
        QSqlQuery q = w->store().newQuery();
        QVERIFY(q.exec("SELECT count(*) FROM searchresults") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        verifyIdle();
    }

    // With a 1 s request limit and servers that never answer, a Quit during the search closes the
    // window once the search's requests have timed out, and not later.
    void quitDuringStalledSearch() {
        startWindow();
        setProviders({ProviderTVDB, ProviderTMDB, ProviderTVMAZE});
        SetHttpsTimeout(std::chrono::seconds(1));
        for (FakeHttpServer* server : {&f->tvdb, &f->tmdb, &f->tvmaze}) {
            server->setDefaultReply(FakeReply::stall());
            server->setReply("POST", "/login", FakeReply::stall());
        }
        bool busyAtQuit = false;
        QTimer::singleShot(300, w, [&] {
            busyAtQuit = w->IsBusy();
            QTest::mouseClick(w->btnQuit, Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        search("doctor");
        const qint64 elapsed = clock.elapsed();
        QVERIFY(busyAtQuit);
        QVERIFY(!w->isVisible());
        const int requests = totalRequests();
        QVERIFY(requests >= 1);
        qInfo("Quit took effect after %lld ms, %d requests", elapsed, requests);
        QVERIFY2(elapsed < requests * 1000 + 1000,
                 qPrintable(QStringLiteral("%1 ms for %2 requests").arg(elapsed).arg(requests)));
        verifyIdle();
    }
};

TALLOWMERE_TEST_MAIN(TestSearchOnline)
#include "test_search_online.moc"
