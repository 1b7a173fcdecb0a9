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

    case StoreQuery::SQLUseLocalCheck:
        // The stored episodes are newer than the provider's last change; stamps compare as texts, so a
        // date with a time is newer than the same date alone.
        return QStringLiteral("SELECT providerid FROM tvshows WHERE providerid=:providerid AND provider=:provider "
                              "AND language=:language AND lastupdated_episodes<>'0' AND lastupdated_episodes<>'' "
                              "AND lastupdated_provider<lastupdated_episodes");

    case StoreQuery::SQLSyncEpisodeAndFileRows:
        return QString(); // each user sets its own text

    default:
        return QString();
    }
}
