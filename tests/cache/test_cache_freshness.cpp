/*
 * Tests when a cached show counts as fresh and when its stored episodes are used instead of being
 * fetched again. Each test opens its own CacheStore and writes rows through ReplaceTVShow and
 * ReplaceEpisodes. It then moves stamps with plain UPDATEs and asks the store's prepared queries
 * for an answer. Show freshness depends on lastupdated_local and the age set by
 * SetCacheExpiration. Episode use depends on comparing lastupdated_episodes with
 * lastupdated_provider. StampEpisodesUpdated sets the episode stamp, and the next ReplaceTVShow
 * clears it again.
 */
#include "cachestore.h"
#include "support/testmain.h"

#include "support/storefixtures.h"

#include <QTest>

// Runs under two time zones (see CMakeLists.txt): every stamp and every clause uses SQLite's UTC date,
// so the zone must not change what counts as fresh.
class TestCacheFreshness : public QObject {
    Q_OBJECT

    static bool showSelected(Store& store, qint64 id) {
        // The query is owned by the store and returned by reference, so it is shared. The helper
        // binds TVDB and "en" with the given id, counts a hit only when exec succeeds and yields a
        // row, and calls finish() so the next caller starts from a released result.
        QSqlQuery& q = store.query(StoreQuery::SQLTVShowSelect);
        q.bindValue(QStringLiteral(":providerid"), id);
        q.bindValue(QStringLiteral(":provider"), QStringLiteral("TVDB"));
        q.bindValue(QStringLiteral(":language"), QStringLiteral("en"));
        const bool found = q.exec() && q.next();
        q.finish();
        return found;
    }

