/*
 * Drives the real main window (TfmTLMR) against a fresh store in a temporary folder. It checks
 * that the episode and file grids, the counters, the rename controls and the list commands follow
 * what rename_episodes and rename_files hold. init builds a new window per test from a portable
 * startup, loads preferences into m_prefs, selects English and runs ShowFixture; cleanup tears
 * everything down. Most tests add files by SQL and episodes through selectedLists(), trigger a
 * button, action or refresh, then read the tables back with column(). The last two build the full
 * ProgramWindows set instead, which gives them the preferences window too.
 */
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "engine/selectedlists.h"
#include "listsfixture.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/preferences.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Returns the first column of every result row as text. A failed query returns the single value
// "query failed", so a comparison fails instead of matching an expected list by accident.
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

class TestListsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countersOnShow();
    void addedEpisodesShowNamesAndCounters();
    void rowsMovedRenumbers();
    void filterMatches();
    void clearButtons();
    void clearLeavesOnlyFillerRows_data();
    void clearLeavesOnlyFillerRows();
    void removeAndSortCommands();
    void languageChangeClearsLists();
    void listButtonsEnabled();
    void programSettingsReachTheWindow();
    void closingPreferencesRebuildsNames();

private:
    void addFiles(int count);

    // The window is declared last, so by default it is destroyed before m_prefs and the temporary
    // folder it was built with; cleanup also resets it first.
    std::unique_ptr<testsupport::TempFolder> m_tmp;
    TPrefs m_prefs;
    std::unique_ptr<TfmTLMR> m_window;
};

void TestListsWindow::init() {
    m_tmp = std::make_unique<testsupport::TempFolder>();
    // The window is built with m_prefs, and later tests change m_prefs and expect the window to
    // follow, as addedEpisodesShowNamesAndCounters does with DisplayEpisodeInListAs.
    m_window = std::make_unique<TfmTLMR>(testsupport::portableStartup(*m_tmp), m_prefs);
    QVERIFY(m_window->startedOk());
    QVERIFY(LoadPreferences(m_window->store(), m_prefs));
    // English is chosen so that names come from the English show row.
    m_window->SetLanguageButton(m_window->FindLanguageIndex("en"));
    for (const QString& sql : ShowFixture)
        QVERIFY(m_window->store().exec(sql));
    QVERIFY(m_window->store().commit());
}

void TestListsWindow::cleanup() {
    m_window.reset();
    m_tmp.reset();
}

void TestListsWindow::addFiles(int count) {
    for (int i = 0; i < count; ++i)
        QVERIFY(m_window->store().exec("INSERT INTO rename_files (cleanfilename, fullfilename, row) "
                                       "VALUES (?, ?, ?)",
                                       {QString("file %1").arg(i), QString("/v/file %1.mkv").arg(i), i}));
    QVERIFY(m_window->store().commit());
}

void TestListsWindow::countersOnShow() {
    addFiles(2);
    // The label is cleared first, so any text it has after show() proves that showing the window
    // refreshes the counters.
    m_window->LabelSelectedItems->clear();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->LabelSelectedItems->text(), "(0 Episodes, 2 Files)");
    QCOMPARE(m_window->LabelSelectedItemsWarning->text(), "2 Episodes Missing  ");
    QCOMPARE(m_window->btnRename->text(), "Cannot Rename");
    QVERIFY(!m_window->CommonMenu_RenameFiles->isEnabled());
    // The grids are not reloaded on show; the counters pad the shorter one.
    QCOMPARE(m_window->sgSelectedEpisodes->rowCount(), m_window->sgSelectedFiles->rowCount());
}

