/*
 * Carries out the merge and inline-edit operations on the Selected Episodes rows in the store.
 * MergeEpisodes rewrites rename_linked and rename_episodes inside a savepoint and then recounts
 * the links. The edit path runs in order: EditTextWithoutMark prepares the editor text,
 * StoreEpisodeEditText writes the typed text, and FinishEpisodeEdit commits and rebuilds the cell
 * text with its merge mark.
 */
#include "engine/listedits.h"

#include "catalogue/store.h"
#include "engine/selectedlists.h"

#include <QSqlQuery>
#include <QVariant>

MergeMenuState MergeMenuFor(int selectedCount) {
    if (selectedCount < 2)
        return {QStringLiteral("Merge Episodes - You need to select at least 2 episodes"), false};
    return {QStringLiteral("Merge %1 Episodes").arg(selectedCount), true};
}

bool MergeEpisodes(Store& store, const QList<qint64>& episodeIds) {
    if (episodeIds.size() < 2)
        return true;
    const qint64 main = episodeIds.first();
    StoreSavepoint savepoint(store);
    if (!savepoint.isActive())
        return false;
    for (qsizetype i = 1; i < episodeIds.size(); ++i) {
        // The statements below run in order: the other entry is linked to main, its own links are
        // copied to main, and only then are its links and its entry deleted. Merging 2 into 1
        // while 3 is linked to 2 therefore leaves the pairs (1,2) and (1,3).
        const qint64 other = episodeIds[i];
        // A repeat of the main id is skipped, so main never links to itself or deletes its own
        // entry.
        if (other == main)
            continue;
        // The other entry's own group joins the main one; a pair already there is kept once.
        if (!store.exec(QStringLiteral("INSERT OR IGNORE INTO rename_linked (episodeid, linked_episodeid) "
                                       "VALUES (?, ?)"),
                        {main, other}) ||
            !store.exec(QStringLiteral("INSERT OR IGNORE INTO rename_linked (episodeid, linked_episodeid) "
                                       "SELECT ?, linked_episodeid FROM rename_linked WHERE episodeid=?"),
                        {main, other}) ||
            !store.exec(QStringLiteral("DELETE FROM rename_linked WHERE episodeid=?"), {other}) ||
            !store.exec(QStringLiteral("DELETE FROM rename_episodes WHERE episodeid=?"), {other}))
            return false;
    }
    QSqlQuery& recount = store.query(StoreQuery::SQLUpdateEpisodeMergeCount);
    // No values are bound, so the recount works on the tables as the loop left them.
    const bool counted = recount.exec();
    recount.finish();
    // A failed recount or release returns false before the commit.
    if (!counted || !savepoint.release())
        return false;
    return store.commit();
}

QString EditTextWithoutMark(const QString& cellText) {
    const QString head = cellText.left(2);
    // A cell that starts with one of the MergedEpisodePrefixes loses its first two characters. Any
    // other text, including one shorter than two characters, is returned unchanged.
    for (const QString& mark : MergedEpisodePrefixes)
        if (head == mark)
            return cellText.mid(2);
    return cellText;
}

bool StoreEpisodeEditText(Store& store, qint64 episodeId, const QString& value) {
    // An empty edit restores gridtext from cleanfilename and clears titleManual.
    if (value.isEmpty())
        return store.exec(QStringLiteral("UPDATE rename_episodes SET gridtext=cleanfilename, titleManual=0 "
                                         "WHERE episodeid=?"),
                          {episodeId});
    // IS NOT compares NULL as a value, and COALESCE treats a missing built name as "". With
    // cleanfilename "Pilot", the value "Pilot" gives titleManual 0, while "Pilot!" gives 1.
    return store.exec(QStringLiteral("UPDATE rename_episodes SET gridtext=?, "
                                     "titleManual=(? IS NOT COALESCE(cleanfilename, '')) WHERE episodeid=?"),
                      {value, value, episodeId});
}

bool FinishEpisodeEdit(Store& store, qint64 episodeId, QString& text) {
    store.commit();
    QSqlQuery q = store.newQuery();
    q.prepare(QStringLiteral("SELECT linked_episode_count, gridtext FROM rename_episodes WHERE episodeid=?"));
    q.addBindValue(episodeId);
    // A failed query or a missing row returns false and leaves text as it was.
    if (!q.exec() || !q.next())
        return false;
    // The cell text is rebuilt as MergeMark of the linked count followed by gridtext.
    text = MergeMark(q.value(0).toInt()) + q.value(1).toString();
    return true;
}
