/*
 * Tests the naming engine. BuildFileNameFromRows turns a format of %-codes and [ ] repeat blocks
 * into a file or folder name, and separate tests cover ParseCodeWidth, CapitalizeFirstLetter,
 * ApplyReplaceChars and ExpandFormatCodes. Data rows start from defaults(), which forces two-digit
 * seasons and installs the default replacement table, and from row(), one cached episode paired
 * with a probed file; with() and changed() copy these and change one thing per case. Negative ids
 * use built-in example values instead of the rows, which is how the previews are checked, while a
 * positive id with no rows gives "NAME BUILDING FAILED". Flags packs the rename, extension and
 * path switches into one int column.
 */
#include "engine/naming.h"

#include <QTest>

namespace {

// Each pair maps an original text to its replacement, and an empty replacement deletes the text.
// Entries are applied in list order, as the "in list order" row of applyReplaceChars shows.
TReplaceCharsList defaultReplaceChars() {
    return {{"*", "x"}, {"\"", "`"}, {"'", "`"}, {"/", "_"}, {"\\", "_"}, {"#", ""},
            {"?", ""},  {"<", ""},   {">", ""},  {":", ""},  {"|", "."}};
}

NamingSettings defaults() {
    NamingSettings s;
    // With this on, %SZ gives at least two digits even though row() sets MaxLenSeason to 1, so
    // season 2 becomes "02".
    s.SeasonNrAtLeast2Chars = true;
    s.ReplaceChars = defaultReplaceChars();
    return s;
}

// Starts from a fresh copy of the defaults, so each lambda only says what differs in its case.
NamingSettings with(std::function<void(NamingSettings&)> change) {
    NamingSettings s = defaults();
    change(s);
    return s;
}

// A cached episode of a show with two-digit seasons and episodes, paired with a probed file.
NamingRow row(int season, int episode, const QString& title) {
    NamingRow r;
    r.ShowTitle = "Show";
    r.NameYear = "Show (2000)";
    r.FirstAiredYear = "2000";
    r.TVDBID = "123";
    r.EpisodeTitle = title;
    r.FirstAired = "2001-01-01";
    r.Season = season;
    // %SZ pads the season to MaxLenSeason, or 2 under the default setting, and %EZ pads the
    // episode to MaxLenEpisode; for episode 7 that gives "07".
    r.MaxLenSeason = 1;
    r.Episode = episode;
    r.MaxLenEpisode = 2;
    r.AudioCodec = "AAC";
    r.AudioChannels = "2ch";
    r.AudioLayout = "stereo";
    r.VideoCodec = "H264";
    r.VideoResolution = "1920x1080";
    r.VideoFormat = "1080p";
    // The extension .MKV comes from this path and is written in lower case as ".mkv" in the "file
    // extension" row. The dot in the folder name "some.dir" is not an extension, as the
    // "/v.d/file" row shows.
    r.FullFileName = "/videos/some.dir/show file.MKV";
    return r;
}

// Takes the row by value, so the lambda changes a copy and the row passed in stays as it was.
NamingRow changed(NamingRow r, std::function<void(NamingRow&)> change) {
    change(r);
    return r;
}

using Rows = QList<NamingRow>;

} // namespace

// Both types must be registered with the meta-type system before addColumn and QFETCH can carry
// them.
Q_DECLARE_METATYPE(NamingSettings)
Q_DECLARE_METATYPE(Rows)

class TestNamingEngine : public QObject {
    Q_OBJECT
private slots:
    void buildFileName_data();
    void buildFileName();
    void parseCodeWidth_data();
    void parseCodeWidth();
    void capitalizeFirstLetter_data();
    void capitalizeFirstLetter();
    void applyReplaceChars_data();
    void applyReplaceChars();
    void expandWithoutCodesIsEmpty();
};

// Separate bits let a row combine switches, as in Rename | Ext; buildFileName turns each bit back
// into its own bool argument.
enum Flags { None = 0, Rename = 1, Ext = 2, Path = 4 };

