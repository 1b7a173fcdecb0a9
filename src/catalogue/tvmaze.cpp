/*
 * Queries the TVMaze web API for show search, a show's details and its episode list, and writes
 * the results into the store. Every request goes through get, which prefixes the configured API
 * URL and notes the failure reason when a transfer or status fails. Each caller then parses the
 * body as JSON and checks its shape before writing anything, noting an unexpected-reply failure
 * when the shape is wrong. TVMazeGetShowAndEpisodes runs the episode fetch only after the show
 * fetch returned true. StoreTVMazeEpisodes takes a reply body rather than making a request, so the
 * storing step is reachable without the HTTP step.
 */
#include "catalogue/tvmaze.h"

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

#include <optional>

namespace {

// The provider tag written into every search, show and episode row built here, and passed to the
// store when stamping episodes and filling artwork.
const QString Provider = QStringLiteral("TVMAZE");
// The only data language served; each public call compares against it, and get passes it to
// HttpsGet.
const QString English = QStringLiteral("en");

// Replies this short carry no result.
constexpr qsizetype MinReplyLength = 65;

// The body of a 2xx reply; nothing, with the reason noted, for any other status or a failed transfer.
std::optional<QByteArray> get(const QString& pathAndQuery) {
    // The path is appended to the base URL with no separator added, so every pathAndQuery given
    // here starts with "/".
    HttpsReply reply = HttpsGet(CurrentProviderConfig().tvmazeApiUrl + pathAndQuery, English);
    if (!reply.succeeded()) {
        // Callers only see nullopt, so the reason is recorded here once rather than at each call
        // site.
        NoteProviderFailure(reply.failureReason());
        return std::nullopt;
    }
    return std::move(reply.body);
}

// A missing or null "updated" gives the date of second 0. A value that is present but no integer
// gives an empty string, as does a seconds count that UtcDateOfSeconds cannot convert.
QString updatedDate(const QJsonValue& root) {
    const std::optional<QJsonValue> updated = JsonFind(root, u"updated");
    if (!updated || updated->isNull())
        return *UtcDateOfSeconds(0);
    const std::optional<qint64> seconds = JsonInteger(*updated);
    if (!seconds)
        return QString();
    return UtcDateOfSeconds(*seconds).value_or(QString());
}

} // namespace

int TVMazeSearch(Store& store, const QString& SearchText, const QString& Language) {
    // Any other language returns before a request is made, so no failure is noted.
    if (Language != English)
        return 0;
    const std::optional<QByteArray> reply =
        get(QStringLiteral("/search/shows?q=") + PercentEncode(SearchText));
    // A short reply counts as no hits without noting a failure; an empty result list "[]" is only
    // 2 bytes.
    if (!reply || reply->size() < MinReplyLength)
        return 0;
    const std::optional<QJsonValue> root = ParseJson(*reply);
    if (!root || !root->isArray()) {
        NoteProviderFailure(UnexpectedReplyReason);
        return 0;
    }
    QList<SearchResultRow> rows;
    for (const QJsonValue& hit : root->toArray()) {
        // Each hit wraps the show in a "show" object; a hit without a usable id is skipped, not
        // treated as a failure.
        const std::optional<qint64> id = JsonId(hit[QLatin1String("show")][QLatin1String("id")]);
        if (!id)
            continue;
        const TSearchTitle title = SearchTitleAndYear(JsonString(hit, u"show/name", QString()),
                                                      JsonString(hit, u"show/premiered", QString()));
        // The summary keeps its markup here, unlike the show overview stored by TVMazeGetShow.
        rows.append({*id, title.title, title.year,
                     JsonString(hit, u"show/summary", QStringLiteral("(no summary available)")), Provider});
    }
    // All rows go to the store in one call; when that call fails, 0 is returned even though rows
    // were built.
    return InsertSearchResults(store, rows) ? int(rows.size()) : 0;
}

