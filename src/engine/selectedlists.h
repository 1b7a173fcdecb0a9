#pragma once

// The Selected Episodes and Selected Files lists. The tables rename_episodes and rename_files are the
// lists; the two grids only show them and are refilled after every change (after a name refresh that
// alone changed the store, only the renamed rows get their new texts). An episode and a file
// belong together when their row values are equal. Window-free: the grids are reached through
// SelectedListView and the window's labels through SelectedListsHost.

#include "engine/episodenames.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class JsonValues;
class Store;

// One list grid as the lists use it. A filler row has empty text and ID -1.
class SelectedListView {
public:
    virtual ~SelectedListView() = default;
    virtual int RowCount() const = 0;
    virtual qint64 RowID(int Row) const = 0;
    virtual QString RowText(int Row) const = 0;
    virtual QString RowHint(int Row) const = 0;
    virtual bool IsRowSelected(int Row) const = 0;
    virtual void AddRow(const QString& Text, qint64 ID, const QString& Hint) = 0;
    // Count filler rows at the end in one step, for SetRow to fill.
    virtual void AddRows(int Count) = 0;
    // Gives an existing row these values, as a row just added would have them.
    virtual void SetRow(int Row, const QString& Text, qint64 ID, const QString& Hint) = 0;
    // No row selected, no selection anchor: as after ClearRows.
    virtual void ClearSelection() = 0;
    virtual void RemoveRow(int Row) = 0;
    virtual void ClearRows() = 0;
    // The filter text typed over the grid; empty when none.
    virtual QString FilterText() const = 0;
    // Painting is held back between the two calls (they nest).
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

constexpr qint64 FillerRowID = -1;

// The merge marks, index 0 to 20: the parenthesized numbers 1 to 20, then a parenthesized x, each
// followed by one blank. The inline editor and the merge command rely on each being two characters.
extern const std::array<QString, 21> MergedEpisodePrefixes;
// The mark an entry with linkedCount merged episodes shows (empty for none).
QString MergeMark(int linkedCount);

// The hint of a file row: line break, "FILE: ", the file name with extension in double quotes, and the
// file's log on a line of its own when there is one.
QString SelectedFileHint(const QString& fullFileName, const QString& error);

struct ListCounts {
    int EpisodesCounted = 0;
    int LinkedEpisodes = 0;
    int FilesCounted = 0;
};

struct ListCounterTexts {
    QString SelectedItems; // LabelSelectedItems
    QString Warning;       // LabelSelectedItemsWarning
    bool RenameEnabled = false;
    QString RenameCaption; // btnRename and CommonMenu_RenameFiles
};

ListCounterTexts MakeListCounterTexts(const ListCounts& counts);

// The caption of lblFoundMatches from the two filter texts and their match counts.
QString FoundMatchesCaption(const QString& episodesFilter, int episodeMatches, const QString& filesFilter,
                            int fileMatches);

// What the lists need from the window. Empty functions do nothing (and count no matches).
struct SelectedListsHost {
    // Shows the counters: the two labels, the rename button and menu item, lblFoundMatches.
    std::function<void(const ListCounts&, const ListCounterTexts&, const QString& foundMatches)> ShowCounters;
    // One line for the auto-detection log window.
    std::function<void(const QString&)> AddAutoDetectLog;
    // Matches of the grids' filter texts in the stored lists.
    std::function<int(const QString&)> CountRenameEpisodeMatches;
    std::function<int(const QString&)> CountRenameFileMatches;
    // The name refresh of scope (UpdateEpisodeNames with the window's current order choices).
    std::function<void(EpisodeNameScope)> UpdateEpisodeNames;
    // gridtext of a newly added episode: the configured file name for it with the given order choices.
    // Runs inside the adding's transaction, so it must not commit.
    std::function<QString(qint64 episodeId, bool dvdOrder, bool continuous)> BuildGridText;
};

struct EpisodeInLists {
    int Direct = 0;
    int Linked = 0;
    QString Title;
    bool Ok = false;
    QString Error; // why the count failed
};

// The row behind the last Selected Episodes entry (0 for an empty list); nothing, with the reason in
// error, when the store fails.
std::optional<int> NextEntryRow(Store& store, QString* error = nullptr);

// One grid row as a reload shows it.
struct SelectedGridRow {
    QString text;
    qint64 id = FillerRowID;
    QString hint;
    qint64 entry = 0; // the rowid of an episode entry
    QString mark;     // the merge mark before an episode entry's gridtext
    qint64 file = 0;  // the file an episode entry is stored as paired with (0: none)
};

enum class SelectedListsClear { Episodes, Files, Both };

class SelectedLists {
public:
    SelectedLists(Store& store, SelectedListView& episodes, SelectedListView& files);

