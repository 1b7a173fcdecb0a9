/*
 * Drives the main window through key presses and checks its menu bar: Alt attaches and shows the
 * bar or hides it again, one toggle per key-down even when the key starts at a focused child, each
 * listed action keeps its shortcut and fires while the bar is hidden, and the top-level menus show
 * in a fixed order. Before each test, init creates a fresh temporary folder, starts the program on
 * it, and waits until the main window is shown and exposed. cleanup tears both down again.
 */
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

class TestMainWindowMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    // Borrowed from m_windows and valid only between init and cleanup.
    TfmTLMR* w = nullptr;

private slots:
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        // The program is started on this test's own folder, which is created anew for every test.
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        w->show();
        // The key events below go to this window, so it must be on screen before a test starts.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void cleanup() {
        // The program is destroyed before its folder, so the folder outlives everything started on
        // it.
        m_windows.reset();
        m_tmp.reset();
    }

    void altTogglesMenuBar() {
        // A fresh window starts with the bar detached and hidden. Each Alt click flips both, so
        // three clicks end attached.
        QVERIFY(!w->menuBarAttached());
        QVERIFY(!w->menuBar()->isVisible());
        QTest::keyClick(w, Qt::Key_Alt);
        QVERIFY(w->menuBarAttached());
        QVERIFY(w->menuBar()->isVisible());
        QTest::keyClick(w, Qt::Key_Alt);
        QVERIFY(!w->menuBarAttached());
        QVERIFY(!w->menuBar()->isVisible());
        QTest::keyClick(w, Qt::Key_Alt);
        QVERIFY(w->menuBarAttached());
        QVERIFY(w->menuBar()->isVisible());
    }

    void altFromFocusedChildTogglesOnce() {
        // The key travels from the focused edit up to the window: still one toggle per key-down.
        w->edSearchSeries->setFocus();
        // A press and a release sent from the edit count as one key-down and leave the bar
        // attached.
        QTest::keyPress(w->edSearchSeries, Qt::Key_Alt);
        QTest::keyRelease(w->edSearchSeries, Qt::Key_Alt);
        QVERIFY(w->menuBarAttached());
        // Held down: every repeated key-down toggles.
        QTest::keyPress(w->edSearchSeries, Qt::Key_Alt);
        // A second press without a release stands for a held key. Two key-downs from the attached
        // state flip twice and end attached again.
        QTest::keyEvent(QTest::Press, w->edSearchSeries, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(w->menuBarAttached());
        QTest::keyRelease(w->edSearchSeries, Qt::Key_Alt);
        // Releasing Alt does nothing.
        QVERIFY(w->menuBarAttached());
    }

    // Each row names an action by its object name and gives the shortcut it must carry.
    void shortcutsWorkWithMenuBarHidden_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("add files") << "CommonMenu_AddFiles" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("add dir") << "CommonMenu_AddDir" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
        QTest::newRow("sort files") << "CommonMenu_SortFiles"
                                    << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QTest::newRow("clear lists") << "CommonMenu_RemoveAllFilesEpisodes"
                                     << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
        QTest::newRow("exit") << "NotApple_Exit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("sort episodes")
            << "CommonMenu_SortEpisodes" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
        QTest::newRow("about") << "NotApple_About" << QKeySequence(Qt::Key_F1);
        QTest::newRow("log") << "NotApple_ShowAutoDetectLog" << QKeySequence(Qt::Key_F3);
        QTest::newRow("rename") << "CommonMenu_RenameFiles" << QKeySequence(Qt::Key_F9);
    }

    void shortcutsWorkWithMenuBarHidden() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        QVERIFY(!w->menuBarAttached());
        auto* action = w->findChild<QAction*>(item);
        QVERIFY(action);
        // The shortcut is compared first, so a changed key binding fails here rather than as a
        // missing trigger.
        QCOMPARE(action->shortcut(), keys);
        // The rename item is disabled while the lists do not pair up; the key still reaches it.
        action->setEnabled(true);
        QSignalSpy spy(action, &QAction::triggered);
        // Items that open a dialog (the file and folder pickers) get it closed with Esc.
        QTimer closer;
        // Fires every 50 ms while the key sequence is processed, so a modal dialog opened by the
        // action is closed and control returns to the test.
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        closer.start(50);
        QTest::keySequence(w, keys);
        // Exactly one trigger: the key must neither fire the action twice nor be lost while the
        // bar is hidden.
        QCOMPARE(spy.count(), 1);
    }

    void menusCarryTheirItems() {
        // Hidden entries are skipped, so the list holds only the visible top-level menus, in menu
        // bar order.
        const QStringList tops{"File", "Episodes", "History", "Search Language", "Help"};
        QStringList visible;
        for (QAction* a : w->menuBar()->actions())
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, tops);
        // The Apple menu stays hidden while the NotApple items stay visible.
        QVERIFY(!w->AppleMenu->menuAction()->isVisible());
        for (QAction* a : {w->NotApple_FileLine5, w->NotApple_Preferences, w->NotApple_FileLine6,
                           w->NotApple_Exit, w->NotApple_Help->menuAction()})
            QVERIFY(a->isVisible());
    }
};

TALLOWMERE_TEST_MAIN(TestMainWindowMenus)
#include "test_mainwindow_menus.moc"
