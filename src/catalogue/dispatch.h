#pragma once

// Search and fetch over the three provider clients. Everything a client stores is committed when a
// call returns; callers read the store afterwards.

#include "catalogue/identities.h"

#include <QString>
#include <QtGlobal>

class Store;
struct ProviderConfig;

enum TFetchMode : int {
    fetchShowAndEpisodes = 0,
    fetchShowOnly = 1,
    fetchEpisodesOnly = 2,
};

// The addresses and keys the clients use: loaded from the environment at first use; tests replace it.
const ProviderConfig& CurrentProviderConfig();
void SetProviderConfig(const ProviderConfig& config);

// Re-creates `searchresults`, asks every provider of the set (all of them when ProviderAll is in it),
// prunes with the fuzzy title filter when EnhancedSearch, and returns the number of rows left.
int SearchShows(Store& store, const QString& SearchText, TProviderSet Providers, const QString& Language,
                bool EnhancedSearch);
// False for an id that does not decode, else FetchShow.
bool FetchShowByLongID(Store& store, const QString& Language, TFetchMode Mode, qint64 LongShowID);
// False for a name other than "TVDB", "TMDB", "TVMAZE", else FetchFromProvider.
bool FetchShow(Store& store, const QString& ProviderName, const QString& Language, TFetchMode Mode,
               qint64 ProviderID);
// The client operation of the provider and mode (false for any other pair), then a commit.
bool FetchFromProvider(Store& store, int ProviderNumber, const QString& Language, TFetchMode Mode,
                       qint64 ProviderID);
