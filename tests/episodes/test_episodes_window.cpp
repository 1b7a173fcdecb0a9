/*
 * Tests the main window's episode list against two stored shows: loading, aired and DVD order,
 * guarding against a second load, quitting during a load, the filter, selection menus, adding
 * episodes, the details pop-up and the AutoDetect log. init starts a portable program in a fresh
 * temporary folder, fills its store with storeShows and shows the main window. Most tests then
 * call openShow to choose a show, click Get Episodes and read the results back from the list
 * items, from SQL through column, and from the notifications collected in m_notifications. cleanup
 * tears the windows down before the folder they were started on.
 */
#include "episodesfixture.h"

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "engine/cleantext.h"
#include "engine/episodelist.h"
#include "engine/episodeloading.h"
#include "engine/namingdata.h"
#include "services/theme.h"
#include "support/layoutcheck.h"
#include "support/programstartup.h"
#include "support/testfonts.h"
#include "support/testmain.h"
#include "windows/autodetectlog.h"
#include "windows/episodedetails.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

namespace {

// Show ids as the window holds them: a multiple of LongShowIDFactor plus the provider's own id,
// 72449 or 1399, which storeShows stores under "TVDB" and "TMDB".
const qint64 Stargate = 2 * LongShowIDFactor + 72449;
const qint64 Other = 3 * LongShowIDFactor + 1399;

// Stargate SG-1 at TheTVDB: 2 specials, seasons of 10, 12 and 1 episodes, numbered and fresh; season 1
// runs the other way round on DVD. Two titles hold "bottle", one holds the header marks, one is
// untitled. The TMDB show has 9 seasons.
bool storeShows(Store& store) {
    // staleEpisodesShow gives the show row, and the fields set after it override what it gives.
    ShowRow stargate = staleEpisodesShow("TVDB", 72449, "en", "Stargate SG-1");
    stargate.nameyear = "Stargate SG-1 (1997)";
    stargate.lastupdated_episodes = "2020-05-01 10:00:00";
    // 25 rows in season order: indices 0 and 1 are the specials, 2 to 11 season 1, 12 to 23 season
    // 2, and 24 is S3E1. The fixed indices below depend on this layout.
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 72449, "en", {{0, 2}, {1, 10}, {2, 12}, {3, 1}});
    // Reverses season 1 on DVD: n = 1 gives rows[2] (S1E1) DVD episode 10, and n = 10 gives
    // rows[11] (S1E10) DVD episode 1.
    for (int n = 1; n <= 10; ++n)
        rows[1 + n].dvdepisode_float = 11 - n;
    rows[4].title = "Part__2";              // S1E3
    // An empty title keeps S1E4 out of the found list, which is why the tests count 24 listed
    // episodes out of 25.
    rows[5].title = "";                     // S1E4
    rows[18].title = "Message in a Bottle"; // S2E7
    rows[24].title = "Bottle Rocket";       // S3E1
    // Markup and an ampersand in the overview let the pop-up test check that the plot is shown as
    // plain text.
    rows[24].overview = "<i>A plot</i> & more";
    ShowRow other = staleEpisodesShow("TMDB", 1399, "en", "Other");
    other.lastupdated_episodes = "2020-05-01 10:00:00";
    // Nine seasons of two episodes and no season 0, so the TMDB list has exactly nine headers and
    // no Specials header.
    QList<SeasonPlan> nine;
    for (int s = 1; s <= 9; ++s)
        nine << SeasonPlan{s, 2};
    // Each step is chained with &&, so the first failure ends the chain and init's QVERIFY reports
    // it. Nothing is rolled back.
    return ReplaceTVShow(store, stargate) && ReplaceEpisodes(store, rows) &&
           PostProcessEpisodes(store, "TVDB", 72449, "en", {false, true}) && ReplaceTVShow(store, other) &&
           ReplaceEpisodes(store, plannedEpisodes("TMDB", 1399, "en", nine, 7000)) &&
           PostProcessEpisodes(store, "TMDB", 1399, "en", {false, true});
}

