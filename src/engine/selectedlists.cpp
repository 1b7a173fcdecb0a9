#include "engine/selectedlists.h"

#include "catalogue/identities.h"
#include "catalogue/store.h"
#include "catalogue/storestatement.h"
#include "engine/listedits.h"
#include "services/notify.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <optional>

const std::array<QString, 21> MergedEpisodePrefixes = [] {
    std::array<QString, 21> marks;
    for (int i = 0; i < 20; ++i)
        marks[i] = QString(QChar(char16_t(0x2474 + i))) + QLatin1Char(' ');
    marks[20] = QString(QChar(char16_t(0x24B3))) + QLatin1Char(' ');
    return marks;
}();

QString MergeMark(int linkedCount) {
    if (linkedCount <= 0)
        return QString();
    return MergedEpisodePrefixes[std::min(linkedCount, 20)];
}

QString SelectedFileHint(const QString& fullFileName, const QString& error) {
    const qsizetype slash =
        std::max(fullFileName.lastIndexOf(QLatin1Char('/')), fullFileName.lastIndexOf(QLatin1Char('\\')));
    const QStringView name = QStringView(fullFileName).sliced(slash + 1);
    const QStringView start = u"\nFILE: \"";
    // Built in one allocation: a reload builds one for every file of the list.
    QString hint;
    hint.reserve(start.size() + name.size() + 1 + (error.isEmpty() ? 0 : 1 + error.size()));
    hint.append(start).append(name).append(QLatin1Char('"'));
    if (!error.isEmpty())
        hint.append(QLatin1Char('\n')).append(error);
    return hint;
}

namespace {

QString plural(int n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

QString counted(int n, const char* word) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + plural(n);
}

} // namespace

ListCounterTexts MakeListCounterTexts(const ListCounts& counts) {
    const int e = counts.EpisodesCounted;
    const int f = counts.FilesCounted;
    ListCounterTexts texts;
    texts.SelectedItems = counted(e, "Episode");
    if (counts.LinkedEpisodes != 0)
        texts.SelectedItems +=
            QStringLiteral(" + ") + QString::number(counts.LinkedEpisodes) + QStringLiteral(" linked");
    texts.SelectedItems += QStringLiteral(", ") + counted(f, "File");

    if (e > f)
        texts.Warning = counted(e - f, "File") + QStringLiteral(" Missing  ");
    else if (f > e)
        texts.Warning = counted(f - e, "Episode") + QStringLiteral(" Missing  ");
    else if (e == 0)
        texts.Warning = QStringLiteral("Both lists are empty  ");
    if (!texts.Warning.isEmpty())
        texts.SelectedItems = QLatin1Char('(') + texts.SelectedItems + QLatin1Char(')');

    texts.RenameEnabled = e == f && e > 0;
    texts.RenameCaption =
        texts.RenameEnabled ? QStringLiteral("Rename File") + plural(f) : QStringLiteral("Cannot Rename");
    return texts;
}

QString FoundMatchesCaption(const QString& episodesFilter, int episodeMatches, const QString& filesFilter,
                            int fileMatches) {
    QString text;
    if (!episodesFilter.isEmpty())
        text = counted(episodeMatches, "episode");
    if (!filesFilter.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += counted(fileMatches, "file");
    }
    if (!episodesFilter.isEmpty() && !filesFilter.isEmpty() && episodeMatches == 0 && fileMatches == 0)
        return QStringLiteral("No matches found");
    return text.isEmpty() ? QString() : QStringLiteral("Matches: ") + text;
}

