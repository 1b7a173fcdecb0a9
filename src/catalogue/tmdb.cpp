#include "catalogue/tmdb.h"

#include "catalogue/artwork.h"
#include "catalogue/artworkfallback.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/jsonaccess.h"
#include "catalogue/providerconfig.h"
#include "catalogue/providerrules.h"
#include "catalogue/showcache.h"
#include "catalogue/webtext.h"

#include <QJsonArray>
#include <QJsonObject>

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
QString get(const QString& path, const QString& language, const QString& extraQuery = QString()) {
    const ProviderConfig& config = CurrentProviderConfig();
    const QString url = config.tmdbApiUrl + QStringLiteral("/3/") + path + QStringLiteral("?api_key=") +
                        PercentEncode(config.tmdbApiKey) + QStringLiteral("&language=") + language +
                        extraQuery;
    return HttpsRequest(url, QString(), language, QString(), false);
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
        const QString reply = get(QStringLiteral("search/tv"), Language, query + QString::number(page));
        if (reply.size() <= MaxEmptyReply)
            break;
        const std::optional<QJsonValue> root = ParseJson(reply.toUtf8());
        if (!root || !root->isObject())
            break;
        lastPage = JsonInteger((*root)[QLatin1String("total_pages")]).value_or(0);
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
    const QString marker = QStringLiteral("\"status_code\":");
    const QString show = QStringLiteral("tv/") + QString::number(ProviderID);

    qint64 tvdbid = -1;
    const QString ids = get(show + QStringLiteral("/external_ids"), Language);
    if (!ids.contains(marker))
        if (const std::optional<QJsonValue> root = ParseJson(ids.toUtf8()))
            tvdbid = JsonId((*root)[QLatin1String("tvdb_id")]).value_or(-1);

    const QString reply = get(show, Language);
    if (reply.contains(marker))
        return false;
    const std::optional<QJsonValue> root = ParseJson(reply.toUtf8());
    if (!root || !root->isObject() || root->toObject().isEmpty())
        return true;

    const QString firstAired = JsonString(*root, u"first_air_date", QString());
    const TShowName name = ShowNameAndYear(JsonString(*root, u"name", QString()), firstAired);
    if (!name.usable)
        return true;

    ShowRow row;
    row.provider = Provider;
    row.providerid = ProviderID;
    row.language = Language;
    row.name = name.name;
    row.nameyear = name.nameyear;
    row.firstaired = firstAired;
    row.backdropurl = imageAddress(JsonString(*root, u"backdrop_path", QString()));
    row.posterurl = imageAddress(JsonString(*root, u"poster_path", QString()));
    row.providerlink =
        CurrentProviderConfig().tmdbWebUrl + QStringLiteral("/tv/") + QString::number(ProviderID);
    row.network = JsonString(*root, u"networks/0/name", QString());
    row.overview = StripHTMLTags(JsonString(*root, u"overview", QString()));
    row.status = JsonString(*root, u"status", QString());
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
    const QString marker = QStringLiteral("\"status_message\":");
    const QString seasonPath = QStringLiteral("tv/%1/season/").arg(ProviderID);
    bool any = false;
    bool complete = false;
    bool everySeasonRead = true; // each season before the end listed episodes or was reported missing
    int count = 0;
    for (int season = 0; season < MaxSeasons; ++season) {
        const QString reply = get(seasonPath + QString::number(season), Language);
        const bool missing = reply.contains(marker);
        bool listed = false;
        if (reply.size() > MaxEmptyReply && !missing) {
            const std::optional<QJsonValue> root = ParseJson(reply.toUtf8());
            const QJsonValue episodes = root ? (*root)[QLatin1String("episodes")] : QJsonValue();
            listed = episodes.isArray();
            QList<EpisodeRow> rows;
            for (const QJsonValue& item : episodes.toArray()) {
                ++count;
                const std::optional<qint64> id = JsonId(item[QLatin1String("id")]);
                if (!id)
                    continue;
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
            if (!ReplaceEpisodes(store, rows))
                break;
            any = any || !rows.isEmpty();
        }
        if (season == 0) {
            // Season 0 holds the specials; a show without them goes on with season 1 all the same.
            everySeasonRead = listed || missing;
            continue;
        }
        if (missing) {
            complete = everySeasonRead;
            break;
        }
        if (!listed)
            break;
    }
    if (complete)
        StampEpisodesUpdated(store, Provider, ProviderID);
    return any;
}

bool TMDBGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    return TMDBGetShow(store, Language, ProviderID) && TMDBGetEpisodes(store, Language, ProviderID);
}
