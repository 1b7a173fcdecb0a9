/*
 * Finds the show that a detected title names during auto-detection, and keeps the show's stored
 * data current. FindShowForTitle looks in the import's memo first and otherwise runs findShow.
 * There, a stored link for the title wins outright; failing that, LIKE searches over local shows,
 * or over online search results, widen step by step until rows come back, then narrow by premiere
 * year and per-provider duplicates while there are too many. A show found by searching then goes
 * through updateFoundShow, which fetches what its stamps ask for through FetchShowOnce and checks
 * that the show has episodes.
 */
#include "engine/showmatch.h"

#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "catalogue/store.h"
#include "catalogue/storestatement.h"
#include "engine/cleantext.h"
#include "engine/episodeloading.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <optional>
#include <utility>

// Ordered from the tightest pattern (the title as it is) to the loosest (year dropped, "and" words
// and every non-alphanumeric character turned into wildcards, plus a wildcard after each letter).
// findShow tries the steps in this order and stops at the first one that returns rows.
const std::array<LikePatternOptions, 14> WideningSteps = {{
    // RemoveYear, AndToPct, PrefixPct, SuffixPct, PerChar, PctAfterEachChar
    {false, false, false, false, false, false},
    {false, false, false, false, true, false},
    {false, false, true, true, true, false},
    {false, true, false, false, false, false},
    {false, true, false, false, true, false},
    {false, true, true, false, true, false},
    {false, true, false, true, true, false},
    {false, true, true, true, true, false},
    {true, true, false, false, false, false},
    {true, true, false, false, true, false},
    {true, true, true, false, true, false},
    {true, true, false, true, true, false},
    {true, true, true, true, true, false},
    {true, true, false, false, true, true},
}};

// One label per widening step, index for index; findShow logs them from step 1 on.
const std::array<QString, 14> SearchLevelNames = {
    QStringLiteral("Standard search"), QStringLiteral("Level 1"),    QStringLiteral("Level 2"),
    QStringLiteral("Level 3"),         QStringLiteral("Level 4"),    QStringLiteral("Level 5"),
    QStringLiteral("Level 6"),         QStringLiteral("Level 7"),    QStringLiteral("Level 8"),
    QStringLiteral("Level 9"),         QStringLiteral("Level 10"),   QStringLiteral("Level 11"),
    QStringLiteral("Level 12"),        QStringLiteral("Going nuts"),
};

namespace {

// Returned instead of a pattern when the title leaves nothing but blanks and wildcards, so a
// search never runs with a pattern made only of wildcards.
const QString NoTitleLeft = QStringLiteral("[[NO TITLE IN STRING LEFT]]");
const QString CRLF = QStringLiteral("\r\n");

// Stands for a wildcard while a pattern is built, so that a "%" of the title itself stays apart from
// the ones the pattern adds. A noncharacter: no title holds it once it is dropped from the title.
constexpr char16_t Wildcard = 0xFFFF;

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit below 33, meaning control characters and the blank, counts as blank at
    // either end; inner ones stay.
    while (begin < end && text[begin].unicode() < 33)
        ++begin;
    while (end > begin && text[end - 1].unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}

void collapse(QString& text, const QString& twice, const QString& once) {
    // Repeats until no pair is left, so "%%%" becomes "%%" and then "%".
    while (text.contains(twice))
        text.replace(twice, once);
}

// Steps 1 to 4 of the pattern, with Wildcard for every "%" the pattern gets.
QString markedPattern(const QString& Title, const LikePatternOptions& o) {
    static const QRegularExpression yearInParentheses(
        QStringLiteral("([\\(][1][9][0-9][0-9][\\)])|([\\(][2][0][0-9][0-9][\\)])"));
    static const QRegularExpression andWord(
        QStringLiteral("(^[a][n][d][ ]|[ ][a][n][d]$|[ ][a][n][d][ ]|^[&][ ]|[ ][&][ ]|[ ][&]$)"));
    QString text = Title;
    // Dropping the marker character first keeps a title's own copy of it from being taken as a
    // pattern wildcard later.
    text.remove(QChar(Wildcard));
    // Only a parenthesized year from 1900 to 2099 is removed, together with its parentheses; the
    // blanks around it are left to the trimming that follows.
    if (o.RemoveYear)
        text.remove(yearInParentheses);
    text = trimBlanks(text);
    // The and-word expression is case-sensitive and consumes the blanks around the word: "Law and
    // Order" becomes "Law", Wildcard, "Order". An "&" at either end or between blanks is treated
    // the same way.
    if (o.AndToPct)
        text.replace(andWord, QString(QChar(Wildcard)));
    // Every character other than an ASCII letter or digit, blanks included, becomes a wildcard.
    // For example, "Mr. Robot" gives "Mr", two wildcards, then "Robot", which the caller collapses
    // to "Mr%Robot".
    if (o.PerChar) {
        QString perChar;
        perChar.reserve(text.size() * 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) {
                perChar += c;
                // With PctAfterEachChar, "ab" gives "a%b%" after collapsing, which matches any
                // title that has those letters in that order.
                if (o.PctAfterEachChar)
                    perChar += QChar(Wildcard);
            } else {
                perChar += QChar(Wildcard);
            }
        }
        text = perChar;
    }
    if (o.PrefixPct)
        text.prepend(QChar(Wildcard));
    if (o.SuffixPct)
        text.append(QChar(Wildcard));
    return text;
}

