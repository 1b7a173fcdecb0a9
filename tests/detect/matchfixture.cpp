/*
 * Gives matching tests an AutoDetectContext whose provider calls are lambdas: they record each
 * call in searches or fetches and leave the answer to the test's onSearch, onFetch and
 * fetchSucceeds. addShow writes a show and its episodes through the cache writers. It then
 * backdates the parts a test wants stale, and commits so the rows are on file before detection
 * runs.
 */
#include "matchfixture.h"

#include "catalogue/prefs.h"
#include "catalogue/showcache.h"

MatchFixture::MatchFixture() {
    // 4 enables only TVDB, by the bit values given in the header.
    setProviders(4);
    context.WindowLog = lists.Host.AddAutoDetectLog;
    context.Lists = &lists;
    // Each search is recorded as "text language". Without onSearch it returns 0, so by default no
    // online search finds anything.
    context.Calls.SearchShows = [this](Store&, const QString& text, TProviderSet, const QString& language,
                                       bool) {
        searches << text + QLatin1Char(' ') + language;
        return onSearch ? onSearch(text) : 0;
    };
    // Each fetch is recorded as "provider id mode", with the mode as its integer. onFetch runs
    // first so it can write the rows the fetch would bring, and fetchSucceeds is returned after
    // it.
    context.Calls.FetchShow = [this](Store&, const QString& provider, const QString&, TFetchMode mode,
                                     qint64 id) {
        fetches << QStringLiteral("%1 %2 %3").arg(provider).arg(id).arg(int(mode));
        if (onFetch)
            onFetch(provider, id, mode);
        return fetchSucceeds;
    };
}

void MatchFixture::setProviders(int bits) {
    prefs.DataProviders = bits;
    SetDataProviders(prefs, bits);
}

bool MatchFixture::addShow(const QString& provider, qint64 providerid, const QString& name,
                           const QString& year, bool nameYearDefault,
                           const QList<std::pair<int, int>>& episodes, bool freshShow, bool freshEpisodes) {
    ShowRow s;
    s.provider = provider;
    s.providerid = providerid;
    s.language = QStringLiteral("en");
    s.name = name;
    // With year "2005", "The Office" becomes "The Office (2005)", and an empty year leaves the
    // name alone.
    s.nameyear = year.isEmpty() ? name : name + QStringLiteral(" (") + year + QLatin1Char(')');
    s.firstairedyear = year;
    s.NameYearDefault = nameYearDefault;
    QList<EpisodeRow> rows;
    for (const auto& [season, number] : episodes) {
        EpisodeRow e;
        e.provider = provider;
        e.providerid = providerid;
        // The ids follow providerid * 100 + number, so show 73244 episode 5 gets 7324405.
        e.providerepisodeid = providerid * 100 + number;
        e.language = QStringLiteral("en");
        e.airseason = e.dvdseason = season;
        e.airepisode = e.dvdepisode = e.airepisode_cont = e.dvdepisode_cont = number;
        e.airepisode_float = e.dvdepisode_float = number;
        e.title = QStringLiteral("Episode %1").arg(number);
        rows << e;
    }
    const QVariantList key{provider, providerid};
    // The chain stops at the first failure, and commit runs only if every write succeeded. Fresh
    // episodes get datetime('now'), a stamp with a time part, while stale episodes and a stale
    // show get yesterday's date.
    return ReplaceTVShow(store, s) && ReplaceEpisodes(store, rows) &&
           store.exec(freshEpisodes
                          ? QStringLiteral("UPDATE tvshows SET lastupdated_episodes=datetime('now') "
                                           "WHERE provider=? AND providerid=?")
                          : QStringLiteral("UPDATE tvshows SET lastupdated_episodes=date('now', '-1 day') "
                                           "WHERE provider=? AND providerid=?"),
                      key) &&
           (freshShow ||
            store.exec(QStringLiteral("UPDATE tvshows SET lastupdated_local=date('now', '-1 day') "
                                      "WHERE provider=? AND providerid=?"),
                       key)) &&
           store.commit();
}

QString MatchFixture::fileLog(qint64 fileid) {
    // The file's log is the error column of its rename_files row, read back as a string.
    return value(QStringLiteral("SELECT error FROM rename_files WHERE fileid=%1").arg(fileid)).toString();
}