namespace {

// Writes only the pairings that changed, and names their entries.
const QString RePairSQL =
    QStringLiteral("UPDATE rename_episodes SET fileid = COALESCE( (SELECT fileid FROM rename_files "
                   "WHERE rename_files.row=rename_episodes.row),0) WHERE fileid IS NOT COALESCE( "
                   "(SELECT fileid FROM rename_files WHERE rename_files.row=rename_episodes.row),0) "
                   "RETURNING episodeid;");

using GridRow = SelectedGridRow;

// Each entry of the store's query (ordered by row) at the position its row names, filler rows in the
// gaps; rowOf gets the positions of the named columns, room is made for reserve rows. inPlace turns false
// when an entry cannot be shown at its row (a row shared by two entries, a negative one).
template <size_t N, typename RowOf>
bool readGridRows(Store& store, StoreQuery query, const std::array<const char*, N>& columns,
                  qsizetype reserve, QList<GridRow>& rows, bool& inPlace, const RowOf& rowOf) {
    // Every list row is read: values straight from SQLite, without a QVariant each.
    StoreStatement q(store, store.queryText(query));
    rows.reserve(reserve);
    const int rowColumn = q.column("row");
    std::array<int, N> positions;
    for (size_t i = 0; i < N; ++i)
        positions[i] = q.column(columns[i]);
    while (q.next()) {
        const int row = int(q.integer(rowColumn));
        inPlace = inPlace && row >= rows.size();
        while (rows.size() < row)
            rows.append(GridRow{});
        rows.append(rowOf(q, positions));
    }
    return q.lastError().isEmpty();
}

// Brings view to rows, changing only the rows that differ; every row ends unselected.
void showRows(SelectedListView& view, const QList<GridRow>& rows) {
    view.BeginUpdate();
    // Rows removed one at a time cost time quadratic in their number: fewer rows are a new fill.
    if (view.RowCount() > rows.size())
        view.ClearRows();
    view.ClearSelection();
    const int shown = view.RowCount();
    for (int i = 0; i < shown; ++i) {
        const GridRow& row = rows[i];
        if (view.RowID(i) != row.id || view.RowText(i) != row.text || view.RowHint(i) != row.hint)
            view.SetRow(i, row.text, row.id, row.hint);
    }
    // The new rows are added at once, then given their values.
    view.AddRows(int(rows.size() - shown));
    for (int i = shown; i < rows.size(); ++i)
        view.SetRow(i, rows[i].text, rows[i].id, rows[i].hint);
    view.EndUpdate();
}

} // namespace

SelectedLists::SelectedLists(Store& store, SelectedListView& episodes, SelectedListView& files)
    : m_store(store), m_episodes(episodes), m_files(files) {}

bool SelectedLists::execute(const QString& sql) {
    return m_store.exec(sql);
}

void SelectedLists::RefreshNames(EpisodeNameScope scope) {
    if (Host.UpdateEpisodeNames)
        Host.UpdateEpisodeNames(scope);
}

bool SelectedLists::rePairRows() {
    QSqlQuery q = m_store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(RePairSQL))
        return false;
    while (q.next())
        m_rePaired.insert(q.value(0).toLongLong());
    return !q.lastError().isValid();
}

bool SelectedLists::RePair() {
    return rePairRows() && m_store.commit();
}

QList<qint64> SelectedLists::TakeRePaired() {
    QList<qint64> ids = m_rePaired.values();
    m_rePaired.clear();
    return ids;
}

bool SelectedLists::HasEntries() {
    QSqlQuery q = m_store.newQuery();
    return q.exec(QStringLiteral("SELECT 1 FROM rename_episodes LIMIT 1")) && q.next();
}

bool SelectedLists::ReloadSelectedLists() {
    // Each entry goes to the position its row names, so that the grids show the stored pairing
    // even where a moved filler row left a gap.
    QList<GridRow> files, episodes;
    bool inPlace = true;
    const bool ok =
        readGridRows(m_store, StoreQuery::SQLGetMediaFiles,
                     std::array{"cleanfilename", "fileid", "fullfilename", "error"}, m_files.RowCount(),
                     files, inPlace,
                     [](const StoreStatement& q, const auto& c) {
                         return GridRow{q.text(c[0]),
                                        q.integer(c[1]),
                                        SelectedFileHint(q.text(c[2]), q.text(c[3])),
                                        0,
                                        QString(),
                                        0};
                     }) &&
        readGridRows(m_store, StoreQuery::SQLGetAllRenameEpisodes,
                     std::array{"linked_episode_count", "gridtext", "episodeid", "rowid", "fileid"},
                     m_episodes.RowCount(), episodes, inPlace, [](const StoreStatement& q, const auto& c) {
                         QString mark = MergeMark(int(q.integer(c[0])));
                         return GridRow{
                             mark + q.text(c[1]), q.integer(c[2]), QString(), q.integer(c[3]), mark,
                             q.integer(c[4])};
                     });
    // Both grids as long as the longer list, as UpdateListCounters leaves them.
    const qsizetype count = std::max(files.size(), episodes.size());
    files.resize(count);
    episodes.resize(count);
    showRows(m_files, files);
    showRows(m_episodes, episodes);
    m_shownFiles = std::move(files);
    m_shownEpisodes = std::move(episodes);
    m_shownEntryRow.clear();
    std::vector<qint64> ids;
    for (qsizetype i = 0; i < m_shownEpisodes.size(); ++i) {
        const GridRow& row = m_shownEpisodes[i];
        if (row.id == FillerRowID)
            continue;
        m_shownEntryRow.insert(row.entry, i);
        ids.push_back(row.id);
        // Paired as re-pairing would pair it.
        const qint64 file = m_shownFiles[i].id == FillerRowID ? 0 : m_shownFiles[i].id;
        inPlace = inPlace && row.file == file;
    }
    std::sort(ids.begin(), ids.end());
    m_shownInPlace = ok && inPlace && std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    m_shownOpenCount = m_store.openCount();
    m_shownChanges = ok ? m_store.totalChanges() : -1;
    return UpdateListCounters() && ok;
}