bool nothingLeft(const QString& pattern, char16_t wildcard) {
    qsizetype end = pattern.size();
    // Trailing blanks and wildcards are dropped from the end; reaching the start means the pattern
    // held nothing else.
    while (end > 0 && (pattern[end - 1] == u' ' || pattern[end - 1] == wildcard))
        --end;
    return end == 0;
}

// The pattern as the statements bind it: the title's own "%", "_" and "\" escaped with "\".
QString escapedLikePattern(const QString& Title, const LikePatternOptions& options) {
    QString text = markedPattern(Title, options);
    // Wildcard runs are collapsed while still marked, so a "%%" typed in the title is not merged
    // with the pattern's own wildcards.
    collapse(text, QString(2, QChar(Wildcard)), QString(QChar(Wildcard)));
    collapse(text, QStringLiteral("  "), QStringLiteral(" "));
    if (nothingLeft(text, Wildcard))
        return NoTitleLeft;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        // The escapes match the ESCAPE '\' clause of the search statements: a title "100%" binds
        // as "100\%", so the percent sign is matched literally.
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += QLatin1Char('\\');
        escaped += c == QChar(Wildcard) ? QChar(u'%') : c;
    }
    return escaped;
}

} // namespace

QString BuildLikePattern(const QString& Title, const LikePatternOptions& Options) {
    // Unlike escapedLikePattern, wildcards become "%" before collapsing and nothing is escaped, so
    // a title's own "%" merges with the pattern's wildcards. findShow passes this form to the
    // online searches.
    QString text = markedPattern(Title, Options);
    text.replace(QChar(Wildcard), QLatin1Char('%'));
    collapse(text, QStringLiteral("%%"), QStringLiteral("%"));
    collapse(text, QStringLiteral("  "), QStringLiteral(" "));
    return nothingLeft(text, u'%') ? NoTitleLeft : text;
}

QString ProviderOrderSQL(TProviderSet Providers) {
    // Each provider of the set adds a term that sorts its rows first, in the order the checks
    // below list them. An empty set gives an empty text, which findShow refuses before any
    // statement is built.
    QStringList order;
    if (Providers.contains(ProviderTVDB))
        order << QStringLiteral("provider='TVDB' DESC");
    if (Providers.contains(ProviderTMDB))
        order << QStringLiteral("provider='TMDB' DESC");
    if (Providers.contains(ProviderTVMAZE))
        order << QStringLiteral("provider='TVMAZE' DESC");
    return order.join(QStringLiteral(", "));
}

