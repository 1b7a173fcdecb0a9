/*
 * Tests DetectShowSeasonEpisode, which pulls a lower-cased title, a season and an episode out of a
 * file name. A table of named cases covers years, picture sizes, paths and separators. A
 * randomised run checks that the matcher gives the same result as detectByExpression, a
 * regular-expression restatement of the rule. Each table row starts the call with title "given",
 * season -7 and episode -8, so a row shows which outputs change when detection fails.
 */
#include "engine/detection.h"
#include "support/testmain.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The rule as a regular expression, for comparison with the matcher: the leftmost match that is not a
// picture size, the title before it and before any picture size passed over, separators blanked and trimmed,
// the first " " + year bracketed.
bool detectByExpression(const QString& name, QString& title, int& season, int& episode) {
    // Optional "season" word or "s", then one to four digits, then an "episode" word with optional
    // separators or a single "e" or "x", then one to four digits. The last group is greedy:
    // "s01e02345" gives episode "0234", i.e. 234. In "s12345e01" no match starts at the "s", so
    // the scan takes "2345e01", giving season 2345 and title "show s1".
    static const QRegularExpression mark("(season[\\._ ]?|[s])?([0-9][0-9]?[0-9]?[0-9]?)([\\._ "
                                         "]?episode[\\._ ]?|[ex])([0-9][0-9]?[0-9]?[0-9]?)");
    // Start of the first picture size passed over; once set, the title ends there even if the mark
    // comes later.
    qsizetype titleEnd = -1;
    QString prepared = name;
    // Characters below 33 (controls and blank) are trimmed from both ends.
    while (!prepared.isEmpty() && prepared.back().unicode() < 33)
        prepared.chop(1);
    while (!prepared.isEmpty() && prepared.front().unicode() < 33)
        prepared.remove(0, 1);
    // Only ASCII A to Z are lower-cased, so "ÉCOLE" becomes "École".
    for (QChar& c : prepared)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    for (QRegularExpressionMatchIterator it = mark.globalMatch(prepared); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int w = m.captured(2).toInt();
        const int h = m.captured(4).toInt();
        // A picture size has no season prefix, an "x" separator, a height of 200 to 4320 and a
        // width-to-height ratio of 1.2 to 2.4. 1920x1080 (ratio 1.78) and 720x576 (ratio 1.25) are
        // skipped. 2019x101 (height below 200), 2019x201 (ratio 10) and 2x264 (ratio 0.008) are
        // episode marks.
        if (m.captured(1).isEmpty() && m.captured(3) == "x" && h >= 200 && h <= 4320 &&
            double(w) / h >= 1.2 && double(w) / h <= 2.4) {
            if (titleEnd < 0)
                titleEnd = m.capturedStart();
            continue;
        }
        // The title is the text before the first skipped picture size, or before this match when
        // none was skipped.
        title = prepared.left(titleEnd < 0 ? m.capturedStart() : titleEnd);
        for (QChar& c : title)
            if (c == u'.' || c == u'-' || c == u':' || c == u'_')
                c = u' ';
        while (!title.isEmpty() && title.back().unicode() < 33)
            title.chop(1);
        while (!title.isEmpty() && title.front().unicode() < 33)
            title.remove(0, 1);
        static const QRegularExpression fourDigits("^[0-9]{4}$");
        // The last four characters must be digits between 1901 and 2099 in a title of more than
        // six characters. Then the first " " plus year is bracketed: "show 2010 part 2010" becomes
        // "show (2010) part 2010".
        if (title.size() > 6 && fourDigits.match(title.right(4)).hasMatch() &&
            title.right(4).toInt() > 1900 && title.right(4).toInt() < 2100)
            title.replace(title.indexOf(" " + title.right(4)), 5, " (" + title.right(4) + ")");
        season = m.captured(2).toInt();
        episode = m.captured(4).toInt();
        return true;
    }
    // No mark at all: the outputs are left as the caller passed them.
    return false;
}

} // namespace

class TestDetectNames : public QObject {
    Q_OBJECT
private slots:
    void detection_data();
    void detection();
    void matcherAgreesWithTheExpression();
};