// Returns the first column of every result row as strings, in the order the query gives them.
QStringList column(Store& store, const QString& sql) {
    QStringList values;
    QSqlQuery q = store.newQuery();
    // A failed query gives a one-item list that no test expects, so the QCOMPARE fails and prints
    // "query failed" instead of comparing against an empty list.
    if (!q.exec(sql))
        return {QStringLiteral("query failed")};
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// The menu as the user sees it: hidden actions are skipped and separators become "-". Consecutive
// separators stay in, so the expected lists show them doubled where the menu has them.
QStringList visibleItems(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class TestEpisodesWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void getEpisodesListsTheShow();
    void providerDecidesTheOrderChoices();
    void secondLoadWhileRunningIsIgnored();
    void quitWaitsForTheLoad_data();
    void quitWaitsForTheLoad();
    void listsClearedOnlyForAnotherShow();
    void filterHighlightAndCounters_data();
    void filterHighlightAndCounters();
    void selectionLabelAndMenus();
    void selectThisSeasonKeepsSelection();
    void addingEpisodes();
    void loadedDataReachesListedNames();
    void detailsPopup();
    void detailsPopupDefaultsAndSize();
    void logWindow();
    void popupAndLogFitEachFont_data();
    void popupAndLogFitEachFont();

private:
    void openShow(qint64 showID, const QString& text);
    QListWidgetItem* itemNamed(const QString& title) const;
    void clickItem(const QString& title, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    int selectedCount() const { return int(w->lbEpisodesFound->selectedItems().size()); }
    // Saves a picture of widget when TALLOWMERE_SHOT_DIR names a folder.
    static void shot(QWidget* widget, const QString& name);

    // Declared before m_windows, so on destruction the windows also go before the folder. cleanup
    // resets both explicitly in that same order.
    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;
    // Each notification as "title | message", so a test can compare the whole text in one
    // QCOMPARE.
    QStringList m_notifications;
};

void TestEpisodesWindow::init() {
    m_notifications.clear();
    // Set before startup, because the program may notify while it starts. The lambda captures
    // this, so cleanup has to remove it.
    SetNotificationHandler([this](const NotificationRequest& r) {
        m_notifications << r.title + QStringLiteral(" | ") + r.message;
    });
    m_tmp = std::make_unique<testsupport::TempFolder>();
    m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
    QVERIFY(m_windows->startedOk());
    w = m_windows->fmTLMR();
    // Cleared a second time so that notifications raised during startup do not count against the
    // tests.
    m_notifications.clear();
    // The expected projected names, such as "Stargate SG-1 (1997) - 02x07 - Message in a Bottle",
    // follow from this format.
    w->Prefs.FileNameFormatString = "%NFY - %SZx%EZ - %T";
    // Every test starts with the same two shows, written into the new store before the window is
    // shown.
    QVERIFY(storeShows(w->store()));
    w->resize(1300, 900);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestEpisodesWindow::cleanup() {
    // The windows go before the temporary folder they were started on. The handler is reset after
    // them because its lambda points at this test object.
    m_windows.reset();
    m_tmp.reset();
    SetNotificationHandler({});
}

void TestEpisodesWindow::openShow(qint64 showID, const QString& text) {
    // As the show search leaves it: the show's item chosen in the list and current.
    w->lbSeriesFound->clear();
    // The show id goes under Qt::UserRole on the found-show item. CurrentShowID is set as well, so
    // the window does not depend on a selection signal.
    auto* item = new QListWidgetItem(text, w->lbSeriesFound);
    item->setData(Qt::UserRole, showID);
    w->lbSeriesFound->setCurrentItem(item);
    w->CurrentShowID = showID;
}

QListWidgetItem* TestEpisodesWindow::itemNamed(const QString& title) const {
    // Episode items read "number\ttitle" and are matched on the part after the tab. Headers such
    // as "__Season 1" have no tab, so that part is empty for them and they match on their whole
    // text instead.
    for (int i = 0; i < w->lbEpisodesFound->count(); ++i)
        if (w->lbEpisodesFound->item(i)->text().section('\t', 1) == title ||
            w->lbEpisodesFound->item(i)->text() == title)
            return w->lbEpisodesFound->item(i);
    return nullptr;
}

void TestEpisodesWindow::clickItem(const QString& title, Qt::KeyboardModifiers modifiers) {
    QListWidgetItem* item = itemNamed(title);
    QVERIFY2(item, qPrintable(title));
    // Scrolls first, because visualItemRect of a row outside the viewport would send the click
    // somewhere else or nowhere.
    w->lbEpisodesFound->scrollToItem(item);
    QTest::mouseClick(w->lbEpisodesFound->viewport(), Qt::LeftButton, modifiers,
                      w->lbEpisodesFound->visualItemRect(item).center());
}

void TestEpisodesWindow::shot(QWidget* widget, const QString& name) {
    // Screenshots are off unless the variable is set, so a normal run writes no files.
    const QString dir = qEnvironmentVariable("TALLOWMERE_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(name + ".png"));
}

void TestEpisodesWindow::getEpisodesListsTheShow() {
    // Nothing chosen: the button only empties the list.
    w->lbEpisodesFound->addItem("left over");
    // Nothing is current in the show list, so the click only clears the left-over item.
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QCOMPARE(w->lbEpisodesFound->count(), 0);

    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    // 4 headers and 24 titled episodes, in aired order with the stored widths.
    QCOMPARE(w->lbEpisodesFound->count(), 28);
    QCOMPARE(w->lbEpisodesFound->item(0)->text(), QString("__Specials"));
    // Headers carry SeasonHeaderID instead of an episode id. Counters and the Add commands rely on
    // this to skip them.
    QCOMPARE(w->lbEpisodesFound->item(0)->data(Qt::UserRole).toLongLong(), SeasonHeaderID);
    QCOMPARE(w->lbEpisodesFound->item(1)->text(), QString("01\tS0E1"));
    QCOMPARE(w->lbEpisodesFound->item(3)->text(), QString("__Season 1"));
    QCOMPARE(w->lbEpisodesFound->item(6)->text(), QString("03\tPart__2"));
    QVERIFY(!itemNamed("S1E4")); // untitled
    QCOMPARE(w->HeaderEpisodes->text(), QString("Episodes"));
    QVERIFY(!w->HeaderEpisodes->Busy);
    QVERIFY(!w->IsBusy());
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("0 Episodes Selected"));
    // A successful load writes one history row, holding the show's nameyear with the provider in
    // brackets.
    QCOMPARE(column(w->store(), "SELECT nameyear FROM history"), QStringList{"Stargate SG-1 (1997) [TVDB]"});
    shot(w, "mainwindow-episodes");

    // The continuous numbering and the DVD order rebuild the list.
    w->cbContinuousNumbering->setChecked(true);
    // Changing the checkbox rebuilds the list at once, with no extra click. The count stays 28
    // because only the numbers change.
    QCOMPARE(w->lbEpisodesFound->count(), 28);
    // Continuous numbering skips the specials: season 1 has 10 episodes and season 2 has 12, so
    // S3E1 is 10 + 12 + 1 = 23.
    QCOMPARE(itemNamed("Bottle Rocket")->text(), QString("23\tBottle Rocket"));
    QVERIFY(!w->HeaderEpisodes->Busy);
    w->cbContinuousNumbering->setChecked(false);
    // Unchecking brings back numbering within the season, so S3E1 shows as 01 again.
    QCOMPARE(itemNamed("Bottle Rocket")->text(), QString("01\tBottle Rocket"));
}

void TestEpisodesWindow::providerDecidesTheOrderChoices() {
    // Collects the season 1 rows: from the row after the "__Season 1" header up to the next item
    // whose text starts with "__".
    const auto seasonOne = [this] {
        QStringList texts;
        const int header = w->lbEpisodesFound->row(itemNamed("__Season 1"));
        for (int i = header + 1; i < w->lbEpisodesFound->count(); ++i) {
            const QString text = w->lbEpisodesFound->item(i)->text();
            if (text.startsWith("__"))
                break;
            texts << text;
        }
        return texts;
    };
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QVERIFY(w->rbDVDSortOrder->isVisibleTo(w));
    // Aired order has no "04" because S1E4 has no title. The numbers are kept rather than
    // renumbered.
    QCOMPARE(seasonOne(), (QStringList{"01\tS1E1", "02\tS1E2", "03\tPart__2", "05\tS1E5", "06\tS1E6",
                                       "07\tS1E7", "08\tS1E8", "09\tS1E9", "10\tS1E10"}));
    w->rbDVDSortOrder->setChecked(true);
    QCOMPARE(w->lbEpisodesFound->count(), 28);
    // DVD order sorts by the reversed numbers from storeShows. S1E3 holds DVD number 8, and 07 is
    // missing because it belongs to untitled S1E4.
    QCOMPARE(seasonOne(), (QStringList{"01\tS1E10", "02\tS1E9", "03\tS1E8", "04\tS1E7", "05\tS1E6",
                                       "06\tS1E5", "08\tPart__2", "09\tS1E2", "10\tS1E1"}));

    // TMDB has no DVD order: the button goes and the aired order is forced.
    openShow(Other, "Other");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QVERIFY(!w->rbDVDSortOrder->isVisibleTo(w));
    // Aired order must be forced here because the DVD order chosen above would otherwise remain
    // set for a provider that has none.
    QVERIFY(w->rbAirDateSort->isChecked());
    QStringList headers;
    for (int i = 0; i < w->lbEpisodesFound->count(); ++i)
        if (w->lbEpisodesFound->item(i)->data(Qt::UserRole).toLongLong() == SeasonHeaderID)
            headers << w->lbEpisodesFound->item(i)->text();
    QCOMPARE(headers.size(), 9);
    QCOMPARE(headers.first(), QString("__Season 1"));
    QCOMPARE(headers.last(), QString("__Season 9"));
}

void TestEpisodesWindow::secondLoadWhileRunningIsIgnored() {
    openShow(Stargate, "Stargate SG-1 (1997)");
    // The load pumps messages while its header turns busy; a click arriving then must not start a
    // second load that fills the list twice.
    bool tried = false;
    // A zero timer fires only when the event loop runs, so tried being true afterwards shows that
    // the load processed events while it ran.
    QTimer::singleShot(0, w, [&] {
        tried = true;
        QVERIFY(w->HeaderEpisodes->Busy);
        // Calls the handler directly, as a click delivered mid-load would, while Busy is still
        // set.
        w->btnGetEpisodesClick(w->btnGetEpisodes);
    });
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QVERIFY(tried);
    // Still 28 rather than 56, so the second call neither appended the episodes again nor left the
    // busy state set.
    QCOMPARE(w->lbEpisodesFound->count(), 28);
    QVERIFY(!w->HeaderEpisodes->Busy);
    QVERIFY(!w->IsBusy());
}

// Quit during Get Episodes or Force Refresh closes the window when the load has ended (its history
// row written). The refresh, which no provider answers here, loads the stored show, whose year then
// comes from its first episode.
void TestEpisodesWindow::quitWaitsForTheLoad_data() {
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QString>("history");
    QTest::newRow("Get Episodes") << false << "Stargate SG-1 (1997) [TVDB]";
    QTest::newRow("Force Refresh") << true << "Stargate SG-1 (2001) [TVDB]";
}

void TestEpisodesWindow::quitWaitsForTheLoad() {
    QFETCH(bool, refresh);
    openShow(Stargate, "Stargate SG-1 (1997)");
    bool busy = false;
    bool visibleMeanwhile = false;
    // Quit is clicked while the load is still processing events. The window has to stay visible at
    // that point and close only after the history row is written.
    QTimer::singleShot(0, w, [&] {
        busy = w->IsBusy();
        QTest::mouseClick(w->btnQuit, Qt::LeftButton);
        visibleMeanwhile = w->isVisible();
    });
    // mouseClick returns only after the whole load, so every check below sees the state after the
    // load ended.
    QTest::mouseClick(refresh ? w->btnForceRefresh : w->btnGetEpisodes, Qt::LeftButton);
    QVERIFY(busy);
    QVERIFY(visibleMeanwhile);
    QFETCH(QString, history);
    QCOMPARE(column(w->store(), "SELECT nameyear FROM history"), QStringList{history});
    QVERIFY(!w->HeaderEpisodes->Busy);
    QVERIFY(!w->IsBusy());
    QVERIFY(!w->isVisible());
}

void TestEpisodesWindow::listsClearedOnlyForAnotherShow() {
    // With this preference on, the rename list is emptied when another show is loaded, but kept
    // when the same one is loaded again.
    w->Prefs.ClearListsOnNewShow = true;
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    clickItem("S1E1");
    clickItem("S1E2", Qt::ControlModifier);
    QTest::mouseClick(w->btnAddEpisodes, Qt::LeftButton);
    // The count comes from the rename_episodes table, which is what the grid shows.
    QCOMPARE(column(w->store(), "SELECT count(*) FROM rename_episodes"), QStringList{"2"});

    // The same show again keeps the lists (its forced refresh too: see the online test).
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QCOMPARE(column(w->store(), "SELECT count(*) FROM rename_episodes"), QStringList{"2"});
    QCOMPARE(w->sgSelectedEpisodes->rowCount(), 2);
    QCOMPARE(w->lbEpisodesFound->count(), 28);

    openShow(Other, "Other");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    // Loading a different show empties both the table and the grid.
    QCOMPARE(column(w->store(), "SELECT count(*) FROM rename_episodes"), QStringList{"0"});
    QCOMPARE(w->sgSelectedEpisodes->rowCount(), 0);
}

void TestEpisodesWindow::filterHighlightAndCounters_data() {
    // One data row per test font, so the highlight geometry is checked in each of them.
    testsupport::AddFontRows();
}

void TestEpisodesWindow::filterHighlightAndCounters() {
    QFETCH(QFont, font);
    TALLOWMERE_USE_FONT(used, font);
    // The show's titles in another language are stored but not listed: the counter leaves them out.
    QList<EpisodeRow> german = plannedEpisodes("TVDB", 72449, "de", {{1, 2}}, 5000);
    german[0].title = "Die Flaschenpost (Bottle)";
    QVERIFY(ReplaceEpisodes(w->store(), german));
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    QTest::keyClicks(w->edFind, "bottle");
    QCOMPARE(w->EpisodeFilter, QString("bottle"));
    // Matching ignores case: lower-case "bottle" matches "Message in a Bottle" and "Bottle
    // Rocket".
    QCOMPARE(w->LabelMatchingEpisodes->text(), QString("2 matches"));

    // The first match in a title is highlighted, in the list's highlight colour, and only there. The
    // fill spans the item's height, so its top row shows it apart from the letters drawn on it.
    QListWidget* list = w->lbEpisodesFound;
    QCOMPARE(QFontInfo(list->font()).family(), font.family());
    const QColor highlight = list->palette().color(QPalette::Highlight);
    // Returns the x positions on the item's top pixel row that are exactly the highlight colour.
    // Glyphs do not reach that row, so only the fill shows there.
    const auto highlightedColumns = [&](const QString& title) {
        QListWidgetItem* item = itemNamed(title);
        list->scrollToItem(item);
        const QRect r = list->visualItemRect(item);
        const QImage image = list->viewport()->grab().toImage();
        QList<int> columns;
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, r.top()) == highlight)
                columns << x;
        return columns;
    };
    const QList<int> bottle = highlightedColumns("Message in a Bottle");
    QVERIFY(!bottle.isEmpty());
    // One unbroken run of columns: its size equals last minus first plus one.
    QCOMPARE(bottle.size(), bottle.last() - bottle.first() + 1);
    const QFontMetrics metrics(list->font());
    // The title is expected to start one pixel past the width of "999    ", which is where the
    // number column ends. matchX and afterX are measured from there.
    const int titleX = metrics.horizontalAdvance("999    ") + 1;
    const int matchX = titleX + metrics.horizontalAdvance("Message in a ");
    const int afterX = titleX + metrics.horizontalAdvance("Message in a Bottle");
    QVERIFY2(qAbs(bottle.first() - matchX) <= 1, qPrintable(QString::number(bottle.first())));
    // The fill ends at afterX - 1, the last column of "Bottle". A tolerance of one pixel allows
    // for rounding of the advances.
    QVERIFY2(qAbs(bottle.last() - (afterX - 1)) <= 1, qPrintable(QString::number(bottle.last())));
    // The match's letters lie inside the fill, the others' outside it.
    {
        QListWidgetItem* item = itemNamed("Message in a Bottle");
        const QRect r = list->visualItemRect(item);
        const QImage image = list->viewport()->grab().toImage();
        const QColor matchInk = list->palette().color(QPalette::HighlightedText);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool inFill = x >= bottle.first() && x <= bottle.last();
                // Compares whole colours exactly, so anti-aliased edge pixels that match neither
                // colour are not checked.
                if (c == matchInk)
                    QVERIFY2(inFill, qPrintable(QString("match ink at %1,%2").arg(x).arg(y)));
                if (c == TextColor)
                    QVERIFY2(!inFill, qPrintable(QString("other ink at %1,%2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(highlightedColumns("S1E1").isEmpty());
    shot(list, "episodes-filter");

    // "_" and "%" are plain characters, in the count as in the highlight.
    w->edFind->clear();
    QTest::keyClicks(w->edFind, "_");
    // "_" matches only Part__2, and counts once even though it holds two underscores. Taken as a
    // wildcard, "_" or "%" would match every title, so 1 and 0 show that both are literal.
    QCOMPARE(w->LabelMatchingEpisodes->text(), QString("1 match"));
    QVERIFY(!highlightedColumns("Part__2").isEmpty());
    QVERIFY(highlightedColumns("S1E1").isEmpty());
    w->edFind->clear();
    QTest::keyClicks(w->edFind, "%");
    QCOMPARE(w->LabelMatchingEpisodes->text(), QString("0 matches"));

    w->edFind->clear();
    QTest::keyClicks(w->edFind, "message IN");
    QCOMPARE(w->LabelMatchingEpisodes->text(), QString("1 match"));
    // Clearing the filter also empties the counter label, rather than showing "0 matches", and
    // removes the highlight.
    QTest::mouseClick(w->btnClearFind, Qt::LeftButton);
    QCOMPARE(w->edFind->text(), QString());
    QCOMPARE(w->LabelMatchingEpisodes->text(), QString());
    QVERIFY(highlightedColumns("Message in a Bottle").isEmpty());
}

void TestEpisodesWindow::selectionLabelAndMenus() {
    // An empty list: the menu says so and offers nothing else.
    QListWidget* list = w->lbEpisodesFound;
    // The list is still empty here, so any point in it lies below every item.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(w->menuEpisodes->isVisible());
    QCOMPARE(visibleItems(w->menuEpisodes), (QStringList{"-", "Nothing to do here - your list is empty"}));
    // The empty-list entry is there only as information and is disabled.
    QVERIFY(!w->menuEpisodesEmptyList->isEnabled());
    w->menuEpisodes->close();

    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    clickItem("S1E1");
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("1 Episode Selected"));
    // A header can be selected but is not counted: two items are selected, the label still says 1.
    clickItem("__Season 2", Qt::ControlModifier); // headers can be clicked, but are not counted
    QCOMPARE(selectedCount(), 2);
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("1 Episode Selected"));

    // Right-clicking below the last item: no item, the menu still opens, the selection stays.
    list->scrollToBottom();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // Makes sure the click point really lies below the last item inside the viewport. Otherwise
    // the test would right-click an item instead.
    QVERIFY(last.bottom() + 5 < list->viewport()->height());
    w->lbEpisodesFoundTag = 7;
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, last.bottom() + 5));
    // lbEpisodesFoundTag holds the row under the right-click, and -1 when there is none. Setting
    // it to 7 first shows that the click overwrote it.
    QCOMPARE(w->lbEpisodesFoundTag, -1);
    QTRY_VERIFY(w->menuEpisodes->isVisible());
    QCOMPARE(
        visibleItems(w->menuEpisodes),
        (QStringList{"Add Selected Episode(s)", "-", "-", "Select this Season", "Select All Normal Episodes",
                     "Select All Episodes", "Select Inverse", "-", "Deselect All"}));
    w->menuEpisodes->close();
    QCOMPARE(selectedCount(), 2);

    w->menuEpisodesSelectInverse->trigger();
    // Inverse of {S1E1, __Season 2} over 24 episodes leaves 23 episodes counted, and the header
    // comes out of the selection.
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("23 Episodes Selected"));
    QVERIFY(!itemNamed("__Season 2")->isSelected());
    QVERIFY(!itemNamed("S1E1")->isSelected());
    w->CommonMenu_SelectAllNormalEpisodes->trigger();
    // All normal episodes are the 24 minus the 2 specials, which gives 22.
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("22 Episodes Selected"));
    QVERIFY(!itemNamed("S0E1")->isSelected());
    w->CommonMenu_SelectAllFoundEpisodes->trigger();
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("24 Episodes Selected"));
    // selectedCount equals the label, so selecting all leaves the four headers unselected.
    QCOMPARE(selectedCount(), 24);
    w->CommonMenu_DeselectAllFoundEpisodes->trigger();
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("0 Episodes Selected"));
}

