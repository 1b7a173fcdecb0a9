/*
 * Copies the show paired with each Selected Files row into the AutoDetect hard links or the
 * history, either for one file or for all of them, and reads single values of a listed file. Both
 * inserts share insertFromPairs. It joins each row's episode to its cached show and file, commits,
 * and returns the number of rows added. A notice is shown only when that number is above zero. The
 * file readers return empty text for a negative id or a failed lookup.
 */
#include "engine/selectedfilesmenu.h"

#include "catalogue/store.h"
#include "services/notify.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

// Gives the same text the hard-link insert builds in SQL: "Show (2001)", "P" and 42 give "Show
// (2001) - P:42".
QString AutoDetectLinkText(const QString& nameYear, const QString& provider, qint64 providerId) {
    return nameYear + QStringLiteral(" - ") + provider + QLatin1Char(':') + QString::number(providerId);
}

namespace {

// The IS NOT NULL test drops rows whose episode has no cached show.
const QString PairJoins = QStringLiteral(
    " FROM rename_episodes LEFT JOIN episodes ON episodes.episodeid=rename_episodes.episodeid "
    "LEFT JOIN tvshows ON tvshows.provider=episodes.provider AND tvshows.providerid=episodes.providerid "
    "LEFT JOIN rename_files ON rename_files.fileid=rename_episodes.fileid WHERE tvshows.provider IS NOT "
    "NULL ");
// Of a show cached in several languages, the row in the episode's own language comes first and wins.
const QString PairOrder =
    QStringLiteral(" ORDER BY rename_episodes.row, tvshows.language=episodes.language DESC");

// Runs the insert for one file or, with fileId -1, every paired file; the rows added, -1 on failure.
int insertFromPairs(Store& store, const QString& insert, const QString& extraCondition, qint64 fileId) {
    QSqlQuery q = store.newQuery();
    // An id of -1 selects every row that has a file paired (fileid>0); any other id is bound
    // below.
    const QString fileCondition = fileId < 0 ? QStringLiteral("AND rename_episodes.fileid>0")
                                             : QStringLiteral("AND rename_episodes.fileid=?");
    if (!q.prepare(insert + PairJoins + fileCondition + extraCondition + PairOrder))
        return -1;
    if (fileId >= 0)
        q.addBindValue(fileId);
    if (!q.exec())
        return -1;
    const int added = q.numRowsAffected();
    q.finish();
    // The count is returned only after a successful commit; a failed prepare, exec or commit gives
    // -1.
    return store.commit() ? added : -1;
}

int addHardlinks(Store& store, qint64 fileId) {
    const int added = insertFromPairs(
        store,
        QStringLiteral("INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, linked_provider, "
                       "linked_providerid) SELECT rename_files.detectedtitle, tvshows.nameyear || ' - ' || "
                       "tvshows.provider || ':' || tvshows.providerid, tvshows.provider, tvshows.providerid"),
        QStringLiteral(" AND rename_files.detectedtitle IS NOT NULL"), fileId);
    // A failure (-1) or zero added rows shows no notice.
    if (added > 0)
        Notify(QStringLiteral("AutoDetect Hard Links"), HardLinksNotice(added));
    return added;
}

int addHistory(Store& store, qint64 fileId) {
    // DISTINCT keeps one history row per show when several files are paired with it.
    const int added = insertFromPairs(
        store,
        QStringLiteral(
            "INSERT INTO history (provider, providerid, nameyear) SELECT DISTINCT tvshows.provider, "
            "tvshows.providerid, tvshows.nameyear || ' [' || tvshows.provider || ']'"),
        QString(), fileId);
    if (added > 0)
        Notify(QStringLiteral("AutoDetect History"), HistoryNotice(added));
    return added;
}

QString fileValue(Store& store, const QString& column, qint64 fileId) {
    if (fileId < 0)
        return QString();
    QSqlQuery q = store.newQuery();
    // The column name is pasted into the SQL text, so only fixed column names are passed here.
    q.prepare(QStringLiteral("SELECT %1 FROM rename_files WHERE fileid=? LIMIT 1").arg(column));
    q.addBindValue(fileId);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

} // namespace

int AddCombosToHardlinks(Store& store, qint64 fileId) {
    // A negative id adds nothing and returns 0, instead of reaching the every-file insert that -1
    // means inside addHardlinks.
    return fileId < 0 ? 0 : addHardlinks(store, fileId);
}

int AddAllCombosToHardlinks(Store& store) {
    return addHardlinks(store, -1);
}

int AddCombosToHistory(Store& store, qint64 fileId) {
    return fileId < 0 ? 0 : addHistory(store, fileId);
}

int AddAllCombosToHistory(Store& store) {
    return addHistory(store, -1);
}

QString HardLinksNotice(int count) {
    // A count of 1 gives "link"; any other count, 0 included, gives "links".
    return QStringLiteral("Added %1 AutoDetect hard link%2").arg(count).arg(count == 1 ? "" : "s");
}

QString HistoryNotice(int count) {
    return QStringLiteral("Added %1 AutoDetected Show%2 to History").arg(count).arg(count == 1 ? "" : "s");
}

QString GetDetectedTitle(Store& store, qint64 fileId) {
    return fileValue(store, QStringLiteral("detectedtitle"), fileId);
}

QString ListedFileOnDisk(Store& store, qint64 fileId) {
    const QString file = fileValue(store, QStringLiteral("fullfilename"), fileId);
    // Returns empty when no name is stored or the file no longer exists on disk.
    return !file.isEmpty() && QFileInfo::exists(file) ? file : QString();
}
