#include "catalogue/prefseditors.h"
#include "engine/formatpreview.h"
#include "engine/infotexts.h"
#include "services/sysinfo.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

namespace {

// The engine's settings of a new store: two-digit minimum, no case change, no replacements.
NamingSettings defaults() {
    // Only the season-width flag is set here. Case changes and replacements are left at whatever a
    // default-built NamingSettings holds.
    NamingSettings s;
    s.SeasonNrAtLeast2Chars = true;
    return s;
}

QString fileFormat(int index) {
    // Entries 0 and 12 are group headers with an empty format, as formatTables checks. The rows
    // below use only other entries.
    return QString::fromUtf8(FileNameFormatExamples[index].format);
}

} // namespace

class TestPrefsPreviews : public QObject {
    Q_OBJECT
private slots:
    // Expected names written by hand from the example episodes.
    void previews_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("pathMode");
        QTest::addColumn<bool>("twoEpisodes");
        QTest::addColumn<int>("caps");
        QTest::addColumn<bool>("h264");
        QTest::addColumn<bool>("atLeast2");
        QTest::addColumn<int>("extCase");
        QTest::addColumn<QString>("expected");
        // In file mode the preview ends in the example's ".mp4" extension, while folder mode adds
        // none. The third argument to FormatPreview is always the opposite of pathMode.
        QTest::newRow("format 1") << fileFormat(1) << false << false << 0 << false << true << 0
                                  << "Stargate SG-1 (1997) - 02x07 - Message in a bottle.mp4";
        // With two episodes, format 1 joins both numbers as "02x07x08" but keeps the first title
        // only. Format 2 lists both titles, and format 8 repeats the whole numbered part for each
        // episode.
        QTest::newRow("format 1 merged") << fileFormat(1) << false << true << 0 << false << true << 0
                                         << "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle.mp4";
        QTest::newRow("format 8 merged") << fileFormat(8) << false << true << 0 << false << true << 0
                                         << "Stargate SG-1 s02e07-Message in a bottle-s02e08-Family.mp4";
        QTest::newRow("format 2 merged")
            << fileFormat(2) << false << true << 0 << false << true << 0
            << "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle, Family.mp4";
        QTest::newRow("media facts") << fileFormat(18) << false << false << 0 << false << true << 0
                                     << "Stargate SG-1 - 02x07 - Message in a bottle.720p.H264.AC3.mp4";
        // The h264 flag turns "H264" into "x264" in the media facts and leaves the resolution and
        // audio parts unchanged.
        QTest::newRow("media facts x264") << fileFormat(18) << false << false << 0 << true << true << 0
                                          << "Stargate SG-1 - 02x07 - Message in a bottle.720p.x264.AC3.mp4";
        // caps 3 upper-cases the whole name except the extension. caps 2 capitalises each word and
        // lower-cases the rest of it, so "SG-1" becomes "Sg-1".
        QTest::newRow("upper case") << fileFormat(16) << false << false << 3 << false << true << 0
                                    << "STARGATE SG-1 (1997) - 02x07 - MESSAGE IN A BOTTLE.mp4";
        QTest::newRow("each word") << fileFormat(13) << false << false << 2 << false << true << 0
                                   << "Stargate Sg-1 - 02x07 - Message In A Bottle.mp4";
        QTest::newRow("upper-case extension") << fileFormat(22) << false << false << 0 << false << true << 1
                                              << "s02e07 - Message in a bottle.MP4";
        // Format 22 gives "s02e07" even with the two-digit flag off, the same as with it on.
        QTest::newRow("one digit widths") << fileFormat(22) << false << false << 0 << false << false << 0
                                          << "s02e07 - Message in a bottle.mp4";
        QTest::newRow("forced width")
            << "s%S3e%E1" << false << false << 0 << false << true << 0 << "s002e7.mp4";
        // The engine leaves an empty name empty, extension included.
        QTest::newRow("empty format") << "" << false << false << 0 << false << true << 0 << "";
        QTest::newRow("default folder") << "%N (%Y)\\Season %SZ\\" << true << false << 0 << false << true << 0
                                        << "Stargate SG-1 (1997)\\Season 02\\";
        // Here the folder format ends without "\\", so the preview ends without one, unlike the
        // default folder row.
        QTest::newRow("folder with format")
            << QString::fromUtf8(FolderFormatExamples[4].format) << true << false << 0 << false << true << 0
            << "Stargate SG-1\\Season 02 (720p)";
    }
    void previews() {
        QFETCH(QString, format);
        QFETCH(bool, pathMode);
        QFETCH(bool, twoEpisodes);
        QFETCH(int, caps);
        QFETCH(bool, h264);
        QFETCH(bool, atLeast2);
        QFETCH(int, extCase);
        QFETCH(QString, expected);
        NamingSettings s = defaults();
        s.SetCapsTitles = caps;
        s.ReplaceH264 = h264;
        s.SeasonNrAtLeast2Chars = atLeast2;
        s.SetCapsExtensions = extCase;
        // caps and extCase go in as plain ints, so the row values 0 to 3 are the settings' own
        // numbers.
        QCOMPARE(FormatPreview(format, pathMode, !pathMode, twoEpisodes, s), expected);
    }

    // The folders as the move makes them: "\\" in a format separates folders, written "/" here.
    void folderPreviewStartsWithTheBase() {
        // "[Base]/" always opens the result. An empty format gives only that, and a trailing "\\"
        // becomes a trailing "/".
        QCOMPARE(FolderPreview("%N (%Y)\\Season %SZ\\", defaults()),
                 QString("[Base]/Stargate SG-1 (1997)/Season 02/"));
        QCOMPARE(FolderPreview("", defaults()), QString("[Base]/"));
        // Replacements that contain a folder separator are left out of folder names.
        NamingSettings s = defaults();
        // The "\\" replacement is dropped for folder names, while the space replacement still
        // applies, giving "Stargate_SG-1".
        s.ReplaceChars = {{"\\", "-"}, {" ", "_"}};
        QCOMPARE(FolderPreview("%N\\%SZ", s), QString("[Base]/Stargate_SG-1/02"));
    }

    void formatTables() {
        // The counts fix the table sizes, so adding or removing an example fails here until the
        // indexes used in previews are checked.
        QCOMPARE(FileNameFormatExamples.size(), size_t(23));
        QCOMPARE(FolderFormatExamples.size(), size_t(7));
        for (size_t i = 0; i < FileNameFormatExamples.size(); ++i) {
            const bool header = IsFormatGroupHeader(QString::fromUtf8(FileNameFormatExamples[i].caption));
            // A caption counts as a group header exactly at 0 and 12. Each header has an empty
            // format, and every other entry has a format.
            QCOMPARE(header, i == 0 || i == 12);
            QCOMPARE(QString::fromUtf8(FileNameFormatExamples[i].format).isEmpty(), header);
        }
        QCOMPARE(QString(FileNameFormatExamples[0].caption), QString("-- SINGLE AND MULTIPLE EPISODES --"));
        QCOMPARE(QString(FileNameFormatExamples[12].caption), QString("-- SINGLE EPISODE ONLY --"));
        for (const FormatExample& e : FolderFormatExamples)
            QVERIFY(!IsFormatGroupHeader(e.caption) && QString(e.format).contains("\\"));
    }

    void numberingExplainedText() {
        QFile fixture(QStringLiteral(TALLOWMERE_FIXTURES_DIR "/formathelp/numbering_explained.txt"));
        // The fixture is read as raw bytes and compared after UTF-8 decoding, so any change to the
        // text must be made in both places.
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QString text = NumberingExplainedText();
        QCOMPARE(text, QString::fromUtf8(fixture.readAll()));
        QCOMPARE(text.split('\n').size(), 25);
        // Lines are separated by LF alone, and the text has no trailing newline, which is why the
        // split gives exactly 25 parts.
        QVERIFY(!text.contains('\r') && !text.endsWith('\n'));
        QCOMPARE(text.size(), 1972);
        // Its example line describes what the engine really builds.
        const QString example = text.split('\n').at(21);
        QCOMPARE(example, QString("Example: s%Se%E[e%E] - %T[, %T]"));
        const QString format = example.mid(QString("Example: ").size());
        // With one episode the bracketed parts drop out. Plain %S and %E print "2" and "7" even
        // though the two-digit flag is on, and no extension is added.
        QCOMPARE(FormatPreview(format, false, false, false, defaults()),
                 QString("s2e7 - Message in a bottle"));
        // With two episodes both bracketed parts are filled: "e8" after the numbers and ", Family"
        // after the first title.
        QCOMPARE(FormatPreview(format, false, false, true, defaults()),
                 QString("s2e7e8 - Message in a bottle, Family"));
    }

    void codeReference() {
        QCOMPARE(FormatCodeReferences.size(), size_t(19));
        QCOMPARE(QString(FormatCodeReferences[0].code), QString("%N"));
        // Entry 13 shows two codes in one cell, separated by two spaces.
        QCOMPARE(QString(FormatCodeReferences[13].code), QString("%A,  %.A"));
        QCOMPARE(QString(FormatCodeReferences[18].example), QString("E.g.: 1080p, .1080p"));
    }

    void applicationInfoReport() {
        const QString report = ApplicationInfoReport("2.1.1 (Build 0)", "v.3.40.1", "Linux 64 bit", "/data/");
        // Four labelled lines joined by CRLF, with nothing after the data path.
        QCOMPARE(report,
                 QString("Tallowmere: 2.1.1 (Build 0)\r\nSQLite library: v.3.40.1\r\nOS: Linux 64 bit\r\n"
                         "Data path: /data/"));
        QCOMPARE(report.count("\r\n"), 3);
        // The LF count equals the CRLF count, so every line break is a CRLF and none is a bare LF.
        QCOMPARE(report.count('\n'), 3);
    }

    void copyrightNotice() {
        // The current date is passed in, so the result does not depend on the clock. A start year
        // before it gives a range "2013-2026", and the same year gives a single year.
        QCOMPARE(CopyrightNotice("2013", QDate(2026, 5, 1)),
                 QString("\u00A92013-2026 The Tallowmere authors"));
        QCOMPARE(CopyrightNotice("2026", QDate(2026, 5, 1)), QString("\u00A92026 The Tallowmere authors"));
        // The main window's caption carries the same notice.
        QVERIFY(GetTitleLine("2013", QString(), false, false, QDate(2026, 5, 1))
                    .endsWith(" - " + CopyrightNotice("2013", QDate(2026, 5, 1))));
    }

    void pickListText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("id");
        // A trailing " - PROVIDER:digits" marker is split into display text, provider and id. The
        // display keeps everything before the marker.
        QTest::newRow("tvdb") << "Stargate SG-1 (1997) - TVDB:72449" << true << "Stargate SG-1 (1997)"
                              << "TVDB"
                              << "72449";
        QTest::newRow("tmdb") << "Show - TMDB:12" << true << "Show"
                              << "TMDB"
                              << "12";
        QTest::newRow("tvmaze") << "Show - TVMAZE:5" << true << "Show"
                                << "TVMAZE"
                                << "5";
        // The marker that ends the text counts; the show's own name may hold something like one.
        QTest::newRow("marker in the name")
            << "Foo - TVDB: Edition (2001) - TVMAZE:82" << true << "Foo - TVDB: Edition (2001)"
            << "TVMAZE"
            << "82";
        QTest::newRow("two markers") << "A - TMDB:2 - TVDB:1" << true << "A - TMDB:2"
                                     << "TVDB"
                                     << "1";
        // Anything other than digits up to the end, or no digits at all, means no marker, and the
        // whole text is displayed unchanged.
        QTest::newRow("no digits at the end") << "A - TVDB:1x" << false << "A - TVDB:1x"
                                              << ""
                                              << "";
        QTest::newRow("no show number") << "A - TVDB:" << false << "A - TVDB:"
                                        << ""
                                        << "";
        QTest::newRow("no marker") << "Plain title" << false << "Plain title"
                                   << ""
                                   << "";
        // Both an empty text and "0" show "No show selected" and report no marker.
        QTest::newRow("empty") << "" << false << "No show selected"
                               << ""
                               << "";
        QTest::newRow("zero") << "0" << false << "No show selected"
                              << ""
                              << "";
    }
    void pickListText() {
        QFETCH(QString, text);
        QFETCH(bool, marker);
        QFETCH(QString, display);
        QFETCH(QString, provider);
        QFETCH(QString, id);
        const PickListShow show = ParsePickListText(text);
        QCOMPARE(show.hasMarker, marker);
        QCOMPARE(show.display, display);
        QCOMPARE(show.provider, provider);
        QCOMPARE(show.providerId, id);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestPrefsPreviews)
#include "test_prefs_previews.moc"
