#pragma once

// The settings table "preferences": its 58 columns in table order, each with the field of the
// settings record that holds it. The record, its load and save, the CREATE text and the row of a new
// store are all built from this one list.
//
// X(field type, name, declared type, NOT NULL, table default, value in a new store's row)
// A nullptr default is none; a new store takes the window geometry from the main window. The table
// default and the new row differ once: a new store starts with SaveWindowsSizePosition off.

// clang-format off
#define TALLOWMERE_PREFERENCE_COLUMNS(X) \
    X(bool, EnableFFprobe, "Boolean", true, "0", "0") \
    X(bool, AutoDetectShow, "Boolean", true, "1", "1") \
    X(bool, AutodetectAddToHistory, "Boolean", true, "1", "1") \
    X(bool, AutodetectAddToHardLinks, "Boolean", true, "1", "1") \
    X(bool, AutoDetectCurrentShowOnly, "Boolean", true, "0", "0") \
    X(bool, AllwaysOverwrite, "BOOLEAN", true, "0", "0") \
    X(bool, NeverOverwriteNFOandIMG, "BOOLEAN", true, "0", "0") \
    X(bool, AutoSortAddedFiles, "Boolean", true, "0", "0") \
    X(bool, ClearListsOnNewShow, "Boolean", true, "1", "1") \
    X(bool, EnableHints, "Boolean", true, "1", "1") \
    X(bool, ShowNotifications, "Boolean", true, "1", "1") \
    X(bool, EnhancedSearch, "Boolean", true, "1", "1") \
    X(int, DateExpirationDays, "Integer", true, "7", "7") /* -1 never stale, 0 only today's data are fresh */ \
    X(bool, ShowNameStripColon, "Boolean", true, "0", "0") \
    X(bool, SaveWindowsSizePosition, "Boolean", true, "1", "0") \
    X(int, WindowLeft, "Integer", false, nullptr, nullptr) \
    X(int, WindowTop, "Integer", false, nullptr, nullptr) \
    X(int, WindowWidth, "Integer", false, nullptr, nullptr) \
    X(int, WindowHeight, "Integer", false, nullptr, nullptr) \
    X(QString, DefaultLanguage, "Text", false, nullptr, "en") \
    X(bool, AutoDownloadEpisodes, "Boolean", true, "1", "1") \
    X(bool, DefaultDVDSort, "Boolean", true, "0", "0") \
    X(bool, DefaultContinousNumbering, "Boolean", true, "0", "0") \
    X(bool, AllowAudioFiles, "Boolean", true, "0", "0") \
    X(int, DisplayEpisodeInListAs, "Integer", true, "0", "0") /* 0 new file name, 1 show/season/episode/title, 2 season/episode/title */ \
    X(int, OpenSettingsWith, "Integer", true, "0", "0") /* 1 data page, 2 renaming page, else the generic page */ \
    X(bool, EnableInlineFilenameEditing, "Boolean", true, "0", "0") \
    X(QString, FileNameFormatString, "Text", true, nullptr, "%NFY - %SZx%EZ[x%EZ] - %T") \
    X(QString, MetaDataTitleFormatString, "Text", true, nullptr, "%NFY - %SZx%EZ[x%EZ] - %T") \
    X(bool, MetaDataTitleIsFilename, "Boolean", true, "1", "1") \
    X(bool, AddMetaData, "Boolean", true, "0", "0") \
    X(bool, ShowRenameWarning, "Boolean", true, "1", "1") \
    X(bool, ShowRenameSummary, "Boolean", true, "1", "1") \
    X(bool, CreateLogFile, "Boolean", true, "0", "0") \
    X(bool, AutoLog, "Boolean", true, "0", "0") \
    X(QString, AutoLogPath, "Text", false, nullptr, "") \
    X(bool, AutoLogPath_ShortPathEfficient, "Boolean", true, "0", "0") \
    X(bool, TVShowYearFirstSeasonFirstEpisode, "Boolean", true, "1", "1") \
    X(bool, RenameSimilarNamedFiles, "Boolean", true, "1", "1") \
    X(bool, SeasonNrAtLeast2Chars, "Boolean", true, "1", "1") \
    X(bool, NoZerosForSeason0, "Boolean", true, "0", "0") \
    X(bool, IgnoreSeason0ForEpisodes, "Boolean", true, "1", "1") \
    X(bool, ReplaceH264, "Boolean", true, "0", "0") \
    X(bool, ClearListsAfterRename, "Boolean", true, "0", "0") \
    X(int, SetCapsTitles, "Integer", true, "0", "0") /* 0..4 */ \
    X(int, SetCapsExtensions, "Integer", true, "0", "0") /* 0 lower case, 1 upper case */ \
    X(bool, CreationDate_EspisodeFirstAired, "Boolean", true, "1", "1") \
    X(bool, MoveToFolder, "Boolean", true, "0", "0") \
    X(QString, MoveToFolder_PathFormat, "Text", true, nullptr, "%N (%Y)\\Season %SZ\\") \
    X(QString, MoveToFolder_Base, "Text", true, nullptr, "(currentdir)") /* a folder, or "(currentdir)" */ \
    X(bool, CheckForUpdates, "Boolean", true, "0", "0") \
    X(bool, MoveToFolder_ShortPathEfficient, "Boolean", true, "1", "1") \
    X(bool, CompactDBOnClose, "Boolean", true, "0", "0") \
    X(int, DataProviders, "Integer", true, "31", "31") /* the provider set as stored */ \
    X(int, AfterFileMove, "Integer", true, "0", "0") /* 0..4 */ \
    X(bool, SaveExtra_ShowBannerAndNFO, "Boolean", true, "0", "0") \
    X(bool, GrabMissingFromTVDB, "Boolean", true, "1", "1") \
    X(bool, SaveExtra_EpsiodeNFO, "Boolean", true, "0", "0")
// clang-format on
