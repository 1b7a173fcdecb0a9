/*
 * Checks the info-file text builders and file helpers without a store: exact show and episode text
 * with CRLF line ends, which thumbnail and uniqueid lines appear, the optional file-information
 * block, the split of a resolution into width and height, XML escaping, the bytes SaveNFOText
 * writes and when MayWriteNFO allows a write. tmdbShow and episode give filled rows that tests
 * change one field at a time; crlf turns expected lines into bytes; xmlTexts reads output back as
 * XML.
 */
#include "engine/infofiles.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QXmlStreamReader>
#include <QtTest>

using testsupport::TempFolder;

namespace {

// Every line ends with CRLF, the last one included: {"a", "b"} gives "a\r\nb\r\n".
QByteArray crlf(const QStringList& lines) {
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// Carries both a TMDB id and a TVDB id and all three image URLs, so every optional line of the
// show file is present.
TVShowNFORow tmdbShow() {
    TVShowNFORow s;
    s.provider = "TMDB";
    s.providerid = "1399";
    s.nameyear = "Game of Crowns (2011)";
    s.name = "Game of Crowns";
    s.overview = "Nine noble families fight.";
    s.status = "Ended";
    s.firstaired = "2011-04-17";
    s.firstairedyear = "2011";
    s.network = "HBX";
    s.tvdbid = "72449";
    s.backdropurl = "https://img.example/b/fan.jpg";
    s.bannerurl = "https://img.example/t/banner.jpg";
    s.posterurl = "https://img.example/p/poster.jpg";
    return s;
}

// A TVDB episode of season 2 with full stream facts; number is written as its decimal text.
EpisodeNFORow episode(int number, const QString& title, const QString& id, const QString& aired) {
    EpisodeNFORow e;
    e.EpisodeTitle = title;
    e.overview = "Plot of " + title + ".";
    e.providerepisodeid = id;
    e.firstaired = aired;
    e.ShowTitle = "Stargate SG-1";
    e.provider = "TVDB";
    e.firstairedyear = "1997";
    e.network = "Showtime";
    e.season = "2";
    e.episode = QString::number(number);
    e.videocodec = "H264";
    e.videoresolution = "1920x1080";
    e.videoformat = "1080p";
    e.audiocodec = "AC3";
    e.audiochannels = "6";
    e.audiolayout = "5.1(side)";
    return e;
}

// Every element's text, in document order, of text wrapped in a root element; fails on bad XML.
QStringList xmlTexts(const QString& text, QString* error) {
    // The root element lets several top-level blocks, such as two episodedetails, be read as one
    // document.
    QXmlStreamReader xml("<root>" + text + "</root>");
    QStringList texts;
    while (!xml.atEnd()) {
        // Attribute values count as texts too, so a URL written both as preview attribute and as
        // element text appears twice.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() != QLatin1String("root")) {
            for (const QXmlStreamAttribute& a : xml.attributes())
                texts << a.value().toString();
        } else if (xml.tokenType() == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            texts << xml.text().toString();
        }
    }
    *error = xml.hasError() ? xml.errorString() : QString();
    return texts;
}

} // namespace

class TestInfoFilesText : public QObject {
    Q_OBJECT
private slots:
    // The thumb lines carry no indentation, and come in banner, poster, landscape order, the
    // landscape one from the backdrop URL.
    void tmdbShowWithTVDBId() {
        QCOMPARE(
            BuildTVShowNFO(tmdbShow(), QDate(2026, 3, 5)).toUtf8(),
            crlf({"<tvshow>", "  <title>Game of Crowns (2011)</title>",
                  "  <originaltitle>Game of Crowns</originaltitle>",
                  "  <showtitle>Game of Crowns</showtitle>", "  <plot>Nine noble families fight.</plot>",
                  "<thumb aspect=\"banner\" preview=\"https://img.example/t/banner.jpg\">"
                  "https://img.example/t/banner.jpg</thumb>",
                  "<thumb aspect=\"poster\" preview=\"https://img.example/p/poster.jpg\">"
                  "https://img.example/p/poster.jpg</thumb>",
                  "<thumb aspect=\"landscape\" preview=\"https://img.example/b/fan.jpg\">"
                  "https://img.example/b/fan.jpg</thumb>",
                  "  <uniqueid type=\"tmdb\" default=\"true\">1399</uniqueid>",
                  "  <uniqueid type=\"tvdb\" default=\"false\">72449</uniqueid>",
                  "  <premiered>2011-04-17</premiered>", "  <year>2011</year>", "  <status>Ended</status>",
                  "  <studio>HBX</studio>", "  <dateadded>2026-03-05</dateadded>", "</tvshow>"}));
    }

