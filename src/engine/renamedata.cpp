/*
 * Reads the rename rows of Selected Files entries from the store, writes a file's names back after
 * its move, and copies the run's settings out of the settings record. renameRows runs one
 * statement and places each result row at its file id's position in the request, so the list it
 * returns is as long as fileIds. updateMediaFile prepares its statement once and reuses it for
 * each later file.
 */
#include "engine/renamedata.h"

#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storestatement.h"

#include <QHash>

namespace {

// The columns of SQLRenameRows that a run without tagging reads: no show row is looked up and no
// text that only the tags use is converted.
const QString UntaggedRenameRowsText = QStringLiteral(
    "SELECT e.episodeid, e.cleanfilename, e.gridtext, f.fileid, e.titleManual, e.episode, e.season, "
    "ep.provider, ep.providerid, ep.firstaired, f.fullfilename "
    "FROM rename_files f "
    "LEFT JOIN rename_episodes e ON e.fileid=f.fileid "
    "LEFT JOIN episodes ep ON ep.episodeid=e.episodeid");

} // namespace

StoreRenameData::StoreRenameData(Store& store) : m_store(store) {}

StoreRenameData::~StoreRenameData() = default;

QList<std::optional<RenameRow>> StoreRenameData::renameRows(const QList<int>& fileIds, bool withTagData) {
    // Only the query text differs between the two modes. Columns are looked up by name, and the
    // tag columns are read only with withTagData, since the untagged text does not select them.
    StoreStatement q(m_store,
                     withTagData ? m_store.queryText(StoreQuery::SQLRenameRows) : UntaggedRenameRowsText);
    const int episodeId = q.column("episodeid"), cleanFileName = q.column("cleanfilename"),
              gridText = q.column("gridtext"), fileId = q.column("fileid"),
              titleManual = q.column("titleManual"), episode = q.column("episode"),
              season = q.column("season"), provider = q.column("provider"),
              providerId = q.column("providerid"), firstAired = q.column("firstaired"),
              fullFileName = q.column("fullfilename"), title = q.column("title"),
              overview = q.column("overview"), showTitle = q.column("ShowTitle"),
              network = q.column("network"), tvdbId = q.column("tvdbid");
    // Each row is read into the place of the id's first mention.
    QList<std::optional<RenameRow>> rows(fileIds.size());
    QHash<int, qsizetype> place;
    place.reserve(fileIds.size());
    // Walking from the last index down lets an earlier index overwrite a later one, so each id
    // maps to its first position; fileIds {7, 3, 7} gives place {7→0, 3→1}.
    for (qsizetype i = fileIds.size() - 1; i >= 0; --i)
        place.insert(fileIds[i], i);
    // The statement has no filter, so every rename file is read. Ids not asked for are skipped,
    // and so are further result rows for an id already filled: only the first result row per file
    // counts.
    while (q.next()) {
        const int id = int(q.integer(fileId));
        const auto it = place.constFind(id);
        if (it == place.cend() || rows[*it])
            continue;
        RenameRow& row = rows[*it].emplace();
        // HasEpisode records whether the left join found an episode row; renameRow fails the file
        // with NoEpisode when it did not.
        row.HasEpisode = !q.isNull(episodeId);
        row.EpisodeID = q.integer(episodeId);
        row.CleanFileName = q.text(cleanFileName);
        row.GridText = q.text(gridText);
        row.FileID = id;
        row.TitleManual = q.boolean(titleManual);
        row.Episode = int(q.integer(episode));
        row.Season = int(q.integer(season));
        row.Provider = q.text(provider);
        row.ProviderID = q.integer(providerId);
        row.FirstAired = q.text(firstAired);
        row.FullFileName = q.text(fullFileName);
        if (withTagData) {
            row.Title = q.text(title);
            row.Overview = q.text(overview);
            row.ShowTitle = q.text(showTitle);
            row.Network = q.text(network);
            row.TVDBID = q.integer(tvdbId);
        }
        // Derived from provider and provider id, so it is set in both modes.
        row.LongShowID = ProviderToLongShowID(row.Provider, row.ProviderID);
    }
    // A failure part way gives no rows at all rather than some.
    if (!q.lastError().isEmpty())
        return QList<std::optional<RenameRow>>(fileIds.size());
    // Later mentions of a duplicated id get a copy of the first one's row; with {7, 3, 7}, index 2
    // copies index 0. An id that never matched stays nullopt in all its places.
    for (qsizetype i = 0; i < fileIds.size(); ++i)
        if (const qsizetype first = place.value(fileIds[i]); first != i)
            rows[i] = rows[first];
    return rows;
}

QString StoreRenameData::updateMediaFile(int fileId, const QString& cleanFileName,
                                         const QString& fullFileName) {
    // Built on first use, then reused; each call rebinds all three parameters before exec.
    if (!m_update)
        m_update =
            std::make_unique<StoreStatement>(m_store, m_store.queryText(StoreQuery::SQLUpdateMediaFile));
    m_update->bind(0, cleanFileName);
    m_update->bind(1, fullFileName);
    m_update->bind(2, qint64(fileId));
    m_update->exec();
    // renameRow treats a non-empty text as a store failure of the row.
    return m_update->lastError();
}

RenameSettings RenameSettingsFromPrefs(const TPrefs& p) {
    RenameSettings s;
    s.ShowRenameWarning = p.ShowRenameWarning;
    s.SetCapsExtensions = p.SetCapsExtensions;
    s.MoveToFolder = p.MoveToFolder;
    s.MoveToFolder_Base = p.MoveToFolder_Base;
    s.EnableInlineFilenameEditing = p.EnableInlineFilenameEditing;
    s.AddMetaData = p.AddMetaData;
    s.MetaDataTitleIsFilename = p.MetaDataTitleIsFilename;
    s.AfterFileMove = p.AfterFileMove;
    s.AllwaysOverwrite = p.AllwaysOverwrite;
    s.CreationDate_EspisodeFirstAired = p.CreationDate_EspisodeFirstAired;
    s.SaveExtra_ShowBannerAndNFO = p.SaveExtra_ShowBannerAndNFO;
    s.SaveExtra_EpsiodeNFO = p.SaveExtra_EpsiodeNFO;
    s.NeverOverwriteNFOandIMG = p.NeverOverwriteNFOandIMG;
    s.RenameSimilarNamedFiles = p.RenameSimilarNamedFiles;
    s.CreateLogFile = p.CreateLogFile;
    s.AutoLog = p.AutoLog;
    s.AutoLogPath = p.AutoLogPath;
    s.ShowRenameSummary = p.ShowRenameSummary;
    s.ClearListsAfterRename = p.ClearListsAfterRename;
    // The only field not taken from the record: the mask is the program's own MediaFileMask.
    s.MediaFileMask = MediaFileMask;
    return s;
}
