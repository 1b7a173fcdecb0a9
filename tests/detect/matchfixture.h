#pragma once

#include "../lists/listsfixture.h"
#include "engine/showmatch.h"

#include <QStringList>

// The lists fixture with matching's context: the providers' calls recorded (and answered by the
// test's own functions), the window log, and cached shows made through the cache writers.
struct MatchFixture : ListsFixture {
    MatchFixture();

    // Enabled providers as the settings store them (4 TVDB, 8 TMDB, 16 TVMAZE).
    void setProviders(int bits);
    // A show cached in "en", stamped today by the writer; the episodes (season, number) under ids
    // providerid * 100 + number. Stale parts get a stamp of an earlier day.
    bool addShow(const QString& provider, qint64 providerid, const QString& name, const QString& year,
                 bool nameYearDefault, const QList<std::pair<int, int>>& episodes, bool freshShow = true,
                 bool freshEpisodes = true);
    // The file's log.
    QString fileLog(qint64 fileid);

    AutoDetectContext context{store, prefs, QStringLiteral("en")};
    AutoDetectMemo memo;
    QStringList searches; // the search texts
    QStringList fetches;  // "provider id mode"
    std::function<int(const QString&)> onSearch;
    std::function<void(const QString&, qint64, TFetchMode)> onFetch;
    bool fetchSucceeds = true; // what the fetches answer
};
