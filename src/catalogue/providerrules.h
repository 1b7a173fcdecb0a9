#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Rules the three provider clients share: the name rules that turn a provider's name and date into
// the stored title and year, the language codes they send, and the date stamps they write.

// Removes every character up to and including the blank (code 32) at both ends.
QString TrimBlanks(const QString& text);

struct TSearchTitle {
    QString title;
    QString year;
};
// Title and year of one search result: the year is the date's first four characters, else a year in
// parentheses in the name; "(" year ")" is removed from the title, which is trimmed and has each
// pair of blanks made one.
TSearchTitle SearchTitleAndYear(const QString& Name, const QString& Date);

struct TShowName {
    QString name;
    QString nameyear;
    QString year;
    bool NameYearDefault = false;
    // False when the name without "(" year ")" is empty: no show row is written.
    bool usable = false;
};
// Name, name with year, year and default flag of one show.
TShowName ShowNameAndYear(const QString& Name, const QString& Date);

// A language code that may go into a request: [A-Za-z0-9-]+.
bool IsRequestLanguage(const QString& Language);

// The UTC date "YYYY-MM-DD" of seconds since 1970-01-01 00:00 UTC; nothing outside years 1-9999.
std::optional<QString> UtcDateOfSeconds(qint64 seconds);
// Today's UTC date "YYYY-MM-DD", the clock of every stamp in the store.
QString TodayUtc();