void TestEpisodesWindow::selectThisSeasonKeepsSelection() {
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    clickItem("S1E1");
    QListWidgetItem* target = itemNamed("S2E3");
    w->lbEpisodesFound->scrollToItem(target);
    QTest::mouseClick(w->lbEpisodesFound->viewport(), Qt::RightButton, {},
                      w->lbEpisodesFound->visualItemRect(target).center());
    // The right-click records the row under the cursor. Select this Season works from that row,
    // not from the selection.
    QCOMPARE(w->lbEpisodesFoundTag, w->lbEpisodesFound->row(target));
    QVERIFY(!target->isSelected()); // the right button leaves the selection alone
    QTRY_VERIFY(w->menuEpisodes->isVisible());
    QVERIFY(visibleItems(w->menuEpisodes).contains("Show Episode Details"));
    w->menuEpisodesSelectThisSeason->trigger();
    w->menuEpisodes->close();
    // Season 2's 12 episodes are added to the S1E1 that was already selected, 13 in all. Its
    // header stays unselected.
    QCOMPARE(selectedCount(), 13);
    QVERIFY(itemNamed("S1E1")->isSelected());
    QVERIFY(itemNamed("Message in a Bottle")->isSelected());
    QVERIFY(!itemNamed("__Season 2")->isSelected());
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("13 Episodes Selected"));

    // On a header nothing is added.
    w->CommonMenu_DeselectAllFoundEpisodes->trigger();
    // With the tag on a header there is no season to take, so the selection stays empty.
    w->lbEpisodesFoundTag = w->lbEpisodesFound->row(itemNamed("__Season 2"));
    w->menuEpisodesSelectThisSeason->trigger();
    QCOMPARE(selectedCount(), 0);
}