bool SelectedLists::shownIsCurrent() {
    return m_shownChanges >= 0 && m_shownOpenCount == m_store.openCount() &&
           m_shownChanges == m_store.totalChanges();
}

namespace {

QList<qint64> rowIds(const SelectedListView& view) {
    QList<qint64> ids(view.RowCount());
    for (int i = 0; i < view.RowCount(); ++i)
        ids[i] = view.RowID(i);
    return ids;
}

bool sameIds(const QList<qint64>& ids, const QList<SelectedGridRow>& rows) {
    return ids.size() == rows.size() &&
           std::equal(ids.cbegin(), ids.cend(), rows.cbegin(),
                      [](qint64 id, const SelectedGridRow& row) { return id == row.id; });
}

// rows in the order of ids, when ids holds the same ids in another order.
std::optional<QList<SelectedGridRow>> reordered(const QList<SelectedGridRow>& rows,
                                                const QList<qint64>& ids) {
    if (ids.size() != rows.size())
        return std::nullopt;
    QHash<qint64, qsizetype> at;
    at.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].id != FillerRowID)
            at.insert(rows[i].id, i);
    QList<SelectedGridRow> result(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids[i] == FillerRowID)
            continue;
        const qsizetype from = at.value(ids[i], -1);
        if (from < 0)
            return std::nullopt;
        result[i] = rows[from];
        at.remove(ids[i]);
    }
    if (!at.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

// Writes the grid position of each entry whose stored row differs.
bool SelectedLists::renumber(const SelectedListView& view, const QString& table, const QString& idColumn) {
    QHash<qint64, int> stored;
    QSqlQuery q = m_store.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1, row FROM %2").arg(idColumn, table)))
        return false;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const int row = q.value(1).isNull() ? -1 : q.value(1).toInt();
        // Entries sharing an id with different rows are always written.
        stored.insert(id, stored.contains(id) && stored.value(id) != row ? -2 : row);
    }
    if (q.lastError().isValid())
        return false;
    QList<std::pair<int, qint64>> moved;
    // Of entries sharing an id, the last position written is the one they keep.
    QHash<qint64, qsizetype> at;
    for (int i = 0; i < view.RowCount(); ++i) {
        const qint64 id = view.RowID(i);
        // Filler rows have no entry.
        if (id == FillerRowID || stored.value(id, -3) == i)
            continue;
        const auto seen = at.constFind(id);
        if (seen != at.cend()) {
            moved[*seen].first = i;
        } else {
            at.insert(id, moved.size());
            moved.append({i, id});
        }
    }
    return writeRows(moved, table, idColumn);
}

bool SelectedLists::writeRows(const QList<std::pair<int, qint64>>& rows, const QString& table,
                              const QString& idColumn) {
    JsonValues values;
    for (const auto& [row, id] : rows)
        values.insert(id, row);
    return setEach(table, QStringLiteral("row"), idColumn, values);
}

bool SelectedLists::setEach(const QString& table, const QString& column, const QString& idColumn,
                            const JsonValues& values) {
    // One statement for all of them: a move can renumber every row of the lists.
    return values.isEmpty() || m_store.exec(QStringLiteral("UPDATE %1 SET %2=j.value FROM json_each(?) AS j "
                                                           "WHERE %1.%3=CAST(j.key AS INTEGER)")
                                                .arg(table, column, idColumn),
                                            {values.text()});
}

