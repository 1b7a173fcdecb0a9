#include "engine/episodenames.h"

#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "engine/namingdata.h"
#include "engine/selectedlists.h"

#include <QSqlQuery>
#include <QVariant>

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

// The list text of display modes 1 and 2 for :sourceid; NULL when a part is missing (no show row, no
// title). Of a show cached in several languages, the row in the episode's language is taken.
// The column names come from EpisodeSeasonColumn and EpisodeNumberColumn only.
QString listTextExpression(int mode, const QString& season, const QString& episode) {
    const QString numbers =
        QStringLiteral("'S ' || episodes.%1 || ', E ' || episodes.%2 || ' - ' || episodes.title")
            .arg(season, episode);
    if (mode == 1)
        return QStringLiteral("(SELECT tvshows.nameyear || ' - ' || %1 FROM episodes "
                              "LEFT OUTER JOIN tvshows ON tvshows.provider=episodes.provider "
                              "AND tvshows.providerid=episodes.providerid "
                              "WHERE episodes.episodeid=:sourceid "
                              "ORDER BY tvshows.language=episodes.language DESC LIMIT 1)")
            .arg(numbers);
    return QStringLiteral("(SELECT %1 FROM episodes WHERE episodes.episodeid=:sourceid LIMIT 1)")
        .arg(numbers);
}

} // namespace

int RebuildEpisodeNames(Store& store, const TPrefs& prefs, const EpisodeNameChoices& choices) {
    QList<qint64> ids;
    {
        QSqlQuery& q = store.query(StoreQuery::SQLUpdateEpisodeNames);
        if (!q.exec())
            return -1;
        while (q.next())
            ids.append(q.value(0).toLongLong());
        q.finish();
    }
    if (ids.isEmpty())
        return 0;

    const int mode = prefs.DisplayEpisodeInListAs;
    const bool listTextIsName = mode != 1 && mode != 2;
    QString sql =
        QStringLiteral("UPDATE rename_episodes SET cleanfilename=:name, gridtext=") +
        (listTextIsName
             ? QStringLiteral(":name")
             : listTextExpression(mode, EpisodeSeasonColumn(choices.DVDOrder),
                                  EpisodeNumberColumn(choices.DVDOrder, choices.ContinuousNumbering))) +
        QStringLiteral(" WHERE rename_episodes.episodeid=:episodeid");
    if (listTextIsName && prefs.EnableInlineFilenameEditing)
        sql += QStringLiteral(" AND (titleManual=0 OR gridtext='')");

    QSqlQuery update = store.newQuery();
    if (!update.prepare(sql))
        return -1;
    const NamingSettings settings = NamingSettingsFrom(prefs);
    for (const qint64 id : ids) {
        bool ok = true;
        const QString name =
            BuildFileName(store, choices.Language, settings, prefs.FileNameFormatString, id, true,
                          choices.DVDOrder, choices.ContinuousNumbering, false, false, &ok);
        if (!ok)
            return -1;
        update.bindValue(QStringLiteral(":name"), name);
        update.bindValue(QStringLiteral(":episodeid"), id);
        if (!listTextIsName)
            update.bindValue(QStringLiteral(":sourceid"), id);
        if (!update.exec())
            return -1;
    }
    update.finish();
    // One commit for the whole refresh: one disk sync instead of one per entry.
    if (!store.commit())
        return -1;
    return int(ids.size());
}

bool UpdateEpisodeNames(Store& store, const TPrefs& prefs, const EpisodeNameChoices& choices,
                        SelectedLists& lists) {
    const int count = RebuildEpisodeNames(store, prefs, choices);
    if (count <= 0)
        return count == 0;
    return lists.SyncRowsFromGrids(true);
}