    // For a TVDB show only one uniqueid is written, marked default; an empty banner URL drops its
    // thumb line, while an empty status still gives an empty element.
    void tvdbShowWithoutBanner() {
        TVShowNFORow s = tmdbShow();
        s.provider = "TVDB";
        s.providerid = "121361";
        s.tvdbid = "121361";
        s.bannerurl.clear();
        s.status.clear(); // missing values are written empty
        QCOMPARE(BuildTVShowNFO(s, QDate(2026, 12, 31)).toUtf8(),
                 crlf({"<tvshow>", "  <title>Game of Crowns (2011)</title>",
                       "  <originaltitle>Game of Crowns</originaltitle>",
                       "  <showtitle>Game of Crowns</showtitle>", "  <plot>Nine noble families fight.</plot>",
                       "<thumb aspect=\"poster\" preview=\"https://img.example/p/poster.jpg\">"
                       "https://img.example/p/poster.jpg</thumb>",
                       "<thumb aspect=\"landscape\" preview=\"https://img.example/b/fan.jpg\">"
                       "https://img.example/b/fan.jpg</thumb>",
                       "  <uniqueid type=\"tvdb\" default=\"true\">121361</uniqueid>",
                       "  <premiered>2011-04-17</premiered>", "  <year>2011</year>", "  <status></status>",
                       "  <studio>HBX</studio>", "  <dateadded>2026-12-31</dateadded>", "</tvshow>"}));
    }

    // The stream block every episode block ends with when file information is asked for; height
    // comes before width.
    void mergedFileOfTwoEpisodes() {
        const QStringList fileInfo{"  <fileinfo>",
                                   "    <streamdetails>",
                                   "      <video>",
                                   "        <codec>H264</codec>",
                                   "        <height>1080</height>",
                                   "        <width>1920</width>",
                                   "        <format>1080p</format>",
                                   "      </video>",
                                   "      <audio>",
                                   "        <codec>AC3</codec>",
                                   "        <channels>6</channels>",
                                   "        <layout>5.1(side)</layout>",
                                   "      </audio>",
                                   "    </streamdetails>",
                                   "  </fileinfo>"};
        // premiered takes the first-aired year and aired the full date; the network fills both
        // studio and network.
        auto block = [&](const QString& number, const QString& title, const QString& id,
                         const QString& aired) {
            return QStringList{"<episodedetails>",
                               "  <title>" + title + "</title>",
                               "  <showtitle>Stargate SG-1</showtitle>",
                               "  <season>2</season>",
                               "  <episode>" + number + "</episode>",
                               "  <plot>Plot of " + title + ".</plot>",
                               "  <uniqueid type=\"tvdb\" default=\"true\">" + id + "</uniqueid>",
                               "  <premiered>1997</premiered>",
                               "  <aired>" + aired + "</aired>",
                               "  <studio>Showtime</studio>",
                               "  <network>Showtime</network>"} +
                   fileInfo + QStringList{"</episodedetails>"};
        };
        const QList<EpisodeNFORow> rows{episode(7, "Part One", "1001", "1998-08-07"),
                                        episode(8, "Part Two", "1002", "1998-08-14")};
        // Two rows give two complete blocks one after the other, with no element around them.
        QCOMPARE(BuildEpisodeNFO(rows, true).toUtf8(), crlf(block("7", "Part One", "1001", "1998-08-07") +
                                                            block("8", "Part Two", "1002", "1998-08-14")));
    }

    // Without file information the block ends right after the network line.
    void fileInfoOnlyWithFFprobe() {
        const QString text = BuildEpisodeNFOBlock(episode(1, "Pilot", "9", "1997-07-27"), false);
        QVERIFY(!text.contains("fileinfo"));
        QVERIFY(!text.contains("codec"));
        QVERIFY(text.endsWith("  <network>Showtime</network>\r\n</episodedetails>\r\n"));
    }

