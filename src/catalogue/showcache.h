#pragma once

#include "catalogue/store.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The cached provider data: the rows the provider clients hand over, the writers that store them, the
// first-air-date update, the episode stamp and the keyword counts of the list filters.
//
// Every value is bound, so quotes and other SQL characters in provider texts are stored verbatim. A
// null text is stored as the empty text (a text column is never NULL through these writers). Each
// writer is all-or-nothing inside the store's open transaction: on failure nothing of it is stored,
// the caller's earlier pending work stays pending, and false comes back; on success it commits.

// One found show (table `searchresults`).
struct SearchResultRow {
    qint64 providerid = 0;
    QString title;
    QString premiereyear;
    QString summary;
    QString provider;
};

// One show in one data language (table `tvshows`). `lastupdated_local` is not part of the row: the
// writer stamps it with SQLite's UTC date, so that it compares with date('now').
struct ShowRow {
    QString provider;
    qint64 providerid = 0;
    QString language;
    QString name;
    QString nameyear;
    QString firstaired;
    QString backdropurl;
    QString posterurl;
    QString bannerurl;
    QString providerlink;
    QString network;
    QString overview;
    QString status;
    int maxlen_dvdseason = 0;
    int maxlen_dvdepisode = 0;
    int maxlen_dvdepisode_cont = 0;
    int maxlen_airseason = 0;
    int maxlen_airepisode = 0;
    int maxlen_airepisode_cont = 0;
    QString lastupdated_provider = QStringLiteral("0"); // a UTC date "YYYY-MM-DD", or "0"
    QString lastupdated_episodes = QStringLiteral("0"); // "0": the episodes are fetched again
    QString firstairedyear;
    bool NameYearDefault = false;
    qint64 tvdbid = -1;
};

// One episode in one data language (table `episodes`). The local `episodeid` is not part of the row:
// the writer keeps the id of the episode already stored for the same provider, show, provider episode
// and language, and a new episode gets the next free id.
struct EpisodeRow {
    qint64 providerepisodeid = 0;
    qint64 providerid = 0;
    QString provider;
    QString firstaired;
    qint64 airseason = 0;
    double airepisode_float = 0;
    qint64 airepisode = 0;
    qint64 airepisode_cont = 0;
    qint64 dvdseason = 0;
    double dvdepisode_float = 0;
    qint64 dvdepisode = 0;
    qint64 dvdepisode_cont = 0;
    QString overview;
    QString title;
    QString language;
};

// Inserts the rows; a row of a show already in the table replaces the older one. No rows: nothing
// happens and nothing is committed.
bool InsertSearchResults(Store& store, const QList<SearchResultRow>& Rows);

// Replaces the show's row of (provider, providerid, language); `lastupdated_local` becomes today's UTC
// date. The four address columns keep only addresses the transport fetches: http or https, http
// only for a loopback host (any other "http:" address becomes "https:"); anything else is stored empty.
bool ReplaceTVShow(Store& store, const ShowRow& Row);

// Replaces the episode rows, keeping each stored episode's `episodeid`. No rows: nothing happens.
bool ReplaceEpisodes(Store& store, const QList<EpisodeRow>& Rows);

// Sets `firstaired`, `firstairedyear` and `nameyear` of the show's rows (every language) from the first
// stored episode 1 of season 1 with an air date, and `premiereyear` of every search result whose show
// has such an episode. Commits.
bool UpdateFirstAiredFromEpisodes(Store& store, const QString& Provider, qint64 ProviderID);

// Sets `premiereyear` of every search result whose show has a stored episode 1 of season 1 with an air
// date to the year of that date. No commit.
bool UpdateSearchResultYears(Store& store);

// Stamps `lastupdated_episodes` of the show's rows (every language) with today's UTC date when more
// than one episode of the show is stored; no commit (the caller commits). True when a row was stamped.
bool StampEpisodesUpdated(Store& store, const QString& Provider, qint64 ProviderID);

// Counts for the list filters: the rows whose text is LIKE "%" + Keyword + "%" (the keyword's own "%"
// and "_" are wildcards; ASCII letters match in either case). 0 for an empty keyword or on failure.
int CountEpisodeTitleMatches(Store& store, const QString& Keyword, qint64 LongShowID);
int CountRenameEpisodeMatches(Store& store, const QString& Keyword);
int CountRenameFileMatches(Store& store, const QString& Keyword);
