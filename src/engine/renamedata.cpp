#include "engine/renamedata.h"

#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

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

QList<std::optional<RenameRow>> StoreRenameData::renameRows(const QList<int>& fileIds, bool withTagData) {
    QSqlQuery untagged = m_store.newQuery();
    QSqlQuery& q = withTagData ? m_store.query(StoreQuery::SQLRenameRows) : untagged;
    q.setForwardOnly(true);
    QHash<int, RenameRow> found;
    if (withTagData ? q.exec() : q.exec(UntaggedRenameRowsText)) {
        const QSqlRecord rec = q.record();
        const int episodeId = rec.indexOf("episodeid"), cleanFileName = rec.indexOf("cleanfilename"),
                  gridText = rec.indexOf("gridtext"), fileId = rec.indexOf("fileid"),
                  titleManual = rec.indexOf("titleManual"), episode = rec.indexOf("episode"),
                  season = rec.indexOf("season"), provider = rec.indexOf("provider"),
                  providerId = rec.indexOf("providerid"), firstAired = rec.indexOf("firstaired"),
                  fullFileName = rec.indexOf("fullfilename"), title = rec.indexOf("title"),
                  overview = rec.indexOf("overview"), showTitle = rec.indexOf("ShowTitle"),
                  network = rec.indexOf("network"), tvdbId = rec.indexOf("tvdbid");
        const QSet<int> wanted(fileIds.cbegin(), fileIds.cend());
        found.reserve(wanted.size());
        while (q.next()) {
            const int id = q.value(fileId).toInt();
            if (!wanted.contains(id) || found.contains(id))
                continue;
            RenameRow& row = found[id];
            const QVariant episodeIdValue = q.value(episodeId);
            row.HasEpisode = !episodeIdValue.isNull();
            row.EpisodeID = episodeIdValue.toLongLong();
            row.CleanFileName = q.value(cleanFileName).toString();
            row.GridText = q.value(gridText).toString();
            row.FileID = id;
            row.TitleManual = q.value(titleManual).toBool();
            row.Episode = q.value(episode).toInt();
            row.Season = q.value(season).toInt();
            row.Provider = q.value(provider).toString();
            row.ProviderID = q.value(providerId).toLongLong();
            row.FirstAired = q.value(firstAired).toString();
            row.FullFileName = q.value(fullFileName).toString();
            row.LongShowID = ProviderToLongShowID(row.Provider, row.ProviderID);
            if (withTagData) {
                row.Title = q.value(title).toString();
                row.Overview = q.value(overview).toString();
                row.ShowTitle = q.value(showTitle).toString();
                row.Network = q.value(network).toString();
                row.TVDBID = q.value(tvdbId).toLongLong();
            }
        }
        // A failure part way gives no rows at all rather than some.
        if (q.lastError().isValid())
            found.clear();
    }
    q.finish();
    QList<std::optional<RenameRow>> rows;
    rows.reserve(fileIds.size());
    for (int id : fileIds) {
        const auto it = found.constFind(id);
        rows.append(it != found.cend() ? std::optional<RenameRow>(*it) : std::nullopt);
    }
    return rows;
}

QString StoreRenameData::updateMediaFile(int fileId, const QString& cleanFileName,
                                         const QString& fullFileName) {
    QSqlQuery& q = m_store.query(StoreQuery::SQLUpdateMediaFile);
    q.bindValue(QStringLiteral(":cleanfilename"), cleanFileName);
    q.bindValue(QStringLiteral(":fullfilename"), fullFileName);
    q.bindValue(QStringLiteral(":fileid"), fileId);
    QString error;
    if (!q.exec())
        error = q.lastError().text();
    q.finish();
    return error;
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
    s.MediaFileMask = MediaFileMask;
    return s;
}