void TestListsWindow::addedEpisodesShowNamesAndCounters() {
    addFiles(2);
    QCOMPARE(m_window->selectedLists().AddEpisodes({1, 2}, false, false), 2);
    QCOMPARE(m_window->sgSelectedEpisodes->Cells(0, 0), "Stargate SG-1 (1997) - 02x07 - Message in a bottle");
    QCOMPARE(m_window->sgSelectedFiles->Cells(0, 1), "file 1");
    QCOMPARE(m_window->LabelSelectedItems->text(), "2 Episodes, 2 Files");
    QCOMPARE(m_window->LabelSelectedItemsWarning->text(), "");
    QVERIFY(m_window->btnRename->isEnabled());
    QCOMPARE(m_window->btnRename->text(), "Rename Files");
    QCOMPARE(m_window->CommonMenu_RenameFiles->text(), "Rename Files");

    // The list text follows the window's order choice at the next refresh; the name keeps the
    // numbering stored with the entry.
    m_prefs.DisplayEpisodeInListAs = 1;
    m_window->rbDVDSortOrder->setChecked(true);
    m_window->UpdateEpisodeNames();
    QCOMPARE(m_window->sgSelectedEpisodes->Cells(0, 0),
             "Stargate SG-1 (1997) - S 2, E 8 - Message in a bottle");
    // The stored name keeps 02x07, while the grid shows E 8 from the DVD choice.
    QCOMPARE(column(m_window->store(), "SELECT cleanfilename FROM rename_episodes ORDER BY row").value(0),
             "Stargate SG-1 (1997) - 02x07 - Message in a bottle");
}

void TestListsWindow::filterMatches() {
    addFiles(2);
    QCOMPARE(m_window->selectedLists().AddEpisodes({1, 2}, false, false), 2);
    m_window->sgSelectedEpisodes->HighlightText = "bottle";
    m_window->UpdateListCounters();
    // Only the episodes filter is set, so the caption names episodes alone; "bottle" matches one
    // of the two.
    QCOMPARE(m_window->lblFoundMatches->text(), "Matches: 1 episode");
    m_window->sgSelectedFiles->HighlightText = "nothing like it";
    m_window->UpdateListCounters();
    QCOMPARE(m_window->lblFoundMatches->text(), "Matches: 1 episode, 0 files");
    m_window->sgSelectedEpisodes->HighlightText = "nor this";
    m_window->UpdateListCounters();
    // With both filters set and neither matching, the caption switches to "No matches found".
    QCOMPARE(m_window->lblFoundMatches->text(), "No matches found");
}

void TestListsWindow::rowsMovedRenumbers() {
    addFiles(3);
    QCOMPARE(m_window->selectedLists().AddEpisodes({1, 2, 3}, false, false), 3);
    TStringGrid* files = m_window->sgSelectedFiles;
    files->SetSelected(0, true);
    // Moving file row 0 to position 2 gives the file order 2, 3, 1. The episodes table's fileid,
    // read by row, follows the same order, so each episode row is paired with the file now beside
    // it.
    files->MoveSelectedRows(2, false);
    QCOMPARE(column(m_window->store(), "SELECT fileid FROM rename_files ORDER BY row"),
             QStringList({"2", "3", "1"}));
    QCOMPARE(column(m_window->store(), "SELECT fileid FROM rename_episodes ORDER BY row"),
             QStringList({"2", "3", "1"}));
    QCOMPARE(files->Cells(0, 2), "file 0");
}

void TestListsWindow::clearButtons() {
    addFiles(2);
    QCOMPARE(m_window->selectedLists().AddEpisodes({1, 2}, false, false), 2);
    QTest::mouseClick(m_window->btnClearFiles, Qt::LeftButton);
    QCOMPARE(column(m_window->store(), "SELECT COUNT(*) FROM rename_files"), QStringList{"0"});
    // The counts now differ (2 against 0), so the label goes back to the parenthesised form.
    QCOMPARE(m_window->LabelSelectedItems->text(), "(2 Episodes, 0 Files)");
    QTest::mouseClick(m_window->btnClearAllSelectedItems, Qt::LeftButton);
    QCOMPARE(column(m_window->store(), "SELECT COUNT(*) FROM rename_episodes"), QStringList{"0"});
    QCOMPARE(m_window->sgSelectedEpisodes->rowCount(), 0);
    QCOMPARE(m_window->LabelSelectedItemsWarning->text(), "Both lists are empty  ");
}

