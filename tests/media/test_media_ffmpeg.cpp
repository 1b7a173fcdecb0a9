/*
 * Runs WriteMetadata and its helpers against real ffmpeg and ffprobe, and against shell scripts
 * installed as ffmpeg, then checks the tags, the streams and which files remain in the folder.
 * initTestCase builds one sample with video, two audio streams, subtitles and a font attachment,
 * and keeps its bytes. The tagging tests copy the sample into their own folder and compare the
 * source byte for byte afterwards. init points the module at the real ffmpeg before each test, and
 * cleanup drops any rename hook, since some tests change both.
 */
#include "services/ffmpeg.h"
#include "support/filesizelimit.h"
#include "support/mediafiles.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using testsupport::FileSizeLimit;
using testsupport::TempFolder;

namespace {

// Quotes, a backslash and an ampersand, plus a semicolon, $HOME, backticks and a newline in
// Description. Tagging must hand them over so that ffprobe reads them back unchanged.
const QString Title = QStringLiteral("He said \"Hi\" & it's a \\ 'test'");
const QString Description = QStringLiteral("Line one; $HOME `x`\nLine \"two\"");

// Lists hidden and system entries too, sorted by name, so any leftover work file shows up in the
// comparisons.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A file that cannot be opened reads as an empty array, which then fails any byte comparison
// against the sample.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMediaFFmpeg : public QObject {
    Q_OBJECT
    TempFolder m_media;
    QString m_ffmpeg;
    QString m_ffprobe;
    QString m_sample; // video, two audio streams, subtitles, attachment
    // Compared against every kept or untouched source after tagging.
    QByteArray m_sampleBytes;

