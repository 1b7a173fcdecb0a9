/*
 * Builds the main window's show list from stored search results and from shows opened by number.
 * Each item carries its plain text, its long show id and a display text with the title and year
 * isolated for direction. Text and display come from one helper run twice, once with the data as
 * it is and once through IsolatedText, so the two always share their words. Opening by number
 * reads the stored row first and fetches only when no fresh row with a name exists. It then
 * commits and names the item from the fresh row or, after a failed fetch, from the stored one.
 */
#include "engine/showsearch.h"

#include "catalogue/dispatch.h"
#include "catalogue/identities.h"
#include "catalogue/showcache.h"
#include "catalogue/store.h"
#include "engine/cleantext.h"
#include "engine/showdetails.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <array>

// The prefixes are tried in this order, and the first one that occurs decides. A later prefix is
// never looked at, even when the digits after the earlier one fail. Every digit after that prefix,
// up to the end of Text, is gathered, so "x TMDB:12-34" gives 1234.
qint64 ParseProviderIDSearch(const QString& Text) {
    static const std::array<std::pair<QLatin1StringView, int>, 3> prefixes{{
        {QLatin1StringView("TVDB:"), ProviderTVDB},
        {QLatin1StringView("TMDB:"), ProviderTMDB},
        {QLatin1StringView("TVMAZE:"), ProviderTVMAZE},
    }};
    for (const auto& [prefix, provider] : prefixes) {
        const qsizetype at = Text.indexOf(prefix);
        if (at < 0)
            continue;
        QString digits;
        for (qsizetype i = at + prefix.size(); i < Text.size(); ++i)
            if (Text[i] >= u'0' && Text[i] <= u'9')
                digits += Text[i];
        // An empty digit string fails toLongLong, so a bare prefix gives -1; numbers at or above
        // LongShowIDFactor are refused rather than encoded.
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok);
        if (!ok || number < 1 || number >= LongShowIDFactor)
            return -1;
        return EncodeLongShowID(provider, number);
    }
    return -1;
}

namespace {

// The words around the data, once for the item text and for its display.
QString showListText(const QString& Title, const QString& Year, const QString& ProviderName,
                     int DataProviderCount, QString (*data)(const QString&)) {
    // data is applied to the title and the year each alone; the parentheses, the brackets and the
    // provider name are added as they are.
    QString text = data(Title);
    if (!Year.isEmpty())
        text += QStringLiteral(" (") + data(Year) + QLatin1Char(')');
    // For example, "Lost", "2004", "TVDB" gives "Lost (2004)" with a count of 1 and "Lost (2004)
    // [TVDB]" with a count of 2.
    if (DataProviderCount > 1)
        text += QStringLiteral(" [") + ProviderName + QLatin1Char(']');
    return text;
}

QString asItIs(const QString& text) {
    return text;
}

ShowListItem showListItem(const QString& Title, const QString& Year, const QString& ProviderName,
                          int DataProviderCount, qint64 ShowID) {
    return {showListText(Title, Year, ProviderName, DataProviderCount, asItIs), ShowID,
            showListText(Title, Year, ProviderName, DataProviderCount, IsolatedText)};
}

ShowListItem providerShowItem(const QString& NameYear, const QString& ProviderName, qint64 ShowID) {
    const QString text = ProviderShowItemText(NameYear, ProviderName);
    return {text, ShowID, ProviderShowItemDisplay(text, ProviderName)};
}

} // namespace

QString ShowListItemText(const QString& Title, const QString& Year, const QString& ProviderName,
                         int DataProviderCount) {
    return showListText(Title, Year, ProviderName, DataProviderCount, asItIs);
}

QString ShowListItemDisplay(const QString& Title, const QString& Year, const QString& ProviderName,
                            int DataProviderCount) {
    return showListText(Title, Year, ProviderName, DataProviderCount, IsolatedText);
}

QString ProviderShowItemText(const QString& NameYear, const QString& ProviderName) {
    return NameYear + QStringLiteral(" [") + ProviderName + QLatin1Char(']');
}

