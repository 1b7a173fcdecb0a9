/*
 * Builds and drives the episode list of a show: its rows, their selection, the filter count, the
 * menu state and the details popup. LoadEpisodeListItems reads the episodes through the store's
 * shared episode query in air or DVD order and takes the pad widths from the show row. It hands
 * both to BuildEpisodeListItems, which turns them into season headers and episode lines. The
 * selection functions work on a list of flags parallel to the items and never newly select a
 * header; a header is known only by its ID. SeasonEpisodeIDs, LoadEpisodeDetails and
 * EpisodeDetailsPlacement serve the season selection and the details popup.
 */
#include "engine/episodelist.h"

#include "catalogue/identities.h"
#include "catalogue/store.h"
#include "engine/cleantext.h"
#include "engine/episodenames.h"
#include "engine/gridselection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

bool EpisodeListItem::isHeader() const {
    // A header is recognised by its ID alone, not by its text.
    return ID == SeasonHeaderID;
}

// The sign goes before the padding: ZeroPadded(-7, 3) gives "-007". Digits longer than Width are
// kept whole, so 1234 at width 2 stays "1234".
QString ZeroPadded(qint64 Number, int Width) {
    const QString digits = QString::number(qAbs(Number));
    const QString padded =
        digits.size() < Width ? QString(Width - digits.size(), QLatin1Char('0')) + digits : digits;
    return Number < 0 ? QLatin1Char('-') + padded : padded;
}

QString SeasonHeaderText(qint64 Season, int SeasonWidth) {
    // SeasonHeaderText(2, 2) gives "__Season 02". ApplyEpisodeSelection depends on the word
    // "Season", which the specials header lacks.
    if (Season == 0)
        return QStringLiteral("__Specials");
    return QStringLiteral("__Season ") + ZeroPadded(Season, SeasonWidth);
}

