/*
 * Builds the sort key of a file name and reorders the rename_files rows by it. The key is made of
 * zero-padded numbers: season and episode when detection finds them. Otherwise it is up to three
 * numbers left after release noise, the current show's own digits and the release tags are taken
 * out. SortFilesByText renumbers the rows from 0 in key order in one statement. It then re-pairs
 * the selected lists, syncs their rows to the grids and refreshes the names.
 */
#include "engine/sortkeys.h"

#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "engine/asciicase.h"
#include "engine/detection.h"
#include "engine/selectedlists.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace {

// Release noise removed from the name as given (letter case counts): bracketed groups, 720p,
// 10bit, h264.
const std::array<QRegularExpression, 5>& stripPatterns() {
    // These are removed in this order from the name with its case kept, before detection and
    // before any number is gathered.
    static const std::array<QRegularExpression, 5> patterns{
        QRegularExpression(QStringLiteral("[\\(].[a-z,A-Z,0-9,\" \",\\.]{5,}[\\)]")),
        QRegularExpression(QStringLiteral("\\[.[a-z,A-Z,0-9]{5,}\\]")),
        QRegularExpression(QStringLiteral("[0-9]{3,4}p")),
        QRegularExpression(QStringLiteral("[0-9]?[0-9][ ]?bit")),
        QRegularExpression(QStringLiteral("[hH][.]?[0-9]{3}")),
    };
    return patterns;
}

// Compared without regard to letter case; none is the beginning of another.
const std::array<QString, 19> ReleaseTags{
    QStringLiteral("4k"),     QStringLiteral("8k"),    QStringLiteral("ac3"),    QStringLiteral("dd5.1"),
    QStringLiteral("dd7.1"),  QStringLiteral("dd2.0"), QStringLiteral("h264"),   QStringLiteral("h265"),
    QStringLiteral("h.264"),  QStringLiteral("h.265"), QStringLiteral("x264"),   QStringLiteral("x265"),
    QStringLiteral("d3g"),    QStringLiteral("3d"),    QStringLiteral("ma.5.1"), QStringLiteral("4p"),
    QStringLiteral("dd.5.1"), QStringLiteral("p5.1"),  QStringLiteral("Coo7"),
};

QString padded(const QString& digits) {
    // rightJustified only pads; a number longer than SortTextNumberWidth is kept whole.
    return digits.rightJustified(SortTextNumberWidth, QLatin1Char('0'));
}

QString padded(int number) {
    return padded(QString::number(number));
}

// Removes every occurrence of each first match until the expression finds nothing.
void removeRepeatedly(QString& text, const QRegularExpression& expression) {
    for (;;) {
        const QRegularExpressionMatch m = expression.match(text);
        // A zero-length match would remove nothing and loop forever, so it ends the loop.
        if (!m.hasMatch() || m.capturedLength() == 0)
            return;
        text.remove(m.captured());
    }
}

QString removeReleaseTags(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype skip = 0;
        for (const QString& tag : ReleaseTags) {
            // At each position a matching tag is skipped whole; otherwise one character is kept,
            // so "ep 4k 12" becomes "ep  12".
            if (QStringView(text).mid(i).startsWith(tag, Qt::CaseInsensitive)) {
                skip = tag.size();
                break;
            }
        }
        if (skip > 0) {
            i += skip;
        } else {
            result += text[i];
            ++i;
        }
    }
    return result;
}

} // namespace

