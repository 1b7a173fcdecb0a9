/*
 * Reads and writes behind the settings editors for replacement characters, auto-detect links,
 * history and languages. Every write runs inside a savepoint that is released and committed when
 * it succeeds and rolled back when it fails, mostly through writeCommitted. Loaders run a
 * forward-only query and clear the caller's list only after that query has succeeded. Saving link
 * edits reads the stored titles, decides which edits to refuse, deletes the old titles of accepted
 * edits, then inserts, and reports refused edits as text. The file also splits pick list entries
 * of the form "name - PROVIDER:id".
 */
#include "catalogue/prefseditors.h"

#include "catalogue/cache.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

// Always returns false, so a caller can write "return fail(...)".
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Runs an already prepared and bound query; on failure the driver's error text goes to error.
bool run(QSqlQuery& q, QString* error) {
    if (q.exec())
        return true;
    return fail(error, q.lastError().text());
}

// Ends a write: keeps it and commits, or undoes it (the caller's earlier pending work stays).
bool finish(Store& store, StoreSavepoint& savepoint, bool ok, QString* error) {
    if (!ok) {
        savepoint.rollback();
        return false;
    }
    if (!savepoint.release())
        return fail(error, store.lastError());
    if (!store.commit())
        return fail(error, store.lastError());
    return true;
}

// One write as a whole: kept and committed when it succeeds, undone when it fails.
bool writeCommitted(Store& store, QString* error, const std::function<bool()>& work) {
    StoreSavepoint savepoint(store);
    if (!savepoint.isActive())
        return fail(error, store.lastError());
    const bool ok = work();
    if (!ok && error && error->isEmpty())
        *error = store.lastError();
    return finish(store, savepoint, ok, error);
}

} // namespace

// Rows come in id order, and the caller's list is replaced only after the query succeeds.
bool LoadReplaceCharRows(Store& store, QList<ReplaceCharRow>& rows, QString* error) {
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral(R"(SELECT "id", "original", "replacement" FROM "replacechars" ORDER BY "id")")))
        return fail(error, q.lastError().text());
    rows.clear();
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

// When prefs is given, the preferences row is written in the same savepoint, so the settings and
// the replacements are stored together or not at all.
bool SaveReplaceCharEdits(Store& store, const QList<ReplaceCharRow>& edits, const TPrefs* prefs,
                          QString* error) {
    return writeCommitted(store, error, [&] {
        if (prefs && !UpdatePreferencesRow(store, *prefs, error))
            return false;
        for (const ReplaceCharRow& row : edits) {
            // A row whose original text is empty is skipped: it is neither inserted nor updated.
            if (row.original.isEmpty())
                continue;
            // A negative id marks a row not yet stored, which is inserted; any other id updates
            // that row in place.
            const bool ok =
                row.id < 0
                    ? store.exec(
                          QStringLiteral(
                              R"(INSERT INTO "replacechars" ("original", "replacement") VALUES (?, ?))"),
                          {row.original, row.replacement})
                    : store.exec(
                          QStringLiteral(
                              R"(UPDATE "replacechars" SET "original" = ?, "replacement" = ? WHERE "id" = ?)"),
                          {row.original, row.replacement, row.id});
            if (!ok)
                return false;
        }
        return true;
    });
}

// Because "(.*)" is greedy, "A - TVDB:1 - TMDB:22" gives display "A - TVDB:1", provider "TMDB" and
// id "22". Dots also match line breaks, so a name containing one still parses.
PickListShow ParsePickListText(const QString& text) {
    // Greedy: the last " - PROVIDER:" that is followed by digits to the end.
    static const QRegularExpression marker(QStringLiteral(R"(^(.*) - (TMDB|TVDB|TVMAZE):(\d+)$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    PickListShow show;
    const QRegularExpressionMatch m = marker.match(text);
    if (m.hasMatch()) {
        show.hasMarker = true;
        show.display = m.captured(1);
        show.provider = m.captured(2);
        show.providerId = m.captured(3);
        return show;
    }
    // Text without a marker is shown as it is, except that empty text and "0" both show the
    // placeholder.
    show.display = text.isEmpty() || text == QLatin1String("0") ? QStringLiteral("No show selected") : text;
    return show;
}

// Lists only shows that have at least one episode stored under the same provider and provider id.
// Each item is built in the "nameyear - provider:providerID" form that ParsePickListText splits.
bool LoadAutoDetectPickList(Store& store, QStringList& items, QString* error) {
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            R"(SELECT nameyear || ' - ' || provider || ':' || providerID AS picklistitem FROM tvshows )"
            R"(WHERE NOT (SELECT episodeid FROM episodes WHERE episodes.provider=tvshows.provider )"
            R"(AND episodes.providerid=tvshows.providerid LIMIT 1) IS NULL )"
            R"(ORDER BY nameyear, provider, providerid)")))
        return fail(error, q.lastError().text());
    items.clear();
    while (q.next())
        items.append(q.value(0).toString());
    return true;
}

