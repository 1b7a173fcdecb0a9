/*
 * Table-driven checks of long show IDs and provider sets. An id is a provider number times
 * LongShowIDFactor plus the provider's own show id, so TVDB (2) with 121361 gives 2000000121361. A
 * provider set is stored as a bit mask. Each valid id whose show part is below the factor is
 * decoded, looked up by name and encoded again, and must come back unchanged.
 */
#include "catalogue/identities.h"
#include "support/testmain.h"

#include <QTest>

class TestIdentities : public QObject {
    Q_OBJECT
private slots:
    void decodeLongShowID_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("provider");
        QTest::addColumn<qint64>("providerId");
        QTest::addColumn<QString>("name");
        QTest::newRow("no show") << qint64(-1) << false << 0 << qint64(-1) << "";
        QTest::newRow("zero") << qint64(0) << false << 0 << qint64(-1) << "";
        // One below the factor is still provider 0 and fails. So does an exact multiple, whose
        // show id would be 0.
        QTest::newRow("below factor") << qint64(999999999999) << false << 0 << qint64(-1) << "";
        QTest::newRow("2 * factor") << qint64(2000000000000) << false << 0 << qint64(-1) << "";
        QTest::newRow("TVDB show") << qint64(2000000121361) << true << 2 << qint64(121361) << "TVDB";
        // The test expects 3 * factor to decode as TVDB with a show id equal to the factor, not as
        // TMDB. Likewise 5 * factor + 1 stays TVMAZE.
        QTest::newRow("3 * factor") << qint64(3000000000000) << true << 2 << qint64(1000000000000) << "TVDB";
        QTest::newRow("TVMAZE show") << qint64(4000000000082) << true << 4 << qint64(82) << "TVMAZE";
        QTest::newRow("beyond TVMAZE")
            << qint64(5000000000001) << true << 4 << qint64(1000000000001) << "TVMAZE";
    }
    void decodeLongShowID() {
        QFETCH(qint64, id);
        QFETCH(bool, ok);
        QFETCH(int, provider);
        QFETCH(qint64, providerId);
        QFETCH(QString, name);

        // Both outputs start at 99 so the test can see that a failed decode writes 0 and -1 into
        // them.
        int number = 99;
        qint64 showId = 99;
        QCOMPARE(DecodeLongShowID(id, number, showId), ok);
        QCOMPARE(number, provider);
        QCOMPARE(showId, providerId);

        // A failed name lookup must leave the name untouched, unlike the numbers above.
        QString providerName = QStringLiteral("unchanged");
        QCOMPARE(LongShowIDToProvider(id, providerName, showId), ok);
        QCOMPARE(providerName, ok ? name : QStringLiteral("unchanged"));
        // Ids whose show part reaches the factor cannot be rebuilt by encoding, so the round trip
        // is only checked below it.
        if (ok && providerId < LongShowIDFactor) {
            QCOMPARE(EncodeLongShowID(provider, providerId), id);
            QCOMPARE(ProviderToLongShowID(name, providerId), id);
        }
    }

    void encodeAndNames() {
        QCOMPARE(EncodeLongShowID(2, 121361), qint64(2000000121361));
        // Provider numbers 0 and 1 have no encoding. Name lookup is case-sensitive, so "tvdb" and
        // "Tmdb" are unknown.
        QCOMPARE(EncodeLongShowID(0, 5), qint64(-1));
        QCOMPARE(EncodeLongShowID(1, 5), qint64(-1));
        QCOMPARE(ProviderToLongShowID("tvdb", 5), qint64(-1));
        QCOMPARE(ProviderToLongShowID("TVMAZE", 5), qint64(4000000000005));
        QCOMPARE(ProviderToLongShowID("TMDB", 7), qint64(3000000000007));
        QCOMPARE(ProviderNameToNumber(""), 0);
        QCOMPARE(ProviderNameToNumber("Tmdb"), 0);
        QCOMPARE(ProviderNameToNumber("TMDB"), 3);
        QCOMPARE(ProviderNumberToName(1), QString());
        QCOMPARE(ProviderNumberToName(5), QString());
        QCOMPARE(ProviderNumberToName(3), QString("TMDB"));
        QCOMPARE(SeasonHeaderID, std::numeric_limits<qint64>::max());
    }

    void providerSets_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<int>("back");
        // Bit n of the value means member n: 31 is bits 0 to 4, and 20 is 4 + 16, bits 2 and 4.
        // Bits above 4 are dropped, so 255 comes back as 31.
        QTest::newRow("31: all bits") << 31 << QList<int>{0, 1, 2, 3, 4} << 31;
        QTest::newRow("255: high bits dropped") << 255 << QList<int>{0, 1, 2, 3, 4} << 31;
        QTest::newRow("{2, 4}") << 20 << QList<int>{2, 4} << 20;
        QTest::newRow("TVMaze only") << 16 << QList<int>{4} << 16;
        QTest::newRow("empty") << 0 << QList<int>{} << 0;
    }
    void providerSets() {
        QFETCH(int, value);
        QFETCH(QList<int>, members);
        QFETCH(int, back);
        const TProviderSet set = IntToProviderSet(value);
        for (int n = -1; n <= 6; ++n)
            QCOMPARE(set.contains(n), members.contains(n));
        QCOMPARE(ProviderSetToInt(set), back);
    }

    void providerSetFromMembers() {
        QCOMPARE(ProviderSetToInt(TProviderSet{2, 4}), 20);
        // Removing ProviderAll leaves only ProviderTVDB, which the result 4 places at bit 2.
        TProviderSet set{ProviderAll, ProviderTVDB};
        set.remove(ProviderAll);
        set.insert(7); // not a member number: ignored
        QCOMPARE(ProviderSetToInt(set), 4);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestIdentities)
#include "test_identities.moc"
