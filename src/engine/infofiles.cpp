/*
 * Builds and writes the XML information files for a show and for a renamed episode file. Each
 * writer first passes the MayWriteNFO check, then runs a store query and copies every row into a
 * plain row of texts through columnText. It hands those rows to a Build function and saves the
 * result with SaveNFOText. The builders emit text through line, element, thumb and uniqueId, which
 * escape values with NFOValue and end each line with CR LF. WriteEpisodeNFO installs
 * EpisodeNFOQueryText as the store's SQLRenameInfo text before running it.
 */
#include "engine/infofiles.h"

#include "catalogue/store.h"
#include "services/asciicase.h"
#include "services/fileutils.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Both the lines of the file and the line breaks inside escaped values end with this pair, so a
// file has one line ending throughout.
const QString CRLF = QStringLiteral("\r\n");

// One line: indentation, then the text, then CR LF.
void line(QString& out, int indent, const QString& text) {
    // The indent is a count of spaces. Top-level children use 2, and the nested fileinfo lines use
    // 4, 6 and 8.
    out += QString(indent, u' ');
    out += text;
    out += CRLF;
}

void element(QString& out, int indent, const QString& tag, const QString& value) {
    // Only the value is escaped; every tag passed by the builders is a fixed name. An empty value
    // still writes the element, for example "  <plot></plot>".
    line(out, indent, u'<' + tag + u'>' + NFOValue(value) + QStringLiteral("</") + tag + u'>');
}

void thumb(QString& out, const QString& aspect, const QString& url) {
    // An empty URL writes no thumb line at all, unlike element, which writes an empty element.
    if (url.isEmpty())
        return;
    // The one escaped URL serves as both the preview attribute and the element text. Thumb lines
    // are not indented.
    const QString value = NFOValue(url);
    line(out, 0,
         QStringLiteral("<thumb aspect=\"") + aspect + QStringLiteral("\" preview=\"") + value +
             QStringLiteral("\">") + value + QStringLiteral("</thumb>"));
}

void uniqueId(QString& out, const QString& type, bool isDefault, const QString& id) {
    // The type is lower-cased before escaping: type "TVDB" with id "123" gives <uniqueid
    // type="tvdb" default="true">123</uniqueid>.
    line(out, 2,
         QStringLiteral("<uniqueid type=\"") + NFOValue(AsciiLower(type)) + QStringLiteral("\" default=\"") +
             (isDefault ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("\">") +
             NFOValue(id) + QStringLiteral("</uniqueid>"));
}

// A column as text: NULL (or a column the row lacks) gives the empty text, numbers their decimals.
QString columnText(const QSqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// main is the single rename_episodes row for :episodeid, and ids holds its linked episodes plus
// its own episode, with UNION dropping duplicates. Each id is joined to its episode, to that
// episode's show with the same provider, id and language, and to main's file. dvdorder chooses DVD
// or aired numbering, and continiousnumbering chooses the continuous variant. An unknown
// :episodeid gives no main row, so the query returns no rows.
const QString EpisodeNFOQueryText = QStringLiteral(
    "WITH main AS (SELECT * FROM rename_episodes WHERE episodeid=:episodeid LIMIT 1), "
    "ids(id) AS (SELECT rename_linked.linked_episodeid FROM rename_linked, main "
    "WHERE rename_linked.episodeid=main.episodeid UNION SELECT episodeid FROM main) "
    "SELECT DISTINCT episodes.title AS EpisodeTitle, episodes.overview, episodes.providerepisodeid, "
    "episodes.firstaired, tvshows.name AS ShowTitle, tvshows.provider, tvshows.providerid, tvshows.nameyear, "
    "tvshows.NameYearDefault, tvshows.network, tvshows.tvdbid, tvshows.firstairedyear, "
    "rename_files.audiocodec, rename_files.audiochannels, rename_files.audiolayout, rename_files.videocodec, "
    "rename_files.videoresolution, rename_files.videoformat, rename_files.fullfilename, "
    "CASE WHEN main.dvdorder THEN episodes.dvdseason ELSE episodes.airseason END AS season, "
    "CASE WHEN main.dvdorder THEN "
    "(CASE WHEN main.continiousnumbering THEN episodes.dvdepisode_cont ELSE episodes.dvdepisode END) "
    "ELSE (CASE WHEN main.continiousnumbering THEN episodes.airepisode_cont ELSE episodes.airepisode END) "
    "END AS episode "
    "FROM ids CROSS JOIN main "
    "LEFT JOIN episodes ON episodes.episodeid=ids.id "
    "LEFT JOIN tvshows ON tvshows.provider=episodes.provider AND tvshows.providerid=episodes.providerid "
    "AND tvshows.language=episodes.language "
    "LEFT JOIN rename_files ON rename_files.fileid=main.fileid "
    "ORDER BY season, episode");

QString NFOValue(const QString& value) {
    QString out;
    // The reserve is only a first guess, since escapes lengthen the text and dropped characters
    // shorten it.
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        // Each handled case ends with continue, so the checks after the switch only see characters
        // the switch left alone.
        case u'&':
            out += QStringLiteral("&amp;");
            continue;
        case u'<':
            out += QStringLiteral("&lt;");
            continue;
        case u'>':
            out += QStringLiteral("&gt;");
            continue;
        case u'"':
            out += QStringLiteral("&quot;");
            continue;
        case u'\r':
            // CR followed by LF is taken as one break, so "a\r\nb" gives a, CR LF, b rather than
            // two breaks. A lone CR or a lone LF also becomes CR LF.
            if (i + 1 < n && value[i + 1] == u'\n')
                ++i;
            out += CRLF;
            continue;
        case u'\n':
            out += CRLF;
            continue;
        case u'\t':
            // Tab is kept as it is. CR, LF and tab are the only characters below 0x20 that reach
            // the output.
            out += c;
            continue;
        // These two code points are not allowed as XML characters, so they are dropped.
        case 0xFFFE:
        case 0xFFFF:
            continue;
        }
        if (c.unicode() < 0x20)
            continue;
        // A proper surrogate pair is copied whole, and i moves past its low half. An unpaired high
        // or low surrogate falls through to the next check and is dropped.
        if (c.isHighSurrogate() && i + 1 < n && value[i + 1].isLowSurrogate()) {
            out += c;
            out += value[++i];
            continue;
        }
        if (c.isSurrogate())
            continue;
        out += c;
    }
    return out;
}

