#include "engine/namingdata.h"

#include "catalogue/store.h"
#include "catalogue/storestatement.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {

// The numbering columns chosen by a DVD-order expression %1 and a continuous-numbering expression %2.
const QString NumberColumns = QStringLiteral(
    "CASE WHEN %1 THEN episodes.dvdseason ELSE episodes.airseason END AS season, "
    "CASE WHEN %1 THEN (CASE WHEN %2 THEN episodes.dvdepisode_cont ELSE episodes.dvdepisode END) "
    "ELSE (CASE WHEN %2 THEN episodes.airepisode_cont ELSE episodes.airepisode END) END AS episode");

// The digit widths of the show for the same two expressions.
const QString WidthColumns = QStringLiteral(
    "IFNULL(CASE WHEN %1 THEN tvshows.maxlen_dvdseason ELSE tvshows.maxlen_airseason END, 1) AS "
    "maxlen_season, "
    "IFNULL(CASE WHEN %1 THEN (CASE WHEN %2 THEN tvshows.maxlen_dvdepisode_cont ELSE "
    "tvshows.maxlen_dvdepisode END) "
    "ELSE (CASE WHEN %2 THEN tvshows.maxlen_airepisode_cont ELSE tvshows.maxlen_airepisode END) END, 1) "
    "AS maxlen_episode");

const QString EpisodeColumns =
    QStringLiteral("episodes.title AS episodetitle, episodes.firstaired AS firstaired");

const QString ShowColumns =
    QStringLiteral("tvshows.name AS showtitle, tvshows.nameyear AS nameyear, "
                   "tvshows.NameYearDefault AS NameYearDefault, "
                   "tvshows.firstairedyear AS firstairedyear, tvshows.tvdbid AS tvdbid, ") +
    EpisodeColumns;

const QString MediaColumns = QStringLiteral(
    "rename_files.audiocodec AS audiocodec, rename_files.audiochannels AS audiochannels, "
    "rename_files.audiolayout AS audiolayout, rename_files.videocodec AS videocodec, "
    "rename_files.videoresolution AS videoresolution, rename_files.videoformat AS videoformat");

// The joins of the rename data query: the entries (main) with join, their episodes in :language
// (episodes.episodeid = member), the shows in :language and the paired files.
QString renameJoins(const QString& member, const QString& join) {
    return QStringLiteral("FROM rename_episodes AS main %1 "
                          "LEFT JOIN episodes ON episodes.episodeid = %2 AND episodes.language = :language "
                          "LEFT JOIN tvshows ON tvshows.provider = episodes.provider "
                          "AND tvshows.providerid = episodes.providerid AND tvshows.language = :language "
                          "LEFT JOIN rename_files ON rename_files.fileid = main.fileid")
        .arg(join, member);
}

const QString EntryOrder = QStringLiteral("main.dvdorder");
const QString EntryContinuous = QStringLiteral("main.continiousnumbering");

// One row per episode of the file: the entry itself, then every episode merged into it, each with
// the numbering stored with the entry. An episode cached in another language keeps its row, with
// empty values. No DISTINCT or ORDER BY here: they cost temporary b-trees on every call, and the
// few rows are made unique and ordered in LoadRenameData.
QString renameSelect(const QString& member, const QString& join, const QString& where) {
    return QStringLiteral("SELECT main.episodeid AS entryid, %1, %2, %3, %4, rename_files.fullfilename AS "
                          "fullfilename %5 %6")
        .arg(ShowColumns, NumberColumns.arg(EntryOrder, EntryContinuous),
             WidthColumns.arg(EntryOrder, EntryContinuous), MediaColumns, renameJoins(member, join), where);
}

// The same rows for many entries, with the show as its rowid (showrow) and the entry's order
// choices (dvd, continuous), to read the show's values once per show; no file name, and the media
// values only with media. entryColumns come first; entryJoins add the tables they read.
QString entrySelect(const QString& member, const QString& join, bool media,
                    const QString& entryColumns = QString(), const QString& entryJoins = QString()) {
    return QStringLiteral("SELECT %1main.episodeid AS entryid, tvshows.rowid AS showrow, CASE WHEN %2 THEN 1 "
                          "ELSE 0 END AS dvd, CASE WHEN %3 THEN 1 ELSE 0 END AS continuous, %4, %5%6 %7 %8")
        .arg(entryColumns.isEmpty() ? QString() : entryColumns + QStringLiteral(", "), EntryOrder,
             EntryContinuous, EpisodeColumns, NumberColumns.arg(EntryOrder, EntryContinuous),
             media ? QStringLiteral(", ") + MediaColumns : QString(), renameJoins(member, join), entryJoins);
}

