#include "support/testmain.h"
#include "support/xserver.h"
#include "windows/about.h"
#include "windows/autodetectlog.h"
#include "windows/episodedetails.h"
#include "windows/formathelp.h"
#include "windows/preferences.h"
#include "windowsfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

// On an X server without a window manager, as a user meets the program there: every window it opens
// takes the keyboard, so that keys typed next go to that window and not to the main window.
class TestWindowFocus : public QObject {
    Q_OBJECT

    // Types a key where the X server sends it: to the window that has the input focus.
    static void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* focus = QGuiApplication::focusWindow();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

private slots:
    void initTestCase() {
        if (!testsupport::onPrivateXServer())
            QSKIP("No X server could be started (Xvfb)");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void shownWindowTakesTheKeyboard_data() {
        QTest::addColumn<QString>("how");
        for (const char* how :
             {"F1", "About button", "Preferences button", "Format help", "F3", "Episode details"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void shownWindowTakesTheKeyboard() {
        QFETCH(QString, how);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmTLMR& w = f.main();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edSearchSeries->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.edSearchSeries);

        QWidget* shown = nullptr;
        if (how == "F1") {
            typeKey(Qt::Key_F1);
            shown = f.windows->fmAbout();
        } else if (how == "About button") {
            QTest::mouseClick(w.btnAbout, Qt::LeftButton);
            shown = f.windows->fmAbout();
        } else if (how == "Preferences button") {
            QTest::mouseClick(w.btnSettings, Qt::LeftButton);
            shown = f.windows->fmPreferences();
        } else if (how == "Format help") {
            QTest::mouseClick(w.btnSettings, Qt::LeftButton);
            TfmPreferences* preferences = f.windows->fmPreferences();
            QTRY_COMPARE(QApplication::activeWindow(), preferences);
            QTest::mouseClick(preferences->btnShowFormatHelp, Qt::LeftButton);
            shown = f.windows->fmFormatHelp();
        } else if (how == "F3") {
            typeKey(Qt::Key_F3);
            shown = f.windows->fmAutoDetectLog();
        } else {
            shown = f.windows->fmEpisodeDetails();
            shown->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        if (shown->windowType() == Qt::Popup) {
            // A pop-up takes the keyboard without becoming the active window.
            QCOMPARE(QApplication::activePopupWidget(), shown);
        } else {
            QTRY_COMPARE(QApplication::activeWindow(), shown);
            QTRY_COMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == shown);
        }
        // A key typed now does not reach the main window's search edit.
        QTest::keyClick(shown->windowType() == Qt::Popup ? shown->windowHandle()
                                                         : QGuiApplication::focusWindow(),
                        Qt::Key_X);
        QCOMPARE(w.edSearchSeries->text(), QString());
        shown->hide();
    }
};

TALLOWMERE_TEST_MAIN_X(TestWindowFocus)
#include "test_window_focus.moc"
