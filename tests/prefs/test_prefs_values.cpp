/*
 * Checks the preference helpers that need no store: the media file masks, the decoding of [SPACE]
 * and [EMPTY] tokens in replace-character cells, and the mapping between the stored DataProviders
 * number, the derived provider set and the count of checked providers. Traced through the rows
 * below, TVDB is bit 4, TMDB bit 8 and TVMAZE bit 16, and bit 2 alone is ProviderAll. Bits 0 and 1
 * never add to the count but stay in the set, while bits above 16 are dropped from the set.
 * SetDataProviders only derives the set and count from a number, whereas SetDataProvider changes
 * the stored number and updates both.
 */
#include "catalogue/prefs.h"
#include "support/testmain.h"

#include <QTest>

class TestPrefsValues : public QObject {
    Q_OBJECT
private slots:
    void mediaFileMask_data() {
        QTest::addColumn<bool>("allowAudio");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("patterns");
        // Exact lengths and pattern counts make any added or lost extension fail: 27 patterns for
        // video, 70 with audio.
        QTest::newRow("video") << false << 169 << 27;
        QTest::newRow("video and audio") << true << 433 << 70;
    }
    void mediaFileMask() {
        QFETCH(bool, allowAudio);
        QFETCH(int, length);
        QFETCH(int, patterns);
        const QString& mask = MediaFileMaskFor(allowAudio);
        QCOMPARE(mask.size(), length);
        QVERIFY(mask.endsWith(';'));
        // SkipEmptyParts drops the empty piece after the final ';'.
        const QStringList items = mask.split(';', Qt::SkipEmptyParts);
        QCOMPARE(items.size(), patterns);
        for (const QString& item : items)
            QVERIFY2(item.trimmed().startsWith("*.") && !item.trimmed().contains(' '), qPrintable(item));
        // The blanks before two patterns are part of the mask.
        QVERIFY(mask.contains(";*.dvb; *.webm;") && mask.contains(";*.rmvb; *.mpeg;"));
    }

    void mediaFileMaskStartsAsVideoOnly() {
        // The plain MediaFileMask starts out equal to the video-only mask.
        QCOMPARE(MediaFileMask, MediaFileMaskFor(false));
        // The audio mask is the video mask with more patterns appended after it.
        QVERIFY(MediaFileMaskFor(true).startsWith(MediaFileMaskFor(false)));
        QVERIFY(MediaFileMaskFor(true).contains(";*.mp3;") && !MediaFileMaskFor(false).contains(";*.mp3;"));
    }

