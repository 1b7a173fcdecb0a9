#include "app/mainwindow.h"
#include "app/programmain.h"
#include "services/sysinfo.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/preferences.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

class TestProgramWindows : public QObject {
    Q_OBJECT
private slots:
    void createdAndDestroyedInOrder() {
        testsupport::TempFolder tmp;
        QStringList events;
        SetWindowLifecycleObserver(
            [&](const QString& cls, bool created) { events << (created ? "+" : "-") + cls; });
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            QCOMPARE(&windows.fmPreferences()->Prefs, &windows.prefs());
            QCOMPARE(windows.fmTLMR()->windowTitle(),
                     GetTitleLine("2013", QString(), false, false) + " - Running in Portable mode");
            QCOMPARE(windows.fmTLMR()->dataPath(), tmp.path("build/data/"));
        }
        SetWindowLifecycleObserver({});
        const QStringList expected{"+TfmTLMR",          "+TfmAbout",          "+TfmPreferences",
                                   "+TfmFormatHelp",    "+TfmEpisodeDetails", "+TfmAutoDetectLog",
                                   "-TfmAutoDetectLog", "-TfmEpisodeDetails", "-TfmFormatHelp",
                                   "-TfmPreferences",   "-TfmAbout",          "-TfmTLMR"};
        QCOMPARE(events, expected);
    }

    void installedCaptionHasNoPortableNote() {
        testsupport::TempFolder tmp;
        ProgramWindows windows(StartupEnvironment{tmp.writeFile("prefix/bin/tallowmere"), tmp.path("prefix"),
                                                  testsupport::homeEnvironment(tmp.path("home"))});
        QVERIFY(windows.startedOk());
        QCOMPARE(windows.fmTLMR()->windowTitle(), GetTitleLine("2013", QString(), false, false));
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