    SelectedListsHost Host;

    // Recomputes the pairing cache rename_episodes.fileid from equal rows, and commits.
    bool RePair();
    // The episode ids of the entries whose pairing changed since the last call.
    QList<qint64> TakeRePaired();
    // Whether the Selected Episodes list has an entry; false when the store fails too.
    bool HasEntries();
    // Stores the rows that the grids show and re-pairs, unless the grids show the store in place.
    // False when the store fails.
    bool SettleRows();
    // The host's name refresh, when there is one.
    void RefreshNames(EpisodeNameScope scope = EpisodeNameScope::All);
    // Shows the tables in both grids (each entry at its row, filler rows in the gaps), then
    // UpdateListCounters. Rows already shown as stored stay; the selection is cleared.
    bool ReloadSelectedLists();
    // Commits; with Renumber writes the grid positions that changed into row and re-pairs; then
    // reloads.
    bool SyncRowsFromGrids(bool Renumber);
    // Stores the rows moved in either grid, then rebuilds the names that read a changed pairing.
    bool SelectedGridRowsMoved();
    // Shows the lists after a name refresh that began, with the grid rows stored (SettleRows), at the
    // store's change count changesBefore, made writes row writes and changed the list texts texts (by
    // entry rowid). When the store changed in nothing else since the last reload, the grids get the
    // shown rows with the changed texts without a new reading; else both are reloaded.
    bool SyncRowsAfterNames(qint64 changesBefore, qint64 writes, const QHash<qint64, QString>& texts);
    // The names the last refresh built.
    EpisodeNameCache& NameCache() { return m_nameCache; }
    // Counts, texts and filler rows. False (and nothing shown) when the counts cannot be read.
    bool UpdateListCounters();
    bool ReadListCounts(ListCounts& counts);

    // Entries of the lists that are the same episode as episodeId: listed directly, or merged into
    // another entry's file.
    EpisodeInLists CountEpisodeInLists(qint64 episodeId);

    // Adds the episodes in the given order behind the listed ones, refusing duplicates with a
    // notification, in one transaction, then refreshes the names. Returns the number added, -1 when
    // the store fails: then none of them is added, error (when given) receives the store's reason,
    // and both grids are reloaded from the store.
    int AddEpisodes(const QList<qint64>& episodeIds, bool dvdOrder, bool continuous,
                    QString* error = nullptr);
    // Remove the selected grid rows' entries; the rest close up, the other list keeps its positions.
    bool RemoveSelectedEpisodes();
    bool RemoveSelectedFiles();
    bool ClearEpisodeOrFileList(SelectedListsClear which);
    // Merges the selected entries that have text into the first of them, top to bottom, then
    // renumbers, refreshes the names and reloads both lists.
    bool MergeSelectedEpisodes();
    // Orders the entries by show title with year, season and episode; re-pairs, then rebuilds the
    // names that read a changed pairing.
    bool SortEpisodes();

private:
    bool execute(const QString& sql);
    bool renumber(const SelectedListView& view, const QString& table, const QString& idColumn);
    // Stores each (row, id) pair of table as the row of the entries with that id (each id once).
    bool writeRows(const QList<std::pair<int, qint64>>& rows, const QString& table, const QString& idColumn);
    // Sets column of the rows of table whose idColumn is a key of values to its value.
    bool setEach(const QString& table, const QString& column, const QString& idColumn,
                 const JsonValues& values);
    bool renumberAndRePair();
    // The re-pairing statement, noting the entries it re-paired; no commit.
    bool rePairRows();
    // Whether the store has not changed since the grids last showed it.
    bool shownIsCurrent();
    // Stores the rows of entries moved in the grids since they showed the store in place, re-pairs,
    // and takes the grids' rows (episodes, files: the shown rows in their new order) as shown.
    bool followMovedRows(QList<SelectedGridRow> episodes, QList<SelectedGridRow> files);
    int addEpisodes(const QList<qint64>& episodeIds, bool dvdOrder, bool continuous, QString& why);

    Store& m_store;
    SelectedListView& m_episodes;
    SelectedListView& m_files;

    // What the last reload showed, and the store's open count and change count after it (-1: none).
    QList<SelectedGridRow> m_shownEpisodes;
    QList<SelectedGridRow> m_shownFiles;
    QHash<qint64, qsizetype> m_shownEntryRow;
    int m_shownOpenCount = 0;
    qint64 m_shownChanges = -1;
    EpisodeNameCache m_nameCache;
    QSet<qint64> m_rePaired;
    // Whether the shown rows are the stored ones in place: every entry and file at the position its
    // row names, no episode id twice, and each entry paired with the file at its row.
    bool m_shownInPlace = false;
};