bool SelectedLists::renumberAndRePair() {
    // Each entry's grid position becomes its row.
    return renumber(m_episodes, QStringLiteral("rename_episodes"), QStringLiteral("episodeid")) &&
           renumber(m_files, QStringLiteral("rename_files"), QStringLiteral("fileid")) && m_store.commit() &&
           RePair();
}

bool SelectedLists::SettleRows() {
    if (!m_store.commit())
        return false;
    if (m_shownInPlace && shownIsCurrent() && sameIds(rowIds(m_episodes), m_shownEpisodes) &&
        sameIds(rowIds(m_files), m_shownFiles))
        return true;
    return renumberAndRePair();
}

bool SelectedLists::SyncRowsFromGrids(bool Renumber) {
    if (!m_store.commit())
        return false;
    if (Renumber && m_shownInPlace && shownIsCurrent()) {
        // The store still holds what the grids showed before rows moved in them: only the moved
        // rows are written, and the grids already show them in their new places.
        const QList<qint64> episodeIds = rowIds(m_episodes), fileIds = rowIds(m_files);
        auto episodes = reordered(m_shownEpisodes, episodeIds);
        auto files = reordered(m_shownFiles, fileIds);
        // A position left empty in both grids at the end would be dropped by a reload.
        const bool emptyEnd = !episodeIds.isEmpty() && episodeIds.size() == fileIds.size() &&
                              episodeIds.last() == FillerRowID && fileIds.last() == FillerRowID;
        if (episodes && files && episodes->size() == files->size() && !emptyEnd)
            return followMovedRows(std::move(*episodes), std::move(*files));
    }
    if (Renumber && !renumberAndRePair())
        return false;
    return ReloadSelectedLists();
}

bool SelectedLists::SelectedGridRowsMoved() {
    const bool ok = SyncRowsFromGrids(true);
    RefreshNames(EpisodeNameScope::RePaired);
    return ok;
}

bool SelectedLists::followMovedRows(QList<SelectedGridRow> episodes, QList<SelectedGridRow> files) {
    // Every entry and file is stored at its grid position and every entry paired with the file
    // beside it, as renumbering and re-pairing would store them; only what changed is written.
    JsonValues entryRows, entryFiles, fileRows;
    QList<qint64> rePaired;
    m_shownEntryRow.clear();
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        const qint64 fileId = files[i].id;
        if (fileId != FillerRowID && fileId != m_shownFiles[i].id)
            fileRows.insert(fileId, i);
        SelectedGridRow& entry = episodes[i];
        if (entry.id == FillerRowID)
            continue;
        if (entry.id != m_shownEpisodes[i].id)
            entryRows.insert(entry.id, i);
        const qint64 file = fileId == FillerRowID ? 0 : fileId;
        if (entry.file != file) {
            entryFiles.insert(entry.id, file);
            rePaired.append(entry.id);
        }
        entry.file = file;
        m_shownEntryRow.insert(entry.entry, i);
    }
    const QString entries = QStringLiteral("rename_episodes"), episodeId = QStringLiteral("episodeid");
    if (!setEach(entries, QStringLiteral("row"), episodeId, entryRows) ||
        !setEach(entries, QStringLiteral("fileid"), episodeId, entryFiles) ||
        !setEach(QStringLiteral("rename_files"), QStringLiteral("row"), QStringLiteral("fileid"), fileRows) ||
        !m_store.commit()) {
        // What the grids show is no longer known to be stored: the next sync reads the store.
        m_shownChanges = -1;
        return false;
    }
    for (const qint64 id : rePaired)
        m_rePaired.insert(id);
    m_shownEpisodes = std::move(episodes);
    m_shownFiles = std::move(files);
    // As a reload would leave them: rows that differ from the stored ones set, none selected.
    showRows(m_files, m_shownFiles);
    showRows(m_episodes, m_shownEpisodes);
    m_shownChanges = m_store.totalChanges();
    return UpdateListCounters();
}

