/*
 * Writes provider data into the cached tables and answers keyword counts over them. Every batch
 * write goes through writeRows, which opens a savepoint, runs one prepared statement per row and
 * commits only when all rows succeed. The row writers differ only in their SQL and in how they
 * bind a row. Text goes through text() so no text column becomes NULL, and artwork and page
 * addresses go through address(). UpdateFirstAiredFromEpisodes reads the stored episodes, so it
 * gives its result only after ReplaceEpisodes has written them.
 */
#include "catalogue/showcache.h"

#include "catalogue/https.h"
#include "catalogue/identities.h"

#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>

namespace {

// Text columns are never NULL through the writers, as with the quoted literals the providers' values
// used to arrive in.
QVariant text(const QString& value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// An artwork or page address is kept only when the transport would fetch it: http or https, and
// http only for a loopback host (any other http address is stored as https).
QVariant address(const QString& value) {
    // Empty and unparsable addresses are both stored as an empty string, not as NULL.
    if (value.isEmpty())
        return QStringLiteral("");
    const QUrl url = RequestUrl(value);
    if (!url.isValid())
        return QStringLiteral("");
    if (url.scheme() == QLatin1String("https") &&
        !value.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
        return QString(QStringLiteral("https:") + value.mid(value.indexOf(u':') + 1));
    return value;
}

void bindAll(QSqlQuery& q, std::initializer_list<QVariant> values) {
    for (const QVariant& v : values)
        q.addBindValue(v);
}

// Runs one prepared statement per row inside a savepoint; commits when every row is stored.
template <typename Row, typename Bind>
bool writeRows(Store& store, const QString& sql, const QList<Row>& rows, Bind bind) {
    // An empty list succeeds without touching the store or opening a savepoint.
    if (rows.isEmpty())
        return true;
    StoreSavepoint sp(store);
    if (!sp.isActive())
        return false;
    {
        // The query lives in its own block so it is destroyed before the savepoint is released and
        // the store committed.
        QSqlQuery q = store.newQuery();
        if (!q.prepare(sql))
            return false;
        for (const Row& row : rows) {
            bind(q, row);
            // A failing row returns at once, so release() and commit() are not reached for this
            // batch.
            if (!q.exec())
                return false;
        }
    }
    // The && order means the store is committed only after the savepoint has been released.
    return sp.release() && store.commit();
}

// The keyword counts: one row with the column KeywordsCounted, else 0.
int countMatches(Store& store, const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery q = store.newQuery();
    if (!q.prepare(sql))
        return 0;
    bindAll(q, values);
    if (!q.exec() || !q.next())
        return 0;
    const int count = q.value(QStringLiteral("KeywordsCounted")).toInt();
    // A second result row counts as 0, as does a failed prepare or exec, so callers cannot tell an
    // error from no matches.
    return q.next() ? 0 : count;
}

} // namespace

bool InsertSearchResults(Store& store, const QList<SearchResultRow>& Rows) {
    static const QString sql = QStringLiteral("INSERT INTO searchresults (providerid, title, premiereyear, "
                                              "summary, provider) VALUES (?, ?, ?, ?, ?)");
    return writeRows(store, sql, Rows, [](QSqlQuery& q, const SearchResultRow& r) {
        bindAll(q, {r.providerid, text(r.title), text(r.premiereyear), text(r.summary), text(r.provider)});
    });
}

bool ReplaceTVShow(Store& store, const ShowRow& Row) {
    // REPLACE deletes any row with the same provider, providerid and language and then inserts
    // this one. lastupdated_local is set by SQLite's date('now') instead of being bound, so 24
    // values fill the 25 columns.
    static const QString sql = QStringLiteral(
        "REPLACE INTO tvshows (provider, providerid, language, name, nameyear, firstaired, backdropurl, "
        "posterurl, bannerurl, providerlink, network, overview, status, maxlen_dvdseason, maxlen_dvdepisode, "
        "maxlen_dvdepisode_cont, maxlen_airseason, maxlen_airepisode, maxlen_airepisode_cont, "
        "lastupdated_provider, lastupdated_episodes, lastupdated_local, firstairedyear, NameYearDefault, "
        "tvdbid) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, date('now'), ?, ?, ?)");
    // The single row is wrapped in a list so it goes through the same savepoint and commit path as
    // the batch writers.
    const QList<ShowRow> rows{Row};
    return writeRows(store, sql, rows, [](QSqlQuery& q, const ShowRow& r) {
        bindAll(q, {text(r.provider),
                    r.providerid,
                    text(r.language),
                    text(r.name),
                    text(r.nameyear),
                    text(r.firstaired),
                    address(r.backdropurl),
                    address(r.posterurl),
                    address(r.bannerurl),
                    address(r.providerlink),
                    text(r.network),
                    text(r.overview),
                    text(r.status),
                    r.maxlen_dvdseason,
                    r.maxlen_dvdepisode,
                    r.maxlen_dvdepisode_cont,
                    r.maxlen_airseason,
                    r.maxlen_airepisode,
                    r.maxlen_airepisode_cont,
                    text(r.lastupdated_provider),
                    text(r.lastupdated_episodes),
                    text(r.firstairedyear),
                    r.NameYearDefault ? 1 : 0,
                    r.tvdbid});
    });
}

bool ReplaceEpisodes(Store& store, const QList<EpisodeRow>& Rows) {
    // The sub-select runs before REPLACE removes the old row, so a stored episode keeps its id; NULL
    // gives a new one. Without provider or language the episode is not looked up.
    static const QString sql = QStringLiteral(
        "REPLACE INTO episodes (episodeid, providerepisodeid, providerid, provider, firstaired, airseason, "
        "airepisode_float, airepisode, airepisode_cont, dvdseason, dvdepisode_float, dvdepisode, "
        "dvdepisode_cont, "
        "overview, title, language) VALUES (CASE WHEN ? THEN (SELECT episodeid FROM episodes WHERE "
        "provider=? "
        "AND providerepisodeid=? AND providerid=? AND language=?) END, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return writeRows(store, sql, Rows, [](QSqlQuery& q, const EpisodeRow& r) {
        // Example: provider "TVMAZE", language "en" and providerid 12 look up the stored id. An
        // empty provider or a negative providerid binds 0, so CASE yields NULL and the row gets a
        // new episodeid.
        const bool lookup = !r.provider.isEmpty() && !r.language.isEmpty() && r.providerid >= 0;
        // The first five values fill the CASE flag and the sub-select. The next fifteen follow the
        // column list after episodeid.
        bindAll(q, {lookup ? 1 : 0, text(r.provider), r.providerepisodeid, r.providerid, text(r.language)});
        bindAll(q, {r.providerepisodeid, r.providerid, text(r.provider), text(r.firstaired), r.airseason,
                    r.airepisode_float, r.airepisode, r.airepisode_cont, r.dvdseason, r.dvdepisode_float,
                    r.dvdepisode, r.dvdepisode_cont, text(r.overview), text(r.title), text(r.language)});
    });
}

// Example: a first episode aired "2004-09-22" on a show named "Lost" sets firstairedyear "2004"
// and nameyear "Lost (2004)". With no such episode the FROM yields no row, and the show is left as
// it is.
bool UpdateFirstAiredFromEpisodes(Store& store, const QString& Provider, qint64 ProviderID) {
    // The first episode 1 of season 1 with an air date, in the order the episodes were stored.
    static const QString showSql = QStringLiteral(
        "UPDATE tvshows SET firstaired=e.firstaired, firstairedyear=substr(e.firstaired, 1, 4), "
        "nameyear=ifnull(tvshows.name, '') || ' (' || substr(e.firstaired, 1, 4) || ')' "
        "FROM (SELECT firstaired FROM episodes WHERE provider=? AND providerid=? AND airseason=1 "
        "AND airepisode=1 AND firstaired<>'' ORDER BY episodeid LIMIT 1) AS e "
        "WHERE tvshows.provider=? AND tvshows.providerid=?");
    // The savepoint makes the show update and the search-result years commit together, or not at
    // all.
    StoreSavepoint sp(store);
    if (!sp.isActive())
        return false;
    {
        QSqlQuery q = store.newQuery();
        if (!q.prepare(showSql))
            return false;
        bindAll(q, {text(Provider), ProviderID, text(Provider), ProviderID});
        if (!q.exec())
            return false;
    }
    // UpdateSearchResultYears runs inside the same savepoint, and commit is reached only when both
    // updates and the release succeed.
    return UpdateSearchResultYears(store) && sp.release() && store.commit();
}

// The EXISTS test leaves premiereyear untouched for results with no dated first episode, where the
// sub-select alone would set NULL. This function opens no savepoint and makes no commit of its
// own.
bool UpdateSearchResultYears(Store& store) {
    // The first episode 1 of season 1 with an air date, in the order the episodes were stored.
    static const QString sql = QStringLiteral(
        "UPDATE searchresults SET premiereyear=(SELECT substr(e.firstaired, 1, 4) FROM episodes AS e "
        "WHERE e.provider=searchresults.provider AND e.providerid=searchresults.providerid AND e.airseason=1 "
        "AND e.airepisode=1 AND e.firstaired<>'' ORDER BY e.episodeid LIMIT 1) "
        "WHERE EXISTS (SELECT 1 FROM episodes AS e WHERE e.provider=searchresults.provider "
        "AND e.providerid=searchresults.providerid AND e.airseason=1 AND e.airepisode=1 AND "
        "e.firstaired<>'')");
    QSqlQuery q = store.newQuery();
    return q.exec(sql);
}

bool StampEpisodesUpdated(Store& store, const QString& Provider, qint64 ProviderID) {
    // Only shows with more than one stored episode are stamped, with a UTC date in the same
    // YYYY-MM-DD form as TodayUtc.
    static const QString sql =
        QStringLiteral("UPDATE tvshows SET lastupdated_episodes=strftime('%Y-%m-%d', 'now') WHERE provider=? "
                       "AND providerid=? "
                       "AND (SELECT count(*) FROM episodes WHERE provider=? AND providerid=?) > 1");
    QSqlQuery q = store.newQuery();
    if (!q.prepare(sql))
        return false;
    bindAll(q, {text(Provider), ProviderID, text(Provider), ProviderID});
    // The result is also false when no show row changed, such as an unknown show or one with a
    // single episode, so false is not always an error.
    return q.exec() && q.numRowsAffected() > 0;
}

int CountEpisodeTitleMatches(Store& store, const QString& Keyword, qint64 LongShowID) {
    QString provider;
    qint64 providerID = -1;
    // The result is zero when the keyword is empty or when LongShowIDToProvider cannot split the
    // id.
    if (Keyword.isEmpty() || !LongShowIDToProvider(LongShowID, provider, providerID))
        return 0;
    // The keyword is concatenated into a LIKE pattern, so a % or _ inside it acts as a wildcard.
    // SQLite's LIKE ignores case for ASCII letters.
    return countMatches(store,
                        QStringLiteral("SELECT count(*) AS KeywordsCounted FROM episodes WHERE provider=? "
                                       "AND providerid=? AND title LIKE '%' || ? || '%'"),
                        {provider, providerID, Keyword});
}

int CountRenameEpisodeMatches(Store& store, const QString& Keyword) {
    if (Keyword.isEmpty())
        return 0;
    // This uses the same LIKE rule as episode titles, applied to the rename grid text.
    return countMatches(
        store,
        QStringLiteral(
            "SELECT count(*) AS KeywordsCounted FROM rename_episodes WHERE gridtext LIKE '%' || ? || '%'"),
        {Keyword});
}

int CountRenameFileMatches(Store& store, const QString& Keyword) {
    if (Keyword.isEmpty())
        return 0;
    // This uses the same LIKE rule, applied to the cleaned file names.
    return countMatches(
        store,
        QStringLiteral(
            "SELECT count(*) AS KeywordsCounted FROM rename_files WHERE cleanfilename LIKE '%' || ? || '%'"),
        {Keyword});
}