void TestNamingEngine::buildFileName_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("id");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("flags");
    QTest::addColumn<NamingSettings>("settings");
    QTest::addColumn<QString>("expected");

    // The default format: the name with year, the padded season, the first episode, then an "x%EZ"
    // for each further episode, and the first title.
    const QString def = "%NFY - %SZx%EZ[x%EZ] - %T";
    const NamingSettings d = defaults();
    // Season 2 episodes 7, 8 and 9, so merged-file rows can show one, two or three repeats of a
    // block.
    const Rows one{row(2, 7, "Title7")};
    const Rows two{row(2, 7, "Title7"), row(2, 8, "Title8")};
    const Rows three{row(2, 7, "Title7"), row(2, 8, "Title8"), row(2, 9, "Title9")};

    // The examples of the engine and of the preferences previews.
    QTest::newRow("default, one example")
        << def << -1 << Rows{} << int(None) << d << "Stargate SG-1 (1997) - 02x07 - Message in a bottle";
    // Id -2 uses two example episodes, so the block repeats once; the second example title appears
    // only where the format repeats %T.
    QTest::newRow("default, two examples")
        << def << -2 << Rows{} << int(None) << d << "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle";
    // Any id below -2 tested here, such as -5, gives the one-example result.
    QTest::newRow("id -5 is like -1")
        << def << -5 << Rows{} << int(None) << d << "Stargate SG-1 (1997) - 02x07 - Message in a bottle";
    QTest::newRow("title per episode, two examples")
        << "%N s%SZe%EZ-%T[-s%SZe%EZ-%T]" << -2 << Rows{} << int(None) << d
        << "Stargate SG-1 s02e07-Message in a bottle-s02e08-Family";
    QTest::newRow("titles joined, two examples")
        << "%NFY - %SZx%EZ[x%EZ] - %T[, %T]" << -2 << Rows{} << int(None) << d
        << "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle, Family";
    QTest::newRow("episode range, two examples") << "%N s%SZe%EZ[-%EZ] - %T" << -2 << Rows{} << int(None) << d
                                                 << "Stargate SG-1 s02e07-08 - Message in a bottle";
    QTest::newRow("dashed pairs, two examples")
        << "%NFY - %SZx%EZ[-%SZx%EZ] - %T" << -2 << Rows{} << int(None) << d
        << "Stargate SG-1 (1997) - 02x07-02x08 - Message in a bottle";
    QTest::newRow("menu entry 6, two examples")
        << "%N s%SZe%EZ[-%SZe%EZ] - %T[, %T]" << -2 << Rows{} << int(None) << d
        << "Stargate SG-1 s02e07-02e08 - Message in a bottle, Family";
    QTest::newRow("ep prefix repeated") << "%N ep%EZ[-ep%EZ] - %T" << -2 << Rows{} << int(None) << d
                                        << "Stargate SG-1 ep07-ep08 - Message in a bottle";
    QTest::newRow("words around codes") << "%N, Season %SZ Episode %EZ, %T" << -1 << Rows{} << int(None) << d
                                        << "Stargate SG-1, Season 02 Episode 07, Message in a bottle";
    // The Path switch keeps the format's backslash as a folder separator; in the "folder format as
    // a name" row, without it, the same backslash becomes "_".
    QTest::newRow("folder, season only")
        << "%N\\%SZ" << -1 << Rows{} << int(Path) << d << "Stargate SG-1\\02";
    QTest::newRow("folder, plain season")
        << "%N\\Season %S" << -1 << Rows{} << int(Path) << d << "Stargate SG-1\\Season 2";
    QTest::newRow("upper-case letters around codes")
        << "%N S%SZE%EZ %T" << -1 << Rows{} << int(None) << d << "Stargate SG-1 S02E07 Message in a bottle";
    // %.F, %.V and %.A put a dot before each value. Previews always show the example media values,
    // even with probing off in these defaults.
    QTest::newRow("media codes") << "%N - %SZx%EZ - %T%.F%.V%.A" << -1 << Rows{} << int(None) << d
                                 << "Stargate SG-1 - 02x07 - Message in a bottle.720p.H264.AC3";
    QTest::newRow("all media codes plain") << "%A %C %L %V %R %F %D %TVDBID" << -1 << Rows{} << int(None) << d
                                           << "AC3 6ch 5.1 H264 1280x720 720p 1998-08-07 72449";
    // The Ext switch adds the example extension .mp4 to previews, and SetCapsExtensions=1 writes
    // it in upper case.
    QTest::newRow("preview with extension")
        << def << -1 << Rows{} << int(Ext) << d << "Stargate SG-1 (1997) - 02x07 - Message in a bottle.mp4";
    QTest::newRow("upper-case extension")
        << def << -2 << Rows{} << int(Ext) << with([](NamingSettings& s) { s.SetCapsExtensions = 1; })
        << "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle.MP4";
    // Lower-case codes expand like their upper-case forms.
    QTest::newRow("lower-case codes") << "%nfy %sz%ez %t" << -1 << Rows{} << int(None) << d
                                      << "Stargate SG-1 (1997) 0207 Message in a bottle";

    // Repeat blocks of merged files.
    QTest::newRow("single row, block vanishes")
        << def << 10 << one << int(Rename) << d << "Show (2000) - 02x07 - Title7";
    // The block repeats once for each row after the first, giving x08x09, while %T outside the
    // block keeps only the first title.
    QTest::newRow("three merged episodes")
        << def << 10 << three << int(Rename) << d << "Show (2000) - 02x07x08x09 - Title7";
    // A block with no codes is dropped no matter how many rows there are, because there is nothing
    // in it to repeat.
    QTest::newRow("block without codes, one")
        << "%T[ extra]" << -1 << Rows{} << int(None) << d << "Message in a bottle";
    QTest::newRow("block without codes, two")
        << "%T[ extra]" << -2 << Rows{} << int(None) << d << "Message in a bottle";
    QTest::newRow("block without codes, three")
        << "%T[ extra]" << 10 << three << int(Rename) << d << "Title7";
    // Each block repeats on its own: with three rows the first gives ", Title8, Title9" and the
    // second " & 8 & 9", where %E has no padding.
    QTest::newRow("two blocks") << "%T[, %T][ & %E]" << 10 << two << int(Rename) << d << "Title7, Title8 & 8";
    QTest::newRow("two blocks, three rows")
        << "%T[, %T][ & %E]" << 10 << three << int(Rename) << d << "Title7, Title8, Title9 & 8 & 9";
    // The first title keeps its brackets as text. The second, placed into a block, comes out as "B
    // y" with its brackets gone.
    QTest::newRow("brackets in titles") << "%T[ + %T]" << 10 << Rows{row(1, 1, "A [x]"), row(1, 2, "B [y]")}
                                        << int(Rename) << d << "A [x] + B y";
    // The same block text written twice is expanded at each place: both give "x08" for the second
    // row.
    QTest::newRow("same block twice")
        << "%EZ[x%EZ] %T[x%EZ]" << 10 << two << int(Rename) << d << "07x08 Title7x08";

    // Widths.
    QTest::newRow("%S3") << "%S3" << -1 << Rows{} << int(None) << d << "002";
    QTest::newRow("%E3 and %S3") << "%S3-%E3" << -1 << Rows{} << int(None) << d << "002-007";
    // Only the first %S is looked at for a width. Here that is %SZ, so %S3 stays plain %S followed
    // by the text "3", giving "23".
    QTest::newRow("%S3 after %SZ") << "%SZx%EZ - %S3" << -1 << Rows{} << int(None) << d << "02x07 - 23";
    // Width 0 adds no padding, and the 0 stays as text after the season: "2" then "0".
    QTest::newRow("%S0 gives no width") << "%S0" << -1 << Rows{} << int(None) << d << "20";
    QTest::newRow("%SZ at least 2") << "%SZ %S" << 10 << one << int(Rename) << d << "02 2";
    QTest::newRow("%SZ not forced") << "%SZ %S" << 10 << one << int(Rename)
                                    << with([](NamingSettings& s) { s.SeasonNrAtLeast2Chars = false; })
                                    << "2 2";
    QTest::newRow("%SZ wider than 2")
        << "%SZ" << 10 << Rows{changed(row(2, 7, "T"), [](NamingRow& r) { r.MaxLenSeason = 3; })}
        << int(Rename) << d << "002";
    // Negative numbers keep their sign and are padded after it, so -1 becomes "-01".
    QTest::newRow("season -1") << "%SZx%EZ" << 10 << Rows{row(-1, -1, "T")} << int(Rename) << d << "-01x-01";

    // Codes are read in the format's own text only, never inside a value.
    QTest::newRow("show name with %T")
        << "%N - %T" << 10 << Rows{changed(row(1, 1, "Pilot"), [](NamingRow& r) { r.ShowTitle = "Show %T"; })}
        << int(Rename) << d << "Show %T - Pilot";
    QTest::newRow("title with %N") << "%T" << 10 << Rows{row(1, 1, "Keep %N")} << int(Rename) << d
                                   << "Keep %N";
    QTest::newRow("title with a width code") << "%N - %SZx%EZ - %T" << 10 << Rows{row(1, 1, "Zero %S9 hero")}
                                             << int(Rename) << d << "Show - 01x01 - Zero %S9 hero";
    // Codes inside a title are copied as text. Only the format's own %.A is expanded, adding
    // ".AAC" because probing is on.
    QTest::newRow("title with number and media codes")
        << "%T%.A" << 10 << Rows{row(1, 1, "%S %E %EZ %.A %F %D")} << int(Rename)
        << with([](NamingSettings& s) { s.EnableFFprobe = true; }) << "%S %E %EZ %.A %F %D.AAC";
    QTest::newRow("codes inside a repeated value")
        << "%T[ + %T]" << 10 << Rows{row(1, 1, "One"), row(1, 2, "%N %T")} << int(Rename) << d
        << "One + %N %T";
    // The block gives only the second row's title, "3 Days"; its leading 3 is not read as a width
    // for %S, so the result is "2" followed by "3 Days".
    QTest::newRow("digit of a value is no width")
        << "%S[%T]" << 10 << Rows{row(2, 7, "Title7"), row(2, 8, "3 Days")} << int(Rename) << d << "23 Days";
    // A media value holding "%A" is copied as ".%A" and not expanded again.
    QTest::newRow("media value with a code")
        << "%.V%.A" << 10 << Rows{changed(row(1, 1, "T"), [](NamingRow& r) { r.VideoCodec = "%A"; })}
        << int(Rename) << with([](NamingSettings& s) { s.EnableFFprobe = true; }) << ".%A.AAC";

    // Values enter cleaned: line breaks and tabs become blanks, other controls are dropped.
    QTest::newRow("line breaks and tabs in a title")
        << "%T - %N" << 10 << Rows{row(1, 1, "Line one\r\nLine two\nthree\rfour\tfive")} << int(Rename) << d
        << "Line one Line two three four five - Show";
    // \x01, \x1f, DEL and NUL are all removed from the title, leaving "abc".
    QTest::newRow("controls and DEL dropped") << "%T" << 10
                                              << Rows{row(1, 1,
                                                          QString("a\x01"
                                                                  "b\x1f\x7f") +
                                                              QChar(0) + "c")}
                                              << int(Rename) << d << "abc";
    // Unicode embedding, override and isolate controls in the name and title are removed, so
    // neither can reorder the text shown.
    QTest::newRow("bidirectional controls dropped")
        << "%N - %T" << 10
        << Rows{changed(row(1, 1, QString::fromUtf8("evil\u202Egpj.exe")),
                        [](NamingRow& r) {
                            r.ShowTitle =
                                QString::fromUtf8("\u202A\u202B\u202C\u202DS\u2066\u2067\u2068\u2069");
                        })}
        << int(Rename) << d << "S - evilgpj.exe";
    // Cleaning covers every value field, not just titles. With the replacement list cleared the
    // "|" separators stay, so each field can be checked: "1920\nx1080" becomes "1920 x1080".
    QTest::newRow("other values cleaned") << "%NFY|%D|%Y|%TVDBID|%.V|%R" << 10
                                          << Rows{changed(row(1, 1, "T"),
                                                          [](NamingRow& r) {
                                                              r.NameYear = "Show\n(2000)";
                                                              r.FirstAired = "2001\t01";
                                                              r.FirstAiredYear = "20\x03"
                                                                                 "00";
                                                              r.TVDBID = "12\r3";
                                                              r.VideoCodec = "H\x7f"
                                                                             "264";
                                                              r.VideoResolution = "1920\nx1080";
                                                          })}
                                          << int(Rename) << with([](NamingSettings& s) {
                                                 s.EnableFFprobe = true;
                                                 s.ReplaceChars.clear();
                                             })
                                          << "Show (2000)|2001 01|2000|12 3|.H264|1920 x1080";
    // Control characters written in the format itself are kept; only values are cleaned.
    QTest::newRow("format's own controls stay")
        << "%T\x01x" << 10 << Rows{row(1, 1, "a")} << int(Rename) << d << "a\x01x";
    QTest::newRow("a lone percent stays")
        << "100% %N" << -1 << Rows{} << int(None) << d << "100% Stargate SG-1";
    // %NY gives the plain show name unless NameYearDefault is set, and then it gives NameYear; the
    // examples do not set it.
    QTest::newRow("%NY without default year") << "%NY" << -1 << Rows{} << int(None) << d << "Stargate SG-1";
    QTest::newRow("%NY with default year")
        << "%NY" << 10 << Rows{changed(row(1, 1, "T"), [](NamingRow& r) { r.NameYearDefault = true; })}
        << int(Rename) << d << "Show (2000)";

    // Title case.
    const NamingSettings words = with([](NamingSettings& s) {
        s.SetCapsTitles = tcEachWord;
        s.ReplaceChars.clear();
    });
    // A letter after a hyphen or an apostrophe starts a new word and is upper-cased.
    QTest::newRow("each word, x-files")
        << "%T" << 10 << Rows{row(1, 1, "the x-files")} << int(Rename) << words << "The X-Files";
    QTest::newRow("each word, o'neill")
        << "%T" << 10 << Rows{row(1, 1, "o'neill")} << int(Rename) << words << "O'Neill";
    // Each word is lower-cased in full, then only a first letter from a to z is upper-cased. So
    // "ÉCOLE" becomes "école", and the word after "(" becomes "The".
    QTest::newRow("each word, full lower-casing")
        << "%T" << 10 << Rows{row(1, 1, "ÉCOLE (the SHOW)")} << int(Rename) << words << "école (The Show)";
    QTest::newRow("first character") << "%N - %T" << 10 << Rows{row(1, 1, "the X-FILES")} << int(Rename)
                                     << with([](NamingSettings& s) { s.SetCapsTitles = tcFirstCharacter; })
                                     << "Show - The x-files";
    // Upper case changes only a to z, in both the name with year and the title, so é stays lower
    // case.
    QTest::newRow("upper case, a to z only")
        << "%NFY %T" << 10 << Rows{row(1, 1, "école")} << int(Rename)
        << with([](NamingSettings& s) { s.SetCapsTitles = tcUpperCase; }) << "SHOW (2000) éCOLE";
    // Lower case changes only A to Z, so É stays; the video codec "H264" is not changed by this
    // setting.
    QTest::newRow("lower case, A to Z only")
        << "%T %V" << 10 << Rows{row(1, 1, "ÉCOLE")} << int(Rename) << with([](NamingSettings& s) {
               s.SetCapsTitles = tcLowerCase;
               s.EnableFFprobe = true;
           })
        << "École H264";

    // Video codec naming.
    auto codec = [](const QString& c) {
        return Rows{changed(row(1, 1, "T"), [&](NamingRow& r) { r.VideoCodec = c; })};
    };
    // ReplaceH264 turns H264 and h265 into x264 and x265, whatever the case of the input, and
    // leaves other codecs such as HEVC unchanged.
    const NamingSettings h264 = with([](NamingSettings& s) {
        s.ReplaceH264 = true;
        s.EnableFFprobe = true;
    });
    QTest::newRow("H264 to x264") << "%V" << 10 << codec("H264") << int(Rename) << h264 << "x264";
    QTest::newRow("h265 to x265") << "%V" << 10 << codec("h265") << int(Rename) << h264 << "x265";
    QTest::newRow("HEVC unchanged") << "%V" << 10 << codec("HEVC") << int(Rename) << h264 << "HEVC";
    QTest::newRow("H264 kept without the setting")
        << "%V" << 10 << codec("H264") << int(Rename)
        << with([](NamingSettings& s) { s.EnableFFprobe = true; }) << "H264";
    // An empty codec drops the whole dot form, leaving no lone dot after the title.
    QTest::newRow("empty codec, dot form") << "%T%.V" << 10 << codec("") << int(Rename) << h264 << "T";

    // Media facts in rename mode.
    QTest::newRow("probing on") << "%T%.F%.V%.A" << 10 << one << int(Rename)
                                << with([](NamingSettings& s) { s.EnableFFprobe = true; })
                                << "Title7.1080p.H264.AAC";
    QTest::newRow("probing off, no example values")
        << "%T%.F%.V%.A" << 10 << one << int(Rename) << d << "Title7";
    QTest::newRow("probing off, merged file") << "%T[%.R]" << 10 << two << int(Rename) << d << "Title7";
    // In a merged file the block gives the second row's resolution with its dot.
    QTest::newRow("probing on, merged file")
        << "%T[%.R]" << 10 << two << int(Rename) << with([](NamingSettings& s) { s.EnableFFprobe = true; })
        << "Title7.1920x1080";
    QTest::newRow("file extension") << "%T" << 10 << one << int(Rename | Ext) << d << "Title7.mkv";
    // With no paired file there is no extension to add, even with Ext set.
    QTest::newRow("no paired file, no extension")
        << "%T" << 10 << Rows{changed(row(1, 1, "T"), [](NamingRow& r) { r.FullFileName.clear(); })}
        << int(Rename | Ext) << d << "T";
    QTest::newRow("file without extension")
        << "%T" << 10 << Rows{changed(row(1, 1, "T"), [](NamingRow& r) { r.FullFileName = "/v.d/file"; })}
        << int(Rename | Ext) << d << "T";
    // An empty row expands name and title to nothing, and the season and episode 0 come out padded
    // as "00x00".
    QTest::newRow("episode in another language") << "%N%T%SZx%EZ" << 10
                                                 << Rows{changed(NamingRow{},
                                                                 [](NamingRow& r) {
                                                                     r.MaxLenSeason = 1;
                                                                     r.MaxLenEpisode = 1;
                                                                 })}
                                                 << int(Rename) << d << "00x00";
    // Ext without Rename is the preview case: the row's own values are used, but with the example
    // extension .mp4 and the media value shown although probing is off.
    QTest::newRow("preview row keeps example media")
        << "%T%.V" << 10 << one << int(Ext) << d << "Title7.H264.mp4";

    // Failures and empty results.
    QTest::newRow("not found") << def << 10 << Rows{} << int(Rename | Ext) << d << "NAME BUILDING FAILED";
    // A format that expands no code gives an empty name, and Ext then adds no extension.
    QTest::newRow("no codes, no name, no extension") << "plain" << -1 << Rows{} << int(Ext) << d << "";
    QTest::newRow("empty format") << "" << -1 << Rows{} << int(Ext) << d << "";
    QTest::newRow("blanks trimmed") << "  %N\t " << -1 << Rows{} << int(None) << d << "Stargate SG-1";

    // Replacements and separators.
    auto show = [](const QString& name) {
        return Rows{changed(row(1, 1, "T"), [&](NamingRow& r) { r.ShowTitle = name; })};
    };
    auto title = [](const QString& t) { return Rows{row(1, 1, t)}; };
    const NamingSettings none = with([](NamingSettings& s) { s.ReplaceChars.clear(); });
    // A "/" inside a value becomes "_" even with the replacement list cleared (next row), because
    // a separator in a value is always replaced.
    QTest::newRow("AC/DC, default replacements")
        << "%N" << 10 << show("AC/DC") << int(Rename) << d << "AC_DC";
    QTest::newRow("AC/DC, no replacements") << "%N" << 10 << show("AC/DC") << int(Rename) << none << "AC_DC";
    // In path mode a backslash in a value becomes "_", while the format's own backslash stays a
    // separator.
    QTest::newRow("AC\\DC, no replacements, path")
        << "%N\\x" << 10 << show("AC\\DC") << int(Rename | Path) << none << "AC_DC\\x";
    // The user's list is applied first, so "/" becomes " - " before the separator rule can reach
    // it.
    QTest::newRow("AC/DC, user's replacement first")
        << "%N" << 10 << show("AC/DC") << int(Rename) << with([](NamingSettings& s) {
               s.ReplaceChars = {{"/", " - "}};
           })
        << "AC - DC";
    // A separator produced by a replacement is still turned into "_".
    QTest::newRow("replacement inserting a separator")
        << "%N" << 10 << show("AC+DC") << int(Rename) << with([](NamingSettings& s) {
               s.ReplaceChars = {{"+", "/"}};
           })
        << "AC_DC";
    QTest::newRow("title ../../x") << "%T" << 10 << title("../../x") << int(Rename) << none << ".._.._x";
    QTest::newRow("title ../../x, path")
        << "%N\\%T" << 10 << title("../../x") << int(Rename | Path) << none << "Show\\.._.._x";
    // A name made only of dots from a value has those dots turned into "_", so ".." becomes "__".
    QTest::newRow("title ..") << "%T" << 10 << title("..") << int(Rename) << none << "__";
    QTest::newRow("title . in a path")
        << "%N\\%T\\x" << 10 << title(" . ") << int(Rename | Path) << none << "NAME BUILDING FAILED";
    // The value's dot becomes "_" but the format's own dot stays. In the next row, "..01", the
    // name has other characters, so the value's dot stays.
    QTest::newRow("dot of the format kept") << "%T." << 10 << title(".") << int(Rename) << none << "_.";
    QTest::newRow("dots inside a name stay") << "%T.%SZ" << 10 << title(".") << int(Rename) << none << "..01";
    // Separators written in the format itself are kept as they are.
    QTest::newRow("format's own separators")
        << "%N/%T" << 10 << title("a") << int(Rename) << none << "Show/a";
    QTest::newRow("folder format") << "%N (%Y)\\Season %SZ" << -1 << Rows{} << int(Path) << d
                                   << "Stargate SG-1 (1997)\\Season 02";
    QTest::newRow("folder format as a name")
        << "%N (%Y)\\Season %SZ" << -1 << Rows{} << int(None) << d << "Stargate SG-1 (1997)_Season 02";
    // A trailing backslash in the format survives as a final separator.
    QTest::newRow("default folder format")
        << "%N (%Y)\\Season %SZ\\" << -1 << Rows{} << int(Path) << d << "Stargate SG-1 (1997)\\Season 02\\";
    QTest::newRow("folder with media")
        << "%N\\Season %SZ (%F)" << -1 << Rows{} << int(Path) << d << "Stargate SG-1\\Season 02 (720p)";
    QTest::newRow("AC/DC in a folder path")
        << "%N\\Season %S" << 10 << show("AC/DC") << int(Rename | Path) << d << "AC_DC\\Season 1";
    // In path mode the list's backslash entry is skipped and the value's backslash still becomes
    // "_". In name mode, in the next row, the entry replaces both the value's backslash and the
    // format's.
    QTest::newRow("backslash entry skipped in paths")
        << "%N\\%T" << 10 << title("a\\b") << int(Rename | Path) << with([](NamingSettings& s) {
               s.ReplaceChars = {{"\\", "+"}};
           })
        << "Show\\a_b";
    QTest::newRow("backslash entry applied to names")
        << "%N\\%T" << 10 << title("a\\b") << int(Rename) << with([](NamingSettings& s) {
               s.ReplaceChars = {{"\\", "+"}};
           })
        << "Show+a+b";

    // Folder levels that hold data lose trailing blanks and dots; one left empty refuses the path.
    QTest::newRow("level trimmed") << "%N\\%T\\x" << 10 << title("Part 1. . ") << int(Rename | Path) << d
                                   << "Show\\Part 1\\x";
    QTest::newRow("format's dot after data trimmed")
        << "%N.\\Season %S.\\" << 10 << title("a") << int(Rename | Path) << d << "Show\\Season 1\\";
    // A level made only of format text keeps its dots and blanks, even ".." and "x. ".
    QTest::newRow("level of format text only kept")
        << "%N\\..\\x. \\" << 10 << title("a") << int(Rename | Path) << d << "Show\\..\\x. \\";
    QTest::newRow("last level trimmed")
        << "%N\\%T" << 10 << title("The End...") << int(Rename | Path) << d << "Show\\The End";
    // Levels whose data is only dots, with blanks, tabs or newlines around them, are refused;
    // these cases use the cleared replacement list.
    for (const char* dots : {".", "..", "...", " . . ", "\t.\n"})
        QTest::newRow(qPrintable(QStringLiteral("level \"%1\" refused").arg(dots)))
            << "%N\\%T\\x" << 10 << title(dots) << int(Rename | Path) << none << "NAME BUILDING FAILED";
    QTest::newRow("show .. refused") << "%N\\Season %S\\" << 10 << show("..") << int(Rename | Path) << d
                                     << "NAME BUILDING FAILED";
    // A level that a repeat block leaves empty after trimming refuses the whole path.
    QTest::newRow("empty level in a repeat block refused")
        << "%N\\[%T]" << 10 << Rows{row(1, 1, "a"), row(1, 2, "..")} << int(Rename | Path) << d
        << "NAME BUILDING FAILED";
    // Trimming applies only to folder levels, so a plain file name keeps its trailing dots.
    QTest::newRow("trailing dots of a file name stay")
        << "%T" << 10 << title("The End...") << int(Rename) << d << "The End...";
    // Replacements apply to every row's value, both before and inside the block: "a:b" and "c?d"
    // lose their ":" and "?".
    QTest::newRow("replacements in a merged name")
        << "%T[ %T]" << 10 << Rows{row(1, 1, "a:b"), row(1, 2, "c?d")} << int(Rename) << d << "ab cd";
}

