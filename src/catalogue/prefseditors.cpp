#include "catalogue/prefseditors.h"

#include "catalogue/cache.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool run(QSqlQuery& q, QString* error) {
    if (q.exec())
        return true;
    return fail(error, q.lastError().text());
}

bool runText(Store& store, const QString& sql, QString* error) {
    return store.exec(sql) || fail(error, store.lastError());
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

bool SaveReplaceCharRows(Store& store, const QList<std::pair<QString, QString>>& rows, const TPrefs* prefs,
                         QString* error) {
    StoreSavepoint savepoint(store);
    if (!savepoint.isActive())
        return fail(error, store.lastError());
    bool ok = (!prefs || UpdatePreferencesRow(store, *prefs, error)) &&
              runText(store, QStringLiteral(R"(DELETE FROM "replacechars";)"), error);
    QSqlQuery insert = store.newQuery();
    if (ok &&
        !insert.prepare(QStringLiteral(
            R"(INSERT INTO "replacechars" ("original", "replacement") VALUES (:original, :replacement))")))
        ok = fail(error, insert.lastError().text());
    for (const auto& [original, replacement] : rows) {
        if (!ok)
            break;
        if (original.isEmpty())
            continue;
        insert.bindValue(QStringLiteral(":original"), original);
        insert.bindValue(QStringLiteral(":replacement"), replacement);
        ok = run(insert, error);
    }
    insert.finish();
    return finish(store, savepoint, ok, error);
}

PickListShow ParsePickListText(const QString& text) {
    static const std::pair<QLatin1StringView, QLatin1StringView> markers[] = {
        {QLatin1StringView(" - TMDB:"), QLatin1StringView("TMDB")},
        {QLatin1StringView(" - TVDB:"), QLatin1StringView("TVDB")},
        {QLatin1StringView(" - TVMAZE:"), QLatin1StringView("TVMAZE")},
    };
    PickListShow show;
    for (const auto& [marker, provider] : markers) {
        const qsizetype at = text.indexOf(marker);
        if (at < 0)
            continue;
        show.hasMarker = true;
        show.display = text.left(at);
        show.provider = provider;
        show.providerId = text.mid(at + marker.size());
        return show;
    }
    show.display = text.isEmpty() || text == QLatin1String("0") ? QStringLiteral("No show selected") : text;
    return show;
}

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

bool SaveAutoDetectLinkRows(Store& store, const QList<AutoDetectLinkRow>& rows, QString* error) {
    StoreSavepoint savepoint(store);
    if (!savepoint.isActive())
        return fail(error, store.lastError());
    bool ok = runText(store, QStringLiteral(R"(DELETE FROM "autodetect_links";)"), error);
    QSqlQuery insert = store.newQuery();
    if (ok &&
        !insert.prepare(QStringLiteral(
            R"(INSERT INTO "autodetect_links" ("detectedshowtitle", "linked_provider", "linked_providerid", )"
            R"("linked_showtitle") VALUES (:showtext, :provider, :providerid, :showtitle))")))
        ok = fail(error, insert.lastError().text());
    for (const AutoDetectLinkRow& row : rows) {
        if (!ok)
            break;
        bool isNumber = false;
        const qint64 id = row.linkedProviderId.trimmed().toLongLong(&isNumber);
        if (row.detectedShowTitle.isEmpty() || row.linkedShowTitle.isEmpty() || !isNumber)
            continue;
        insert.bindValue(QStringLiteral(":showtext"), row.detectedShowTitle);
        insert.bindValue(QStringLiteral(":showtitle"), row.linkedShowTitle);
        insert.bindValue(QStringLiteral(":provider"), row.linkedProvider);
        insert.bindValue(QStringLiteral(":providerid"), id);
        ok = run(insert, error);
    }
    insert.finish();
    return finish(store, savepoint, ok, error);
}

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
        ok = run(del, error);
    }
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

bool ResetReplaceChars(Store& store, QString* error) {
    return writeCommitted(store, error, [&] { return WriteDefaultReplaceChars(store); });
}

bool ClearHistory(Store& store, QString* error) {
    return writeCommitted(store, error,
                          [&] { return store.exec(QStringLiteral(R"(DELETE FROM "history" ;)")); });
}

bool RemoveUnusedLanguages(Store& store, QString* error) {
    return writeCommitted(store, error, [&] {
        return store.exec(QStringLiteral("DELETE FROM languages WHERE languages.abbreviation NOT IN "
                                         "(SELECT DISTINCT language FROM tvshows) "
                                         "AND languages.abbreviation<>'en'"));
    });
}

bool ResetLanguages(Store& store, QString* error) {
    return writeCommitted(store, error, [&] { return WriteDefaultLanguages(store); });
}

std::optional<int> CountLanguages(Store& store) {
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(R"(SELECT COUNT("english") AS Counted FROM "languages")")) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}
