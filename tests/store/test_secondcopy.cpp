// One program per data folder: the real program started as a second process on a folder in use
// refuses to start and changes nothing there; a lock left by a killed program is taken over; a lock
// that cannot be written, or a store that cannot grow, is reported with its reason.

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
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <utime.h>

using namespace testsupport;

namespace {

constexpr quint32 KeyReturn = 0xff0d;
constexpr quint32 KeyControl = 0xffe3;
constexpr quint32 KeyQ = 'q';

// The real program, copied to app/ of a temporary folder so that it runs portable with its data in
// app/data/. It shows its windows on the test's private X server, where the test types at them.
class ProgramCopy {
public:
    explicit ProgramCopy(const TempFolder& tmp) : m_exe(tmp.path("app/tallowmere")) {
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

    // fileSizeLimit: the child's own limit, with SIGXFSZ at its default (the program has to ignore it).
    bool start(rlim_t fileSizeLimit = RLIM_INFINITY) {
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.setStandardInputFile(QProcess::nullDevice());
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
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

// A store in folder with a history entry, a changed setting and the Selected lists filled.
bool makeStore(const QString& folder) {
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
    return fillRenameTables(folder + QLatin1String(DatabaseFileName));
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

    // Under a file size limit writes fail with EFBIG (the program ignores SIGXFSZ) and are reported: a
    // lock file that cannot be written is not taken for a running program, a store that cannot grow
    // gives SQLite's reason. Either way the program ends with status 1.
    void writesBeyondAFileSizeLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("reported");
        QTest::newRow("no room for the lock") << 0 << "Cannot lock the data folder: File too large";
        QTest::newRow("no room for the store") << 16384 << "Store creation failed:";
    }
    void writesBeyondAFileSizeLimit() {
        QFETCH(int, limit);
        QFETCH(QString, reported);
        TempFolder tmp;
        ProgramCopy program(tmp);
        QVERIFY(program.start(rlim_t(limit)));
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