void TestNamingEngine::buildFileName() {
    QFETCH(QString, format);
    QFETCH(int, id);
    QFETCH(Rows, rows);
    QFETCH(int, flags);
    QFETCH(NamingSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(BuildFileNameFromRows(format, id, rows, flags & Rename, flags & Ext, flags & Path, settings),
             expected);
}

// ParseCodeWidth returns the digit after the first match of the code, ignoring case, or -1 when no
// digit follows or the code is absent. It then rewrites, by reference, every match carrying that
// same digit to the upper-case code: "x%S3 %s3 %S4" becomes "x%S %S %S4", and %S4 is left alone.
void TestNamingEngine::parseCodeWidth_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("width 3") << "x%S3 %s3 %S4"
                             << "%S" << 3 << "x%S %S %S4";
    QTest::newRow("first is %SZ") << "%SZx%EZ - %S3"
                                  << "%S" << -1 << "%SZx%EZ - %S3";
    QTest::newRow("digit 0") << "%S0"
                             << "%S" << 0 << "%S";
    QTest::newRow("code at the end") << "a%S"
                                     << "%S" << -1 << "a%S";
    QTest::newRow("no code") << "%N"
                             << "%E" << -1 << "%N";
    QTest::newRow("episode") << "%e2"
                             << "%E" << 2 << "%E";
}

