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
// when the fallback is on, and downloads the missing pictures. False, with nothing written, when the
// details reply is no show (a status other than 2xx, a TMDB error, not the show asked for, no name).
// Without an answer about the TheTVDB number (a failed request, no `tvdb_id`) the number already
// stored is kept (-1 when none); a null one is -1.
bool TMDBGetShow(Store& store, const QString& Language, qint64 ProviderID);
// Fetches the episodes season by season from season 0 (each season in one statement with one
// commit) until TMDB reports a season it does not have (404 with status_code 34; for season 0 the
// fetch goes on with season 1). Any other failure (a season without its `episodes` list, an item that
// is no episode with an id) ends the fetch at once, nothing of that season stored, the seasons stored
// so far kept and the stamp unchanged. True when the seasons ended at a missing one and at least one
// episode was stored; the episodes are then stamped.
bool TMDBGetEpisodes(Store& store, const QString& Language, qint64 ProviderID);
// TMDBGetShow, then the episodes only when it succeeded; true when both did.
bool TMDBGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID);
