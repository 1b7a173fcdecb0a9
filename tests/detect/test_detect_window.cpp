/*
 * Drives the real main window, started over a fresh temporary portable folder for each test. It
 * checks that Ctrl+Shift+F and the Sort Files button both reorder rename_files by sorttext and
 * refresh the files grid. It also checks that a window-level auto-detect uses the window's sort
 * order when numbering the added episode. init and cleanup build and tear down one window per
 * test, so each test starts with an empty store.
 */
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "engine/selectedlists.h"
#include "engine/showmatch.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Returns the first column of every result row as text. A failed query yields the single entry
// "query failed", so a comparison shows that instead of an empty list.
QStringList column(Store& store, const QString& sql) {
    QStringList values;
    QSqlQuery q = store.newQuery();
    if (!q.exec(sql))
        return {QStringLiteral("query failed")};
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

class TestDetectWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sortFilesShortcutAndButton();
    void autoDetectTakesWindowChoices();

private:
    std::unique_ptr<testsupport::TempFolder> m_tmp;
    TPrefs m_prefs;
    std::unique_ptr<TfmTLMR> m_window;
};

void TestDetectWindow::init() {
    m_tmp = std::make_unique<testsupport::TempFolder>();
    // The window opens its store in the temporary folder. Preferences are read from that store
    // after startup succeeds.
    m_window = std::make_unique<TfmTLMR>(testsupport::portableStartup(*m_tmp), m_prefs);
    QVERIFY(m_window->startedOk());
    QVERIFY(LoadPreferences(m_window->store(), m_prefs));
}

void TestDetectWindow::cleanup() {
    // The window is released first, while the folder it was started in still exists.
    m_window.reset();
    m_tmp.reset();
}

void TestDetectWindow::sortFilesShortcutAndButton() {
    Store& store = m_window->store();
    // Rows 0, 1, 2 get episode keys 3, 2, 1, so sorting reverses them to file 2, file 1, file 0.
    for (int i = 0; i < 3; ++i)
        QVERIFY(store.exec("INSERT INTO rename_files (cleanfilename, fullfilename, sorttext, row) "
                           "VALUES (?, ?, ?, ?)",
                           {QString("file %1").arg(i), QString("/v/file %1.mkv").arg(i),
                            QString("0000000001 000000000%1").arg(3 - i), i}));
    QVERIFY(store.commit());
    // The rows were written straight to the store, so the lists are reloaded before the grid is
    // checked.
    m_window->ReloadSelectedLists();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(column(store, "SELECT cleanfilename FROM rename_files ORDER BY row"),
             QStringList({"file 2", "file 1", "file 0"}));
    QCOMPARE(m_window->sgSelectedFiles->Cells(0, 0), "file 2");

    // Clearing file 0's key moves it first, since a file without a key sorts ahead of keyed files.
    // The rest keep their key order.
    QVERIFY(store.exec("UPDATE rename_files SET sorttext=NULL WHERE cleanfilename='file 0'"));
    QVERIFY(store.commit());
    QTest::mouseClick(m_window->btnSortFiles, Qt::LeftButton);
    QCOMPARE(column(store, "SELECT cleanfilename FROM rename_files ORDER BY row"),
             QStringList({"file 0", "file 2", "file 1"}));
}

// The cached episode is 2x5 in aired order and 2x7 on DVD. The file S02E05 matches it by its aired
// numbers. With the DVD radio button checked, the added entry reads 2x7, with dvdorder 1 and file
// id 1.
void TestDetectWindow::autoDetectTakesWindowChoices() {
    Store& store = m_window->store();
    m_window->SetLanguageButton(m_window->FindLanguageIndex("en"));
    m_prefs.DataProviders = 4;
    SetDataProviders(m_prefs, 4);
    ShowRow show;
    show.provider = "TVDB";
    show.providerid = 73244;
    show.language = "en";
    show.name = show.nameyear = "The Office";
    EpisodeRow episode;
    episode.provider = "TVDB";
    episode.providerid = 73244;
    episode.providerepisodeid = 1;
    episode.language = "en";
    episode.airseason = 2;
    episode.airepisode = 5;
    episode.dvdseason = 2;
    episode.dvdepisode = 7;
    QVERIFY(ReplaceTVShow(store, show) && ReplaceEpisodes(store, {episode}));
    // Stamps the show's episodes as updated today, so the detection treats the cached show as
    // current.
    QVERIFY(store.exec("UPDATE tvshows SET lastupdated_episodes=date('now')") && store.commit());
    QVERIFY(store.exec("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('x', '/v/x.mkv')"));
    QVERIFY(store.commit());
    QStringList log;
    // Collects the auto-detect log lines, so the last line can be checked after detection.
    m_window->selectedLists().Host.AddAutoDetectLog = [&log](const QString& line) { log << line; };

    // Found by its aired numbers, numbered in the DVD order the window shows.
    m_window->rbDVDSortOrder->setChecked(true);
    AutoDetectMemo memo;
    m_window->AutoDetectFile("/v/The.Office.S02E05.mkv", 1, &memo);
    QCOMPARE(
        column(store,
               "SELECT season || 'x' || episode || ' ' || dvdorder || ' ' || fileid FROM rename_episodes"),
        QStringList{"2x7 1 1"});
    QCOMPARE(log.last(), ">> SUCCESS -- Episode added and linked to file");
}

TALLOWMERE_TEST_MAIN(TestDetectWindow)
#include "test_detect_window.moc"
