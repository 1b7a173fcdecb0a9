#pragma once

#include <QString>
#include <QtGlobal>

class Store;

// Fills the empty artwork addresses of the show row (Provider, ProviderID, Language) from the TheTVDB
// row of the same show, fetching that show from TheTVDB first when it is not cached; commits. Stops
// quietly at each missing piece (no row, no TheTVDB number, a failed fetch, which is noted as no failure
// of the show's provider). The TMDB and TVMaze show fetches call it while UseTVDBArtworkFallback is on.
void FillMissingArtworkFromTVDB(Store& store, const QString& Provider, const QString& Language,
                                qint64 ProviderID);
