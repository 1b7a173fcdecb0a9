/*
 * Shared setup for provider tests. It opens a Store in a temporary data folder, starts three
 * FakeHttpServers and points the provider configuration at them, so the clients reach only local
 * servers. ok records whether the store opened and every server is listening; tests check it
 * before anything else. The helpers read through the store's own connection, list the targets each
 * server received, and build JSON and TheTVDB login replies.
 */
#pragma once

#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/providerconfig.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "services/notify.h"
#include "support/fakehttpserver.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <chrono>

// A store in a temporary data folder and one fake server per provider, which the clients reach
// through the provider configuration. Each fixture starts without a TheTVDB token.
class ProviderFixture {
public:
    static inline const QString TvdbKey = QStringLiteral("0123456789ABCDEF");
    static inline const QString TmdbKey = QStringLiteral("0123456789abcdef0123456789abcdef");

    ProviderFixture() {
        // Notifications raised during fetches are dropped.
        SetNotificationHandler([](const NotificationRequest&) {});
        tmp.mkdir(QStringLiteral("data"));
        // Because of short-circuit evaluation, no server is started if the store fails to open,
        // and ok stays false.
        ok = OpenDatabase(store, tmp.path(QStringLiteral("data")), QRect(0, 0, 1247, 628)) ==
                 StoreStatus::Ok &&
             tvdb.listen() && tmdb.listen() && tvmaze.listen();
        ProviderConfig config;
        config.tvdbApiUrl = tvdb.url();
        // The web address lies under /web on the same server, which is why the TheTVDB picture
        // paths the tests serve start with /web.
        config.tvdbWebUrl = tvdb.url(QStringLiteral("/web"));
        config.tmdbApiUrl = tmdb.url();
        // Image addresses lie under /img on the TMDB server.
        config.tmdbImageUrl = tmdb.url(QStringLiteral("/img"));
        config.tmdbWebUrl = QStringLiteral("https://www.themoviedb.org");
        config.tvmazeApiUrl = tvmaze.url();
        config.tvdbApiKey = TvdbKey;
        config.tmdbApiKey = TmdbKey;
        SetProviderConfig(config);
        // A reply that never comes fails a request after three seconds rather than stalling the
        // test.
        SetHttpsTimeout(std::chrono::seconds(3));
        // The token is a global, so it is cleared here and in the destructor; without that, a test
        // would start already logged in from an earlier fixture.
        TVDBToken.clear();
        // On by default; a test that checks the fallback sets it after building the fixture.
        UseTVDBArtworkFallback = true;
        // Any TheTVDB client that logs in first gets this token.
        tvdb.setReply("POST", "/login", tvdbLogin("token-one"));
    }
    ~ProviderFixture() { TVDBToken.clear(); }

    // Rows read through the store's own connection (pending work included).
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) {
        QList<QVariantList> result;
        QSqlQuery q = store.newQuery();
        // A failure comes back as a one-cell row with a message, so a comparison shows what went
        // wrong instead of just an empty list.
        if (!q.prepare(sql))
            return {{QStringLiteral("prepare failed")}};
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return {{QStringLiteral("exec failed")}};
        while (q.next()) {
            QVariantList row;
            // Every column of each row is copied, in select order.
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    QVariant value(const QString& sql, const QVariantList& values = {}) {
        const QList<QVariantList> r = rows(sql, values);
        // The first cell of the first row, or a null QVariant when there is none.
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    // The table name is spliced into the statement, not bound.
    int count(const QString& table) { return value(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    QString data(const QString& name) const { return tmp.path(QStringLiteral("data/") + name); }
    QStringList filesIn(const QString& folder) const {
        // Files only, sorted by name, so the lists compare in a fixed order.
        return QDir(data(folder)).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The request targets a server received, in order.
    static QStringList targets(const testsupport::FakeHttpServer& server) {
        QStringList list;
        for (const auto& r : server.requests())
            list << QString::fromUtf8(r.method + ' ' + r.target);
        return list;
    }

    static testsupport::FakeReply json(const QJsonValue& value, int status = 200) {
        const QJsonDocument doc =
            value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        return testsupport::FakeReply::text(status, doc.toJson(QJsonDocument::Indented));
    }
    static testsupport::FakeReply tvdbLogin(const QString& token) {
        return json(QJsonObject{{QStringLiteral("token"), token}});
    }

    testsupport::TempFolder tmp;
    Store store;
    testsupport::FakeHttpServer tvdb;
    testsupport::FakeHttpServer tmdb;
    testsupport::FakeHttpServer tvmaze;
    bool ok = false;
};