// Get Episodes (and Force Refresh, which ends with it) stores what the provider sends: the names
// of listed episodes follow at once, so that the rename uses the title the list shows.
void TestEpisodesWindow::loadedDataReachesListedNames() {
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    clickItem("Message in a Bottle");
    QTest::mouseClick(w->btnAddEpisodes, Qt::LeftButton);
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0),
             QString("Stargate SG-1 (1997) - 02x07 - Message in a Bottle"));

    // As a load stores a changed title.
    QVERIFY(
        w->store().exec("UPDATE episodes SET title='Message in a Jar' WHERE title='Message in a Bottle'"));
    QVERIFY(w->store().commit());
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    const QString renamed = "Stargate SG-1 (1997) - 02x07 - Message in a Jar";
    // The next Get Episodes rewrites the stored file name of the episode already in the rename
    // list, and the grid cell shows the new name.
    QCOMPARE(column(w->store(), "SELECT cleanfilename FROM rename_episodes"), QStringList{renamed});
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), renamed);
}

void TestEpisodesWindow::addingEpisodes() {
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    clickItem("S1E1");
    clickItem("__Season 2", Qt::ControlModifier);
    clickItem("Part__2", Qt::ControlModifier);
    clickItem("Message in a Bottle", Qt::ControlModifier);
    QTest::mouseClick(w->btnAddEpisodes, Qt::LeftButton);

    // In the found list's order, the header left out, the title with "__" kept.
    QCOMPARE(column(w->store(), "SELECT title FROM rename_episodes ORDER BY row"),
             (QStringList{"S1E1", "Part__2", "Message in a Bottle"}));
    QCOMPARE(w->sgSelectedEpisodes->rowCount(), 3);
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 2),
             QString("Stargate SG-1 (1997) - 02x07 - Message in a Bottle"));
    QCOMPARE(w->LabelSelectedItems->text(), QString("(3 Episodes, 0 Files)"));
    // None of the three episodes has a file yet, so all three are reported missing. The two
    // trailing spaces are part of the label text.
    QCOMPARE(w->LabelSelectedItemsWarning->text(), QString("3 Files Missing  "));
    // Adding clears the found list's selection.
    QCOMPARE(selectedCount(), 0);
    QCOMPARE(w->LabelSelectedEpisodes->text(), QString("0 Episodes Selected"));
    QVERIFY2(m_notifications.isEmpty(), qPrintable(m_notifications.join(";")));
    w->ShowAutoDetectLog();
    const QStringList log = m_windows->fmAutoDetectLog()->MemoLog->toPlainText().split('\n');
    m_windows->fmAutoDetectLog()->close();
    // Three log lines after three episodes were added. Only the first line's shape is checked.
    QCOMPARE(log.size(), 3);
    QVERIFY(log.first().startsWith("****** EpisodeID:"));
    QVERIFY(log.first().endsWith("  -- Direct:0  -- Linked:0"));

    // Enter adds the selection too; one already listed is refused with a notification.
    // All or nothing: a selection whose last episode cannot be stored adds none of them.
    QVERIFY(w->store().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON rename_episodes "
                            "WHEN NEW.title='S1E6' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    clickItem("S1E5");
    clickItem("S1E6", Qt::ControlModifier);
    QStringList boxes;
    const MessageBoxHandler oldBox =
        SetMessageBoxHandler([&](const QString& text, TMessageKind) { boxes << text; });
    QTest::mouseClick(w->btnAddEpisodes, Qt::LeftButton);
    SetMessageBoxHandler(oldBox);
    // Still 3, so the S1E5 insert was undone along with the failed one.
    QCOMPARE(column(w->store(), "SELECT count(*) FROM rename_episodes"), QStringList{"3"});
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("The episodes could not be added to the list:\n") &&
                 boxes.first().contains("refused"),
             qPrintable(boxes.first()));
    QCOMPARE(w->sgSelectedEpisodes->rowCount(), 3);
    QVERIFY(w->store().exec("DROP TRIGGER refuse"));

    clickItem("Message in a Bottle");
    clickItem("S1E2", Qt::ControlModifier);
    // Return adds the selection just as the button does. The duplicate raises one notification,
    // and S1E2 is still added.
    QTest::keyClick(w->lbEpisodesFound, Qt::Key_Return);
    QCOMPARE(m_notifications,
             QStringList{"Episode Not Added - already in your list | Episode: \"Message in a Bottle\""});
    QCOMPARE(column(w->store(), "SELECT title FROM rename_episodes ORDER BY row"),
             (QStringList{"S1E1", "Part__2", "Message in a Bottle", "S1E2"}));

    // A double click adds the item clicked.
    QListWidgetItem* rocket = itemNamed("Bottle Rocket");
    w->lbEpisodesFound->scrollToItem(rocket);
    // The double click is preceded by a single click, as in real use, so the item is already
    // selected when the double click arrives.
    clickItem("Bottle Rocket"); // the first click of the double click
    QTest::mouseDClick(w->lbEpisodesFound->viewport(), Qt::LeftButton, {},
                       w->lbEpisodesFound->visualItemRect(rocket).center());
    // Bottle Rocket becomes the fifth listed episode, after S1E1, Part__2, Message in a Bottle and
    // S1E2.
    QCOMPARE(column(w->store(), "SELECT title FROM rename_episodes ORDER BY row").last(),
             QString("Bottle Rocket"));

    // Add All Normal Episodes: every episode not yet listed, the specials left out.
    m_notifications.clear();
    w->CommonMenu_AddAllNormalEpisodes->trigger();
    QCOMPARE(column(w->store(), "SELECT count(*) FROM rename_episodes"), QStringList{"22"});
    // 22 normal episodes, of which 5 were already listed. Each of those 5 raises a notification
    // and the other 17 are added, giving 22 rows.
    QCOMPARE(m_notifications.size(), 5);
    QCOMPARE(w->LabelSelectedItems->text(), QString("(22 Episodes, 0 Files)"));
    shot(w, "mainwindow-added");
}

