/*
 * Tests the data-folder service. IsPortableInstall decides whether an executable lies outside the
 * install prefix. ResolveDataPath then picks a "data" folder beside the executable or a per-user
 * folder under home, falling back to the latter and failing when neither can be made.
 * LockDataFolder must let only one of several simultaneous callers take a folder and remove its
 * lock file when released. GetAppConfigFolder and GetDataFolder are checked for the path strings
 * they give.
 */
#include "services/datafolder.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

#include <latch>
#include <thread>
#include <vector>

using testsupport::TempFolder;

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    // An executable under the prefix is an installed copy. A trailing slash on the prefix makes no
    // difference. "/usr/localized" is not inside "/usr/local", so the prefix is compared by whole
    // levels. An empty prefix makes any executable portable.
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
        // The executable sits under prefix/bin, so the install is not portable. The per-user
        // folder is created, and no data folder appears beside the executable.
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
        // The temporary build folder is not under "/usr/local", so the copy is portable and its
        // data folder is made beside the executable.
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
        // A regular file named "data" blocks the portable folder, so the result falls back to the
        // per-user folder, not portable. The blocking file keeps its content.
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
        // With both "build/data" and "home/.local" taken by plain files, neither folder can be
        // made, so ok is false and an error is given.
        tmp.writeFile("home/.local", "blocks the per-user folder");
        const auto r = ResolveDataPath(exe, "/usr/local", testsupport::homeEnvironment(tmp.path("home")));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    // Copies starting at the same moment on a folder whose lock file no copy holds: exactly one takes
    // the folder and the others are told it is in use. (Each thread opens the file on its own, as a
    // process would; as the threads share one process id, no copy sees the lock's owner run, and the
    // others are told that a process holds the lock, or, having lost every round to copies that made or
    // removed the file, that it kept changing.)
    void oneOfManyStartingTogetherGetsTheLock_data() {
        QTest::addColumn<bool>("lockFile");
        QTest::addColumn<QByteArray>("content");
        // Linux assigns process ids only below pid_max, so the id read here belongs to no running
        // process. The fixed string is used when the file cannot be read.
        QFile pidMax("/proc/sys/kernel/pid_max");
        const QByteArray deadProcess =
            pidMax.open(QIODevice::ReadOnly) ? pidMax.readAll().trimmed() : "4194304";
        QTest::newRow("no lock file") << false << QByteArray();
        QTest::newRow("empty lock file") << true << QByteArray();
        QTest::newRow("lock of a process gone")
            << true << deadProcess + "\ntallowmere\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    }
    void oneOfManyStartingTogetherGetsTheLock() {
        QFETCH(bool, lockFile);
        QFETCH(QByteArray, content);
        TempFolder tmp;
        const QString folder = tmp.path("data/");
        QVERIFY(tmp.mkdir("data"));
        if (lockFile)
            tmp.writeFile("data/" + DataFolderLockName, content);
        constexpr int Copies = 8;
        // The latch releases all eight threads at the same moment, so their LockDataFolder calls
        // overlap.
        std::latch start(Copies);
        std::vector<std::unique_ptr<DataFolderLock>> locks(Copies);
        std::vector<QString> errors(Copies);
        {
            std::vector<std::jthread> copies;
            for (int i = 0; i < Copies; ++i)
                copies.emplace_back([&, i] {
                    start.arrive_and_wait();
                    locks[i] = LockDataFolder(folder, errors[i]);
                });
        }
        // Each expected error ends with a line break and then the lock file's path.
        const QString lockPath = QStringLiteral("\n") + folder + DataFolderLockName;
        const QStringList inUse{
            "Cannot lock the data folder: the lock file is in use by another process" + lockPath,
            "Cannot lock the data folder: other programs kept changing the lock file; try again" + lockPath};
        int taken = 0;
        for (int i = 0; i < Copies; ++i) {
            if (locks[i])
                ++taken;
            else
                QVERIFY2(inUse.contains(errors[i]), qPrintable(errors[i]));
        }
        QCOMPARE(taken, 1);
        // Destroying the locks releases them, and the lock file must then be gone, even in the
        // rows where it existed beforehand.
        locks.clear();
        QVERIFY(!QFileInfo::exists(folder + DataFolderLockName));
    }

    void appConfigFolderEndsWithSlashAndIgnoresPortable() {
        TempFolder tmp;
        QString folder;
        // The per-user config path ends with "/" and is only computed, not created. With the
        // arguments given below, GetDataFolder returns the executable's own folder, "x/", and only
        // the returned string is checked.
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