    // Returns an empty object when ffprobe fails, prints nothing, or runs past 30 seconds.
    QJsonObject probe(const QString& file) {
        QProcess p;
        p.start(m_ffprobe, {"-v", "quiet", "-print_format", "json", "-show_streams", "-show_format", file});
        p.waitForFinished(30000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    // Builds one "type:codec:channels:filename" entry per stream. channels is 0 and filename empty
    // where the stream has none, as in "attachment:ttf:0:font.ttf".
    static QStringList streamSummary(const QJsonObject& report) {
        QStringList streams;
        for (const QJsonValue& s : report.value("streams").toArray()) {
            const QJsonObject o = s.toObject();
            streams << QStringLiteral("%1:%2:%3:%4")
                           .arg(o.value("codec_type").toString(), o.value("codec_name").toString())
                           .arg(o.value("channels").toInt())
                           .arg(o.value("tags").toObject().value("filename").toString());
        }
        return streams;
    }

    // Tags with fixed values. The final true keeps the original, unlike the false passed in
    // withoutKeepOriginalTheCopyStaysBeside.
    static QString tag(const QString& file) {
        return WriteMetadata(file, Title, "The Show (2019)", "2019-05-14", "Net \"One\"", Description, 1, 2,
                             "81189", "", "1396", "169", true);
    }

private slots:
    void initTestCase() {
        m_ffmpeg = testsupport::findProgram("ffmpeg");
        m_ffprobe = testsupport::findProgram("ffprobe");
        // Without both tools the whole class fails here rather than in each test.
        QVERIFY2(!m_ffmpeg.isEmpty(), "ffmpeg is not installed");
        QVERIFY2(!m_ffprobe.isEmpty(), "ffprobe is not installed");
        // A one-cue subtitle and a file that only carries a font name are muxed in as a subtitle
        // stream and an attachment, as the summary check below confirms.
        m_media.writeFile("sub.srt", "1\n00:00:00,000 --> 00:00:00,300\nHello\n");
        m_media.writeFile("font.ttf", "not really a font");
        m_sample = m_media.path("sample.mkv");
        QString error;
        // Every input is mapped. "-ac:a:1 2" gives the second audio stream two channels so the two
        // audio streams differ, and the old title is there to be replaced.
        QVERIFY2(testsupport::makeMedia(m_sample,
                                        {"-f",
                                         "lavfi",
                                         "-i",
                                         "testsrc=size=160x120:rate=5:duration=0.4",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=duration=0.4",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=frequency=880:duration=0.4",
                                         "-i",
                                         m_media.path("sub.srt"),
                                         "-map",
                                         "0",
                                         "-map",
                                         "1",
                                         "-map",
                                         "2",
                                         "-map",
                                         "3",
                                         "-c:v",
                                         "libx264",
                                         "-preset",
                                         "ultrafast",
                                         "-pix_fmt",
                                         "yuv420p",
                                         "-c:a",
                                         "aac",
                                         "-ac:a:1",
                                         "2",
                                         "-c:s",
                                         "srt",
                                         "-attach",
                                         m_media.path("font.ttf"),
                                         "-metadata:s:t",
                                         "mimetype=application/x-truetype-font",
                                         "-metadata",
                                         "title=old title"},
                                        &error),
                 qPrintable(error));
        m_sampleBytes = readAll(m_sample);
        // This summary is also the reference that later tests compare tagged files against.
        QCOMPARE(streamSummary(probe(m_sample)),
                 (QStringList{"video:h264:0:", "audio:aac:1:", "audio:aac:2:", "subtitle:subrip:0:",
                              "attachment:ttf:0:font.ttf"}));
    }

    // Reset before each test because failingToolLeavesNothing and missingTool point the path
    // elsewhere.
    void init() { QVERIFY(SetFFmpegPath(m_ffmpeg)); }
    // Clears the hook that failedSwapIsRolledBack installs.
    void cleanup() { SetMetadataRenameHook({}); }

    void metadataArguments() {
        // The ids go in as TVDB, IMDB, TMDB, TVMAZE but come out ordered TVDB, TMDB, IMDB, TVMAZE.
        // Season, episode, date, network and description each go out under several keys, YEAR is
        // taken from the date, and COMMENT stays empty.
        const QStringList args = MetadataArguments("It's \"big\"", "Show", "2019-05-14", "Net", "Desc", 1, 2,
                                                   "11", "tt22", "33", "44");
        QStringList expected;
        for (const char* pair : {"TITLE=It's \"big\"",
                                 "SHOW=Show",
                                 "SEASON=1",
                                 "TVSEASON=1",
                                 "SEASON_NUMBER=1",
                                 "EPISODE=2",
                                 "TVEPISODE=2",
                                 "EPISODE_ID=2",
                                 "DATA_RELEASED=2019-05-14",
                                 "DATE=2019-05-14",
                                 "YEAR=2019",
                                 "NETWORK=Net",
                                 "PUBLISHER=Net",
                                 "DISTRIBUTED_BY=Net",
                                 "DESCRIPTION=Desc",
                                 "LONGDESC=Desc",
                                 "SUMMARY=Desc",
                                 "SYNOPSIS=Desc",
                                 "COMMENT=",
                                 "TVDB=11",
                                 "TMDB=33",
                                 "IMDB=tt22",
                                 "TVMAZE=44"})
            expected << "-metadata" << QString::fromUtf8(pair);
        // Each pair follows its own "-metadata" flag, in exactly this order.
        QCOMPARE(args, expected);
    }

    void metadataYear_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("year");
        QTest::newRow("YYYY-MM-DD") << "2019-05-14"
                                    << "2019";
        QTest::newRow("DD-MM-YYYY") << "14-05-2019"
                                    << "2019";
        // A two-digit year is not split off, so the date comes back whole.
        QTest::newRow("DD-MM-YY stays whole") << "14-05-19"
                                              << "14-05-19";
        QTest::newRow("year only") << "2019"
                                   << "2019";
        QTest::newRow("empty") << ""
                               << "";
    }
    void metadataYear() {
        QFETCH(QString, date);
        QFETCH(QString, year);
        QCOMPARE(MetadataYear(date), year);
    }

    void tagKeepsStreamsAndOriginal() {
        TempFolder tmp;
        const QString file = tmp.path("The \"Show\" 'x' 01x02.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        const QString result = tag(file);
        // With the original kept, its new path is the result, and the original name now holds the
        // tagged file.
        QCOMPARE(result, tmp.path("The \"Show\" 'x' 01x02.original.mkv"));
        QCOMPARE(folderEntries(tmp.path()),
                 (QStringList{"The \"Show\" 'x' 01x02.mkv", "The \"Show\" 'x' 01x02.original.mkv"}));
        // The kept original equals the sample byte for byte.
        QCOMPARE(readAll(result), m_sampleBytes);

        const QJsonObject report = probe(file);
        // Tagging changes no stream, only the format tags.
        QCOMPARE(streamSummary(report), streamSummary(probe(m_sample)));
        const QJsonObject tags = report.value("format").toObject().value("tags").toObject();
        QCOMPARE(tags.value("title").toString(), Title);
        QCOMPARE(tags.value("SHOW").toString(), "The Show (2019)");
        QCOMPARE(tags.value("SEASON").toString(), "1");
        QCOMPARE(tags.value("EPISODE").toString(), "2");
        QCOMPARE(tags.value("YEAR").toString(), "2019");
        QCOMPARE(tags.value("NETWORK").toString(), "Net \"One\"");
        QCOMPARE(tags.value("DESCRIPTION").toString(), Description);
        QCOMPARE(tags.value("TVDB").toString(), "81189");
        QCOMPARE(tags.value("TMDB").toString(), "1396");
        QCOMPARE(tags.value("TVMAZE").toString(), "169");
    }

    void takenNamesAreNeverOverwritten() {
        TempFolder tmp;
        const QString file = tmp.path("name.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        // The copy's name and the first two names for the original are all taken by user files.
        tmp.writeFile("name.new.mkv", "user file 1");
        tmp.writeFile("name.original.mkv", "user file 2");
        tmp.writeFile("name.original(1).mkv", "user file 3");
        // The original goes to the first free numbered name, "(2)", and no user file is touched.
        QCOMPARE(tag(file), tmp.path("name.original(2).mkv"));
        QCOMPARE(readAll(tmp.path("name.original(2).mkv")), m_sampleBytes);
        QCOMPARE(readAll(tmp.path("name.new.mkv")), "user file 1");
        QCOMPARE(readAll(tmp.path("name.original.mkv")), "user file 2");
        QCOMPARE(readAll(tmp.path("name.original(1).mkv")), "user file 3");
        QCOMPARE(probe(file).value("format").toObject().value("tags").toObject().value("title").toString(),
                 Title);
        // Five entries: the tagged file and the four others, so no work file is left behind.
        QCOMPARE(folderEntries(tmp.path()).size(), 5);
    }

    void withoutKeepOriginalTheCopyStaysBeside() {
        TempFolder tmp;
        const QString file = tmp.path("name.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        tmp.writeFile("name.new.mkv", "user file");
        // With keep false, the source stays untouched and the tagged copy's path is returned.
        // "name.new.mkv" is taken, so the copy becomes "name.new(1).mkv".
        const QString result = WriteMetadata(file, Title, "Show", "", "", "", 1, 2, "", "", "", "", false);
        QCOMPARE(result, tmp.path("name.new(1).mkv"));
        QCOMPARE(readAll(file), m_sampleBytes);
        QCOMPARE(readAll(tmp.path("name.new.mkv")), "user file");
        const QJsonObject tags = probe(result).value("format").toObject().value("tags").toObject();
        QCOMPARE(tags.value("title").toString(), Title);
        QCOMPARE(folderEntries(tmp.path()), (QStringList{"name.mkv", "name.new(1).mkv", "name.new.mkv"}));
    }

    void failingToolLeavesNothing_data() {
        QTest::addColumn<QByteArray>("script"); // $in is the input, $out the last argument (the output)
        QTest::addColumn<int>("timeoutMs");
        // A shell loop shared by the rows. After it runs, $in holds the argument that follows -i,
        // and $out holds the last argument.
        const QByteArray last = "for a; do [ \"$prev\" = -i ] && in=$a; prev=$a; out=$a; done\n";
        // Writes half the input as the output, then fails.
        QTest::newRow("half a file, exit 1")
            << last + "size=$(stat -c %s \"$in\")\nhead -c $((size / 2)) \"$in\" > \"$out\"\nexit 1\n"
            << 0;
        QTest::newRow("whole copy, exit 1") << last + "cat \"$in\" > \"$out\"\nexit 1\n" << 0;
        // The shell kills itself with signal 9 after a complete copy, so no exit code is given.
        QTest::newRow("whole copy, then killed") << last + "cat \"$in\" > \"$out\"\nkill -9 $$\n" << 0;
        QTest::newRow("exit 0 without writing") << QByteArray("exit 0\n") << 0;
        // A zero exit with an emptied output must still count as a failure.
        QTest::newRow("exit 0 with an emptied file") << last + ": > \"$out\"\nexit 0\n" << 0;
        // Writes 1000 bytes, then sleeps 60 seconds. The 300 ms limit must end it.
        QTest::newRow("hangs past the time limit")
            << last + "head -c 1000 \"$in\" > \"$out\"\nexec sleep 60\n"
            << 300;
    }
    void failingToolLeavesNothing() {
        QFETCH(QByteArray, script);
        QFETCH(int, timeoutMs);
        TempFolder tools;
        TempFolder tmp;
        QVERIFY(SetFFmpegPath(testsupport::writeScript(tools.path("ffmpeg"), script)));
        const QString file = tmp.path("Show 01x02.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        // Both keep modes must fail the same way.
        for (bool keep : {true, false}) {
            // A row timeout of 0 selects the module's default limit.
            const QString result =
                WriteMetadata(file, Title, "Show", "2019-05-14", "Net", "Desc", 1, 2, "1", "", "", "", keep,
                              timeoutMs > 0 ? timeoutMs : FFmpegTimeoutMs);
            // Every case gives FFmpegFailedText, leaves the source as it was, and leaves no
            // partial output in the folder.
            QCOMPARE(result, FFmpegFailedText);
            QCOMPARE(readAll(file), m_sampleBytes);
            QCOMPARE(folderEntries(tmp.path()), QStringList{"Show 01x02.mkv"});
        }
    }

    // FFmpeg reports a failed write of the copy only as a message, so its exit code alone cannot be
    // trusted to mean a complete copy.
    void fullDiskLeavesNothing() {
        TempFolder tmp;
        const QString file = tmp.path("Show 01x02.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        for (bool keep : {true, false}) {
            QString result;
            {
                // The limit is half the sample's size, so a complete copy cannot be written. It
                // lasts only inside the braces, so the reads below run without it.
                FileSizeLimit limit(rlim_t(m_sampleBytes.size() / 2));
                QVERIFY(limit.ok());
                result = WriteMetadata(file, Title, "Show", "2019-05-14", "Net", "Desc", 1, 2, "1", "", "",
                                       "", keep);
            }
            QCOMPARE(result, FFmpegFailedText);
            QCOMPARE(readAll(file), m_sampleBytes);
            QCOMPARE(folderEntries(tmp.path()), QStringList{"Show 01x02.mkv"});
        }
    }

    void missingTool() {
        TempFolder tmp;
        const QString file = tmp.path("a.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        // A missing path is refused and leaves ffmpeg unavailable. Tagging then returns the error
        // text and touches nothing.
        QVERIFY(!SetFFmpegPath(tmp.path("nowhere/ffmpeg")));
        QVERIFY(!FFmpegAvailable());
        QCOMPARE(
            tag(file),
            "ERROR: Unable to locate ffmpeg - ffmpeg should be in the same directory as your application");
        QCOMPARE(readAll(file), m_sampleBytes);
        QCOMPARE(folderEntries(tmp.path()), QStringList{"a.mkv"});
    }

    void failedSwapIsRolledBack_data() {
        QTest::addColumn<QList<int>>("failing"); // renames (1-based) that fail
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("userFile"); // where the untouched source ends up
        // The first rename fails, so the source never leaves a.mkv.
        QTest::newRow("source cannot move aside") << QList<int>{1} << QStringList{"a.mkv"} << "a.mkv";
        // The copy cannot take the source's name, and the third rename brings the source back to
        // a.mkv.
        QTest::newRow("copy cannot take its place") << QList<int>{2} << QStringList{"a.mkv"} << "a.mkv";
        // When the way back fails too, the source stays as a.original.mkv, and the result must
        // name that path.
        QTest::newRow("and the source cannot come back")
            << QList<int>{2, 3} << QStringList{"a.original.mkv"} << "a.original.mkv";
    }
    void failedSwapIsRolledBack() {
        QFETCH(QList<int>, failing);
        QFETCH(QStringList, entries);
        QFETCH(QString, userFile);
        TempFolder tmp;
        const QString file = tmp.path("a.mkv");
        QVERIFY(QFile::copy(m_sample, file));
        int calls = 0;
        // Counts every rename. Returning false makes the renames numbered in failing fail.
        SetMetadataRenameHook([&](const QString&, const QString&) { return !failing.contains(++calls); });
        const QString result = tag(file);
        // Each case reports FFmpegCleanupFailedText, and the entries check below shows that no
        // copy is left in the folder.
        QVERIFY2(result.startsWith(FFmpegCleanupFailedText), qPrintable(result));
        if (userFile != "a.mkv")
            QVERIFY(result.contains(tmp.path(userFile)));
        QCOMPARE(folderEntries(tmp.path()), entries);
        QCOMPARE(readAll(tmp.path(userFile)), m_sampleBytes);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestMediaFFmpeg)
#include "test_media_ffmpeg.moc"
