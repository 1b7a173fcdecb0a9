#include "services/datafolder.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QFileInfo>
#include <QTest>

using testsupport::TempFolder;

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void portableRule_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("portable");
        QTest::newRow("inside prefix") << "/usr/local/bin/tallowmere"
                                       << "/usr/local" << false;
        QTest::newRow("prefix with slash") << "/usr/local/bin/tallowmere"
                                           << "/usr/local/" << false;
        QTest::newRow("build tree") << "/home/me/src/build/tallowmere"
                                    << "/usr/local" << true;
        QTest::newRow("sibling with same start") << "/usr/localized/bin/tallowmere"
                                                 << "/usr/local" << true;
        QTest::newRow("empty prefix") << "/usr/local/bin/tallowmere"
                                      << "" << true;
    }
    void portableRule() {
        QFETCH(QString, exe);
        QFETCH(QString, prefix);
        QFETCH(bool, portable);
        QCOMPARE(IsPortableInstall(exe, prefix), portable);
    }

    void installedUsesPerUserFolder() {
        TempFolder tmp;
        const QString exe = tmp.writeFile("prefix/bin/tallowmere");
        const auto r =
            ResolveDataPath(exe, tmp.path("prefix"), testsupport::homeEnvironment(tmp.path("home")));
        QVERIFY(r.ok);
        QVERIFY(!r.portable);
        QCOMPARE(r.folder, tmp.path("home/.local/share/Tallowmere/"));
        QVERIFY(QFileInfo(r.folder).isDir());
        QVERIFY(!QFileInfo::exists(tmp.path("prefix/bin/data")));
    }

    void portableUsesDataBesideExecutable() {
        TempFolder tmp;
        const QString exe = tmp.writeFile("build/tallowmere");
        const auto r = ResolveDataPath(exe, "/usr/local", testsupport::homeEnvironment(tmp.path("home")));
        QVERIFY(r.ok);
        QVERIFY(r.portable);
        QCOMPARE(r.folder, tmp.path("build/data/"));
        QVERIFY(QFileInfo(r.folder).isDir());
        QVERIFY(!QFileInfo::exists(tmp.path("home/.local/share/Tallowmere")));
    }

    void portableNotCreatableFallsBack() {
        TempFolder tmp;
        const QString exe = tmp.writeFile("build/tallowmere");
        tmp.writeFile("build/data", "a regular file where the folder must be");
        const auto r = ResolveDataPath(exe, "/usr/local", testsupport::homeEnvironment(tmp.path("home")));
        QVERIFY(r.ok);
        QVERIFY(!r.portable);
        QCOMPARE(r.folder, tmp.path("home/.local/share/Tallowmere/"));
        QCOMPARE(tmp.readFile("build/data"), QByteArray("a regular file where the folder must be"));
    }

    void nothingCreatableFails() {
        TempFolder tmp;
        const QString exe = tmp.writeFile("build/tallowmere");
        tmp.writeFile("build/data");
        tmp.writeFile("home/.local", "blocks the per-user folder");
        const auto r = ResolveDataPath(exe, "/usr/local", testsupport::homeEnvironment(tmp.path("home")));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    void appConfigFolderEndsWithSlashAndIgnoresPortable() {
        TempFolder tmp;
        QString folder;
        QVERIFY(GetAppConfigFolder(false, false, testsupport::homeEnvironment(tmp.path("home")), folder));
        QCOMPARE(folder, tmp.path("home/.local/share/Tallowmere/"));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(GetDataFolder(false, true, true, tmp.path("x/tallowmere"), "/usr",
                              testsupport::homeEnvironment(tmp.path("home")), folder));
        QCOMPARE(folder, tmp.path("x/"));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"
