/*
 * Holds the fixed tables of naming formats that the preferences offer, each a caption paired with
 * its format string, and builds previews of a format through BuildFileNameFromRows with the
 * example episode ids. Group headers carry an empty format and are recognised by their caption
 * text. FolderPreview reuses FormatPreview in path mode and rewrites its folder separators.
 */
#include "engine/formatpreview.h"

// The size 23 is written both here and in the header. More entries than that fail to compile, and
// fewer leave trailing entries holding null pointers.
const std::array<FormatExample, 23> FileNameFormatExamples{{
    {"-- SINGLE AND MULTIPLE EPISODES --", ""},
    {"Stargate SG-1 (1997) - 02x07x08 - Message in a bottle", "%NFY - %SZx%EZ[x%EZ] - %T"},
    {"Stargate SG-1 (1997) - 02x07x08 - Message in a bottle, Family", "%NFY - %SZx%EZ[x%EZ] - %T[, %T]"},
    {"Stargate SG-1 (1997) - 02x07-02x08 - Message in a bottle", "%NFY - %SZx%EZ[-%SZx%EZ] - %T"},
    {"Stargate SG-1 - 02x07-02x08 - Message in a bottle, Family", "%N - %SZx%EZ[-%SZx%EZ] - %T[, %T]"},
    {"Stargate SG-1 - s02e07-s02e08 - Message in a bottle", "%N - s%SZe%EZ[-%SZe%EZ] - %T"},
    {"Stargate SG-1 - s02e07-s02e08 - Message in a bottle - Family", "%N s%SZe%EZ[-%SZe%EZ] - %T[, %T]"},
    {"Stargate SG-1 s02e07e08 - Message in a bottle", "%N s%SZe%EZ[e%EZ] - %T"},
    {"Stargate SG-1 s02e07-Message in a bottle-s02e08-Family", "%N s%SZe%EZ-%T[-s%SZe%EZ-%T]"},
    {"Stargate SG-1 s02e07-08 - Message in a bottle", "%N s%SZe%EZ[-%EZ] - %T"},
    {"Stargate SG-1 ep07-08 - Message in a bottle", "%N ep%EZ[-%EZ] - %T"},
    {"Stargate SG-1 ep07-ep08 - Message in a bottle", "%N ep%EZ[-ep%EZ] - %T"},
    {"-- SINGLE EPISODE ONLY --", ""},
    {"Stargate SG-1 - 02x07 - Message in a bottle", "%N - %SZx%EZ - %T"},
    {"Stargate SG-1 - s02e07 - Message in a bottle", "%N - s%SZe%EZ - %T"},
    {"Stargate SG-1 S02E07 Message in a Bottle", "%N S%SZE%EZ %T"},
    {"Stargate SG-1 (1997) - 02x07 - Message in a bottle", "%NFY - %SZx%EZ - %T"},
    {"Stargate SG-1 (1997) - s02e07 - Message in a bottle", "%NFY - s%SZe%EZ - %T"},
    {"Stargate SG-1 - 02x07 - Message in a bottle.720p.H264.AC3", "%N - %SZx%EZ - %T%.F%.V%.A"},
    {"Stargate SG-1 - s02e07 - Message in a bottle.720p.H264.AC3", "%N - s%SZe%EZ - %T%.F%.V%.A"},
    {"Stargate SG-1, Season 02 Episode 07, Message in a bottle", "%N, Season %SZ Episode %EZ, %T"},
    {"02x07 - Message in a bottle", "%SZx%EZ - %T"},
    {"s02e07 - Message in a bottle", "s%SZe%EZ - %T"},
}};

// Folder formats separate levels with a backslash, which FolderPreview turns into "/".
const std::array<FormatExample, 7> FolderFormatExamples{{
    {"Stargate SG-1\\Season 02", "%N\\Season %SZ"},
    {"Stargate SG-1 (1997)\\Season 02", "%N (%Y)\\Season %SZ"},
    {"Stargate SG-1\\Season 2", "%N\\Season %S"},
    {"Stargate SG-1 (1997)\\Season 2", "%N (%Y)\\Season %S"},
    {"Stargate SG-1\\Season 02 (720p)", "%N\\Season %SZ (%F)"},
    {"Stargate SG-1\\02", "%N\\%SZ"},
    {"Stargate SG-1 (1997)\\02", "%N (%Y)\\%SZ"},
}};

// Matches by substring, so any caption that contains either header text counts as a header, not
// only the two table entries.
bool IsFormatGroupHeader(const QString& caption) {
    return caption.contains(QLatin1String("-- SINGLE EPISODE ONLY --")) ||
           caption.contains(QLatin1String("-- SINGLE AND MULTIPLE EPISODES --"));
}

QString FormatPreview(const QString& format, bool pathMode, bool addExtension, bool twoEpisodes,
                      const NamingSettings& settings) {
    // twoEpisodes chooses ExampleMultiEpisodeID over ExampleEpisodeID; the empty list and false
    // are the same for every preview.
    return BuildFileNameFromRows(format, twoEpisodes ? ExampleMultiEpisodeID : ExampleEpisodeID, {}, false,
                                 addExtension, pathMode, settings);
}

// Always builds in path mode, without an extension and for a single episode. Every backslash in
// the result becomes "/", not only those that came from the format.
QString FolderPreview(const QString& format, const NamingSettings& settings) {
    // The folders as the move makes them ("\\" separates folders in a format).
    return QStringLiteral("[Base]/") +
           FormatPreview(format, true, false, false, settings).replace(u'\\', u'/');
}
