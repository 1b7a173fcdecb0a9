/*
 * Builds the plain-text episode list of a show and proposes a file name for it.
 * ReadEpisodeExportShow and BuildEpisodeListExport both read the show row through the store's
 * shared show query. Each finishes that query before returning or moving on to another query.
 * BuildEpisodeListExport then selects the episodes in air or DVD order and writes a title line,
 * season headings, and one padded number and title per episode. EpisodeExportFileName works on
 * text alone.
 */
#include "engine/episodeexport.h"

#include "catalogue/providerrules.h"
#include "catalogue/store.h"
#include "engine/episodenames.h"
#include "engine/naming.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

bool selectShow(Store& store, const QString& provider, qint64 providerId, const QString& language,
                QSqlQuery*& show) {
    // show points at the store's shared query and is set even when exec fails, so callers must
    // finish it on both outcomes.
    show = &store.query(StoreQuery::SQLTVShowSelect);
    show->bindValue(QStringLiteral(":providerid"), providerId);
    show->bindValue(QStringLiteral(":provider"), provider);
    show->bindValue(QStringLiteral(":language"), language);
    return show->exec() && show->next();
}

} // namespace

bool ReadEpisodeExportShow(Store& store, const QString& provider, qint64 providerId,
                           const EpisodeExportChoices& choices, QString& nameYear) {
    QSqlQuery* show = nullptr;
    const bool found = selectShow(store, provider, providerId, choices.Language, show);
    if (found)
        nameYear = show->value(QStringLiteral("nameyear")).toString();
    // Finished whether or not a row was found, which frees the shared query for its next use.
    show->finish();
    return found;
}

bool BuildEpisodeListExport(Store& store, const QString& provider, qint64 providerId,
                            const EpisodeExportChoices& choices, QByteArray& text) {
    const QString seasonColumn = EpisodeSeasonColumn(choices.DVDOrder);
    const QString episodeColumn = EpisodeNumberColumn(choices.DVDOrder, choices.ContinuousNumbering);

    QSqlQuery* show = nullptr;
    if (!selectShow(store, provider, providerId, choices.Language, show)) {
        show->finish();
        return false;
    }
    const QString nameYear = show->value(QStringLiteral("nameyear")).toString();
    // The pad widths come from the show row's maxlen_ columns for the chosen season and number
    // columns.
    const int seasonWidth = StoredWidth(show->value(QStringLiteral("maxlen_") + seasonColumn).toLongLong());
    const int episodeWidth = StoredWidth(show->value(QStringLiteral("maxlen_") + episodeColumn).toLongLong());
    // Finished before the episode query runs.
    show->finish();

    // The column names come from EpisodeSeasonColumn and EpisodeNumberColumn only.
    const QString order = choices.DVDOrder ? QStringLiteral("dvdseason, dvdepisode_float, dvdepisode")
                                           : QStringLiteral("airseason, airepisode_float, airepisode");
    QSqlQuery episodes = store.newQuery();
    // The column names are spliced in with arg; the values go through the three positional
    // parameters, bound in this order below.
    if (!episodes.prepare(QStringLiteral("SELECT %1 AS season, %2 AS episode, title FROM episodes "
                                         "WHERE provider=? AND providerid=? AND language=? "
                                         "ORDER BY %3, episodeid")
                              .arg(seasonColumn, episodeColumn, order)))
        return false;
    episodes.addBindValue(provider);
    episodes.addBindValue(providerId);
    episodes.addBindValue(choices.Language);
    if (!episodes.exec())
        return false;

    QString out = QStringLiteral("TV Show: ") + nameYear + QStringLiteral("\r\n");
    int lastSeason = -1;
    while (episodes.next()) {
        const QString title = episodes.value(2).toString();
        // Untitled episodes are skipped before the season check, so a season whose episodes are
        // all untitled gets no heading.
        if (TrimBlanks(title).isEmpty())
            continue;
        const int season = episodes.value(0).toInt();
        // Rows come sorted by season first, so each heading is written once. lastSeason starts at
        // -1, so the first titled row always opens one.
        if (season != lastSeason) {
            out += QStringLiteral("\r\n\r\n");
            out += season == 0 ? QStringLiteral("-- Specials --")
                               : QStringLiteral("-- Season ") + PadNumber(season, seasonWidth) +
                                     QStringLiteral(" --");
            out += QStringLiteral("\r\n\r\n");
            lastSeason = season;
        }
        // Each line holds the padded episode number, a tab, the title and CR LF.
        out += PadNumber(episodes.value(1).toInt(), episodeWidth) + QLatin1Char('\t') + title +
               QStringLiteral("\r\n");
    }
    // An empty episode result still gives a file with just the title line.
    text = out.toUtf8();
    return true;
}

QString EpisodeExportFileName(const QString& nameYear, const TReplaceCharsList& replaceChars) {
    QString name = ApplyReplaceChars(nameYear, false, replaceChars);
    // The replacements may leave "/" or "\", which would turn the name into a path.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    // A leading dot would hide the file, a leading blank is easily missed.
    qsizetype start = 0;
    while (start < name.size() && (name[start] == QLatin1Char('.') || name[start].isSpace()))
        ++start;
    // After the replacements, ". Show (2005)" becomes "Show (2005)", and a name made only of dots
    // and blanks falls back to "Episode list".
    name = name.mid(start).trimmed();
    return (name.isEmpty() ? QStringLiteral("Episode list") : name) + QStringLiteral(".txt");
}
