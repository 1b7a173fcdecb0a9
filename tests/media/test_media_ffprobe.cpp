/*
 * Tests the FFprobe integration at three levels: ParseFFprobeReport on stored or generated
 * INI-style reports, ProbeMediaFile against real clips made with ffmpeg and against fake ffprobe
 * scripts, and the tool lookup through SetFFprobePath, LocateExternalTool and FFprobePath.
 * initTestCase needs both ffprobe and ffmpeg on the machine and keeps the ffprobe path. init
 * registers that path again before every test, so a fake or missing tool installed by one test
 * does not carry into the next. Each result is a TMediaInfo whose Error is empty on success and
 * one of the two shared texts on failure, and failure cases also check that the media fields stay
 * empty.
 */
#include "services/externaltool.h"
#include "services/ffprobe.h"
#include "support/mediafiles.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using testsupport::TempFolder;

namespace {

// Reads a stored report from the ffprobe folder under the fixtures directory set at build time; a
// missing or unreadable file yields an empty array, which reportFixtures reports as a failure
// naming the file.
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(TALLOWMERE_FIXTURES_DIR "/ffprobe/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the smallest report that still has a video stream with a size and nb_streams=1, so
// resolutionLabels can check any width and height without a fixture file per size.
QByteArray videoReport(int width, int height) {
    return QStringLiteral("# ffprobe output\n\n[streams.stream.0]\ncodec_name=h264\ncodec_type=video\n"
                          "width=%1\nheight=%2\n\n[format]\nnb_streams=1\n")
        .arg(width)
        .arg(height)
        .toUtf8();
}

} // namespace

class TestMediaFFprobe : public QObject {
    Q_OBJECT
    QString m_ffprobe;

private slots:
    // A failure in initTestCase stops QTest from running any test function, so a machine without
    // the tools fails at once instead of in every test. ffmpeg is needed only by
    // probeGeneratedFile, to make its clip.
    void initTestCase() {
        m_ffprobe = testsupport::findProgram("ffprobe");
        QVERIFY2(!m_ffprobe.isEmpty(), "ffprobe is not installed");
        QVERIFY2(!testsupport::findProgram("ffmpeg").isEmpty(), "ffmpeg is not installed");
    }

    // Runs before each test function, undoing the fake tools set by nonRegularFilesFailUnopened,
    // missingTool, hangingProbeIsEnded and emptyPathSearchesPath.
    void init() { QVERIFY(SetFFprobePath(m_ffprobe)); }

