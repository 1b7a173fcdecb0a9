#pragma once

#include "catalogue/store.h"

#include <QString>

// The catalogue's side of the store: its shared query, the artwork folders and the tables it
// rebuilds. Every operation works on the store's connection and transaction.

// Called once while the store opens, before any upgrade: creates the store's HelperQuery, sets
// UseTVDBArtworkFallback, empties TVDBToken and sets BannersPath, FanartPath and PostersPath under
// DataFolder (which ends in "/"), creating each missing folder (one level).
void InitDatabaseHelper(Store& store, const QString& DataFolder);
// Frees the HelperQuery; called at exit before the connection closes.
void DoneDatabaseHelper(Store& store);

// Drops and creates `searchresults` with its index; commits. False (nothing changed) on failure.
bool RecreateSearchResultsTable(Store& store);

// Drops and creates `languages` with its indexes and the 186 default rows; no commit, no flags
// (the preferences' reset of the language list uses this alone). False (nothing changed) on failure.
bool WriteDefaultLanguages(Store& store);
// WriteDefaultLanguages, commit, then SetLanguageProviderFlags.
bool RecreateLanguagesTable(Store& store);
// Every language is offered by TheTVDB and TMDB, only "en" by TVMaze; commits.
bool SetLanguageProviderFlags(Store& store);
