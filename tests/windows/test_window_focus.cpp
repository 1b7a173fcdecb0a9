/*
 * Qt tests, run on a private X server, check that each secondary window opened from the main
 * window holds the keyboard, so typed keys miss the main window's search edit. They also check how
 * Return and Escape act in the preferences, about and auto-detection log windows. Each test builds
 * a fresh WindowsFixture, shows the main window, opens another window by key, button or direct
 * show, then sends keys through typeKey. typeKey delivers them to whichever QWindow holds focus,
 * as the X server would.
 */
#include "support/testmain.h"
#include "support/xserver.h"
#include "windows/about.h"
#include "windows/autodetectlog.h"
#include "windows/episodedetails.h"
#include "windows/formathelp.h"
#include "windows/preferences.h"
#include "windowsfixture.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

// On an X server without a window manager, as a user meets the program there: every window it opens
// takes the keyboard, so that keys typed next go to that window and not to the main window.
class TestWindowFocus : public QObject {
    Q_OBJECT

    // Types a key where the X server sends it: to the window that has the input focus.
    static void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* focus = QGuiApplication::focusWindow();
        // With no focus window there is nowhere to deliver the key, so the test fails here instead
        // of sending it to an arbitrary window.
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

private slots:
    void initTestCase() {
        // QSKIP in initTestCase skips every test of the class, since none of them means anything
        // without a real X display.
        if (!testsupport::onPrivateXServer())
            QSKIP("No X server could be started (Xvfb)");
        // The checks rely on genuine X focus handling, which only the xcb platform plugin provides
        // here.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // The row name doubles as the value compared in the if chain below, so a row with no matching
    // branch falls into the final else and opens Episode details.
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
        // The main window must be active and its search edit focused first, so that a key leaking
        // back to it would show up as text in edSearchSeries.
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
            // Format help is opened from the preferences window, so preferences must be active
            // before its button is clicked.
            QTest::mouseClick(w.btnSettings, Qt::LeftButton);
            TfmPreferences* preferences = f.windows->fmPreferences();
            QTRY_COMPARE(QApplication::activeWindow(), preferences);
            QTest::mouseClick(preferences->btnShowFormatHelp, Qt::LeftButton);
            shown = f.windows->fmFormatHelp();
        } else if (how == "F3") {
            typeKey(Qt::Key_F3);
            shown = f.windows->fmAutoDetectLog();
        } else {
            // Nothing in the main window is used here to open episode details, so the window is
            // shown directly.
            shown = f.windows->fmEpisodeDetails();
            shown->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // A pop-up grabs input without becoming activeWindow or focusWindow, so it needs a
        // different check.
        if (shown->windowType() == Qt::Popup) {
            // A pop-up takes the keyboard without becoming the active window.
            QCOMPARE(QApplication::activePopupWidget(), shown);
        } else {
            // Three levels are checked: the active widget window, the QWindow that X gave focus,
            // and the focused widget inside that window.
            QTRY_COMPARE(QApplication::activeWindow(), shown);
            QTRY_COMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == shown);
        }
        // A key typed now does not reach the main window's search edit.
        QTest::keyClick(shown->windowType() == Qt::Popup ? shown->windowHandle()
                                                         : QGuiApplication::focusWindow(),
                        Qt::Key_X);
        // An empty search edit proves the X key went to the shown window and not to the main one.
        QCOMPARE(w.edSearchSeries->text(), QString());
        shown->hide();
    }

    // Return in the preferences window does what the focused control does with it and nothing else: no
    // button is the window's default, so no reset of the settings, the languages or the window size.
    void returnInPreferencesResetsNothing() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmTLMR& w = f.main();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The main window is shrunk away from its shown size, so any reset of the window size
        // would break the later comparison with mainSize.
        w.resize(w.width() - 150, w.height() - 90);
        const QSize mainSize = w.size();
        QTest::mouseClick(w.btnSettings, Qt::LeftButton);
        TfmPreferences* p = f.windows->fmPreferences();
        QTRY_COMPARE(QApplication::activeWindow(), p);
        // These values are set before any Return, so a reset of the settings would show up as a
        // change after each key.
        p->cbEnableHints->setChecked(false);
        p->edFilenameFormat->setText(QStringLiteral("%N %S"));
        // Snapshot of the notifications so far; any notification raised by a Return makes the
        // comparison fail.
        const QStringList notifications = f.notifications;

        QStringList tried;
        for (int page = 0; page < p->pcPreferences->count(); ++page) {
            p->pcPreferences->setCurrentIndex(page);
            // One control of each kind on the page.
            QSet<QByteArray> kinds;
            for (QWidget* control : p->pcPreferences->widget(page)->findChildren<QWidget*>()) {
                const bool takesReturn =
                    qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                    qobject_cast<QComboBox*>(control) || qobject_cast<QCheckBox*>(control) ||
                    qobject_cast<QRadioButton*>(control) || qobject_cast<QAbstractItemView*>(control);
                const QByteArray kind = control->metaObject()->className();
                // Skips controls a user could not tab to, unnamed ones, and Qt's own inner
                // children named qt_..., such as a spin box's embedded line edit.
                if (!takesReturn || kinds.contains(kind) || !control->isVisible() || !control->isEnabled() ||
                    !(control->focusPolicy() & Qt::TabFocus) || control->objectName().isEmpty() ||
                    control->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                kinds.insert(kind);
                control->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), control);
                typeKey(Qt::Key_Return);
                tried << control->objectName();
                QVERIFY2(p->isVisible(), qPrintable(control->objectName()));
                QVERIFY2(!p->cbEnableHints->isChecked(), qPrintable(control->objectName()));
                QCOMPARE(p->edFilenameFormat->text(), QStringLiteral("%N %S"));
                QCOMPARE(w.size(), mainSize);
                QCOMPARE(f.notifications, notifications);
            }
        }
        // Guards against the filter silently skipping everything: these named controls must have
        // been reached.
        for (const char* control :
             {"edFilenameFormat", "sgReplaceChars", "seCacheExpiresDays", "cbAfterFileMove"})
            QVERIFY2(tried.contains(QLatin1String(control)), qPrintable(tried.join(u' ')));
        // No button of the window waits for Return.
        for (QPushButton* button : p->findChildren<QPushButton*>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }

    // Return in the about box neither copies nor closes; Escape closes it.
    void returnInAboutBoxDoesNothing() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmTLMR& w = f.main();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The clipboard is preset so that a copy of the info would replace "kept" and be detected.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::mouseClick(w.btnAbout, Qt::LeftButton);
        TfmAbout* about = f.windows->fmAbout();
        QTRY_COMPARE(QApplication::activeWindow(), about);
        typeKey(Qt::Key_Return);
        QVERIFY(about->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        // Return is also tried with each button focused, since a focused push button could react
        // to Return on its own.
        for (QWidget* button :
             {static_cast<QWidget*>(about->btnCopyInfo), static_cast<QWidget*>(about->btnOK)}) {
            button->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), button);
            typeKey(Qt::Key_Return);
            QVERIFY(about->isVisible());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        }
        // Escape is the only key here expected to close the box.
        typeKey(Qt::Key_Escape);
        QTRY_VERIFY(!about->isVisible());
    }

    // The auto-detection log is read, not typed into.
    void autoDetectLogIsReadOnly() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmTLMR& w = f.main();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A known line is logged before the window opens, so the memo's exact contents can be
        // compared afterwards.
        w.AddAutoDetectLog(QStringLiteral("line one"));
        typeKey(Qt::Key_F3);
        TfmAutoDetectLog* log = f.windows->fmAutoDetectLog();
        QTRY_COMPARE(QApplication::activeWindow(), log);
        log->MemoLog->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), log->MemoLog);
        // X then Backspace would leave an editable memo unchanged, but Return would add a line
        // break, so any edit that got through still changes the text.
        typeKey(Qt::Key_X);
        typeKey(Qt::Key_Backspace);
        typeKey(Qt::Key_Return);
        QCOMPARE(log->MemoLog->toPlainText(), QStringLiteral("line one"));
    }
};

TALLOWMERE_TEST_MAIN_X(TestWindowFocus)
#include "test_window_focus.moc"
