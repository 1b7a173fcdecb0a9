#include "catalogue/store.h"

// Texts of the prepared queries as the store's open sets them. Each case stands alone, so that a
// query's text can be added without touching its neighbours.
QString DefaultStoreQueryText(StoreQuery id)
{
    switch (id) {
    case StoreQuery::SQLTVShowSelect:
        // SetCacheExpiration rewrites the last clause; it must stay exactly this text.
        return QStringLiteral("SELECT * FROM tvshows WHERE providerid=:providerid AND provider=:provider "
                              "AND language=:language AND date(lastupdated_local)>date('now','-7 days')");

    case StoreQuery::SQLSyncEpisodeAndFileRows:
        return QString(); // each user sets its own text

    default:
        return QString();
    }
}