namespace {

// Blanks and control characters count as empty.
bool isBlank(const QString& text) {
    // Every character at or below U+0020 counts, and an empty title is blank too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace

QList<EpisodeListItem> BuildEpisodeListItems(const QList<EpisodeListRow>& Rows, int SeasonWidth,
                                             int EpisodeWidth) {
    QList<EpisodeListItem> items;
    // Leaves room for every row plus about one header per eight rows.
    items.reserve(Rows.size() + Rows.size() / 8 + 1);
    // A header only comes with a titled episode, so a season without one gets none.
    std::optional<qint64> lastSeason;
    for (const EpisodeListRow& row : Rows) {
        if (isBlank(row.Title))
            continue;
        // An empty optional differs from every season, so the first titled row always opens a
        // header, season 0 included. Rows must come grouped by season, or a season would get
        // several headers.
        if (lastSeason != row.Season) {
            items.append({SeasonHeaderText(row.Season, SeasonWidth), SeasonHeaderID});
            lastSeason = row.Season;
        }
        // Number 5 at width 2 with title "Pilot" gives "05\tPilot"; CountFilterMatches finds the
        // title by this tab.
        items.append({ZeroPadded(row.Number, EpisodeWidth) + QLatin1Char('\t') + row.Title, row.EpisodeID});
    }
    return items;
}

QList<EpisodeListItem> LoadEpisodeListItems(Store& store, const EpisodeListChoice& Choice) {
    const QString order = Choice.DVDOrder ? QStringLiteral("dvdseason, dvdepisode_float, dvdepisode")
                                          : QStringLiteral("airseason, airepisode_float, airepisode");
    const QString sql = QStringLiteral("SELECT airepisode, airepisode_cont, airseason, dvdepisode, "
                                       "dvdepisode_cont, dvdseason, firstaired, episodeid, overview, title "
                                       "FROM episodes WHERE providerid=:providerid AND provider=:provider "
                                       "AND language=:language ORDER BY ") +
                        order + QStringLiteral(", episodeid");
    // The shared query's text is set again only when the order has changed.
    if (store.queryText(StoreQuery::SQLGetEpisodes) != sql)
        store.setQueryText(StoreQuery::SQLGetEpisodes, sql);
    const QString seasonColumn = EpisodeSeasonColumn(Choice.DVDOrder);
    const QString numberColumn = EpisodeNumberColumn(Choice.DVDOrder, Choice.Continuous);

    QList<EpisodeListRow> rows;
    {
        QSqlQuery& q = store.query(StoreQuery::SQLGetEpisodes);
        q.bindValue(QStringLiteral(":providerid"), Choice.ProviderID);
        q.bindValue(QStringLiteral(":provider"), Choice.Provider);
        q.bindValue(QStringLiteral(":language"), Choice.Language);
        if (!q.exec())
            return {};
        // Column positions are looked up once; the season and number columns depend on the chosen
        // order and numbering.
        const int id = q.record().indexOf(QStringLiteral("episodeid"));
        const int season = q.record().indexOf(seasonColumn);
        const int number = q.record().indexOf(numberColumn);
        const int title = q.record().indexOf(QStringLiteral("title"));
        while (q.next())
            rows.append({q.value(id).toLongLong(), q.value(season).toLongLong(), q.value(number).toLongLong(),
                         q.value(title).toString()});
        // Finished before the show query below uses the store.
        q.finish();
    }
    // Without episodes, the show row is not read.
    if (rows.isEmpty())
        return {};

    // The widths of the show row while it is fresh; a stale row pads nothing.
    int seasonWidth = 0;
    int episodeWidth = 0;
    {
        QSqlQuery& q = store.query(StoreQuery::SQLTVShowSelect);
        q.bindValue(QStringLiteral(":providerid"), Choice.ProviderID);
        q.bindValue(QStringLiteral(":provider"), Choice.Provider);
        q.bindValue(QStringLiteral(":language"), Choice.Language);
        if (q.exec() && q.next()) {
            seasonWidth = q.value(QStringLiteral("maxlen_") + seasonColumn).toInt();
            episodeWidth = q.value(QStringLiteral("maxlen_") + numberColumn).toInt();
        }
        q.finish();
    }
    return BuildEpisodeListItems(rows, seasonWidth, episodeWidth);
}

QSet<qint64> SeasonEpisodeIDs(Store& store, qint64 EpisodeID, bool DVDOrder) {
    const QString season = EpisodeSeasonColumn(DVDOrder);
    QSet<qint64> ids;
    QSqlQuery q = store.newQuery();
    // A self-join that returns every episode of the same show and language whose season column
    // equals the given one's, the given episode included. The column name is spliced in and the ID
    // is bound.
    if (!q.prepare(QStringLiteral("SELECT other.episodeid FROM episodes AS this JOIN episodes AS other "
                                  "ON other.%1=this.%1 AND other.providerid=this.providerid "
                                  "AND other.provider=this.provider AND other.language=this.language "
                                  "WHERE this.episodeid=:episodeid")
                       .arg(season)))
        return ids;
    q.bindValue(QStringLiteral(":episodeid"), EpisodeID);
    // A failed query gives an empty set.
    if (q.exec())
        while (q.next())
            ids.insert(q.value(0).toLongLong());
    return ids;
}

QString EpisodesSelectedCaption(int Selected) {
    // 1 gives "1 Episode Selected"; 0 and 3 give the plural.
    return QString::number(Selected) + QStringLiteral(" Episode") +
           (Selected == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" Selected");
}

int CountFilterMatches(const QList<EpisodeListItem>& Items, const QString& Filter) {
    // The title follows the number and its tab, cleaned as the list draws it.
    return int(std::count_if(Items.begin(), Items.end(), [&Filter](const EpisodeListItem& item) {
        const qsizetype tab = item.Text.indexOf(QLatin1Char('\t'));
        // Headers and texts without a tab never count; any position of 0 or more from
        // HighlightPosition is a match.
        return !item.isHeader() && tab >= 0 &&
               HighlightPosition(CleanProviderText(item.Text.mid(tab + 1)), Filter) >= 0;
    }));
}

QString MatchingEpisodesCaption(const QString& Filter, int Matches) {
    // An empty filter gives no caption at all, whatever the count.
    if (Filter.isEmpty())
        return QString();
    return QString::number(Matches) + QStringLiteral(" match") +
           (Matches == 1 ? QString() : QStringLiteral("es"));
}

QList<bool> ApplyEpisodeSelection(EpisodeSelectionCommand Command, const QList<EpisodeListItem>& Items,
                                  const QList<bool>& Selected) {
    // Starts all false, so DeselectAll only has to leave it as is; there is always one flag per
    // item.
    QList<bool> result(Items.size(), false);
    bool reachedSeasons = false;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        const EpisodeListItem& item = Items[i];
        switch (Command) {
        case EpisodeSelectionCommand::SelectAll:
            result[i] = !item.isHeader();
            break;
        case EpisodeSelectionCommand::SelectAllNormal:
            // Everything before the first season header (the specials) stays unselected.
            if (item.isHeader() && item.Text.contains(QLatin1String("Season")))
                reachedSeasons = true;
            result[i] = reachedSeasons && !item.isHeader();
            break;
        case EpisodeSelectionCommand::Inverse:
            // Selected.value(i) is false past the end of Selected, so items it has no flag for
            // count as unselected and become selected.
            result[i] = !Selected.value(i) && !item.isHeader();
            break;
        case EpisodeSelectionCommand::DeselectAll:
            break;
        }
    }
    return result;
}

QList<bool> SelectSeasonItems(const QList<EpisodeListItem>& Items, const QList<bool>& Selected,
                              const QSet<qint64>& Season) {
    QList<bool> result(Items.size(), false);
    for (qsizetype i = 0; i < Items.size(); ++i)
        result[i] = Selected.value(i) || (!Items[i].isHeader() && Season.contains(Items[i].ID));
    return result;
}

EpisodeMenuVisibility EpisodeMenuFor(int ItemCount, int SelectedCount) {
    EpisodeMenuVisibility v;
    const bool some = SelectedCount > 0;
    const bool items = ItemCount > 0;
    // Actions on the selection need at least one selected item; Details needs exactly one.
    v.Add = v.Line1 = v.Line2 = v.SelectInverse = v.DeselectAll = some;
    v.Details = SelectedCount == 1;
    v.SelectThisSeason = v.SelectAllNormal = v.SelectAll = items;
    // Line3 is always shown; EmptyList is shown only when there are no items.
    v.Line3 = true;
    v.EmptyList = !items;
    return v;
}

std::optional<EpisodeDetailsTexts> LoadEpisodeDetails(Store& store, qint64 EpisodeID) {
    QSqlQuery& q = store.query(StoreQuery::SQLGetSingleEpisode);
    q.bindValue(QStringLiteral(":episodeid"), EpisodeID);
    // The shared query is finished on every path before returning.
    if (!q.exec() || !q.next()) {
        q.finish();
        return std::nullopt;
    }
    // Season 0 reads "Specials"; any other value reads as its number.
    const auto season = [&q](const char* column) {
        const qint64 value = q.value(QLatin1String(column)).toLongLong();
        return value == 0 ? QStringLiteral("Specials") : QString::number(value);
    };
    EpisodeDetailsTexts texts;
    texts.Title = q.value(QStringLiteral("title")).toString();
    texts.Aired = q.value(QStringLiteral("firstaired")).toString();
    texts.AiredSeason = season("airseason");
    texts.AiredEpisode = q.value(QStringLiteral("airepisode")).toString();
    texts.DVDSeason = season("dvdseason");
    texts.DVDEpisode = q.value(QStringLiteral("dvdepisode")).toString();
    texts.Plot = q.value(QStringLiteral("overview")).toString();
    q.finish();
    return texts;
}

QRect EpisodeDetailsPlacement(const QSize& Size, const QPoint& Mouse, int MainBottom, const QRect& Screen) {
    // Placed 20 pixels right of the mouse, top at the mouse. With height 300, mouse y 700 and
    // MainBottom 900, the bottom would be 1000, so the top moves to 900 - 4 - 300 = 596.
    QRect r(QPoint(Mouse.x() + 20, Mouse.y()), Size);
    if (r.top() + r.height() > MainBottom)
        r.moveTop(MainBottom - 4 - r.height());
    // An empty screen rectangle skips the fit to the screen.
    if (Screen.isEmpty())
        return r;
    // The size is cut to the screen first, so the lower bound of each clamp below never exceeds
    // its upper bound.
    r.setWidth(std::min(r.width(), Screen.width()));
    r.setHeight(std::min(r.height(), Screen.height()));
    r.moveLeft(std::clamp(r.left(), Screen.left(), Screen.left() + Screen.width() - r.width()));
    r.moveTop(std::clamp(r.top(), Screen.top(), Screen.top() + Screen.height() - r.height()));
    return r;
}
