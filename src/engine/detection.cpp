#include "engine/detection.h"

#include "engine/asciicase.h"

// A hand-written matcher for the season-and-episode mark: the same leftmost, greedy, backtracking
// result as the regular expression
//   (season[._ ]?|s)?[0-9]{1,4}([._ ]?episode[._ ]?|[ex])[0-9]{1,4}
// at a fraction of its cost (names are detected by the thousand when a folder is added).

namespace {

inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline bool isSeparator(char16_t c) {
    return c == u'.' || c == u'_' || c == u' ';
}

struct Mark {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype seasonFrom = 0;
    qsizetype seasonLength = 0;
    qsizetype episodeFrom = 0;
    qsizetype episodeLength = 0;
    bool hasPrefix = false;
    bool byX = false; // "x" between the numbers
};

class Matcher {
public:
    Matcher(const QChar* data, qsizetype end) : m_data(data), m_end(end) {}

    char16_t at(qsizetype i) const { return i < m_end ? AsciiLower(m_data[i].unicode()) : u'\0'; }

    bool wordAt(qsizetype i, const char16_t* word, qsizetype length) const {
        if (i + length > m_end)
            return false;
        for (qsizetype k = 0; k < length; ++k)
            if (AsciiLower(m_data[i + k].unicode()) != word[k])
                return false;
        return true;
    }

    qsizetype digitRun(qsizetype i) const {
        qsizetype n = 0;
        while (i + n < m_end && isDigit(m_data[i + n].unicode()))
            ++n;
        return n;
    }

    // The episode digits right at i (greedy, at most four).
    bool episodeDigits(qsizetype i, Mark& mark) const {
        const qsizetype run = digitRun(i);
        if (run == 0)
            return false;
        mark.episodeFrom = i;
        mark.episodeLength = run < 4 ? run : 4;
        mark.end = i + mark.episodeLength;
        return true;
    }

    // "[._ ]?episode[._ ]?" or "e" or "x" at i, then the episode digits; alternatives in order.
    bool tail(qsizetype i, Mark& mark) const {
        static constexpr char16_t episode[] = u"episode";
        mark.byX = false;
        for (const qsizetype before : {qsizetype(1), qsizetype(0)}) {
            if (before == 1 && !isSeparator(at(i)))
                continue;
            const qsizetype w = i + before;
            if (!wordAt(w, episode, 7))
                continue;
            for (const qsizetype after : {qsizetype(1), qsizetype(0)}) {
                if (after == 1 && !isSeparator(at(w + 7)))
                    continue;
                if (episodeDigits(w + 7 + after, mark))
                    return true;
            }
        }
        const char16_t c = at(i);
        mark.byX = c == u'x';
        return (c == u'e' || c == u'x') && episodeDigits(i + 1, mark);
    }

    // The season digits at p and the rest. A shorter season run never helps: the character after
    // it would be a digit, which no tail starts with.
    bool afterPrefix(qsizetype p, Mark& mark) const {
        const qsizetype run = digitRun(p);
        if (run == 0 || run > 4)
            return false;
        mark.seasonFrom = p;
        mark.seasonLength = run;
        return tail(p + run, mark);
    }

    bool matchAt(qsizetype i, Mark& mark) const {
        static constexpr char16_t season[] = u"season";
        mark.start = i;
        const char16_t c = at(i);
        if (c == u's') {
            mark.hasPrefix = true;
            if (wordAt(i, season, 6)) {
                if (isSeparator(at(i + 6)) && afterPrefix(i + 7, mark))
                    return true;
                if (afterPrefix(i + 6, mark))
                    return true;
            }
            return afterPrefix(i + 1, mark);
        }
        mark.hasPrefix = false;
        return isDigit(c) && afterPrefix(i, mark);
    }

private:
    const QChar* m_data;
    qsizetype m_end;
};

int toInt(const QChar* digits, qsizetype length) {
    int value = 0;
    for (qsizetype k = 0; k < length; ++k)
        value = value * 10 + (digits[k].unicode() - u'0');
    return value;
}

// "1920x1080" and the like: width x height of a picture size, height 200 to 4320, aspect 1.2 to 2.4.
bool isPictureSize(const Mark& mark, const QChar* data) {
    if (mark.hasPrefix || !mark.byX)
        return false;
    const int w = toInt(data + mark.seasonFrom, mark.seasonLength);
    const int h = toInt(data + mark.episodeFrom, mark.episodeLength);
    return h >= 200 && h <= 4320 && 5 * w >= 6 * h && 5 * w <= 12 * h;
}

bool isYear(const QString& text) {
    const qsizetype n = text.size();
    int year = 0;
    for (qsizetype k = n - 4; k < n; ++k) {
        const char16_t c = text[k].unicode();
        if (!isDigit(c))
            return false;
        year = year * 10 + (c - u'0');
    }
    return year > 1900 && year < 2100;
}

} // namespace

bool DetectShowSeasonEpisode(const QString& FileName, QString& Title, int& Season, int& Episode,
                             bool currentShowOnly) {
    const QChar* data = FileName.constData();
    qsizetype begin = FileName.size();
    while (begin > 0 && data[begin - 1] != u'/' && data[begin - 1] != u'\\')
        --begin;
    qsizetype end = FileName.size();
    while (begin < end && data[begin].unicode() < 33)
        ++begin;
    while (end > begin && data[end - 1].unicode() < 33)
        --end;

    const Matcher matcher(data, end);
    Mark mark;
    bool found = false;
    // The title ends before the first picture size passed over, which is no part of the show's name.
    qsizetype titleEnd = -1;
    for (qsizetype i = begin; i < end;) {
        if (!matcher.matchAt(i, mark)) {
            ++i;
            continue;
        }
        if (isPictureSize(mark, data)) {
            if (titleEnd < 0)
                titleEnd = mark.start;
            i = mark.end;
            continue;
        }
        found = true;
        break;
    }
    if (!found)
        return false;

    qsizetype titleBegin = begin;
    if (titleEnd < 0)
        titleEnd = mark.start;
    const auto blankOrBelow = [](char16_t c) {
        return c < 33 || c == u'.' || c == u'-' || c == u':' || c == u'_';
    };
    while (titleBegin < titleEnd && blankOrBelow(data[titleBegin].unicode()))
        ++titleBegin;
    while (titleEnd > titleBegin && blankOrBelow(data[titleEnd - 1].unicode()))
        --titleEnd;
    QString title(titleEnd - titleBegin, Qt::Uninitialized);
    QChar* out = title.data();
    for (qsizetype k = titleBegin; k < titleEnd; ++k) {
        const char16_t c = data[k].unicode();
        out[k - titleBegin] = QChar(c == u'.' || c == u'-' || c == u':' || c == u'_' ? u' ' : AsciiLower(c));
    }

    if (title.size() > 6 && isYear(title)) {
        const QString year = title.right(4);
        const qsizetype at = title.indexOf(QLatin1Char(' ') + year);
        if (at >= 0)
            title.replace(at, 5, QStringLiteral(" (") + year + QLatin1Char(')'));
    }

    Title = title;
    if (Title.isEmpty() && !currentShowOnly)
        return false;
    Season = toInt(data + mark.seasonFrom, mark.seasonLength);
    Episode = toInt(data + mark.episodeFrom, mark.episodeLength);
    return true;
}
