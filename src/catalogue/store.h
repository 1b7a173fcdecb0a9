#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3;
class StoreStatement;

// The local store: one named SQLite connection with one always-open transaction, and the prepared
// queries that the rest of the program runs.
//
// Transaction: open() begins a transaction and it stays open for the life of the connection.
// Work becomes durable only through commit() (COMMIT, then BEGIN again); close() and the
// destructor roll back whatever was not committed. Writers that must be all-or-nothing inside
// the caller's pending work use a StoreSavepoint.
//
// Prepared queries are known by the names in StoreQuery. OpenDatabase sets their texts
// (DefaultStoreQueryText); query() prepares the current text on first use and returns the same
// QSqlQuery until the text changes or the connection closes. Call finish() on it after reading,
// so that no statement stays active across a schema change or a commit.
//
// Values: bind every value that comes from outside (exec with values, or bindValue on a query).
// Qt binds a null QString as NULL: pass QStringLiteral("") where a NOT NULL text may be empty.
//
// One Store per connection name may exist at a time (the main window owns the program's one).
//
// To add a prepared query: add its name to StoreQuery (before Count) and its text to
// DefaultStoreQueryText() in storequeries.cpp. A statement that a long job runs once per file can
// run through SQLite's own interface instead (StoreStatement, storestatement.h).

// Outcome of a store operation that may end the program: Fatal means the user has been told with
// an error box and the program ends with exit status 1.
enum class StoreStatus { Ok, Fatal };

enum class StoreQuery {
    SQLTVShowSelect,
    SQLGetSearchResults,
    SQLUseLocalCheck,
    SQLGetEpisodes,
    SQLForceRefreshEpisodes,
    SQLUpdateHistory,
    SQLGetHistory,
    SQLRenameInfo,
    SQLUpdateMediaMeta,
    SQLTVShowNFO,
    SQLRenameRows,
    SQLUpdateMediaFile,
    SQLFindDuplicateMediaFile,
    SQLGetMediaFiles,
    SQLInsertMediaFile,
    SQLGetSingleEpisode,
    SQLAddRenameEpisode,
    SQLGetAllRenameEpisodes,
    SQLGridCounters,
    SQLCountEpisodeInLists,
    SQLGetNewMediaFileID,
    SQLUpdateEpisodeMergeCount,
    SQLSyncEpisodeAndFileRows,
    SQLGetTVShowtitle,
    SQLGetLanguageCount,
    SQLAddSearchResults,
    Count
};

// The text OpenDatabase gives the query (empty where its user sets its own).
QString DefaultStoreQueryText(StoreQuery id);

