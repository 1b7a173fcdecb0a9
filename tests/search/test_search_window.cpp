/*
 * Drives the main window's show search, details panel and history menus through real key presses,
 * mouse clicks and menu triggers, and checks the lists, labels and store, along with what reaches
 * the clipboard, the notifications and the desktop opener. init starts a new program on a new
 * temporary portable profile for every test, with English data and TMDB and TVDB searched, and
 * with automatic episode downloads, list clearing, colon stripping and
 * TVShowYearFirstSeasonFirstEpisode off; cleanup ends it. Shows are written straight into the
 * window's store with storeShow, so number searches open them without asking a provider.
 * initTestCase points provider requests at a fake HTTP server and sends http, https, file and
 * javascript addresses to UrlRecorder instead of launching them.
 */
#include "app/bclabel.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/artwork.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "engine/cleantext.h"
#include "searchfixture.h"
#include "services/notify.h"
#include "support/layoutcheck.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

// Records the addresses the desktop's opener is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Filled in call order; init clears it, as do tests that check a second open.
    QList<QUrl> opened;
public slots:
    // QDesktopServices invokes this slot by the name "open" given to setUrlHandler, so it must
    // stay a slot of that name.
    void open(const QUrl& url) { opened << url; }
};

class TestSearchWindow : public QObject {
    Q_OBJECT

    testsupport::FakeHttpServer m_server;
    UrlRecorder m_urls;
    // The portable profile folder; it must outlive m_windows, which cleanup resets first.
    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    // Borrowed from m_windows; it dangles from cleanup until the next init sets it.
    TfmTLMR* w = nullptr;
    // Notifications caught by the handler set in init, instead of being shown.
    QList<NotificationRequest> m_notes;

    // The window's own store, so rows written here are the ones its searches read.
    Store& store() { return w->store(); }

    // Builds a complete show row from a few values. nameyear is "name (year)", or just the name
    // when there is no year. First aired is January 1 of the year ("1997" gives "1997-01-01").
    // Network, overview and link are derived from the name, provider and id, so each show's panel
    // text differs. QVERIFY inside this helper returns only from the helper, after recording the
    // failure.
    void storeShow(const QString& provider, qint64 id, const QString& language, const QString& name,
                   const QString& year, const QString& status = QString()) {
        ShowRow s;
        s.provider = provider;
        s.providerid = id;
        s.language = language;
        s.name = name;
        s.nameyear = year.isEmpty() ? name : name + " (" + year + ")";
        s.firstairedyear = year;
        s.firstaired = year + "-01-01";
        s.network = "Network of " + name;
        s.status = status;
        s.overview = "About " + name;
        s.providerlink = "https://example.org/" + provider + "/" + QString::number(id);
        QVERIFY(ReplaceTVShow(store(), s));
    }

