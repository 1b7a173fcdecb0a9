#include "catalogue/store.h"

// Texts of the prepared queries as the store's open sets them. Each case stands alone, so that a
// query's text can be added without touching its neighbours.
QString DefaultStoreQueryText(StoreQuery id) {
    switch (id) {
    case StoreQuery::SQLTVShowSelect:
        // SetCacheExpiration rewrites the last clause; it must stay exactly this text.
        return QStringLiteral("SELECT * FROM tvshows WHERE providerid=:providerid AND provider=:provider "
                              "AND language=:language AND date(lastupdated_local)>date('now','-7 days')");

    case StoreQuery::SQLRenameRows:
        // The file with its paired episode, that episode's data and its show (the first language
        // found when the show is cached in several).
        return QStringLiteral(
            "SELECT e.episodeid, e.cleanfilename, e.gridtext, f.fileid, e.titleManual, e.episode, e.season, "
            "ep.title, ep.provider, ep.providerid, ep.firstaired, ep.overview, s.nameyear AS ShowTitle, "
            "s.network, s.tvdbid, f.fullfilename "
            "FROM rename_files f "
            "LEFT JOIN rename_episodes e ON e.fileid=f.fileid "
            "LEFT JOIN episodes ep ON ep.episodeid=e.episodeid "
            "LEFT JOIN tvshows s ON s.rowid=(SELECT t.rowid FROM tvshows t "
            "WHERE t.provider=ep.provider AND t.providerid=ep.providerid ORDER BY t.rowid LIMIT 1) "
            "WHERE f.fileid=:fileid LIMIT 1");

    case StoreQuery::SQLUpdateMediaFile:
        return QStringLiteral("UPDATE rename_files SET cleanfilename=:cleanfilename, "
                              "fullfilename=:fullfilename WHERE fileid=:fileid");

    case StoreQuery::SQLSyncEpisodeAndFileRows:
        return QString(); // each user sets its own text

    default:
        return QString();
    }
}
