/*
 * Reads and writes a media file's rename data through the store's prepared queries. renameRow
 * turns the first row of SQLRenameRows for a file id into a RenameRow, and updateMediaFile writes
 * the file's two names back. Both call finish() so that the shared query is released before its
 * next use.
 */
#include "app/renamedata.h"

#include "catalogue/identities.h"
#include "catalogue/store.h"

#include <QSqlError>
#include <QSqlRecord>

std::optional<RenameRow> StoreRenameData::renameRow(int fileId) {
    QSqlQuery& q = m_store.query(StoreQuery::SQLRenameRows);
    q.bindValue(QStringLiteral(":fileid"), fileId);
    // Stays empty both when exec fails and when the file id has no row; the caller gets no
    // distinction between the two.
    std::optional<RenameRow> result;
    if (q.exec() && q.next()) {
        const auto value = [&q](const char* name) { return q.value(QLatin1String(name)); };
        RenameRow row;
        // Taken from the NULL test rather than from EpisodeID, because toLongLong turns NULL into
        // 0, which EpisodeID then holds.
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
        row.ProviderID = value("providerid").toInt();
        row.FirstAired = value("firstaired").toString();
        row.Overview = value("overview").toString();
        row.ShowTitle = value("ShowTitle").toString();
        row.Network = value("network").toString();
        row.TVDBID = value("tvdbid").toInt();
        row.FullFileName = value("fullfilename").toString();
        // Derived, not read: ProviderToLongShowID combines the provider name and number just read.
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
    // Stays empty on success; on failure it holds the driver's error text, which is returned in
    // place of a bool.
    QString error;
    if (!q.exec())
        error = q.lastError().text();
    q.finish();
    return error;
}
