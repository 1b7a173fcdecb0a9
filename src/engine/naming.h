#pragma once

// The naming engine: turns a format of %-codes into a file name, folder path or title for one
// episode or for several episodes merged into one file. Window-free; the main window wraps it.

#include "catalogue/replacechars.h"

#include <QList>
#include <QString>

enum TTitleCase : int {
    tcNoChange = 0,
    tcFirstCharacter = 1,
    tcEachWord = 2,
    tcUpperCase = 3,
    tcLowerCase = 4,
};

// The settings the engine reads (the fields of the settings record with the same names).
struct NamingSettings {
    bool EnableFFprobe = false;
    int SetCapsTitles = tcNoChange;
    bool SeasonNrAtLeast2Chars = true;
    bool ReplaceH264 = false;
    int SetCapsExtensions = 0; // 1: upper-case extension
    TReplaceCharsList ReplaceChars;

    friend bool operator==(const NamingSettings&, const NamingSettings&) = default;
};

struct TPrefs;
// The engine's fields of the settings record.
NamingSettings NamingSettingsFrom(const TPrefs& prefs);

// The values one episode's codes are expanded from.
struct EpisodeValues {
    QString ShowTitle;
    QString NameYear;
    QString FirstAiredYear;
    QString TVDBID;
    QString EpisodeTitle;
    QString FirstAired;
    bool NameYearDefault = false;
    int Season = 0;
    int MaxLenSeason = 0;
    int Episode = 0;
    int MaxLenEpisode = 0;
    QString AudioCodec;
    QString AudioChannels;
    QString AudioLayout;
    QString VideoCodec;
    QString VideoResolution;
    QString VideoFormat;

    friend bool operator==(const EpisodeValues&, const EpisodeValues&) = default;
};

// One row of the rename or preview data query; FullFileName is empty in preview mode and for an
// episode without a paired file.
struct NamingRow : EpisodeValues {
    QString FullFileName;

    friend bool operator==(const NamingRow&, const NamingRow&) = default;
};

struct ExampleEpisodeRecord : EpisodeValues {
    QString Extension;
};

extern const ExampleEpisodeRecord ExampleEpisode;
// The second episode of the example merge: ExampleEpisode with these three values changed.
extern const EpisodeValues ExampleSecondEpisode;

constexpr int ExampleEpisodeID = -1;
constexpr int ExampleMultiEpisodeID = -2;

inline const QString NameBuildingFailed = QStringLiteral("NAME BUILDING FAILED");

// Leading zeros to at least width digits; a minus sign stays in front of them.
QString PadNumber(int number, int width);
// A digit width as read from the store, clamped to 0..10: a damaged or hostile row must not ask
// for millions of leading zeros.
int StoredWidth(qint64 width);

// Empty stays empty; otherwise A-Z lower-cased, then a leading a-z upper-cased.
QString CapitalizeFirstLetter(const QString& text);

// Reads the width digit after the first occurrence of code ("%S" or "%E") and folds every
// code+digit in format back to the bare code. Returns -1 when no digit follows.
int ParseCodeWidth(QString& format, const QString& code);

// The user's replacements, in list order; in path mode entries containing "\" are skipped.
QString ApplyReplaceChars(const QString& text, bool pathMode, const TReplaceCharsList& replaceChars);

// Replaces every code of format with the values of one episode; empty when no code was replaced.
// Codes are read in the format's own text only, never inside a value. Each value enters cleaned
// (CleanProviderText). Separators ("/", "\") that arrive with a value never survive: they become "_"
// after the user's replacements. In a file name, a value that would make a "." or ".." segment has
// its dots changed the same way; in a path (pathMode), every folder level that holds data loses its
// trailing blanks and dots, and when one is left empty the result is "NAME BUILDING FAILED".
QString ExpandFormatCodes(const QString& format, const EpisodeValues& values, bool pathMode,
                          const NamingSettings& settings);

// The name of format for episodeId from the rows its data query returned (the earliest episode
// first). For episodeId >= 0 an empty rows list means the episode was not found. Negative ids
// use the example episode (-2: merged with the second example episode) and ignore rows.
QString BuildFileNameFromRows(const QString& format, qint64 episodeId, const QList<NamingRow>& rows,
                              bool renameMode, bool addExtension, bool pathMode,
                              const NamingSettings& settings);

// The extension of a full file name: from the last dot of its file name, dot included.
QString FileNameExtension(const QString& fullFileName);
