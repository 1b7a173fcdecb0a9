/*
 * Talks to TheTVDB's version 2 API for show search, show details and the paged episode list, and
 * writes what it reads into the store. Every request goes through get, which logs in on first use
 * with TVDBLogin, sends the held TVDBToken and renews it once when a reply says it is refused.
 * arrived and dataObject sort the replies: a missing reply, a non-2xx status, a body with the
 * error marker or a body that is not a JSON object yields nothing, and the reason is noted.
 * TVDBGetEpisodes asks for pages in order and hands each to StoreTVDBEpisodePage, which carries
 * the continuous episode count from page to page; the episodes are stamped only when the fetch
 * reaches the page without a next link.
 */
#include "catalogue/tvdb.h"

#include "catalogue/artwork.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/jsonaccess.h"
#include "catalogue/providerconfig.h"
#include "catalogue/providerfailure.h"
#include "catalogue/providerrules.h"
#include "catalogue/showcache.h"
#include "catalogue/webtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const QString Provider = QStringLiteral("TVDB");

// Replies of this length or less carry no search result; episode pages need at least 62 characters.
constexpr qsizetype MaxEmptySearchReply = 64;
constexpr qsizetype MinEpisodePage = 62;
// The service ends the paging with a null next link; this only stops a service that never does.
constexpr int MaxEpisodePages = 1000;

// A search of the raw bytes rather than the parsed JSON, so the marker counts wherever it appears
// in the body.
bool hasErrorMarker(const QByteArray& reply) {
    return reply.contains("\"Error\":");
}

// Rejects C0 characters below 0x20, DEL, and any other character that Unicode classes as a
// control, such as those of the C1 range.
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return true;
    return false;
}

// A reply that says the token is no longer accepted.
bool notAuthorized(int status, const QByteArray& reply) {
    // A 401 is enough on its own; any other status counts only when the body is JSON whose Error
    // member reads exactly "Not authorized".
    if (status == 401)
        return true;
    const std::optional<QJsonValue> root = ParseJson(reply);
    return root && JsonString(*root, u"Error", QString()) == QLatin1String("Not authorized");
}

// One GET with the token. A token that the service no longer accepts is renewed once. Nothing when no
// token could be had or the renewed one is refused too.
std::optional<HttpsReply> get(const QString& pathAndQuery, const QString& language) {
    // Without Force the login returns at once while a token is held, so the login request goes out
    // only on first use or after the token was cleared.
    if (!TVDBLogin(false))
        return std::nullopt;
    const QString url = CurrentProviderConfig().tvdbApiUrl + pathAndQuery;
    HttpsReply reply = HttpsGet(url, language, TVDBToken);
    if (notAuthorized(reply.status, reply.body)) {
        // The forced login clears the refused token before it asks, so the second request carries
        // only a newly issued token. Only a second refusal is noted here; any other failure of the
        // retried reply is left to arrived.
        if (!TVDBLogin(true))
            return std::nullopt;
        reply = HttpsGet(url, language, TVDBToken);
        if (notAuthorized(reply.status, reply.body)) {
            NoteProviderFailure(reply.failureReason());
            return std::nullopt;
        }
    }
    return reply;
}

// True for a 2xx reply with a body; otherwise the reason is noted (the login notes its own).
bool arrived(const std::optional<HttpsReply>& reply) {
    // An empty reply means get already gave up and the login or the refusal was noted there, so
    // nothing is noted a second time.
    if (!reply)
        return false;
    if (!reply->succeeded()) {
        NoteProviderFailure(reply->failureReason());
        return false;
    }
    return true;
}

// The JSON object of a 2xx reply without TheTVDB's error member.
std::optional<QJsonObject> dataObject(const std::optional<HttpsReply>& reply) {
    if (!arrived(reply))
        return std::nullopt;
    // A body with the error marker is never parsed and counts as unexpected, even though its
    // status was 2xx.
    const std::optional<QJsonValue> root =
        hasErrorMarker(reply->body) ? std::nullopt : ParseJson(reply->body);
    if (!root || !root->isObject()) {
        NoteProviderFailure(UnexpectedReplyReason);
        return std::nullopt;
    }
    return root->toObject();
}