    // The resolution is split at its first 'x': the part before is the width, the rest the height.
    // With no 'x' all of it is the height and the width is empty, so "1x2x3" gives width "1" and
    // height "2x3".
    void resolution_data() {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("width");
        QTest::newRow("width x height") << "1920x1080"
                                        << "1080"
                                        << "1920";
        QTest::newRow("no x") << "720"
                              << "720"
                              << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("first x only") << "1x2x3"
                                      << "2x3"
                                      << "1";
    }
    void resolution() {
        QFETCH(QString, resolution);
        QFETCH(QString, height);
        QFETCH(QString, width);
        EpisodeNFORow e = episode(1, "Pilot", "9", "1997-07-27");
        e.videoresolution = resolution;
        const QString text = BuildEpisodeNFOBlock(e, true);
        QVERIFY(text.contains("        <height>" + height + "</height>\r\n        <width>" + width +
                              "</width>\r\n"));
    }

    // Values with markup characters, quotes, line breaks and characters XML cannot carry still give
    // well-formed files, and a reader gets the texts back (line breaks as LF, as XML normalises them).
    void textsSurviveAsXml() {
        // The plot holds markup characters, quotes, an LF, a CRLF and the control character 0x01;
        // read back, the CRLF is an LF and 0x01 is gone.
        const QString plot = "Tom & Jerry <live> \"again\"\nsecond line\r\nthird\x01 line";
        const QString readBack = "Tom & Jerry <live> \"again\"\nsecond line\nthird line";
        TVShowNFORow s = tmdbShow();
        s.overview = plot;
        s.name = "Law & Order <SVU>";
        s.bannerurl = "https://img.example/a?x=1&y=\"2\"";
        EpisodeNFORow e = episode(1, "R&D <1>", "9", "1997-07-27");
        e.overview = plot;

        QString error;
        const QStringList show = xmlTexts(BuildTVShowNFO(s, QDate(2026, 1, 1)), &error);
        QCOMPARE(error, QString());
        QVERIFY(show.contains(readBack));
        QVERIFY(show.contains("Law & Order <SVU>"));
        // The URL's '&' and quotes must survive both in the preview attribute and in the element
        // text.
        QCOMPARE(show.count("https://img.example/a?x=1&y=\"2\""), 2);

        const QString episodeText = BuildEpisodeNFO({e, e}, true);
        const QStringList episodes = xmlTexts(episodeText, &error);
        QCOMPARE(error, QString());
        QCOMPARE(episodes.count(readBack), 2);
        QCOMPARE(episodes.count("R&D <1>"), 2);
        // In the raw text each line break becomes CRLF, 0x01 is dropped and '&', '<', '>' and '"'
        // are written as entities.
        QVERIFY(
            episodeText.contains("  <plot>Tom &amp; Jerry &lt;live&gt; &quot;again&quot;\r\nsecond line\r\n"
                                 "third line</plot>\r\n"));
        // No LF may appear without a CR before it.
        QVERIFY(!episodeText.contains(QRegularExpression("[^\r]\n")));
    }

    void savedBytes() {
        TempFolder tmp;
        const QString file = tmp.writeFile("tvshow.nfo", "older, longer content than the new one");
        // The longer old content must not survive past the new text, and é must be saved as its
        // two UTF-8 bytes.
        QVERIFY(SaveNFOText(file, "<x>\u00e9</x>\r\n"));
        QCOMPARE(tmp.readFile(file), QByteArray("<x>\xc3\xa9</x>\r\n"));
        // A path below a regular file cannot be created, so the save reports false.
        QVERIFY(!SaveNFOText(tmp.writeFile("blocker", "file") + "/tvshow.nfo", "x"));
    }

    // An empty name is refused even without protection; a new file may always be written.
    void mayWrite_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("neverOverwrite");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty name") << "" << false << false;
        QTest::newRow("new file") << "new.nfo" << true << true;
        QTest::newRow("existing, protected") << "old.nfo" << true << false;
        QTest::newRow("existing, replaced") << "old.nfo" << false << true;
    }
    void mayWrite() {
        QFETCH(QString, name);
        QFETCH(bool, neverOverwrite);
        QFETCH(bool, expected);
        TempFolder tmp;
        tmp.writeFile("old.nfo", "x");
        // An empty name is passed as it is rather than turned into a path inside the folder.
        QCOMPARE(MayWriteNFO(name.isEmpty() ? name : tmp.path(name), {neverOverwrite, false}), expected);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestInfoFilesText)
#include "test_infofiles_text.moc"