    void reportFixtures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected"); // audio codec, channels, layout, video codec, size, label
        // Values from several streams are joined with commas in stream order, as in "DTS,AAC" and
        // "6ch,2ch" in the next row.
        QTest::newRow("h264 1080p, ac3 stereo")
            << "h264_1080p_ac3_stereo.ini"
            << QStringList{"AC3", "2ch", "stereo", "H264", "1920x1080", "1080p"};
        // 1280x536 gets 720p because the width alone is above the first width bound of 852, as the
        // resolutionLabels rows pin.
        QTest::newRow("dca is DTS, layout cut at parenthesis, 1280x536 is 720p")
            << "dts_side_layout_and_stereo.ini"
            << QStringList{"DTS,AAC", "6ch,2ch", "5.1,stereo", "HEVC", "1280x536", "720p"};
        // A first audio stream with 6 channels and no known layout is reported as 5.1, while the
        // next row shows that the same case in a later stream keeps "unknown".
        QTest::newRow("unknown layout of a first 6ch stream is 5.1")
            << "unknown_layout_first.ini"
            << QStringList{"EAC3,AAC", "6ch,2ch", "5.1,unknown", "HEVC", "3840x1600", "2160p"};
        QTest::newRow("unknown layout of a 6ch stream after a 2ch one stays")
            << "unknown_layout_second.ini"
            << QStringList{"MP3,AC3", "2ch,6ch", "stereo,unknown", "MPEG4", "720x576", "480p"};
        // The label 4000p for 4096x2160 matches the "width label wins" row of resolutionLabels,
        // and the empty layout field shows that a stream without a layout adds nothing.
        QTest::newRow("cover pictures skipped, audio without codec or layout")
            << "cover_art.ini" << QStringList{"UNKNOWN", "2ch", "", "H264", "4096x2160", "4000p"};
        // Missing sizes give "0x0", and that size gets the lowest label, 480p, like the 0x0 row
        // below.
        QTest::newRow("missing and non-numeric values take defaults")
            << "missing_values.ini" << QStringList{"", "", "", "VP9", "0x0", "480p"};
    }
    void reportFixtures() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        const QByteArray report = fixture(file);
        QVERIFY2(!report.isEmpty(), qPrintable(file));
        const TMediaInfo info = ParseFFprobeReport(report);
        QCOMPARE(info.Error, QString());
        // Comparing one list instead of six fields prints every value when any one of them
        // differs.
        QCOMPARE((QStringList{info.AudioCodec, info.AudioChannels, info.AudioLayout, info.VideoCodec,
                              info.VideoResolution, info.VideoFormat}),
                 expected);
    }

    // The rows sit on each side of a bound. 852x600 is still 480p, while 853 wide or 601 high
    // gives 720p, and 1081 high moves 1920 wide from 1080p to 2000p. The two index-7 rows show
    // that the same step in the width and height tables gives different labels: 2540p for width,
    // 4000p for height. Sizes past every bound get 5320p.
    void resolutionLabels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("label");
        QTest::newRow("320x240") << 320 << 240 << "480p";
        QTest::newRow("at both first bounds") << 852 << 600 << "480p";
        QTest::newRow("one above the first width bound") << 853 << 480 << "720p";
        QTest::newRow("one above the first height bound") << 640 << 601 << "720p";
        QTest::newRow("1920x1080") << 1920 << 1080 << "1080p";
        QTest::newRow("height one above 1080") << 1920 << 1081 << "2000p";
        QTest::newRow("3840x1600") << 3840 << 1600 << "2160p";
        QTest::newRow("4096x2160: width label wins") << 4096 << 2160 << "4000p";
        QTest::newRow("4520x2540") << 4520 << 2540 << "2540p";
        QTest::newRow("width index 7 gives 2540") << 4097 << 100 << "2540p";
        QTest::newRow("height index 7 gives 4000") << 100 << 2541 << "4000p";
        QTest::newRow("beyond all bounds") << 8000 << 5000 << "5320p";
        QTest::newRow("0x0") << 0 << 0 << "480p";
    }
    void resolutionLabels() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, label);
        const TMediaInfo info = ParseFFprobeReport(videoReport(width, height));
        QCOMPARE(info.VideoFormat, label);
        // The resolution text is always width "x" height as given, even for 0x0.
        QCOMPARE(info.VideoResolution, QStringLiteral("%1x%2").arg(width).arg(height));
    }

    // Reports of 30 bytes or fewer fail with FFprobeFailedText whatever they hold. The 31-byte
    // report is "[format]\nnb_streams=0\n" (22 bytes) padded with newlines to 31, which parses
    // without error and leaves every field empty.
    void shortReports_data() {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << FFprobeFailedText;
        QTest::newRow("header only") << QByteArray("# ffprobe output\n\n") << FFprobeFailedText;
        QTest::newRow("30 bytes") << QByteArray(30, ' ') << FFprobeFailedText;
        QTest::newRow("31 bytes, no streams")
            << QByteArray("[format]\nnb_streams=0\n").leftJustified(31, '\n') << QString();
    }
    void shortReports() {
        QFETCH(QByteArray, report);
        QFETCH(QString, error);
        const TMediaInfo info = ParseFFprobeReport(report);
        QCOMPARE(info.Error, error);
        QVERIFY(info.AudioCodec.isEmpty() && info.VideoCodec.isEmpty() && info.VideoFormat.isEmpty());
    }

    // ffmpeg's lavfi sources make a 0.4-second 320x240 test picture and a sine tone upmixed to six
    // channels, stored as H.264 and AAC in Matroska. Six channels should then read back as 6ch
    // with layout 5.1, and 320x240 as 480p.
    void probeGeneratedFile() {
        TempFolder tmp;
        const QString file = tmp.path("-clip.mkv");
        QString error;
        QVERIFY2(
            testsupport::makeMedia(file,
                                   {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=5:duration=0.4", "-f",
                                    "lavfi", "-i", "sine=duration=0.4", "-ac", "6", "-c:v", "libx264",
                                    "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"},
                                   &error),
            qPrintable(error));
        // A relative name starting with "-" must still reach FFprobe as a file, not as an option.
        const QString cwd = QDir::currentPath();
        // Probing from inside the temporary folder lets the bare name "-clip.mkv" be passed, which
        // would look like an option if the tool call did not protect it.
        QVERIFY(QDir::setCurrent(tmp.path()));
        const TMediaInfo info = ProbeMediaFile("-clip.mkv");
        // The old folder is restored before any QCOMPARE, because a failed comparison returns from
        // the function and would otherwise leave later tests in the temporary folder.
        QDir::setCurrent(cwd);
        QCOMPARE(info.Error, QString());
        QCOMPARE(info.AudioCodec, "AAC");
        QCOMPARE(info.AudioChannels, "6ch");
        QCOMPARE(info.AudioLayout, "5.1");
        QCOMPARE(info.VideoCodec, "H264");
        QCOMPARE(info.VideoResolution, "320x240");
        QCOMPARE(info.VideoFormat, "480p");
    }

    void probeFailures_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("text file named .mkv") << QByteArray("Just some words, not a video at all.\n");
        QTest::newRow("missing file") << QByteArray();
    }
    void probeFailures() {
        QFETCH(QByteArray, content);
        TempFolder tmp;
        // An empty content row probes a path that is never created; any other row writes the text
        // under a .mkv name.
        const QString file = content.isEmpty() ? tmp.path("absent.mkv") : tmp.writeFile("notes.mkv", content);
        const TMediaInfo info = ProbeMediaFile(file);
        QCOMPARE(info.Error, FFprobeFailedText);
        QVERIFY(info.AudioCodec.isEmpty() && info.AudioChannels.isEmpty() && info.AudioLayout.isEmpty());
        QVERIFY(info.VideoCodec.isEmpty() && info.VideoResolution.isEmpty() && info.VideoFormat.isEmpty());
    }

    // A FIFO would keep FFprobe waiting for a writer until the time limit, a device reading without
    // end: anything but a regular file fails unopened, and at once.
    void nonRegularFilesFailUnopened() {
        TempFolder tmp;
        const QString log = tmp.path("probed.txt");
        // The logging fake writes each path it is asked about into log, so the test can prove
        // which paths reached the tool at all.
        QVERIFY(SetFFprobePath(testsupport::writeLoggingFFprobe(tmp.path("bin/ffprobe"), log)));
        const QStringList paths{tmp.makeFifo("pipe.mkv"), tmp.makeSocket("socket.mkv"), "/dev/zero"};
        // An empty entry would mean the FIFO or socket could not be made, and probing an empty
        // path would test nothing.
        QVERIFY(!paths.contains(QString()));
        for (const QString& path : paths) {
            const TMediaInfo info = ProbeMediaFile(path);
            QCOMPARE(info.Error, FFprobeFailedText);
            QVERIFY(info.AudioCodec.isEmpty() && info.VideoCodec.isEmpty());
        }
        // FFprobe was asked about the regular file only.
        const QString regular = tmp.writeFile("notes.mkv", "not media");
        QCOMPARE(ProbeMediaFile(regular).Error, FFprobeFailedText);
        // The regular file fails as well but still reaches the tool, so the log must hold exactly
        // that one path and none of the three special files.
        QCOMPARE(testsupport::loggedLines(log), QStringList{regular});
    }

    void missingTool() {
        TempFolder tmp;
        const QString video = tmp.writeFile("a.mkv", "x");
        // A path to a file that does not exist is refused, and afterwards no tool counts as
        // available.
        QVERIFY(!SetFFprobePath(tmp.path("nowhere/ffprobe")));
        QVERIFY(!FFprobeAvailable());
        const TMediaInfo info = ProbeMediaFile(video);
        // With no tool the error is the "missing" text rather than the probe failure text, and the
        // literal below fixes the wording users see.
        QCOMPARE(info.Error, FFprobeMissingText);
        QCOMPARE(info.Error,
                 "Unable to locate FFprobe - FFprobe should be in the same directory as your application");
        QVERIFY(info.AudioCodec.isEmpty() && info.VideoFormat.isEmpty());
    }

    void hangingProbeIsEnded() {
        TempFolder tmp;
        // The fake prints part of a report and then, through exec, turns into a 60-second sleep,
        // so it stays running with its output still open.
        const QString fake = testsupport::writeScript(
            tmp.path("ffprobe"),
            "printf '[streams.stream.0]\\ncodec_type=video\\nwidth=64\\n[format]\\nnb_streams=1\\n'\n"
            "exec sleep 60\n");
        QVERIFY(SetFFprobePath(fake));
        // The second argument, 300, is the time limit. Failing shows that the run is ended at the
        // limit and the partial report printed before the hang is not used.
        const TMediaInfo info = ProbeMediaFile(tmp.writeFile("a.mkv", "x"), 300);
        QCOMPARE(info.Error, FFprobeFailedText);
    }

    void toolLookup_data() {
        QTest::addColumn<bool>("beside");        // an executable "ffprobe" beside the program
        QTest::addColumn<bool>("besideNotExec"); // a plain file "ffprobe" beside the program
        QTest::addColumn<bool>("onPath");        // an executable "ffprobe" in a PATH folder
        QTest::addColumn<QString>("expected");   // folder of the result
        QTest::newRow("beside wins over PATH") << true << false << true << "program";
        QTest::newRow("PATH when not beside") << false << false << true << "bin";
        QTest::newRow("non-executable beside is passed over") << false << true << true << "bin";
        // With no ffprobe anywhere, the lookup still returns the name in the program folder, not
        // an empty string.
        QTest::newRow("nowhere: the name beside the program") << false << false << false << "program";
    }
    void toolLookup() {
        QFETCH(bool, beside);
        QFETCH(bool, besideNotExec);
        QFETCH(bool, onPath);
        QFETCH(QString, expected);
        TempFolder tmp;
        tmp.mkdir("program");
        tmp.mkdir("bin");
        if (beside)
            testsupport::writeScript(tmp.path("program/ffprobe"), "exit 0\n");
        if (besideNotExec)
            tmp.writeFile("program/ffprobe", "not a program");
        if (onPath)
            testsupport::writeScript(tmp.path("bin/ffprobe"), "exit 0\n");
        // The search list starts with "empty", which is never created, so the lookup must pass
        // over a missing folder before it reaches bin.
        const QString path = tmp.path("empty") + QDir::listSeparator() + tmp.path("bin");
        // The search list is passed in directly, so the real PATH of the machine cannot change the
        // result.
        QCOMPARE(LocateExternalTool("ffprobe", tmp.path("program"), path), tmp.path(expected + "/ffprobe"));
    }

    void emptyPathSearchesPath() {
        TempFolder tmp;
        const QString fake = testsupport::writeScript(tmp.path("bin/ffprobe"), "exit 0\n");
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", tmp.path("bin").toUtf8());
        // An empty path asks SetFFprobePath to search for the tool itself; PATH is narrowed to the
        // temporary bin folder so only the fake can be found.
        const bool found = SetFFprobePath(QString());
        // PATH is restored before QVERIFY, because a failed check returns from the function and
        // would leave the narrowed PATH for later tests.
        qputenv("PATH", oldPath);
        QVERIFY(found);
        QCOMPARE(FFprobePath(), fake);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestMediaFFprobe)
#include "test_media_ffprobe.moc"
