/*
 * Opens the store and brings its file to the current schema before the program uses it.
 * OpenDatabase reads the schema version straight from the file's header (ReadDatabaseUserVersion)
 * and passes any older version to UpgradeDatabase. UpgradeDatabase creates a store for a missing
 * file, sets an unreadable file aside and creates a new one, migrates version 0 by reading its
 * data, moving its file aside and importing into a fresh store, and alters version 210 in place.
 * OpenDatabase then opens the store, refuses it when read-only, builds the lookup indexes, empties
 * the rename tables and sets the default query texts. The writers of default rows run inside a
 * StoreSavepoint, so a failure leaves the caller's earlier pending work as it was.
 */
#include "catalogue/storelifecycle.h"

#include "catalogue/cache.h"
#include "catalogue/schema.h"
#include "services/fileutils.h"
#include "services/notify.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

// Texts of the fatal boxes; showFatal adds the reason and the store's path below them.
const QString CannotConnectDatabaseText =
    QStringLiteral("Cannot connect to Database or Create new Datase.\r\n"
                   "Most likely SQLite is not installed on your system.Closing Tallowmere now.");
const QString CannotCreateDatabaseText =
    QStringLiteral("Unable to create SQLite Database.\r\n\r\nClosing Tallowmere now.");

namespace {

const QString NotifyTitle = QStringLiteral("SQLite");
// SQLite's own words for a write to a store opened read-only.
const QString ReadOnlyStoreText = QStringLiteral("attempt to write a readonly database");
// Stamps the current schema version: CreateDatabase runs it before creating the tables, and the
// 210 upgrade runs it after adding its column.
const QString UserVersion211 = QStringLiteral("PRAGMA user_version=%1").arg(DatabaseSchemaVersion);

// fileName + suffix + the local date and time, made unique within its folder.
QString asideName(const QString& fileName, const QString& suffix) {
    // The stamp has a resolution of one second, so two calls within the same second give the same
    // base; the loop then tries base-2, base-3 and so on until the name is free.
    const QString base =
        fileName + suffix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

// Where nothing reads the file without opening it first, a rename that replaces nothing keeps it.
bool moveAside(const QString& from, const QString& to) {
    // False when `to` exists or the rename fails; callers then report a fatal error and leave the
    // file where it was.
    return !QFileInfo::exists(to) && QFile::rename(from, to);
}

// The fatal box: its text, then why it failed and the store's file.
void showFatal(const QString& text, const QString& why, const QString& file) {
    ShowStartFailure(text + QStringLiteral("\r\n\r\n") + why + QStringLiteral("\r\n") + file);
}

// why: what failed; the store's last error when empty.
StoreStatus fatal(Store& store, const QString& text, const QString& file, QString why = QString()) {
    // The reason is taken before close(), so the box shows the failure that led here.
    if (why.isEmpty())
        why = store.lastError();
    store.close();
    showFatal(text, why, file);
    return StoreStatus::Fatal;
}

// What the older line's store holds that the new one keeps, read with every value typed for binding.
struct OlderLineData {
    QStringList settingsColumns;
    QVariantList settingsValues;
    QList<std::pair<QString, QString>> replacements;
    QList<std::pair<qint64, QString>> history;
};

// Qt binds a null QString as NULL; the older line's NULL texts become empty texts.
QString nonNullText(const QVariant& value) {
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Linear search by name; an older column with no match gives null and readOlderLine skips it, so
// columns the current schema lacks are dropped.
const PreferenceColumn* findPreferenceColumn(const QString& name) {
    for (const PreferenceColumn& c : PreferenceColumns())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// A NULL stays NULL only where the column allows it; otherwise it becomes "" or 0, so the later
// UPDATE meets NOT NULL. Other values take the column's type, e.g. text "1" in a number column
// becomes 1.
QVariant settingValue(const PreferenceColumn& c, const QVariant& old) {
    if (old.isNull()) {
        if (!c.notNull)
            return QVariant();
        return c.isText ? QVariant(QStringLiteral("")) : QVariant(qint64(0));
    }
    if (c.isText)
        return nonNullText(old);
    return old.toLongLong();
}

// False when the store cannot be read; error then tells why.
bool readOlderLine(Store& store, const QString& file, OlderLineData& data, QString& error) {
    // The store is reopened on the older file; open() begins a transaction that this function only
    // reads in, and migrateOlderLine closes it afterwards.
    store.close();
    store.setDatabaseName(file);
    if (!store.open()) {
        error = store.lastError();
        return false;
    }
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    const auto failed = [&] {
        error = q.lastQuery() + QStringLiteral(": ") + q.lastError().text();
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT * FROM preferences")))
        return failed();
    // Only the first row is read; an empty table leaves settingsColumns empty, and importOlderLine
    // then keeps the new defaults.
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            const PreferenceColumn* c = findPreferenceColumn(r.fieldName(i));
            if (!c)
                continue;
            data.settingsColumns << QLatin1String(c->name);
            data.settingsValues << settingValue(*c, r.value(i));
        }
    }
    // next() returning false may mean a read error rather than the end of the rows, so the error
    // is checked before the next exec replaces it.
    if (q.lastError().isValid() || !q.exec(QStringLiteral("SELECT original, replacement FROM replacechars")))
        return failed();
    while (q.next())
        data.replacements.append({nonNullText(q.value(0)), nonNullText(q.value(1))});
    if (q.lastError().isValid() || !q.exec(QStringLiteral("SELECT tvdbid, nameyear FROM history")))
        return failed();
    while (q.next())
        data.history.append({q.value(0).toLongLong(), nonNullText(q.value(1))});
    // True when the last read ended cleanly; otherwise failed() records the query and its error
    // and yields false.
    return !q.lastError().isValid() || failed();
}

bool importOlderLine(Store& store, const OlderLineData& data) {
    // Every write below is undone by the savepoint's destructor on any early return; nothing is
    // committed unless release succeeds.
    StoreSavepoint sp(store);
    if (!sp.isActive())
        return false;
    if (!data.settingsColumns.isEmpty()) {
        QStringList assignments;
        for (const QString& column : data.settingsColumns)
            assignments << u'"' + column + QStringLiteral("\"=?");
        // The column names come from PreferenceColumns and are quoted; the values are bound in the
        // same order as settingsColumns.
        if (!store.exec(QStringLiteral("UPDATE \"preferences\" SET ") +
                            assignments.join(QStringLiteral(", ")),
                        data.settingsValues))
            return false;
    }
    // The new store's default replacements are deleted first, so the older list replaces them
    // instead of adding to them.
    if (!store.exec(QStringLiteral(R"(DELETE FROM "replacechars")")))
        return false;
    for (const auto& [original, replacement] : data.replacements)
        if (!store.exec(
                QStringLiteral(R"(INSERT INTO "replacechars" ("original", "replacement") VALUES (?, ?))"),
                {original, replacement}))
            return false;
    // Each older history row carries only a TVDB id: it gets provider 'TVDB' and a suffix, e.g.
    // (12345, "Show (2001)") becomes ('TVDB', 12345, "Show (2001) [TVDB]").
    for (const auto& [tvdbid, nameyear] : data.history)
        if (!store.exec(QStringLiteral(R"(INSERT INTO "history" ("provider", "providerid", "nameyear") )"
                                       R"(VALUES ('TVDB', ?, ?))"),
                        {tvdbid, nameyear + QStringLiteral(" [TVDB]")}))
            return false;
    return sp.release() && store.commit();
}

// Version 0: the older line's store. Its file is kept as a backup until the new store holds its
// data, so that a failure at any point leaves the user's data where it was.
StoreStatus migrateOlderLine(Store& store, const QString& folder, const QRect& window) {
    const QString file = folder + QLatin1String(DatabaseFileName);
    OlderLineData data;
    QString why;
    if (!readOlderLine(store, file, data, why))
        return fatal(store, CannotConnectDatabaseText, file,
                     QStringLiteral("cannot read the older store: ") + why);
    // Closed so that the file can be renamed aside.
    store.close();

    const QString backup = asideName(file, QStringLiteral(".backup-"));
    if (!moveAside(file, backup))
        return fatal(store, CannotCreateDatabaseText, file,
                     QStringLiteral("cannot set the older store aside as ") + backup);
    // CreateDatabase removes the file it made when it fails, so the backup can be renamed back
    // into the freed name.
    if (CreateDatabase(store, folder, window) == StoreStatus::Fatal) {
        QFile::rename(backup, file);
        return StoreStatus::Fatal;
    }
    // On failure the new file is removed first, since the rename of the backup does not replace an
    // existing file.
    if (!importOlderLine(store, data)) {
        const QString why = store.lastError();
        store.close();
        QFile::remove(file);
        QFile::rename(backup, file);
        showFatal(CannotCreateDatabaseText, why, file);
        return StoreStatus::Fatal;
    }

    // Clean-up runs only after the import has committed: files named "2.*" in the data folder are
    // deleted, Banners is emptied and made again, and the backup is removed last.
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("2.*")}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
    QDir(folder + QStringLiteral("Banners")).removeRecursively();
    QDir().mkdir(folder + QStringLiteral("Banners"));
    QFile::remove(backup);
    return StoreStatus::Ok;
}

// Whether the rename tables hold no rows and no used ids.
bool RenameTablesClear(Store& store) {
    // A query that fails counts as not clear, so OpenDatabase then runs ClearRenameTables.
    QSqlQuery q = store.newQuery();
    return q.exec(QStringLiteral(
               "SELECT EXISTS (SELECT 1 FROM rename_episodes) OR EXISTS (SELECT 1 FROM rename_files) OR "
               "EXISTS (SELECT 1 FROM rename_linked) OR "
               "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name IN ('rename_episodes', 'rename_files'))")) &&
           q.next() && !q.value(0).toBool();
}

} // namespace

// The version is the big-endian 32-bit value at header offset 60, read without SQLite. The
// sentinels DatabaseFileMissing, DatabaseFileUnusable and DatabaseFileUnreadable stand for a file
// that is absent or empty, one that cannot be used, and one that is not a store. lstat comes first
// so a symbolic link is seen before it is followed.
qint64 ReadDatabaseUserVersion(const QString& fileName, QString* error) {
    const QByteArray path = QFile::encodeName(fileName);
    const auto unusable = [error](const QString& why) {
        if (error)
            *error = why;
        return DatabaseFileUnusable;
    };
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return DatabaseFileMissing;
    // A link is how a user keeps the store elsewhere: used only when it leads to a store, so that
    // nothing is made or set aside through it.
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(path.constData(), &st) != 0) {
        const int code = errno;
        return unusable(code == ENOENT
                            ? QStringLiteral("the store's file is a symbolic link to a missing file")
                            : QStringLiteral("the store's file is a symbolic link that cannot be "
                                             "followed: ") +
                                  qt_error_string(code));
    }
    const auto notRegular = [&](mode_t mode) {
        return unusable((link ? QStringLiteral("the store's file is a symbolic link to ")
                              : QStringLiteral("the store's file is not a regular file but ")) +
                        FileKindName(mode));
    };
    if (!S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    // An empty regular file counts as missing and is created in place. An empty file behind a link
    // goes on to fail the header check as unusable, so nothing is made through the link.
    if (st.st_size == 0 && !link)
        return DatabaseFileMissing;
    // A file the user may not read may well be a store: only what is read tells. Not opened to wait,
    // should a FIFO have taken the file's place since.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unusable(qt_error_string(errno));
    QFile f;
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // fstat on the descriptor itself checks the file that was actually opened, which may differ
    // from the one stat saw.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    const QByteArray header = f.read(100);
    if (f.error() != QFileDevice::NoError)
        return unusable(f.errorString());
    // The whole 100-byte header must be there, starting with "SQLite format 3" and a NUL.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return link ? unusable(QStringLiteral(
                          "the store's file is a symbolic link to a file that is not an SQLite database"))
                    : DatabaseFileUnreadable;
    return qFromBigEndian<qint32>(header.constData() + 60);
}

