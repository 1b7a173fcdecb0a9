/*
 * Holds the fixed texts of the information windows. These are a table of format codes with their
 * purpose and example, a numbering explanation assembled from a list of lines, and the program
 * report. The two functions only join constant parts or the parts they are given. Nothing is read
 * from the store or the settings.
 */
#include "engine/infotexts.h"

#include <QStringList>

// The element count is fixed by the array type, so adding a row means changing 19 both here and in
// the header declaration. id names the label and differs from the shown code where the code has a
// width placeholder: id "SX" shows "%Sx". Codes with a dotted variant show both forms in one text,
// separated by a comma and two spaces, as in "%A,  %.A".
const std::array<FormatCodeReference, 19> FormatCodeReferences{{
    {"N", "%N", "Series name", "E.g.: Stargate SG-1 (without year)"},
    {"NY", "%NY", "Series name", "E.g.: Stargate SG-1 (with optional year)"},
    {"NFY", "%NFY", "Series name", "E.g.: Stargate SG-1 (1997) (forced year)"},
    {"TVDBID", "%TVDBID", "TVDB ID number", "E.g.: 72449"},
    {"T", "%T", "Episode Title", "E.g.: Message in a bottle"},
    {"D", "%D", "Episode First Aired Date", "E.g.: 1998-08-07"},
    {"Y", "%Y", "Year this show started", "E.g.: 1997"},
    {"S", "%S", "Season", "E.g.: 2"},
    {"SZ", "%SZ", "Season", "E.g.: 02 (each season same number of digits)"},
    {"SX", "%Sx", "Season", "E.g.: 002 (forced minimum width, ex. %S3)"},
    {"E", "%E", "Episode", "E.g.: 7"},
    {"EZ", "%EZ", "Episode", "E.g.: 07 (each episode same number of digits)"},
    {"EX", "%Ex", "Episode", "E.g.: 007 (forced minimum width, ex. %E3)"},
    {"A", "%A,  %.A", "Audio Codec", "E.g.: AC3, .AC3"},
    {"L", "%L,  %.L", "Audio Layout", "E.g.: stereo, 5.1, 7.1"},
    {"C", "%C,  %.C", "Audio Channels", "E.g.: 2ch, .2ch"},
    {"V", "%V,  %.V", "Video Codec", "E.g.: H264, .H264"},
    {"R", "%R,  %.R", "Video Resolution", "E.g.: 1920x1080, .1920x1080"},
    {"F", "%F,  %.F", "Video Format", "E.g.: 1080p, .1080p"},
}};

namespace {

// Four lines end with a blank, as the text has always been shown.
const char* const NumberingExplainedLines[] = {
    "Sometimes the show title includes the year it started, to avoid confusion with similar named shows. ",
    "To use this original show title, use %NY - a year MAY or MAY NOT be included to the title. ",
    "%N on the other hand will use the showname WITHOUT year and %NFY will FORCE the year to be added.",
    "",
    "When using %SZ or %EZ, leading zero's will be added to make sure all episode (%EZ) or season (%SZ) "
    "numbers are equal in width, for all seasons and all episodes.",
    "Only for %SZ and %EZ will checking the option to force a minimum width of 2 characters have effect.",
    "The other variants (%E, %En, %S, %Sn) will ignore this forced minimum width.",
    "",
    "You can alternatively force a minimum fixed width by using %Sn or %En.  \"n\" should be replaced with a "
    "number between 0 and 10 (eg. 1,2,3,4,5,6,7,8,9), where the number indicates how many digits should be "
    "used. ",
    "Here leading zero's will be added as well.",
    "",
    "Please keep in mind; For Codec detection to work, FFprobe MUST be enabled.  Even though FFprobe is "
    "amazingly fast, it will slow down the processing of files, when you add files to the list.  If you do "
    "not have FFprobe installed, or do not wish to use it, then feel free to uncheck this option.",
    "",
    "Media properties (%A, %C, %L, %V, %R, %F)) can begin with or without period.  For example \"%A\" "
    "produces \"AC3\", on the other hand \"%.A\" produces \".AC3\".",
    "",
    "Repeat Blocks",
    "For the purpose of merging mulitple episodes, so called \"repeat blocks\" can be used. ",
    "Each of these repeat blocks starts with \" [ \" and ends with \" ] \", and you can define multiple of "
    "these blocks.",
    "If multiple episodes are used, then these blocks will repeat with data from the next episode of the "
    "merge. If only one episode is found then these blocks will be ignored.",
    "You can use all the codes, listed on the left, in these \"repeat blocks\" as well.",
    "",
    "Example: s%Se%E[e%E] - %T[, %T]",
    "Output for 1 episode:  \"s1e1 - title1\"",
    "For 2 episodes: \"s1e1e2 - title1, title2\"",
    "For 3 episodes: \"s1e1e2e3 - title1, title2, title3\" ... etc.",
};

} // namespace

// Each array element becomes one line, so an empty element gives a blank line. Adjacent string
// literals inside one element merge into a single long line; the element starting "When using %SZ
// or %EZ" is one line even though it spans two source lines.
QString NumberingExplainedText() {
    QStringList lines;
    for (const char* line : NumberingExplainedLines)
        lines << QString::fromUtf8(line);
    // Joining with LF places breaks only between lines, so the last line has none and blank
    // elements show as empty lines.
    return lines.join(u'\n');
}

QString ApplicationInfoReport(const QString& versionText, const QString& sqliteVersion, const QString& osInfo,
                              const QString& dataPath) {
    // The parts always come in this order: version, SQLite library, system, data path. Each
    // follows its fixed label, so an empty argument still leaves its labelled line, for example
    // "OS: " with nothing after it. The caller supplies every value; nothing is looked up here.
    return QStringList{QStringLiteral("Tallowmere: ") + versionText,
                       QStringLiteral("SQLite library: ") + sqliteVersion, QStringLiteral("OS: ") + osInfo,
                       QStringLiteral("Data path: ") + dataPath}
        .join(QStringLiteral("\r\n"));
}