void TestNamingEngine::parseCodeWidth() {
    QFETCH(QString, format);
    QFETCH(QString, code);
    QFETCH(int, width);
    QFETCH(QString, rewritten);
    QCOMPARE(ParseCodeWidth(format, code), width);
    QCOMPARE(format, rewritten);
}

// The rest of the text is lower-cased, and the first character is upper-cased only when it is a to
// z. So "éLAN" keeps its é, while "ÉLAN" keeps its É and becomes "Élan".
void TestNamingEngine::capitalizeFirstLetter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("sentence") << "hELLO wORLD"
                              << "Hello world";
    QTest::newRow("non-ASCII first") << "éLAN"
                                     << "élan";
    QTest::newRow("non-ASCII kept") << "ÉLAN"
                                    << "Élan";
}

void TestNamingEngine::capitalizeFirstLetter() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CapitalizeFirstLetter(text), expected);
}

// Matching ignores case ("ab" catches "Ab" and "aB"), inserted text is not searched again ("a" to
// "aa" gives "aaaa"), each entry works on the previous one's output ("a" to "b" to "c"), and an
// empty original is skipped. Path mode keeps the backslash but still replaces "/".
void TestNamingEngine::applyReplaceChars_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pathMode");
    QTest::addColumn<TReplaceCharsList>("list");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default list") << "a*b\"c'd/e\\f#g?h<i>j:k|l" << false << defaultReplaceChars()
                                  << "axb`c`d_e_fghijk.l";
    QTest::newRow("default list, path") << "a/b\\c" << true << defaultReplaceChars() << "a_b\\c";
    QTest::newRow("ignoring case") << "AbaB" << false << TReplaceCharsList{{"ab", "X"}} << "XX";
    QTest::newRow("no rescanning") << "aa" << false << TReplaceCharsList{{"a", "aa"}} << "aaaa";
    QTest::newRow("in list order") << "a" << false << TReplaceCharsList{{"a", "b"}, {"b", "c"}} << "c";
    QTest::newRow("empty original") << "abc" << false << TReplaceCharsList{{"", "x"}} << "abc";
}