void TestEpisodesWindow::detailsPopup() {
    openShow(Stargate, "Stargate SG-1 (1997)");
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
    TfmEpisodeDetails* popup = m_windows->fmEpisodeDetails();

    // Not for a header, not for two items.
    clickItem("__Season 3");
    // A header alone does not open the pop-up, and neither do two selected episodes.
    w->menuEpisodesDetails->trigger();
    QVERIFY(!popup->isVisible());
    clickItem("S1E1");
    clickItem("S1E2", Qt::ControlModifier);
    w->menuEpisodesDetails->trigger();
    QVERIFY(!popup->isVisible());

    clickItem("Bottle Rocket");
    const QRect screen = w->screen()->availableGeometry();
    // The cursor is near the screen's bottom-right corner, so placing the pop-up by the cursor
    // would go off screen. The geometry check below proves it was moved back.
    QCursor::setPos(screen.right() - 5, screen.bottom() - 5);
    w->menuEpisodesDetails->trigger();
    QVERIFY(popup->isVisible());
    QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(popup->lblTitle->text(), IsolatedText("Bottle Rocket"));
    // Shown as plain text, so the markup and the ampersand appear literally.
    QCOMPARE(popup->lblPlot->text(), IsolatedLines("<i>A plot</i> & more"));
    QCOMPARE(popup->lblPlot->textFormat(), Qt::PlainText);
    QCOMPARE(popup->lblAiredSeason->text(), QString("3"));
    QCOMPARE(popup->lblAiredEpisode->text(), QString("1"));
    QCOMPARE(popup->lblDVDSeason->text(), QString("3"));
    QCOMPARE(popup->lblAired->text(), QString("2001-01-25"));
    const qint64 id = itemNamed("Bottle Rocket")->data(Qt::UserRole).toLongLong();
    // The label must match BuildFileName for the same episode id and format. The next line pins
    // the actual text.
    QCOMPARE(popup->lblProjectedFilename->text(),
             BuildFileName(w->store(), "en", w->Prefs, w->Prefs.FileNameFormatString, int(id), false, false,
                           false, false, false));
    QCOMPARE(popup->lblProjectedFilename->text(), QString("Stargate SG-1 (1997) - 03x01 - Bottle Rocket"));
    // Placed by the rule, then kept on the screen, and not resizable.
    QVERIFY2(
        screen.contains(popup->geometry()),
        qPrintable(
            QString("%1,%2 %3x%4").arg(popup->x()).arg(popup->y()).arg(popup->width()).arg(popup->height())));
    // Minimum and maximum both equal the current size, so the pop-up cannot be resized.
    QCOMPARE(popup->minimumSize(), popup->size());
    QCOMPARE(popup->maximumSize(), popup->size());
    shot(popup, "episode-details");

    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());

    // A click anywhere outside closes it.
    QCursor::setPos(screen.topLeft() + QPoint(50, 50));
    w->menuEpisodesDetails->trigger();
    QVERIFY(popup->isVisible());
    // Placed 20 pixels right of the cursor at the same height: the cursor at (50, 50) from the
    // screen corner gives (70, 50).
    QCOMPARE(popup->pos(), screen.topLeft() + QPoint(70, 50));
    // Through the window system, as a real click arrives: the pop-up is asked first.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!popup->isVisible());
}