StoreStatus CreateDatabase(Store& store, const QString& DataFolder, const QRect& DefaultWindow) {
    const QString folder = AddTrailingPathDelimiter(DataFolder);
    const QString file = folder + QLatin1String(DatabaseFileName);
    store.close();
    store.setDatabaseName(file);
    // Measured before open() creates the file; it decides whether the file may be removed on
    // failure.
    const bool hadContent = QFileInfo(file).size() > 0;

    const bool folderMade = QDir().mkpath(folder) && QFileInfo(folder).isDir();
    // Order: the version stamp, then the schema statements, a commit, then the tables and default
    // rows that need the schema, and a final commit.
    bool ok = folderMade && store.open() && store.exec(UserVersion211);
    for (const QString& sql : CreateSchemaStatements())
        ok = ok && store.exec(sql);
    ok = ok && store.commit() && RecreateLanguagesTable(store) && RecreateSearchResultsTable(store) &&
         WriteDefaultPreferences(store, DefaultWindow) && WriteDefaultReplaceChars(store) && store.commit();
    if (!ok) {
        // When the folder could not be made, open() was never tried and the store has no error
        // text of its own.
        const QString why =
            folderMade ? store.lastError() : QStringLiteral("the folder %1 cannot be made").arg(folder);
        store.close();
        // Only a file this call made (or an empty one) is removed: it holds nothing of the user's.
        if (!hadContent && QFileInfo(file).isFile())
            QFile::remove(file);
        showFatal(CannotCreateDatabaseText, why, file);
        return StoreStatus::Fatal;
    }
    Notify(NotifyTitle, QStringLiteral("Initial Database created successfully."));
    return StoreStatus::Ok;
}