QString renameDataSQL(const QString& where) {
    return renameSelect("main.episodeid", QString(), where) + QStringLiteral(" UNION ALL ") +
           renameSelect("rename_linked.linked_episodeid",
                        QStringLiteral("JOIN rename_linked ON rename_linked.episodeid = main.episodeid"),
                        where);
}

const QString RenameDataSQL = renameDataSQL(QStringLiteral("WHERE main.episodeid = :episodeid"));
// The rows of the episodes merged into any entry (entryid tells them apart).
QString allLinkedRenameDataSQL(bool media) {
    return entrySelect("rename_linked.linked_episodeid",
                       QStringLiteral("JOIN rename_linked ON rename_linked.episodeid = main.episodeid"),
                       media);
}

// One row per language the show is cached in; LoadPreviewData prefers the data language.
const QString PreviewDataSQL =
    QStringLiteral("SELECT %1, %2, tvshows.language AS showlanguage FROM episodes "
                   "LEFT JOIN tvshows ON tvshows.provider = episodes.provider "
                   "AND tvshows.providerid = episodes.providerid "
                   "WHERE episodes.episodeid = :episodeid AND episodes.language = :language")
        .arg(ShowColumns, NumberColumns.arg(":dvdorder", ":continuous") + QStringLiteral(", ") +
                              WidthColumns.arg(":dvdorder", ":continuous"));

// The positions of the naming columns in a query's result; -1 for those it does not read.
struct NamingColumns {
    template <typename IndexOf>
    explicit NamingColumns(const IndexOf& indexOf)
        : showTitle(indexOf("showtitle")), nameYear(indexOf("nameyear")),
          nameYearDefault(indexOf("NameYearDefault")), firstAiredYear(indexOf("firstairedyear")),
          tvdbId(indexOf("tvdbid")), maxLenSeason(indexOf("maxlen_season")),
          maxLenEpisode(indexOf("maxlen_episode")), showRow(indexOf("showrow")), dvd(indexOf("dvd")),
          continuous(indexOf("continuous")), episodeTitle(indexOf("episodetitle")),
          firstAired(indexOf("firstaired")), season(indexOf("season")), episode(indexOf("episode")),
          audioCodec(indexOf("audiocodec")), audioChannels(indexOf("audiochannels")),
          audioLayout(indexOf("audiolayout")), videoCodec(indexOf("videocodec")),
          videoResolution(indexOf("videoresolution")), videoFormat(indexOf("videoformat")),
          fullFileName(indexOf("fullfilename")), entryId(indexOf("entryid")),
          showLanguage(indexOf("showlanguage")) {}

    int showTitle, nameYear, nameYearDefault, firstAiredYear, tvdbId, maxLenSeason, maxLenEpisode;
    int showRow, dvd, continuous;
    int episodeTitle, firstAired, season, episode;
    int audioCodec, audioChannels, audioLayout, videoCodec, videoResolution, videoFormat, fullFileName;
    int entryId, showLanguage;
};

// The values of the shows that rows name by rowid (showrow), read once per show.
class ShowValues {
public:
    explicit ShowValues(Store& store) : m_query(store.newQuery()) {}

    // Gives r the values of the show (none: empty values and widths 1, as the rename data query
    // gives them), its widths by the order choices.
    bool fill(NamingRow& r, std::optional<qint64> showRow, bool dvd, bool continuous) {
        const Show* show = &m_none;
        if (showRow) {
            auto it = m_shows.constFind(*showRow);
            if (it == m_shows.cend()) {
                std::optional<Show> read = this->read(*showRow);
                if (!read)
                    return false;
                it = m_shows.insert(*showRow, std::move(*read));
            }
            show = &*it;
        }
        r.ShowTitle = show->title;
        r.NameYear = show->nameYear;
        r.NameYearDefault = show->nameYearDefault;
        r.FirstAiredYear = show->firstAiredYear;
        r.TVDBID = show->tvdbId;
        r.MaxLenSeason = show->widths[dvd ? DvdSeason : AirSeason];
        r.MaxLenEpisode = show->widths[dvd ? (continuous ? DvdEpisodeCont : DvdEpisode)
                                           : (continuous ? AirEpisodeCont : AirEpisode)];
        return true;
    }

private:
    enum Width { DvdSeason, AirSeason, DvdEpisode, DvdEpisodeCont, AirEpisode, AirEpisodeCont };
    struct Show {
        QString title, nameYear, firstAiredYear, tvdbId;
        bool nameYearDefault = false;
        std::array<int, 6> widths{1, 1, 1, 1, 1, 1};
    };

