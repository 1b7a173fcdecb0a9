#include "catalogue/tmdb.h"

#include "catalogue/artwork.h"
#include "catalogue/artworkfallback.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/jsonaccess.h"
#include "catalogue/providerconfig.h"
#include "catalogue/providerfailure.h"
#include "catalogue/providerrules.h"
#include "catalogue/showcache.h"
#include "catalogue/webtext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

const QString Provider = QStringLiteral("TMDB");

// Replies of this length or less carry no result.
constexpr qsizetype MaxEmptyReply = 64;
// TMDB serves at most 500 result pages; seasons are numbered far below this.
constexpr int MaxPages = 500;
constexpr int MaxSeasons = 500;

// A request may only be built with a key and a language code that cannot change the query.
bool canAsk(const QString& language) {
    return !CurrentProviderConfig().tmdbApiKey.isEmpty() && IsRequestLanguage(language);
}

// "/3/" + path, then the key and the language; extra query keys follow.
HttpsReply get(const QString& path, const QString& language, const QString& extraQuery = QString()) {
    const ProviderConfig& config = CurrentProviderConfig();
    const QString url = config.tmdbApiUrl + QStringLiteral("/3/") + path + QStringLiteral("?api_key=") +
                        PercentEncode(config.tmdbApiKey) + QStringLiteral("&language=") + language +
                        extraQuery;
    return HttpsGet(url, language);
}

// A JSON object from a 2xx reply that carries no TMDB error (`status_code`); otherwise the reason
// is noted.
std::optional<QJsonObject> dataObject(const HttpsReply& reply) {
    if (!reply.succeeded()) {
        NoteProviderFailure(reply.failureReason());
        return std::nullopt;
    }
    const std::optional<QJsonValue> root = ParseJson(reply.body);
    if (!root || !root->isObject() || root->toObject().contains(QLatin1String("status_code"))) {
        NoteProviderFailure(UnexpectedReplyReason);
        return std::nullopt;
    }
    return root->toObject();
}

// TMDB's own answer for a season the show does not have; a 404 page of anything else is a failure.
bool isMissingSeason(const HttpsReply& reply) {
    if (reply.status != 404)
        return false;
    const std::optional<QJsonValue> root = ParseJson(reply.body);
    return root && JsonInteger((*root)[QLatin1String("status_code")]) == 34;
}

// The TheTVDB number already stored for the show; -1 when none.
qint64 storedTvdbId(Store& store, const QString& language, qint64 providerID) {
    QSqlQuery q = store.newQuery();
    if (!q.prepare(
            QStringLiteral("SELECT tvdbid FROM tvshows WHERE provider=? AND providerid=? AND language=?")))
        return -1;
    q.addBindValue(Provider);
    q.addBindValue(providerID);
    q.addBindValue(language);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QString imageAddress(const QString& path) {
    if (TrimBlanks(path).isEmpty())
        return QString();
    return CurrentProviderConfig().tmdbImageUrl + QStringLiteral("/t/p/original") + path;
}

} // namespace

int TMDBSearch(Store& store, const QString& SearchText, const QString& Language) {
    if (!canAsk(Language))
        return 0;
    const QString query = QStringLiteral("&query=") + PercentEncode(SearchText) + QStringLiteral("&page=");
    QList<SearchResultRow> rows;
    std::optional<qint64> lastPage;
    for (int page = 1; page <= MaxPages && (!lastPage || page <= *lastPage); ++page) {
        const HttpsReply reply = get(QStringLiteral("search/tv"), Language, query + QString::number(page));
        if (!reply.succeeded())
            NoteProviderFailure(reply.failureReason());
        if (!reply.succeeded() || reply.body.size() <= MaxEmptyReply)
            break;
        const std::optional<QJsonValue> root = ParseJson(reply.body);
        const std::optional<qint64> pages =
            root && root->isObject() ? JsonInteger((*root)[QLatin1String("total_pages")]) : std::nullopt;
        if (!pages) {
            NoteProviderFailure(UnexpectedReplyReason);
            break;
        }
        lastPage = *pages;
        if (page > *lastPage)
            break;
        for (const QJsonValue& item : (*root)[QLatin1String("results")].toArray()) {
            const std::optional<qint64> id = JsonId(item[QLatin1String("id")]);
            if (!id)
                continue;
            const TSearchTitle title = SearchTitleAndYear(JsonString(item, u"name", QString()),
                                                          JsonString(item, u"first_air_date", QString()));
            rows.append({*id, title.title, title.year,
                         StripHTMLTags(JsonString(item, u"overview", QString())), Provider});
        }
    }
    return InsertSearchResults(store, rows) ? int(rows.size()) : 0;
}