void TestNamingEngine::applyReplaceChars() {
    QFETCH(QString, text);
    QFETCH(bool, pathMode);
    QFETCH(TReplaceCharsList, list);
    QFETCH(QString, expected);
    QCOMPARE(ApplyReplaceChars(text, pathMode, list), expected);
}

// ExpandFormatCodes returns an empty string when no known code in the text is replaced. This is
// why a block without codes disappears in buildFileName, and why an unknown code like %Q or a lone
// percent counts as nothing.
void TestNamingEngine::expandWithoutCodesIsEmpty() {
    const NamingSettings s = defaults();
    QCOMPARE(ExpandFormatCodes("[ extra]", ExampleEpisode, false, s), QString());
    QCOMPARE(ExpandFormatCodes("%Q 100%", ExampleEpisode, false, s), QString());
    // A code replaced by a value equal to itself still counts as no change.
    EpisodeValues v = ExampleEpisode;
    v.EpisodeTitle = "%T";
    QCOMPARE(ExpandFormatCodes("%T", v, false, s), QString());
    // One real replacement is enough for the whole text to come back, including its plain "x".
    QCOMPARE(ExpandFormatCodes("x%T", ExampleEpisode, false, s), "xMessage in a bottle");
}

// Runs the tests without creating a QApplication, which is enough because the engine is only
// called as plain functions.
QTEST_APPLESS_MAIN(TestNamingEngine)
#include "test_naming_engine.moc"
