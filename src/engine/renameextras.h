#pragma once

// The rename run's names and information files from the store: the metadata title and the move-to
// folder by the naming engine, the show and episode information files.

#include "engine/renamerun.h"

class Store;
struct TPrefs;

class StoreRenameExtras : public RenameExtras {
public:
    // language, dvdOrder and continuous: the main window's data language and order choices.
    StoreRenameExtras(Store& store, const TPrefs& prefs, const QString& language, bool dvdOrder,
                      bool continuous)
        : m_store(store), m_prefs(prefs), m_language(language), m_dvdOrder(dvdOrder),
          m_continuous(continuous) {}

    QString metadataTitle(qint64 episodeId) override;
    QString moveToFolderName(qint64 episodeId) override;
    QString artworkFileName(TArtworkKind kind, qint64 longShowId) override;
    void writeTVShowNFO(const QString& fileName, qint64 episodeId) override;
    void writeEpisodeNFO(const QString& fileName, qint64 episodeId) override;

private:
    Store& m_store;
    const TPrefs& m_prefs;
    QString m_language;
    bool m_dvdOrder;
    bool m_continuous;
};
