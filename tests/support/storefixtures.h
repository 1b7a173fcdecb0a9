#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

// Store files made from SQL on a connection of their own, and plain reads of a store file, so that
// tests check what is on disk independently of the program's Store.
namespace testsupport {

// Runs statements in order on fileName (created when missing); false at the first failure.
bool runSql(const QString& fileName, const QStringList& statements);

// The rows of one query on fileName (each row its column values); empty when it fails.
QList<QVariantList> queryRows(const QString& fileName, const QString& sql);
// The first column of the first row, or an invalid QVariant.
QVariant queryValue(const QString& fileName, const QString& sql);

// A store of the older line (user_version 0) at fileName with a `preferences` row (AutoLogPath
// 'AutoLog', DateExpirationDays 14, EnableFFprobe 1, DefaultLanguage NULL, a column the new schema
// lacks), `replacechars (original, replacement)` rows ('a"b' -> 'x', '&' -> NULL, '"' -> '') and
// `history (tvdbid, nameyear)` rows (121361 'Show One (2001)', 82 NULL).
bool makeOlderLineStore(const QString& fileName);

// A version-210 store: this program's schema without ShowRenameSummary, the default rows (window
// geometry from window) with DateExpirationDays 3, a replacement row 'q' -> 'Q' (id 12) and one row in
// each rename table.
bool makeVersion210Store(const QString& fileName, const QRect& window);

// Puts a row in each rename table, leaving the fileid counter at 2 or beyond.
bool fillRenameTables(const QString& fileName);

} // namespace testsupport
