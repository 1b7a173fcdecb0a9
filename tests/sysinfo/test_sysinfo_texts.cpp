/*
 * Checks the text builders of the sysinfo service. The title line and version text are checked
 * against a fixed TProgramVersion{1, 2, 3, 4} and chosen dates. The system texts are checked
 * against QSysInfo on the machine that runs the test, by comparing GetOSInfo with pieces built
 * from the same functions. Runs without a GUI because no widget is made.
 */
#include "services/sysinfo.h"
#include "support/testmain.h"

#include <QSysInfo>
#include <QTest>

class TestSysInfoTexts : public QObject {
    Q_OBJECT
private slots:
    void titleLine_data() {
        QTest::addColumn<QString>("startYear");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("shortLine");
        QTest::addColumn<bool>("withBuild");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("expected");
        QTest::newRow("main window") << "2013"
                                     << "" << false << false << 2025
                                     << "Tallowmere v1.2.3 - \u00A92013-2025 The Tallowmere authors";
        QTest::newRow("start year is this year")
            << "2025"
            << "" << false << false << 2025 << "Tallowmere v1.2.3 - \u00A92025 The Tallowmere authors";
        QTest::newRow("with build and extra")
            << "2013"
            << "Beta" << false << true << 2025
            << "Tallowmere v1.2.3 (Build 4) - Beta - \u00A92013-2025 The Tallowmere authors";
        QTest::newRow("short") << "2013"
                               << "Beta" << true << false << 2025 << "Tallowmere v1.2.3 - Beta";
    }
    void titleLine() {
        QFETCH(QString, startYear);
        QFETCH(QString, extra);
        QFETCH(bool, shortLine);
        QFETCH(bool, withBuild);
        QFETCH(int, year);
        QFETCH(QString, expected);
        const TProgramVersion version{1, 2, 3, 4};
        // QDate(year, 6, 1) gives a date inside the year under test, and the rows vary only that
        // year.
        QCOMPARE(GetTitleLine(startYear, extra, shortLine, withBuild, QDate(year, 6, 1), version), expected);
    }

    void versionText() {
        const TProgramVersion version{1, 2, 3, 4};
        QCOMPARE(GetProgramVersionText(false, version), QStringLiteral("1.2.3"));
        QCOMPARE(GetProgramVersionText(true, version), QStringLiteral("1.2.3 (Build 4)"));
        // the compiled-in version is the build's project version
        QVERIFY(QStringLiteral(TALLOWMERE_VERSION).startsWith(GetProgramVersionText(false)));
        // GetTitleLine called without a version must start with the same compiled-in version text.
        QVERIFY(GetTitleLine("2013", QString(), true, false)
                    .startsWith("Tallowmere v" + GetProgramVersionText(false)));
    }

    void systemTexts() {
        QVERIFY(!IsWine());
        // IsWow64 must be true only for a 32-bit build that runs on a 64-bit system.
        QCOMPARE(IsWow64(), QSysInfo::WordSize == 32 && Is64BitSystem());
        const QString arch = QSysInfo::buildCpuArchitecture();
        QCOMPARE(GetArchitectureText(true),
                 QStringLiteral("%1 (%2 bit application)").arg(arch).arg(QSysInfo::WordSize));
        QCOMPARE(GetArchitectureText(false), arch + " application");
        // The detailed architecture text may name i386 only when the build itself is i386.
        QVERIFY(!GetArchitectureText(true).contains("i386") || arch == "i386");

        const QString version = GetWindowsVersionText();
        QVERIFY(!version.isEmpty());
        QVERIFY(!version.contains("(WINE)"));
        // The rows tie GetOSInfo's first flag to this bitness line, its fifth to joining the parts
        // with CR LF instead of ", ", and its sixth to the toolkit line. With only the fifth flag
        // set the result is empty.
        const QString bitness = QStringLiteral("Linux (%1 bit)").arg(Is64BitSystem() ? 64 : 32);
        const QString multi = GetOSInfo(true, true, true, true, true, false);
        QCOMPARE(multi, bitness + "\r\n" + version + "\r\n" + GetArchitectureText(true));
        QCOMPARE(GetOSInfo(true, true, true, true, false, false),
                 bitness + ", " + version + ", " + GetArchitectureText(true));
        QCOMPARE(GetOSInfo(false, true, true, false, false, false),
                 version + ", " + GetArchitectureText(false));
        QCOMPARE(GetOSInfo(false, false, false, false, true, false), QString());
        QCOMPARE(GetOSInfo(true, false, false, false, true, true), bitness + "\r\nWidget Toolkit: QT6");
        QCOMPARE(GetOSInfo(true, false, false, false, false, true), bitness + "Widget Toolkit: QT6");
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestSysInfoTexts)
#include "test_sysinfo_texts.moc"