bool SelectedLists::SyncRowsAfterNames(qint64 changesBefore, qint64 writes,
                                       const QHash<qint64, QString>& texts) {
    const bool shown =
        changesBefore >= 0 && changesBefore == m_shownChanges && m_shownOpenCount == m_store.openCount();
    if (!m_store.commit())
        return false;
    // The refresh writes names and texts only, after the rows the grids show were stored. Any other
    // change (a row moved, a pairing, a write elsewhere since the reload) makes the shown rows stale.
    const qint64 changesAfter = changesBefore + writes;
    const bool inPlace = shown && m_store.totalChanges() == changesAfter && m_shownInPlace;
    if (!inPlace)
        return ReloadSelectedLists();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (!m_shownEntryRow.contains(it.key()))
            return ReloadSelectedLists();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        SelectedGridRow& shownRow = m_shownEpisodes[m_shownEntryRow.value(it.key())];
        shownRow.text = shownRow.mark + it.value();
    }
    // Rows that differ from what was shown (the changed texts, a text typed into a grid) are set.
    showRows(m_files, m_shownFiles);
    showRows(m_episodes, m_shownEpisodes);
    m_shownChanges = changesAfter;
    return UpdateListCounters();
}

bool SelectedLists::ReadListCounts(ListCounts& counts) {
    QSqlQuery& q = m_store.query(StoreQuery::SQLGridCounters);
    const bool ok = q.exec() && q.next();
    if (ok) {
        counts.EpisodesCounted = q.value(QStringLiteral("EpisodesCounted")).toInt();
        counts.LinkedEpisodes = q.value(QStringLiteral("LinkedEpisodes")).toInt();
        counts.FilesCounted = q.value(QStringLiteral("FilesCounted")).toInt();
    }
    q.finish();
    return ok;
}

bool SelectedLists::UpdateListCounters() {
    ListCounts counts;
    const bool ok = ReadListCounts(counts);
    if (ok) {
        const QString episodesFilter = m_episodes.FilterText();
        const QString filesFilter = m_files.FilterText();
        const int f = !episodesFilter.isEmpty() && Host.CountRenameEpisodeMatches
                          ? Host.CountRenameEpisodeMatches(episodesFilter)
                          : 0;
        const int g = !filesFilter.isEmpty() && Host.CountRenameFileMatches
                          ? Host.CountRenameFileMatches(filesFilter)
                          : 0;
        if (Host.ShowCounters)
            Host.ShowCounters(counts, MakeListCounterTexts(counts),
                              FoundMatchesCaption(episodesFilter, f, filesFilter, g));
    }
    while (m_episodes.RowCount() < m_files.RowCount())
        m_episodes.AddRow(QString(), FillerRowID, QString());
    while (m_files.RowCount() < m_episodes.RowCount())
        m_files.AddRow(QString(), FillerRowID, QString());
    return ok;
}

std::optional<int> NextEntryRow(Store& store, QString* error) {
    StoreStatement& q = store.kept(QStringLiteral("SELECT COALESCE(MAX(row) + 1, 0) FROM rename_episodes"));
    std::optional<int> row;
    if (q.next())
        row = int(q.integer(0));
    else if (error)
        *error = q.lastError();
    q.reset();
    return row;
}

EpisodeInLists SelectedLists::CountEpisodeInLists(qint64 episodeId) {
    EpisodeInLists result;
    StoreStatement& q = m_store.kept(m_store.queryText(StoreQuery::SQLCountEpisodeInLists));
    q.bind(":episodeid", episodeId);
    result.Ok = q.next();
    if (result.Ok) {
        result.Direct = int(q.integer(0));
        result.Linked = int(q.integer(1));
        result.Title = q.text(2);
    } else {
        result.Error = q.lastError();
    }
    q.reset();
    return result;
}

int SelectedLists::AddEpisodes(const QList<qint64>& episodeIds, bool dvdOrder, bool continuous,
                               QString* error) {
    // Only filler rows go: an entry whose list text is empty (no title in the data) keeps its place.
    for (int row = m_episodes.RowCount() - 1; row >= 0; --row)
        if (m_episodes.RowID(row) == FillerRowID)
            m_episodes.RemoveRow(row);
    // The entries close up before the new ones go behind them.
    QString why;
    const int added = renumberAndRePair() ? addEpisodes(episodeIds, dvdOrder, continuous, why) : -1;
    if (why.isEmpty() && added < 0)
        why = m_store.lastError();
    if (added < 0) {
        // Nothing was added, but the filler rows are gone: both grids show the store again.
        if (error)
            *error = why;
        ReloadSelectedLists();
        return -1;
    }
    RefreshNames();
    UpdateListCounters();
    return added;
}