    std::optional<Show> read(qint64 rowId) {
        if (!m_prepared)
            m_prepared = m_query.prepare(QStringLiteral(
                "SELECT name, nameyear, NameYearDefault, firstairedyear, tvdbid, maxlen_dvdseason, "
                "maxlen_airseason, maxlen_dvdepisode, maxlen_dvdepisode_cont, maxlen_airepisode, "
                "maxlen_airepisode_cont FROM tvshows WHERE rowid=?"));
        m_query.bindValue(0, rowId);
        if (!m_prepared || !m_query.exec() || !m_query.next()) {
            m_query.finish();
            return std::nullopt;
        }
        Show show;
        show.title = m_query.value(0).toString();
        show.nameYear = m_query.value(1).toString();
        show.nameYearDefault = m_query.value(2).toBool();
        show.firstAiredYear = m_query.value(3).toString();
        show.tvdbId = m_query.value(4).toString();
        for (int i = 0; i < 6; ++i) {
            const QVariant width = m_query.value(5 + i);
            show.widths[i] = StoredWidth(width.isNull() ? 1 : width.toLongLong());
        }
        m_query.finish();
        return show;
    }

    QSqlQuery m_query;
    bool m_prepared = false;
    QHash<qint64, Show> m_shows;
    const Show m_none;
};

// The naming row at the current row of q. The show's values come from the row itself or, when it
// names the show by its rowid (showrow), from shows; media values and the file name only when q
// reads them. False when the show's values cannot be read.
template <typename Row>
bool readNamingRow(const Row& q, const NamingColumns& c, ShowValues* shows, NamingRow& r) {
    if (shows && c.showRow >= 0) {
        if (!shows->fill(r, q.isNull(c.showRow) ? std::nullopt : std::optional<qint64>(q.integer(c.showRow)),
                         q.boolean(c.dvd), q.boolean(c.continuous)))
            return false;
    } else {
        r.ShowTitle = q.text(c.showTitle);
        r.NameYear = q.text(c.nameYear);
        r.NameYearDefault = q.boolean(c.nameYearDefault);
        r.FirstAiredYear = q.text(c.firstAiredYear);
        r.TVDBID = q.text(c.tvdbId);
        r.MaxLenSeason = StoredWidth(q.integer(c.maxLenSeason));
        r.MaxLenEpisode = StoredWidth(q.integer(c.maxLenEpisode));
    }
    r.EpisodeTitle = q.text(c.episodeTitle);
    r.FirstAired = q.text(c.firstAired);
    r.Season = int(q.integer(c.season));
    r.Episode = int(q.integer(c.episode));
    if (c.audioCodec >= 0) {
        r.AudioCodec = q.text(c.audioCodec);
        r.AudioChannels = q.text(c.audioChannels);
        r.AudioLayout = q.text(c.audioLayout);
        r.VideoCodec = q.text(c.videoCodec);
        r.VideoResolution = q.text(c.videoResolution);
        r.VideoFormat = q.text(c.videoFormat);
    }
    if (c.fullFileName >= 0)
        r.FullFileName = q.text(c.fullFileName);
    return true;
}

// The same for a statement of the entry query (showrow), with the entry's id.
bool readEntryRows(StoreStatement& q, ShowValues& shows,
                   const std::function<void(NamingRow&&, qint64 entryId)>& add) {
    const NamingColumns columns([&q](const char* name) { return q.column(name); });
    while (q.next()) {
        NamingRow r;
        if (!readNamingRow(q, columns, &shows, r))
            return false;
        add(std::move(r), q.integer(columns.entryId));
    }
    return q.lastError().isEmpty();
}

// Every row of q in a list, with each row's show language in showLanguages when given; nothing
// when the store fails. Every column of q's query has a name of its own, so their positions depend
// on the query's text alone: columns holds them from the query's first run on.
std::optional<QList<NamingRow>> readRows(StoreStatement& q, std::optional<NamingColumns>& columns,
                                         QStringList* showLanguages = nullptr) {
    if (!columns)
        columns.emplace([&q](const char* name) { return q.column(name); });
    QList<NamingRow> rows;
    while (q.next()) {
        NamingRow r;
        readNamingRow(q, *columns, nullptr, r);
        rows.append(std::move(r));
        if (showLanguages)
            showLanguages->append(q.text(columns->showLanguage));
    }
    const bool failed = !q.lastError().isEmpty();
    q.reset();
    if (failed)
        return std::nullopt;
    return rows;
}