    // Returns the first column of the first row, or -1 when the query fails or returns no row, so
    // a broken query cannot pass as a zero count.
    int count(const QString& sql) {
        QSqlQuery q = store().newQuery();
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

    // Item texts as stored, not the isolated display role that the list paints.
    QStringList listTexts(QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Types as a user would. After clear(), the first key into the empty edit empties the show
    // list, the panel and the episodes, so each search starts from an empty panel before Return
    // starts it.
    void search(const QString& text) {
        w->edSearchSeries->clear();
        w->edSearchSeries->setFocus();
        QTest::keyClicks(w->edSearchSeries, text);
        QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
    }

    // The state each show action must leave behind: not busy, not re-opening from the history, and
    // both headers back to their idle captions and busy marks.
    void verifyIdle() {
        QVERIFY(!w->IsBusy());
        QVERIFY(!w->OpeningFromHistory);
        QCOMPARE(w->HeaderTVShows->text(), QStringLiteral("TV Shows"));
        QCOMPARE(w->HeaderTVShowDetails->text(), QStringLiteral("TV Show Details"));
        QVERIFY(!w->HeaderTVShows->Busy && !w->HeaderTVShowDetails->Busy);
    }

    // The placeholders from EmptyShowDetailsTexts, with no current show (-1) and both links
    // disabled.
    void verifyEmptyPanel() {
        QCOMPARE(w->CurrentShowID, qint64(-1));
        QCOMPARE(w->LabelSeriesTitle->text(), QStringLiteral("Nothing Selected or Data Incomplete"));
        QCOMPARE(w->LabelFirstAired->text(), QStringLiteral("---"));
        QCOMPARE(w->LabelNetwork->text(), QStringLiteral("---"));
        QCOMPARE(w->LabelStatus->text(), QStringLiteral("---"));
        QCOMPARE(w->memoOverview->toPlainText(), QStringLiteral("(no overview)"));
        QVERIFY(!w->urlProviderShow->isEnabled() && !w->lblCopyProviderIDToClipboard->isEnabled());
        QCOMPARE(w->urlProviderShow->text(), QStringLiteral(" "));
    }

    // Stores the chosen providers in the preferences as the integer that ProviderSetToInt builds.
    void setProviders(std::initializer_list<int> providers) {
        TProviderSet set;
        for (int p : providers)
            set.insert(p);
        SetDataProviders(w->Prefs, ProviderSetToInt(set));
    }

private slots:
    // All four schemes go to the recorder, the refused ones included, so a test expecting no open
    // proves the window refused the address rather than the desktop ignoring it.
    void initTestCase() {
        QVERIFY(useFakeProviders(m_server));
        QDesktopServices::setUrlHandler("http", &m_urls, "open");
        QDesktopServices::setUrlHandler("https", &m_urls, "open");
        QDesktopServices::setUrlHandler("file", &m_urls, "open");
        QDesktopServices::setUrlHandler("javascript", &m_urls, "open");
    }

    // Restores the desktop's own handlers for later tests in the same process.
    void cleanupTestCase() {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // A new temporary profile and program per test keep store contents and preferences from
    // leaking between tests. The window must be exposed before keys and clicks reach it, and the
    // preferences are set after start-up so that they replace what start-up loaded.
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->SetLanguageButton(w->FindLanguageIndex("en"));
        setProviders({ProviderTMDB, ProviderTVDB});
        w->Prefs.AutoDownloadEpisodes = false;
        w->Prefs.ClearListsOnNewShow = false;
        w->Prefs.ShowNameStripColon = false;
        w->Prefs.TVShowYearFirstSeasonFirstEpisode = false;
        m_notes.clear();
        m_urls.opened.clear();
        m_server.clearRequests();
        // Notifications are recorded, not shown; the lambda captures this, so cleanup removes the
        // handler before anything else.
        SetNotificationHandler([this](const NotificationRequest& r) { m_notes << r; });
    }

    void cleanup() {
        SetNotificationHandler({});
        // The windows go before the folder they were started in.
        m_windows.reset();
        m_tmp.reset();
    }

    // A provider number opens its stored show even with that provider switched off; the search results
    // stay empty and nothing is asked.
    void numberOpensStoredShow() {
        // Only TMDB is on; the TVDB show must still open from the store.
        setProviders({ProviderTMDB});
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997", "Ended");
        search("TVDB:72449");
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"Stargate SG-1 (1997) [TVDB]"});
        QCOMPARE(w->lbSeriesFound->currentRow(), 0);
        QCOMPARE(w->CurrentShowID, EncodeLongShowID(ProviderTVDB, 72449));
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Stargate SG-1")));
        QCOMPARE(w->LabelFirstAired->text(), IsolatedText(QStringLiteral("1997-01-01")));
        QCOMPARE(w->LabelNetwork->fullText(), IsolatedText(QStringLiteral("Network of Stargate SG-1")));
        QCOMPARE(w->LabelStatus->text(), QStringLiteral("(Ended)"));
        QCOMPARE(w->memoOverview->toPlainText(), IsolatedLines(QStringLiteral("About Stargate SG-1")));
        QCOMPARE(w->urlProviderShow->text(), QStringLiteral("Open TVDB page"));
        QCOMPARE(w->lblCopyProviderIDToClipboard->text(), QStringLiteral("Copy TVDB ID"));
        QVERIFY(w->urlProviderShow->isEnabled() && w->lblCopyProviderIDToClipboard->isEnabled());
        // The new profile holds no banner file, so the frame shows its caption.
        QCOMPARE(w->BannerImage->text(), QStringLiteral("Banner not available"));
        // A number search of a stored show adds no search-results row and sends no request to the
        // fake server.
        QCOMPARE(count("SELECT count(*) FROM searchresults"), 0);
        QCOMPARE(m_server.requests().size(), 0);
        verifyIdle();
    }

