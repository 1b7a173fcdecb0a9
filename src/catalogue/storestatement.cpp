/*
 * Wraps one SQLite prepared statement on the store's connection. The constructor prepares the
 * text, the bind overloads fill parameters by zero-based index, and exec or next steps through the
 * results. The readers convert the current row's columns. Text parameters are bound without
 * copying, so their UTF-8 bytes are kept in m_texts for as long as the binding lasts. A failed
 * prepare is remembered in m_prepareError, so every later exec or next fails with that reason.
 */
#include "catalogue/storestatement.h"

#include "catalogue/store.h"

#include <sqlite3.h>

// With no handle nothing is prepared, and both error texts take the reason, so later calls report
// it instead of reaching SQLite.
StoreStatement::StoreStatement(Store& store, const QString& sql) : m_db(store.sqliteHandle()) {
    if (!m_db) {
        m_error = m_prepareError = QStringLiteral("Driver not loaded");
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("Unable to execute statement"));
        m_prepareError = m_error;
        // Finalizing and clearing m_stmt sends every later call down the unprepared path.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // One slot per parameter: SQLite counts parameters from 1 and this class from 0, so slot i
    // holds the bytes of parameter i+1.
    m_texts.resize(sqlite3_bind_parameter_count(m_stmt));
}

StoreStatement::~StoreStatement() {
    sqlite3_finalize(m_stmt);
}

void StoreStatement::setError(const QString& what) {
    m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + u' ' + what;
}

void StoreStatement::bind(int index, const QString& text) {
    if (!m_stmt || index < 0 || index >= m_texts.size())
        return;
    // A null QString binds SQL NULL, while an empty but non-null one binds ''.
    if (text.isNull()) {
        m_texts[index].clear();
        sqlite3_bind_null(m_stmt, index + 1);
        return;
    }
    // SQLITE_STATIC makes SQLite read these bytes in place, so they must stay in the slot until
    // the parameter is bound again or the statement is finalized.
    m_texts[index] = text.toUtf8();
    const QByteArray& bytes = m_texts[index];
    sqlite3_bind_text(m_stmt, index + 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

void StoreStatement::bind(int index, qint64 value) {
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index + 1, value);
}

void StoreStatement::bind(int index, const QVariant& value) {
    // Any null QVariant binds NULL whatever its type, so a null Int gives NULL rather than 0; Bool
    // binds 0 or 1.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        bind(index, QString());
        return;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        bind(index, value.toLongLong());
        return;
    case QMetaType::Float:
    case QMetaType::Double:
        if (m_stmt)
            sqlite3_bind_double(m_stmt, index + 1, value.toDouble());
        return;
    // Every other type, dates and strings among them, is bound as its toString text.
    default:
        bind(index, value.toString());
    }
}

int StoreStatement::parameter(const char* name) const {
    // A name the statement lacks gives 0 - 1 = -1, which the text binding ignores.
    return m_stmt ? sqlite3_bind_parameter_index(m_stmt, name) - 1 : -1;
}

// Runs the statement to its end and discards its rows. It resets before and after, so it can run
// again at once; sqlite3_reset keeps the bindings.
bool StoreStatement::exec() {
    reset();
    if (!m_stmt) {
        m_error = m_prepareError;
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        setError(QStringLiteral("Unable to fetch row"));
    sqlite3_reset(m_stmt);
    return ok;
}

qint64 StoreStatement::lastInsertId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool StoreStatement::next() {
    if (!m_stmt) {
        m_error = m_prepareError;
        return false;
    }
    // SQLITE_DONE ends the rows without an error. The statement is not reset here, so reset or
    // exec must come before it runs again.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        setError(QStringLiteral("Unable to fetch row"));
    return false;
}

void StoreStatement::reset() {
    m_error.clear();
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int StoreStatement::column(const char* name) const {
    // Names match without regard to case, and the first match wins; -1 when there is no such
    // column or no statement.
    const int count = m_stmt ? sqlite3_column_count(m_stmt) : 0;
    for (int i = 0; i < count; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return i;
    return -1;
}

// The readers below expect a current row, that is, a next() that returned true.
bool StoreStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString StoreStatement::text(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_TEXT: {
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                         sqlite3_column_bytes(m_stmt, column));
        // Bytes that are not UTF-8 are decoded as Qt's driver reads them: by SQLite into UTF-16.
        if (text.contains(QChar::ReplacementCharacter))
            text = QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(m_stmt, column)),
                           sqlite3_column_bytes16(m_stmt, column) / qsizetype(sizeof(QChar)));
        return text;
    }
    case SQLITE_NULL:
        return QString();
    default:
        return value(column).toString();
    }
}

// NULL gives 0; other types go through value, so the text '42' gives 42.
qint64 StoreStatement::integer(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toLongLong();
    }
}

bool StoreStatement::boolean(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column) != 0;
    case SQLITE_NULL:
        return false;
    default:
        return value(column).toBool();
    }
}

// The value as the store's queries give it.
QVariant StoreStatement::value(int column) const {
    // The default case is SQLITE_TEXT, decoded from UTF-8 only, without text()'s UTF-16 fallback.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
}