// Ordered by linked show, then provider, then detected title.
bool LoadAutoDetectLinkRows(Store& store, QList<AutoDetectLinkRow>& rows, QString* error) {
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            R"(SELECT detectedshowtitle, linked_showtitle, linked_provider, linked_providerid FROM autodetect_links )"
            R"(ORDER BY linked_showtitle, linked_provider, detectedshowtitle)")))
        return fail(error, q.lastError().text());
    rows.clear();
    while (q.next())
        rows.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return true;
}

// Returns an empty string for a usable row, otherwise the first problem found, checked in this
// order. A provider name that maps to 0 counts as unreadable.
QString AutoDetectLinkProblem(const AutoDetectLinkRow& row) {
    if (row.detectedShowTitle.isEmpty())
        return QStringLiteral("it has no Show Title");
    if (row.linkedShowTitle.isEmpty())
        return QStringLiteral("no show is linked to it");
    bool isNumber = false;
    row.linkedProviderId.toLongLong(&isNumber);
    if (!isNumber || ProviderNameToNumber(row.linkedProvider) == 0)
        return QStringLiteral("the linked show \"%1\" cannot be read").arg(row.linkedShowTitle);
    return QString();
}

namespace {

// Which edits may be stored, judged by the links the save ends with: a title is free when no stored
// link keeps it and no earlier accepted edit takes it; a link renamed by an accepted edit gives its
// old title up. A refused edit keeps its stored title, which may refuse others in turn.
QStringList linkEditRefusals(const QList<AutoDetectLinkEdit>& edits, const QSet<QString>& stored,
                             const QString& taken) {
    QStringList reasons;
    for (const AutoDetectLinkEdit& edit : edits)
        reasons << AutoDetectLinkProblem(edit.row);
    // Repeats until nothing changes, because a new refusal stops giving up its old title and that
    // title can refuse others. For example, with A, B and C stored, edit 1 renames A to B and edit
    // 2 renames B to C. Pass 1 refuses edit 2, since C is kept, and accepts edit 1. Pass 2 refuses
    // edit 1, since B is no longer given up. Pass 3 changes nothing. Refusals only grow, so the
    // loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        QSet<QString> givenUp;
        for (qsizetype i = 0; i < edits.size(); ++i)
            if (reasons[i].isEmpty() && !edits[i].loadedTitle.isEmpty())
                givenUp.insert(edits[i].loadedTitle);
        QSet<QString> claimed;
        for (qsizetype i = 0; i < edits.size(); ++i) {
            if (!reasons[i].isEmpty())
                continue;
            const QString& title = edits[i].row.detectedShowTitle;
            // When two accepted edits want the same title, the earlier one in the list wins.
            if ((stored.contains(title) && !givenUp.contains(title)) || claimed.contains(title)) {
                reasons[i] = taken;
                changed = true;
            } else {
                claimed.insert(title);
            }
        }
    }
    return reasons;
}

} // namespace

bool SaveAutoDetectLinkEdits(Store& store, const QList<AutoDetectLinkEdit>& edits, QStringList& refused,
                             QString* error) {
    // Detection trims the titles it finds; a stored title with blanks around it would never match.
    QList<AutoDetectLinkEdit> trimmed = edits;
    // The trimmed titles are the ones checked and stored, and also the ones shown in refusals.
    for (AutoDetectLinkEdit& edit : trimmed)
        edit.row.detectedShowTitle = edit.row.detectedShowTitle.trimmed();
    const QString taken = QStringLiteral("another link has this Show Title");
    QStringList notStored;
    // The read of stored titles, the deletes and the inserts all share one savepoint, so the
    // refusals are judged against what this write changes.
    const bool ok = writeCommitted(store, error, [&] {
        QSqlQuery titles = store.newQuery();
        titles.setForwardOnly(true);
        if (!titles.exec(QStringLiteral(R"(SELECT "detectedshowtitle" FROM "autodetect_links")")))
            return fail(error, titles.lastError().text());
        QSet<QString> stored;
        while (titles.next())
            stored.insert(titles.value(0).toString());
        // Ends the read query before the writes begin.
        titles.finish();
        const QStringList reasons = linkEditRefusals(trimmed, stored, taken);

        QSqlQuery remove = store.newQuery();
        QSqlQuery insert = store.newQuery();
        if (!remove.prepare(
                QStringLiteral(R"(DELETE FROM "autodetect_links" WHERE "detectedshowtitle" = ?)")))
            return fail(error, remove.lastError().text());
        if (!insert.prepare(
                QStringLiteral(R"(INSERT INTO "autodetect_links" ("detectedshowtitle", "linked_provider", )"
                               R"("linked_providerid", "linked_showtitle") VALUES (?, ?, ?, ?))")))
            return fail(error, insert.lastError().text());
        // Every changed link leaves first, so that no title is held while another edit takes it.
        for (qsizetype i = 0; i < trimmed.size(); ++i) {
            // Refused edits keep their stored row; new links with an empty loadedTitle have
            // nothing to delete.
            if (!reasons[i].isEmpty() || trimmed[i].loadedTitle.isEmpty())
                continue;
            remove.addBindValue(trimmed[i].loadedTitle);
            if (!run(remove, error))
                return false;
        }
        for (qsizetype i = 0; i < trimmed.size(); ++i) {
            const AutoDetectLinkRow& row = trimmed[i].row;
            QString reason = reasons[i];
            if (reason.isEmpty()) {
                // AutoDetectLinkProblem has already checked that the provider id parses, so
                // toLongLong here works on a number.
                for (const QVariant& value :
                     {QVariant(row.detectedShowTitle), QVariant(row.linkedProvider),
                      QVariant(row.linkedProviderId.toLongLong()), QVariant(row.linkedShowTitle)})
                    insert.addBindValue(value);
                if (!run(insert, error))
                    return false;
                // An insert that changes no row is reported as a refusal rather than as a failure.
                if (insert.numRowsAffected() == 0)
                    reason = taken;
            }
            if (!reason.isEmpty())
                notStored << u'"' + row.detectedShowTitle + QStringLiteral("\": ") + reason;
        }
        return true;
    });
    // Refusals are appended to the caller's list, not replacing it, and only when the write
    // committed.
    if (ok)
        refused << notStored;
    return ok;
}

