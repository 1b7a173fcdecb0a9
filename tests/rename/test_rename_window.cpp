// The rename command of the main window: F9 and the button run it over the Selected lists, and while
// it runs the window takes no command.

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/artwork.h"
#include "catalogue/prefs.h"
#include "support/modalanswer.h"
#include "support/programstartup.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Each test starts a new program from a fresh temporary folder in init and ends it in cleanup, so
// no run leaves files, store rows or preferences behind for the next test. The message dialog
// handler stands in for the summary box and records what it was asked.
class TestRenameWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    // Owns the started program; w is taken from it in init and is used only while it lives.
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;

    // Two paired files in the Selected lists.
    void fillLists() {
        // The rows are written straight into the store: file i and episode i share row i-1, which
        // pairs them, and the episode's cleanfilename "Episode i" is the name the rename gives, so
        // e1.mkv becomes Episode 1.mkv.
        Store& store = w->store();
        for (int i = 1; i <= 2; ++i) {
            // Each file holds its own number as content ("1", "2"), so a later read tells which
            // original ended up under which name.
            const QString file = m_tmp->writeFile(QStringLiteral("v/e%1.mkv").arg(i), QByteArray::number(i));
            QVERIFY(store.exec(
                QStringLiteral("INSERT INTO rename_files (fileid, cleanfilename, fullfilename, row) "
                               "VALUES (?, ?, ?, ?)"),
                {i, QStringLiteral("e%1").arg(i), file, i - 1}));
            QVERIFY(store.exec(
                QStringLiteral("INSERT INTO rename_episodes (episodeid, episode, season, title, row, "
                               "fileid, cleanfilename) VALUES (?, ?, 1, 'T', ?, ?, ?)"),
                {i, i, i - 1, i, QStringLiteral("Episode %1").arg(i)}));
        }
        // The inserts are committed before the window reloads its Selected lists from the store.
        QVERIFY(store.commit());
        w->ReloadSelectedLists();
        // rowCount includes the grid's fixed header rows, so FixedRows is subtracted to count only
        // the two file rows.
        QCOMPARE(w->sgSelectedFiles->rowCount() - w->sgSelectedFiles->FixedRows(), 2);
    }