void TestEpisodesWindow::detailsPopupDefaultsAndSize() {
    // A pop-up of its own, not the program's, so its defaults are seen before any episode is
    // shown.
    TfmEpisodeDetails popup;
    for (QLabel* label : {popup.lblAired, popup.lblAiredSeason, popup.lblAiredEpisode, popup.lblDVDSeason,
                          popup.lblDVDEpisode})
        QCOMPARE(label->text(), QString("N/A"));
    QCOMPARE(popup.lblProjectedFilenameLabel->text(), QString("Projected Filename (dummy data):"));
    QCOMPARE(popup.lblPlotLabel->text(), QString("Plot/Overview:"));

    // A short name: the narrowest width; a long one: its right edge and the margin.
    popup.lblProjectedFilename->setText("a.mkv");
    popup.show();
    QCOMPARE(popup.width(), TfmEpisodeDetails::MinimumWidth);
    const QRect name = popup.lblProjectedFilename->geometry();
    // The projected name is the bottom-most widget: the height ends one EdgeMargin below it.
    QCOMPARE(popup.height(), name.y() + name.height() + TfmEpisodeDetails::EdgeMargin);
    popup.close();
    popup.lblProjectedFilename->setText(QString(120, QLatin1Char('W')));
    popup.show();
    const QRect wide = popup.lblProjectedFilename->geometry();
    QVERIFY(wide.width() > TfmEpisodeDetails::MinimumWidth);
    // 120 "W"s are wider than the minimum, so the width follows the label's right edge plus
    // EdgeMargin.
    QCOMPARE(popup.width(), wide.x() + wide.width() + TfmEpisodeDetails::EdgeMargin);
    popup.close();

    // A very long overview in a pop-up cut to the screen's height: the overview scrolls, the name
    // keeps its place at the bottom.
    popup.lblPlot->setText(QString("A long story told at length. ").repeated(400));
    popup.show();
    // The plot alone makes the natural height exceed 600, so a fixed 400 has to cut it.
    QVERIFY(popup.height() > 600);
    popup.setFixedSize(popup.width(), 400);
    const QRect cutName = popup.lblProjectedFilename->geometry();
    // With the height cut, the name stays one EdgeMargin above the bottom, and the plot area
    // shrinks and scrolls.
    QCOMPARE(cutName.y() + cutName.height() + TfmEpisodeDetails::EdgeMargin, 400);
    QVERIFY(popup.plotScroll->geometry().bottom() < popup.lblProjectedFilenameLabel->y());
    QVERIFY(popup.plotScroll->geometry().top() > popup.lblPlotLabel->geometry().bottom());
    QVERIFY(popup.plotScroll->verticalScrollBar()->maximum() > 0);
    // The plot label keeps the full height its text needs at its width. The scroll area scrolls it
    // rather than squeezing it.
    QVERIFY(popup.lblPlot->height() >= popup.lblPlot->heightForWidth(popup.lblPlot->width()));
    QVERIFY(popup.plotScroll->geometry().right() < popup.width());
    popup.close();
}

