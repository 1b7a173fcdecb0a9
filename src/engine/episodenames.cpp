#include "engine/episodenames.h"

#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storestatement.h"
#include "engine/namingdata.h"
#include "engine/selectedlists.h"

QString EpisodeSeasonColumn(bool dvdOrder) {
    return dvdOrder ? QStringLiteral("dvdseason") : QStringLiteral("airseason");
}

QString EpisodeNumberColumn(bool dvdOrder, bool continuous) {
    QString column = dvdOrder ? QStringLiteral("dvdepisode") : QStringLiteral("airepisode");
    if (continuous)
        column += QStringLiteral("_cont");
    return column;
}

namespace {

// The list text of display modes 1 and 2 for the entry's episode in any language (listed) and, in
// mode 1, the show's row in the episode's language (listedshow), else its first row by language;
// NULL when a part is missing (no show row, no title). The column names come from
// EpisodeSeasonColumn and EpisodeNumberColumn only.
struct ListText {
    QString joins;
    QString expression;
};

ListText listText(int mode, const QString& season, const QString& episode) {
    const QString numbers =
        QStringLiteral("'S ' || listed.%1 || ', E ' || listed.%2 || ' - ' || listed.title")
            .arg(season, episode);
    QString joins = QStringLiteral("LEFT JOIN episodes AS listed ON listed.episodeid=main.episodeid");
    if (mode != 1)
        return {joins, numbers};
    // The show row is found by its key; the fallback runs only for an episode in a language the show
    // is not cached in.
    joins +=
        QStringLiteral(" LEFT JOIN tvshows AS listedshow ON listedshow.provider=listed.provider AND "
                       "listedshow.providerid=listed.providerid AND listedshow.language=listed.language");
    return {joins,
            QStringLiteral("(CASE WHEN listedshow.rowid IS NOT NULL THEN listedshow.nameyear ELSE "
                           "(SELECT tvshows.nameyear FROM tvshows WHERE tvshows.provider=listed.provider "
                           "AND tvshows.providerid=listed.providerid LIMIT 1) END) || ' - ' || %1")
                .arg(numbers)};
}

} // namespace

QString EpisodeNameCache::name(qint64 entry, qint64 episodeId, const QList<NamingRow>& rows,
                               const QString& format, const NamingSettings& settings) {
    // A new format or new settings make every name stale; each is built again in its place.
    if (format != m_format || !(settings == m_settings)) {
        m_format = format;
        m_settings = settings;
        ++m_formatChanges;
    }
    Built& built = m_names[entry];
    built.refresh = m_refresh;
    if (built.formatChanges != m_formatChanges || built.episodeId != episodeId || built.rows != rows)
        built = Built{m_formatChanges, m_refresh, episodeId, rows,
                      BuildFileNameFromRows(format, episodeId, rows, true, false, false, settings)};
    return built.name;
}

void EpisodeNameCache::keepAskedOnly() {
    m_names.removeIf([this](const QHash<qint64, Built>::iterator& it) { return it->refresh != m_refresh; });
    ++m_refresh;
}