void TestDetectNames::detection_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("currentShowOnly");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("season");
    QTest::addColumn<int>("episode");
    QTest::addColumn<bool>("result");

    // The caller's values before the call: "given", -7 and -8.
    const auto row = [](const char* name, const QString& file, bool currentShowOnly, const QString& title,
                        int season, int episode, bool result) {
        QTest::newRow(name) << file << currentShowOnly << title << season << episode << result;
    };
    // Rows where the mark starts the name show that an empty title counts as a failure unless
    // currentShowOnly is set, yet title is still set to "" while season and episode keep -7 and
    // -8.
    row("720p", "The.Office.S02E05.720p.mkv", false, "the office", 2, 5, true);
    row("year after title", "Doctor.Who.2005.S01E01.mkv", false, "doctor who (2005)", 1, 1, true);
    row("four digits, no year", "The 4400 S01E01", false, "the 4400", 1, 1, true);
    row("1x02", "Show 1x02", false, "show", 1, 2, true);
    row("words", "Lost season 2 episode 10", false, "lost", 2, 10, true);
    row("words capitalised", "Show Season 1 Episode 2.avi", false, "show", 1, 2, true);
    row("words without title, off", "Season 1 Episode 2.avi", false, "", -7, -8, false);
    row("words without title, on", "Season 1 Episode 2.avi", true, "", 1, 2, true);
    row("no title, off", "S01E02.mkv", false, "", -7, -8, false);
    row("no title, on", "S01E02.mkv", true, "", 1, 2, true);
    row("double episode", "Show.S01E02E03", false, "show", 1, 2, true);
    row("year joined to title", "abc2010 s01e01", false, "abc2010", 1, 1, true);
    row("first year only", "show 2010 part 2010 s01e01", false, "show (2010) part 2010", 1, 1, true);
    row("year 2100 is none", "Show Name 2100 S01E01", false, "show name 2100", 1, 1, true);
    row("year only from digits", "Show X $7D0 S01E01", false, "show x $7d0", 1, 1, true);
    row("no mark", "holiday video.mkv", false, "given", -7, -8, false);
    // Only the last path component, after either "\\" or "/", is searched, so marks in folder
    // names are ignored.
    row("windows path", "C:\\TV\\The.Wire.S03E07.mkv", false, "the wire", 3, 7, true);
    row("linux path", "/srv/tv/Lost.S01E01.Pilot/Season S02E02 extras/The.Wire.S03E07.mkv", false, "the wire",
        3, 7, true);
    row("mark only in folder", "/srv/tv/Some.Show.S09E09/Pilot.Extras.mkv", false, "given", -7, -8, false);
    row("mixed delimiters", "D:\\tv/Show.S05E05.Pack\\Ep.1x02.mkv", false, "ep", 1, 2, true);
    row("resolution before mark", "Show.1920x1080.S01E02.mkv", false, "show", 1, 2, true);
    // "1920x1080" here is a picture size and is passed over, so the later "2x05" is the mark and
    // the title ends before the size.
    row("1080 before x mark", "Stargate SG-1 1920x1080 2x05", false, "stargate sg 1", 2, 5, true);
    row("576 before x mark", "Stargate SG-1 720x576 2x08", false, "stargate sg 1", 2, 8, true);
    row("720 before x mark", "Stargate SG-1 1280x720 2x11", false, "stargate sg 1", 2, 11, true);
    row("2160 and more before x mark", "Stargate.SG-1.3840x2160.HDR.2x09.mkv", false, "stargate sg 1", 2, 9,
        true);
    row("title ends at first size", "Show.1280x720.Extra.1920x1080.S01E02", false, "show", 1, 2, true);
    row("year before size", "Doctor.Who.2005.1920x1080.S01E01", false, "doctor who (2005)", 1, 1, true);
    row("size first", "1920x1080.S01E02.mkv", false, "", -7, -8, false);
    row("resolution after mark", "Show.S01E02.1920x1080.mkv", false, "show", 1, 2, true);
    row("resolution only", "Holiday.1920x1080.mkv", false, "given", -7, -8, false);
    // A size-shaped pair with an "s" prefix or an "e" separator is read as season and episode, not
    // as a picture size.
    row("resolution with s", "Show.s1280x720.mkv", false, "show", 1280, 720, true);
    row("one-digit season is no resolution", "Show.2x264.mkv", false, "show", 2, 264, true);
    row("year season by x", "The.Tonight.Show.2019x101.mkv", false, "the tonight show", 2019, 101, true);
    row("year season by x, tall", "The.Tonight.Show.2019x201.mkv", false, "the tonight show", 2019, 201,
        true);
    row("year season by episode", "Show.2019.episode.101.mkv", false, "show", 2019, 101, true);
    row("size by e is a mark", "Show.1280e720.mkv", false, "show", 1280, 720, true);
    // The only "x" pair is a picture size and nothing else forms a mark, so detection fails and
    // title keeps "given".
    row("resolution in brackets", "[Grp] Show - 01 [1280x720].mkv", false, "given", -7, -8, false);
    row("sizes", "640x480 1280x720 3840x2160.mkv", false, "given", -7, -8, false);
    row("codec", "Show.S01E02.HDTV.x264-GRP.mkv", false, "show", 1, 2, true);
    row("four-digit season", "Show.S2010E01.mkv", false, "show", 2010, 1, true);
    row("four-digit season with x", "Show 2010x01", false, "show", 2010, 1, true);
    row("five digits", "Show.S12345E01.mkv", false, "show s1", 2345, 1, true);
    row("long episode", "Show.S01E02345.mkv", false, "show", 1, 234, true);
    row("dashes", "9-1-1.S02E03.mkv", false, "9 1 1", 2, 3, true);
    row("separators", "Marvel's_Agents:of-S.H.I.E.L.D.s01e01", false, "marvel's agents of s h i e l d", 1, 1,
        true);
    row("non-ASCII", "Café.S01E01.mkv", false, "café", 1, 1, true);
    row("only ASCII lower-cased", "ÉCOLE.S01E01.mkv", false, "École", 1, 1, true);
    row("trimmed", "  \t The Show - S01E01  ", false, "the show", 1, 1, true);
    row("empty", "", false, "given", -7, -8, false);
    // A blank name fails even with currentShowOnly set, and every output keeps its preset value.
    row("blank", "   ", true, "given", -7, -8, false);
}