ShowSearchStatement BuildShowSearchSQL(const QString& Title, int Step, bool Online,
                                       const ShowSearchFlags& Flags, TProviderSet Providers,
                                       const QString& Language, const AutoDetectLogSink& log) {
    ShowSearchStatement s;
    int year = 0;
    if (Flags.UseYear) {
        if (log)
            log(QStringLiteral("DETECT PREMIERE YEAR: ") + CleanProviderText(Title));
        const qsizetype open = Title.indexOf(QLatin1Char('('));
        const qsizetype close = Title.indexOf(QLatin1Char(')'));
        // Only the first "(" and the first ")" are looked at, and they must enclose exactly four
        // characters. "Show (2010)" yields 2010, while "Show (US) (2010)" yields no year because
        // the first ")" closes "(US)".
        if (open >= 0 && close == open + 5) {
            int y = 0;
            for (qsizetype i = open + 1; i < close && y >= 0; ++i) {
                const char16_t c = Title[i].unicode();
                // A non-digit sets y to -1, which ends the loop and fails the range test below.
                y = (c >= u'0' && c <= u'9') ? y * 10 + (c - u'0') : -1;
            }
            // The bounds are exclusive, so 1900 itself and 2200 are not taken as years.
            if (y > 1900 && y < 2200) {
                year = y;
                if (log)
                    log(QStringLiteral("HAS PREMIERE YEAR: ") + CleanProviderText(Title) +
                        QStringLiteral(" --> ") + QString::number(y));
            }
        }
    }

    const QString cond = QStringLiteral(" title LIKE :pattern ESCAPE '\\' ");
    const QString table = Online ? QStringLiteral("searchresults") : QStringLiteral("tvshows");
    const QString yearColumn = Online ? QStringLiteral("premiereyear") : QStringLiteral("firstairedyear");
    // Locally, the shown title is either the name with year or the plain name, as the row's
    // NameYearDefault says, under the alias title that the LIKE condition reads.
    s.SQL = Online ? QStringLiteral("SELECT title, provider, providerid ")
                   : QStringLiteral("SELECT CASE WHEN NameYearDefault THEN nameyear ELSE name END as title, "
                                    "provider, providerid ");
    // dubs counts the rows of the same provider whose title matches the same pattern. With
    // DubsOnly, only rows whose provider has exactly one match are kept, so a provider with two
    // matching shows drops out entirely.
    if (Flags.DubsOnly) {
        const QString source = Online ? QStringLiteral("searchresults")
                                      : QStringLiteral("(SELECT provider, name as title FROM tvshows)");
        s.SQL += QStringLiteral(",(SELECT COUNT(tv2.provider) FROM ") + source +
                 QStringLiteral(" as tv2 WHERE tv2.provider=tv1.provider AND  title LIKE :dubspattern "
                                "ESCAPE '\\'  ) as dubs ");
    }
    s.SQL += QStringLiteral("FROM ") + table + QStringLiteral(" as tv1 WHERE ") + cond + QLatin1Char(' ');
    if (!Online) {
        // Online results are not filtered by language; local rows must be in the requested one.
        s.SQL += QStringLiteral(" AND language = :language ");
        s.Values.insert(QStringLiteral(":language"), Language);
    }
    if (Flags.DubsOnly)
        s.SQL += QStringLiteral(" AND dubs=1 ");
    // A year found in the title filters on the year column; otherwise ExcludeMissingYear only
    // drops rows whose year is empty.
    if (year != 0) {
        s.SQL += QStringLiteral(" AND ") + yearColumn + QStringLiteral("=:year ");
        s.Values.insert(QStringLiteral(":year"), year);
    } else if (Flags.ExcludeMissingYear) {
        s.SQL += QStringLiteral(" AND ") + yearColumn + QStringLiteral("<>'' ");
    }
    // Rows sort by provider preference and, within one provider, newest year first; runSearch
    // takes its match from the first row.
    s.SQL += QStringLiteral(" ORDER BY ") + ProviderOrderSQL(Providers) + QStringLiteral(", ") + yearColumn +
             QStringLiteral(" DESC;");

    // Steps outside 0 to 13 are clamped to the nearest end, and the dubs count binds the same
    // pattern as the main condition.
    const QString pattern = escapedLikePattern(Title, WideningSteps[size_t(qBound(0, Step, 13))]);
    s.Values.insert(QStringLiteral(":pattern"), pattern);
    if (Flags.DubsOnly)
        s.Values.insert(QStringLiteral(":dubspattern"), pattern);
    return s;
}

