#pragma once

#include "catalogue/identities.h"
#include "catalogue/replacechars.h"

#include <QList>
#include <QString>

#include <utility>

class Store;

// The program's settings: the in-memory copy of the single row of "preferences", plus the decoded
// replacement list and the provider set. One instance lives for the whole run.
// A record that was never loaded holds what a table without a row loads as: false, 0 and empty text.
struct TPrefs {
    bool EnableFFprobe = false;
    bool AutoDetectShow = false;
    bool AutodetectAddToHistory = false;
    bool AutodetectAddToHardLinks = false;
    bool AutoDetectCurrentShowOnly = false;
    bool AllwaysOverwrite = false;
    bool NeverOverwriteNFOandIMG = false;
    bool EnableHints = false;
    bool ShowNotifications = false;
    bool EnhancedSearch = false;
    bool SaveWindowsSizePosition = false;
    int WindowLeft = 0;
    int WindowTop = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool AutoSortAddedFiles = false;
    bool ClearListsOnNewShow = false;
    QString DefaultLanguage;
    bool AutoDownloadEpisodes = false;
    bool DefaultDVDSort = false;
    bool DefaultContinousNumbering = false;
    bool AllowAudioFiles = false;
    int DisplayEpisodeInListAs = 0; // 0 new file name, 1 show/season/episode/title, 2 season/episode/title
    int OpenSettingsWith = 0;       // 1 data page, 2 renaming page, else the generic page
    bool EnableInlineFilenameEditing = false;
    bool AddMetaData = false;
    bool MetaDataTitleIsFilename = false;
    QString MetaDataTitleFormatString;
    QString FileNameFormatString;
    bool TVShowYearFirstSeasonFirstEpisode = false;
    bool ShowRenameWarning = false;
    bool ShowRenameSummary = false;
    bool CreateLogFile = false;
    bool AutoLog = false;
    QString AutoLogPath;
    bool AutoLogPath_ShortPathEfficient = false;
    bool RenameSimilarNamedFiles = false;
    bool SeasonNrAtLeast2Chars = false;
    bool NoZerosForSeason0 = false;
    bool IgnoreSeason0ForEpisodes = false;
    bool ReplaceH264 = false;
    bool ClearListsAfterRename = false;
    int SetCapsTitles = 0;     // 0..4
    int SetCapsExtensions = 0; // 0 lower case, 1 upper case
    bool CreationDate_EspisodeFirstAired = false;
    bool MoveToFolder = false;
    QString MoveToFolder_PathFormat;
    QString MoveToFolder_Base; // a folder, or "(currentdir)"
    bool MoveToFolder_ShortPathEfficient = false;
    bool SaveExtra_ShowBannerAndNFO = false;
    bool SaveExtra_EpsiodeNFO = false;
    int DateExpirationDays = 0; // -1 never stale, 0 only today's data are fresh
    bool ShowNameStripColon = false;
    QList<TReplaceChars> ReplaceChars; // no column: rows of "replacechars"
    bool CompactDBOnClose = false;
    int AfterFileMove = 0;        // 0..4
    int DataProviders = 0;        // the provider set as stored
    TProviderSet DataProviderSet; // no column
    quint8 DataProviderCount = 0; // no column: TVDB, TMDB and TVMAZE in DataProviderSet
    bool CheckForUpdates = false;
    bool GrabMissingFromTVDB = false;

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