StoreStatus UpgradeDatabase(Store& store, qint64 UserVersion, const QString& DataFolder,
                            const QRect& DefaultWindow) {
    const QString folder = AddTrailingPathDelimiter(DataFolder);
    const QString file = folder + QLatin1String(DatabaseFileName);

    if (UserVersion == DatabaseFileUnreadable) {
        const QString aside = asideName(file, QStringLiteral(".unreadable-"));
        if (!moveAside(file, aside))
            return fatal(store, CannotCreateDatabaseText, file,
                         QStringLiteral("cannot set the unreadable store aside as ") + aside);
        if (CreateDatabase(store, folder, DefaultWindow) == StoreStatus::Fatal)
            return StoreStatus::Fatal;
        Notify(NotifyTitle, QStringLiteral("Unreadable database file kept as ") +
                                QFileInfo(aside).fileName() +
                                QStringLiteral("; a new database was created."));
        return StoreStatus::Ok;
    }
    if (UserVersion == DatabaseFileMissing)
        return CreateDatabase(store, folder, DefaultWindow);
    // 0 is the older line's store, migrated with its settings, replacements and history.
    if (UserVersion == 0) {
        if (migrateOlderLine(store, folder, DefaultWindow) == StoreStatus::Fatal)
            return StoreStatus::Fatal;
    } else if (UserVersion == 210) {
        // Committed together with the emptying of the rename tables when the open goes on.
        store.setDatabaseName(file);
        // On failure the column and the version stamp are undone, because fatal() closes the store
        // and close rolls back.
        if (!store.open() ||
            !store.exec(QStringLiteral(
                R"(ALTER TABLE preferences ADD COLUMN "ShowRenameSummary" Boolean NOT NULL DEFAULT true)")) ||
            !store.exec(UserVersion211))
            return fatal(store, CannotConnectDatabaseText, file);
    } else {
        // Any other version below the current one.
        return StoreStatus::Ok; // a version without an upgrade: left as it is
    }
    Notify(NotifyTitle, QStringLiteral("Upgraded Database to version 2.1.1."));
    return StoreStatus::Ok;
}

