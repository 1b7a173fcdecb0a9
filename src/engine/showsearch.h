#pragma once

// The show search behind the main window's show list: provider show numbers in the search text, the
// texts of the list items and the rows behind them. Window-free.

#include "catalogue/providerfailure.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class Store;

// The long show id named by "TVDB:", "TMDB:" or "TVMAZE:" (case-sensitive, tested in that order) and
// the digits after the first occurrence of that prefix (every other character is dropped); -1 when
// no prefix occurs or the digits do not make a show number from 1 to 10^12 - 1, whose long id would
// otherwise fall into another provider's range.
qint64 ParseProviderIDSearch(const QString& Text);

// Title, then " (" + Year + ")" when there is a year, then " [" + ProviderName + "]" when more than
// one provider is enabled.
QString ShowListItemText(const QString& Title, const QString& Year, const QString& ProviderName,
                         int DataProviderCount);
// The same item as the list shows it: title and year isolated for direction (IsolatedText).
QString ShowListItemDisplay(const QString& Title, const QString& Year, const QString& ProviderName,
                            int DataProviderCount);
// The item of a show opened by its number or from the history: the bracket is always there.
QString ProviderShowItemText(const QString& NameYear, const QString& ProviderName);
// Such an item as the list shows it, from its text: the name and the year before the provider's
// bracket are isolated for direction, each alone.
QString ProviderShowItemDisplay(const QString& ItemText, const QString& ProviderName);

struct ShowListItem {
    QString Text;
    qint64 ShowID = -1; // long show id
    QString Display;    // the text as the list paints it

    friend bool operator==(const ShowListItem&, const ShowListItem&) = default;
};

// The rows of `searchresults` as list items, ordered by title, year and provider. With
// YearFromFirstEpisode the years are first taken from the stored air dates of episode 1 of season 1.
QList<ShowListItem> SearchResultItems(Store& store, bool YearFromFirstEpisode, int DataProviderCount);

// The list item of the show's `searchresults` row (the first in the list's order); nothing when
// the show has no row there.
std::optional<ShowListItem> SearchResultListItem(Store& store, const QString& Provider, qint64 ProviderID,
                                                 int DataProviderCount);

// Empties `searchresults` (no commit).
bool ClearSearchResults(Store& store);

// Opens a show given by its provider number: its fresh stored row, else one fetch of the show (its
// provider need not be enabled). The item names the show as stored afterwards (after a failed fetch,
// as stored before, whatever its age, and Failures, when given, receives the providers' failures);
// without a row its text is " [" + provider + "]".
ShowListItem OpenShowByNumber(Store& store, const QString& Language, qint64 LongShowID,
                              QList<ProviderFailure>* Failures = nullptr);