QString SearchResultText(const QString& Prefix, int Count, int MaxCount) {
    // With MaxCount 3, five rows give "Too many results found (5)"; one row gives "Found: 1 TV
    // Show" and two give "Found: 2 TV Shows".
    if (Count > MaxCount)
        return Prefix + QStringLiteral("Too many results found (") + QString::number(Count) +
               QLatin1Char(')');
    if (Count > 0)
        return Prefix + QStringLiteral("Found: ") + QString::number(Count) + QStringLiteral(" TV Show") +
               (Count == 1 ? QString() : QStringLiteral("s"));
    return Prefix + QStringLiteral("NO TV Shows found");
}

namespace {

// Text added to the file's log; a title that is not null is stored as its detected title too.
bool appendToLog(Store& store, qint64 FileID, const QString& Text, const QString& title = QString()) {
    // COALESCE makes a NULL log start out empty and keeps the stored detected title when the bound
    // title is NULL; every append is committed at once.
    return store.execKept(QStringLiteral("UPDATE rename_files SET error = COALESCE(error, '') || ?, "
                                         "detectedtitle = COALESCE(?, detectedtitle) WHERE fileid = ?"),
                          {Text, title, FileID}) &&
           store.commit();
}

} // namespace

bool AppendFileLog(Store& store, qint64 FileID, const QString& Text) {
    // Each line written directly ends with CRLF.
    return appendToLog(store, FileID, Text + CRLF);
}

void LogFileLine(AutoDetectContext& c, qint64 FileID, const QString& Text) {
    // Lines for the file whose log is buffered go into the buffer; lines for any other file are
    // written and committed right away.
    if (c.FileLog && c.FileLog->FileID == FileID)
        c.FileLog->Text += Text + CRLF;
    else
        AppendFileLog(c.store, FileID, Text);
}

bool WritePendingFileLog(AutoDetectContext& c) {
    // There is nothing to write when the buffered text is empty and no detected title was set; an
    // empty but non-null title is still written.
    if (!c.FileLog || (c.FileLog->Text.isEmpty() && c.FileLog->DetectedTitle.isNull()))
        return true;
    // The buffer is emptied before the write, so a later call does not append the same lines
    // again.
    const QString text = std::exchange(c.FileLog->Text, QString());
    const QString title = std::exchange(c.FileLog->DetectedTitle, QString());
    return appendToLog(c.store, c.FileLog->FileID, text, title);
}

namespace {

// The two logs of one file, recorded for the memo.
class MatchLog {
public:
    // record is null when nothing is to be remembered. Each recorded entry pairs true for a file
    // line, or false for a window line, with its text, which is the form FindShowForTitle replays.
    MatchLog(AutoDetectContext& context, qint64 fileID, QList<std::pair<bool, QString>>* record)
        : m_context(context), m_fileID(fileID), m_record(record) {}

