#pragma once

#include "cache/cachestore.h"

#include <QList>
#include <QStringList>

// Episodes of one show in one language for the episode tests, stored through the cache writers.
struct SeasonPlan {
    qint64 season;
    int episodes;
};

// One episode per number of each season, numbered 1..n, titled "S<season>E<number>", aired on
// increasing dates from 2001-01-01; providerepisodeid counts from first.
inline QList<EpisodeRow> plannedEpisodes(const QString& provider, qint64 show, const QString& language,
                                         const QList<SeasonPlan>& plan, qint64 first = 1000) {
    QList<EpisodeRow> rows;
    int day = 0;
    for (const SeasonPlan& p : plan)
        for (int n = 1; n <= p.episodes; ++n) {
            EpisodeRow e = episode(provider, show, first++, language, p.season, n,
                                   QStringLiteral("S%1E%2").arg(p.season).arg(n),
                                   QDate(2001, 1, 1).addDays(day++).toString(Qt::ISODate));
            // The numbering derives the integer and continuous numbers; start them off wrong.
            e.airepisode = e.dvdepisode = e.airepisode_cont = e.dvdepisode_cont = -9;
            rows << e;
        }
    return rows;
}

// A show row whose details are fresh and whose stored episodes are older than the provider's change.
inline ShowRow staleEpisodesShow(const QString& provider, qint64 id, const QString& language,
                                 const QString& name) {
    ShowRow s = show(provider, id, language, name);
    s.nameyear = name + QStringLiteral(" (2001)");
    s.firstaired = QStringLiteral("2001-01-01");
    s.lastupdated_provider = QStringLiteral("2020-05-01");
    s.lastupdated_episodes = QStringLiteral("0");
    return s;
}