// An empty path stays an empty address, so the row holds no picture address for it.
QString artworkAddress(const QString& path) {
    return path.isEmpty() ? QString()
                          : CurrentProviderConfig().tvdbWebUrl + QStringLiteral("/banners/") + path;
}

// lastUpdated is read as Unix seconds and turned into a UTC date. A missing member, a value that
// is not an integer, or seconds that UtcDateOfSeconds refuses all give the text "0".
QString lastUpdatedDate(const QJsonValue& root) {
    const std::optional<QJsonValue> value = JsonFind(root, u"data/lastUpdated");
    if (!value)
        return QStringLiteral("0");
    const std::optional<qint64> seconds = JsonInteger(*value);
    if (!seconds)
        return QStringLiteral("0");
    return UtcDateOfSeconds(*seconds).value_or(QStringLiteral("0"));
}

} // namespace

bool TVDBLogin(bool Force) {
    if (!Force && !TVDBToken.isEmpty())
        return true;
    // Clearing the token first means a failed login leaves none held, so the next call tries again
    // instead of sending a refused token.
    TVDBToken.clear();
    const ProviderConfig& config = CurrentProviderConfig();
    if (config.tvdbApiKey.isEmpty())
        return false;
    // The key goes in as a JSON string value, so QJsonDocument escapes any quote or backslash it
    // holds.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("apikey"), config.tvdbApiKey}})
                                .toJson(QJsonDocument::Compact);
    const HttpsReply reply = HttpsPost(config.tvdbApiUrl + QStringLiteral("/login"), QString::fromUtf8(body));
    const std::optional<QJsonValue> root = ParseJson(reply.body);
    // The token is read only from a 2xx reply that parses; any other reply leaves it empty and the
    // login fails.
    const QString token = root && reply.succeeded() ? JsonString(*root, u"token", QString()) : QString();
    if (!hasControlCharacter(token))
        TVDBToken = token;
    if (TVDBToken.isEmpty()) {
        // Without a status the transfer's own reason says it all ("Connection refused").
        const QString why = reply.failureReason();
        // Example: status 0 with the reason "Connection refused" is noted as it is, while a 401
        // with no reason becomes "login failed, HTTP 401".
        NoteProviderFailure(reply.status == 0
                                ? why
                                : QStringLiteral("login failed, ") +
                                      (why.isEmpty() ? QStringLiteral("HTTP %1").arg(reply.status) : why));
    }
    return !TVDBToken.isEmpty();
}

// Works byte by byte on the UTF-8 form. Example: "Dr. Who?" becomes "Dr%20Who%20", because the
// space after '.' is dropped when the result already ends in "%20". "é" (bytes C3 A9) becomes
// "%C3%A9". A leading or trailing separator still gives one "%20".
QString TVDBEncodeQuery(const QString& Text) {
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    for (const char ch : Text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            result += QLatin1Char(char(c));
        } else if (c >= 0x80) {
            result += QLatin1Char('%');
            result += QLatin1Char(hex[c >> 4]);
            result += QLatin1Char(hex[c & 0xF]);
        } else if (!result.endsWith(QLatin1String("%20"))) {
            result += QLatin1String("%20");
        }
    }
    return result;
}