StoreStatus OpenDatabase(Store& store, const QString& DataFolder, const QRect& DefaultWindow) {
    const QString folder = AddTrailingPathDelimiter(DataFolder);
    const QString file = folder + QLatin1String(DatabaseFileName);
    store.setDatabaseName(file);
    InitDatabaseHelper(store, folder);

    QString unreadable;
    const qint64 version = ReadDatabaseUserVersion(file, &unreadable);
    if (version == DatabaseFileUnusable)
        return fatal(store, CannotConnectDatabaseText, file, unreadable);
    // Only older versions are upgraded; a newer version is opened as it is.
    if (version < DatabaseSchemaVersion &&
        UpgradeDatabase(store, version, folder, DefaultWindow) == StoreStatus::Fatal)
        return StoreStatus::Fatal;

    store.setDatabaseName(file);
    // A second open is tried before the failure counts as fatal.
    if (!store.open() && !store.open())
        return fatal(store, CannotConnectDatabaseText, file);
    // Refused now rather than with every write while the program runs.
    if (store.isReadOnly())
        return fatal(store, CannotConnectDatabaseText, file, ReadOnlyStoreText);

    QSqlQuery q = store.newQuery();
    if (q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next())
        store.setSQLiteVersion(QStringLiteral("v.") + q.value(0).toString());
    // The query is dropped before the writes below, so no read statement stays active across their
    // commit.
    q = QSqlQuery();

    // A failed index statement is ignored and the open goes on.
    for (const QString& sql : LookupIndexSQL())
        store.exec(sql);
    // Clearing writes (and syncs) even empty tables; left clear by the last run, they are kept.
    if (!(RenameTablesClear(store) ? store.commit() : ClearRenameTables(store)))
        return fatal(store, CannotConnectDatabaseText, file);
    // The texts are set last, once the schema is final, so that query() prepares them against the
    // current tables.
    store.setDefaultQueryTexts();
    return StoreStatus::Ok;
}