    // Copy the number from the panel, paste it into the emptied search, Enter: the same show opens.
    void copiedNumberReopensTheShow() {
        storeShow("TMDB", 1399, "en", "Game of Thrones", "2011");
        search("TMDB:1399");
        // The click copies the ID text and posts exactly one notification, which uses the
        // program's icon and no comment.
        QTest::mouseClick(w->lblCopyProviderIDToClipboard, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("TMDB:1399"));
        QCOMPARE(m_notes.size(), 1);
        QCOMPARE(m_notes[0].title, QStringLiteral("Copied the ID of \"Game of Thrones\" to your clipboard"));
        QCOMPARE(m_notes[0].message, QStringLiteral("(TMDB:1399)"));
        QVERIFY(m_notes[0].comment.isEmpty());
        QVERIFY(m_notes[0].useAppIcon);

        // clear() is no key press, so the Ctrl+V that follows is the first key.
        w->edSearchSeries->clear();
        QTest::keyClick(w->edSearchSeries, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->lbSeriesFound->count(), 0); // the first key into the empty edit empties the list
        QCOMPARE(w->edSearchSeries->text(), QStringLiteral("TMDB:1399"));
        // Key_Enter, from the keypad, starts the search just as Return does.
        QTest::keyClick(w->edSearchSeries, Qt::Key_Enter);
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"Game of Thrones (2011) [TMDB]"});
        QCOMPARE(w->CurrentShowID, EncodeLongShowID(ProviderTMDB, 1399));
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Game of Thrones")));
        verifyIdle();
    }

    // With no show shown the copy link does nothing.
    void copyWithoutShowDoesNothing() {
        // A known clipboard text shows whether the handler writes anything.
        QGuiApplication::clipboard()->setText("before");
        // The handlers are called directly, as the disabled labels would not take a mouse click,
        // to check their own guard.
        w->lblCopyProviderIDToClipboardClick();
        w->urlProviderShowClick();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(m_notes.isEmpty() && m_urls.opened.isEmpty());
        verifyEmptyPanel();
    }

    // The provider page opens through the desktop's opener, only for web addresses.
    void providerPageOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://thetvdb.com/series/stargate-sg-1" << true;
        QTest::newRow("http") << "http://www.tvmaze.com/shows/204" << true;
        // Local files, scripts and a web scheme with no host are all refused, even though the
        // recorder would take them.
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https:///nohost" << false;
    }
    void providerPageOpensOnlyWebAddresses() {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        // Every stored show gets this row's link; the commit lets the window's search read it.
        QVERIFY(store().exec("UPDATE tvshows SET providerlink=?", {link}));
        QVERIFY(store().commit());
        search("TVDB:72449");
        // ShowPageURL keeps the link even when opening it is refused.
        QCOMPARE(w->ShowPageURL, link);
        QTest::mouseClick(w->urlProviderShow, Qt::LeftButton);
        QCOMPARE(m_urls.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(m_urls.opened.first(), QUrl(link));
        m_urls.opened.clear();
        // The website button opens one https address, whatever the show's link.
        QTest::mouseClick(w->btnWebsite, Qt::LeftButton);
        QCOMPARE(m_urls.opened.size(), 1);
        QCOMPARE(m_urls.opened.first().scheme(), QStringLiteral("https"));
    }

    // The first key in an empty search edit empties the show list, the panel and the episode list.
    void firstKeyInEmptyEditClears() {
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        search("TVDB:72449");
        // An episode item is added by hand, to see the first key remove it.
        w->lbEpisodesFound->addItem("Children of the Gods");
        // clear() is not a key press, so the list and the panel still stand until 'S' arrives.
        w->edSearchSeries->clear();
        QTest::keyClick(w->edSearchSeries, 'S');
        QCOMPARE(w->lbSeriesFound->count(), 0);
        QCOMPARE(w->lbEpisodesFound->count(), 0);
        verifyEmptyPanel();
        QCOMPARE(w->edSearchSeries->text(), QStringLiteral("S"));
        // A further key only forgets the current show.
        w->lbSeriesFound->addItem("kept");
        QTest::keyClick(w->edSearchSeries, Qt::Key_G);
        QCOMPARE(w->lbSeriesFound->count(), 1);
    }

    // Enter in an empty edit does not search; the button with an empty text only empties the episodes.
    void emptyTextDoesNotSearch() {
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        search("TVDB:72449");
        w->edSearchSeries->clear();
        w->lbEpisodesFound->addItem("Children of the Gods");
        QTest::mouseClick(w->btnSearchSeries, Qt::LeftButton);
        QCOMPARE(w->lbEpisodesFound->count(), 0);
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"Stargate SG-1 (1997) [TVDB]"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Stargate SG-1")));
        // The list and panel are emptied here, so Return still acts on the empty edit, just
        // without searching.
        QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
        QCOMPARE(w->lbSeriesFound->count(), 0);
        verifyEmptyPanel();
        verifyIdle();
    }

    // Provider texts are shown as they come, never read as markup.
    void providerTextsArePlain() {
        // The name, network and overview hold HTML tags that must reach the screen as written.
        storeShow("TVDB", 1, "en", "<b>Bold</b> & <i>Co</i>", "2001", "Ended");
        QVERIFY(store().exec("UPDATE tvshows SET network='<u>Net</u>', overview='<p>Not a paragraph</p>'"));
        QVERIFY(store().commit());
        search("TVDB:1");
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"<b>Bold</b> & <i>Co</i> (2001) [TVDB]"});
        // Plain-text format is what keeps these labels from interpreting the tags.
        for (QLabel* label : std::initializer_list<QLabel*>{
                 w->LabelSeriesTitle, w->LabelFirstAired, w->LabelNetwork, w->LabelStatus, w->urlProviderShow,
                 w->lblCopyProviderIDToClipboard})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("<b>Bold</b> & <i>Co</i>")));
        QCOMPARE(w->LabelNetwork->text(), IsolatedText(QStringLiteral("<u>Net</u>")));
        QCOMPARE(w->memoOverview->toPlainText(), IsolatedLines(QStringLiteral("<p>Not a paragraph</p>")));
    }

    void colonStrippedWhereSet_data() {
        QTest::addColumn<bool>("strip");
        QTest::addColumn<QString>("title");
        QTest::newRow("on") << true << "Star Trek Discovery";
        QTest::newRow("off") << false << "Star Trek: Discovery";
    }
    // The preference changes only the panel title and the notification; the list item and the
    // stored name keep the colon.
    void colonStrippedWhereSet() {
        QFETCH(bool, strip);
        QFETCH(QString, title);
        w->Prefs.ShowNameStripColon = strip;
        storeShow("TMDB", 67198, "en", "Star Trek: Discovery", "2017");
        search("TMDB:67198");
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(title));
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"Star Trek: Discovery (2017) [TMDB]"});
        QTest::mouseClick(w->lblCopyProviderIDToClipboard, Qt::LeftButton);
        QCOMPARE(m_notes.last().title, "Copied the ID of \"" + title + "\" to your clipboard");
        QCOMPARE(count("SELECT count(*) FROM tvshows WHERE name='Star Trek: Discovery'"), 1);
    }

    // Stored results fill the list; a click on an item shows that show, another click the next.
    void storedResultsFillTheListAndClicksSelect() {
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997", "Ended");
        storeShow("TMDB", 4629, "en", "Stargate SG-1", "1997", "Continuing");
        // Three results, two of them the same show from different providers; the Atlantis result
        // has no stored show.
        QVERIFY(InsertSearchResults(store(), {{72449, "Stargate SG-1", "1997", "", "TVDB"},
                                              {4629, "Stargate SG-1", "1997", "", "TMDB"},
                                              {5, "Stargate Atlantis", "2004", "", "TVDB"}}));
        QSignalSpy episodes(w, &TfmTLMR::episodesRequested);
        w->FillSeriesList();
        // The list order differs from the insertion order and matches the order of the item texts.
        QCOMPARE(listTexts(w->lbSeriesFound),
                 (QStringList{"Stargate Atlantis (2004) [TVDB]", "Stargate SG-1 (1997) [TMDB]",
                              "Stargate SG-1 (1997) [TVDB]"}));
        QCOMPARE(w->CurrentShowID, qint64(-1)); // filling selects nothing
        // A click on row 2 opens the TVDB result; the Up key then selects row 1, the TMDB one.
        QTest::mouseClick(w->lbSeriesFound->viewport(), Qt::LeftButton, {},
                          w->lbSeriesFound->visualItemRect(w->lbSeriesFound->item(2)).center());
        QCOMPARE(w->CurrentShowID, EncodeLongShowID(ProviderTVDB, 72449));
        QCOMPARE(w->LabelStatus->text(), QStringLiteral("(Ended)"));
        QTest::keyClick(w->lbSeriesFound, Qt::Key_Up);
        QCOMPARE(w->CurrentShowID, EncodeLongShowID(ProviderTMDB, 4629));
        // Its stored status, Continuing, shows as (Running).
        QCOMPARE(w->LabelStatus->text(), QStringLiteral("(Running)"));
        // The show without a row (and no provider to deliver it) empties the panel.
        QTest::keyClick(w->lbSeriesFound, Qt::Key_Up);
        verifyEmptyPanel();
        QCOMPARE(episodes.count(), 0); // AutoDownloadEpisodes is off
        verifyIdle();
    }

    // A mouse gesture selects once, at the release, the show then under the mouse: a drag over several
    // shows, a right click, a click on the current show. The episodes and the history are that show's.
    void mouseGestureSelectsAtRelease_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QList<int>>("rows"); // pressed, moved over, released
        QTest::addColumn<int>("selected");
        QTest::addRow("drag") << Qt::LeftButton << QList<int>{0, 1, 2} << 2;
        QTest::addRow("drag back to the start") << Qt::LeftButton << QList<int>{0, 1, 0} << 0;
        QTest::addRow("right click") << Qt::RightButton << QList<int>{1, 1} << 1;
        QTest::addRow("click on the current show") << Qt::LeftButton << QList<int>{0, 0} << 0;
    }
    void mouseGestureSelectsAtRelease() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QList<int>, rows);
        QFETCH(int, selected);
        storeShow("TVDB", 5, "en", "Stargate Atlantis", "2004");
        storeShow("TMDB", 4629, "en", "Stargate SG-1", "1997");
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        QVERIFY(InsertSearchResults(store(), {{72449, "Stargate SG-1", "1997", "", "TVDB"},
                                              {4629, "Stargate SG-1", "1997", "", "TMDB"},
                                              {5, "Stargate Atlantis", "2004", "", "TVDB"}}));
        w->FillSeriesList();
        {
            // Setting row 0 with signals blocked makes it current without selecting a show, as the
            // -1 check confirms; a click on it then counts as a click on the current show.
            const QSignalBlocker quiet(w->lbSeriesFound);
            w->lbSeriesFound->setCurrentRow(0);
        }
        QCOMPARE(w->CurrentShowID, qint64(-1));
        // Turned on only after filling, so episodesRequested counts the gesture alone.
        w->Prefs.AutoDownloadEpisodes = true;
        // The IDs in list order: Atlantis, SG-1 from TMDB, SG-1 from TVDB.
        const QList<qint64> ids{EncodeLongShowID(ProviderTVDB, 5), EncodeLongShowID(ProviderTMDB, 4629),
                                EncodeLongShowID(ProviderTVDB, 72449)};
        QSignalSpy episodes(w, &TfmTLMR::episodesRequested);
        QWidget* viewport = w->lbSeriesFound->viewport();
        const auto at = [this](int row) {
            return w->lbSeriesFound->visualItemRect(w->lbSeriesFound->item(row)).center();
        };
        QTest::mousePress(viewport, button, {}, at(rows.first()));
        for (int row : rows.mid(1))
            QTest::mouseMove(viewport, at(row));
        QCOMPARE(episodes.count(), 0); // nothing before the release
        QTest::mouseRelease(viewport, button, {}, at(rows.last()));
        QCOMPARE(episodes.count(), 1);
        // The single request names the show under the release.
        QCOMPARE(episodes.first().first().toLongLong(), ids[selected]);
        QCOMPARE(w->CurrentShowID, ids[selected]);
        QCOMPARE(w->lbSeriesFound->currentRow(), selected);
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(selected == 0 ? QStringLiteral("Stargate Atlantis")
                                                                         : QStringLiteral("Stargate SG-1")));
        QSqlQuery history = store().newQuery();
        // One history row means the gesture added only the released show, not each row it passed
        // over.
        QVERIFY(history.exec("SELECT provider, providerid FROM history"));
        QVERIFY(history.next());
        QCOMPARE(ProviderToLongShowID(history.value(0).toString(), history.value(1).toLongLong()),
                 ids[selected]);
        QVERIFY(!history.next());
        verifyIdle();
    }

    // With AutoDownloadEpisodes, Enter and a click both ask for the episodes of the show.
    void autoDownloadAsksForEpisodes() {
        w->Prefs.AutoDownloadEpisodes = true;
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        QSignalSpy episodes(w, &TfmTLMR::episodesRequested);
        search("TVDB:72449");
        QCOMPARE(episodes.count(), 1);
        QCOMPARE(episodes.first().first().toLongLong(), EncodeLongShowID(ProviderTVDB, 72449));
        verifyIdle();
    }

    // Selected lists are emptied (tables with the grids) when ClearListsOnNewShow is on.
    void newShowClearsSelectedListsWhereSet() {
        // A rename_files row loaded into the grids stands for a selected list that opening a show
        // must empty.
        w->Prefs.ClearListsOnNewShow = true;
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        QVERIFY(store().exec(
            "INSERT INTO rename_files (fullfilename, cleanfilename, row) VALUES ('/v/a.mkv', 'a', 0)"));
        QVERIFY(store().commit());
        w->ReloadSelectedLists();
        QCOMPARE(count("SELECT count(*) FROM rename_files"), 1);
        search("TVDB:72449");
        QCOMPARE(count("SELECT count(*) FROM rename_files"), 0);
        // The counter label is reset along with the table.
        QCOMPARE(w->LabelSelectedItems->text(), QStringLiteral("(0 Episodes, 0 Files)"));
    }

    void emptyHistoryMenus() {
        // Generated items are told apart from the fixed ones by "tmpHistory_" in their object
        // names.
        w->BuildHistoryMenus();
        QList<QAction*> generated;
        for (QAction* a : w->menuHistoryList->actions())
            if (a->objectName().contains("tmpHistory_"))
                generated << a;
        // With no history, the popup gets exactly one disabled placeholder and the main history
        // menu gets none.
        QCOMPARE(generated.size(), 1);
        QCOMPARE(generated[0]->text(), QStringLiteral("No TV Shows in History yet"));
        QCOMPARE(generated[0]->objectName(), QStringLiteral("tmpHistory_popup_empty"));
        QVERIFY(!generated[0]->isEnabled());
        for (QAction* a : w->CommonMenu_History->actions())
            QVERIFY(!a->objectName().contains("tmpHistory_"));
        QCOMPARE(w->CommonMenu_History->actions().size(), 2); // the search options and a separator
    }

    // "Law & Order" in both menus with one "&"; re-opening it from either menu, with its provider
    // switched off, shows the show in the current data language and asks for its episodes.
    void historyReopensShow_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("popup") << "tmpHistory_popup";
        QTest::newRow("main menu") << "tmpHistory_main";
    }
    void historyReopensShow() {
        QFETCH(QString, menu);
        setProviders({ProviderTMDB});
        // The show is stored in two languages under one ID; the second history row adds a TMDB
        // item to each menu.
        storeShow("TVDB", 72108, "en", "Law & Order", "1990");
        storeShow("TVDB", 72108, "de", "Law & Order (de)", "1990");
        QVERIFY(store().exec("INSERT INTO history (provider, providerid, nameyear) VALUES "
                             "('TVDB', 72108, 'Law & Order (1990) [TVDB]'), ('TMDB', 1, 'A Show [TMDB]')"));
        QVERIFY(store().commit());
        w->BuildHistoryMenus();
        const qint64 id = EncodeLongShowID(ProviderTVDB, 72108);
        // Generated object names are the menu prefix followed by the encoded show ID.
        auto* popupItem = w->menuHistoryList->findChild<QAction*>("tmpHistory_popup" + QString::number(id));
        auto* mainItem = w->CommonMenu_History->findChild<QAction*>("tmpHistory_main" + QString::number(id));
        QVERIFY(popupItem && mainItem);
        for (QAction* item : {popupItem, mainItem}) {
            QCOMPARE(item->text(), QStringLiteral("Law && Order (1990) [TVDB]"));
            // True for the popup item only: each item sits in its own menu.
            QVERIFY(w->menuHistoryList->actions().contains(item) != (item == mainItem));
        }
        // QMenu shows a doubled "&" as one and underlines nothing.
        QCOMPARE(QAction(popupItem->text()).iconText(), QStringLiteral("Law & Order (1990) [TVDB]"));

        // Switching to German before the trigger shows that the stored row is picked by the
        // current data language.
        w->SetLanguageButton(w->FindLanguageIndex("de"));
        QSignalSpy episodes(w, &TfmTLMR::episodesRequested);
        (menu == "tmpHistory_popup" ? popupItem : mainItem)->trigger();
        // The edit gets the history text with its year and tag removed, as HistorySearchText does.
        QCOMPARE(w->edSearchSeries->text(), QStringLiteral("Law & Order"));
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"Law & Order (1990) [TVDB]"});
        QCOMPARE(w->CurrentShowID, id);
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Law & Order (de)")));
        QCOMPARE(episodes.count(), 1);
        QCOMPARE(episodes.first().first().toLongLong(), id);
        // Re-opening leaves exactly one search result, this show.
        QCOMPARE(count("SELECT count(*) FROM searchresults WHERE provider='TVDB' AND providerid=72108"), 1);
        QCOMPARE(count("SELECT count(*) FROM searchresults"), 1);
        verifyIdle();
        // Rebuilding replaces the generated items instead of adding to them.
        w->BuildHistoryMenus();
        int generated = 0;
        for (QAction* a : w->menuHistoryList->actions() + w->CommonMenu_History->actions())
            generated += a->objectName().contains("tmpHistory_");
        // Two history rows in two menus give four generated items.
        QCOMPARE(generated, 4);
    }

    // A provider switched in one search-option menu is switched in the other and in the settings.
    void searchOptionsAgree() {
        setProviders({ProviderTMDB, ProviderTVDB});
        w->BuildHistoryMenus();
        QVERIFY(w->menuHistory_OptionTVDB->isChecked());
        // Triggering the popup's TVDB option unticks both menus' options and removes TVDB from the
        // preferences, leaving one provider.
        w->menuHistory_OptionTVDB->trigger();
        QVERIFY(!w->menuHistory_OptionTVDB->isChecked());
        QVERIFY(!w->menuMain_OptionTVDB->isChecked());
        QVERIFY(!w->Prefs.DataProviderSet.contains(ProviderTVDB));
        QCOMPARE(int(w->Prefs.DataProviderCount), 1);
        w->menuMain_OptionTVDB->trigger();
        QVERIFY(w->menuHistory_OptionTVDB->isChecked());
        QVERIFY(w->Prefs.DataProviderSet.contains(ProviderTVDB));
        // Whatever EnhancedSearch started as, both menus must follow the preference after the
        // toggle.
        w->menuMain_OptionEnhancedSearch->trigger();
        QCOMPARE(w->menuHistory_OptionEnhancedSearch->isChecked(), w->Prefs.EnhancedSearch);
        QCOMPARE(w->menuMain_OptionEnhancedSearch->isChecked(), w->Prefs.EnhancedSearch);
    }

    // While one show action runs, another (search, click, re-open) is ignored; a Quit waits for its end.
    void oneShowActionAtATime() {
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997");
        storeShow("TMDB", 1399, "en", "Game of Thrones", "2011");
        QVERIFY(store().exec("INSERT INTO history (provider, providerid, nameyear) VALUES "
                             "('TMDB', 1399, 'Game of Thrones (2011) [TMDB]')"));
        QVERIFY(store().commit());
        w->BuildHistoryMenus();
        bool sawBusy = false;
        QString busyCaption;
        // Runs inside the first pump of the search (its header turning busy).
        QTimer::singleShot(0, w, [&] {
            sawBusy = w->IsBusy();
            busyCaption = w->HeaderTVShows->text();
            // Each call below would start a show action if the window were idle; all of them must
            // be dropped, and the Quit held until the search ends.
            w->edSearchSeries->setText("TMDB:1399");
            w->btnSearchSeriesClick();
            QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
            w->menuHistoryList
                ->findChild<QAction*>("tmpHistory_popup" +
                                      QString::number(EncodeLongShowID(ProviderTMDB, 1399)))
                ->trigger();
            w->lbSeriesFoundClick();
            QTest::mouseClick(w->btnQuit, Qt::LeftButton);
            w->edSearchSeries->setText("TVDB:72449");
        });
        search("TVDB:72449");
        QVERIFY(sawBusy);
        QCOMPARE(busyCaption, QStringLiteral("Looking for TV Show(s)"));
        // Only the first search's show appears: none of the dropped actions ran afterwards.
        QCOMPARE(listTexts(w->lbSeriesFound), QStringList{"Stargate SG-1 (1997) [TVDB]"});
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Stargate SG-1")));
        verifyIdle();
        QVERIFY(!w->isVisible()); // the Quit took effect at the end
    }

    // A stored banner is shown; an unreadable one leaves the frame's caption, and the next show without
    // a banner does not keep the previous picture.
    void bannerFromTheArtworkCache() {
        storeShow("TVDB", 72449, "en", "Stargate SG-1", "1997", "Ended");
        storeShow("TVDB", 5, "en", "Broken Banner", "2000");
        storeShow("TVDB", 6, "en", "No Banner", "2000");
        // A valid JPEG written where ArtworkFileName puts the show's banner.
        QImage banner(758, 140, QImage::Format_RGB32);
        banner.fill(QColor(0x20, 0x40, 0x80));
        QVERIFY(banner.save(ArtworkFileName(akBanner, EncodeLongShowID(ProviderTVDB, 72449)), "JPG"));
        // A banner file whose bytes are not a picture.
        QFile broken(ArtworkFileName(akBanner, EncodeLongShowID(ProviderTVDB, 5)));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
        broken.close();
        search("TVDB:72449");
        QVERIFY(!w->BannerImage->pixmap().isNull());
        search("TVDB:5");
        // The unreadable file leaves no picture, only the frame's caption, while the rest of the
        // panel still fills.
        QVERIFY(w->BannerImage->pixmap().isNull());
        QCOMPARE(w->BannerImage->text(), QStringLiteral("Banner not available"));
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(QStringLiteral("Broken Banner")));
        // Showing a picture again just before a show with no file checks that the old pixmap is
        // cleared.
        search("TVDB:72449");
        search("TVDB:6");
        QVERIFY(w->BannerImage->pixmap().isNull());
        QCOMPARE(w->BannerImage->text(), QStringLiteral("Banner not available"));
    }

    // A look at the window with a show shown (saved in the test's temporary folder).
    // The window at its designed size and enlarged, with the longest texts its labels get: every label
    // and button shows its whole text (or an elided one with the full text as its hint), nothing of
    // one layout overlaps, and the details panel keeps its arrangement.
    void layoutAtBothSizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed size") << QSize(1277, 628);
        QTest::newRow("enlarged") << QSize(1600, 1000);
    }
    void layoutAtBothSizes() {
        QFETCH(QSize, size);
        // A long title and a TVMAZE link caption are the longest texts these labels get here.
        storeShow("TVMAZE", 82, "en", "Game of Thrones: A Rather Long Title For The Panel", "2011",
                  "Continuing");
        QImage banner(758, 140, QImage::Format_RGB32);
        banner.fill(QColor(0x20, 0x40, 0x80));
        QVERIFY(banner.save(ArtworkFileName(akBanner, EncodeLongShowID(ProviderTVMAZE, 82)), "JPG"));
        search("TVMAZE:82");
        QCOMPARE(w->urlProviderShow->fullText(), QStringLiteral("Open TVMAZE page"));
        QCOMPARE(w->LabelStatus->text(), QStringLiteral("(Running)"));
        // The widest counters the labels show.
        w->LabelSelectedEpisodes->setText(QStringLiteral("12 Episodes Selected"));
        w->LabelMatchingEpisodes->setText(QStringLiteral("12 matches"));
        w->LabelSelectedItems->setText(QStringLiteral("(120 Episodes, 120 Files)"));
        w->resize(size);
        // Waits until the window system has applied the resize; the event pass after it lets the
        // layouts settle before anything is measured.
        QTRY_COMPARE(w->size(), size);
        QCoreApplication::processEvents();

        QVERIFY(testsupport::LaidOutWell(w));
        // The status stands at the right edge of the panel, under the overview's right edge.
        const auto rightEdge = [this](QWidget* widget) {
            // Right edges in window coordinates, so widgets in different layouts can be compared.
            return widget->mapTo(w, QPoint(widget->width(), 0)).x();
        };
        QCOMPARE(rightEdge(w->LabelStatus), rightEdge(w->memoOverview));
        QVERIFY(w->LabelStatus->alignment() & Qt::AlignRight);
        // The enlarged window gives the provider links and the counter at least the designed room.
        if (size.width() > 1277) {
            QVERIFY(w->cbContinuousNumbering->width() >= w->cbContinuousNumbering->sizeHint().width());
            QVERIFY(w->LabelSelectedEpisodes->width() >= w->LabelSelectedEpisodes->sizeHint().width());
        }

        // TALLOWMERE_SCREENSHOT_DIR overrides the folder; by default the picture lands in the
        // test's temporary folder.
        const QString dir = qEnvironmentVariable("TALLOWMERE_SCREENSHOT_DIR", m_tmp->path("shots"));
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(
            QStringLiteral("%1/mainwindow-%2x%3.png").arg(dir).arg(size.width()).arg(size.height())));
    }

    // Data texts cannot reorder the program's own: the list paints the title isolated for direction,
    // while the item's text (type-ahead, history captions) and the clipboard stay as the data came.
    void dataTextsAreIsolated() {
        // An override and a newline inside the title, both of which the display form must remove.
        const QString title = QString::fromUtf8("Show \u202Ename\nend");
        storeShow("TVDB", 1002, "en", title, "1002", "Ended");
        search("TVDB:1002");
        QCOMPARE(w->lbSeriesFound->count(), 1);
        QListWidgetItem* item = w->lbSeriesFound->item(0);
        const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
        // The raw title, override and newline included, is the item's text.
        QCOMPARE(item->text(), title + " (1002) [TVDB]");
        QCOMPARE(item->data(TfmTLMR::DisplayTextRole).toString(),
                 fsi + "Show name end" + pdi + " (" + fsi + "1002" + pdi + ") [TVDB]");
        // The newline becomes a space in the label, as in the list's display form.
        QCOMPARE(w->LabelSeriesTitle->text(), fsi + "Show name end" + pdi);
        QCOMPARE(w->LabelNetwork->fullText(), IsolatedText("Network of " + title));
        QCOMPARE(w->LabelStatus->text(), QStringLiteral("(Ended)"));
        // The list paints the display text: the same item painted from its plain text looks otherwise.
        const QSize cell = w->lbSeriesFound->visualItemRect(item).size();
        // Paints row 0 through the window's own draw routine onto a white image the size of the
        // cell, so two paintings can be compared pixel by pixel.
        const auto paint = [&] {
            QImage picture(cell, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.setFont(w->lbSeriesFound->font());
            w->ListBoxDrawItem(w->lbSeriesFound, painter, 0, QRect(QPoint(), cell), false);
            return picture;
        };
        const QImage shown = paint();
        // Swapping the display role for the raw text must change the picture, which proves the
        // draw routine paints from that role.
        item->setData(TfmTLMR::DisplayTextRole, item->text());
        QVERIFY(paint() != shown);
        item->setData(TfmTLMR::DisplayTextRole,
                      fsi + "Show name end" + pdi + " (" + fsi + "1002" + pdi + ") [TVDB]");
        // Restoring the isolated text restores the same picture.
        QCOMPARE(paint(), shown);
        QTest::mouseClick(w->lblCopyProviderIDToClipboard, Qt::LeftButton);
        QCOMPARE(m_notes.size(), 1);
        // The notification quotes the raw title, control characters included.
        QCOMPARE(m_notes[0].title, "Copied the ID of \"" + title + "\" to your clipboard");
    }
};

TALLOWMERE_TEST_MAIN(TestSearchWindow)
#include "test_search_window.moc"