void TestListsWindow::clearLeavesOnlyFillerRows_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("episodeRows");
    QTest::addColumn<QStringList>("fileRows");
    QTest::addColumn<int>("filesLeft");
    // Three files beside two episodes: the episodes grid starts with a filler row.
    QTest::newRow("files") << "btnClearFiles" << QStringList({"1", "2"}) << QStringList({"-1", "-1"}) << 0;
    // Ids of -1 are filler rows: clearing one list leaves one filler row per entry of the other
    // list, and clearing both leaves no rows at all.
    QTest::newRow("episodes") << "btnClearEpisodes" << QStringList({"-1", "-1", "-1"})
                              << QStringList({"1", "2", "3"}) << 3;
    QTest::newRow("both") << "btnClearAllSelectedItems" << QStringList() << QStringList() << 0;
}

// The grids show what the tables hold: a cleared list keeps filler rows only beside the entries
// of the other list, and the grids paint again afterwards.
void TestListsWindow::clearLeavesOnlyFillerRows() {
    QFETCH(QString, sender);
    QFETCH(QStringList, episodeRows);
    QFETCH(QStringList, fileRows);
    QFETCH(int, filesLeft);
    addFiles(3);
    QCOMPARE(m_window->selectedLists().AddEpisodes({1, 2}, false, false), 2);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->sgSelectedFiles->Cells(0, 2), "file 2");

    auto* button = m_window->findChild<QPushButton*>(sender);
    QVERIFY(button);
    // The button is passed as the sender, and ClearEpisodeOrFileList uses it to decide which list
    // to clear; processEvents then handles anything the clear posted before the grids are read.
    m_window->ClearEpisodeOrFileList(button);
    QCoreApplication::processEvents();

    const auto ids = [](const TStringGrid* grid) {
        QStringList values;
        for (int row = 0; row < grid->rowCount(); ++row) {
            values << QString::number(grid->GetID(0, row));
            // A filler row that still carries text adds an extra entry, so stale text makes the
            // comparison fail.
            if (grid->GetID(0, row) == FillerRowID && !grid->Cells(0, row).isEmpty())
                values << "filler with text " + grid->Cells(0, row);
        }
        return values;
    };
    QCOMPARE(ids(m_window->sgSelectedEpisodes), episodeRows);
    QCOMPARE(ids(m_window->sgSelectedFiles), fileRows);
    QVERIFY(m_window->sgSelectedEpisodes->viewport()->updatesEnabled());
    QVERIFY(m_window->sgSelectedFiles->viewport()->updatesEnabled());
    QCOMPARE(column(m_window->store(), "SELECT COUNT(*) FROM rename_files"),
             QStringList{QString::number(filesLeft)});
}

void TestListsWindow::removeAndSortCommands() {
    addFiles(3);
    // Episodes are added in reverse order so the sort command has something to reorder.
    QCOMPARE(m_window->selectedLists().AddEpisodes({3, 2, 1}, false, false), 3);
    m_window->CommonMenu_SortEpisodes->trigger();
    QCOMPARE(column(m_window->store(), "SELECT episodeid FROM rename_episodes ORDER BY row"),
             QStringList({"1", "2", "3"}));
    m_window->sgSelectedEpisodes->SetSelected(1, true);
    // After the sort, row 1 holds episode 2, so removing it leaves 1 and 3.
    QTest::mouseClick(m_window->btnRemoveEpisodes, Qt::LeftButton);
    QCOMPARE(column(m_window->store(), "SELECT episodeid FROM rename_episodes ORDER BY row"),
             QStringList({"1", "3"}));
    m_window->sgSelectedFiles->SetSelected(0, true);
    m_window->CommonMenu_RemoveSelectedFiles->trigger();
    QCOMPARE(column(m_window->store(), "SELECT fileid FROM rename_files ORDER BY row"),
             QStringList({"2", "3"}));
    QCOMPARE(m_window->LabelSelectedItems->text(), "2 Episodes, 2 Files");
}