// The query text comes from DefaultStoreQueryText; the first two columns are read as text and the
// third as a 64-bit integer.
bool LoadHistoryRows(Store& store, QList<HistoryRow>& rows, QString* error) {
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(DefaultStoreQueryText(StoreQuery::SQLGetHistory)))
        return fail(error, q.lastError().text());
    rows.clear();
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    return true;
}

// Manages its own savepoint: a failed prepare records the error and skips the loop, and finish
// then rolls back.
bool DeleteHistoryRows(Store& store, const QList<HistoryRow>& rows, QString* error) {
    StoreSavepoint savepoint(store);
    if (!savepoint.isActive())
        return fail(error, store.lastError());
    QSqlQuery del = store.newQuery();
    bool ok = del.prepare(
        QStringLiteral("DELETE FROM history WHERE providerid = :providerid AND provider = :provider"));
    if (!ok)
        fail(error, del.lastError().text());
    for (const HistoryRow& row : rows) {
        if (!ok)
            break;
        del.bindValue(QStringLiteral(":providerid"), row.providerId);
        del.bindValue(QStringLiteral(":provider"), row.provider);
        // The first failing delete stops the loop, and every delete made before it is rolled back
        // with the savepoint.
        ok = run(del, error);
    }
    // Ends the statement before the savepoint is released or rolled back.
    del.finish();
    return finish(store, savepoint, ok, error);
}

bool DeleteAutoDetectLink(Store& store, const QString& detectedShowTitle, QString* error) {
    return writeCommitted(store, error, [&] {
        return store.exec(QStringLiteral(R"(DELETE FROM "autodetect_links" WHERE "detectedshowtitle" = ?)"),
                          {detectedShowTitle});
    });
}

bool ClearAutoDetectLinks(Store& store, QString* error) {
    return writeCommitted(store, error,
                          [&] { return store.exec(QStringLiteral(R"(DELETE FROM "autodetect_links";)")); });
}

bool DeleteReplaceCharRows(Store& store, const QList<qint64>& ids, QString* error) {
    return writeCommitted(store, error, [&] {
        for (const qint64 id : ids)
            if (!store.exec(QStringLiteral(R"(DELETE FROM "replacechars" WHERE "id" = ?)"), {id}))
                return false;
        return true;
    });
}

bool ClearReplaceChars(Store& store, QString* error) {
    return writeCommitted(store, error,
                          [&] { return store.exec(QStringLiteral(R"(DELETE FROM "replacechars";)")); });
}

// Undone as a whole when WriteDefaultReplaceChars reports failure.
bool ResetReplaceChars(Store& store, QString* error) {
    return writeCommitted(store, error, [&] { return WriteDefaultReplaceChars(store); });
}

bool ClearHistory(Store& store, QString* error) {
    return writeCommitted(store, error,
                          [&] { return store.exec(QStringLiteral(R"(DELETE FROM "history" ;)")); });
}

bool RemoveUnusedLanguages(Store& store, QString* error) {
    return writeCommitted(store, error, [&] {
        // Keeps every language used by a show, and keeps "en" even when no show uses it.
        return store.exec(QStringLiteral("DELETE FROM languages WHERE languages.abbreviation NOT IN "
                                         "(SELECT DISTINCT language FROM tvshows) "
                                         "AND languages.abbreviation<>'en'"));
    });
}

// Undone as a whole when WriteDefaultLanguages reports failure.
bool ResetLanguages(Store& store, QString* error) {
    return writeCommitted(store, error, [&] { return WriteDefaultLanguages(store); });
}

// Nothing when the query fails. COUNT("english") counts only rows whose english name is not NULL.
std::optional<int> CountLanguages(Store& store) {
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(R"(SELECT COUNT("english") AS Counted FROM "languages")")) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}
