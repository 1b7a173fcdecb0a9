#pragma once

// The TMDB client (TV API version 3): the program's key travels percent-encoded in the `api_key` query
// key of every request. Without TALLOWMERE_TMDB_API_KEY nothing is sent.

#include <QString>
#include <QtGlobal>

class Store;

// Searches shows by name over all result pages (at most 500); the rows of every page read go to
// `searchresults` at the end (committed). The number of rows built.
int TMDBSearch(Store& store, const QString& SearchText, const QString& Language);
// Fetches the show's TheTVDB number and details into `tvshows`, fills missing artwork from TheTVDB
// when the fallback is on, and downloads the missing pictures. False when TMDB reports a failure.
bool TMDBGetShow(Store& store, const QString& Language, qint64 ProviderID);
// Fetches the episodes season by season from season 0 (each season in one statement with one
// commit) until TMDB reports a season it does not have. True when at least one episode was read;
// the show is stamped as fetched only when the seasons ended there.
bool TMDBGetEpisodes(Store& store, const QString& Language, qint64 ProviderID);
// TMDBGetShow, then the episodes only when it succeeded; true when both did.
bool TMDBGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID);
