/*
 * Builds canned TVMaze JSON for provider tests: show returns one show object, episode one episode,
 * and episodes a numbered list. Tests edit or remove fields of these objects before registering
 * them, so their expected rows follow these defaults.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Replies shaped like TVMaze's.
namespace tvmazereplies {

// Pictures lie on imageBase (the fake server), so a fetch never leaves the machine.
inline QJsonObject show(const QString& imageBase, qint64 id, const QString& name, const QString& premiered,
                        const QJsonValue& tvdbId, const QString& status = QStringLiteral("Running")) {
    // tvdbId becomes externals.thetvdb and may be null; summary keeps HTML markup, and updated is
    // a count of seconds.
    return QJsonObject{
        {"id", id},
        {"url", QStringLiteral("https://www.tvmaze.com/shows/%1/show").arg(id)},
        {"name", name},
        {"type", "Scripted"},
        {"language", "English"},
        {"genres", QJsonArray{"Drama", "Science-Fiction"}},
        {"status", status},
        {"runtime", 60},
        {"averageRuntime", 60},
        {"premiered", premiered},
        {"officialSite", "https://www.example.org/show"},
        {"schedule", QJsonObject{{"time", "19:00"}, {"days", QJsonArray{"Saturday"}}}},
        {"rating", QJsonObject{{"average", 8.1}}},
        {"weight", 99},
        {"network", QJsonObject{{"id", 12}, {"name", "BBC One"}}},
        {"webChannel", QJsonValue::Null},
        {"externals", QJsonObject{{"tvrage", 3332}, {"thetvdb", tvdbId}, {"imdb", "tt0436992"}}},
        {"image", QJsonObject{{"medium", imageBase + QStringLiteral("/m/%1.jpg").arg(id)},
                              {"original", imageBase + QStringLiteral("/o/%1.jpg").arg(id)}}},
        {"summary", "<p><b>Doctor Who</b> is a British science-fiction programme.</p>"},
        {"updated", 1699959600},
        {"_links", QJsonObject{{"self", QJsonObject{{"href", "https://api.tvmaze.com/shows/210"}}}}},
    };
}

// number is a QJsonValue so tests can pass null. The airdate day is 10 plus the season,
// zero-padded to two digits, so season 1 gives day 11.
inline QJsonObject episode(qint64 id, int season, const QJsonValue& number, const QString& name) {
    return QJsonObject{
        {"id", id},
        {"url", QStringLiteral("https://www.tvmaze.com/episodes/%1/episode").arg(id)},
        {"name", name},
        {"season", season},
        {"number", number},
        {"type", "regular"},
        {"airdate", QStringLiteral("2005-03-%1").arg(10 + season, 2, 10, QLatin1Char('0'))},
        {"airtime", "19:00"},
        {"airstamp", "2005-03-26T18:00:00+00:00"},
        {"runtime", 45},
        {"rating", QJsonObject{{"average", 7.4}}},
        {"image", QJsonValue::Null},
        {"summary", "<p>The Doctor and his companion arrive.</p>"},
    };
}

// Five episodes per season: index i gets season 1 + i / 5 and number 1 + i % 5, so i = 7 gives
// season 2, number 3 and id firstId + 7.
inline QJsonArray episodes(int n, qint64 firstId = 1000) {
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(episode(firstId + i, 1 + i / 5, 1 + i % 5, QStringLiteral("Episode %1").arg(i)));
    return list;
}

} // namespace tvmazereplies
