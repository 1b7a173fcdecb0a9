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

    // The store's kept statements: values bound by name or as QVariants store what Qt Sql stores, a
    // text that does not compile yet is prepared again at its next use, a query reset after part of
    // its rows holds nothing open, and closing the store drops them.
    void keptStatements() {
        const QString later = QStringLiteral("SELECT c FROM later WHERE a=:a");
        QSqlQuery qt = m_store->newQuery();
        QVERIFY(!qt.prepare(later));
        QVERIFY(!m_store->kept(later).next());
        QCOMPARE(m_store->lastError(), qt.lastError().text());
        QVERIFY(m_store->exec("CREATE TABLE later (a Text, c Integer)"));
        QVERIFY(m_store->exec("INSERT INTO later VALUES ('x', 1), ('x', 2), ('y', 3)"));
        StoreStatement& kept = m_store->kept(later);
        QCOMPARE(&m_store->kept(later), &kept);
        kept.bind(":a", QStringLiteral("x"));
        QVERIFY(kept.next());
        QCOMPARE(kept.integer(0), 1);
        kept.reset();
        // Nothing is left reading the table: it can go, and the work can be committed.
        QVERIFY(m_store->exec("DROP TABLE later"));
        QVERIFY(m_store->commit());

        // Columns without a type keep what was bound as it was bound.
        QVERIFY(m_store->exec("CREATE TABLE v (k Text, x, y)"));
        const QString insert = QStringLiteral("INSERT INTO v (k, x, y) VALUES (?, ?, ?)");
        const QList<QVariantList> rows = {
            {QStringLiteral("text"), true, qint64(9000000000)},
            {QStringLiteral("null"), QVariant(), QString()},
            {QStringLiteral("numbers"), 7, 2.5},
            {QStringLiteral("empty"), QStringLiteral(""), false},
            {QStringLiteral("digits"), QStringLiteral("12"), QStringLiteral("Zoë")},
        };
        for (const QVariantList& row : rows) {
            QVERIFY(m_store->exec(insert, row));
            QVariantList same = row;
            same[0] = row[0].toString() + QStringLiteral(" kept");
            QVERIFY(m_store->execKept(insert, same));
        }
        QSqlQuery read = m_store->newQuery();
        QVERIFY(read.exec("SELECT k, typeof(x), quote(x), typeof(y), quote(y) FROM v ORDER BY rowid"));
        QStringList byQt, byKept;
        while (read.next()) {
            QStringList values;
            for (int i = 1; i < 5; ++i)
                values << read.value(i).toString();
            (read.value(0).toString().endsWith(QStringLiteral(" kept")) ? byKept : byQt) << values.join(u' ');
        }
        QCOMPARE(byKept, byQt);
        QCOMPARE(byQt.size(), rows.size());

        read.finish();

        // Closing rolls back the rows above; the kept statements go with the connection.
        m_store->close();
        QVERIFY(m_store->open());
        StoreStatement& count = m_store->kept(QStringLiteral("SELECT COUNT(*) FROM t"));
        QVERIFY(count.next());
        QCOMPARE(count.integer(0), 0);
        count.reset();
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestStatement)
#include "test_statement.moc"
