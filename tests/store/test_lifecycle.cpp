/*
 * Drives OpenDatabase through the states a data folder can be found in at start-up. It checks the
 * resulting store version, the notifications, the fatal error boxes and the files left on disk.
 * Each case builds its folder with the store fixtures and installs a Recorder for the open under
 * test only. It opens a Store in an inner scope, so the store is closed before other connections
 * read the file back. fatalBoxReason splits each fatal box into its fixed text, SQLite's reason
 * and the store's path. Later cases cover the Store's transactions, savepoints, commit holds,
 * prepared query texts, rename tables and the main window's start-up.
 */
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/identities.h"
#include "catalogue/schema.h"
#include "catalogue/storelifecycle.h"
#include "services/datafolder.h"
#include "services/notify.h"
#include "support/fifoguard.h"
#include "support/filesizelimit.h"
#include "support/programstartup.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QTest>

#include <unistd.h>

#include <optional>

using namespace testsupport;

namespace {

// The rectangle that every OpenDatabase call in this file passes; the fixture stores are made with
// the same one.
const QRect Window(10, 20, 1247, 628);

// Start states for startStates. The data rows carry them as int, because that is the column's
// type.
enum StartState {
    NoFile,
    EmptyFile,
    Store211,
    Store210,
    Store150,
    StoreNegativeVersion,
    OlderLine,
    OlderLineWithoutSettings,
    Garbage,
    FolderBlocked,
    PortableFolderBlocked
};

// Entries named like the store that are no regular file.
enum StorePath {
    StoreFolder,
    StoreFifo,
    StoreSocket,
    LinkToNothing,
    LinkToFolder,
    LinkToGarbage,
    LinkToStore
};

// Always the same 200 bytes, byte i being (i * 37 + 11) mod 256. The first byte is 11, so the
// content can never begin with the SQLite header text and is read as a file that is no store.
QByteArray garbageBytes() {
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes.append(char((i * 37 + 11) & 0xff));
    return bytes;
}

// Records notifications and error boxes for the life of the object.
struct Recorder {
    // Each entry is "title: message", in the order the notifications arrived.
    QStringList notifications;
    QStringList boxes;
    // Every notification must have no comment and use the app icon, and every box must be an
    // error. A breach fails the running test.
    Recorder() {
        SetNotificationHandler([this](const NotificationRequest& r) {
            QVERIFY(r.comment.isEmpty());
            QVERIFY(r.useAppIcon);
            notifications << r.title + QStringLiteral(": ") + r.message;
        });
        SetMessageBoxHandler([this](const QString& text, TMessageKind kind) {
            QCOMPARE(kind, mkError);
            boxes << text;
        });
    }
    // Clears both handlers, so no later notification or box reaches a Recorder that no longer
    // exists.
    ~Recorder() {
        SetNotificationHandler({});
        SetMessageBoxHandler({});
    }
};

// The reason a fatal box gives after its text (a blank line before it, the store's file after it); a
// text that names the mismatch when the box is not of that form.
QString fatalBoxReason(const QString& box, const QString& text, const QString& file) {
    // Example: the box "T\r\n\r\nwhy\r\n/d/LocalData.sqlite3", with text T and that file, gives
    // "why". The size test rejects a box whose reason would be empty.
    const QString head = text + QStringLiteral("\r\n\r\n");
    const QString tail = QStringLiteral("\r\n") + file;
    if (!box.startsWith(head) || !box.endsWith(tail) || box.size() <= head.size() + tail.size())
        return QStringLiteral("<not a box of that text and file: ") + box + u'>';
    return box.mid(head.size(), box.size() - head.size() - tail.size());
}

// Only a fatal status maps to exit status 1, matching how the start-up case below says the program
// exits.
int exitStatus(StoreStatus status) {
    return status == StoreStatus::Fatal ? 1 : 0;
}

// Lists hidden and system entries too, sorted by name, so a set-aside store, a journal or a
// leftover file shows up in the list comparisons.
QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void startStates_data() {
        QTest::addColumn<int>("state");
        // The user_version read from the store's file after the open, or a DatabaseFile* status
        // when there is no readable file.
        QTest::addColumn<qint64>("version");
        QTest::addColumn<QStringList>("notifications");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("reason"); // in the box's reason
        QTest::addColumn<int>("exit");
        // Notification texts as the Recorder stores them, with title and message joined by ": ".
        const QString created = QStringLiteral("SQLite: Initial Database created successfully.");
        const QString upgraded = QStringLiteral("SQLite: Upgraded Database to version 2.1.1.");
        QTest::newRow("no file") << int(NoFile) << qint64(211) << QStringList{created} << QStringList{}
                                 << QString() << 0;
        QTest::newRow("empty file") << int(EmptyFile) << qint64(211) << QStringList{created} << QStringList{}
                                    << QString() << 0;
        QTest::newRow("211 store") << int(Store211) << qint64(211) << QStringList{} << QStringList{}
                                   << QString() << 0;
        QTest::newRow("210 store") << int(Store210) << qint64(211) << QStringList{upgraded} << QStringList{}
                                   << QString() << 0;
        // A version the program does not know is opened as it is: no upgrade, no notification, and
        // the version stays 150.
        QTest::newRow("150 store") << int(Store150) << qint64(150) << QStringList{} << QStringList{}
                                   << QString() << 0;
        // Versions the program does not know, like 150, whatever their sign.
        QTest::newRow("store of version -1")
            << int(StoreNegativeVersion) << qint64(-1) << QStringList{} << QStringList{} << QString() << 0;
        QTest::newRow("store of version -2")
            << int(StoreNegativeVersion) << qint64(-2) << QStringList{} << QStringList{} << QString() << 0;
        QTest::newRow("store of the lowest version") << int(StoreNegativeVersion) << qint64(INT32_MIN)
                                                     << QStringList{} << QStringList{} << QString() << 0;
        // The older line's store (version 0) is first created anew and then upgraded, which gives
        // both notifications and ends at version 211.
        QTest::newRow("version 0 store") << int(OlderLine) << qint64(211) << QStringList{created, upgraded}
                                         << QStringList{} << QString() << 0;
        // Without a preferences table the older store cannot be read. The result is a fatal box
        // naming SQLite's error, exit status 1, and a store left at version 0.
        QTest::newRow("version 0 store it cannot read")
            << int(OlderLineWithoutSettings) << qint64(0) << QStringList{}
            << QStringList{CannotConnectDatabaseText} << "no such table: preferences" << 1;
        // The notification names the file set aside; checked in the test body.
        QTest::newRow("200-byte garbage file")
            << int(Garbage) << qint64(211) << QStringList{created, "unreadable"} << QStringList{} << QString()
            << 0;
        // The store can never be made here, so its version reads back as DatabaseFileMissing.
        QTest::newRow("data folder blocked by a regular file")
            << int(FolderBlocked) << DatabaseFileMissing << QStringList{}
            << QStringList{CannotCreateDatabaseText} << "cannot be made" << 1;
        QTest::newRow("portable data folder blocked: per-user folder used")
            << int(PortableFolderBlocked) << qint64(211) << QStringList{created} << QStringList{} << QString()
            << 0;
    }
    void startStates() {
        QFETCH(int, state);
        QFETCH(qint64, version);
        QFETCH(QStringList, notifications);
        QFETCH(QStringList, boxes);
        QFETCH(QString, reason);
        QFETCH(int, exit);

        TempFolder tmp;
        // The trailing slash matters: the store file and the Banners, Fanart and Posters paths are
        // built by plain concatenation onto this folder.
        QString folder = tmp.path("data") + u'/';
        tmp.mkdir("data");
        const QString file = folder + QLatin1String(DatabaseFileName);
        QByteArray keptBytes;

        switch (state) {
        case NoFile:
            break;
        case EmptyFile:
            tmp.writeFile("data/LocalData.sqlite3");
            break;
        // The quiet Recorder takes this setup open's creation notification, so rec below sees only
        // the open under test. The rename tables are filled so that emptying them on start can be
        // observed.
        case Store211: {
            Recorder quiet;
            Store store;
            QCOMPARE(OpenDatabase(store, folder, Window), StoreStatus::Ok);
            QVERIFY(store.exec(
                "INSERT INTO history (provider, providerid, nameyear) VALUES ('TVMAZE', 82, 'X')"));
            QVERIFY(store.commit());
            store.close();
            QVERIFY(fillRenameTables(file));
            break;
        }
        case Store210:
            // makeVersion210Store builds a version 210 store with known settings; the checks after
            // the upgrade compare against those settings.
            QVERIFY(makeVersion210Store(file, Window));
            break;
        case Store150:
            // A 210 store relabelled as version 150, a version the program does not handle.
            QVERIFY(makeVersion210Store(file, Window));
            QVERIFY(runSql(file, {"PRAGMA user_version=150"}));
            break;
        case StoreNegativeVersion:
            QVERIFY(makeVersion210Store(file, Window));
            // The version comes from the data row. Reading it back proves the header keeps the
            // value's sign.
            QVERIFY(runSql(file, {QStringLiteral("PRAGMA user_version=%1").arg(version)}));
            QCOMPARE(ReadDatabaseUserVersion(file), version);
            break;
        case OlderLine:
            // An older-line store beside files the migration should remove (the installer, 2.txt,
            // the banners and their subfolder) and ones it should keep (keep.2.txt and the
            // posters).
            QVERIFY(makeOlderLineStore(file));
            tmp.writeFile("data/2.0.4-setup.exe", "old");
            tmp.writeFile("data/2.txt", "old");
            tmp.writeFile("data/keep.2.txt", "mine");
            tmp.writeFile("data/Banners/old.jpg", "jpg");
            tmp.writeFile("data/Banners/sub/older.jpg", "jpg");
            tmp.writeFile("data/Posters/p.jpg", "poster");
            break;
        case OlderLineWithoutSettings:
            // runSql makes a valid SQLite file holding only an unrelated table, so there is no
            // preferences table to migrate from.
            QVERIFY(runSql(file, {"CREATE TABLE other (x Text)", "INSERT INTO other VALUES ('mine')"}));
            // The bytes are kept to show that the failed migration leaves the file as it was.
            keptBytes = tmp.readFile(file);
            // stderr gets the box's text, which says why the store could not be read.
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    "^" +
                    QRegularExpression::escape(QString(CannotConnectDatabaseText).replace("\r\n", "\n")) +
                    "\n\ncannot read the older store: .*no such table: preferences.*\n" +
                    QRegularExpression::escape(file) + "$"));
            break;
        case Garbage:
            // Kept to compare with the file that is set aside under a new name.
            keptBytes = garbageBytes();
            tmp.writeFile("data/LocalData.sqlite3", keptBytes);
            break;
        case FolderBlocked:
            // A regular file named blocked stands where a parent of the data folder would have to
            // be made.
            keptBytes = "not a folder";
            tmp.writeFile("blocked", keptBytes);
            folder = tmp.path("blocked/data/");
            break;
        case PortableFolderBlocked: {
            keptBytes = "not a folder";
            // A file at app/data takes the portable data folder's place, so ResolveDataPath must
            // fall back to the per-user folder under home.
            tmp.writeFile("app/data", keptBytes);
            const DataFolderResolution r = ResolveDataPath(tmp.writeFile("app/tallowmere"), "/usr/local",
                                                           homeEnvironment(tmp.path("home")));
            QVERIFY(r.ok);
            QVERIFY(!r.portable);
            folder = r.folder;
            QCOMPARE(folder, tmp.path("home/.local/share/Tallowmere/"));
            break;
        }
        }

        // Created after the setup, so only the open under test is recorded.
        Recorder rec;
        StoreStatus status;
        {
            // The inner scope closes the store before the checks below open its file through other
            // connections.
            Store store;
            status = OpenDatabase(store, folder, Window);
            if (status == StoreStatus::Ok) {
                QVERIFY(store.isOpen());
                QVERIFY(store.SQLiteVersion().startsWith("v.3."));
                // After every start the rename tables are empty and file ids start at 1 again.
                for (const char* table : {"rename_episodes", "rename_files", "rename_linked"}) {
                    QSqlQuery q = store.newQuery();
                    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)) &&
                            q.next());
                    QCOMPARE(q.value(0).toInt(), 0);
                }
                // Only for stores at version 211: a first insert gets row id 1, so the start reset
                // the id sequence as well as removing the rows.
                if (version == 211) {
                    QVERIFY(store.exec(
                        "INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('c', '/c')"));
                    QSqlQuery q = store.newQuery();
                    QVERIFY(q.exec("SELECT last_insert_rowid()") && q.next());
                    QCOMPARE(q.value(0).toInt(), 1);
                }
            }
        }
        QCOMPARE(exitStatus(status), exit);
        QCOMPARE(rec.boxes.size(), boxes.size());
        // Each box must have the expected text and file around a reason that contains the row's
        // reason. An empty reason matches any box.
        for (int i = 0; i < boxes.size(); ++i) {
            const QString why =
                fatalBoxReason(rec.boxes[i], boxes[i], folder + QLatin1String(DatabaseFileName));
            QVERIFY2(why.contains(reason), qPrintable(why));
        }
        // Checked for fatal cases too. A store that could not be read keeps its version, and a
        // folder that could not be made gives DatabaseFileMissing.
        QCOMPARE(ReadDatabaseUserVersion(folder + QLatin1String(DatabaseFileName)), version);

        const QString dbFile = folder + QLatin1String(DatabaseFileName);
        switch (state) {
        case Store211:
            // The row written before the restart survives the start.
            QCOMPARE(queryValue(dbFile, "SELECT nameyear FROM history WHERE providerid=82"), QVariant("X"));
            break;
        case Store210:
            // The upgrade keeps the 210 fixture's settings, its single preferences row and its
            // replacement characters.
            QCOMPARE(queryValue(dbFile, "SELECT ShowRenameSummary FROM preferences"), QVariant(1));
            QCOMPARE(queryValue(dbFile, "SELECT DateExpirationDays FROM preferences"), QVariant(3));
            QCOMPARE(queryValue(dbFile, "SELECT COUNT(*) FROM preferences"), QVariant(1));
            QCOMPARE(queryValue(dbFile, "SELECT replacement FROM replacechars WHERE id=12"), QVariant("Q"));
            break;
        case Store150:
        // Unknown versions are left alone: their settings stay and nothing is set aside next to
        // the store.
        case StoreNegativeVersion:
            QCOMPARE(queryValue(dbFile, "SELECT DateExpirationDays FROM preferences"), QVariant(3));
            QCOMPARE(fileNames(folder), (QStringList{"Banners", "Fanart", "LocalData.sqlite3", "Posters"}));
            break;
        case OlderLine: {
            QList<QVariantList> settings = queryRows(
                dbFile,
                "SELECT EnableFFprobe, DateExpirationDays, AutoLogPath, DefaultLanguage, "
                "FileNameFormatString, DataProviders, ShowRenameSummary, MoveToFolder_Base FROM preferences");
            QCOMPARE(settings.size(), 1);
            QVERIFY(settings[0][3].isNull()); // a NULL in a column that allows it stays NULL
            // Replaced by an invalid QVariant so the whole row can be compared with the list
            // below; its nullness was checked on the line above.
            settings[0][3] = QVariant();
            // Expected migrated settings: 14 expiration days, AutoLog, an empty format string, all
            // providers (31), the rename summary on and "(currentdir)" as the move base.
            QCOMPARE(settings[0], (QVariantList{1, 14, "AutoLog", QVariant(), "", 31, 1, "(currentdir)"}));
            QCOMPARE(queryRows(dbFile, "SELECT original, replacement FROM replacechars ORDER BY id"),
                     (QList<QVariantList>{{"a\"b", "x"}, {"&", ""}, {"\"", ""}}));
            // Migrated history rows carry names ending in " [TVDB]", including the one whose name
            // part is empty.
            QCOMPARE(
                queryRows(dbFile, "SELECT provider, providerid, nameyear FROM history ORDER BY rowid"),
                (QList<QVariantList>{{"TVDB", 121361, "Show One (2001) [TVDB]"}, {"TVDB", 82, " [TVDB]"}}));
            // Old installers and banners are gone, the user's other files stay, no backup is left.
            QCOMPARE(fileNames(folder),
                     (QStringList{"Banners", "Fanart", "LocalData.sqlite3", "Posters", "keep.2.txt"}));
            QCOMPARE(fileNames(folder + "Banners"), QStringList());
            QCOMPARE(fileNames(folder + "Posters"), QStringList{"p.jpg"});
            break;
        }
        case OlderLineWithoutSettings:
            QCOMPARE(tmp.readFile(dbFile), keptBytes);
            QCOMPARE(fileNames(folder), (QStringList{"Banners", "Fanart", "LocalData.sqlite3", "Posters"}));
            break;
        case Garbage: {
            // The unreadable file is renamed, not deleted. There is exactly one such entry, with
            // an 8-digit and a 6-digit date-time suffix, and it holds the original bytes.
            const QStringList aside = QDir(folder).entryList({"LocalData.sqlite3.unreadable-*"}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QVERIFY(QRegularExpression("^LocalData\\.sqlite3\\.unreadable-\\d{8}-\\d{6}$")
                        .match(aside[0])
                        .hasMatch());
            QCOMPARE(tmp.readFile(folder + aside[0]), keptBytes);
            // The expected notification can only be completed here, once the set-aside name is
            // known; the data row held a placeholder.
            notifications[1] = QStringLiteral("SQLite: Unreadable database file kept as ") + aside[0] +
                               QStringLiteral("; a new database was created.");
            break;
        }
        case FolderBlocked:
            // The blocking file is never replaced by a folder.
            QCOMPARE(tmp.readFile("blocked"), keptBytes);
            break;
        case PortableFolderBlocked:
            QCOMPARE(tmp.readFile("app/data"), keptBytes);
            break;
        default:
            break;
        }
        QCOMPARE(rec.notifications, notifications);
        // On success the three image folders exist and the global paths point into the data
        // folder.
        if (exit == 0) {
            for (const char* sub : {"Banners", "Fanart", "Posters"})
                QVERIFY(QFileInfo(folder + QLatin1String(sub)).isDir());
            QCOMPARE(BannersPath, folder + "Banners");
            QCOMPARE(FanartPath, folder + "Fanart");
            QCOMPARE(PostersPath, folder + "Posters");
        }
    }

    // A Store built on a driver that does not exist must fail as a creation error, with no
    // notification and no file made.
    void missingDriverIsAFailedOpen() {
        TempFolder tmp;
        Recorder rec;
        {
            Store store(QStringLiteral("nodriver"), QStringLiteral("QNOSUCHDRIVER"));
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Fatal);
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why =
            fatalBoxReason(rec.boxes[0], CannotCreateDatabaseText, tmp.path("data/LocalData.sqlite3"));
        QVERIFY2(why.contains("driver is not available"), qPrintable(why));
        QVERIFY(rec.notifications.isEmpty());
        QVERIFY(!QFileInfo::exists(tmp.path("data/LocalData.sqlite3")));
    }

    // A store whose file cannot be opened as a database is reported with SQLite's reason and kept,
    // never replaced.
    void storeThatFailsToOpenIsKept_data() {
        // truncated chooses between cutting the file in half and overwriting everything after the
        // header.
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("reason");
        // A valid header over a damaged first page: the header check passes, SQLite refuses it.
        QTest::newRow("damaged first page") << false << "database disk image is malformed";
        QTest::newRow("cut to half its size") << true << "database disk image is malformed";
    }
    void storeThatFailsToOpenIsKept() {
        QFETCH(bool, truncated);
        QFETCH(QString, reason);
        TempFolder tmp;
        tmp.mkdir("data");
        const QString file = tmp.path("data/LocalData.sqlite3");
        QVERIFY(makeVersion210Store(file, Window));
        // Marked as version 211, so the file reads as a store of the current version.
        QVERIFY(runSql(file, {"PRAGMA user_version=211"}));
        QByteArray bytes = tmp.readFile(file);
        if (truncated) {
            bytes.truncate(bytes.size() / 2);
        } else {
            // Bytes 0 to 99 are the database header, so overwriting from offset 100 keeps the
            // header check passing.
            for (int i = 100; i < bytes.size(); ++i)
                bytes[i] = char(0xA5);
        }
        tmp.writeFile("data/LocalData.sqlite3", bytes);

        Recorder rec;
        {
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Fatal);
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why = fatalBoxReason(rec.boxes[0], CannotConnectDatabaseText, file);
        QVERIFY2(why.contains(reason), qPrintable(why));
        // The damaged file is kept byte for byte.
        QCOMPARE(tmp.readFile(file), bytes);
    }

    // Only a regular file that is no SQLite store is set aside for a new one. Any other kind of entry
    // named like the store is reported with what it is and left where and as it is: the user put it
    // there. A link is the user's way to keep the store elsewhere: one that leads to a store is opened
    // as that store, which stays where it is; one that leads nowhere (an unmounted disk), to something
    // that is no regular file or to a file that is no store is reported the same way, so that nothing
    // is made or set aside in the user's place. A FIFO is never opened to wait for a writer.
    void storePathOfAnotherKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason"); // in the fatal box; empty when the store opens
        QTest::newRow("folder") << int(StoreFolder) << "the store's file is not a regular file but a folder";
        QTest::newRow("FIFO") << int(StoreFifo)
                              << "the store's file is not a regular file but a named pipe (FIFO)";
        QTest::newRow("socket") << int(StoreSocket) << "the store's file is not a regular file but a socket";
        QTest::newRow("dangling symbolic link")
            << int(LinkToNothing) << "the store's file is a symbolic link to a missing file";
        QTest::newRow("symbolic link to a folder")
            << int(LinkToFolder) << "the store's file is a symbolic link to a folder";
        QTest::newRow("symbolic link to a file that is no store")
            << int(LinkToGarbage)
            << "the store's file is a symbolic link to a file that is not an SQLite database";
        QTest::newRow("symbolic link to a store") << int(LinkToStore) << QString();
    }
    void storePathOfAnotherKind() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        TempFolder tmp;
        tmp.mkdir("data");
        const QString file = tmp.path("data/LocalData.sqlite3");
        // The target for the link cases, outside the data folder.
        const QString target = tmp.path("elsewhere/store");
        switch (kind) {
        case StoreFolder:
            QVERIFY(tmp.mkdir("data/LocalData.sqlite3"));
            tmp.writeFile("data/LocalData.sqlite3/mine.txt", "mine");
            break;
        case StoreFifo:
            QVERIFY(!tmp.makeFifo("data/LocalData.sqlite3").isEmpty());
            break;
        case StoreSocket:
            QVERIFY(!tmp.makeSocket("data/LocalData.sqlite3").isEmpty());
            break;
        case LinkToNothing:
            break;
        case LinkToFolder:
            QVERIFY(tmp.mkdir("elsewhere/store"));
            break;
        case LinkToGarbage:
            tmp.writeFile("elsewhere/store", garbageBytes());
            break;
        // The store is made in elsewhere, moved to the target name and given rename rows. The
        // check after the open then shows that the linked file itself was used and cleared.
        case LinkToStore: {
            Recorder quiet;
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("elsewhere"), Window), StoreStatus::Ok);
            QVERIFY(store.exec(
                "INSERT INTO history (provider, providerid, nameyear) VALUES ('TVMAZE', 82, 'X')"));
            QVERIFY(store.commit());
            store.close();
            QVERIFY(QFile::rename(tmp.path("elsewhere/LocalData.sqlite3"), target));
            QVERIFY(fillRenameTables(target));
            break;
        }
        }
        // Links are made after their targets are prepared. For LinkToNothing the target is never
        // created.
        if (kind == LinkToNothing || kind == LinkToFolder || kind == LinkToGarbage || kind == LinkToStore)
            QVERIFY(QFile::link(target, file));
        // Only the garbage target has content to compare afterwards.
        const QByteArray targetBefore = kind == LinkToGarbage ? tmp.readFile(target) : QByteArray();

        Recorder rec;
        StoreStatus status;
        {
            // FifoGuard watches the FIFO; blocked() tells whether the open waited for a writer on
            // it.
            std::optional<FifoGuard> guard;
            if (kind == StoreFifo)
                guard.emplace(file);
            Store store;
            status = OpenDatabase(store, tmp.path("data"), Window);
            if (guard)
                QVERIFY2(!guard->blocked(), "the store's FIFO was opened to wait for a writer");
            // An empty reason means the store must open.
            QCOMPARE(status, reason.isEmpty() ? StoreStatus::Ok : StoreStatus::Fatal);
            if (status == StoreStatus::Ok) {
                QSqlQuery q = store.newQuery();
                QVERIFY(q.exec("SELECT nameyear FROM history WHERE providerid=82") && q.next());
                QCOMPARE(q.value(0), QVariant("X"));
            }
        }
        if (reason.isEmpty()) {
            QVERIFY(rec.boxes.isEmpty());
            // Opened through the link: the store it leads to was used and emptied its rename tables.
            QCOMPARE(queryValue(target, "SELECT COUNT(*) FROM rename_files"), QVariant(0));
        } else {
            QCOMPARE(rec.boxes.size(), 1);
            const QString why = fatalBoxReason(rec.boxes[0], CannotConnectDatabaseText, file);
            QVERIFY2(why.contains(reason), qPrintable(why));
        }
        QCOMPARE(rec.notifications, QStringList());
        // Where and what it was; nothing set aside beside it.
        QCOMPARE(fileNames(tmp.path("data")),
                 (QStringList{"Banners", "Fanart", "LocalData.sqlite3", "Posters"}));
        // Each kind must be left as it was found.
        switch (kind) {
        case StoreFolder:
            QCOMPARE(tmp.readFile("data/LocalData.sqlite3/mine.txt"), QByteArray("mine"));
            break;
        case StoreFifo:
        case StoreSocket:
            // The FIFO or socket still exists and is neither a regular file nor a folder.
            QVERIFY(!QFileInfo(file).isFile() && !QFileInfo(file).isDir() && QFileInfo::exists(file));
            break;
        case LinkToNothing:
            QVERIFY(!QFileInfo::exists(target));
            break;
        case LinkToFolder:
            QCOMPARE(fileNames(target), QStringList());
            break;
        case LinkToGarbage:
            QCOMPARE(tmp.readFile(target), targetBefore);
            break;
        }
        // Each link still leads to its target.
        if (kind == LinkToNothing || kind == LinkToFolder || kind == LinkToGarbage || kind == LinkToStore)
            QCOMPARE(QFile::symLinkTarget(file), target);
    }

    // Without write access to the folder SQLite says so. File modes do not stop root, so for root the
    // case runs as an unprivileged user.
    void readOnlyFolderIsReported() {
        // File modes do not bind root, so the same test function runs again as an unprivileged
        // user and its result is taken. The case is skipped when that run cannot be started.
        if (::geteuid() == 0) {
            const UnprivilegedRun run = runAsUnprivilegedUser(QTest::currentTestFunction());
            if (!run.started)
                QSKIP(qPrintable(QStringLiteral("root ignores the file modes, and ") + run.output));
            QVERIFY2(run.passed, qPrintable(run.output));
            return;
        }
        TempFolder tmp;
        tmp.mkdir("data");
        const QString file = tmp.path("data/LocalData.sqlite3");
        QVERIFY(makeVersion210Store(file, Window));
        QVERIFY(runSql(file, {"PRAGMA user_version=211"}));
        const QByteArray bytes = tmp.readFile(file);
        // The store becomes read-only, and the folder readable and enterable but not writable, so
        // SQLite can neither write the file nor make a journal beside it.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(tmp.path("data"), QFile::ReadOwner | QFile::ExeOwner));
        // Write access is given back on scope exit, whether the checks pass or not, so TempFolder
        // can remove the folder.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(tmp.path("data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        });
        Recorder rec;
        {
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Fatal);
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why = fatalBoxReason(rec.boxes[0], CannotConnectDatabaseText, file);
        QVERIFY2(why.contains("readonly database"), qPrintable(why));
        // The read-only store is not changed.
        QCOMPARE(tmp.readFile(file), bytes);
    }

    // SQLite cannot make its rollback journal where a folder takes its name, so the first write of
    // a new store fails after the file was made.
    void halfMadeStoreIsRemoved() {
        TempFolder tmp;
        // A folder where the rollback journal must go lets the store's file be made but makes its
        // first write fail.
        tmp.mkdir("data/LocalData.sqlite3-journal");
        Recorder rec;
        {
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Fatal);
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why =
            fatalBoxReason(rec.boxes[0], CannotCreateDatabaseText, tmp.path("data/LocalData.sqlite3"));
        QVERIFY2(why.contains("unable to open database file"), qPrintable(why));
        QVERIFY(rec.notifications.isEmpty());
        // The half-made store is removed, while the folder named like the journal stays.
        QVERIFY(!QFileInfo::exists(tmp.path("data/LocalData.sqlite3")));
        QVERIFY(QFileInfo(tmp.path("data/LocalData.sqlite3-journal")).isDir());
    }

    // The older line's store is read, set aside, and put back when the new store cannot be made (here
    // a file size limit stops the new store from growing; the old one is smaller).
    void failedMigrationPutsTheOldStoreBack() {
        TempFolder tmp;
        tmp.mkdir("data");
        const QString file = tmp.path("data/LocalData.sqlite3");
        QVERIFY(makeOlderLineStore(file));
        tmp.writeFile("data/2.0.4-setup.exe", "old");
        tmp.writeFile("data/Banners/old.jpg", "jpg");
        const QByteArray before = tmp.readFile(file);
        // The old store must fit under the 40000-byte limit below, so that only the new store's
        // growth hits it.
        QVERIFY(before.size() < 40000);

        Recorder rec;
        {
            // FileSizeLimit caps file growth for its scope; here the migration's new store cannot
            // reach its size.
            FileSizeLimit limit(40000);
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Fatal);
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why = fatalBoxReason(rec.boxes[0], CannotCreateDatabaseText, file);
        QVERIFY2(why.contains("disk I/O error"), qPrintable(why));
        QCOMPARE(rec.notifications, QStringList());
        QCOMPARE(tmp.readFile(file), before);
        QCOMPARE(tmp.readFile("data/2.0.4-setup.exe"), QByteArray("old"));
        QCOMPARE(tmp.readFile("data/Banners/old.jpg"), QByteArray("jpg"));
        // Nothing set aside is left behind: the folder holds the original files plus the three
        // image folders.
        QCOMPARE(fileNames(tmp.path("data")),
                 (QStringList{"2.0.4-setup.exe", "Banners", "Fanart", "LocalData.sqlite3", "Posters"}));
    }

    // A write at start that fails (here the rollback journal may not grow, as on a full disk) is
    // reported with its own reason, not with the failure of undoing it afterwards; the store keeps
    // its rows.
    void failedWriteAtStartGivesItsOwnReason() {
        TempFolder tmp;
        const QString file = tmp.path("data/LocalData.sqlite3");
        Recorder rec;
        {
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
        }
        // Filled rename tables make the next start write to clear them.
        QVERIFY(fillRenameTables(file));
        const QByteArray before = tmp.readFile(file);
        {
            // With a 1024-byte limit that write cannot grow its rollback journal.
            FileSizeLimit limit(1024);
            QVERIFY(limit.ok());
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Fatal);
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why = fatalBoxReason(rec.boxes[0], CannotConnectDatabaseText, file);
        // The box names the write's own error, not a savepoint failure from undoing it.
        QVERIFY2(why.contains("disk I/O error") && !why.contains("savepoint"), qPrintable(why));
        QCOMPARE(tmp.readFile(file), before);
    }

    void readDatabaseUserVersion_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("version");
        // A 100-byte header: the 16-byte magic string with its NUL, then 84 zero bytes.
        // user_version is the big-endian 32-bit value at offsets 60 to 63.
        QByteArray header("SQLite format 3\0", 16);
        header.append(QByteArray(84, '\0'));
        QByteArray v211 = header;
        // 0x000000D3 at offsets 60 to 63 reads as 211.
        v211[62] = char(0);
        v211[63] = char(211);
        QByteArray negative = header;
        // FF FF FF 00 is 0xFFFFFF00, which read as a signed 32-bit value is -256.
        negative[60] = char(0xff);
        negative[61] = char(0xff);
        negative[62] = char(0xff);
        negative[63] = char(0x00);
        QByteArray minusOne = header;
        minusOne.replace(60, 4, QByteArray(4, char(0xff)));
        QTest::newRow("header, version 211") << v211 << qint64(211);
        QTest::newRow("header, version 0") << header << qint64(0);
        QTest::newRow("big-endian sign") << negative << qint64(-256);
        QTest::newRow("header, version -1") << minusOne << qint64(-1);
        // An empty file counts as missing, like no file at all.
        QTest::newRow("empty") << QByteArray() << DatabaseFileMissing;
        // 64 bytes already hold the version bytes, yet they still count as unreadable, so the
        // whole 100-byte header is required.
        QTest::newRow("header cut short") << header.left(64) << DatabaseFileUnreadable;
        // 15 characters plus 85 zero bytes make 100 bytes whose magic differs from the SQLite 3
        // one.
        QTest::newRow("wrong magic") << QByteArray("SQLite format 2").append(QByteArray(85, '\0'))
                                     << DatabaseFileUnreadable;
    }
    void readDatabaseUserVersion() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, version);
        TempFolder tmp;
        // writeFile's return value is the path handed to ReadDatabaseUserVersion.
        QCOMPARE(ReadDatabaseUserVersion(tmp.writeFile("f.sqlite3", content)), version);
        QCOMPARE(ReadDatabaseUserVersion(tmp.path("missing.sqlite3")), DatabaseFileMissing);
    }

    void transactionAndSavepoint() {
        TempFolder tmp;
        Recorder quiet;
        const QString file = tmp.path("data/LocalData.sqlite3");
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
        // Counts the rows this connection sees, pending ones included, or gives -1 when the query
        // fails.
        auto count = [&] {
            QSqlQuery q = store.newQuery();
            return q.exec("SELECT COUNT(*) FROM autodetect_links") && q.next() ? q.value(0).toInt() : -1;
        };
        const QString insert = "INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, "
                               "linked_provider) VALUES (?, 'S', 'TVDB')";

        // Store writes run inside an open transaction, so this row stays uncommitted until a
        // commit.
        QVERIFY(store.exec(insert, {"pending"}));
        {
            // A savepoint that goes out of scope without release rolls back only to its own start.
            StoreSavepoint sp(store);
            QVERIFY(sp.isActive());
            QVERIFY(store.exec(insert, {"undone"}));
            // no release: undone, the earlier pending row stays
        }
        QCOMPARE(count(), 1);
        {
            StoreSavepoint sp(store);
            QVERIFY(store.exec(insert, {"kept"}));
            QVERIFY(sp.release());
        }
        QCOMPARE(count(), 2);
        // Not committed yet: another connection sees nothing.
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(0));
        // A hold keeps the writers' commits pending until its own commit.
        {
            // While the hold lives, the store's commit returns true yet writes nothing to disk.
            // Only commitNow commits, and later commits are held again.
            StoreCommitHold hold(store);
            QVERIFY(store.commit());
            QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(0));
            QVERIFY(hold.commitNow());
            QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(2));
            QVERIFY(store.exec(insert, {"after the hold's commit"}));
            QVERIFY(store.commit());
            QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(2));
        }
        // Once the hold is gone, a commit saves the row added during it.
        QVERIFY(store.commit());
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(3));

        // Rows still pending when the store closes are not saved, because close does not commit.
        QVERIFY(store.exec(insert, {"lost at close"}));
        store.close();
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(3));
    }

    // A failed commit keeps the store in a transaction: after a failure that SQLite rolled back (the
    // file may not grow) a new one, after a busy failure (another connection reads) the same one with
    // its work, saved by the next commit.
    void commitAfterFailure_data() {
        QTest::addColumn<bool>("busy");
        QTest::newRow("disk full: rolled back") << false;
        QTest::newRow("busy: kept") << true;
    }
    void commitAfterFailure() {
        QFETCH(bool, busy);
        TempFolder tmp;
        Recorder quiet;
        const QString file = tmp.path("data/LocalData.sqlite3");
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
        // With no busy timeout a locked commit fails at once instead of waiting.
        QVERIFY(store.exec("PRAGMA busy_timeout=0"));
        const QString insert = "INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, "
                               "linked_provider) VALUES (?, ?, 'TVDB')";
        auto titles = [&] {
            QStringList out;
            QSqlQuery q = store.newQuery();
            if (q.exec("SELECT detectedshowtitle FROM autodetect_links ORDER BY rowid"))
                while (q.next())
                    out << q.value(0).toString();
            return out;
        };
        // The 300000-character value makes the commit grow the file.
        QVERIFY(store.exec(insert, {"pending", QString(300000, u'x')}));

        bool committed = true;
        {
            // A second connection to the same file, opened by name so it can be removed
            // afterwards.
            QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
            reader.setDatabaseName(file);
            QVERIFY(reader.open());
            {
                QSqlQuery r(reader);
                if (busy) // a read transaction holds the shared lock that a commit has to wait for
                    QVERIFY(r.exec("BEGIN") && r.exec("SELECT COUNT(*) FROM history") && r.next());
                const qint64 size = QFileInfo(file).size();
                // In the disk-full case the file may not grow past its current size; the busy case
                // has no limit.
                FileSizeLimit limit(busy ? RLIM_INFINITY : rlim_t(size));
                QVERIFY(limit.ok());
                committed = store.commit();
                if (busy)
                    QVERIFY(r.exec("COMMIT"));
            }
            reader.close();
        }
        // Removed only after the connection was closed and its QSqlDatabase handle went out of
        // scope.
        QSqlDatabase::removeDatabase("reader");
        QVERIFY(!committed);
        QVERIFY(!store.lastError().isEmpty());
        // After the busy failure the transaction still holds the pending row; after the disk-full
        // failure SQLite rolled it back.
        const QStringList kept = busy ? QStringList{"pending"} : QStringList{};
        QCOMPARE(titles(), kept);

        // Later work is pending in the open transaction until the next commit, which saves it. (After
        // the busy failure the store still holds its lock, so other connections cannot look.)
        QVERIFY(store.exec(insert, {"later", "S"}));
        // In the rolled-back case a new transaction is open, and its row is not yet visible to
        // other connections.
        if (!busy)
            QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM autodetect_links"), QVariant(0));
        QVERIFY(store.commit());
        QStringList saved;
        for (const QVariantList& row :
             queryRows(file, "SELECT detectedshowtitle FROM autodetect_links ORDER BY rowid"))
            saved << row[0].toString();
        // The next commit saves the kept rows followed by the later one.
        QCOMPARE(saved, kept + QStringList{"later"});
    }

    void preparedQueries() {
        TempFolder tmp;
        Recorder quiet;
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
        // SQLTVShowSelect has a default text, while SQLSyncEpisodeAndFileRows has none after the
        // open.
        QVERIFY(store.queryText(StoreQuery::SQLTVShowSelect).startsWith("SELECT * FROM tvshows WHERE "));
        QVERIFY(store.queryText(StoreQuery::SQLSyncEpisodeAndFileRows).isEmpty());

        // A text naming a table that does not exist yet compiles once the table is there.
        store.setQueryText(StoreQuery::SQLGetLanguageCount,
                           "SELECT COUNT(*) AS Counted FROM later WHERE x=:x");
        // Preparing fails while the table is missing. The text is kept, though, and is prepared
        // again on the next use.
        QVERIFY(!store.query(StoreQuery::SQLGetLanguageCount).exec());
        QVERIFY(store.exec("CREATE TABLE later (x Text)"));
        QVERIFY(store.exec("INSERT INTO later VALUES ('a'), ('a'), ('b')"));
        QSqlQuery& q = store.query(StoreQuery::SQLGetLanguageCount);
        q.bindValue(":x", "a");
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value("Counted").toInt(), 2);
        // finish ends the active result, so the same prepared query can be fetched and run again.
        q.finish();

        // A new text replaces the prepared statement.
        store.setQueryText(StoreQuery::SQLGetLanguageCount, "SELECT COUNT(*) AS Counted FROM languages");
        QSqlQuery& q2 = store.query(StoreQuery::SQLGetLanguageCount);
        QVERIFY(q2.exec() && q2.next());
        // The languages table of a new store holds 186 rows.
        QCOMPARE(q2.value("Counted").toInt(), 186);
        q2.finish();
    }

    void clearRenameTables() {
        TempFolder tmp;
        Recorder quiet;
        const QString file = tmp.path("data/LocalData.sqlite3");
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
        QVERIFY(store.exec(
            "INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('a', '/a'), ('b', '/b')"));
        QVERIFY(store.exec("INSERT INTO rename_episodes (title) VALUES ('t')"));
        QVERIFY(store.exec("INSERT INTO rename_linked VALUES (1, 2)"));
        QVERIFY(
            store.exec("INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'pending')"));
        QVERIFY(ClearRenameTables(store));
        // ClearRenameTables commits, the caller's pending work included.
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM history"), QVariant(1));
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM rename_files"), QVariant(0));
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM rename_episodes"), QVariant(0));
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM rename_linked"), QVariant(0));
        QVERIFY(store.exec("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('a', '/a')"));
        // Ids restart at 1, so clearing also resets the id sequence.
        QSqlQuery q = store.newQuery();
        QVERIFY(q.exec("SELECT fileid FROM rename_files") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // A start on a store whose rename tables were left clear writes nothing (no disk sync); one left
    // with rows or used ids clears them, and file ids start at 1 again.
    void startClearsRenameTablesOnlyWhenUsed_data() {
        // writes says whether the second start must change the file.
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("writes");
        QTest::newRow("clear") << QString() << false;
        QTest::newRow("file row")
            << "INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('a', '/a')" << true;
        QTest::newRow("episode row") << "INSERT INTO rename_episodes (title) VALUES ('t')" << true;
        QTest::newRow("link row") << "INSERT INTO rename_linked VALUES (1, 2)" << true;
        // A row added and deleted again leaves the table empty but its id used, which still counts
        // as something to clear.
        QTest::newRow("used file ids") << "INSERT INTO rename_files (cleanfilename, fullfilename) VALUES "
                                          "('a', '/a'); DELETE FROM rename_files"
                                       << true;
    }

    void startClearsRenameTablesOnlyWhenUsed() {
        QFETCH(QString, leftover);
        QFETCH(bool, writes);
        TempFolder tmp;
        Recorder quiet;
        const QString file = tmp.path("data/LocalData.sqlite3");
        {
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
            // The leftover text may hold several statements separated by "; ".
            for (const QString& sql : leftover.split("; ", Qt::SkipEmptyParts))
                QVERIFY(store.exec(sql));
            QVERIFY(store.commit());
        }
        // The file change counter of the header: one more for each transaction that wrote.
        const auto changeCounter = [&file] {
            // Bytes 24 to 27 of the header.
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.read(28).mid(24) : QByteArray();
        };
        const QByteArray before = changeCounter();
        QCOMPARE(before.size(), 4);
        {
            Store store;
            QCOMPARE(OpenDatabase(store, tmp.path("data"), Window), StoreStatus::Ok);
            // A new file row gets id 1 in every case.
            QVERIFY(store.exec("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('b', '/b')"));
            QSqlQuery q = store.newQuery();
            QVERIFY(q.exec("SELECT fileid FROM rename_files") && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QVERIFY(!q.next());
            QVERIFY(q.exec("SELECT COUNT(*) FROM rename_episodes") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec("SELECT COUNT(*) FROM rename_linked") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // The header counter changes only when the start had something to clear.
            QCOMPARE(changeCounter() != before, writes);
        }
    }

    // The main window opens the store in its data folder; a fatal store status fails the start-up,
    // which the program turns into exit status 1.
    void mainWindowOpensTheStore() {
        TempFolder tmp;
        Recorder rec;
        {
            // A portable start-up puts the data folder beside the build's program, in build/data.
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            QCOMPARE(DataPath, tmp.path("build/data/"));
            QCOMPARE(windows.fmTLMR()->store().SQLiteVersion().left(4), QString("v.3."));
            // After this first start the preferences row holds a window width of 1247.
            QCOMPARE(
                queryValue(tmp.path("build/data/LocalData.sqlite3"), "SELECT WindowWidth FROM preferences"),
                QVariant(1247));
        }
        QCOMPARE(rec.notifications, QStringList{"SQLite: Initial Database created successfully."});

        tmp.mkdir("build2/data");
        // A store in build2 without a preferences table makes the next start-up fail.
        QVERIFY(runSql(tmp.path("build2/data/LocalData.sqlite3"), {"CREATE TABLE other (x Text)"}));
        {
            // A program file under build2 with the /usr/local prefix and a home folder; the box
            // below names build2/data's store as the one opened.
            ProgramWindows windows(StartupEnvironment{tmp.writeFile("build2/tallowmere"), "/usr/local",
                                                      homeEnvironment(tmp.path("home"))});
            // The fatal store status fails the start-up.
            QVERIFY(!windows.startedOk());
        }
        QCOMPARE(rec.boxes.size(), 1);
        const QString why = fatalBoxReason(rec.boxes[0], CannotConnectDatabaseText,
                                           tmp.path("build2/data/LocalData.sqlite3"));
        QVERIFY2(why.contains("no such table: preferences"), qPrintable(why));
    }
};

TALLOWMERE_TEST_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
