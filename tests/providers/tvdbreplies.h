/*
 * Builds canned TheTVDB JSON bodies and request paths for provider tests. search wraps searchHit
 * objects under data, and series wraps one show record the same way. episode fills a full episode
 * record from id, season, number and name. page strings episodes into one page of an episode
 * query, with first, last, next and prev links derived from its position, and pageTarget gives the
 * path that page answers.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Replies shaped like TheTVDB's (API v2).
namespace tvdbreplies {

// Image paths differ in form: banner is relative with no leading slash, while image and poster
// start with /banners/. Each embeds the id, so id 78804 gives graphical/78804-g.jpg.
inline QJsonObject searchHit(qint64 id, const QString& name, const QString& firstAired) {
    return QJsonObject{
        {"aliases", QJsonArray{}},
        {"banner", QStringLiteral("graphical/%1-g.jpg").arg(id)},
        {"firstAired", firstAired},
        {"id", id},
        {"image", QStringLiteral("/banners/posters/%1-1.jpg").arg(id)},
        {"network", "BBC One"},
        {"overview", "<p>The adventures of a time-travelling alien.</p>"},
        {"poster", QStringLiteral("/banners/posters/%1-1.jpg").arg(id)},
        {"seriesName", name},
        {"slug", "doctor-who-2005"},
        {"status", "Continuing"},
    };
}

// An empty array gives a data field with no hits.
inline QJsonObject search(const QJsonArray& hits) {
    return QJsonObject{{"data", hits}};
}

// Unlike searchHit, poster and fanart carry no leading path; seriesId is text while id is a
// number, and lastUpdated is a count of seconds.
inline QJsonObject series(qint64 id, const QString& name, const QString& firstAired) {
    return QJsonObject{{"data", QJsonObject{
                                    {"id", id},
                                    {"seriesId", "3332"},
                                    {"seriesName", name},
                                    {"aliases", QJsonArray{}},
                                    {"season", "12"},
                                    {"poster", QStringLiteral("posters/%1-1.jpg").arg(id)},
                                    {"banner", QStringLiteral("graphical/%1-g.jpg").arg(id)},
                                    {"fanart", QStringLiteral("fanart/original/%1-1.jpg").arg(id)},
                                    {"status", "Continuing"},
                                    {"firstAired", firstAired},
                                    {"network", "BBC One"},
                                    {"networkId", ""},
                                    {"runtime", "50"},
                                    {"language", "en"},
                                    {"genre", QJsonArray{"Drama"}},
                                    {"overview", "<i>The Doctor</i> travels in time."},
                                    {"lastUpdated", 1699959600},
                                    {"airsDayOfWeek", "Saturday"},
                                    {"airsTime", "7:00 PM"},
                                    {"rating", "TV-PG"},
                                    {"imdbId", "tt0436992"},
                                    {"zap2itId", "EP00750178"},
                                    {"added", "2008-02-04 02:25:36"},
                                    {"addedBy", QJsonValue::Null},
                                    {"siteRating", 9.4},
                                    {"siteRatingCount", 1020},
                                    {"slug", "doctor-who-2005"},
                                }}};
}

// DVD season and number repeat the aired ones, and absoluteNumber equals number. airedSeasonID is
// 9000 plus the season, and dvdChapter and the airs-before and airs-after fields are null.
inline QJsonObject episode(qint64 id, int season, int number, const QString& name) {
    return QJsonObject{
        {"id", id},
        {"airedSeason", season},
        {"airedSeasonID", 9000 + season},
        {"airedEpisodeNumber", number},
        {"episodeName", name},
        {"firstAired", "2005-03-26"},
        {"guestStars", QJsonArray{}},
        {"directors", QJsonArray{"Keith Boak"}},
        {"writers", QJsonArray{"Russell T Davies"}},
        {"overview", "<p>Rose meets the Doctor.</p>"},
        {"language", QJsonObject{{"episodeName", "en"}, {"overview", "en"}}},
        {"productionCode", "1.1"},
        {"showUrl", ""},
        {"lastUpdated", 1699959600},
        {"dvdDiscid", ""},
        {"dvdSeason", season},
        {"dvdEpisodeNumber", number},
        {"dvdChapter", QJsonValue::Null},
        {"absoluteNumber", number},
        {"filename", "episodes/78804/183284.jpg"},
        {"seriesId", 78804},
        {"lastUpdatedBy", 1},
        {"airsAfterSeason", QJsonValue::Null},
        {"airsBeforeSeason", QJsonValue::Null},
        {"airsBeforeEpisode", QJsonValue::Null},
        {"imdbId", ""},
        {"contentRating", "TV-PG"},
        {"siteRating", 7.4},
        {"siteRatingCount", 100},
        {"isMovie", 0},
    };
}

// Page `page` of `last`, with episodes firstNumber .. firstNumber + count - 1 of season 1.
inline QJsonObject page(int page, int last, int firstNumber, int count) {
    // Ids are 100000 plus the episode number, so page(2, 3, 101, 100) holds ids 100101 to 100200,
    // named Episode 101 to Episode 200.
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(episode(100000 + firstNumber + i, 1, firstNumber + i,
                            QStringLiteral("Episode %1").arg(firstNumber + i)));
    // next is null on the last page and prev is null on the first. So page(1, 1, 1, 5) has both
    // null, while page(2, 3, 101, 100) has next 3 and prev 1.
    const QJsonValue next = page < last ? QJsonValue(page + 1) : QJsonValue(QJsonValue::Null);
    const QJsonValue prev = page > 1 ? QJsonValue(page - 1) : QJsonValue(QJsonValue::Null);
    return QJsonObject{{"links", QJsonObject{{"first", 1}, {"last", last}, {"next", next}, {"prev", prev}}},
                       {"data", data}};
}

// pageTarget(78804, 2) gives /series/78804/episodes/query?page=2.
inline QString pageTarget(qint64 show, int page) {
    return QStringLiteral("/series/%1/episodes/query?page=%2").arg(show).arg(page);
}

} // namespace tvdbreplies