    // Uses the same bind, exec and finish pattern with SQLUseLocalCheck. A returned row means the
    // cached episodes of that show would be used without fetching them.
    static bool episodesUsed(Store& store, qint64 id) {
        QSqlQuery& q = store.query(StoreQuery::SQLUseLocalCheck);
        q.bindValue(QStringLiteral(":providerid"), id);
        q.bindValue(QStringLiteral(":provider"), QStringLiteral("TVDB"));
        q.bindValue(QStringLiteral(":language"), QStringLiteral("en"));
        const bool found = q.exec() && q.next();
        q.finish();
        return found;
    }

private slots:
    // ReplaceTVShow stamps lastupdated_local with SQLite's date('now'), so on the day of writing
    // the row is selected for every expiration tried, including 0.
    void fetchedShowIsFreshToday() {
        CacheStore c;
        QVERIFY(c.open());
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 1, "en", "One")));
        QCOMPARE(c.value("SELECT lastupdated_local FROM tvshows"), c.value("SELECT date('now')"));
        // 0 checks that a same-day stamp still counts, 365 is the upper end, and -1 is the value
        // that never expires.
        for (int days : {0, 1, 7, 365, -1}) {
            SetCacheExpiration(c.store, days);
            QVERIFY2(showSelected(c.store, 1), qPrintable(QString::number(days)));
        }
        // A value in the row cannot move the stamp.
        QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_local='1999-01-01'"));
        // The row was backdated to 1999-01-01, yet writing it again sets today's stamp, so even
        // expiration 0 selects it.
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 1, "en", "One")));
        SetCacheExpiration(c.store, 0);
        QVERIFY(showSelected(c.store, 1));
    }

    // The cache age outside -1..365 is taken as the nearest end.
    void cacheAgeClamped_data() {
        // Worked cases: 400 is taken as 365, so a stamp 366 days old is stale, while one exactly
        // 365 days old is still fresh. -3 is taken as -1, which keeps even a 5000-day-old row
        // fresh.
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("365 days, stored 365 days ago") << 365 << 365 << true;
        QTest::newRow("365 days, stored 366 days ago") << 365 << 366 << false;
        QTest::newRow("400 days, stored 366 days ago") << 400 << 366 << false;
        QTest::newRow("-1, stored long ago") << -1 << 5000 << true;
        QTest::newRow("-3, stored long ago") << -3 << 5000 << true;
        QTest::newRow("-3, stored today") << -3 << 0 << true;
    }
    void cacheAgeClamped() {
        QFETCH(int, days);
        QFETCH(int, age);
        QFETCH(bool, fresh);
        CacheStore c;
        QVERIFY(c.open());
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 1, "en", "One")));
        // Backdates the stamp by age days from SQLite's UTC date. For example, age 366 gives the
        // date 366 days before today.
        QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_local=date('now', ?)",
                             {QString("-%1 days").arg(age)}));
        SetCacheExpiration(c.store, days);
        QCOMPARE(showSelected(c.store, 1), fresh);
    }

    // When the stored episodes are used instead of fetching them again (stamps compared as texts).
    void episodeUseCheck_data() {
        // Used only when lastupdated_episodes sorts strictly after lastupdated_provider as text.
        // "2024-05-02 08:15:00" sorts after "2024-05-02" because it is longer with the same
        // prefix. Equal stamps, "0" episodes and "" episodes (which sorts before "0") are not
        // used.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("episodes");
        QTest::addColumn<bool>("used");
        QTest::newRow("never fetched") << "0"
                                       << "0" << false;
        QTest::newRow("empty stamp") << "0"
                                     << "" << false;
        QTest::newRow("show fetched after the episodes") << "2024-05-01"
                                                         << "0" << false;
        QTest::newRow("no provider date") << "0"
                                          << "2024-05-01" << true;
        QTest::newRow("episodes newer") << "2024-05-01"
                                        << "2024-05-02" << true;
        QTest::newRow("same day") << "2024-05-02"
                                  << "2024-05-02" << false;
        QTest::newRow("provider newer") << "2024-05-03"
                                        << "2024-05-02" << false;
        QTest::newRow("numbered the same day") << "2024-05-02"
                                               << "2024-05-02 08:15:00" << true;
        QTest::newRow("changed after numbering") << "2024-05-02 09:00:00"
                                                 << "2024-05-02 08:15:00" << false;
    }
    // The provider stamp goes in through ShowRow, but the episode stamp is set by UPDATE
    // afterwards because the writer stores its own value for lastupdated_episodes.
    void episodeUseCheck() {
        QFETCH(QString, provider);
        QFETCH(QString, episodes);
        QFETCH(bool, used);
        CacheStore c;
        QVERIFY(c.open());
        ShowRow s = show("TVDB", 1, "en", "One");
        s.lastupdated_provider = provider;
        QVERIFY(ReplaceTVShow(c.store, s));
        QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_episodes=?", {episodes}));
        // Checking show 2 afterwards shows that the query matches on the bound providerid and not
        // on any row in the table.
        QCOMPARE(episodesUsed(c.store, 1), used);
        // Only the show asked about counts.
        QVERIFY(!episodesUsed(c.store, 2));
    }

    // Both language rows of show 1 carry provider date 2000-01-01, so a stamp of today sorts after
    // it and makes the episodes usable. Show 2 has two stored episodes but is never named, so its
    // stamp must stay 0.
    void stampEpisodesUpdated() {
        CacheStore c;
        QVERIFY(c.open());
        const QString file = c.store.databaseName();
        for (const char* language : {"en", "de"}) {
            ShowRow s = show("TVDB", 1, language, "One");
            s.lastupdated_provider = "2000-01-01";
            QVERIFY(ReplaceTVShow(c.store, s));
        }
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 2, "en", "Two")));
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 1, 11, "en", 1, 1, "Pilot"),
                                          episode("TVDB", 2, 21, "en", 1, 1, "Pilot"),
                                          episode("TVDB", 2, 22, "en", 1, 2, "Two")}));
        const QString stamps = "SELECT providerid, language, lastupdated_episodes FROM tvshows "
                               "ORDER BY providerid, language";

        // One stored episode is not enough.
        StampEpisodesUpdated(c.store, "TVDB", 1);
        // After StampEpisodesUpdated with only one stored episode of show 1, every row, including
        // show 1's, still holds 0.
        QCOMPARE(c.rows(stamps), (QList<QVariantList>{{1, "de", 0}, {1, "en", 0}, {2, "en", 0}}));
        QVERIFY(!episodesUsed(c.store, 1));

        // Two, in different languages, stamp every language of the show; nothing is committed.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 1, 11, "de", 1, 1, "Pilot")}));
        // Show 1 now has episodes in "en" and "de", and the call writes today's date into both
        // language rows while show 2 stays 0.
        StampEpisodesUpdated(c.store, "TVDB", 1);
        const QVariant today = c.value("SELECT date('now')");
        QCOMPARE(c.rows(stamps), (QList<QVariantList>{{1, "de", today}, {1, "en", today}, {2, "en", 0}}));
        // queryValue reads the database file by name, which sees only committed rows. A count of 0
        // shows that the stamps are still pending in the store's open transaction.
        QCOMPARE(testsupport::queryValue(file, "SELECT count(*) FROM tvshows WHERE lastupdated_episodes<>0")
                     .toInt(),
                 0);
        QVERIFY(episodesUsed(c.store, 1));

        // The next show fetch asks for the episodes again.
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 1, "en", "One")));
        // Writing the show again resets lastupdated_episodes, so the use check fails until the
        // episodes are stamped anew.
        QVERIFY(!episodesUsed(c.store, 1));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestCacheFreshness)
#include "test_cache_freshness.moc"
