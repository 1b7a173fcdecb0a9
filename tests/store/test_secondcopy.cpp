// The real program started as a process of its own. One program per data folder: a second start on a
// folder in use refuses and changes nothing there; a lock that no running program holds is taken
// over; a lock that cannot be written or removed, or a store that cannot grow, is reported with its
// reason. A start that fails shows its message and writes it to stderr; a signal to end ends the
// program as Quit does.

#include "catalogue/schema.h"
#include "catalogue/storelifecycle.h"
#include "services/datafolder.h"
#include "services/notify.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "support/xserver.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace testsupport;

namespace {

constexpr quint32 KeyReturn = 0xff0d;
constexpr quint32 KeyControl = 0xffe3;
constexpr quint32 KeyQ = 'q';

// The user for whom file modes bind: the test's own user, or "nobody" when the test runs as root.
constexpr uid_t Nobody = 65534;
uid_t unprivilegedUser() {
    return ::geteuid() == 0 ? Nobody : ::geteuid();
}
// The exit status of a child that could not become that user.
constexpr int CannotSwitchUser = 125;

// Hands path over to the unprivileged user (nothing to do when the test is that user).
bool giveToUnprivileged(const QString& path) {
    return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

struct StartOptions {
    // The child's own limit (SIGXFSZ is at its default: the program has to ignore it).
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Run as the unprivileged user.
    bool unprivileged = false;
    // The offscreen platform instead of the test's private X server.
    bool offscreen = false;
};

// The real program, copied to app/ of a temporary folder so that it runs portable with its data in
// app/data/, with HOME and the XDG folders in home/. It shows its windows on the test's private X
// server, where the test types at them, unless it runs offscreen.
class ProgramCopy {
public:
    explicit ProgramCopy(const TempFolder& tmp) : m_tmp(tmp), m_exe(tmp.path("app/tallowmere")) {
        QDir().mkpath(QFileInfo(m_exe).path());
        if (!QFileInfo::exists(m_exe))
            QFile::copy(QStringLiteral(TALLOWMERE_PROGRAM), m_exe);
    }
    ~ProgramCopy() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    bool start(const StartOptions& options = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (options.offscreen)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString home = m_tmp.path("home");
        if (!m_tmp.mkdir("home/runtime") || !setMode(home + "/runtime", 0700))
            return false;
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + "/.local/share");
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + "/.cache");
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + "/runtime");
        const uid_t user = options.unprivileged ? unprivilegedUser() : ::geteuid();
        if (options.unprivileged && !(setMode(m_tmp.path(), 0755) && setMode(m_tmp.path("app"), 0755) &&
                                      giveToUnprivileged(home) && giveToUnprivileged(home + "/runtime")))
            return false;
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setChildProcessModifier([fileSizeLimit = options.fileSizeLimit, user] {
            // Signals at their defaults, whatever the test was started with.
            for (const int number : {SIGXFSZ, SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            if (user != ::geteuid() &&
                (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(CannotSwitchUser);
        });
        process.start(m_exe, {});
        return process.waitForStarted(10000);
    }

    // Presses the keys together at the program's top-most window, again and again, until the program
    // ends; false when it does not end within the time.
    bool typeUntilEnded(const QList<quint32>& chord, int seconds = 60) {
        const QDeadlineTimer deadline(seconds * 1000);
        while (!deadline.hasExpired()) {
            if (process.state() == QProcess::NotRunning || process.waitForFinished(200))
                return true;
            typeChordAtWindowOf(process.processId(), chord);
        }
        return false;
    }

    QString stderrText() { return QString::fromLocal8Bit(process.readAllStandardError()); }

    QProcess process;

private:
    const TempFolder& m_tmp;
    QString m_exe;
};

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QByteArray fileHash(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// A store in folder with a history entry, a changed setting and, with lists, the Selected lists filled.
bool makeStore(const QString& folder, bool lists = true) {
    SetNotificationHandler([](const NotificationRequest&) {});
    {
        Store store;
        if (OpenDatabase(store, folder, QRect(0, 0, 1247, 628)) != StoreStatus::Ok ||
            !store.exec(
                "INSERT INTO history (provider, providerid, nameyear) VALUES ('TVMAZE', 82, 'Kept')") ||
            !store.exec("UPDATE preferences SET DateExpirationDays=12") || !store.commit())
            return false;
    }
    SetNotificationHandler({});
    return !lists || fillRenameTables(folder + QLatin1String(DatabaseFileName));
}

// A process id no process has: ids stay below the system's maximum.
QByteArray deadProcessId() {
    QFile f(QStringLiteral("/proc/sys/kernel/pid_max"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("4194304");
}

// Who may change the lock file and the data folder (the program runs as the unprivileged user for
// all but the first).
enum LockAccess { LockWritable, LockFileReadOnly, LockFileUnreadable, FolderReadOnly };

// What the lock file's path is: a regular file (held by the test with an flock for HeldLock), or an
// entry of another kind.
enum LockPath { RegularLock, HeldLock, DanglingLink, LinkToLock, FifoLock, SocketLock, FolderLock };

// The kind of entry at path and, for a link, where it leads; links are not followed.
QString entryKind(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    return QString::number(st.st_mode & S_IFMT, 8) + u' ' + QFile::symLinkTarget(path);
}

enum StartFault { NoDataFolder, StoreUnreadable, StoreReadOnly };

// The program's stderr holds text as its box showed it (line breaks as plain new lines).
bool writtenAsShown(const QString& err, const QString& boxText) {
    return err.contains(QString(boxText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!onPrivateXServer())
            QSKIP("No X server could be started (Xvfb)");
    }

    // The folder is in use (here the lock is held by the test, with its own live process id): the
    // second program says so, ends with status 1 and leaves every file as it was. Age does not make a
    // lock of a live program stale.
    void refusedWhileTheFolderIsInUse_data() {
        QTest::addColumn<bool>("oldLock");
        QTest::newRow("lock just taken") << false;
        QTest::newRow("lock an hour old") << true;
    }
    void refusedWhileTheFolderIsInUse() {
        QFETCH(bool, oldLock);
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        QVERIFY(makeStore(data));
        QLockFile first(data + DataFolderLockName);
        first.setStaleLockTime(0);
        QVERIFY(first.tryLock(0));
        if (oldLock) {
            const struct utimbuf times { ::time(nullptr) - 3600, ::time(nullptr) - 3600 };
            QVERIFY(::utime(QFile::encodeName(data + DataFolderLockName).constData(), &times) == 0);
        }
        const QStringList before = entries(data);
        const QByteArray storeBefore = fileHash(data + QLatin1String(DatabaseFileName));

        ProgramCopy second(tmp);
        QVERIFY(second.start());
        QVERIFY(second.typeUntilEnded({KeyReturn}));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 1);
        const QString err = second.stderrText();
        QVERIFY2(err.contains(AlreadyRunningText), qPrintable(err));
        QCOMPARE(entries(data), before);
        QCOMPARE(fileHash(data + QLatin1String(DatabaseFileName)), storeBefore);
        QVERIFY(
            queryValue(data + QLatin1String(DatabaseFileName), "SELECT COUNT(*) FROM rename_files").toInt() >
            0);
        QVERIFY(first.isLocked());
    }

    // A program whose executable was replaced while it runs (an upgrade) still runs: a start of the new
    // executable is told so.
    void refusedWhileACopyOfAReplacedExecutableRuns() {
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        const QString storeFile = data + QLatin1String(DatabaseFileName);
        QVERIFY(makeStore(data));
        ProgramCopy first(tmp);
        QVERIFY(first.start({.offscreen = true}));
        QTRY_VERIFY_WITH_TIMEOUT(queryValue(storeFile, "SELECT COUNT(*) FROM rename_files") == QVariant(0),
                                 60000);
        QVERIFY(QFile::remove(tmp.path("app/tallowmere")));

        ProgramCopy second(tmp);
        QVERIFY(second.start());
        QVERIFY(second.typeUntilEnded({KeyReturn}));
        QCOMPARE(second.process.exitCode(), 1);
        const QString err = second.stderrText();
        QVERIFY2(err.contains(AlreadyRunningText), qPrintable(err));

        QCOMPARE(first.process.state(), QProcess::Running);
        QVERIFY(::kill(pid_t(first.process.processId()), SIGTERM) == 0);
        QVERIFY(first.process.waitForFinished(60000));
        QCOMPARE(first.process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(data + DataFolderLockName));
    }

    // A program killed while it ran leaves its lock behind; the next start takes it over, runs, and
    // removes the lock when it ends.
    void lockOfAKilledProgramIsTakenOver() {
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        const QString storeFile = data + QLatin1String(DatabaseFileName);
        QVERIFY(makeStore(data));
        {
            ProgramCopy first(tmp);
            QVERIFY(first.start());
            // Running: it holds the lock and has emptied the Selected lists of the last run.
            QTRY_VERIFY_WITH_TIMEOUT(
                queryValue(storeFile, "SELECT COUNT(*) FROM rename_files") == QVariant(0), 60000);
            QVERIFY(QFileInfo::exists(data + DataFolderLockName));
            first.process.kill();
            QVERIFY(first.process.waitForFinished(10000));
        }
        QVERIFY(QFileInfo::exists(data + DataFolderLockName));

        ProgramCopy second(tmp);
        QVERIFY(second.start());
        QVERIFY(second.typeUntilEnded({KeyControl, KeyQ}));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QVERIFY2(!second.stderrText().contains(AlreadyRunningText), "refused");
        QVERIFY(!QFileInfo::exists(data + DataFolderLockName));
        QCOMPARE(queryValue(storeFile, "SELECT nameyear FROM history WHERE providerid=82"), QVariant("Kept"));
        QCOMPARE(queryValue(storeFile, "SELECT DateExpirationDays FROM preferences"), QVariant(12));
    }

    // What a start makes of a lock file that no running program holds: one without a process id on its
    // first line (a power cut leaves it empty; garbage) or with an owner of this host that is gone is
    // taken over, also when only its folder lets it be removed; one whose owner lives, or that names
    // another host, refuses the start; one that is held by a process it does not name as running, that
    // the user may not read or that cannot be removed says why and where it is. A lock path that is no
    // regular file is never opened as one, waited on or taken over: it is reported with its kind and
    // left as it is. (A FIFO that blocked the start would leave the program without a window: the
    // typing gives up, and the test fails.)
    void lockFileFoundAtStart_data() {
        QTest::addColumn<int>("path");
        QTest::addColumn<QByteArray>("content"); // DEAD, LIVE, PROGRAM and HOST stand for their values
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message"); // on stderr, LOCK standing for the lock file's path
        const QByteArray dead("DEAD\ntallowmere\nHOST\n");
        const QString notRegular("Cannot lock the data folder: the lock file is not a regular file but ");
        QTest::newRow("empty") << int(RegularLock) << QByteArray() << int(LockWritable) << 0 << QString();
        QTest::newRow("garbage") << int(RegularLock) << QByteArray("\x8f\x01garbage\xff\nHOST\n")
                                 << int(LockWritable) << 0 << QString();
        QTest::newRow("process gone") << int(RegularLock) << dead << int(LockWritable) << 0 << QString();
        QTest::newRow("process gone, lock file read-only")
            << int(RegularLock) << dead << int(LockFileReadOnly) << 0 << QString();
        QTest::newRow("process gone, folder read-only")
            << int(RegularLock) << dead << int(FolderReadOnly) << 1
            << "Cannot lock the data folder: Permission denied\nLOCK";
        QTest::newRow("lock file it may not read") << int(RegularLock) << dead << int(LockFileUnreadable) << 1
                                                   << "Cannot lock the data folder: Permission denied\nLOCK";
        QTest::newRow("process running") << int(RegularLock) << QByteArray("LIVE\nPROGRAM\nHOST\n")
                                         << int(LockWritable) << 1 << AlreadyRunningText;
        QTest::newRow("process gone, lock held")
            << int(HeldLock) << dead << int(LockWritable) << 1
            << "Cannot lock the data folder: the lock file is in use by another process\nLOCK";
        QTest::newRow("other host") << int(RegularLock) << QByteArray("DEAD\ntallowmere\nelsewhere.example\n")
                                    << int(LockWritable) << 1
                                    << "Cannot lock the data folder: it is locked by Tallowmere on the host "
                                       "\"elsewhere.example\"; remove the lock file if Tallowmere no longer "
                                       "runs there.\nLOCK";
        QTest::newRow("dangling symbolic link") << int(DanglingLink) << QByteArray() << int(LockWritable) << 1
                                                << notRegular + "a symbolic link\nLOCK";
        QTest::newRow("symbolic link to a lock of a process gone")
            << int(LinkToLock) << dead << int(LockWritable) << 1 << notRegular + "a symbolic link\nLOCK";
        QTest::newRow("FIFO") << int(FifoLock) << QByteArray() << int(LockWritable) << 1
                              << notRegular + "a named pipe (FIFO)\nLOCK";
        QTest::newRow("socket") << int(SocketLock) << QByteArray() << int(LockWritable) << 1
                                << notRegular + "a socket\nLOCK";
        QTest::newRow("folder") << int(FolderLock) << QByteArray() << int(LockWritable) << 1
                                << notRegular + "a folder\nLOCK";
    }
    void lockFileFoundAtStart() {
        QFETCH(int, path);
        QFETCH(QByteArray, content);
        QFETCH(int, access);
        QFETCH(int, exit);
        QFETCH(QString, message);
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        const QString lockName = "app/data/" + DataFolderLockName;
        const QString lock = tmp.path(lockName);
        const QString target = tmp.path("elsewhere.lock");
        QVERIFY(tmp.mkdir("app/data"));
        content.replace("DEAD", deadProcessId())
            .replace("LIVE", QByteArray::number(QCoreApplication::applicationPid()))
            .replace("PROGRAM", QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8())
            .replace("HOST", QSysInfo::machineHostName().toUtf8());
        switch (path) {
        case RegularLock:
        case HeldLock:
            tmp.writeFile(lockName, content);
            break;
        case DanglingLink:
            QVERIFY(QFile::link(tmp.path("nowhere.lock"), lock));
            break;
        case LinkToLock:
            tmp.writeFile("elsewhere.lock", content);
            QVERIFY(QFile::link(target, lock));
            break;
        case FifoLock:
            QVERIFY(!tmp.makeFifo(lockName).isEmpty());
            break;
        case SocketLock:
            QVERIFY(!tmp.makeSocket(lockName).isEmpty());
            break;
        case FolderLock:
            QVERIFY(tmp.mkdir(lockName));
            break;
        }
        // An flock on the file, as a copy of the program holds it, by a process the file does not name.
        const int held =
            path == HeldLock ? ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC) : -1;
        const auto release = qScopeGuard([held] {
            if (held >= 0)
                ::close(held);
        });
        if (path == HeldLock)
            QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
        const QString kind = entryKind(lock);
        const bool unprivileged = access != LockWritable;
        if (access == LockFileReadOnly || access == LockFileUnreadable)
            QVERIFY(setMode(lock, access == LockFileReadOnly ? 0444 : 0) && giveToUnprivileged(data));
        if (access == FolderReadOnly)
            QVERIFY(setMode(data, 0555));
        const auto restore = qScopeGuard([&] { setMode(data, 0755); });

        ProgramCopy program(tmp);
        QVERIFY(program.start({.unprivileged = unprivileged}));
        QVERIFY(
            program.typeUntilEnded(exit == 0 ? QList<quint32>{KeyControl, KeyQ} : QList<quint32>{KeyReturn}));
        if (program.process.exitCode() == CannotSwitchUser)
            QSKIP("the program cannot be run as another user");
        const QString err = program.stderrText();
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.process.exitCode() == exit, qPrintable(err));
        if (exit == 0) {
            QVERIFY2(!err.contains("Cannot lock") && !err.contains(AlreadyRunningText), qPrintable(err));
            QVERIFY(!QFileInfo::exists(lock));
            return;
        }
        QVERIFY2(err.contains(message.replace("LOCK", lock)), qPrintable(err));
        // Left as it was (a FIFO is not read: that would wait for a writer).
        QCOMPARE(entryKind(lock), kind);
        if (path == RegularLock || path == HeldLock) {
            setMode(lock, 0644);
            QCOMPARE(tmp.readFile(lock), content);
        }
        if (path == LinkToLock)
            QCOMPARE(tmp.readFile(target), content);
    }

    // A start that cannot go on shows its box, writes the same text to stderr and ends with status 1,
    // leaving the store where and as it was: no data folder can be made, the user may not read the
    // store (which is no reason to take it for no store), or may not write it.
    void failedStartIsShownAndWritten_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no data folder") << int(NoDataFolder) << QString();
        QTest::newRow("store it may not read") << int(StoreUnreadable) << "Permission denied";
        QTest::newRow("store it may not write")
            << int(StoreReadOnly) << "attempt to write a readonly database";
    }
    void failedStartIsShownAndWritten() {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        const QString storeFile = data + QLatin1String(DatabaseFileName);
        QString box;
        QByteArray storeBefore;
        if (fault == NoDataFolder) {
            tmp.writeFile("app/data", "a file where the data folder must be");
            tmp.writeFile("home/.local", "a file where the per-user folder must be");
            box =
                QStringLiteral("Cannot create folder \"%1\"").arg(tmp.path("home/.local/share/Tallowmere/"));
        } else {
            // Left as a clean end leaves it: nothing for the start to write.
            QVERIFY(makeStore(data, false));
            storeBefore = fileHash(storeFile);
            QVERIFY(giveToUnprivileged(data) && setMode(storeFile, fault == StoreUnreadable ? 0 : 0444));
            box = CannotConnectDatabaseText + "\r\n\r\n" + reason + "\r\n" + storeFile;
        }
        const auto restore = qScopeGuard([&] { setMode(storeFile, 0644); });
        const QStringList before = entries(data);

        ProgramCopy program(tmp);
        QVERIFY(program.start({.unprivileged = fault != NoDataFolder}));
        QVERIFY(program.typeUntilEnded({KeyReturn}));
        if (program.process.exitCode() == CannotSwitchUser)
            QSKIP("the program cannot be run as another user");
        const QString err = program.stderrText();
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.process.exitCode() == 1, qPrintable(err));
        QVERIFY2(writtenAsShown(err, box), qPrintable(err));
        if (fault != NoDataFolder) {
            setMode(storeFile, 0644);
            QCOMPARE(fileHash(storeFile), storeBefore);
            // The artwork folders are made before the store is looked at.
            QCOMPARE(entries(data), (QStringList{"Banners", "Fanart", "LocalData.sqlite3", "Posters"}));
        } else {
            QCOMPARE(tmp.readFile("app/data"), QByteArray("a file where the data folder must be"));
        }
    }

    // A signal to end (the desktop's at logout, Ctrl+C in a terminal, a closed terminal) ends the
    // program as Quit does: its settings saved, the store closed, the lock released, status 0.
    void signalEndsTheProgramAsQuitDoes_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheProgramAsQuitDoes() {
        QFETCH(int, signal);
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        const QString storeFile = data + QLatin1String(DatabaseFileName);
        QVERIFY(makeStore(data));
        // Out of range: the start brings it into range, and only saving the settings stores that.
        QVERIFY(runSql(storeFile, {"UPDATE preferences SET DateExpirationDays=9999"}));

        ProgramCopy program(tmp);
        QVERIFY(program.start({.offscreen = true}));
        // Running once it has emptied the Selected lists of the last run.
        QTRY_VERIFY_WITH_TIMEOUT(queryValue(storeFile, "SELECT COUNT(*) FROM rename_files") == QVariant(0),
                                 60000);
        QCOMPARE(program.process.state(), QProcess::Running);
        QVERIFY(::kill(pid_t(program.process.processId()), signal) == 0);
        QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.stderrText()));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(queryValue(storeFile, "SELECT DateExpirationDays FROM preferences"), QVariant(365));
        QCOMPARE(queryValue(storeFile, "SELECT nameyear FROM history WHERE providerid=82"), QVariant("Kept"));
        QVERIFY(!QFileInfo::exists(data + DataFolderLockName));
        QVERIFY(!QFileInfo::exists(storeFile + "-journal"));
    }

    // A signal that comes while a failed start waits in its box ends it, as the box's answer would.
    void signalEndsAStartThatWaitsInItsBox() {
        TempFolder tmp;
        const QByteArray lock("1\ntallowmere\nelsewhere.example\n");
        tmp.writeFile("app/data/" + DataFolderLockName, lock);
        ProgramCopy program(tmp);
        QVERIFY(program.start({.offscreen = true}));
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT((err += program.stderrText()).contains("elsewhere.example"), 60000);
        QCOMPARE(program.process.state(), QProcess::Running);
        QVERIFY(::kill(pid_t(program.process.processId()), SIGTERM) == 0);
        QVERIFY(program.process.waitForFinished(60000));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 1);
        QCOMPARE(tmp.readFile("app/data/" + DataFolderLockName), lock);
    }

    // Under a file size limit writes fail with EFBIG (the program ignores SIGXFSZ) and are reported: a
    // lock file that cannot be written is not taken for a running program, a store that cannot grow
    // gives SQLite's reason. Either way the program ends with status 1.
    void writesBeyondAFileSizeLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("reported");
        QTest::newRow("no room for the lock") << 0 << "Cannot lock the data folder: File too large";
        QTest::newRow("no room for the store")
            << 16384 << QString(CannotCreateDatabaseText).replace("\r\n", "\n") + "\n\ndisk I/O error";
    }
    void writesBeyondAFileSizeLimit() {
        QFETCH(int, limit);
        QFETCH(QString, reported);
        TempFolder tmp;
        ProgramCopy program(tmp);
        QVERIFY(program.start({.fileSizeLimit = rlim_t(limit)}));
        QVERIFY(program.typeUntilEnded({KeyReturn}));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 1);
        const QString err = program.stderrText();
        QVERIFY2(err.contains(reported), qPrintable(err));
        QVERIFY2(!err.contains(AlreadyRunningText), qPrintable(err));
        QVERIFY(!QFileInfo::exists(tmp.path("app/data/") + DataFolderLockName));
    }
};

TALLOWMERE_TEST_MAIN_X(TestSecondCopy)
#include "test_secondcopy.moc"
