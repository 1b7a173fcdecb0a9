#include "catalogue/store.h"

// Texts of the prepared queries as the store's open sets them. Each case stands alone, so that a
// query's text can be added without touching its neighbours.
QString DefaultStoreQueryText(StoreQuery id) {
    switch (id) {
    case StoreQuery::SQLUseLocalCheck:
        // The stored episodes are newer than the provider's last change; stamps compare as texts, so a
        // date with a time is newer than the same date alone.
        return QStringLiteral(
            "SELECT providerid FROM tvshows WHERE providerid=:providerid AND provider=:provider "
            "AND language=:language AND lastupdated_episodes<>'0' AND lastupdated_episodes<>'' "
            "AND lastupdated_provider<lastupdated_episodes");

    case StoreQuery::SQLTVShowSelect:
        // SetCacheExpiration rewrites the last clause; it must stay exactly this text.
        return QStringLiteral("SELECT * FROM tvshows WHERE providerid=:providerid AND provider=:provider "
                              "AND language=:language AND date(lastupdated_local)>date('now','-7 days')");

    case StoreQuery::SQLForceRefreshEpisodes:
        return QStringLiteral("UPDATE tvshows SET lastupdated_episodes=0, lastupdated_local=0, "
                              "lastupdated_provider=0 WHERE provider=:provider AND providerid=:providerid "
                              "AND language=:language");

    case StoreQuery::SQLUpdateHistory:
        // The text of the show's first stored row in any language; a show without one writes nothing.
        return QStringLiteral("REPLACE INTO history (nameyear, provider, providerid) "
                              "SELECT nameyear || ' [' || provider || ']', provider, providerid FROM tvshows "
                              "WHERE provider=:provider AND providerid=:providerid ORDER BY rowid LIMIT 1");

    case StoreQuery::SQLGetSingleEpisode:
        return QStringLiteral("SELECT * FROM episodes WHERE episodeid=:episodeid");

    case StoreQuery::SQLGetMediaFiles:
        return QStringLiteral("SELECT fullfilename, cleanfilename, fileid, error, row FROM rename_files "
                              "ORDER BY row");

    case StoreQuery::SQLAddRenameEpisode:
        // The numbering follows the two order choices; the entry goes at :row (behind the listed ones:
        // NextEntryRow), paired with :fileid. Reading rename_episodes here would make SQLite build a
        // temporary table for every insert.
        return QStringLiteral(
            "INSERT INTO rename_episodes (episodeid, episode, season, firstaired, title, gridtext, row, "
            "cleanfilename, dvdorder, continiousnumbering, fileid) "
            "SELECT episodes.episodeid, "
            "CASE WHEN :dvdorder THEN (CASE WHEN :continiousnumbering THEN episodes.dvdepisode_cont "
            "ELSE episodes.dvdepisode END) "
            "ELSE (CASE WHEN :continiousnumbering THEN episodes.airepisode_cont "
            "ELSE episodes.airepisode END) END, "
            "CASE WHEN :dvdorder THEN episodes.dvdseason ELSE episodes.airseason END, "
            "episodes.firstaired, COALESCE(episodes.title, ''), :gridtext, "
            ":row, :cleanfilename, :dvdorder, :continiousnumbering, :fileid FROM episodes "
            "WHERE episodes.episodeid=:episodeid");

    case StoreQuery::SQLUpdateEpisodeMergeCount:
        return QStringLiteral("UPDATE rename_episodes SET linked_episode_count = "
                              "(SELECT COUNT(rename_linked.episodeid) FROM rename_linked "
                              "WHERE rename_linked.episodeid=rename_episodes.episodeid)");

    case StoreQuery::SQLGetAllRenameEpisodes:
        return QStringLiteral(
            "SELECT rowid, episodeid, gridtext, linked_episode_count, row, fileid FROM rename_episodes "
            "ORDER BY row");

    case StoreQuery::SQLGridCounters:
        return QStringLiteral(
            // COUNT(*): both id columns are NOT NULL, and SQLite counts whole tables without reading rows.
            "SELECT  ( SELECT COUNT(*) FROM rename_episodes )           AS "
            "EpisodesCounted,  ( SELECT COALESCE(SUM(rename_episodes.linked_episode_count),0) FROM "
            "rename_episodes )  AS LinkedEpisodes,  ( SELECT COUNT(*) FROM "
            "rename_files)                     AS FilesCounted ;");

    case StoreQuery::SQLCountEpisodeInLists: {
        // The entries that are the same episode as :episodeid: the same season and episode number in aired
        // order, of the same provider show or of a show with the same TheTVDB number. Shows without one
        // (tvdbid -1) are only the same show when provider and provider id agree. The episode's values are
        // scalar sub-selects, so the candidates are found through index_aired_number and the cost does not
        // grow with the cache or the lists. No temporary table is built: the entries are counted by the
        // candidates of the episode's own show, plus those of each other show with its TheTVDB number
        // (one of its language rows, the lowest rowid, stands for it), and the merged episodes by whether
        // each is a candidate.
        const QString episode = QStringLiteral("(SELECT %1 FROM episodes WHERE episodeid=:episodeid)");
        const QString tvdbid = QStringLiteral(
            "(SELECT MAX(tvshows.tvdbid) FROM tvshows JOIN episodes ON tvshows.provider=episodes.provider "
            "AND tvshows.providerid=episodes.providerid WHERE episodes.episodeid=:episodeid)");
        return QStringLiteral(
                   "SELECT (SELECT COUNT(*) FROM episodes AS c CROSS JOIN rename_episodes "
                   "ON rename_episodes.episodeid=c.episodeid "
                   "WHERE c.provider=%1 AND c.providerid=%2 AND c.airseason=%3 AND c.airepisode=%4) + "
                   "(SELECT COUNT(*) FROM tvshows AS t CROSS JOIN episodes AS c ON c.provider=t.provider "
                   "AND c.providerid=t.providerid AND c.airseason=%3 AND c.airepisode=%4 "
                   "CROSS JOIN rename_episodes ON rename_episodes.episodeid=c.episodeid "
                   "WHERE t.tvdbid>0 AND t.tvdbid=%5 AND NOT (t.provider=%1 AND t.providerid=%2) "
                   "AND NOT EXISTS (SELECT 1 FROM tvshows AS u WHERE u.provider=t.provider "
                   "AND u.providerid=t.providerid AND u.tvdbid>0 AND u.tvdbid=%5 AND u.rowid<t.rowid)) "
                   "AS Direct, "
                   "(SELECT COUNT(*) FROM rename_linked WHERE EXISTS (SELECT 1 FROM episodes AS c "
                   "WHERE c.episodeid=rename_linked.linked_episodeid AND c.airseason=%3 AND c.airepisode=%4 "
                   "AND ((c.provider=%1 AND c.providerid=%2) OR EXISTS (SELECT 1 FROM tvshows AS t "
                   "WHERE t.provider=c.provider AND t.providerid=c.providerid AND t.tvdbid>0 "
                   "AND t.tvdbid=%5)))) AS Linked, "
                   "%6 AS Title")
            .arg(episode.arg(QStringLiteral("provider")), episode.arg(QStringLiteral("providerid")),
                 episode.arg(QStringLiteral("airseason")), episode.arg(QStringLiteral("airepisode")), tvdbid,
                 episode.arg(QStringLiteral("title")));
    }

    case StoreQuery::SQLRenameRows:
        // Every file with its paired episode, that episode's data and its show (the first language
        // found when the show is cached in several); of several rows of one file the first counts.
        return QStringLiteral(
            "SELECT e.episodeid, e.cleanfilename, e.gridtext, f.fileid, e.titleManual, e.episode, e.season, "
            "ep.title, ep.provider, ep.providerid, ep.firstaired, ep.overview, s.nameyear AS ShowTitle, "
            "s.network, s.tvdbid, f.fullfilename "
            "FROM rename_files f "
            "LEFT JOIN rename_episodes e ON e.fileid=f.fileid "
            "LEFT JOIN episodes ep ON ep.episodeid=e.episodeid "
            "LEFT JOIN tvshows s ON s.rowid=(SELECT MIN(t.rowid) FROM tvshows t "
            "WHERE t.provider=ep.provider AND t.providerid=ep.providerid)");

    case StoreQuery::SQLUpdateMediaFile:
        return QStringLiteral("UPDATE rename_files SET cleanfilename=?, fullfilename=? WHERE fileid=?");

    case StoreQuery::SQLGetTVShowtitle:
        return QStringLiteral(
            "SELECT name FROM tvshows  WHERE providerid=:providerid    AND provider=:provider    "
            "AND language=:language  LIMIT 1;");

    case StoreQuery::SQLSyncEpisodeAndFileRows:
        return QString(); // each user sets its own text

    case StoreQuery::SQLTVShowNFO:
        // The show of the episode's own provider, show number and language: one row per episode even
        // when the show is cached in several languages.
        return QStringLiteral(
            "SELECT tvshows.provider, tvshows.providerid, tvshows.nameyear, tvshows.name, tvshows.overview, "
            "tvshows.status, tvshows.firstaired, tvshows.firstairedyear, tvshows.network, tvshows.tvdbid, "
            "tvshows.backdropurl, tvshows.bannerurl, tvshows.posterurl "
            "FROM rename_episodes "
            "LEFT JOIN episodes ON episodes.episodeid=rename_episodes.episodeid "
            "LEFT JOIN tvshows ON tvshows.provider=episodes.provider AND "
            "tvshows.providerid=episodes.providerid "
            "AND tvshows.language=episodes.language "
            "WHERE rename_episodes.episodeid=:episodeid");

    case StoreQuery::SQLGetSearchResults:
        return QStringLiteral("SELECT premiereyear, provider, providerid, title, summary FROM searchresults "
                              "ORDER BY title, premiereyear, provider");

    case StoreQuery::SQLAddSearchResults:
        // The show's stored rows as search results; of several languages the unique key keeps the last.
        return QStringLiteral(
            "INSERT INTO searchresults (premiereyear, provider, providerid, summary, title) "
            "SELECT firstairedyear, provider, providerid, overview, name FROM tvshows "
            "WHERE providerid=:providerid AND provider=:providerstr");

    case StoreQuery::SQLGetHistory:
        return QStringLiteral(
            "SELECT nameyear, provider, providerid FROM history ORDER BY nameyear, provider");

    default:
        return QString();
    }
}
