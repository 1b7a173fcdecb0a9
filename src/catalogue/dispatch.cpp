/*
 * Runs show searches and fetches over the TheTVDB, TMDB and TVMaze clients and gathers their
 * failures. A client may leave a failure note; takeFailure removes it with TakeProviderFailure and
 * appends it to g_failures under the provider's name, unless a stop was requested. SearchShows
 * calls each asked provider's search into a fresh searchresults table, commits, optionally prunes
 * by the fuzzy title pattern, then counts. FetchFromProvider picks one client operation by
 * provider and mode. LastProviderFailures returns g_failures until the next search or fetch clears
 * it.
 */
#include "catalogue/dispatch.h"

#include "catalogue/cache.h"
#include "catalogue/providerfailure.h"
#include "catalogue/store.h"
#include "catalogue/tmdb.h"
#include "catalogue/tvdb.h"
#include "catalogue/tvmaze.h"
#include "services/asciicase.h"
#include "services/programstop.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace {

QRegularExpression fuzzyPattern(const QString& searchText) {
    const QString text = AsciiUpper(searchText);
    QString pattern;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Example: "Lost" becomes "L.?O.?S.?T.?". The letters must appear in order with at most
        // one other character between neighbours, and the unanchored match can start anywhere in
        // the title.
        pattern += QRegularExpression::escape(text.mid(i, length)) + QStringLiteral(".?");
        i += length - 1;
    }
    return QRegularExpression(pattern);
}

QList<ProviderFailure> g_failures;

// Takes the note of the client just called: a failure of the provider when it noted one. A request
// given up because the program is ending is none.
void takeFailure(int provider) {
    const std::optional<QString> reason = TakeProviderFailure();
    if (reason && !StopRequested())
        g_failures.append({ProviderNumberToName(provider), *reason});
}

bool asks(TProviderSet providers, int provider) {
    return providers.contains(ProviderAll) || providers.contains(provider);
}

// Removes the rows whose title the filter drops; commits.
void pruneSearchResults(Store& store, const QString& searchText) {
    const QRegularExpression pattern = fuzzyPattern(searchText);
    if (!pattern.isValid())
        return;
    // The IDs are collected first and deleted in one statement after the reading query's scope
    // ends, so the SELECT is finished before the DELETE runs.
    QStringList dropped;
    {
        QSqlQuery q = store.newQuery();
        if (!q.exec(QStringLiteral("SELECT ID, Title FROM searchresults ORDER BY ID")))
            return;
        while (q.next())
            if (!pattern.match(AsciiUpper(q.value(1).toString())).hasMatch())
                dropped << QString::number(q.value(0).toLongLong());
    }
    if (dropped.isEmpty())
        return;
    // The ids are the table's own integers.
    store.exec(QStringLiteral("DELETE FROM searchresults WHERE ID IN (%1)").arg(dropped.join(u',')));
    store.commit();
}

int countSearchResults(Store& store) {
    QSqlQuery q = store.newQuery();
    if (!q.exec(QStringLiteral("SELECT count(ID) AS Counted FROM searchresults")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

} // namespace

bool FuzzyTitleMatch(const QString& SearchText, const QString& Title) {
    return fuzzyPattern(SearchText).match(AsciiUpper(Title)).hasMatch();
}

int SearchShows(Store& store, const QString& SearchText, TProviderSet Providers, const QString& Language,
                bool EnhancedSearch) {
    RecreateSearchResultsTable(store);
    // Clears earlier failures and any stale note before the first client runs, so only this
    // search's failures are reported.
    g_failures.clear();
    TakeProviderFailure();
    using Search = int (*)(Store&, const QString&, const QString&);
    for (const auto& [provider, search] : {std::pair<int, Search>{ProviderTVDB, TVDBSearch},
                                           {ProviderTMDB, TMDBSearch},
                                           {ProviderTVMAZE, TVMazeSearch}}) {
        if (!asks(Providers, provider))
            continue;
        // The client's own return value is ignored; the result comes from counting the table after
        // any pruning.
        search(store, SearchText, Language);
        takeFailure(provider);
    }
    store.commit();
    if (EnhancedSearch)
        pruneSearchResults(store, SearchText);
    return countSearchResults(store);
}

bool FetchShowByLongID(Store& store, const QString& Language, TFetchMode Mode, qint64 LongShowID) {
    QString provider;
    qint64 id = -1;
    if (!LongShowIDToProvider(LongShowID, provider, id))
        return false;
    return FetchShow(store, provider, Language, Mode, id);
}

bool FetchShow(Store& store, const QString& ProviderName, const QString& Language, TFetchMode Mode,
               qint64 ProviderID) {
    const int provider = ProviderNameToNumber(ProviderName);
    if (provider == ProviderNone || provider == ProviderAll)
        return false;
    return FetchFromProvider(store, provider, Language, Mode, ProviderID);
}

bool FetchFromProvider(Store& store, int ProviderNumber, const QString& Language, TFetchMode Mode,
                       qint64 ProviderID) {
    using Operation = bool (*)(Store&, const QString&, qint64);
    Operation operation = nullptr;
    switch (ProviderNumber) {
    case ProviderTVDB:
        operation = Mode == fetchShowAndEpisodes ? TVDBGetShowAndEpisodes
                    : Mode == fetchShowOnly      ? TVDBGetShow
                    : Mode == fetchEpisodesOnly  ? TVDBGetEpisodes
                                                 : nullptr;
        break;
    case ProviderTMDB:
        operation = Mode == fetchShowAndEpisodes ? TMDBGetShowAndEpisodes
                    : Mode == fetchShowOnly      ? TMDBGetShow
                    : Mode == fetchEpisodesOnly  ? TMDBGetEpisodes
                                                 : nullptr;
        break;
    case ProviderTVMAZE:
        operation = Mode == fetchShowAndEpisodes ? TVMazeGetShowAndEpisodes
                    : Mode == fetchShowOnly      ? TVMazeGetShow
                    : Mode == fetchEpisodesOnly  ? TVMazeGetEpisodes
                                                 : nullptr;
        break;
    default:
        break;
    }
    g_failures.clear();
    TakeProviderFailure();
    const bool result = operation && operation(store, Language, ProviderID);
    // After a success any note is discarded, so a successful fetch never reports a failure. A
    // false result with no note records nothing.
    if (result)
        TakeProviderFailure();
    else
        takeFailure(ProviderNumber);
    // Commits even when the operation failed, so whatever the client stored before failing is
    // kept.
    store.commit();
    return result;
}

QList<ProviderFailure> LastProviderFailures() {
    return g_failures;
}
