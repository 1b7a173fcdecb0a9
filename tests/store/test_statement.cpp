// Statements through SQLite's own interface against the same statements through Qt Sql, on a real
// store file: the values read, the values bound and the failures' texts must be the same.

#include "catalogue/store.h"
#include "catalogue/storestatement.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QTest>

using namespace testsupport;

class TestStatement : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> m_tmp;
    std::unique_ptr<Store> m_store;

private slots:
    void init() {
        m_tmp = std::make_unique<TempFolder>();
        m_store = std::make_unique<Store>();
        m_store->setDatabaseName(m_tmp->path("store.db"));
        QVERIFY(m_store->open());
        QVERIFY(m_store->exec("CREATE TABLE t (a Text NOT NULL UNIQUE, b Boolean, c Integer)"));
    }
    void cleanup() {
        m_store.reset();
        m_tmp.reset();
    }

    void valuesAsQtSqlReadsThem_data() {
        QTest::addColumn<QString>("expression");
        for (const char* e :
             {"NULL", "0", "1", "-7", "9000000000", "2.5", "1e20", "-0.5", "'True'", "'false'", "'0'", "''",
              "'12abc'", "'Zoë & Ünal: Ça va'", "X'4142'", "X''", "char(65, 0, 66)",
              // Not UTF-8: a lone surrogate, a stray continuation byte, an overlong form.
              "CAST(X'41EDA0BD42' AS TEXT)", "CAST(X'4180' AS TEXT)", "CAST(X'C0AF' AS TEXT)"})
            QTest::newRow(e) << QString::fromUtf8(e);
    }
    void valuesAsQtSqlReadsThem() {
        QFETCH(QString, expression);
        const QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral(" AS v");
        QSqlQuery q = m_store->newQuery();
        QVERIFY(q.exec(sql) && q.next());
        StoreStatement s(*m_store, sql);
        QVERIFY(s.next());
        QCOMPARE(s.column("V"), 0);
        QCOMPARE(s.column("w"), -1);
        QCOMPARE(s.isNull(0), q.value(0).isNull());
        QCOMPARE(s.text(0), q.value(0).toString());
        QCOMPARE(s.text(0).isNull(), q.value(0).toString().isNull());
        QCOMPARE(s.integer(0), q.value(0).toLongLong());
        QCOMPARE(s.boolean(0), q.value(0).toBool());
        QVERIFY(!s.next());
        QCOMPARE(s.lastError(), QString());
    }

    // Texts bound as the store's queries bind them (a null text as NULL), kept until the run,
    // and failures worded as Qt Sql words them.
    void bindsAndFailures() {
        const QString insert = QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)");
        StoreStatement s(*m_store, insert);
        for (int i = 0; i < 3; ++i) {
            s.bind(0, QStringLiteral("Zoë %1").arg(i));
            s.bind(1, QString(i == 1 ? QStringLiteral("") : QString()));
            s.bind(2, qint64(5000000000) + i);
            QVERIFY(s.exec());
            QCOMPARE(s.lastError(), QString());
        }
        QSqlQuery read = m_store->newQuery();
        QVERIFY(read.exec("SELECT a, b IS NULL, b, c FROM t ORDER BY rowid"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(read.next());
            QCOMPARE(read.value(0).toString(), QStringLiteral("Zoë %1").arg(i));
            QCOMPARE(read.value(1).toBool(), i != 1);
            QCOMPARE(read.value(3).toLongLong(), qint64(5000000000) + i);
        }
        read.finish();

        // A taken value and a NULL in a NOT NULL column.
        QSqlQuery q = m_store->newQuery();
        QVERIFY(q.prepare(insert));
        for (const QString& a : {QStringLiteral("Zoë 1"), QString()}) {
            s.bind(0, a);
            q.bindValue(0, a);
            for (int i = 1; i < 3; ++i) {
                s.bind(i, qint64(i));
                q.bindValue(i, i);
            }
            QVERIFY(!q.exec());
            QVERIFY(!s.exec());
            QCOMPARE(s.lastError(), q.lastError().text());
            QVERIFY(!s.lastError().isEmpty());
        }
        // The statement runs again after a failure.
        s.bind(0, QStringLiteral("Zoë 3"));
        QVERIFY(s.exec());

        // A text that does not compile fails every run.
        const QString wrong = QStringLiteral("SELECT a FROM nowhere");
        QVERIFY(!q.prepare(wrong));
        StoreStatement bad(*m_store, wrong);
        QVERIFY(!bad.next());
        QCOMPARE(bad.lastError(), q.lastError().text());
        QVERIFY(!bad.exec());
        QCOMPARE(bad.lastError(), q.lastError().text());
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestStatement)
#include "test_statement.moc"