bool TVMazeGetShow(Store& store, const QString& Language, qint64 ProviderID) {
    if (Language != English)
        return false;
    // A failed transfer was already noted inside get.
    const std::optional<QByteArray> reply = get(QStringLiteral("/shows/") + QString::number(ProviderID));
    if (!reply)
        return false;
    // Only the show asked for, with a name, is data; anything else (an error object of TVMaze's, say)
    // must not replace the cached row.
    const QJsonValue root = ParseJson(*reply).value_or(QJsonValue());
    const QString showName = JsonString(root, u"name", QString());
    // A missing or malformed id gives an empty optional, which compares unequal to ProviderID and
    // so fails the check.
    if (!root.isObject() || JsonId(root[QLatin1String("id")]) != ProviderID || showName.isEmpty()) {
        NoteProviderFailure(UnexpectedReplyReason);
        return false;
    }

    // -1 when the show has no TheTVDB id, which keeps the artwork fallback below from running.
    const qint64 tvdbid = JsonId(JsonFind(root, u"externals/thetvdb").value_or(QJsonValue())).value_or(-1);
    const QString premiered = JsonString(root, u"premiered", QString());
    const TShowName name = ShowNameAndYear(showName, premiered);
    // An unusable name ends the call with true and nothing written, so TVMazeGetShowAndEpisodes
    // still goes on to the episodes.
    if (!name.usable)
        return true;

    ShowRow row;
    row.provider = Provider;
    row.providerid = ProviderID;
    row.language = English;
    row.name = name.name;
    row.nameyear = name.nameyear;
    row.firstaired = premiered;
    row.posterurl = JsonString(root, u"image/original", QString());
    row.providerlink = JsonString(root, u"url", QString());
    row.network = JsonString(root, u"network/name", QString());
    // Tags are stripped from the front, e.g. "<p>A show.</p>" becomes "A show.".
    row.overview = StripHTMLTags(JsonString(root, u"summary", QString()));
    row.status = JsonString(root, u"status", QString());
    row.lastupdated_provider = updatedDate(root);
    row.firstairedyear = name.year;
    row.NameYearDefault = name.NameYearDefault;
    row.tvdbid = tvdbid;
    // When the row cannot be replaced, no artwork is fetched.
    if (!ReplaceTVShow(store, row))
        return false;
    if (UseTVDBArtworkFallback && tvdbid > 0)
        FillMissingArtworkFromTVDB(store, Provider, English, ProviderID);
    DownloadShowArtwork(store, ProviderTVMAZE, ProviderID);
    return true;
}

TVMazeEpisodeResult StoreTVMazeEpisodes(Store& store, const QByteArray& Reply, qint64 ProviderID) {
    TVMazeEpisodeResult result;
    const std::optional<QJsonValue> root = ParseJson(Reply);
    // A reply that is not a JSON array leaves parsed false and the store untouched.
    if (!root || !root->isArray())
        return result;
    const QJsonArray list = root->toArray();
    QList<EpisodeRow> rows;
    rows.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        const std::optional<qint64> id = JsonId(item[QLatin1String("id")]);
        if (!id)
            continue;
        EpisodeRow e;
        e.providerepisodeid = *id;
        e.providerid = ProviderID;
        e.provider = Provider;
        e.firstaired = JsonString(item, u"airdate", QString());
        // TVMaze has one order only, so the air values are copied into the DVD fields.
        e.airseason = e.dvdseason = JsonWholeNumber(item[QLatin1String("season")]);
        const QJsonValue number = item[QLatin1String("number")];
        e.airepisode_float = e.dvdepisode_float = JsonNumber(number);
        e.airepisode = e.dvdepisode = JsonWholeNumber(number);
        // The continuous number is the position in the reply, also when an item before was skipped.
        e.airepisode_cont = e.dvdepisode_cont = i;
        e.overview = StripHTMLTags(JsonString(item, u"summary", QString()));
        e.title = JsonString(item, u"name", QString());
        e.language = English;
        rows.append(e);
    }
    // Items that are no episode are skipped, but a list of items none of which is one is no list.
    if ((rows.isEmpty() && !list.isEmpty()) || !ReplaceEpisodes(store, rows))
        return result;
    result.parsed = true;
    result.stored = int(rows.size());
    // Stamping happens only after the rows were stored.
    StampEpisodesUpdated(store, Provider, ProviderID);
    return result;
}

bool TVMazeGetEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    if (Language != English)
        return false;
    const std::optional<QByteArray> reply = get(QStringLiteral("/shows/%1/episodes").arg(ProviderID));
    // A short reply ("[]" for a show without episodes) holds no episode, and no failure either.
    if (!reply || reply->size() < MinReplyLength)
        return false;
    const TVMazeEpisodeResult result = StoreTVMazeEpisodes(store, *reply, ProviderID);
    // A parsed but empty list returns false here with no failure noted.
    if (!result.parsed)
        NoteProviderFailure(UnexpectedReplyReason);
    // A show of one episode is complete too, though the stamp asks for more than one.
    return result.stored > 0;
}

bool TVMazeGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    // The && short-circuit skips the episode request when the show fetch returned false.
    return TVMazeGetShow(store, Language, ProviderID) && TVMazeGetEpisodes(store, Language, ProviderID);
}