int TVDBSearch(Store& store, const QString& SearchText, const QString& Language) {
    if (!IsRequestLanguage(Language))
        return 0;
    // A search without hits is TheTVDB's 404 "Resource not found": no rows, like any other failure.
    const std::optional<HttpsReply> reply =
        get(QStringLiteral("/search/series?name=") + TVDBEncodeQuery(SearchText), Language);
    // This check runs before arrived, so a search without hits returns 0 without noting a failure.
    // A 404 with any other Error text goes on and is noted by arrived.
    if (reply && reply->status == 404 &&
        JsonString(ParseJson(reply->body).value_or(QJsonValue()), u"Error", QString()) ==
            QLatin1String("Resource not found"))
        return 0;
    if (!arrived(reply) || reply->body.size() <= MaxEmptySearchReply)
        return 0;
    // arrived runs again inside dataObject, but the reply is already known to be 2xx, so no second
    // note is made.
    const std::optional<QJsonObject> root = dataObject(reply);
    if (!root)
        return 0;
    const QJsonValue data = root->value(QLatin1String("data"));
    if (!data.isArray()) {
        NoteProviderFailure(UnexpectedReplyReason);
        return 0;
    }
    QList<SearchResultRow> rows;
    // Items without a usable id are skipped without a note; the count returned is the rows built,
    // and it is 0 when the insert fails.
    for (const QJsonValue& item : data.toArray()) {
        const std::optional<qint64> id = JsonId(item[QLatin1String("id")]);
        if (!id)
            continue;
        const TSearchTitle title = SearchTitleAndYear(JsonString(item, u"seriesName", QString()),
                                                      JsonString(item, u"firstAired", QString()));
        rows.append({*id, title.title, title.year, StripHTMLTags(JsonString(item, u"overview", QString())),
                     Provider});
    }
    return InsertSearchResults(store, rows) ? int(rows.size()) : 0;
}

bool TVDBGetShow(Store& store, const QString& Language, qint64 ProviderID) {
    if (!IsRequestLanguage(Language))
        return false;
    const std::optional<QJsonObject> object =
        dataObject(get(QStringLiteral("/series/") + QString::number(ProviderID), Language));
    if (!object)
        return false;
    // Only the show asked for, with a name, is data.
    const QJsonValue root(*object);
    const QString seriesName = JsonString(root, u"data/seriesName", QString());
    // A reply without data/id gives no id at all, which never equals ProviderID, so it is treated
    // as another show.
    if (JsonId(JsonFind(root, u"data/id").value_or(QJsonValue())) != ProviderID || seriesName.isEmpty()) {
        NoteProviderFailure(UnexpectedReplyReason);
        return false;
    }

    const QString firstAired = JsonString(root, u"data/firstAired", QString());
    const TShowName name = ShowNameAndYear(seriesName, firstAired);
    // An unusable name makes the call succeed while writing and downloading nothing.
    if (!name.usable)
        return true;
    const QString slug = JsonString(root, u"data/slug", QString());

    ShowRow row;
    row.provider = Provider;
    row.providerid = ProviderID;
    row.language = Language;
    row.name = name.name;
    row.nameyear = name.nameyear;
    row.firstaired = firstAired;
    row.lastupdated_provider = lastUpdatedDate(root);
    row.backdropurl = artworkAddress(JsonString(root, u"data/fanart", QString()));
    row.posterurl = artworkAddress(JsonString(root, u"data/poster", QString()));
    row.bannerurl = artworkAddress(JsonString(root, u"data/banner", QString()));
    row.providerlink =
        slug.isEmpty() ? QString() : CurrentProviderConfig().tvdbWebUrl + QStringLiteral("/series/") + slug;
    row.network = JsonString(root, u"data/network", QString());
    row.overview = StripHTMLTags(JsonString(root, u"data/overview", QString()));
    row.status = JsonString(root, u"data/status", QString());
    row.firstairedyear = name.year;
    row.NameYearDefault = name.NameYearDefault;
    // The show's own id on this provider is its TheTVDB number, so tvdbid and providerid are equal
    // here.
    row.tvdbid = ProviderID;
    if (!ReplaceTVShow(store, row))
        return false;
    DownloadShowArtwork(store, ProviderTVDB, ProviderID);
    return true;
}

