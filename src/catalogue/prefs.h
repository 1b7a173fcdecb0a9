#pragma once

#include "catalogue/identities.h"
#include "catalogue/prefcolumns.h"
#include "catalogue/replacechars.h"

#include <QList>
#include <QString>

#include <utility>

class Store;

// The program's settings: the in-memory copy of the single row of "preferences", plus the decoded
// replacement list and the provider set. One instance lives for the whole run.
// A record that was never loaded holds what a table without a row loads as: false, 0 and empty text.
struct TPrefs {
    // One field per column of "preferences", in table order.
#define TALLOWMERE_PREFERENCE_FIELD(type, name, ...) type name{};
    TALLOWMERE_PREFERENCE_COLUMNS(TALLOWMERE_PREFERENCE_FIELD)
#undef TALLOWMERE_PREFERENCE_FIELD

    QList<TReplaceChars> ReplaceChars; // no column: rows of "replacechars"
    TProviderSet DataProviderSet;      // no column: DataProviders as a set
    quint8 DataProviderCount = 0;      // no column: TVDB, TMDB and TVMAZE in DataProviderSet

    friend bool operator==(const TPrefs&, const TPrefs&) = default;
};

// Bounds that the settings editors enforce; a stored value outside them is brought back on load.
constexpr int MinDateExpirationDays = -1;
constexpr int MaxDateExpirationDays = 365;

// The row of "preferences" into prefs, every column read by its name (a store upgraded from an
// older version has its columns in another order). A NULL reads as false, 0 or empty text, a table
// without a row as all of them; values out of range are normalised. ReplaceChars is left alone.
// False when the query fails; prefs is then unchanged and error tells why.
bool LoadPreferences(Store& store, TPrefs& prefs, QString* error = nullptr);

// The record into the single row of "preferences", each column bound by its name, without
// committing, so that a caller can make it part of a larger write. A table without a row gets one.
bool UpdatePreferencesRow(Store& store, const TPrefs& prefs, QString* error = nullptr);

// UpdatePreferencesRow as one transaction: committed when it succeeds, undone when it fails.
bool SavePreferences(Store& store, const TPrefs& prefs, QString* error = nullptr);

// How many of TVDB, TMDB and TVMAZE the set holds (the meaningless bit 0 and ProviderAll do not count).
quint8 CountDataProviders(const TProviderSet& set);

// The stored value into DataProviderSet and DataProviderCount (bits above 4 dropped).
void SetDataProviders(TPrefs& prefs, int value);

// Switches one provider on or off in DataProviderSet, then stores the set in DataProviders.
void SetDataProvider(TPrefs& prefs, quint8 provider, bool on);

// The media file patterns without and with audio files.
extern const QString VideoFileMask;
extern const QString VideoAndAudioFileMask;
// The semicolon-separated patterns of the files the program accepts; the video mask until the
// settings allow audio files.
extern QString MediaFileMask;
// The mask for the given AllowAudioFiles.
const QString& MediaFileMaskFor(bool allowAudioFiles);

// A replacement cell as the editor shows it into its text: every "[SPACE]" becomes a blank, then
// every "[EMPTY]" is removed.
QString DecodeReplaceCharsCell(const QString& cell);
// The editor's data rows (text to find, replacement), in order, decoded.
QList<TReplaceChars> BuildReplaceCharsArray(const QList<std::pair<QString, QString>>& rows);