QString BuildTVShowNFO(const TVShowNFORow& show, const QDate& dateAdded) {
    QString out;
    line(out, 0, QStringLiteral("<tvshow>"));
    // Every element is written even when its value is empty; only the thumb lines depend on their
    // value.
    element(out, 2, QStringLiteral("title"), show.nameyear);
    element(out, 2, QStringLiteral("originaltitle"), show.name);
    element(out, 2, QStringLiteral("showtitle"), show.name);
    element(out, 2, QStringLiteral("plot"), show.overview);
    thumb(out, QStringLiteral("banner"), show.bannerurl);
    thumb(out, QStringLiteral("poster"), show.posterurl);
    thumb(out, QStringLiteral("landscape"), show.backdropurl);
    // The comparison is exact and case-sensitive. For a TVDB show only the TVDB uniqueid is
    // written, marked default. For any other provider, its own id comes first as the default,
    // followed by the TVDB id as non-default; provider "TMDB" with id "5" gives type "tmdb"
    // default true, then type "tvdb" default false.
    const bool fromTVDB = show.provider == QStringLiteral("TVDB");
    if (!fromTVDB)
        uniqueId(out, show.provider, true, show.providerid);
    uniqueId(out, QStringLiteral("TVDB"), fromTVDB, show.tvdbid);
    element(out, 2, QStringLiteral("premiered"), show.firstaired);
    element(out, 2, QStringLiteral("year"), show.firstairedyear);
    element(out, 2, QStringLiteral("status"), show.status);
    element(out, 2, QStringLiteral("studio"), show.network);
    element(out, 2, QStringLiteral("dateadded"), dateAdded.toString(QStringLiteral("yyyy-MM-dd")));
    line(out, 0, QStringLiteral("</tvshow>"));
    return out;
}

QString BuildEpisodeNFOBlock(const EpisodeNFORow& e, bool withFileInfo) {
    QString out;
    line(out, 0, QStringLiteral("<episodedetails>"));
    element(out, 2, QStringLiteral("title"), e.EpisodeTitle);
    element(out, 2, QStringLiteral("showtitle"), e.ShowTitle);
    // season and episode already hold the numbering that the query chose from the row's DVD and
    // continuous flags.
    element(out, 2, QStringLiteral("season"), e.season);
    element(out, 2, QStringLiteral("episode"), e.episode);
    element(out, 2, QStringLiteral("plot"), e.overview);
    // The episode's uniqueid always uses the show's provider and is marked default.
    uniqueId(out, e.provider, true, e.providerepisodeid);
    // premiered carries the show's first-aired year, while aired carries the episode's own date.
    element(out, 2, QStringLiteral("premiered"), e.firstairedyear);
    element(out, 2, QStringLiteral("aired"), e.firstaired);
    element(out, 2, QStringLiteral("studio"), e.network);
    element(out, 2, QStringLiteral("network"), e.network);
    if (withFileInfo) {
        // The split is at the first "x": "640x480" gives width 640 and height 480. A text without
        // "x" becomes the height whole with an empty width, and an empty resolution gives two
        // empty elements.
        const qsizetype x = e.videoresolution.indexOf(u'x');
        const QString height = x < 0 ? e.videoresolution : e.videoresolution.mid(x + 1);
        const QString width = x < 0 ? QString() : e.videoresolution.left(x);
        line(out, 2, QStringLiteral("<fileinfo>"));
        line(out, 4, QStringLiteral("<streamdetails>"));
        line(out, 6, QStringLiteral("<video>"));
        element(out, 8, QStringLiteral("codec"), e.videocodec);
        element(out, 8, QStringLiteral("height"), height);
        element(out, 8, QStringLiteral("width"), width);
        element(out, 8, QStringLiteral("format"), e.videoformat);
        line(out, 6, QStringLiteral("</video>"));
        line(out, 6, QStringLiteral("<audio>"));
        element(out, 8, QStringLiteral("codec"), e.audiocodec);
        element(out, 8, QStringLiteral("channels"), e.audiochannels);
        element(out, 8, QStringLiteral("layout"), e.audiolayout);
        line(out, 6, QStringLiteral("</audio>"));
        line(out, 4, QStringLiteral("</streamdetails>"));
        line(out, 2, QStringLiteral("</fileinfo>"));
    }
    line(out, 0, QStringLiteral("</episodedetails>"));
    return out;
}

