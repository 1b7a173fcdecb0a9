/*
 * Adapts the rename run's extras interface to the store. Both names go through BuildFileName with
 * the naming settings rebuilt from the referenced preferences on each call, and the information
 * files get two preference values copied into their own settings.
 */
#include "engine/renameextras.h"

#include "catalogue/artwork.h"
#include "catalogue/prefs.h"
#include "engine/infofiles.h"
#include "engine/namingdata.h"

namespace {

InfoFileSettings infoFileSettings(const TPrefs& p) {
    InfoFileSettings s;
    s.NeverOverwriteNFOandIMG = p.NeverOverwriteNFOandIMG;
    s.EnableFFprobe = p.EnableFFprobe;
    return s;
}

} // namespace

QString StoreRenameExtras::metadataTitle(qint64 episodeId) {
    // Rename mode, without extension or path mode. No ok flag is passed, so a store failure shows
    // only in the returned text.
    return BuildFileName(m_store, m_language, NamingSettingsFrom(m_prefs), m_prefs.MetaDataTitleFormatString,
                         episodeId, true, m_dvdOrder, m_continuous, false, false);
}

QString StoreRenameExtras::moveToFolderName(qint64 episodeId) {
    // Path mode and not rename mode; the run hands the result to PrepareMoveToFolder.
    return BuildFileName(m_store, m_language, NamingSettingsFrom(m_prefs), m_prefs.MoveToFolder_PathFormat,
                         episodeId, false, m_dvdOrder, m_continuous, false, true);
}

QString StoreRenameExtras::artworkFileName(TArtworkKind kind, qint64 longShowId) {
    return ArtworkFileName(kind, longShowId);
}

void StoreRenameExtras::writeTVShowNFO(const QString& fileName, qint64 episodeId) {
    WriteTVShowNFO(m_store, fileName, episodeId, infoFileSettings(m_prefs));
}

void StoreRenameExtras::writeEpisodeNFO(const QString& fileName, qint64 episodeId) {
    WriteEpisodeNFO(m_store, fileName, episodeId, infoFileSettings(m_prefs));
}
