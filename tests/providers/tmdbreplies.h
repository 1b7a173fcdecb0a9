/*
 * Builds canned TMDB JSON bodies and request targets for provider tests. query and searchTarget
 * spell out the exact path and query a search must send, including ProviderFixture::TmdbKey, the
 * language and the page. The body builders take only the values tests vary, such as id, name,
 * first air date, total pages or TVDB id, and fix every other field. notFound wraps a TMDB-style
 * error object in a 404 reply through ProviderFixture::json.
 */
#pragma once

#include "providerfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Replies shaped like TMDB's (TV API version 3).
namespace tmdbreplies {

// api_key always precedes language, and callers append further parameters after both.
inline QString query(const QString& language = QStringLiteral("en")) {
    return QStringLiteral("?api_key=") + ProviderFixture::TmdbKey + QStringLiteral("&language=") + language;
}

// The default language en is always used and encoded is inserted as given, so it must already be
// percent-encoded. For example, doctor%20who with page 2 gives a target ending
// &language=en&query=doctor%20who&page=2.
inline QString searchTarget(const QString& encoded, int page) {
    return QStringLiteral("/3/search/tv") + query() + QStringLiteral("&query=") + encoded +
           QStringLiteral("&page=%1").arg(page);
}

// Only id, name and first_air_date vary, and the overview keeps its HTML markup.
inline QJsonObject searchHit(qint64 id, const QString& name, const QString& firstAired) {
    return QJsonObject{
        {"backdrop_path", "/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg"},
        {"first_air_date", firstAired},
        {"genre_ids", QJsonArray{10759, 18, 10765}},
        {"id", id},
        {"name", name},
        {"origin_country", QJsonArray{"GB"}},
        {"original_language", "en"},
        {"original_name", name},
        {"overview", "<p>The Doctor is a Time Lord.</p>"},
        {"popularity", 130.2},
        {"poster_path", "/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg"},
        {"vote_average", 7.4},
        {"vote_count", 2841},
    };
}

// totalPages is a QJsonValue so a test can pass a number, null or text, while total_results stays
// 45 whatever results holds.
inline QJsonObject searchPage(int page, const QJsonValue& totalPages, const QJsonArray& results) {
    return QJsonObject{
        {"page", page}, {"results", results}, {"total_pages", totalPages}, {"total_results", 45}};
}

// tvdbId is a QJsonValue so a test can pass a number or null; every other external id is fixed.
inline QJsonObject externalIds(qint64 id, const QJsonValue& tvdbId) {
    return QJsonObject{{"id", id},
                       {"imdb_id", "tt0436992"},
                       {"freebase_mid", "/m/0cfr2m"},
                       {"freebase_id", "/en/doctor_who_2005"},
                       {"tvdb_id", tvdbId},
                       {"tvrage_id", 3332},
                       {"wikidata_id", "Q34316"},
                       {"facebook_id", "DoctorWho"},
                       {"instagram_id", "bbcdoctorwho"},
                       {"twitter_id", "bbcdoctorwho"}};
}

// networks lists two entries in a fixed order, and overview carries bold markup.
inline QJsonObject details(qint64 id, const QString& name, const QString& firstAired) {
    return QJsonObject{
        {"adult", false},
        {"backdrop_path", "/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg"},
        {"created_by", QJsonArray{QJsonObject{{"id", 95}, {"name", "Russell T Davies"}}}},
        {"episode_run_time", QJsonArray{45}},
        {"first_air_date", firstAired},
        {"genres", QJsonArray{QJsonObject{{"id", 18}, {"name", "Drama"}}}},
        {"homepage", "https://www.bbc.co.uk/programmes/b006q2x0"},
        {"id", id},
        {"in_production", true},
        {"languages", QJsonArray{"en"}},
        {"last_air_date", "2022-10-23"},
        {"name", name},
        {"networks", QJsonArray{QJsonObject{{"id", 4}, {"name", "BBC One"}, {"origin_country", "GB"}},
                                QJsonObject{{"id", 5}, {"name", "BBC Three"}, {"origin_country", "GB"}}}},
        {"number_of_episodes", 153},
        {"number_of_seasons", 13},
        {"original_language", "en"},
        {"overview", "<b>The Doctor</b> is a Time Lord."},
        {"popularity", 130.2},
        {"poster_path", "/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg"},
        {"status", "Returning Series"},
        {"tagline", ""},
        {"type", "Scripted"},
        {"vote_average", 7.4},
        {"vote_count", 2841},
    };
}

// Episodes are numbered from 1, with ids from firstId + 1 upward. For example, season(2, 3, 500)
// gives ids 501 to 503 named S2E1 to S2E3, and the season's own id is 3627 plus its number. Zero
// episodes gives an empty list.
inline QJsonObject season(int number, int episodes, qint64 firstId) {
    QJsonArray list;
    for (int i = 1; i <= episodes; ++i)
        list.append(QJsonObject{{"air_date", "2005-03-26"},
                                {"episode_number", i},
                                {"id", firstId + i},
                                {"name", QStringLiteral("S%1E%2").arg(number).arg(i)},
                                {"overview", "<p>An episode.</p>"},
                                {"production_code", ""},
                                {"season_number", number},
                                {"still_path", "/still.jpg"},
                                {"vote_average", 7.1},
                                {"vote_count", 20},
                                {"crew", QJsonArray{}},
                                {"guest_stars", QJsonArray{}}});
    return QJsonObject{{"_id", "5256c89f19c2956ff6046d47"},
                       {"air_date", "2005-03-26"},
                       {"episodes", list},
                       {"name", QStringLiteral("Series %1").arg(number)},
                       {"overview", ""},
                       {"id", 3627 + number},
                       {"poster_path", "/season.jpg"},
                       {"season_number", number}};
}

// The body has success false, and the reply has HTTP status 404.
inline testsupport::FakeReply notFound() {
    return ProviderFixture::json(
        QJsonObject{{"success", false},
                    {"status_code", 34},
                    {"status_message", "The resource you requested could not be found."}},
        404);
}

} // namespace tmdbreplies