// Identical rows once, then the earliest episode first.
void uniqueInEpisodeOrder(QList<NamingRow>& rows) {
    if (rows.size() <= 1)
        return;
    QList<NamingRow> unique;
    for (const NamingRow& r : rows) {
        if (!unique.contains(r))
            unique.append(r);
    }
    std::stable_sort(unique.begin(), unique.end(), [](const NamingRow& a, const NamingRow& b) {
        return a.Season != b.Season ? a.Season < b.Season : a.Episode < b.Episode;
    });
    rows = std::move(unique);
}

} // namespace

std::optional<QList<NamingRow>> LoadRenameData(Store& store, const QString& language, qint64 episodeId) {
    StoreStatement& q = store.kept(RenameDataSQL);
    q.bind(":episodeid", episodeId);
    q.bind(":language", language);
    thread_local std::optional<NamingColumns> columns;
    auto rows = readRows(q, columns);
    if (rows)
        uniqueInEpisodeOrder(*rows);
    return rows;
}

bool ForEachEntryRenameData(Store& store, const QString& language, bool media, const QString& entryColumns,
                            const QString& entryJoins,
                            const std::function<void(const QList<NamingRow>&, const StoreStatement&)>& each) {
    ShowValues shows(store);
    // The merged episodes first, by entry: most lists have few or none. The one parameter is
    // :language (named, as the Qt queries bind it).
    QHash<qint64, QList<NamingRow>> linked;
    {
        StoreStatement q(store, allLinkedRenameDataSQL(media));
        q.bind(0, language);
        const auto add = [&linked](NamingRow&& r, qint64 entryId) { linked[entryId].append(std::move(r)); };
        if (!readEntryRows(q, shows, add))
            return false;
    }
    StoreStatement q(store, entrySelect("main.episodeid", QString(), media, entryColumns, entryJoins));
    q.bind(0, language);
    QList<NamingRow> rows;
    const auto add = [&](NamingRow&& r, qint64 entryId) {
        rows.clear();
        rows.append(std::move(r));
        if (!linked.isEmpty()) {
            const auto merged = linked.constFind(entryId);
            if (merged != linked.cend()) {
                rows.append(*merged);
                uniqueInEpisodeOrder(rows);
            }
        }
        each(rows, q);
    };
    return readEntryRows(q, shows, add);
}

std::optional<QList<NamingRow>> LoadPreviewData(Store& store, const QString& language, qint64 episodeId,
                                                bool dvdOrder, bool continuous) {
    StoreStatement& q = store.kept(PreviewDataSQL);
    q.bind(":episodeid", episodeId);
    q.bind(":language", language);
    q.bind(":dvdorder", qint64(dvdOrder));
    q.bind(":continuous", qint64(continuous));
    QStringList showLanguages;
    thread_local std::optional<NamingColumns> columns;
    auto rows = readRows(q, columns, &showLanguages);
    if (!rows || rows->size() <= 1)
        return rows;
    const qsizetype same = showLanguages.indexOf(language);
    return QList<NamingRow>{rows->at(same >= 0 ? same : 0)};
}

QString BuildFileName(Store& store, const QString& language, const NamingSettings& settings,
                      const QString& format, qint64 episodeId, bool renameMode, bool dvdOrder,
                      bool continuous, bool addExtension, bool pathMode, bool* ok) {
    if (ok)
        *ok = true;
    QList<NamingRow> rows;
    if (episodeId >= 0) {
        auto loaded = renameMode ? LoadRenameData(store, language, episodeId)
                                 : LoadPreviewData(store, language, episodeId, dvdOrder, continuous);
        if (!loaded) {
            if (ok)
                *ok = false;
            return NameBuildingFailed;
        }
        rows = std::move(*loaded);
    }
    return BuildFileNameFromRows(format, episodeId, rows, renameMode, addExtension, pathMode, settings);
}

QString BuildFileName(Store& store, const QString& language, const TPrefs& prefs, const QString& format,
                      qint64 episodeId, bool renameMode, bool dvdOrder, bool continuous, bool addExtension,
                      bool pathMode, bool* ok) {
    return BuildFileName(store, language, NamingSettingsFrom(prefs), format, episodeId, renameMode, dvdOrder,
                         continuous, addExtension, pathMode, ok);
}
