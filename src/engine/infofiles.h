#pragma once

// Information files for media-centre software: the show file ("tvshow.nfo") and one episode file
// per renamed episode file. Window-free; the texts are built from plain rows so that they can be
// checked without a store.

#include <QDate>
#include <QList>
#include <QString>

// The show's values, as text; an empty text stands for a missing (NULL) value. Numbers in decimal.
struct TVShowNFORow {
    QString provider;
    QString providerid;
    QString nameyear;
    QString name;
    QString overview;
    QString status;
    QString firstaired;
    QString firstairedyear;
    QString network;
    QString tvdbid;
    QString backdropurl;
    QString bannerurl;
    QString posterurl;
};

// One episode of an episode file with the show and file values its block repeats.
struct EpisodeNFORow {
    QString EpisodeTitle;
    QString overview;
    QString providerepisodeid;
    QString firstaired; // the episode's own date
    QString ShowTitle;  // the show's name
    QString provider;
    QString firstairedyear; // the show's
    QString network;
    QString season;
    QString episode;
    QString videocodec;
    QString videoresolution;
    QString videoformat;
    QString audiocodec;
    QString audiochannels;
    QString audiolayout;
};

// The settings the information files read (the fields of the settings record with these names).
struct InfoFileSettings {
    bool NeverOverwriteNFOandIMG = false;
    bool EnableFFprobe = false;
};

// The value made safe as XML character data or attribute text: "&", "<", ">" and '"' escaped,
// characters XML cannot carry left out, and every line break as CR LF.
QString NFOValue(const QString& value);

// The show file's text: lines ended by CR LF, values escaped; dateAdded is written as YYYY-MM-DD.
QString BuildTVShowNFO(const TVShowNFORow& show, const QDate& dateAdded);
// One <episodedetails> block; the <fileinfo> lines only with withFileInfo.
QString BuildEpisodeNFOBlock(const EpisodeNFORow& episode, bool withFileInfo);
// The blocks of the rows, in the order given (the store returns them by season, then episode).
QString BuildEpisodeNFO(const QList<EpisodeNFORow>& episodes, bool withFileInfo);

// Writes text as UTF-8 without byte-order mark, replacing an existing file only once the new one is
// complete. False when it cannot be written.
bool SaveNFOText(const QString& fileName, const QString& text);

// Whether an information file may be written to fileName: not for an empty name, nor for an existing
// file while NeverOverwriteNFOandIMG is set.
bool MayWriteNFO(const QString& fileName, const InfoFileSettings& settings);

class Store;

// The episode query of the episode file: the episodes of the file of the Selected Episodes row
// :episodeid (the episodes merged into it and the row's own episode), numbered by the row's stored
// order, with their show and the file's media facts, by season, then episode.
extern const QString EpisodeNFOQueryText;

// Writes the show file of the episode's show to fileName (the store's SQLTVShowNFO row, which must
// be exactly one). True when the file was written.
bool WriteTVShowNFO(Store& store, const QString& fileName, qint64 episodeId, const InfoFileSettings& settings,
                    const QDate& dateAdded = QDate::currentDate());
// Writes the episode file of the Selected Episodes row episodeId, one block per episode of its
// file. True when the file was written.
bool WriteEpisodeNFO(Store& store, const QString& fileName, qint64 episodeId,
                     const InfoFileSettings& settings);