    void decodeReplaceCharsCell_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("space token") << "[SPACE]"
                                     << " ";
        QTest::newRow("empty token") << "[EMPTY]"
                                     << "";
        QTest::newRow("plain") << ":"
                               << ":";
        QTest::newRow("tokens inside text") << "a[SPACE]b[SPACE][SPACE]"
                                            << "a b  ";
        QTest::newRow("empty inside text") << "x[EMPTY]y[EMPTY]"
                                           << "xy";
        QTest::newRow("both") << "[EMPTY][SPACE]-[SPACE]"
                              << " - ";
        // Blanks are decoded first, so a removed "[EMPTY]" can leave a literal "[SPACE]".
        QTest::newRow("space first") << "[SPA[EMPTY]CE]"
                                     << "[SPACE]";
        // Tokens are matched only in upper case.
        QTest::newRow("case sensitive") << "[space][Empty]"
                                        << "[space][Empty]";
        // A token without its closing bracket is left as it is.
        QTest::newRow("unclosed") << "[SPACE"
                                  << "[SPACE";
    }
    void decodeReplaceCharsCell() {
        QFETCH(QString, cell);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeReplaceCharsCell(cell), decoded);
    }

    void buildReplaceCharsArray() {
        // Both texts of each pair are decoded and the pairs keep their order; a pair may map to an
        // empty text.
        const QList<TReplaceChars> built = BuildReplaceCharsArray(
            {{"[SPACE]", "[EMPTY]"}, {"*", "x"}, {"\"", "`"}, {"#", ""}, {"[SPACE]-[SPACE]", "[SPACE]"}});
        const QList<TReplaceChars> expected{{" ", ""}, {"*", "x"}, {"\"", "`"}, {"#", ""}, {" - ", " "}};
        QCOMPARE(built, expected);
        // An empty input gives an empty list.
        QVERIFY(BuildReplaceCharsArray({}).isEmpty());
    }

    void setDataProviders_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("setAsInt");
        QTest::newRow("default 31") << 31 << 3 << 31;
        // 28 = 4 + 8 + 16, so all three providers are counted; 20 = 4 + 16 counts two.
        QTest::newRow("three boxes") << 28 << 3 << 28;
        QTest::newRow("TVDB and TVMAZE") << 20 << 2 << 20;
        QTest::newRow("TMDB only") << 8 << 1 << 8;
        QTest::newRow("ProviderAll alone counts none") << 2 << 0 << 2;
        QTest::newRow("bits 0 and 1") << 3 << 0 << 3;
        QTest::newRow("nothing") << 0 << 0 << 0;
        // 255 keeps bits 1 to 16 in the set, which reads back as 31, and still counts three.
        QTest::newRow("higher bits dropped") << 255 << 3 << 31;
        QTest::newRow("only higher bits") << 32 << 0 << 0;
    }
    void setDataProviders() {
        QFETCH(int, stored);
        QFETCH(int, count);
        QFETCH(int, setAsInt);
        TPrefs prefs;
        prefs.DataProviders = stored;
        SetDataProviders(prefs, stored);
        QCOMPARE(int(prefs.DataProviderCount), count);
        QCOMPARE(int(CountDataProviders(prefs.DataProviderSet)), count);
        QCOMPARE(ProviderSetToInt(prefs.DataProviderSet), setAsInt);
        // DataProviders keeps even the dropped bits, so 255 stays 255.
        QCOMPARE(prefs.DataProviders, stored); // the stored value is not touched
    }

    void setDataProvider() {
        TPrefs prefs;
        prefs.DataProviders = 28;
        SetDataProviders(prefs, prefs.DataProviders);

        // 28 minus TVMAZE's 16 leaves 12, and the set and count follow the stored number.
        SetDataProvider(prefs, ProviderTVMAZE, false);
        QCOMPARE(prefs.DataProviders, 12);
        QCOMPARE(prefs.DataProviderCount, quint8(2));
        QCOMPARE(ProviderSetToInt(prefs.DataProviderSet), 12);

        // Clearing a bit that is already off leaves the number unchanged.
        SetDataProvider(prefs, ProviderTVMAZE, false); // already off
        QCOMPARE(prefs.DataProviders, 12);

        SetDataProvider(prefs, ProviderTVDB, false);
        SetDataProvider(prefs, ProviderTMDB, false);
        QCOMPARE(prefs.DataProviders, 0);
        QCOMPARE(prefs.DataProviderCount, quint8(0));

        // From 0, turning TVMAZE on gives its 16 alone and a count of 1.
        SetDataProvider(prefs, ProviderTVMAZE, true);
        QCOMPARE(prefs.DataProviders, 16);
        QCOMPARE(prefs.DataProviderCount, quint8(1));
    }

    void setDataProviderKeepsProviderAll() {
        // Until the boxes rebuild the set, the stored bits 0 and 1 stay in it.
        TPrefs prefs;
        prefs.DataProviders = 31;
        SetDataProviders(prefs, 31);
        SetDataProvider(prefs, ProviderTMDB, false);
        // 31 minus TMDB's 8 leaves 23; bits 0 and 1 stay set, while the count covers only the two
        // checked providers.
        QCOMPARE(prefs.DataProviders, 23);
        QCOMPARE(prefs.DataProviderCount, quint8(2));
        SetDataProvider(prefs, ProviderTMDB, true);
        // Turning TMDB back on restores 31 and a count of 3.
        QCOMPARE(prefs.DataProviders, 31);
        QCOMPARE(prefs.DataProviderCount, quint8(3));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestPrefsValues)
#include "test_prefs_values.moc"
