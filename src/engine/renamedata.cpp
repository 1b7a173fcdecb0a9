#include "engine/renamedata.h"

#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"

#include <QSqlError>
#include <QSqlRecord>

std::optional<RenameRow> StoreRenameData::renameRow(int fileId) {
    QSqlQuery& q = m_store.query(StoreQuery::SQLRenameRows);
    q.bindValue(QStringLiteral(":fileid"), fileId);
    std::optional<RenameRow> result;
    if (q.exec() && q.next()) {
        const auto value = [&q](const char* name) { return q.value(QLatin1String(name)); };
        RenameRow row;
        row.HasEpisode = !value("episodeid").isNull();
        row.EpisodeID = value("episodeid").toLongLong();
        row.CleanFileName = value("cleanfilename").toString();
        row.GridText = value("gridtext").toString();
        row.FileID = value("fileid").toInt();
        row.TitleManual = value("titleManual").toBool();
        row.Episode = value("episode").toInt();
        row.Season = value("season").toInt();
        row.Title = value("title").toString();
        row.Provider = value("provider").toString();
        row.ProviderID = value("providerid").toLongLong();
        row.FirstAired = value("firstaired").toString();
        row.Overview = value("overview").toString();
        row.ShowTitle = value("ShowTitle").toString();
        row.Network = value("network").toString();
        row.TVDBID = value("tvdbid").toLongLong();
        row.FullFileName = value("fullfilename").toString();
        row.LongShowID = ProviderToLongShowID(row.Provider, row.ProviderID);
        result = row;
    }
    q.finish();
    return result;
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
