/*
 * Turns the stored history rows into menu entries and turns a chosen entry back into search input.
 * Captions double every "&" for menus, and HistoryTextFromCaption undoes this. HistorySearchText
 * strips the provider tags and a year in brackets from an entry's text. Each entry carries the
 * long show id made by ProviderToLongShowID, which PrepareHistoryReopen decodes again with
 * LongShowIDToProvider before it writes the show into the search results.
 */
#include "engine/historymenus.h"

#include "catalogue/identities.h"
#include "catalogue/prefseditors.h"
#include "catalogue/providerrules.h"
#include "catalogue/store.h"
#include "engine/showsearch.h"

#include <QSqlQuery>

QString HistoryMenuCaption(const QString& Text) {
    // For example "A&B" becomes "A&&B", and HistoryTextFromCaption turns it back into "A&B".
    return QString(Text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString HistoryTextFromCaption(const QString& Caption) {
    return QString(Caption).replace(QLatin1String("&&"), QLatin1String("&"));
}

QList<HistoryMenuEntry> HistoryMenuEntries(Store& store) {
    QList<HistoryRow> rows;
    LoadHistoryRows(store, rows);
    QList<HistoryMenuEntry> entries;
    for (const HistoryRow& row : rows) {
        // A negative id marks a provider that was not recognised, so that row gets no menu entry.
        const qint64 id = ProviderToLongShowID(row.provider, row.providerId);
        if (id >= 0)
            entries.append({row.nameYear, id});
    }
    return entries;
}

QString HistorySearchText(const QString& Text) {
    QString text = Text;
    for (const char* tag : {"[TVDB]", "[TMDB]", "[TVMAZE]"})
        text.remove(QLatin1String(tag));
    // Only the first "(" is examined, and the ")" may be anywhere. For "Show (1997) [TMDB]" the
    // tag goes first, mid gives "1997", the first "(1997)" is removed and trimming leaves "Show".
    // "(99)" reads "99)", which fails toInt, so nothing is removed.
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0 && text.contains(QLatin1Char(')'))) {
        bool ok = false;
        const int year = text.mid(open + 1, 4).toInt(&ok);
        if (ok && year > 999) {
            const QString bracketed = QLatin1Char('(') + QString::number(year) + QLatin1Char(')');
            const qsizetype at = text.indexOf(bracketed);
            if (at >= 0)
                text.remove(at, bracketed.size());
        }
    }
    return TrimBlanks(text);
}

bool PrepareHistoryReopen(Store& store, qint64 LongShowID) {
    QString provider;
    qint64 number = -1;
    // An id that does not decode returns false before the store is touched.
    if (!LongShowIDToProvider(LongShowID, provider, number))
        return false;
    // Clearing and committing come first, so the insert is the only pending change; if either step
    // fails, nothing is inserted.
    if (!ClearSearchResults(store) || !store.commit())
        return false;
    QSqlQuery& q = store.query(StoreQuery::SQLAddSearchResults);
    q.bindValue(QStringLiteral(":providerid"), number);
    q.bindValue(QStringLiteral(":providerstr"), provider);
    const bool ok = q.exec();
    // The query is handed out by the store as a reference, so it is finished here for its next
    // user. The insert stays uncommitted.
    q.finish();
    return ok;
}