void TestEpisodesWindow::logWindow() {
    TfmAutoDetectLog* log = m_windows->fmAutoDetectLog();
    QCOMPARE(log->windowTitle(), QString("TLMR - AutoDetect Log"));
    QVERIFY(!log->isVisible());
    // F3 on the main window opens the log.
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(log->isVisible());

    w->AddAutoDetectLog("first line");
    w->AddAutoDetectLog("second <b>line</b>");
    // Lines added while the window is open show once events are handled.
    QTRY_COMPARE(log->MemoLog->toPlainText(), QString("first line\nsecond <b>line</b>"));
    shot(log, "autodetect-log");
    QTest::mouseClick(log->Button1, Qt::LeftButton);
    QCOMPARE(log->MemoLog->toPlainText(), QString());
    w->AddAutoDetectLog("after clearing");
    QTRY_COMPARE(log->MemoLog->toPlainText(), QString("after clearing"));
    // After clearing, the first block is the new line, so no empty line is left at the top.
    QCOMPARE(log->MemoLog->document()->firstBlock().text(), QString("after clearing"));
    QTest::mouseClick(log->btnClose, Qt::LeftButton);
    QVERIFY(!log->isVisible());
}

void TestEpisodesWindow::popupAndLogFitEachFont_data() {
    testsupport::AddFontRows();
}