private slots:
    // Plain rename settings are applied, and the window is shown and waited for until exposed, so
    // that key and mouse clicks sent by the tests reach it.
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        TPrefs& p = m_windows->prefs();
        testsupport::plainRenameSettings(p, true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    // The handler is reset first, so that a lambda holding the finished test's locals is not
    // called while the program shuts down; the program goes before the temporary folder that holds
    // its files.
    void cleanup() {
        SetMessageDialogHandler({});
        m_windows.reset();
        m_tmp.reset();
    }

    // F9 runs the rename; the lists are cleared afterwards when the setting says so.
    void f9RenamesTheLists() {
        fillLists();
        int summaries = 0;
        SetMessageDialogHandler(
            [&](const QString& caption, const QString&, TMessageKind kind, MsgDlgButtons) {
                ++summaries;
                // QCOMPARE returns from the enclosing function on failure, which only works in a
                // function returning void, so the checks run in an inner lambda while the handler
                // itself returns an int.
                [&] {
                    QCOMPARE(caption, QStringLiteral("Attempted to rename 2 Files"));
                    QCOMPARE(kind, mkInformation);
                }();
                return int(mrOK);
            });
        // Set after fillLists, so only the run's end clears the lists.
        m_windows->prefs().ClearListsAfterRename = true;
        // The whole run, including the summary, happens inside this key click, so the checks below
        // can follow it directly.
        QTest::keyClick(w, Qt::Key_F9);
        QCOMPARE(summaries, 1);
        QCOMPARE(w->sgSelectedFiles->rowCount() - w->sgSelectedFiles->FixedRows(), 0);
        QCOMPARE(m_tmp->readFile("v/Episode 1.mkv"), QByteArray("1"));
        QCOMPARE(m_tmp->readFile("v/Episode 2.mkv"), QByteArray("2"));
        // One result per renamed file: two files give two entries.
        QCOMPARE(w->RenameResults.size(), 2);
        QVERIFY(!w->IsBusy());
    }

    // The target folder and the information files come from the store through the naming engine.
    void moveToFolderAndInformationFiles() {
        fillLists();
        Store& store = w->store();
        // The show row supplies %N and %Y of the path format; the episodes rows below share
        // episodeid with the rename_episodes rows, and their airseason 2, not the season 1 of
        // rename_episodes, is what the folder name shows.
        QVERIFY(
            store.exec(QStringLiteral("INSERT INTO tvshows (providerid, provider, language, name, nameyear, "
                                      "firstairedyear, network, tvdbid) VALUES (7, 'TVDB', 'en', 'Show', "
                                      "'Show (2020)', '2020', 'Net', 7)")));
        for (int i = 1; i <= 2; ++i)
            QVERIFY(
                store.exec(QStringLiteral("INSERT INTO episodes (episodeid, providerepisodeid, providerid, "
                                          "language, provider, airseason, airepisode, title, firstaired) "
                                          "VALUES (?, ?, 7, 'en', 'TVDB', 2, ?, ?, '2020-01-01')"),
                           {i, 100 + i, i, QStringLiteral("Title %1").arg(i)}));
        QVERIFY(store.commit());
        // A banner is written at the cache path ArtworkFileName gives, and the rename copies it
        // into the show folder as banner.jpg; no poster is cached, so no poster.jpg may appear.
        const QString banner = ArtworkFileName(akBanner, 2000000000007);
        QVERIFY(!banner.isEmpty());
        QFile cached(banner);
        // "cached banner" is 13 bytes, so a full write returns 13.
        QVERIFY(cached.open(QIODevice::WriteOnly) && cached.write("cached banner") == 13);
        cached.close();
        TPrefs& p = m_windows->prefs();
        p.MoveToFolder = true;
        p.MoveToFolder_Base = m_tmp->path("TV");
        // Backslashes separate folders: "Show", "2020" and season 2 give TV/Show (2020)/Season 2/.
        p.MoveToFolder_PathFormat = QStringLiteral("%N (%Y)\\Season %S\\");
        p.SaveExtra_EpsiodeNFO = true;
        p.SaveExtra_ShowBannerAndNFO = true;
        // The data language picks which language rows of tvshows and episodes the names and the
        // information files come from.
        w->SetLanguageButton(w->FindLanguageIndex(QStringLiteral("en")));
        QCOMPARE(w->DataLanguage(), QStringLiteral("en"));
        SetMessageDialogHandler(
            [](const QString&, const QString&, TMessageKind, MsgDlgButtons) { return 1; });
        w->btnRenameClick(w->btnRename);
        const QString folder = QStringLiteral("TV/Show (2020)/Season 2/");
        QCOMPARE(m_tmp->readFile(folder + "Episode 1.mkv"), QByteArray("1"));
        QCOMPARE(m_tmp->readFile(folder + "Episode 2.mkv"), QByteArray("2"));
        QVERIFY(m_tmp->readFile(folder + "Episode 2.nfo").contains("<title>Title 2</title>"));
        QVERIFY(m_tmp->readFile("TV/Show (2020)/tvshow.nfo").contains("<title>Show (2020)</title>"));
        QCOMPARE(m_tmp->readFile("TV/Show (2020)/banner.jpg"), QByteArray("cached banner"));
        QVERIFY(!QFile::exists(m_tmp->path("TV/Show (2020)/poster.jpg")));
    }

    // Without an automatic log folder the run asks for the log file in a dialog that takes keys while
    // the window is busy: a name and Enter saves the log there, Esc saves none. The rename button
    // clicked meanwhile starts no second run.
    void logDialogAnswered_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("name and Enter") << true;
        QTest::newRow("Esc") << false;
    }
    void logDialogAnswered() {
        QFETCH(bool, save);
        fillLists();
        TPrefs& p = m_windows->prefs();
        // With AutoLog off the run asks for the log file instead of writing to AutoLogPath; the
        // last check proves nothing appears there.
        p.CreateLogFile = true;
        p.AutoLog = false;
        p.AutoLogPath = m_tmp->path("unused");
        // The user picks the folder and types a name there.
        QVERIFY(m_tmp->mkdir("logs"));
        // A non-native dialog is a Qt widget, so it can be found and typed into.
        w->SaveLogDialog()->setOption(QFileDialog::DontUseNativeDialog);
        w->SaveLogDialog()->setDirectory(m_tmp->path("logs"));
        const QString logFile = m_tmp->path("logs/renamed.log");
        // The current directory is listed before the run to prove the log dialog writes nothing
        // there, whatever the answer.
        const QStringList workingFolder = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        int summaries = 0;
        SetMessageDialogHandler([&](const QString&, const QString&, TMessageKind, MsgDlgButtons) {
            ++summaries;
            return int(mrOK);
        });
        QString title;
        bool busyMeanwhile = false;
        // The callback is given the modal dialog; the test expects exactly one answer within the
        // 3000 ms limit and stuck to stay false.
        testsupport::ModalAnswer state(
            [&](QWidget* dialog) {
                title = dialog->windowTitle();
                busyMeanwhile = w->IsBusy();
                // Clicking the rename button while the dialog is up must not start a second run; a
                // single summary proves it.
                QTest::mouseClick(w->btnRename, Qt::LeftButton);
                // Keys go to the widget holding focus, which takes the typed name, or to the
                // dialog itself if none has focus.
                QWidget* input = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                if (save) {
                    QTest::keyClicks(input, QStringLiteral("renamed.log"));
                    QTest::keyClick(input, Qt::Key_Return);
                } else {
                    QTest::keyClick(input, Qt::Key_Escape);
                }
            },
            3000);
        QTest::keyClick(w, Qt::Key_F9);

        QCOMPARE(state.answered, 1);
        QVERIFY(!state.stuck);
        QCOMPARE(title, QStringLiteral("Save Rename Log File"));
        QVERIFY(busyMeanwhile);
        QCOMPARE(summaries, 1);
        QVERIFY(!w->IsBusy());
        // The header is back to its idle caption once the run has ended.
        QCOMPARE(w->HeaderSelectedFiles->text(), QStringLiteral("Selected Files"));
        QCOMPARE(m_tmp->readFile("v/Episode 1.mkv"), QByteArray("1"));
        QCOMPARE(QFile::exists(logFile), save);
        if (save)
            QVERIFY(m_tmp->readFile("logs/renamed.log")
                        .startsWith("RENAMED: " + m_tmp->path("v/e1.mkv").toUtf8()));
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), workingFolder);
        QVERIFY(!QFile::exists(p.AutoLogPath));
    }

    // During the run (here: while the summary is up) the rename button, F9 and the list commands do
    // nothing, and Ctrl+Q or closing the window waits: the window closes when the run has ended.
    void busyWindowTakesNoCommand() {
        fillLists();
        int summaries = 0;
        bool wasBusy = false;
        // Starts true so the check below only passes if close() was really called and refused.
        bool closed = true;
        QString filesHeader;
        SetMessageDialogHandler([&](const QString&, const QString&, TMessageKind, MsgDlgButtons) {
            // Any further summary, such as a second run would show, returns at once and does not
            // repeat the commands.
            if (++summaries > 1)
                return int(mrOK);
            wasBusy = w->IsBusy();
            filesHeader = w->HeaderSelectedFiles->text();
            QTest::mouseClick(w->btnRename, Qt::LeftButton);
            QTest::keyClick(w, Qt::Key_F9);
            QTest::mouseClick(w->btnClearFiles, Qt::LeftButton);
            QTest::mouseClick(w->btnClearAllSelectedItems, Qt::LeftButton);
            // Direct calls go past the buttons' enabled state and must be ignored too.
            w->btnRenameClick(nullptr);
            w->btnRemoveFileClick();
            w->ClearEpisodeOrFileList(w->btnClearFiles);
            QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
            // close() returns false while busy, yet the window is hidden once the run ends, so the
            // close is carried out afterwards.
            closed = w->close();
            return int(mrOK);
        });
        w->btnRenameClick(w->btnRename);
        QCOMPARE(summaries, 1);
        QVERIFY(wasBusy);
        QVERIFY(!closed);
        QVERIFY(!w->isVisible());
        // At summary time the header still shows the progress caption of the last file.
        QCOMPARE(filesHeader, QStringLiteral("Renaming file 2 of 2"));
        QVERIFY(!w->IsBusy());
        // The clear commands sent during the run left both the grid and the store rows in place.
        QCOMPARE(w->sgSelectedFiles->rowCount() - w->sgSelectedFiles->FixedRows(), 2);
        QSqlQuery count = w->store().newQuery();
        QVERIFY(count.exec(QStringLiteral("SELECT count(*) FROM rename_files")) && count.next());
        QCOMPARE(count.value(0).toInt(), 2);
        QVERIFY(w->btnClearFiles->isEnabled());
        QVERIFY(w->HeaderSelectedFiles->text() != filesHeader);
        QVERIFY(QFile::exists(m_tmp->path("v/Episode 2.mkv")));
    }

    // Quit while the run is on its second file: the first is renamed, the second stays, the store
    // says so on disk, nobody is asked (no log dialog, no summary) and the window closes.
    void quitDuringTheRun() {
        fillLists();
        TPrefs& p = m_windows->prefs();
        p.CreateLogFile = true;
        p.AutoLog = false;
        int summaries = 0;
        SetMessageDialogHandler([&](const QString&, const QString&, TMessageKind, MsgDlgButtons) {
            ++summaries;
            return int(mrOK);
        });
        // Any dialog is answered with Esc; no dialog is expected at all.
        testsupport::ModalAnswer dialogs([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QString captionAfterQuit;
        QTimer quit;
        // An interval of 0 makes the timer fire on each pass of the event loop, until the header
        // reports the second file; only then is Quit clicked, once.
        QObject::connect(&quit, &QTimer::timeout, w, [&] {
            if (w->HeaderSelectedFiles->text() != QStringLiteral("Renaming file 2 of 2"))
                return;
            quit.stop();
            QTest::mouseClick(w->btnQuit, Qt::LeftButton);
            // Read straight after the click, while the run is still unwinding.
            captionAfterQuit = w->HeaderSelectedFiles->text();
        });
        quit.start(0);
        // Returns only after the run has stopped on the quit.
        w->btnRenameClick(w->btnRename);
        QCOMPARE(m_tmp->readFile("v/Episode 1.mkv"), QByteArray("1"));
        QCOMPARE(m_tmp->readFile("v/e2.mkv"), QByteArray("2"));
        QVERIFY(!QFile::exists(m_tmp->path("v/Episode 2.mkv")));
        QCOMPARE(dialogs.answered, 0);
        QCOMPARE(summaries, 0);
        QCOMPARE(captionAfterQuit, TBCLabel::QuittingCaption);
        QVERIFY(!w->isVisible());
        // The store file on disk shows the new path for file 1 and the old path for file 2, read
        // in fileid order and joined with '|'.
        QCOMPARE(testsupport::queryValue(m_tmp->path("build/data/LocalData.sqlite3"),
                                         "SELECT group_concat(fullfilename, '|') FROM (SELECT fullfilename "
                                         "FROM rename_files ORDER BY fileid)")
                     .toString(),
                 m_tmp->path("v/Episode 1.mkv") + u'|' + m_tmp->path("v/e2.mkv"));
    }
};

TALLOWMERE_TEST_MAIN(TestRenameWindow)
#include "test_rename_window.moc"
