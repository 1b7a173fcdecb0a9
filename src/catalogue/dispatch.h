#pragma once

// Search and fetch over the three provider clients. Everything a client stores is committed when a
// call returns; callers read the store afterwards.

#include "catalogue/identities.h"
#include "catalogue/providerconfig.h"
#include "catalogue/providerfailure.h"

#include <QList>

#include <QString>
#include <QtGlobal>

class Store;

enum TFetchMode : int {
    fetchShowAndEpisodes = 0,
    fetchShowOnly = 1,
    fetchEpisodesOnly = 2,
};

// Re-creates `searchresults`, asks every provider of the set (all of them when ProviderAll is in it),
// prunes with the fuzzy title filter when EnhancedSearch, and returns the number of rows left. A
// provider without its key, and TVMaze for a language other than "en", add nothing.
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

// The providers that failed in the last SearchShows or FetchFromProvider, in the order asked, with
// their reasons. A provider that answered without hits, was not asked (no key, another language) or
// had nothing to give is no failure, nor is a request given up because the program is ending.
QList<ProviderFailure> LastProviderFailures();

// The fuzzy title filter of SearchShows: each character of the search text, taken literally and
// followed by ".?", found anywhere in the title; letters A-Z compared without regard to case.
bool FuzzyTitleMatch(const QString& SearchText, const QString& Title);
