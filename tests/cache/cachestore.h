/*
 * Test helpers for the show cache. CacheStore opens a fresh store in a temporary data folder the
 * way the program does and reads rows back through that same store; episode() and show() build
 * rows that fill only the fields these tests vary.
 */
#pragma once

#include "catalogue/showcache.h"
#include "catalogue/storelifecycle.h"
#include "services/notify.h"
#include "support/tempfolder.h"

#include <QList>
#include <QRect>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// A new store in a temporary data folder, opened as the program opens it.
struct CacheStore {
    testsupport::TempFolder tmp;
    Store store;

    bool open() {
        // Notifications raised while opening are swallowed, and the default handler is put back
        // afterwards.
        SetNotificationHandler([](const NotificationRequest&) {});
        const bool ok =
            OpenDatabase(store, tmp.path(QStringLiteral("data")), QRect(0, 0, 1247, 628)) == StoreStatus::Ok;
        SetNotificationHandler({});
        return ok;
    }

    // Rows read through the store's own connection (pending work included).
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) {
        QList<QVariantList> result;
        QSqlQuery q = store.newQuery();
        // A failure comes back as a one-row marker instead of an empty result, so a failed
        // comparison shows which step went wrong.
        if (!q.prepare(sql))
            return {{QStringLiteral("prepare failed")}};
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return {{QStringLiteral("exec failed")}};
        while (q.next()) {
            QVariantList row;
            // Every column of the row is copied in order, whatever the query selects.
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }

    QVariant value(const QString& sql, const QVariantList& values = {}) {
        const QList<QVariantList> r = rows(sql, values);
        // A null value when there is no row or the row has no columns.
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
};

inline EpisodeRow episode(const QString& provider, qint64 show, qint64 providerEpisode,
                          const QString& language, qint64 season, qint64 number, const QString& title,
                          const QString& aired = QString()) {
    EpisodeRow e;
    e.provider = provider;
    e.providerid = show;
    e.providerepisodeid = providerEpisode;
    e.language = language;
    // The aired and DVD orders are given the same season and number; number 3 also gives the float
    // 3.0.
    e.airseason = e.dvdseason = season;
    e.airepisode = e.dvdepisode = number;
    e.airepisode_float = e.dvdepisode_float = double(number);
    e.title = title;
    e.firstaired = aired;
    return e;
}

inline ShowRow show(const QString& provider, qint64 id, const QString& language, const QString& name) {
    ShowRow s;
    s.provider = provider;
    s.providerid = id;
    s.language = language;
    s.name = name;
    // nameyear is set to the plain name.
    s.nameyear = name;
    return s;
}