void TestListsWindow::languageChangeClearsLists() {
    addFiles(1);
    QCOMPARE(m_window->selectedLists().AddEpisodes({1}, false, false), 1);
    m_prefs.ClearListsOnNewShow = true;
    QAction* other = nullptr;
    // Picks an unchecked action, one other than the current language, so the click is a real
    // change.
    for (QAction* item : m_window->LanguagesMenu()->actions())
        if (!item->isChecked())
            other = item;
    QVERIFY(other);
    m_window->menuItemsLanguageClick(other);
    QCOMPARE(column(m_window->store(), "SELECT COUNT(*) FROM rename_episodes"), QStringList{"0"});
    QCOMPARE(column(m_window->store(), "SELECT COUNT(*) FROM rename_files"), QStringList{"0"});
    QCOMPARE(m_window->LabelSelectedItems->text(), "(0 Episodes, 0 Files)");
}

void TestListsWindow::listButtonsEnabled() {
    const QList<QPushButton*> buttons{m_window->btnAddEpisodes,
                                      m_window->btnSortEpisodes,
                                      m_window->btnRemoveEpisodes,
                                      m_window->btnClearEpisodes,
                                      m_window->btnClearAllSelectedItems,
                                      m_window->btnAddFile,
                                      m_window->btnAddDir,
                                      m_window->btnSortFiles,
                                      m_window->btnRemoveFile,
                                      m_window->btnClearFiles};
    m_window->SetListButtonsEnabled(false);
    for (QPushButton* b : buttons)
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    // The settings button is not one of the list buttons, so it stays enabled.
    QVERIFY(m_window->btnSettings->isEnabled());
    m_window->SetListButtonsEnabled(true);
    for (QPushButton* b : buttons)
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

void TestListsWindow::programSettingsReachTheWindow() {
    testsupport::TempFolder tmp;
    ProgramWindows windows(testsupport::portableStartup(tmp));
    QVERIFY(windows.startedOk());
    // Compares addresses: the window must use the program's preferences object itself, not a copy.
    QCOMPARE(&windows.fmTLMR()->Prefs, &windows.prefs());
}

void TestListsWindow::closingPreferencesRebuildsNames() {
    testsupport::TempFolder tmp;
    ProgramWindows windows(testsupport::portableStartup(tmp));
    QVERIFY(windows.startedOk());
    TfmTLMR* w = windows.fmTLMR();
    for (const QString& sql : ShowFixture)
        QVERIFY(w->store().exec(sql));
    QVERIFY(w->store().commit());
    w->SetLanguageButton(w->FindLanguageIndex("en"));
    QCOMPARE(w->selectedLists().AddEpisodes({1, 2}, false, false), 2);
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), "Stargate SG-1 (1997) - 02x07 - Message in a bottle");

    TfmPreferences* preferences = windows.fmPreferences();
    preferences->show();
    preferences->edFilenameFormat->setText("%T (%SZx%EZ)");
    // Closing the preferences window, with no explicit refresh call, must rebuild both the stored
    // names and the grid with the new format.
    preferences->close();
    QVERIFY(!preferences->isVisible());
    QCOMPARE(column(w->store(), "SELECT cleanfilename FROM rename_episodes ORDER BY row"),
             QStringList({"Message in a bottle (02x07)", "Family (02x08)"}));
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), "Message in a bottle (02x07)");
    QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1), "Family (02x08)");
}

TALLOWMERE_TEST_MAIN(TestListsWindow)
#include "test_lists_window.moc"