QString ProviderShowItemDisplay(const QString& ItemText, const QString& ProviderName) {
    const QString bracket = QStringLiteral(" [") + ProviderName + QLatin1Char(']');
    // Text that does not end with this provider's bracket is isolated as a whole.
    if (!ItemText.endsWith(bracket))
        return IsolatedText(ItemText);
    // "Name (Year)": the name isolated alone, as in a search result's item, so that a name beginning
    // right-to-left cannot take the year in between its words.
    static const QRegularExpression yearAtEnd(QStringLiteral(" \\(([0-9]{4})\\)$"));
    // "Lost (2004) [TVDB]" gives nameYear "Lost (2004)", then name "Lost" and year "2004"; the
    // count of 2 makes showListText put the bracket back.
    const QString nameYear = ItemText.chopped(bracket.size());
    const QRegularExpressionMatch year = yearAtEnd.match(nameYear);
    const QString name = year.hasMatch() ? nameYear.left(year.capturedStart()) : nameYear;
    return showListText(name, year.captured(1), ProviderName, 2, IsolatedText);
}

QList<ShowListItem> SearchResultItems(Store& store, bool YearFromFirstEpisode, int DataProviderCount) {
    // The years are refreshed before the query, so the rows read below already carry them.
    if (YearFromFirstEpisode)
        UpdateSearchResultYears(store);
    QList<ShowListItem> items;
    // The query belongs to the store and is reused, so finish releases it once the rows are read;
    // a failed exec just gives an empty list.
    QSqlQuery& q = store.query(StoreQuery::SQLGetSearchResults);
    if (q.exec()) {
        while (q.next()) {
            // Columns: 0 year, 1 provider, 2 provider's show number, 3 title.
            const QString year = q.value(0).toString();
            const QString provider = q.value(1).toString();
            const QString title = q.value(3).toString();
            items.append(showListItem(title, year, provider, DataProviderCount,
                                      ProviderToLongShowID(provider, q.value(2).toLongLong())));
        }
    }
    q.finish();
    return items;
}

std::optional<ShowListItem> SearchResultListItem(Store& store, const QString& Provider, qint64 ProviderID,
                                                 int DataProviderCount) {
    // This uses a query of its own, not the store's shared one. ORDER BY with LIMIT 1 picks, from
    // several rows of one show, the first in the list's order.
    QSqlQuery q = store.newQuery();
    q.prepare(
        QStringLiteral("SELECT title, premiereyear FROM searchresults WHERE provider=? AND providerid=? "
                       "ORDER BY title, premiereyear, provider LIMIT 1"));
    q.addBindValue(Provider);
    q.addBindValue(ProviderID);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return showListItem(q.value(0).toString(), q.value(1).toString(), Provider, DataProviderCount,
                        ProviderToLongShowID(Provider, ProviderID));
}

bool ClearSearchResults(Store& store) {
    return store.exec(QStringLiteral(R"(DELETE FROM "searchresults";)"));
}

ShowListItem OpenShowByNumber(Store& store, const QString& Language, qint64 LongShowID,
                              QList<ProviderFailure>* Failures) {
    QString provider;
    qint64 number = -1;
    // A long id that decodes to no provider gives an item with an empty name and whatever provider
    // the decode left.
    if (!LongShowIDToProvider(LongShowID, provider, number))
        return providerShowItem(QString(), provider, LongShowID);
    const std::optional<ShowDetailsRow> fresh = ReadFreshShow(store, provider, number, Language);
    bool fetched = true;
    // A fresh row whose nameyear is empty counts as missing and leads to a fetch.
    if (!fresh || fresh->nameyear.isEmpty()) {
        fetched = FetchShowByLongID(store, Language, fetchShowOnly, LongShowID);
        if (!fetched && Failures)
            *Failures = LastProviderFailures();
    }
    // This commits whether or not the fetch succeeded, and before the row is read again.
    store.commit();
    // After a failed fetch the row stored before names the show, whatever its age.
    const std::optional<ShowDetailsRow> row = fetched ? ReadFreshShow(store, provider, number, Language)
                                                      : ReadStoredShow(store, provider, number, Language);
    return providerShowItem(row ? row->nameyear : QString(), provider, LongShowID);
}