// The text as a bound value: an empty text binds as '' (a null QString would bind as NULL).
inline QString NonNullText(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// Numbers by number as one JSON object, for one statement that reads them all through
// json_each(?) (CAST(key AS INTEGER), value) instead of one statement per value. Each key once.
class JsonValues {
public:
    void insert(qint64 key, qint64 value);
    bool isEmpty() const { return m_text.isEmpty(); }
    QString text() const { return m_text.isEmpty() ? QStringLiteral("{}") : m_text + u'}'; }

private:
    QString m_text;
};

class Store {
public:
    static inline const QString DefaultConnectionName = QStringLiteral("TallowmereStore");

    // Registers the connection (closed). A driver that is not available makes every open fail.
    explicit Store(const QString& connectionName = DefaultConnectionName,
                   const QString& driver = QStringLiteral("QSQLITE"));
    // Rolls back uncommitted work, closes and removes the connection.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The database file; takes effect at the next open.
    void setDatabaseName(const QString& fileName);
    QString databaseName() const;

    // Opens the file (creating an empty one when missing), checks that it reads as a database
    // (PRAGMA user_version) and begins the transaction. True when already open.
    bool open();
    // Rolls back what was not committed and closes; prepared queries are dropped.
    void close();
    bool isOpen() const;
    QSqlDatabase database() const { return m_db; }
    // SQLite's own connection; null when the store is not open.
    sqlite3* sqliteHandle() const;
    // Open, but SQLite could open the file for reading only (the user may not write it).
    bool isReadOnly() const;

    // COMMIT, then BEGIN again. False exactly when the pending work was not saved: after a failure
    // that rolled it back (disk full, I/O error) a new transaction is open; when the transaction is
    // still open (busy: another connection holds a lock) it keeps the work for the next commit.
    bool commit();

    // Runs one statement that takes no values directly on the connection.
    bool exec(const QString& sql);
    // Runs one statement with positional "?" values bound in order.
    bool exec(const QString& sql, const QVariantList& values);
    // As exec(sql, values), through the kept statement of that text.
    bool execKept(const QString& sql, const QVariantList& values);
    // A new query on this connection, for statements with values or rows to read. The store's
    // queries (these and query()) read their rows forward only.
    QSqlQuery newQuery() const;
    // Text of the last failure of this object's own statements (exec, open, commit).
    QString lastError() const { return m_lastError; }
    // Rows inserted, changed or deleted on this connection since it opened (SQLite's total_changes,
    // which also counts rolled back work); -1 when it cannot be read.
    qint64 totalChanges();
    // Successful opens so far: the change count starts again at each one.
    int openCount() const { return m_openCount; }

    // The prepared query id, prepared with its current text; unprepared (exec fails) when the text is
    // empty or does not compile.
    QSqlQuery& query(StoreQuery id);
    // A statement of a fixed text that is run again and again (once per file of an intake), through
    // SQLite's own interface, prepared at its first use and kept until the store closes; unprepared
    // (every run fails) when it does not compile, and prepared again at the next call. Only for texts
    // that do not carry values: each text is kept for good. Reset it after reading part of its rows.
    StoreStatement& kept(const QString& sql);
    QString queryText(StoreQuery id) const;
    void setQueryText(StoreQuery id, const QString& sql);
    // Gives every query its DefaultStoreQueryText.
    void setDefaultQueryTexts();

    // The catalogue's shared query (HelperQuery), alive from InitDatabaseHelper to DoneDatabaseHelper.
    void createHelperQuery();
    void freeHelperQuery();
    bool hasHelperQuery() const { return m_helperQuery.has_value(); }
    QSqlQuery& HelperQuery();

    // "v." + the SQLite library's version, as read when the store opened.
    QString SQLiteVersion() const { return m_sqliteVersion; }
    void setSQLiteVersion(const QString& version) { m_sqliteVersion = version; }

private:
    friend class StoreSavepoint;
    friend class StoreCommitHold;

    bool run(QSqlQuery& q, const QString& sql);
    void dropQueries();

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_lastError;
    QString m_sqliteVersion;
    std::array<QString, static_cast<size_t>(StoreQuery::Count)> m_queryText;
    std::array<std::optional<QSqlQuery>, static_cast<size_t>(StoreQuery::Count)> m_queries;
    std::array<bool, static_cast<size_t>(StoreQuery::Count)> m_prepared{};
    std::optional<QSqlQuery> m_helperQuery;
    // The kept texts are long: their length and ends tell them apart well enough to find them.
    struct KeptTextHash {
        size_t operator()(const QString& sql) const noexcept {
            const qsizetype part = std::min<qsizetype>(sql.size(), 32);
            return qHash(QStringView(sql).first(part)) ^ qHash(QStringView(sql).last(part)) ^
                   size_t(sql.size());
        }
    };
    std::unordered_map<QString, std::unique_ptr<StoreStatement>, KeptTextHash> m_kept;
    std::unique_ptr<StoreStatement> m_unprepared;
    int m_savepointDepth = 0;
    int m_commitHolds = 0;
    int m_openCount = 0;
};

// A long batch of small writers (the file intake): while a hold lives, commit() keeps the work
// pending and reports success, so that each writer's commit does not cost a disk sync; the holder
// commits through commitNow() on its own schedule and at its end.
class StoreCommitHold {
public:
    explicit StoreCommitHold(Store& store) : m_store(store) { ++m_store.m_commitHolds; }
    ~StoreCommitHold() { --m_store.m_commitHolds; }
    StoreCommitHold(const StoreCommitHold&) = delete;
    StoreCommitHold& operator=(const StoreCommitHold&) = delete;

    bool commitNow();

private:
    Store& m_store;
};

// All-or-nothing work inside the store's open transaction: SAVEPOINT at construction; release()
// keeps the work (RELEASE); without release() the work is undone (ROLLBACK TO, then RELEASE) and
// the caller's earlier pending work stays. Nothing is committed here.
class StoreSavepoint {
public:
    explicit StoreSavepoint(Store& store);
    ~StoreSavepoint();
    StoreSavepoint(const StoreSavepoint&) = delete;
    StoreSavepoint& operator=(const StoreSavepoint&) = delete;

    // False when the savepoint could not be set (the store is not open).
    bool isActive() const { return m_active; }
    bool release();
    void rollback();

private:
    Store& m_store;
    QString m_name;
    bool m_active = false;
};
