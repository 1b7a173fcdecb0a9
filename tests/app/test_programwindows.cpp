#include "app/bclabel.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/about.h"
#include "windows/preferences.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestProgramWindows : public QObject {
    Q_OBJECT

    static QString mainCaption() {
        return QString("Tallowmere v%1 - \u00A92013-%2 The Tallowmere authors")
            .arg(TALLOWMERE_VERSION)
            .arg(QDate::currentDate().year());
    }
private slots:
    // Only the main window is built at start; each other window on first use, the format-codes help
    // with the preferences window. They go in a fixed order, the main window last.
    void createdOnFirstUseAndDestroyedInOrder() {
        testsupport::TempFolder tmp;
        QStringList events;
        SetWindowLifecycleObserver(
            [&](const QString& cls, bool created) { events << (created ? "+" : "-") + cls; });
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            QCOMPARE(events, QStringList{"+TfmTLMR"});
            QCOMPARE(windows.fmTLMR()->windowTitle(), mainCaption() + " - Running in Portable mode");
            QCOMPARE(windows.fmTLMR()->dataPath(), tmp.path("build/data/"));
            QVERIFY(windows.fmAutoDetectLog());
            QCOMPARE(&windows.fmPreferences()->Prefs, &windows.prefs());
            QCOMPARE(windows.fmPreferences()->fmFormatHelp, windows.fmFormatHelp());
            QVERIFY(windows.fmEpisodeDetails());
            QVERIFY(windows.fmAbout());
        }
        SetWindowLifecycleObserver({});
        const QStringList expected{"+TfmTLMR",          "+TfmAutoDetectLog",  "+TfmPreferences",
                                   "+TfmFormatHelp",    "+TfmEpisodeDetails", "+TfmAbout",
                                   "-TfmAutoDetectLog", "-TfmEpisodeDetails", "-TfmFormatHelp",
                                   "-TfmPreferences",   "-TfmAbout",          "-TfmTLMR"};
        QCOMPARE(events, expected);
    }

    // Without a preferences window the saved settings still apply at start (place and size, the
    // search options) and a setting switched in the main window's menu is saved at exit.
    void settingsWithoutPreferencesWindow() {
        testsupport::TempFolder tmp;
        QStringList events;
        SetWindowLifecycleObserver(
            [&](const QString& cls, bool created) { events << (created ? "+" : "-") + cls; });
        bool enhanced = false;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            windows.prefs().SaveWindowsSizePosition = true;
            windows.fmTLMR()->resize(1301, 702);
            enhanced = windows.prefs().EnhancedSearch;
            windows.fmTLMR()->menuMain_OptionEnhancedSearch->trigger();
            QCOMPARE(windows.prefs().EnhancedSearch, !enhanced);
        }
        {
            ProgramWindows again(testsupport::portableStartup(tmp));
            QVERIFY(again.startedOk());
            QCOMPARE(again.prefs().EnhancedSearch, !enhanced);
            QCOMPARE(again.fmTLMR()->menuMain_OptionEnhancedSearch->isChecked(), !enhanced);
            QCOMPARE(again.fmTLMR()->size(), QSize(1301, 702));
        }
        SetWindowLifecycleObserver({});
        QVERIFY(!events.contains("+TfmPreferences"));
    }

    // The program's icon from its resources is every window's icon and the notifications' picture; the
    // desktop finds its entry by the desktop file name.
    void programIcon() {
        testsupport::TempFolder tmp;
        QApplication::setWindowIcon(QIcon());
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        for (int side : {16, 32, 64, 256}) {
            const QImage picture = icon.pixmap(side, side).toImage();
            QCOMPARE(picture.size(), QSize(side, side));
            // Drawn, not blank: opaque in the middle, transparent in the rounded corner.
            QCOMPARE(qAlpha(picture.pixel(side / 2, side / 2)), 255);
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        }
        QVERIFY(!windows.fmTLMR()->windowIcon().isNull());
        QCOMPARE(QGuiApplication::desktopFileName(), QString("tallowmere"));
        QVERIFY(!windows.fmAbout()->imgApp->pixmap().isNull());
    }

    void installedCaptionHasNoPortableNote() {
        testsupport::TempFolder tmp;
        ProgramWindows windows(StartupEnvironment{tmp.writeFile("prefix/bin/tallowmere"), tmp.path("prefix"),
                                                  testsupport::homeEnvironment(tmp.path("home"))});
        QVERIFY(windows.startedOk());
        QCOMPARE(windows.fmTLMR()->windowTitle(), mainCaption());
    }

    // Quit, Ctrl+Q and the window's close button end the program's event loop also while another
    // window is open. Edits in an open preferences window are saved once, before the store closes,
    // and are there at the next start.
    void closingMainWindowEndsProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("preferences");
        for (const char* how : {"Quit", "Ctrl+Q", "close button"}) {
            QTest::addRow("%s, preferences open", how) << how << true;
            QTest::addRow("%s, about open", how) << how << false;
        }
    }
    void closingMainWindowEndsProgram() {
        QFETCH(QString, how);
        QFETCH(bool, preferences);
        testsupport::TempFolder tmp;
        QStringList calls;
        SetLifecycleCallObserver([&](const QString& call) { calls << call; });
        int status = -1;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            TfmTLMR* w = windows.fmTLMR();
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QWidget* other = preferences ? static_cast<QWidget*>(windows.fmPreferences())
                                         : static_cast<QWidget*>(windows.fmAbout());
            QTest::mouseClick(preferences ? w->btnSettings : w->btnAbout, Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(other));
            QCheckBox* box = windows.fmPreferences()->cbAllwaysOverwrite;
            QVERIFY(!box->isChecked());
            if (preferences) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
                QVERIFY(box->isChecked());
            }
            // The user goes back to the main window, which keeps the other one open. (Its window counts
            // as active while the preferences window, transient for it, is: activateWindow() would
            // do nothing.)
            w->windowHandle()->requestActivate();
            QTRY_COMPARE(QApplication::activeWindow(), w);
            QVERIFY(other->isVisible());
            calls.clear();
            QTimer::singleShot(0, w, [&] {
                if (how == "Quit")
                    QTest::mouseClick(w->btnQuit, Qt::LeftButton);
                else if (how == "Ctrl+Q")
                    QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
                else
                    w->windowHandle()->close();
            });
            QTimer stuck;
            stuck.setSingleShot(true);
            QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            stuck.start(5000);
            status = QCoreApplication::exec();
            QVERIFY(!w->isVisible());
        }
        SetLifecycleCallObserver({});
        QCOMPARE(status, 0);
        const QStringList saves = calls.filter(QRegularExpression("^TfmPreferences\\..*: SavePreferences$"));
        QCOMPARE(saves, QStringList{"TfmPreferences.FormDestroy: SavePreferences"});
        QVERIFY(calls.indexOf(saves.first()) < calls.indexOf("TfmTLMR.FormDestroy: CloseConnection"));

        ProgramWindows again(testsupport::portableStartup(tmp));
        QVERIFY(again.startedOk());
        QCOMPARE(again.prefs().AllwaysOverwrite, preferences);
        QCOMPARE(again.fmPreferences()->cbAllwaysOverwrite->isChecked(), preferences);
    }

    void ctrlQClosesMainWindowWithMenuHidden() {
        testsupport::TempFolder tmp;
        ProgramWindows windows(testsupport::portableStartup(tmp));
        TfmTLMR* w = windows.fmTLMR();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!w->isVisible());
    }
};

TALLOWMERE_TEST_MAIN(TestProgramWindows)
#include "test_programwindows.moc"