int RebuildEpisodeNames(Store& store, const TPrefs& prefs, const EpisodeNameChoices& choices,
                        EpisodeNamesWritten* written, EpisodeNameCache* cache,
                        const QList<qint64>* episodeIds) {
    const int mode = prefs.DisplayEpisodeInListAs;
    const bool listTextIsName = mode != 1 && mode != 2;
    // Only there does the user's own text stand.
    const bool editsStand = listTextIsName && prefs.EnableInlineFilenameEditing;
    ListText list = listTextIsName
                        ? ListText{QString(), QStringLiteral("NULL")}
                        : listText(mode, EpisodeSeasonColumn(choices.DVDOrder),
                                   EpisodeNumberColumn(choices.DVDOrder, choices.ContinuousNumbering));
    if (episodeIds) {
        QStringList ids;
        for (const qint64 id : *episodeIds)
            ids << QString::number(id);
        list.joins += QStringLiteral(" JOIN json_each('[%1]') AS asked ON asked.value=main.episodeid")
                          .arg(ids.join(u','));
    }
    const NamingSettings settings = NamingSettingsFrom(prefs);
    // The new names and list texts, by rowid: only those that changed. Names alone, names that are
    // the list text too, and list texts alone.
    QList<std::pair<qint64, QString>> names, nameTexts, texts;
    int count = 0;
    // Every entry with its present texts (in display mode 0 only whether the stored list text is the
    // stored name), whether it is marked as edited (0: no, 1: with an empty list text, 2: with a
    // list text) and, in display modes 1 and 2, its list text, beside its naming rows.
    const QString storedText = listTextIsName ? QStringLiteral("main.gridtext IS NOT NULL AND "
                                                               "main.gridtext=IFNULL(main.cleanfilename, '')")
                                              : QStringLiteral("main.gridtext");
    const bool read = ForEachEntryRenameData(
        store, choices.Language, settings.EnableFFprobe,
        QStringLiteral("main.rowid, main.episodeid, main.cleanfilename, %1, CASE WHEN main.titleManual<>0 "
                       "THEN 1 + (IFNULL(main.gridtext, '')<>'') ELSE 0 END, %2")
            .arg(storedText, list.expression),
        list.joins, [&](const QList<NamingRow>& rows, const StoreStatement& entry) {
            ++count;
            const qint64 rowId = entry.integer(0);
            const qint64 episodeId = entry.integer(1);
            const QString name =
                cache ? cache->name(rowId, episodeId, rows, prefs.FileNameFormatString, settings)
                      : BuildFileNameFromRows(prefs.FileNameFormatString, episodeId, rows, true, false, false,
                                              settings);
            const bool sameName = name == entry.text(2);
            const qint64 edit = entry.integer(4);
            const bool edited = edit != 0;
            if (editsStand && edit == 2) {
                // The user's text stays; the name is what clearing it shows.
                if (!sameName)
                    names.append({rowId, name});
                return;
            }
            if (listTextIsName) {
                // The list text is the name: both are written together.
                if (sameName && entry.boolean(3) && !edited)
                    return;
                nameTexts.append({rowId, name});
                if (written)
                    written->Texts.insert(rowId, name);
                return;
            }
            if (!sameName)
                names.append({rowId, name});
            const QString text = entry.text(5);
            if (edited || entry.isNull(5) != entry.isNull(3) || text != entry.text(3)) {
                texts.append({rowId, text});
                if (written)
                    written->Texts.insert(rowId, text);
            }
        });
    if (cache && !episodeIds)
        cache->keepAskedOnly();
    if (!read)
        return -1;
    if (count == 0)
        return 0;
    const auto write = [&store](const QString& columns, const QList<std::pair<qint64, QString>>& values) {
        if (values.isEmpty())
            return true;
        StoreStatement update(store,
                              QStringLiteral("UPDATE rename_episodes SET %1 WHERE rowid=?2").arg(columns));
        for (const auto& [rowId, value] : values) {
            update.bind(0, value);
            update.bind(1, rowId);
            if (!update.exec())
                return false;
        }
        return true;
    };
    if (!write(QStringLiteral("cleanfilename=?1"), names) ||
        !write(QStringLiteral("cleanfilename=?1, gridtext=?1, titleManual=0"), nameTexts) ||
        !write(QStringLiteral("gridtext=?1, titleManual=0"), texts))
        return -1;
    if (written)
        written->RowWrites = names.size() + nameTexts.size() + texts.size();
    // One commit for the whole refresh: one disk sync instead of one per entry.
    if (!store.commit())
        return -1;
    return count;
}

bool UpdateEpisodeNames(Store& store, const TPrefs& prefs, const EpisodeNameChoices& choices,
                        SelectedLists& lists, EpisodeNameScope scope) {
    const bool some = scope == EpisodeNameScope::RePaired;
    QList<qint64> rePaired;
    if (some) {
        // The lists stored their rows and pairing before they asked. Without media values no name
        // reads the pairing.
        rePaired = lists.TakeRePaired();
        if (rePaired.isEmpty() || !prefs.EnableFFprobe)
            return true;
    } else {
        if (!lists.HasEntries())
            return true;
        // Rows and pairing first: a name reads the file its entry is paired with.
        if (!lists.SettleRows())
            return false;
        lists.TakeRePaired();
    }
    const qint64 changesBefore = store.totalChanges();
    EpisodeNamesWritten written;
    const int count =
        RebuildEpisodeNames(store, prefs, choices, &written, &lists.NameCache(), some ? &rePaired : nullptr);
    if (count < 0)
        return false;
    return lists.SyncRowsAfterNames(changesBefore, written.RowWrites, written.Texts);
}
