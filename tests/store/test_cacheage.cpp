#include "catalogue/storelifecycle.h"
#include "services/notify.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QTest>

// Runs under two time zones (see CMakeLists.txt): the stamps and the clause both use SQLite's
// UTC date, so the zone must not change which rows count as fresh.
class TestCacheAge : public QObject {
    Q_OBJECT
private slots:
    void setCacheExpiration() {
        SetNotificationHandler([](const NotificationRequest&) {});
        testsupport::TempFolder tmp;
        Store store;
        QCOMPARE(OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
        // providerid = age in days of the row's stamp, written as the show writer stamps it.
        for (int age : {0, 1, 7, 8})
            QVERIFY(store.exec("INSERT INTO tvshows (providerid, provider, language, lastupdated_local) "
                               "VALUES (?, 'TVDB', 'en', date('now', ?))",
                               {age, QStringLiteral("-%1 days").arg(age)}));
        QVERIFY(store.commit());

        auto freshAges = [&] {
            QList<int> fresh;
            for (int age : {0, 1, 7, 8}) {
                QSqlQuery& q = store.query(StoreQuery::SQLTVShowSelect);
                q.bindValue(":providerid", age);
                q.bindValue(":provider", "TVDB");
                q.bindValue(":language", "en");
                if (!q.exec())
                    return QList<int>{-1};
                if (q.next())
                    fresh << q.value("providerid").toInt();
                q.finish();
            }
            return fresh;
        };

        // Until the first call: fresh for less than 7 days.
        QCOMPARE(freshAges(), (QList<int>{0, 1}));
        // Each call starts from the text of the open, so -1 then 5 gives the 5-day clause.
        const QList<std::pair<int, QList<int>>> steps{
            {-1, {0, 1, 7, 8}}, {5, {0, 1}}, {0, {0}}, {7, {0, 1, 7}}, {-1, {0, 1, 7, 8}}};
        for (const auto& [days, expected] : steps) {
            SetCacheExpiration(store, days);
            QCOMPARE(freshAges(), expected);
        }
        SetCacheExpiration(store, 0);
        QVERIFY(store.queryText(StoreQuery::SQLTVShowSelect)
                    .endsWith("AND language=:language AND date(lastupdated_local)>=date('now')"));
        SetNotificationHandler({});
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestCacheAge)
#include "test_cacheage.moc"
