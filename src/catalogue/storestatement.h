#pragma once

// A statement on the store's connection through SQLite's own interface, for the statements that a
// long job runs once per file: values are bound and read as UTF-8 without a QVariant each, where
// Qt Sql converts every text to UTF-16 and back. Values read and errors reported are those the
// store's prepared queries give for the same data. Destroy it before the store closes.

#include <QList>
#include <QString>
#include <QVariant>

class Store;
struct sqlite3;
struct sqlite3_stmt;

class StoreStatement {
public:
    // Prepares sql; when that fails (or the store is not an open SQLite store) every run fails
    // with the reason.
    StoreStatement(Store& store, const QString& sql);
    ~StoreStatement();
    StoreStatement(const StoreStatement&) = delete;
    StoreStatement& operator=(const StoreStatement&) = delete;

    // Whether the text compiled; a statement that did not fails every run with the reason.
    bool prepared() const { return m_stmt != nullptr; }

    // Values for the "?" of the statement, from 0; a null text binds as NULL. A value by name binds
    // a named parameter (":name") of the text.
    void bind(int index, const QString& text);
    void bind(int index, qint64 value);
    // A null QVariant binds as NULL, a whole number or bool as an integer, a fractional number as a
    // real, anything else as its text.
    void bind(int index, const QVariant& value);
    template <typename Value> void bind(const char* name, const Value& value) {
        bind(parameter(name), value);
    }
    // The index of the named parameter (":name"); -1 when the text has none of that name.
    int parameter(const char* name) const;

    // Runs a statement that returns no rows; false with lastError() when it fails.
    bool exec();
    // The rowid of the row the connection inserted last.
    qint64 lastInsertId() const;
    // Steps to the next row of a query (starting it on the first call); false at the end or on a
    // failure (lastError() set).
    bool next();

    // The index of the result column named name (in any case); -1 when there is none.
    int column(const char* name) const;
    // Values of the current row, as QVariant's conversions give them.
    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    bool boolean(int column) const;

    // The failure's text as the store's queries word it; empty when the last run succeeded.
    QString lastError() const { return m_error; }

    // Ends the current run (a query read only in part) so that the statement takes new values and
    // holds nothing open across a commit.
    void reset();

private:
    QVariant value(int column) const;
    void setError(const QString& what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QList<QByteArray> m_texts; // bound texts, kept until the next bind of their place
    QString m_error;
    QString m_prepareError;
};
