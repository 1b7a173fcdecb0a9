#include "app/layoutmath.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "support/tempfolder.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

namespace {
StartupEnvironment portableStartup(const testsupport::TempFolder& tmp)
{
    return StartupEnvironment{tmp.writeFile("build/tallowmere"), "/usr/local",
                              testsupport::homeEnvironment(tmp.path("home"))};
}
} // namespace

class TestMainWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void screenshot()
    {
        testsupport::TempFolder tmp;
        ProgramWindows windows(portableStartup(tmp));
        QVERIFY(windows.startedOk());
        TfmTLMR* w = windows.fmTLMR();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(50);
        QVERIFY(w->grab().save(QStringLiteral("mainwindow.png")));
        QTest::keyClick(w, Qt::Key_Alt);
        QTest::qWait(50);
        QVERIFY(w->grab().save(QStringLiteral("mainwindow_menu.png")));
    }
};

QTEST_MAIN(TestMainWindowLayout)
#include "test_mainwindow_layout.moc"
