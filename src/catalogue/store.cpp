#include "catalogue/store.h"

#include "catalogue/storestatement.h"

#include <utility>

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace {

// Rows are read front to back only. A scrollable query sets up a cache of 128 rows of values at every
// execution and frees it again, which a statement run once per file pays at every file.
QSqlQuery forwardOnly(QSqlQuery q) {
    q.setForwardOnly(true);
    return q;
}

} // namespace

Store::Store(const QString& connectionName, const QString& driver) : m_connectionName(connectionName) {
    m_db = QSqlDatabase::addDatabase(driver, m_connectionName);
}

Store::~Store() {
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Store::setDatabaseName(const QString& fileName) {
    m_db.setDatabaseName(fileName);
}

QString Store::databaseName() const {
    return m_db.databaseName();
}

bool Store::isOpen() const {
    return m_db.isOpen();
}

sqlite3* Store::sqliteHandle() const {
    if (!isOpen())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool Store::isReadOnly() const {
    sqlite3* db = sqliteHandle();
    return db && sqlite3_db_readonly(db, "main") == 1;
}

bool Store::open() {
    if (m_db.isOpen())
        return true;
    if (!m_db.isValid()) {
        m_lastError = QStringLiteral("The SQLite driver is not available");
        return false;
    }
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        return false;
    }
    // The driver opens any file; reading the header through SQLite proves it is a database.
    QSqlQuery q(m_db);
    // A page cache that holds the lists and episodes of a large library (SQLite's default is 2 MiB).
    if (!run(q, QStringLiteral("PRAGMA user_version")) ||
        !run(q, QStringLiteral("PRAGMA cache_size=-16384")) || !run(q, QStringLiteral("BEGIN"))) {
        q = QSqlQuery();
        m_db.close();
        return false;
    }
    ++m_openCount;
    return true;
}

qint64 Store::totalChanges() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT total_changes()")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void Store::close() {
    dropQueries();
    if (!m_db.isOpen())
        return;
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    m_db.close();
    m_savepointDepth = 0;
}

void Store::dropQueries() {
    for (auto& q : m_queries)
        q.reset();
    m_helperQuery.reset();
    m_kept.clear();
    m_unprepared.reset();
}

bool Store::run(QSqlQuery& q, const QString& sql) {
    if (q.exec(sql))
        return true;
    m_lastError = q.lastError().text();
    return false;
}

bool Store::commit() {
    if (m_commitHolds > 0)
        return true;
    QSqlQuery q(m_db);
    if (run(q, QStringLiteral("COMMIT"))) {
        run(q, QStringLiteral("BEGIN"));
        return true;
    }
    // A full disk or an I/O error has made SQLite roll the transaction back: BEGIN starts the one the
    // store keeps open. A lock of another connection (busy) leaves the transaction open with its work,
    // and BEGIN fails inside it.
    const QString why = m_lastError;
    if (run(q, QStringLiteral("BEGIN")))
        m_savepointDepth = 0;
    m_lastError = why;
    return false;
}

bool StoreCommitHold::commitNow() {
    const int holds = std::exchange(m_store.m_commitHolds, 0);
    const bool ok = m_store.commit();
    m_store.m_commitHolds = holds;
    return ok;
}

bool Store::exec(const QString& sql) {
    QSqlQuery q(m_db);
    return run(q, sql);
}

bool Store::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(m_db);
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    m_lastError = q.lastError().text();
    return false;
}

bool Store::execKept(const QString& sql, const QVariantList& values) {
    StoreStatement& statement = kept(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values[i]);
    if (statement.exec())
        return true;
    m_lastError = statement.lastError();
    return false;
}

StoreStatement& Store::kept(const QString& sql) {
    std::unique_ptr<StoreStatement>& statement = m_kept[sql];
    if (!statement) {
        statement = std::make_unique<StoreStatement>(*this, sql);
        if (!statement->prepared()) {
            m_lastError = statement->lastError();
            // A text that did not compile (a table not there yet) is tried again at the next use.
            m_unprepared = std::move(statement);
            m_kept.erase(sql);
            return *m_unprepared;
        }
    }
    return *statement;
}

QSqlQuery Store::newQuery() const {
    return forwardOnly(QSqlQuery(m_db));
}

QSqlQuery& Store::query(StoreQuery id) {
    const auto i = static_cast<size_t>(id);
    if (!m_queries[i]) {
        m_queries[i].emplace(forwardOnly(QSqlQuery(m_db)));
        m_prepared[i] = false;
    }
    // A text that did not compile (a table not there yet) is tried again at the next use.
    if (!m_prepared[i] && !m_queryText[i].isEmpty())
        m_prepared[i] = m_queries[i]->prepare(m_queryText[i]);
    return *m_queries[i];
}

QString Store::queryText(StoreQuery id) const {
    return m_queryText[static_cast<size_t>(id)];
}

void Store::setQueryText(StoreQuery id, const QString& sql) {
    const auto i = static_cast<size_t>(id);
    m_queryText[i] = sql;
    m_queries[i].reset();
}

void Store::setDefaultQueryTexts() {
    for (size_t i = 0; i < m_queryText.size(); ++i)
        setQueryText(static_cast<StoreQuery>(i), DefaultStoreQueryText(static_cast<StoreQuery>(i)));
}

void Store::createHelperQuery() {
    m_helperQuery.emplace(m_db);
}

void Store::freeHelperQuery() {
    m_helperQuery.reset();
}

QSqlQuery& Store::HelperQuery() {
    if (!m_helperQuery)
        createHelperQuery();
    return *m_helperQuery;
}

StoreSavepoint::StoreSavepoint(Store& store) : m_store(store) {
    m_name = QStringLiteral("sp%1").arg(++m_store.m_savepointDepth);
    m_active = m_store.isOpen() && m_store.exec(QStringLiteral("SAVEPOINT ") + m_name);
    if (!m_active)
        --m_store.m_savepointDepth;
}

StoreSavepoint::~StoreSavepoint() {
    rollback();
}

bool StoreSavepoint::release() {
    if (!m_active)
        return false;
    if (!m_store.exec(QStringLiteral("RELEASE ") + m_name))
        return false;
    m_active = false;
    --m_store.m_savepointDepth;
    return true;
}

void StoreSavepoint::rollback() {
    if (!m_active)
        return;
    m_active = false;
    --m_store.m_savepointDepth;
    // After a failure that made SQLite roll back the whole transaction (a full disk) the savepoint is
    // gone and undoing it fails too: the first failure is the one to report.
    const QString why = m_store.m_lastError;
    m_store.exec(QStringLiteral("ROLLBACK TO ") + m_name);
    m_store.exec(QStringLiteral("RELEASE ") + m_name);
    m_store.m_lastError = why;
}

namespace {

// The decimal digits of value, without the allocation of QString::number.
void appendNumber(QString& text, qint64 value) {
    char16_t digits[24];
    char16_t* end = digits + std::size(digits);
    char16_t* at = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = u'-';
    text.append(QStringView(at, end - at));
}

} // namespace

void JsonValues::insert(qint64 key, qint64 value) {
    m_text += m_text.isEmpty() ? u'{' : u',';
    m_text += u'"';
    appendNumber(m_text, key);
    m_text += QStringLiteral("\":");
    appendNumber(m_text, value);
}
