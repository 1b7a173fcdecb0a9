// A signal to end (SIGTERM from the desktop at logout, SIGINT from Ctrl+C, SIGHUP from a closed
// terminal) ends the program as Quit does, whatever it is doing: a box or chooser that is open closes as
// if cancelled, and so does any the action opens after it; the action ends, the settings are saved, the
// store is closed and the lock released, status 0. The program runs as a process of its own, with a
// scripted user who brings it to the dialog and then sends the signal.

#include "catalogue/schema.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "services/datafolder.h"
#include "services/notify.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace testsupport;

namespace {

// A new store in data with AutoDetect off and the expiration out of range (the start brings it into
// range; only saving the settings stores that).
bool makeStore(const QString& data) {
    SetNotificationHandler([](const NotificationRequest&) {});
    Store store;
    const bool ok = OpenDatabase(store, data, QRect(0, 0, 1247, 628)) == StoreStatus::Ok &&
                    store.exec("UPDATE preferences SET AutoDetectShow=0, DateExpirationDays=9999") &&
                    store.commit();
    SetNotificationHandler({});
    return ok;
}

// The scripted program copied to app/ of tmp, so that it runs portable with its data in app/data/.
// Its HOME and XDG folders are the test's own.
class ScriptedProgram {
public:
    explicit ScriptedProgram(const TempFolder& tmp) : m_exe(tmp.path("app/scriptedprogram")) {
        QDir().mkpath(QFileInfo(m_exe).path());
        QFile::copy(QStringLiteral(SCRIPTED_PROGRAM), m_exe);
    }
    ~ScriptedProgram() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Runs the case to its end; false when the program still runs after a minute.
    bool run(const QString& scriptCase, int signal, const QString& media) {
        process.setStandardInputFile(QProcess::nullDevice());
        process.setChildProcessModifier([] {
            // At their defaults, whatever the test was started with.
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
        });
        process.start(m_exe, {scriptCase, QString::number(signal), media});
        return process.waitForStarted(10000) && process.waitForFinished(60000);
    }

    // The dialogs the program showed, a line each.
    QStringList dialogsShown() {
        return QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    QProcess process;

private:
    QString m_exe;
};

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestEndSignal : public QObject {
    Q_OBJECT

    // The program's end as Quit's: status 0, the switched AutoDetect and the expiration brought into
    // range saved, no lock and no journal left.
    static void endedAsQuit(ScriptedProgram& program, const QString& data) {
        const QString store = data + QLatin1String(DatabaseFileName);
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(queryValue(store, "SELECT DateExpirationDays FROM preferences"), QVariant(365));
        QVERIFY(!QFileInfo::exists(data + DataFolderLockName));
        QVERIFY(!QFileInfo::exists(store + "-journal"));
    }

private slots:
    // The action's dialog open when the signal comes, by its title or text; then what is in the media
    // folder and in the Selected lists when the program has ended. A question is answered with its
    // "Cancel" (nothing renamed, the lists not cleared); a rename the user confirmed stays done, and the
    // store names the files as they are on disk.
    void signalWhileADialogIsOpen_data() {
        QTest::addColumn<QString>("scriptCase");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("media");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("episodes");
        const QStringList before{"e1.mkv", "e2.mkv"};
        const QStringList renamed{"Episode 1.mkv", "Episode 2.mkv"};
        QTest::newRow("Add Files chooser")
            << "Add Files chooser" << SIGTERM << "Add Files" << before << 0 << 0;
        QTest::newRow("Add Directory chooser, SIGINT")
            << "Add Directory chooser" << SIGINT << "Add Directory" << before << 0 << 0;
        QTest::newRow("AutoDetect warning")
            << "AutoDetect warning" << SIGTERM << "Tallowmere - AutoDetect Warning" << before << 0 << 2;
        QTest::newRow("AutoDetect warning, SIGHUP")
            << "AutoDetect warning" << SIGHUP << "Tallowmere - AutoDetect Warning" << before << 0 << 2;
        QTest::newRow("rename warning") << "rename warning" << SIGTERM
                                        << "You are about to rename (at least) 2 files" << before << 2 << 2;
        QTest::newRow("rename warning, SIGINT")
            << "rename warning" << SIGINT << "You are about to rename (at least) 2 files" << before << 2 << 2;
        QTest::newRow("rename summary")
            << "rename summary" << SIGTERM << "Attempted to rename 2 Files" << renamed << 2 << 2;
        // The summary that follows closes as well.
        QTest::newRow("rename log chooser, SIGHUP")
            << "rename log chooser" << SIGHUP << "Save Rename Log File" << renamed << 2 << 2;
        QTest::newRow("error box of an action")
            << "error box" << SIGTERM << "The files could not be added to the list" << before << 0 << 0;
    }
    void signalWhileADialogIsOpen() {
        QFETCH(QString, scriptCase);
        QFETCH(int, signal);
        QFETCH(QString, dialog);
        QFETCH(QStringList, media);
        QFETCH(int, files);
        QFETCH(int, episodes);
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        const QString store = data + QLatin1String(DatabaseFileName);
        QVERIFY(makeStore(data));
        tmp.writeFile("media/e1.mkv", "1");
        tmp.writeFile("media/e2.mkv", "2");

        ScriptedProgram program(tmp);
        const bool ended = program.run(scriptCase, signal, tmp.path("media"));
        const QStringList shown = program.dialogsShown();
        QVERIFY2(!shown.isEmpty() && shown.first().contains(dialog), qPrintable(shown.join('\n')));
        QVERIFY2(ended, qPrintable("still running with this open: " + shown.join('\n')));
        endedAsQuit(program, data);
        QCOMPARE(queryValue(store, "SELECT AutoDetectShow FROM preferences"), QVariant(1));

        QCOMPARE(entries(tmp.path("media")), media);
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(tmp.readFile("media/" + media.at(i - 1)), QByteArray::number(i));
        QCOMPARE(queryValue(store, "SELECT COUNT(*) FROM rename_files"), QVariant(files));
        QCOMPARE(queryValue(store, "SELECT COUNT(*) FROM rename_episodes"), QVariant(episodes));
        for (const QVariantList& row : queryRows(store, "SELECT fullfilename FROM rename_files"))
            QVERIFY2(QFileInfo::exists(row.value(0).toString()), qPrintable(row.value(0).toString()));
    }

    // A signal that comes while the program is being started, before it could have made its window
    // (here while the application object connects to the display), ends it as Quit does.
    void signalDuringTheStart_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalDuringTheStart() {
        QFETCH(int, signal);
        TempFolder tmp;
        const QString data = tmp.path("app/data/");
        QVERIFY(makeStore(data));
        ScriptedProgram program(tmp);
        QVERIFY(program.run("at start", signal, tmp.path("media")));
        QCOMPARE(program.dialogsShown(), QStringList());
        endedAsQuit(program, data);
    }
};

TALLOWMERE_TEST_MAIN(TestEndSignal)
#include "test_endsignal.moc"
