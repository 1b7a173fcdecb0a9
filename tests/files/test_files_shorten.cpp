/*
 * Tests that ShortenPathToWidth fits a path under a width limit by putting an ellipsis in the
 * middle, either by whole '/' segments or by characters. The table tests pass a width functor that
 * counts code points and logs each text it is given, so each row checks both the result and the
 * exact order of candidates measured. A final test uses a real font.
 */
#include "services/fileutils.h"
#include "support/testmain.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

namespace {

// One unit per code point, recording every text measured.
struct CodePointWidth {
    // Held by pointer so the test's own list receives the log when the functor is passed by value.
    QStringList* measured;
    int operator()(const QString& text) const {
        measured->append(text);
        // Counts code points, not UTF-16 units, so a character outside the basic plane counts as
        // one.
        return int(text.toUcs4().size());
    }
};

} // namespace

class TestShortenPath : public QObject {
    Q_OBJECT
private slots:
    void shorten_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<bool>("bySegments");
        QTest::addColumn<QString>("expected");
        // Every text handed to the width functor, in call order.
        QTest::addColumn<QStringList>("tried");

        // An unshortened path equal to the limit (8 at 8) is returned as it is.
        QTest::newRow("fits") << "/tv/show" << 8 << true << "/tv/show" << QStringList{"/tv/show"};
        QTest::newRow("segments, middle fits")
            << "C:/Users/mediafolder/Videos" << 20 << true << "/C:/Users/\u2026/Videos"
            << QStringList{"C:/Users/mediafolder/Videos", "/C:/Users/\u2026/Videos"};
        // 18 is not under 17, but "/C:/…/Videos" at 12 is.
        QTest::newRow("segments, second step")
            << "C:/Users/me/Videos" << 17 << true << "/C:/\u2026/Videos"
            << QStringList{"C:/Users/me/Videos", "/C:/Users/\u2026/Videos", "/C:/\u2026/Videos"};
        // The last candidate is returned without being measured, however wide it is.
        QTest::newRow("segments, last step however wide")
            << "C:/Users/me/Videos" << 2 << true << "/C:/\u2026"
            << QStringList{"C:/Users/me/Videos", "/C:/Users/\u2026/Videos", "/C:/\u2026/Videos"};
        QTest::newRow("segments, five")
            << "/a/b/c/d/e" << 1 << true << "/\u2026/e"
            << QStringList{"/a/b/c/d/e", "/a/b/\u2026/d/e", "/a/\u2026/d/e", "/a/\u2026/e"};
        // Empty segments are dropped, so the rebuilt text uses single separators.
        QTest::newRow("segments, doubled separators")
            << "//home//me/Videos/" << 12 << true << "/\u2026/Videos"
            << QStringList{"//home//me/Videos/", "/home/\u2026/Videos"};
        QTest::newRow("segments, one")
            << "averylongname" << 5 << true << "/\u2026" << QStringList{"averylongname"};
        // With no segments, the path comes back unchanged after one measurement.
        QTest::newRow("segments, none") << "////" << 1 << true << "////" << QStringList{"////"};

        // "abcdefg…nopqrst" measures exactly 15 and is still rejected, so shortened text must come
        // in strictly under the limit.
        QTest::newRow("characters, twenty")
            << "abcdefghijklmnopqrst" << 15 << false << "abcd\u2026nopqrst"
            << QStringList{"abcdefghijklmnopqrst",   "abcdefghij\u2026klmnopqrst", "abcdefg\u2026klmnopqrst",
                           "abcdefg\u2026lmnopqrst", "abcdefg\u2026mnopqrst",      "abcdefg\u2026nopqrst",
                           "abcd\u2026nopqrst"};
        QTest::newRow("characters, narrower than the ellipsis")
            << "abcde" << 0 << false << "\u2026"
            << QStringList{"abcde", "ab\u2026cde", "ab\u2026de", "\u2026de", "\u2026e"};
        // No cut splits a surrogate pair: "…😂😃" measures 3, which is not under 3, and "…😃" at 2 is
        // kept.
        QTest::newRow("characters outside the basic plane")
            << "\U0001F600\U0001F601\U0001F602\U0001F603" << 3 << false << "\u2026\U0001F603"
            << QStringList{"\U0001F600\U0001F601\U0001F602\U0001F603",
                           "\U0001F600\U0001F601\u2026\U0001F602\U0001F603", "\u2026\U0001F602\U0001F603",
                           "\u2026\U0001F603"};
    }
    void shorten() {
        QFETCH(QString, path);
        QFETCH(int, maxWidth);
        QFETCH(bool, bySegments);
        QFETCH(QString, expected);
        QFETCH(QStringList, tried);
        QStringList measured;
        QCOMPARE(ShortenPathToWidth(path, CodePointWidth{&measured}, maxWidth, bySegments), expected);
        QCOMPARE(measured, tried);
    }

    void shortenWithFont() {
        const QFont font;
        const QFontMetrics metrics(font);
        const QString path = QStringLiteral("/home/me/Videos/Television/Some Show (2001)/Season 01");
        // Half the full advance makes shortening unavoidable in both modes.
        const int max = metrics.horizontalAdvance(path) / 2;
        const QString bySegments = ShortenPathToWidth(path, font, max, true);
        QVERIFY(bySegments.contains(Ellipsis));
        QVERIFY(metrics.horizontalAdvance(bySegments) < max);
        const QString byChars = ShortenPathToWidth(path, font, max, false);
        QVERIFY(byChars.contains(Ellipsis));
        QVERIFY(metrics.horizontalAdvance(byChars) < max);
        // Character mode keeps text from both ends of the path.
        QVERIFY(byChars.startsWith(QStringLiteral("/home")));
        QVERIFY(byChars.endsWith(QStringLiteral("01")));
    }
};

TALLOWMERE_TEST_MAIN(TestShortenPath)
#include "test_files_shorten.moc"