int SelectedLists::addEpisodes(const QList<qint64>& episodeIds, bool dvdOrder, bool continuous,
                               QString& why) {
    // All of them in one transaction: one commit for the whole selection instead of three per episode.
    StoreSavepoint sp(m_store);
    const auto failed = [&](const QString& reason) {
        why = reason;
        return -1;
    };
    if (!sp.isActive())
        return failed(m_store.lastError());
    int added = 0;
    for (const qint64 id : episodeIds) {
        if (id == SeasonHeaderID)
            continue;
        const EpisodeInLists found = CountEpisodeInLists(id);
        if (!found.Ok)
            return failed(found.Error);
        if (Host.AddAutoDetectLog)
            Host.AddAutoDetectLog(QStringLiteral("****** EpisodeID:%1  -- Direct:%2  -- Linked:%3")
                                      .arg(id)
                                      .arg(found.Direct)
                                      .arg(found.Linked));
        if (found.Direct + found.Linked > 0) {
            Notify(QStringLiteral("Episode Not Added - already in your list"),
                   QStringLiteral("Episode: \"") + found.Title + QLatin1Char('"') +
                       (found.Linked >= 1 ? QStringLiteral(" (merged)") : QString()));
            continue;
        }

        QString rowError;
        const std::optional<int> row = NextEntryRow(m_store, &rowError);
        if (!row)
            return failed(rowError);
        QSqlQuery& insert = m_store.query(StoreQuery::SQLAddRenameEpisode);
        insert.bindValue(QStringLiteral(":episodeid"), id);
        insert.bindValue(QStringLiteral(":row"), *row);
        insert.bindValue(QStringLiteral(":fileid"), 0);
        insert.bindValue(QStringLiteral(":dvdorder"), dvdOrder ? 1 : 0);
        insert.bindValue(QStringLiteral(":continiousnumbering"), continuous ? 1 : 0);
        insert.bindValue(QStringLiteral(":gridtext"), QString(""));
        insert.bindValue(QStringLiteral(":cleanfilename"), QString(""));
        const bool inserted = insert.exec();
        const int rows = insert.numRowsAffected();
        const QVariant entry = insert.lastInsertId();
        const QString insertError = insert.lastError().text();
        insert.finish();
        if (!inserted)
            return failed(insertError);
        if (rows <= 0)
            continue; // not a stored episode
        // The new entry pairs with the file at its row before its name is built.
        if (!m_store.exec(QStringLiteral("UPDATE rename_episodes SET fileid=COALESCE((SELECT fileid FROM "
                                         "rename_files WHERE rename_files.row=rename_episodes.row),0) "
                                         "WHERE rowid=?"),
                          {entry}))
            return failed(m_store.lastError());

        const QString gridText =
            Host.BuildGridText ? Host.BuildGridText(id, dvdOrder, continuous) : QString();
        if (!m_store.exec(QStringLiteral("UPDATE rename_episodes SET gridtext=? WHERE rowid=?"),
                          {gridText, entry}))
            return failed(m_store.lastError());
        ++added;
    }
    if (!sp.release() || !m_store.commit() || !RePair())
        return failed(m_store.lastError());
    return added;
}

bool SelectedLists::RemoveSelectedEpisodes() {
    m_episodes.BeginUpdate();
    bool ok = true;
    for (int row = m_episodes.RowCount() - 1; ok && row >= 0; --row) {
        if (!m_episodes.IsRowSelected(row))
            continue;
        const qint64 id = m_episodes.RowID(row);
        ok = m_store.exec(QStringLiteral("DELETE FROM rename_episodes WHERE episodeid=?"), {id}) &&
             m_store.exec(QStringLiteral("DELETE FROM rename_linked WHERE episodeid=?"), {id});
        m_episodes.RemoveRow(row);
    }
    ok = ok && SyncRowsFromGrids(true);
    ok = UpdateListCounters() && ok;
    RefreshNames();
    m_episodes.EndUpdate();
    return ok;
}