// Exactly one row: the old row is deleted first. The values are bound by position, so
// DefaultPreferenceValues must list them in the order of PreferenceColumns.
bool WriteDefaultPreferences(Store& store, const QRect& DefaultWindow) {
    QStringList columns;
    QStringList marks;
    for (const PreferenceColumn& c : PreferenceColumns()) {
        columns << u'"' + QLatin1String(c.name) + u'"';
        marks << QStringLiteral("?");
    }
    StoreSavepoint sp(store);
    if (!sp.isActive() || !store.exec(QStringLiteral(R"(DELETE FROM "preferences")")) ||
        !store.exec(QStringLiteral("INSERT INTO \"preferences\" (") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                    DefaultPreferenceValues(DefaultWindow)))
        return false;
    return sp.release();
}

bool WriteDefaultReplaceChars(Store& store) {
    QStringList tuples;
    QVariantList values;
    // A null replacement pointer binds as NULL; all pairs go into one multi-row INSERT.
    for (const DefaultReplacement& r : DefaultReplaceChars()) {
        tuples << QStringLiteral("(?, ?)");
        values << QString::fromUtf8(r.original)
               << (r.replacement ? QVariant(QString::fromUtf8(r.replacement)) : QVariant());
    }
    StoreSavepoint sp(store);
    if (!sp.isActive() || !store.exec(QStringLiteral(R"(DELETE FROM "replacechars")")) ||
        !store.exec(QStringLiteral(R"(INSERT INTO "replacechars" ("original", "replacement") VALUES )") +
                        tuples.join(QStringLiteral(", ")),
                    values))
        return false;
    return sp.release();
}

// Deleting the sqlite_sequence rows makes the AUTOINCREMENT ids of both tables start again at 1.
// Commits on success.
bool ClearRenameTables(Store& store) {
    StoreSavepoint sp(store);
    if (!sp.isActive())
        return false;
    for (const char* sql :
         {"DELETE FROM rename_episodes", "DELETE FROM sqlite_sequence WHERE name='rename_episodes'",
          "DELETE FROM rename_files", "DELETE FROM sqlite_sequence WHERE name='rename_files'",
          "DELETE FROM rename_linked"})
        if (!store.exec(QString::fromLatin1(sql)))
            return false;
    return sp.release() && store.commit();
}

// Rewrites the default seven-day clause of SQLTVShowSelect. -1 removes it (no expiry); 0 keeps
// only shows updated today; e.g. 30 gives ">=date('now','-30 days')". setQueryText drops the
// prepared query, so query() prepares the new text at its next use.
void SetCacheExpiration(Store& store, int Days) {
    static const QString clause = QStringLiteral("AND date(lastupdated_local)>date('now','-7 days')");
    // The settings offer -1 to 365; anything else would make the clause invalid (a negative count).
    Days = std::clamp(Days, -1, 365);
    QString replacement;
    if (Days == 0)
        replacement = QStringLiteral("AND date(lastupdated_local)>=date('now')");
    else if (Days != -1)
        replacement = QStringLiteral("AND date(lastupdated_local)>=date('now','-%1 days')").arg(Days);
    QString text = DefaultStoreQueryText(StoreQuery::SQLTVShowSelect);
    text.replace(text.indexOf(clause), clause.size(), replacement);
    store.setQueryText(StoreQuery::SQLTVShowSelect, text);
}