void TestDetectNames::detection() {
    QFETCH(QString, fileName);
    QFETCH(bool, currentShowOnly);
    QString title = "given";
    int season = -7;
    int episode = -8;
    QTEST(DetectShowSeasonEpisode(fileName, title, season, episode, currentShowOnly), "result");
    QTEST(title, "title");
    QTEST(season, "season");
    QTEST(episode, "episode");
}

// The fixed seed makes any failing name repeat on every run. Names of 1 to 27 characters are drawn
// from letters of the mark words, digits, upper-case letters and separators. The alphabet has no
// path separator, so the regular expression needs no path handling. currentShowOnly is true
// because the expression has no rule rejecting an empty title.
void TestDetectNames::matcherAgreesWithTheExpression() {
    // Random names over the characters the rule looks at, so that near-misses are frequent.
    const QString alphabet = "seasonpidxEXS0123456789012345._- \t";
    QRandomGenerator random(20261212);
    for (int i = 0; i < 50000; ++i) {
        QString name;
        const int length = random.bounded(1, 28);
        for (int k = 0; k < length; ++k)
            name += alphabet[random.bounded(int(alphabet.size()))];
        QString expectedTitle, title;
        int expectedSeason = -1, expectedEpisode = -1, season = -1, episode = -1;
        const bool expected = detectByExpression(name, expectedTitle, expectedSeason, expectedEpisode);
        const bool result = DetectShowSeasonEpisode(name, title, season, episode, true);
        // On a mismatch the message shows the name, the matcher's title, season and episode, and
        // then the expression's.
        QVERIFY2(result == expected && title == expectedTitle && season == expectedSeason &&
                     episode == expectedEpisode,
                 qPrintable(QString("'%1': '%2' %3 %4 instead of '%5' %6 %7")
                                .arg(name, title)
                                .arg(season)
                                .arg(episode)
                                .arg(expectedTitle)
                                .arg(expectedSeason)
                                .arg(expectedEpisode)));
    }
}

TALLOWMERE_TEST_GUILESS_MAIN(TestDetectNames)
#include "test_detect_names.moc"