    void window(const QString& text) {
        if (m_context.WindowLog)
            m_context.WindowLog(text);
        if (m_record)
            m_record->append({false, text});
    }
    void file(const QString& text) {
        LogFileLine(m_context, m_fileID, text);
        if (m_record)
            m_record->append({true, text});
    }
    void both(const QString& text) {
        window(text);
        file(text);
    }

private:
    AutoDetectContext& m_context;
    qint64 m_fileID;
    QList<std::pair<bool, QString>>* m_record;
};

struct SearchRows {
    int Count = 0;
    QString Provider;
    qint64 ProviderID = -1;
};

SearchRows runSearch(Store& store, const ShowSearchStatement& statement) {
    SearchRows rows;
    QSqlQuery q = store.newQuery();
    if (!q.prepare(statement.SQL))
        return rows;
    for (auto it = statement.Values.cbegin(); it != statement.Values.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        return rows;
    while (q.next()) {
        // Every row is counted, but only the first, the best under the statement's ORDER BY,
        // supplies the provider and id. A failed prepare or execution leaves the count at 0, the
        // same as no match.
        if (rows.Count++ == 0) {
            rows.Provider = q.value(1).toString();
            rows.ProviderID = q.value(2).toLongLong();
        }
    }
    return rows;
}

struct UpdateNeeds {
    // Both default to true, so a show with no tvshows row yet is fetched in full.
    bool Show = true;
    bool Episodes = true;
};

// Freshness by the store's own UTC date, the clock the cache writers stamp with.
UpdateNeeds updateCheck(Store& store, const QString& provider, qint64 providerID) {
    UpdateNeeds needs;
    // The stamps are compared as date texts with today's date, so a stamp from any earlier day
    // asks for an update and one from today does not.
    StoreStatement& q =
        store.kept(QStringLiteral("SELECT  (lastupdated_episodes<date('now')) as NeedsEpisodeUpdate,  "
                                  "(lastupdated_local<date('now')) as NeedsShowUpdate  FROM tvshows  "
                                  "WHERE provider=:provider AND providerid=:providerid;"));
    q.bind(":provider", provider);
    q.bind(":providerid", providerID);
    if (q.next()) {
        needs.Episodes = q.boolean(0);
        needs.Show = q.boolean(1);
    }
    q.reset();
    return needs;
}

// Each narrowing step keeps the flags of the step before and sets one more, as the three flag sets
// show; the log texts name what each step removes.
const std::array<std::pair<ShowSearchFlags, const char*>, 3> NarrowingSteps = {{
    {{false, true, false}, "  SEARCH: Narrowing criteria (Eliminate missing premiere year)) - "},
    {{false, true, true},
     "  SEARCH: Narrowing criteria (Eliminate not matching premiere year from title, if possible) - "},
    {{true, true, true},
     "  SEARCH: Narrowing criteria (Eliminate multiple results from same data provider) - "},
}};

ShowMatch findShow(AutoDetectContext& c, const QString& Title, bool Online, MatchLog& log) {
    ShowMatch match;
    // This count is the most rows a search may return and still be accepted: with a count of 1,
    // two rows already count as too many.
    const int maxCount = c.prefs.DataProviderCount;

    StoreStatement& link = c.store.kept(
        QStringLiteral("SELECT \t linked_provider, \t linked_providerid,  \t linked_showtitle FROM "
                       "autodetect_links WHERE   detectedshowtitle = :detectedshowtitle LIMIT 1;"));
    link.bind(":detectedshowtitle", Title);
    // A stored link answers without any search and sets Found at once, so FindShowForTitle returns
    // it without an update check; a NULL linked id becomes -1.
    if (link.next()) {
        match.Found = true;
        match.Provider = link.text(0);
        match.ProviderID = link.isNull(1) ? -1 : link.integer(1);
        const QString linkedTitle = link.text(2);
        // The kept statement is reset before logging so it is free for the next title; the no-link
        // path below resets it as well.
        link.reset();
        log.both(QStringLiteral("\r\nPREFERRED CHECK - A preferred TV Show was found (") +
                 CleanProviderText(linkedTitle) + QLatin1Char(')'));
        return match;
    }
    link.reset();
    log.both(QStringLiteral("\r\nPREFERRED CHECK - No preferred TV Show found"));

    if (maxCount == 0) {
        log.file(QStringLiteral("ERROR - No Data Providers defined [1]"));
        return match;
    }
    const TProviderSet providers = c.prefs.DataProviderSet;
    // An empty order text, meaning no known provider in the set, is refused, because the ORDER BY
    // that BuildShowSearchSQL builds needs at least one term.
    if (ProviderOrderSQL(providers).isEmpty()) {
        log.file(QStringLiteral("ERROR - No Data Providers defined [2]"));
        return match;
    }
    const QString where = Online ? QStringLiteral("online") : QStringLiteral("local");
    log.file(CRLF +
             (Online ? QStringLiteral("(ONLINE SEARCH)") : QStringLiteral("(LOCAL SEARCH WITH UPDATES)")) +
             CRLF);

    if (Online) {
        // The file's log so far is stored before the network is asked.
        WritePendingFileLog(c);
        log.window(QStringLiteral("ONLINE SEARCH :"));
        // The first online query drops the year and matches the title anywhere; only when it finds
        // nothing is the and-word, per-character form tried. The widening steps below then read
        // searchresults instead of tvshows.
        int found =
            c.Calls.SearchShows(c.store, BuildLikePattern(Title, {true, false, true, true, false, false}),
                                providers, c.Language, false);
        if (found > 0) {
            log.both(QStringLiteral("Found ") + QString::number(found) +
                     QStringLiteral(" possible matches online ..."));
        } else {
            found =
                c.Calls.SearchShows(c.store, BuildLikePattern(Title, {true, true, true, true, true, false}),
                                    providers, c.Language, false);
            if (found <= 0) {
                log.window(QStringLiteral("No results found ..."));
                log.file(QStringLiteral("ERROR - No online results found"));
                return match;
            }
        }
    } else {
        log.window(QStringLiteral("LOCAL DATABASE SEARCH :"));
    }

    const AutoDetectLogSink windowLog = [&log](const QString& text) { log.window(text); };
    int step = 0;
    SearchRows rows;
    // step keeps the index of the first widening step that returned rows, and the narrowing below
    // reuses that step's pattern; when all 14 steps give nothing, the search fails.
    for (; step < 14; ++step) {
        rows =
            runSearch(c.store, BuildShowSearchSQL(Title, step, Online, {}, providers, c.Language, windowLog));
        const QString level = step == 0 ? QStringLiteral("Initial search")
                                        : QStringLiteral("Widening criteria (") +
                                              SearchLevelNames[size_t(step)] + QLatin1Char(')');
        log.window(SearchResultText(QStringLiteral("  SEARCH: ") + level + QStringLiteral(" - "), rows.Count,
                                    maxCount));
        if (rows.Count > 0)
            break;
    }
    if (rows.Count == 0) {
        log.window(
            QStringLiteral("  ERROR: Unable to determine correct TV Show after widening search criteria."));
        log.file(QStringLiteral("Wide search: Unable to find ") + where + QStringLiteral(" matches ..."));
        return match;
    }
    // Narrowing stops at the first step that gives between 1 and maxCount rows, or at a step that
    // gives none. Zero rows, or still too many after the third step, both end as not found.
    if (rows.Count > maxCount) {
        bool unique = false;
        for (const auto& [flags, prefix] : NarrowingSteps) {
            rows = runSearch(
                c.store, BuildShowSearchSQL(Title, step, Online, flags, providers, c.Language, windowLog));
            log.window(SearchResultText(QLatin1String(prefix), rows.Count, maxCount));
            unique = rows.Count > 0 && rows.Count <= maxCount;
            if (rows.Count == 0 || unique)
                break;
        }
        if (!unique) {
            log.window(QStringLiteral(
                "  ERROR: Unable to determine correct TV Show after narrowing search criteria."));
            log.file(QStringLiteral("Narrow search: Unable to find ") + where +
                     QStringLiteral(" matches ..."));
            return match;
        }
    }
    // Found stays false here: a set provider with Found false is what tells FindShowForTitle that
    // the show came from a search and must go through updateFoundShow.
    match.Provider = rows.Provider;
    match.ProviderID = rows.ProviderID;
    log.window(QStringLiteral("FOUND - TVSHOW : Data from ") + CleanProviderText(match.Provider) +
               QStringLiteral(", ID = ") + QString::number(match.ProviderID));
    log.file(QStringLiteral("Success: TV Show found"));
    return match;
}

QString fetchKey(const QString& provider, qint64 providerID) {
    // Gives "provider:id", the key of both FailedFetches and UpdatedEpisodes in the memo.
    return provider + QLatin1Char(':') + QString::number(providerID);
}

// Brings the show a search found up to date as far as its stamps ask, then checks that it has
// episodes. Runs for every file, also when the search itself is remembered.
ShowMatch updateFoundShow(AutoDetectContext& c, ShowMatch match, MatchLog& log) {
    const UpdateNeeds needs = updateCheck(c.store, match.Provider, match.ProviderID);
    // The fetch mode follows the stamps: if both are stale, show and episodes are fetched; if one
    // is stale, only that part; if neither is stale, nothing is fetched.
    TFetchMode mode = fetchShowAndEpisodes;
    if (needs.Show && needs.Episodes) {
        log.window(QStringLiteral("UPDATE: Updating Show and Episodes information"));
        log.file(QStringLiteral("UPDATE - Updating TV Show and Episodes information"));
    } else if (needs.Show) {
        mode = fetchShowOnly;
        log.window(QStringLiteral("UPDATE: Updating Show information"));
        log.file(QStringLiteral("UPDATE - Updating TV Show information, Episodes are up-to-date"));
    } else if (needs.Episodes) {
        mode = fetchEpisodesOnly;
        log.window(QStringLiteral("UPDATE: Updating Episodes information"));
        log.file(QStringLiteral("UPDATE - Updating Episodes, TV Show information is up-to-date"));
    } else {
        log.window(QStringLiteral("UPDATE: No updates needed (already updated today)"));
        log.file(QStringLiteral("UPDATE - TV Show and Episodes have already been updated today"));
    }
    if (needs.Show || needs.Episodes) {
        QString failure;
        // A show whose fetch failed earlier in the import is not asked again. A show whose
        // episodes were updated earlier is skipped too, whichever part is stale now.
        if (FetchFailedInIntake(c, match.Provider, match.ProviderID))
            failure = FetchFailedBeforeLine(c, match.Provider, match.ProviderID);
        else if (EpisodesUpdatedInIntake(c, match.Provider, match.ProviderID))
            log.both(EpisodesUpdatedBeforeText());
        else
            FetchShowOnce(c, match.Provider, match.ProviderID, mode, &failure);
        if (!failure.isEmpty())
            log.both(failure);
    }

    // One row is enough to know there is at least one: counting walks every episode of the show.
    StoreStatement& any = c.store.kept(QStringLiteral(
        "SELECT 1 FROM episodes WHERE provider=:provider AND providerid=:providerid LIMIT 1;"));
    any.bind(":provider", match.Provider);
    any.bind(":providerid", match.ProviderID);
    // Found becomes true only when at least one episode is stored, whether or not an update ran or
    // succeeded.
    match.Found = any.next();
    any.reset();
    if (match.Found)
        return match;
    log.window(QStringLiteral("ERROR: There are no local episodes available, even after update"));
    log.file(QStringLiteral("ERROR - Unable to find proper Episodes for matching TV Show (after update)"));
    return match;
}

} // namespace

QString FetchFailedBeforeText() {
    return QStringLiteral("UPDATE - Not asked again: this TV Show's update failed earlier in this import");
}

bool FetchFailedInIntake(const AutoDetectContext& c, const QString& Provider, qint64 ProviderID) {
    return c.Memo && c.Memo->FailedFetches.contains(fetchKey(Provider, ProviderID));
}

QString FetchFailedBeforeLine(const AutoDetectContext& c, const QString& Provider, qint64 ProviderID) {
    // The memo's value is true only when providers reported a failure, so a fetch that failed with
    // nothing reported gives an empty line and nothing is logged.
    return c.Memo && c.Memo->FailedFetches.value(fetchKey(Provider, ProviderID)) ? FetchFailedBeforeText()
                                                                                 : QString();
}

QString EpisodesUpdatedBeforeText() {
    return QStringLiteral("UPDATE - Not asked again: this TV Show's episodes were updated earlier in this "
                          "import");
}

bool EpisodesUpdatedInIntake(const AutoDetectContext& c, const QString& Provider, qint64 ProviderID) {
    return c.Memo && c.Memo->UpdatedEpisodes.contains(fetchKey(Provider, ProviderID));
}

bool FetchShowOnce(AutoDetectContext& c, const QString& Provider, qint64 ProviderID, TFetchMode Mode,
                   QString* failure) {
    // A repeat after a failure returns false with no network call and no log write.
    if (FetchFailedInIntake(c, Provider, ProviderID))
        return false;
    WritePendingFileLog(c);
    const bool fetched = c.Calls.FetchShow(c.store, Provider, c.Language, Mode, ProviderID);
    // The providers' failures are taken straight after the fetch, before the follow-up store work
    // below runs.
    const QList<ProviderFailure> failures = fetched ? QList<ProviderFailure>() : LastProviderFailures();
    // These follow-up steps run after a failed fetch too, on whatever is already stored.
    if (c.prefs.TVShowYearFirstSeasonFirstEpisode)
        UpdateFirstAiredFromEpisodes(c.store, Provider, ProviderID);
    // The widths a show fetch reset to 0 come from the episodes stored; the stamp stays the fetch's.
    if (Mode != fetchShowOnly)
        PostProcessEpisodes(c.store, Provider, ProviderID, c.Language,
                            {c.prefs.IgnoreSeason0ForEpisodes, false});
    const QString key = fetchKey(Provider, ProviderID);
    if (!fetched) {
        // Only a provider that failed is told; one that had nothing to give is not asked again either.
        if (c.Memo) {
            // The value records whether providers reported failures, which FetchFailedBeforeLine
            // reads; either way, the key marks the show as failed for the rest of the import.
            c.Memo->FailedFetches.insert(key, !failures.isEmpty());
            c.Memo->Failures << failures;
        }
        if (failure && !failures.isEmpty()) {
            QStringList reasons;
            for (const ProviderFailure& f : failures)
                reasons << CleanProviderText(
                    f.Provider + (f.Reason.isEmpty() ? QString() : QLatin1String(": ") + f.Reason));
            *failure = QStringLiteral("UPDATE - FAILED: this TV Show could not be updated") +
                       (reasons.isEmpty()
                            ? QString()
                            : QStringLiteral(" (") + reasons.join(QStringLiteral("; ")) + QLatin1Char(')'));
        }
    } else if (c.Memo && Mode != fetchShowOnly) {
        // Only a successful fetch that included episodes marks the episodes as updated for the
        // import.
        c.Memo->UpdatedEpisodes.insert(key);
    }
    return fetched;
}

ShowMatch FindShowForTitle(AutoDetectContext& context, const QString& Title, bool Online, qint64 FileID) {
    // An empty title returns a default ShowMatch and writes no log.
    if (Title.isEmpty())
        return ShowMatch();
    // Local and online results are remembered apart, since the same title can lead to different
    // shows depending on where it is searched.
    const QString key = (Online ? QStringLiteral("online:") : QStringLiteral("local:")) + Title;
    std::optional<ShowMatch> remembered;
    if (context.Memo) {
        const auto it = context.Memo->Searches.constFind(key);
        if (it != context.Memo->Searches.cend()) {
            // The recorded lines are replayed to this file's log and to the window with no
            // recorder, so the memo entry is not extended.
            MatchLog replay(context, FileID, nullptr);
            for (const auto& [toFile, text] : it->Log) {
                if (toFile)
                    replay.file(text);
                else
                    replay.window(text);
            }
            remembered = it->Match;
        }
    }
    ShowMatch match;
    if (remembered) {
        match = *remembered;
    } else {
        AutoDetectMemo::Remembered record;
        // The log is recorded only when there is a memo to keep it in. The result is stored even
        // when no show was found, so a title that failed is not searched again.
        MatchLog log(context, FileID, context.Memo ? &record.Log : nullptr);
        record.Match = findShow(context, Title, Online, log);
        if (context.Memo)
            context.Memo->Searches.insert(key, record);
        match = record.Match;
    }
    // A show named by a stored link is taken as it is; a show found by the search is checked for
    // updates for every file, with its own log lines.
    if (match.Found || match.Provider.isEmpty())
        return match;
    // The update lines are not recorded, so each file that reaches the show through a remembered
    // search still gets its own update check and log lines.
    MatchLog log(context, FileID, nullptr);
    return updateFoundShow(context, match, log);
}