// In each test font, the episode pop-up with a title, a plot of a few lines and a long projected name,
// and the log with its lines, show every text whole.
void TestEpisodesWindow::popupAndLogFitEachFont() {
    QFETCH(QFont, font);
    TALLOWMERE_USE_FONT(used, font);
    TfmEpisodeDetails popup;
    popup.lblTitle->setText(IsolatedText("The Fifth Race"));
    popup.lblPlot->setText(
        IsolatedLines(QString("An ancient device downloads a library into a mind. ").repeated(6)));
    popup.lblAired->setText("1999-01-22");
    popup.lblProjectedFilename->setText("Stargate SG-1 (1997) - 02x15 - The Fifth Race.mkv");
    popup.show();
    QCoreApplication::processEvents();
    // Longer text may widen the pop-up but never below MinimumWidth.
    QVERIFY(popup.width() >= TfmEpisodeDetails::MinimumWidth);
    QVERIFY(testsupport::LaidOutWell(&popup));

    TfmAutoDetectLog log;
    log.show();
    log.AddLine("Detected: stargate sg1 -> Stargate SG-1 (1997)");
    QCoreApplication::processEvents();
    QVERIFY(testsupport::LaidOutWell(&log));
    const QFontMetrics logFont(log.MemoLog->font());
    // The log's viewport must be at least one line of its font tall, so a line can show whole.
    QVERIFY(log.MemoLog->viewport()->height() >= logFont.lineSpacing());
}

TALLOWMERE_TEST_MAIN(TestEpisodesWindow)
#include "test_episodes_window.moc"
