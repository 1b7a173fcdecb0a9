/*
 * Turns a provider's show name and date into a stored title and year, checks language codes and
 * formats UTC dates. yearInName finds a year in parentheses and withoutYear strips it.
 * SearchTitleAndYear and ShowNameAndYear both prefer the date's year and fall back to the name's.
 */
#include "catalogue/providerrules.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// The year in a name: four characters right after the first "(" that close with the first ")".
std::optional<QString> yearInName(const QString& name) {
    // Example: "Lost (2004)" gives p 6 and q 11, which is p + 5, so the four characters from index
    // 6 are read.
    const qsizetype p = name.indexOf(u'(') + 1; // positions count from 1; 0: none
    const qsizetype q = name.indexOf(u')') + 1;
    if (q != p + 5)
        return std::nullopt;
    bool ok = false;
    // toInt fails on anything that is not a number, so "(abcd)" yields no year.
    const int year = name.mid(p, 4).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(year);
}

QString withoutYear(QString name, const QString& year) {
    return name.remove(u'(' + year + u')');
}

} // namespace

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code point up to 32 counts as blank, control characters included, not only the space.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

TSearchTitle SearchTitleAndYear(const QString& Name, const QString& Date) {
    TSearchTitle result;
    // Example: Name "Lost (2004)" with an empty date takes "2004" from the name, and the title
    // becomes "Lost". A date of "2004-09-22" gives the same result.
    result.year = Date.left(4);
    if (TrimBlanks(result.year).isEmpty())
        if (const std::optional<QString> year = yearInName(Name))
            result.year = *year;
    result.title = TrimBlanks(withoutYear(Name, result.year));
    // This is a single pass, so three blanks in a row become two.
    result.title.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result;
}

TShowName ShowNameAndYear(const QString& Name, const QString& Date) {
    TShowName result;
    QString name = Name;
    QString year = Date.left(4);
    bool hasYear = false;
    if (TrimBlanks(year).isEmpty()) {
        if (const std::optional<QString> found = yearInName(name)) {
            year = *found;
            hasYear = true;
        }
    } else {
        // With a date, the name counts as carrying the year only if it already holds "(" year ")"
        // literally.
        hasYear = name.contains(u'(' + year + u')');
    }
    if (hasYear) {
        result.nameyear = name;
        name = TrimBlanks(withoutYear(name, year));
    } else {
        bool ok = false;
        const int number = year.toInt(&ok);
        // Example: "Lost" with date "2004-09-22" gets nameyear "Lost (2004)" and NameYearDefault
        // false. A year of 1900 or less, or one that is not a number, is cleared, and nameyear
        // stays the bare name.
        if (ok && number > 1900) {
            result.nameyear = name + QStringLiteral(" (") + year + u')';
        } else {
            result.nameyear = name;
            year.clear();
        }
    }
    result.name = name;
    result.year = year;
    result.NameYearDefault = hasYear;
    // Example: a name of just "(2004)" with no date leaves an empty name, so usable is false.
    result.usable = !TrimBlanks(withoutYear(name, year)).isEmpty();
    return result;
}

bool IsRequestLanguage(const QString& Language) {
    // The pattern is anchored, so the whole code must match, and "+" makes an empty code fail. It
    // is static, so it is compiled once.
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]+")));
    return code.match(Language).hasMatch();
}

std::optional<QString> UtcDateOfSeconds(qint64 seconds) {
    // Beyond these bounds QDateTime has no date of the usual four-digit form.
    constexpr qint64 first = -62135596800LL; // 0001-01-01
    constexpr qint64 last = 253402300799LL;  // 9999-12-31 23:59:59
    if (seconds < first || seconds > last)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date().toString(Qt::ISODate);
}

QString TodayUtc() {
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}