bool SelectedLists::RemoveSelectedFiles() {
    m_files.BeginUpdate();
    bool ok = true;
    for (int row = m_files.RowCount() - 1; ok && row >= 0; --row) {
        if (!m_files.IsRowSelected(row))
            continue;
        ok = m_store.exec(QStringLiteral("DELETE FROM rename_files WHERE fileid=?"), {m_files.RowID(row)});
        m_files.RemoveRow(row);
    }
    // No reload before the renumbering: it would put the remaining files back at their old rows,
    // and the files are to close up.
    ok = ok && SyncRowsFromGrids(true);
    ok = UpdateListCounters() && ok;
    RefreshNames();
    m_files.EndUpdate();
    return ok;
}

bool SelectedLists::ClearEpisodeOrFileList(SelectedListsClear which) {
    m_episodes.BeginUpdate();
    m_files.BeginUpdate();
    bool ok = true;
    if (which != SelectedListsClear::Files) {
        m_episodes.ClearRows();
        ok = ok && execute(QStringLiteral("DELETE FROM rename_episodes;")) &&
             execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name='rename_episodes';")) &&
             execute(QStringLiteral("DELETE FROM rename_linked;"));
    }
    if (which != SelectedListsClear::Episodes) {
        m_files.ClearRows();
        ok = ok && execute(QStringLiteral("DELETE FROM rename_files;")) &&
             execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name='rename_files';"));
    }
    // The renumbering commits, re-pairs and reloads both grids.
    ok = ok && SyncRowsFromGrids(true);
    ok = UpdateListCounters() && ok;
    RefreshNames();
    m_files.EndUpdate();
    m_episodes.EndUpdate();
    return ok;
}

bool SelectedLists::MergeSelectedEpisodes() {
    QList<qint64> ids;
    QList<int> rows;
    for (int row = 0; row < m_episodes.RowCount(); ++row)
        if (m_episodes.IsRowSelected(row) && !m_episodes.RowText(row).isEmpty() &&
            m_episodes.RowID(row) != FillerRowID) {
            ids.append(m_episodes.RowID(row));
            rows.append(row);
        }
    bool ok = MergeEpisodes(m_store, ids);
    m_episodes.BeginUpdate();
    if (ok && ids.size() >= 2)
        // The merged entries' rows go; the main entry keeps its place and the rest close up.
        for (qsizetype i = rows.size() - 1; i >= 1; --i)
            m_episodes.RemoveRow(rows[i]);
    ok = SyncRowsFromGrids(true) && ok;
    RefreshNames();
    ok = UpdateListCounters() && ok;
    m_episodes.EndUpdate();
    return ok;
}

bool SelectedLists::SortEpisodes() {
    // A show cached in several languages sorts by the title in the episode's own language when
    // there is one. Equal keys keep their present order.
    const bool ok =
        execute(QStringLiteral("DROP TABLE IF EXISTS temp.Output;")) &&
        execute(QStringLiteral(
            "CREATE TEMP TABLE Output AS SELECT sorted.episodeid AS episodeid, "
            "ROW_NUMBER() OVER (ORDER BY sorted.nameyear, sorted.season, sorted.episode, sorted.row) - 1 "
            "AS newrow FROM (SELECT rename_episodes.episodeid AS episodeid, rename_episodes.season AS "
            "season, "
            "rename_episodes.episode AS episode, rename_episodes.row AS row, "
            "COALESCE((SELECT tvshows.nameyear FROM tvshows WHERE tvshows.provider=episodes.provider "
            "AND tvshows.providerid=episodes.providerid AND tvshows.language=episodes.language), "
            "(SELECT tvshows.nameyear FROM tvshows WHERE tvshows.provider=episodes.provider "
            "AND tvshows.providerid=episodes.providerid LIMIT 1)) AS nameyear "
            "FROM rename_episodes LEFT JOIN episodes ON episodes.episodeid=rename_episodes.episodeid) "
            "AS sorted;")) &&
        execute(
            QStringLiteral("UPDATE rename_episodes SET row=(SELECT Output.newrow FROM temp.Output AS Output "
                           "WHERE Output.episodeid=rename_episodes.episodeid);")) &&
        rePairRows() && execute(QStringLiteral("DROP TABLE IF EXISTS temp.Output;")) && m_store.commit();
    const bool shown = ReloadSelectedLists() && ok;
    RefreshNames(EpisodeNameScope::RePaired);
    return shown;
}