QString MakeSortText(const QString& CleanFileName, bool currentShowOnly,
                     const std::function<QString()>& currentShowName) {
    QString text = CleanFileName;
    for (const QRegularExpression& pattern : stripPatterns())
        text.remove(pattern);

    QString title;
    int season = 0;
    int episode = 0;
    // When detection succeeds the key is just the padded season and episode joined by a blank, and
    // nothing below runs.
    if (DetectShowSeasonEpisode(text, title, season, episode, currentShowOnly))
        return padded(season) + QLatin1Char(' ') + padded(episode);

    // A name left empty by the stripping has an empty key.
    if (text.isEmpty())
        return QString();
    QString lower = AsciiLower(text);

    // The show's own number (The 4400, 24) is not an episode number.
    const QString showName = currentShowName ? currentShowName() : QString();
    // Each word of such a name is removed wherever it occurs in the lowered text, also inside
    // longer words.
    if (showName.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
        for (const QString& word : showName.split(QLatin1Char(' ')))
            if (!word.isEmpty())
                lower.remove(AsciiLower(word));
    }

    static const QRegularExpression numberInParentheses(QStringLiteral("\\([0-9]+\\)"));
    static const QRegularExpression digitsAndP(QStringLiteral("[0-9]+[p]"));
    removeRepeatedly(lower, numberInParentheses);
    removeRepeatedly(lower, digitsAndP);
    lower = removeReleaseTags(lower);

    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QStringList numbers;
    // At most three numbers are taken, in the order they appear.
    for (QRegularExpressionMatchIterator it = digits.globalMatch(lower); it.hasNext() && numbers.size() < 3;)
        numbers << padded(it.next().captured());

    QString result;
    switch (numbers.size()) {
    case 0:
        result = padded(0) + QLatin1Char(' ') + padded(0);
        break;
    // A single number is taken as an episode of season 0: 12 gives the padded 0, a blank and the
    // padded 12.
    case 1:
        result = padded(0) + QLatin1Char(' ') + numbers[0];
        break;
    default:
        result = numbers.join(QLatin1Char(' '));
        break;
    }
    // Only with three numbers is one dropped: the first padded text of the year shape is cut out,
    // and the doubled or edge blank it leaves is tidied, leaving two numbers.
    if (numbers.size() == 3) {
        // One number that looks like a year goes.
        static const QRegularExpression paddedYear(
            QStringLiteral("(000000([1-2]{1})([0,1,9]{1})([0-9]{2}))"));
        const QRegularExpressionMatch year = paddedYear.match(result);
        if (year.hasMatch()) {
            result.remove(result.indexOf(year.captured()), year.capturedLength());
            result = result.trimmed();
            result.replace(QStringLiteral("  "), QStringLiteral(" "));
        }
    }
    // The key is cut to SortTextLength only at the end, after the year has been dropped.
    return result.left(SortTextLength);
}

// A name is given only when the show query returns exactly one row; none or several give an empty
// name, and the query is finished either way.
QString CurrentShowNameForSort(Store& store) {
    QSqlQuery& q = store.query(StoreQuery::SQLTVShowSelect);
    QString name;
    if (q.exec() && q.next()) {
        name = q.value(QStringLiteral("name")).toString();
        if (q.next())
            name.clear();
    }
    q.finish();
    return name;
}

QString MakeSortText(Store& store, const TPrefs& prefs, const QString& CleanFileName) {
    return MakeSortText(CleanFileName, prefs.AutoDetectCurrentShowOnly,
                        [&store] { return CurrentShowNameForSort(store); });
}

// row and fileid at the end of the ORDER BY make the order total, so files with equal keys keep
// their former order.
bool SortFilesByText(Store& store, SelectedLists& lists) {
    // One statement: the rows follow the key order from 0 (BINARY collation compares bytes). The
    // re-pairing commits both changes at once.
    const bool ok =
        store.exec(QStringLiteral(
            "UPDATE rename_files SET row = sorted.newrow FROM (SELECT fileid, ROW_NUMBER() OVER (ORDER BY "
            "sorttext, detectedtitle, cleanfilename, row, fileid) - 1 AS newrow FROM rename_files) AS sorted "
            "WHERE sorted.fileid = rename_files.fileid;")) &&
        lists.RePair();
    // RePair runs only when the UPDATE worked, but the grid sync and the name refresh run either
    // way; the result is false when any of the three steps failed.
    const bool shown = lists.SyncRowsFromGrids(false) && ok;
    lists.RefreshNames(EpisodeNameScope::RePaired);
    return shown;
}
