/*
 * Builds SQLite store files from literal SQL and reads rows back, each call on its own short-lived
 * QSQLITE connection, so the fixtures never share a connection with the program. runSql and
 * queryRows wrap withConnection. makeVersion210Store builds its whole store inside one transaction
 * on one connection, then adds rows to the rename tables it created through fillRenameTables on a
 * fresh connection.
 */
#include "support/storefixtures.h"

#include "catalogue/languages.h"
#include "catalogue/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <functional>

namespace testsupport {

namespace {

// Runs work on a short-lived connection of its own to fileName.
template <typename F> auto withConnection(const QString& fileName, F work) {
    // A UUID in the name keeps each connection distinct, so a call never reuses or clashes with a
    // connection name already registered.
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The result has work's return type, value-initialised, so a file that cannot be opened yields
    // false or an empty list.
    decltype(work(std::declval<QSqlDatabase&>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (db.open())
            result = work(db);
        // The inner block ends db before removeDatabase, since Qt expects no handle to a
        // connection to remain when it is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool execAll(QSqlDatabase& db, const QStringList& statements) {
    QSqlQuery q(db);
    for (const QString& sql : statements) {
        // Stops at the first failure; statements already run stay applied unless the list itself
        // opened a transaction.
        if (!q.exec(sql)) {
            qWarning("fixture statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

bool execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return false;
    // Values bind to the ? marks in order, so the list must match them one for one.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("fixture statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

} // namespace

bool runSql(const QString& fileName, const QStringList& statements) {
    return withConnection(fileName, [&](QSqlDatabase& db) { return execAll(db, statements); });
}

QList<QVariantList> queryRows(const QString& fileName, const QString& sql) {
    return withConnection(fileName, [&](QSqlDatabase& db) {
        QList<QVariantList> rows;
        QSqlQuery q(db);
        // A failing query gives the same empty list as a query with no rows.
        if (!q.exec(sql))
            return rows;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    });
}

QVariant queryValue(const QString& fileName, const QString& sql) {
    const QList<QVariantList> rows = queryRows(fileName, sql);
    // Both no rows and a failed query end as an invalid QVariant.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

// The single preferences row gives its six values in column order: EnableFFprobe 1,
// DateExpirationDays 14, AutoLogPath 'AutoLog', two NULLs, OldOnlySetting 9.
bool makeOlderLineStore(const QString& fileName) {
    return runSql(
        fileName,
        {
            QStringLiteral("PRAGMA user_version=0"),
            QStringLiteral(R"(CREATE TABLE "preferences" ("EnableFFprobe" Boolean NOT NULL DEFAULT 0, )"
                           R"("DateExpirationDays" Integer NOT NULL DEFAULT 7, "AutoLogPath" Text, )"
                           R"("DefaultLanguage" Text, "FileNameFormatString" Text, )"
                           R"("OldOnlySetting" Integer DEFAULT 5))"),
            QStringLiteral("INSERT INTO preferences VALUES (1, 14, 'AutoLog', NULL, NULL, 9)"),
            QStringLiteral(R"(CREATE TABLE "replacechars" ("original" Text, "replacement" Text))"),
            QStringLiteral(R"(INSERT INTO replacechars VALUES ('a"b', 'x'), ('&', NULL), ('"', ''))"),
            QStringLiteral(R"(CREATE TABLE "history" ("tvdbid" Integer, "nameyear" Text))"),
            QStringLiteral("INSERT INTO history VALUES (121361, 'Show One (2001)'), (82, NULL)"),
        });
}

bool fillRenameTables(const QString& fileName) {
    return runSql(
        fileName,
        {
            QStringLiteral("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES "
                           "('a.mkv', '/x/a.mkv'), ('b.mkv', '/x/b.mkv')"),
            QStringLiteral("INSERT INTO rename_episodes (episodeid, title, fileid) VALUES (7, 'Pilot', 2)"),
            QStringLiteral("INSERT INTO rename_linked (episodeid, linked_episodeid) VALUES (7, 8)"),
        });
}

bool makeVersion210Store(const QString& fileName, const QRect& window) {
    // BEGIN opens and the final COMMIT closes one transaction; on any failure the lambda returns
    // before COMMIT, and closing the connection discards the uncommitted rows.
    QStringList statements{QStringLiteral("BEGIN"), QStringLiteral("PRAGMA user_version=210")};
    statements << CreateSchemaStatements(false) << LanguagesTableSQL() << LanguagesIndexSQL()
               << SearchResultsTableSQL() << SearchResultsIndexSQL();
    const bool ok = withConnection(fileName, [&](QSqlDatabase& db) {
        if (!execAll(db, statements))
            return false;
        for (const DefaultLanguageRow& l : DefaultLanguages())
            if (!execBound(
                    db,
                    QStringLiteral("INSERT INTO languages (abbreviation, english, native) VALUES (?, ?, ?)"),
                    {QString::fromUtf8(l.abbreviation), QString::fromUtf8(l.english),
                     QString::fromUtf8(l.native)}))
                return false;
        QStringList columns, marks;
        for (const PreferenceColumn& c : PreferenceColumns()) {
            // ShowRenameSummary is left out of the column list, and the values are bound in the
            // order of the columns that remain.
            if (qstrcmp(c.name, "ShowRenameSummary") == 0)
                continue;
            columns << QString::fromLatin1(c.name);
            marks << QStringLiteral("?");
        }
        if (!execBound(db,
                       QStringLiteral("INSERT INTO preferences (%1) VALUES (%2)")
                           .arg(columns.join(u','), marks.join(u',')),
                       DefaultPreferenceValues(window, false)))
            return false;
        for (const DefaultReplacement& r : DefaultReplaceChars())
            if (!execBound(db,
                           QStringLiteral("INSERT INTO replacechars (original, replacement) VALUES (?, ?)"),
                           {QString::fromUtf8(r.original),
                            r.replacement ? QVariant(QString::fromUtf8(r.replacement)) : QVariant()}))
                return false;
        return execAll(
            db, {QStringLiteral("INSERT INTO replacechars (original, replacement) VALUES ('q', 'Q')"),
                 QStringLiteral("UPDATE preferences SET DateExpirationDays=3"), QStringLiteral("COMMIT")});
    });
    // The rename rows go in only after the transaction committed, on a separate connection.
    return ok && fillRenameTables(fileName);
}

} // namespace testsupport