QString BuildEpisodeNFO(const QList<EpisodeNFORow>& episodes, bool withFileInfo) {
    // The blocks are joined with no enclosing root element. An empty list gives an empty text,
    // which WriteEpisodeNFO treats as nothing to write.
    QString out;
    for (const EpisodeNFORow& e : episodes)
        out += BuildEpisodeNFOBlock(e, withFileInfo);
    return out;
}

bool SaveNFOText(const QString& fileName, const QString& text) {
    // The name is passed through LongPath, and the whole UTF-8 text goes to WriteWholeFile in one
    // call.
    return WriteWholeFile(LongPath(fileName), text.toUtf8());
}

bool MayWriteNFO(const QString& fileName, const InfoFileSettings& settings) {
    // The empty name is rejected first. The existence check only runs while
    // NeverOverwriteNFOandIMG is set.
    return !fileName.isEmpty() && !(settings.NeverOverwriteNFOandIMG && FileExistsLong(fileName));
}

bool WriteTVShowNFO(Store& store, const QString& fileName, qint64 episodeId, const InfoFileSettings& settings,
                    const QDate& dateAdded) {
    // The check comes before the query, so a refused name costs no store work.
    if (!MayWriteNFO(fileName, settings))
        return false;
    QSqlQuery& q = store.query(StoreQuery::SQLTVShowNFO);
    q.bindValue(QStringLiteral(":episodeid"), episodeId);
    QList<TVShowNFORow> rows;
    if (q.exec()) {
        // Reading at most two rows is enough to tell one row from several. The size check below
        // then rejects both zero rows and more than one.
        while (q.next() && rows.size() < 2)
            rows.append({columnText(q, "provider"), columnText(q, "providerid"), columnText(q, "nameyear"),
                         columnText(q, "name"), columnText(q, "overview"), columnText(q, "status"),
                         columnText(q, "firstaired"), columnText(q, "firstairedyear"),
                         columnText(q, "network"), columnText(q, "tvdbid"), columnText(q, "backdropurl"),
                         columnText(q, "bannerurl"), columnText(q, "posterurl")});
    }
    // finish runs even after a failed exec, so the store's statement is released before the file
    // is written.
    q.finish();
    return rows.size() == 1 && SaveNFOText(fileName, BuildTVShowNFO(rows.first(), dateAdded));
}

bool WriteEpisodeNFO(Store& store, const QString& fileName, qint64 episodeId,
                     const InfoFileSettings& settings) {
    // Ids of zero or below are refused before any file or store check.
    if (episodeId <= 0 || !MayWriteNFO(fileName, settings))
        return false;
    // After this step, SQLRenameInfo runs the episode query defined above, whatever text the store
    // held before.
    if (store.queryText(StoreQuery::SQLRenameInfo) != EpisodeNFOQueryText)
        store.setQueryText(StoreQuery::SQLRenameInfo, EpisodeNFOQueryText);
    QSqlQuery& q = store.query(StoreQuery::SQLRenameInfo);
    q.bindValue(QStringLiteral(":episodeid"), episodeId);
    QList<EpisodeNFORow> rows;
    if (q.exec()) {
        // Unlike the show file, any number of rows is accepted, and each becomes one block.
        while (q.next()) {
            EpisodeNFORow e;
            e.EpisodeTitle = columnText(q, "EpisodeTitle");
            e.overview = columnText(q, "overview");
            e.providerepisodeid = columnText(q, "providerepisodeid");
            e.firstaired = columnText(q, "firstaired");
            e.ShowTitle = columnText(q, "ShowTitle");
            e.provider = columnText(q, "provider");
            e.firstairedyear = columnText(q, "firstairedyear");
            e.network = columnText(q, "network");
            e.season = columnText(q, "season");
            e.episode = columnText(q, "episode");
            e.videocodec = columnText(q, "videocodec");
            e.videoresolution = columnText(q, "videoresolution");
            e.videoformat = columnText(q, "videoformat");
            e.audiocodec = columnText(q, "audiocodec");
            e.audiochannels = columnText(q, "audiochannels");
            e.audiolayout = columnText(q, "audiolayout");
            rows.append(e);
        }
    }
    q.finish();
    // EnableFFprobe decides whether each block gets its fileinfo section. No rows means an empty
    // text, which returns false without creating a file.
    const QString nfo = BuildEpisodeNFO(rows, settings.EnableFFprobe);
    return !nfo.isEmpty() && SaveNFOText(fileName, nfo);
}