TVDBPageResult StoreTVDBEpisodePage(Store& store, const QByteArray& Reply, const QString& Language,
                                    qint64 ProviderID, int& Count) {
    TVDBPageResult result;
    const std::optional<QJsonValue> root = ParseJson(Reply);
    if (!root || !root->isObject())
        return result;
    // A page is a list of episodes, each an object with its id; anything else is no page at all.
    const QJsonValue data = (*root)[QLatin1String("data")];
    if (!data.isArray())
        return result;
    const QJsonArray items = data.toArray();
    // Every item is checked before any row is built, so a page is either stored whole or not at
    // all. Count grows only for a page that passes this check, by its number of items, even if the
    // store then refuses it.
    for (const QJsonValue& item : items)
        if (!item.isObject() || !JsonId(item[QLatin1String("id")]))
            return result;
    result.parsed = true;
    // lastPage depends only on the next link and not on how many items the page held, so an empty
    // final page still completes the fetch.
    result.lastPage = JsonString(*root, u"links/next", QString(), true).isEmpty();

    QList<EpisodeRow> rows;
    rows.reserve(items.size());
    for (const QJsonValue& item : items) {
        ++Count;
        const std::optional<qint64> id = JsonId(item[QLatin1String("id")]);
        EpisodeRow e;
        e.providerepisodeid = *id;
        e.providerid = ProviderID;
        e.provider = Provider;
        e.firstaired = JsonString(item, u"firstAired", QString());
        e.airseason = JsonWholeNumber(item[QLatin1String("airedSeason")]);
        e.airepisode_float = JsonNumber(item[QLatin1String("airedEpisodeNumber")]);
        e.airepisode = JsonWholeNumber(item[QLatin1String("airedEpisodeNumber")]);
        e.dvdseason = JsonWholeNumber(item[QLatin1String("dvdSeason")]);
        e.dvdepisode_float = JsonNumber(item[QLatin1String("dvdEpisodeNumber")]);
        e.dvdepisode = JsonWholeNumber(item[QLatin1String("dvdEpisodeNumber")]);
        // Example: after a first page of 100 items Count is 100, so the first episode of the
        // second page gets continuous number 101.
        e.airepisode_cont = e.dvdepisode_cont = Count;
        e.overview = StripHTMLTags(JsonString(item, u"overview", QString()));
        e.title = JsonString(item, u"episodeName", QString());
        e.language = Language;
        rows.append(e);
    }
    // episodes stays 0 when the store refuses the page; stored being false stops the caller.
    result.stored = ReplaceEpisodes(store, rows);
    if (result.stored)
        result.episodes = int(rows.size());
    return result;
}

bool TVDBGetEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    // Logging in before the loop makes a missing key or a refused login fail the call before any
    // page is asked for.
    if (!IsRequestLanguage(Language) || !TVDBLogin(false))
        return false;
    const QString path = QStringLiteral("/series/%1/episodes/query?page=").arg(ProviderID);
    bool complete = false;
    int count = 0;
    int built = 0;
    for (int page = 1; page <= MaxEpisodePages; ++page) {
        const std::optional<HttpsReply> reply = get(path + QString::number(page), Language);
        if (!arrived(reply))
            break;
        // A 2xx body with the error marker, or one shorter than 62 bytes, counts as unparsed
        // without calling StoreTVDBEpisodePage, so Count is left as it was.
        const TVDBPageResult result =
            hasErrorMarker(reply->body) || reply->body.size() < MinEpisodePage
                ? TVDBPageResult{}
                : StoreTVDBEpisodePage(store, reply->body, Language, ProviderID, count);
        if (!result.parsed || !result.stored) {
            NoteProviderFailure(result.parsed ? QStringLiteral("not stored") : UnexpectedReplyReason);
            break;
        }
        built += result.episodes;
        // The last-page check comes before the empty-page check, so an empty page without a next
        // link completes the fetch instead of failing it.
        if (result.lastPage) {
            complete = true;
            break;
        }
        if (result.episodes == 0) {
            // A page that adds nothing ends a paging that would otherwise not end.
            NoteProviderFailure(UnexpectedReplyReason);
            break;
        }
    }
    // Reaching MaxEpisodePages without a last page also leaves the fetch incomplete and unstamped.
    if (!complete)
        return false;
    // A show of one episode is complete too, though the stamp asks for more than one.
    StampEpisodesUpdated(store, Provider, ProviderID);
    // The stamp is written even when no episode was stored, but the call then returns false.
    return built > 0;
}

bool TVDBGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID) {
    return TVDBGetShow(store, Language, ProviderID) && TVDBGetEpisodes(store, Language, ProviderID);
}