bool TMDBGetShow(Store& store, const QString& Language, qint64 ProviderID) {
    if (!canAsk(Language))
        return false;
    const QString show = QStringLiteral("tv/") + QString::number(ProviderID);

    // Without an answer about the TheTVDB number the number already known is kept; a null one is none.
    const std::optional<QJsonObject> ids = dataObject(get(show + QStringLiteral("/external_ids"), Language));
    const qint64 tvdbid = ids && ids->contains(QLatin1String("tvdb_id"))
                              ? JsonId(ids->value(QLatin1String("tvdb_id"))).value_or(-1)
                              : storedTvdbId(store, Language, ProviderID);

    const std::optional<QJsonObject> details = dataObject(get(show, Language));
    if (!details)
        return false;
    // Only the show asked for, with a name, is data.
    const QJsonValue root(*details);
    const QString showName = JsonString(root, u"name", QString());
    if (JsonId(root[QLatin1String("id")]) != ProviderID || showName.isEmpty()) {
        NoteProviderFailure(UnexpectedReplyReason);
        return false;
    }

    const QString firstAired = JsonString(root, u"first_air_date", QString());
    const TShowName name = ShowNameAndYear(showName, firstAired);
    if (!name.usable)
        return true;

    ShowRow row;
    row.provider = Provider;
    row.providerid = ProviderID;
    row.language = Language;
    row.name = name.name;
    row.nameyear = name.nameyear;
    row.firstaired = firstAired;
    row.backdropurl = imageAddress(JsonString(root, u"backdrop_path", QString()));
    row.posterurl = imageAddress(JsonString(root, u"poster_path", QString()));
    row.providerlink =
        CurrentProviderConfig().tmdbWebUrl + QStringLiteral("/tv/") + QString::number(ProviderID);
    row.network = JsonString(root, u"networks/0/name", QString());
    row.overview = StripHTMLTags(JsonString(root, u"overview", QString()));
    row.status = JsonString(root, u"status", QString());
    row.lastupdated_provider = TodayUtc();
    row.firstairedyear = name.year;
    row.NameYearDefault = name.NameYearDefault;
    row.tvdbid = tvdbid;
    if (!ReplaceTVShow(store, row))
        return false;
    if (UseTVDBArtworkFallback && tvdbid > 0)
        FillMissingArtworkFromTVDB(store, Provider, Language, ProviderID);
    DownloadShowArtwork(store, ProviderTMDB, ProviderID);
    return true;
}

bool TMDBGetEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    if (!canAsk(Language))
        return false;
    const QString seasonPath = QStringLiteral("tv/%1/season/").arg(ProviderID);
    bool complete = false;
    int count = 0;
    int built = 0;
    for (int season = 0; season < MaxSeasons; ++season) {
        const HttpsReply reply = get(seasonPath + QString::number(season), Language);
        if (isMissingSeason(reply)) {
            // Season 0 holds the specials; a show without them goes on with season 1 all the same.
            if (season == 0)
                continue;
            complete = true;
            break;
        }
        // Any other failure ends the fetch incomplete: no later season is asked for. A season is a
        // list of episodes, each an object with its id.
        const std::optional<QJsonObject> root = dataObject(reply);
        const QJsonArray episodes = root ? root->value(QLatin1String("episodes")).toArray() : QJsonArray();
        const bool wellFormed = root && reply.body.size() > MaxEmptyReply &&
                                root->value(QLatin1String("episodes")).isArray() &&
                                std::all_of(episodes.begin(), episodes.end(), [](const QJsonValue& item) {
                                    return item.isObject() && JsonId(item[QLatin1String("id")]);
                                });
        if (!wellFormed) {
            if (root)
                NoteProviderFailure(UnexpectedReplyReason);
            break;
        }
        QList<EpisodeRow> rows;
        for (const QJsonValue& item : episodes) {
            ++count;
            const std::optional<qint64> id = JsonId(item[QLatin1String("id")]);
            const QJsonValue number = item[QLatin1String("episode_number")];
            EpisodeRow e;
            e.providerepisodeid = *id;
            e.providerid = ProviderID;
            e.provider = Provider;
            e.firstaired = JsonString(item, u"air_date", QString());
            e.airseason = e.dvdseason = season;
            e.airepisode_float = e.dvdepisode_float = JsonNumber(number);
            e.airepisode = e.dvdepisode = JsonWholeNumber(number);
            e.airepisode_cont = e.dvdepisode_cont = count;
            e.overview = StripHTMLTags(JsonString(item, u"overview", QString()));
            e.title = JsonString(item, u"name", QString());
            e.language = Language;
            rows.append(e);
        }
        if (!ReplaceEpisodes(store, rows)) {
            NoteProviderFailure(QStringLiteral("not stored"));
            break;
        }
        built += int(rows.size());
    }
    if (!complete)
        return false;
    // A show of one episode is complete too, though the stamp asks for more than one.
    StampEpisodesUpdated(store, Provider, ProviderID);
    return built > 0;
}

bool TMDBGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    return TMDBGetShow(store, Language, ProviderID) && TMDBGetEpisodes(store, Language, ProviderID);
}
