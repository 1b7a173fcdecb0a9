#include "engine/episodeloading.h"

#include "catalogue/dispatch.h"
#include "catalogue/identities.h"
#include "catalogue/showcache.h"
#include "catalogue/store.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The show's episodes in one language; every statement below names them with these three values.
const QString ShowEpisodes =
    QStringLiteral("provider=:provider AND providerid=:providerid AND language=:language");

// Integer numbers: the fraction of a number such as 7.5 is dropped; the continuous numbers start as
// the plain ones, so that the specials keep theirs.
const QString IntegerNumbersSQL =
    QStringLiteral("UPDATE episodes SET airepisode=CAST(airepisode_float AS INTEGER), "
                   "dvdepisode=CAST(dvdepisode_float AS INTEGER), "
                   "airepisode_cont=CAST(airepisode_float AS INTEGER), "
                   "dvdepisode_cont=CAST(dvdepisode_float AS INTEGER) WHERE ") +
    ShowEpisodes;

// Continuous numbers 1, 2, 3 ... over the seasons other than 0, in one ordered pass; the episode id
// settles equal numbers so that every run gives the same result. %1 is "air" or "dvd".
const QString ContinuousNumbersSQL =
    QStringLiteral("UPDATE episodes SET %1episode_cont=numbered.number FROM "
                   "(SELECT episodeid, ROW_NUMBER() OVER (ORDER BY %1season, %1episode_float, episodeid) "
                   "AS number FROM episodes WHERE ") +
    ShowEpisodes +
    QStringLiteral(" AND %1season<>0) AS numbered WHERE episodes.episodeid=numbered.episodeid");

// Widths: the number of characters of the largest value, 1 when no episode counts.
const QString WidthsSQL =
    QStringLiteral("UPDATE tvshows SET lastupdated_episodes=CASE WHEN :stamp THEN "
                   "strftime('%Y-%m-%d %H:%M:%S', 'now') ELSE lastupdated_episodes END, "
                   "maxlen_airepisode=COALESCE(length(m.airepisode), 1), "
                   "maxlen_airepisode_cont=COALESCE(length(m.airepisode_cont), 1), "
                   "maxlen_airseason=COALESCE(length(m.airseason), 1), "
                   "maxlen_dvdepisode=COALESCE(length(m.dvdepisode), 1), "
                   "maxlen_dvdepisode_cont=COALESCE(length(m.dvdepisode_cont), 1), "
                   "maxlen_dvdseason=COALESCE(length(m.dvdseason), 1) "
                   "FROM (SELECT MAX(airepisode) AS airepisode, MAX(airepisode_cont) AS airepisode_cont, "
                   "MAX(airseason) AS airseason, MAX(dvdepisode) AS dvdepisode, "
                   "MAX(dvdepisode_cont) AS dvdepisode_cont, MAX(dvdseason) AS dvdseason FROM episodes "
                   "WHERE ") +
    ShowEpisodes +
    QStringLiteral(" AND (NOT :ignore0 OR (airseason<>0 AND dvdseason<>0))) AS m "
                   "WHERE tvshows.provider=:provider AND tvshows.providerid=:providerid "
                   "AND tvshows.language=:language");

// An unknown first air date of the show (any language) becomes the earliest date of its episodes
// (any language); episodes without a date leave it alone.
const QString FirstAiredSQL =
    QStringLiteral("UPDATE tvshows SET firstaired=m.firstaired, firstairedyear=substr(m.firstaired, 1, 4) "
                   "FROM (SELECT MIN(firstaired) AS firstaired FROM episodes WHERE provider=:provider "
                   "AND providerid=:providerid AND firstaired<>'unknown' AND firstaired<>'') AS m "
                   "WHERE tvshows.provider=:provider AND tvshows.providerid=:providerid "
                   "AND tvshows.firstaired='unknown' AND m.firstaired IS NOT NULL");

void bindShow(QSqlQuery& q, const QString& provider, qint64 providerID, const QString& language) {
    q.bindValue(QStringLiteral(":provider"), provider);
    q.bindValue(QStringLiteral(":providerid"), providerID);
    if (!language.isNull())
        q.bindValue(QStringLiteral(":language"), language);
}

} // namespace

bool PostProcessEpisodes(Store& store, const QString& Provider, qint64 ProviderID, const QString& Language,
                         const NumberingOptions& Options) {
    StoreSavepoint sp(store);
    if (!sp.isActive())
        return false;
    {
        QSqlQuery q = store.newQuery();
        const auto run = [&](const QString& sql, bool withLanguage = true) {
            if (!q.prepare(sql))
                return false;
            bindShow(q, Provider, ProviderID, withLanguage ? Language : QString());
            return q.exec();
        };
        if (!run(IntegerNumbersSQL) || !run(ContinuousNumbersSQL.arg(QStringLiteral("air"))) ||
            !run(ContinuousNumbersSQL.arg(QStringLiteral("dvd"))))
            return false;
        if (!q.prepare(WidthsSQL))
            return false;
        bindShow(q, Provider, ProviderID, Language);
        q.bindValue(QStringLiteral(":stamp"), Options.StampEpisodes ? 1 : 0);
        q.bindValue(QStringLiteral(":ignore0"), Options.IgnoreSeason0 ? 1 : 0);
        if (!q.exec() || !run(FirstAiredSQL, false))
            return false;
    }
    return sp.release() && store.commit();
}

bool UseLocalEpisodes(Store& store, const QString& Provider, qint64 ProviderID, const QString& Language) {
    QSqlQuery& q = store.query(StoreQuery::SQLUseLocalCheck);
    bindShow(q, Provider, ProviderID, Language);
    const bool found = q.exec() && q.next();
    q.finish();
    return found;
}

EpisodeLoadOutcome UpdateEpisodesIfNeeded(Store& store, qint64 ShowID, const EpisodeLoadSettings& Settings) {
    EpisodeLoadOutcome outcome;
    if (ShowID <= -1 || !LongShowIDToProvider(ShowID, outcome.Provider, outcome.ProviderID))
        return outcome;
    outcome.Valid = true;
    if (UseLocalEpisodes(store, outcome.Provider, outcome.ProviderID, Settings.Language)) {
        outcome.UsedLocal = true;
        return outcome;
    }

    // Only a fetch that got all the episodes is stamped fresh; a failed or cut-short one is not.
    outcome.FetchCompleted =
        FetchShow(store, outcome.Provider, Settings.Language, fetchEpisodesOnly, outcome.ProviderID);
    if (!outcome.FetchCompleted)
        outcome.Failures = LastProviderFailures();

    if (Settings.YearFromFirstEpisode)
        outcome.YearUpdated = UpdateFirstAiredFromEpisodes(store, outcome.Provider, outcome.ProviderID);

    outcome.Numbered = PostProcessEpisodes(store, outcome.Provider, outcome.ProviderID, Settings.Language,
                                           {Settings.IgnoreSeason0, outcome.FetchCompleted});
    return outcome;
}

bool ForceRefreshEpisodes(Store& store, const QString& Provider, qint64 ProviderID, const QString& Language) {
    QSqlQuery& q = store.query(StoreQuery::SQLForceRefreshEpisodes);
    bindShow(q, Provider, ProviderID, Language);
    const bool ok = q.exec();
    q.finish();
    return ok && store.commit();
}

bool WriteHistoryRow(Store& store, const QString& Provider, qint64 ProviderID) {
    QSqlQuery& q = store.query(StoreQuery::SQLUpdateHistory);
    bindShow(q, Provider, ProviderID, QString());
    const bool written = q.exec() && q.numRowsAffected() > 0;
    q.finish();
    return store.commit() && written;
}
