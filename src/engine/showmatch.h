#pragma once

// Show matching for auto-detection: turns a detected title into one show of one provider, through a
// stored hard link, the local cache or a fresh online search, widening the title pattern step by step
// and narrowing by year and provider when too many shows match. The chosen show is brought up to
// date at most once a day. Every decision goes to the auto-detection log window and to the file's
// own log (rename_files.error).

#include "catalogue/dispatch.h"
#include "catalogue/identities.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <utility>

class SelectedLists;
class Store;
struct TPrefs;

// One line (or several joined by CR LF) for the auto-detection log window.
using AutoDetectLogSink = std::function<void(const QString&)>;

// The search and fetch calls matching makes; the dispatch's by default.
struct ShowLookupCalls {
    std::function<int(Store&, const QString& SearchText, TProviderSet, const QString& Language,
                      bool EnhancedSearch)>
        SearchShows = ::SearchShows;
    std::function<bool(Store&, const QString& ProviderName, const QString& Language, TFetchMode,
                       qint64 ProviderID)>
        FetchShow = ::FetchShow;
};

// The outcome of one show search for a title.
struct ShowMatch {
    bool Found = false; // one show, with episodes in the cache (or named by a hard link)
    QString Provider;   // "TVDB", "TMDB", "TVMAZE"; empty before any match
    qint64 ProviderID = -1;
};

// What one file intake remembers, so that a title is searched once per intake however many files
// carry it, a show's episodes brought up to date are not asked for again, and a provider that did not
// deliver is not asked again for later files (a stalled provider would otherwise cost its time limit
// once per file).
struct AutoDetectMemo {
    struct Remembered {
        ShowMatch Match;
        // The log texts of the first search, replayed for later files: false window, true file.
        QList<std::pair<bool, QString>> Log;
    };
    QHash<QString, Remembered> Searches; // by search kind and title
    QHash<QString, bool> FailedFetches;  // gave false, by provider and show id: whether a failure was told
    QSet<QString> UpdatedEpisodes;       // by provider and show id
    QList<ProviderFailure> Failures;     // of the failed updates, for the one notification of the intake
};

// Everything matching and auto-detection work with.
// The log lines of one file, gathered while it is detected and written to it at once.
struct PendingFileLog {
    qint64 FileID = -1;
    QString Text;
    QString DetectedTitle; // stored with the text; null while there is none to store
};

struct AutoDetectContext {
    Store& store;
    const TPrefs& prefs;
    QString Language; // the current data language
    ShowLookupCalls Calls{};
    AutoDetectLogSink WindowLog{};  // the log window's AddAutoDetectLog; empty: no window log
    AutoDetectMemo* Memo = nullptr; // one per intake; null: nothing is remembered
    // Used by AutoDetectFile only.
    qint64 CurrentShowID = -1; // the show whose episodes are listed
    bool DVDOrder = false;
    bool ContinuousNumbering = false;
    SelectedLists* Lists = nullptr;    // duplicate check of the Selected Episodes list
    PendingFileLog* FileLog = nullptr; // set while AutoDetectFile runs
};

// Options of the LIKE pattern built from a title.
struct LikePatternOptions {
    bool RemoveYear = false;
    bool AndToPct = false;
    bool PrefixPct = false;
    bool SuffixPct = false;
    bool PerChar = false;
    bool PctAfterEachChar = false;
};

// The 14 widening steps, strict to loose, and their labels ("Standard search", "Level 1", ...).
extern const std::array<LikePatternOptions, 14> WideningSteps;
extern const std::array<QString, 14> SearchLevelNames;

// The pattern for a title: "%" for the removed word "and", for every character that is not an ASCII
// letter or digit (with PerChar) and at the ends as asked; "%%" and double blanks collapsed.
// "[[NO TITLE IN STRING LEFT]]" when nothing but blanks and "%" is left.
QString BuildLikePattern(const QString& Title, const LikePatternOptions& Options);

// The narrowing flags of a search statement.
struct ShowSearchFlags {
    bool DubsOnly = false;           // only results that are the one match of their provider
    bool ExcludeMissingYear = false; // only results with a year
    bool UseYear = false;            // only the year in parentheses of the title, when it has one
};

// A statement with its bound values: the title's pattern, the data language and the year are values,
// so any title is just a title (quotes, "%" and "_" included).
struct ShowSearchStatement {
    QString SQL;
    QVariantMap Values;
};

// The ORDER BY list that puts the set's providers first: TVDB, then TMDB, then TVMAZE.
QString ProviderOrderSQL(TProviderSet Providers);

// The search of one widening step over `searchresults` (Online) or the cached `tvshows` of Language.
// With UseYear the year lines go to log.
ShowSearchStatement BuildShowSearchSQL(const QString& Title, int Step, bool Online,
                                       const ShowSearchFlags& Flags, TProviderSet Providers,
                                       const QString& Language, const AutoDetectLogSink& log);

// Prefix + "Too many results found (n)", "Found: n TV Show(s)" or "NO TV Shows found".
QString SearchResultText(const QString& Prefix, int Count, int MaxCount);

// Appends Text and CR LF to the file's log and commits; a log that is NULL counts as empty.
bool AppendFileLog(Store& store, qint64 FileID, const QString& Text);
// AppendFileLog, or Text and CR LF added to the context's pending log when it is the file's.
void LogFileLine(AutoDetectContext& c, qint64 FileID, const QString& Text);
// Writes the pending log (and detected title) to its file and commits; true when nothing was pending.
bool WritePendingFileLog(AutoDetectContext& c);

// FetchShow for the show in the context's language, then the first-aired year when the settings take
// it from the episodes, and the show's number widths when episodes were fetched. False, and the show
// is not asked for again in this intake, when FetchShow gave false; when a provider failed (not when
// it had nothing to give, nor when the program is ending) failure receives the line for the logs that
// names the providers and why. With a memo a show that gave false before is not asked at all, and one
// whose episodes it brought up to date is remembered.
bool FetchShowOnce(AutoDetectContext& context, const QString& Provider, qint64 ProviderID, TFetchMode Mode,
                   QString* failure = nullptr);
// True when the show's fetch gave false earlier in this intake, so FetchShowOnce asks nothing.
bool FetchFailedInIntake(const AutoDetectContext& context, const QString& Provider, qint64 ProviderID);
// FetchFailedBeforeText when that fetch's failure was told, for the logs; else empty.
QString FetchFailedBeforeLine(const AutoDetectContext& context, const QString& Provider, qint64 ProviderID);
QString FetchFailedBeforeText();
// True when the show's episodes were brought up to date earlier in this intake, so an episode still
// missing is missing; the log then says so with EpisodesUpdatedBeforeText.
bool EpisodesUpdatedInIntake(const AutoDetectContext& context, const QString& Provider, qint64 ProviderID);
QString EpisodesUpdatedBeforeText();

// Finds the one show for a detected title (lower case, maybe ending in a year in parentheses) in the
// local cache or, with Online, in a new online search; FileID is the file whose log gets the
// decisions. With a memo, a title already searched the same way in this intake is not searched again:
// its outcome and log texts are taken over. The update check of the show found runs for each file
// with its own log lines; its fetch goes through FetchShowOnce.
ShowMatch FindShowForTitle(AutoDetectContext& context, const QString& Title, bool Online, qint64 FileID);
