/*
 * Turns %-code formats into names while tracking, per character, whether the text came from the
 * format or arrived with a value (the Marked type). Codes are matched only in format characters,
 * so nothing inside a value is expanded. After expansion the user's replacements run, data
 * separators and dot segments are neutralised, and in path mode trimDataLevels checks each level.
 * BuildFileNameFromRows picks the values (example, renamed file or preview), expands each
 * bracketed repeat block once per further episode, drops the blocks left over, expands the rest
 * with the first episode, trims blanks and adds the extension.
 */
#include "engine/naming.h"

#include "catalogue/prefs.h"
#include "engine/cleantext.h"
#include "services/asciicase.h"

#include <algorithm>

namespace {

EpisodeValues makeSecondExample();

} // namespace

const ExampleEpisodeRecord ExampleEpisode = [] {
    ExampleEpisodeRecord e;
    e.ShowTitle = QStringLiteral("Stargate SG-1");
    e.NameYear = QStringLiteral("Stargate SG-1 (1997)");
    e.FirstAiredYear = QStringLiteral("1997");
    e.TVDBID = QStringLiteral("72449");
    e.NameYearDefault = false;
    e.EpisodeTitle = QStringLiteral("Message in a bottle");
    e.FirstAired = QStringLiteral("1998-08-07");
    e.Season = 2;
    e.MaxLenSeason = 2;
    e.Episode = 7;
    e.MaxLenEpisode = 2;
    e.AudioCodec = QStringLiteral("AC3");
    e.AudioChannels = QStringLiteral("6ch");
    e.AudioLayout = QStringLiteral("5.1");
    e.VideoCodec = QStringLiteral("H264");
    e.VideoResolution = QStringLiteral("1280x720");
    e.VideoFormat = QStringLiteral("720p");
    e.Extension = QStringLiteral(".mp4");
    return e;
}();

// Defined after ExampleEpisode in the same file, so it is initialised after it; placed above,
// makeSecondExample would copy a record not yet built.
const EpisodeValues ExampleSecondEpisode = makeSecondExample();

namespace {

EpisodeValues makeSecondExample() {
    // Copying the record into EpisodeValues drops its Extension.
    EpisodeValues e = ExampleEpisode;
    e.Episode = 8;
    e.FirstAired = QStringLiteral("1998-08-14");
    e.EpisodeTitle = QStringLiteral("Family");
    return e;
}

// Text with one flag per character: set where the character arrived with a value (show or episode
// data, media facts) rather than from the format itself. Separators are neutralised by these flags.
struct Marked {
    QString text;
    QByteArray fromValue;

    Marked() = default;
    // fromValue holds one flag byte per character of text; 0 means format and any other value
    // means data.
    Marked(const QString& t, char flag) : text(t), fromValue(t.size(), flag) {}

    void append(const Marked& other, qsizetype from, qsizetype length) {
        text.append(QStringView(other.text).mid(from, length));
        fromValue.append(other.fromValue.constData() + from, length);
    }
    void append(QStringView t, char flag) {
        text.append(t);
        fromValue.append(t.size(), flag);
    }
    void reserve(qsizetype n) {
        text.reserve(n);
        fromValue.reserve(n);
    }
};

// Whether the characters [pos, pos + length) come from the format itself. Codes are expanded only
// there: a value that reads like a code stays as it is.
bool fromFormat(const char* flags, qsizetype pos, qsizetype length) {
    if (!flags)
        return true;
    for (qsizetype k = 0; k < length; ++k) {
        if (flags[pos + k])
            return false;
    }
    return true;
}

// Codes are ASCII; they match ignoring the case of A-Z only.
bool codeAt(QStringView text, const char* flags, qsizetype pos, QLatin1StringView code) {
    if (pos + code.size() > text.size())
        return false;
    for (qsizetype k = 0; k < code.size(); ++k) {
        // Only A-Z fold, so "%n" matches "%N", but a non-ASCII character matches only itself.
        if (AsciiLower(text[pos + k].unicode()) != AsciiLower(char16_t(code[k].unicode())))
            return false;
    }
    return fromFormat(flags, pos, code.size());
}

// flags: those of a Marked text, or null for a text that is all format.
qsizetype indexOfCode(QStringView text, const char* flags, QLatin1StringView code, qsizetype from = 0) {
    // Names are short and hold few codes: a plain scan for the "%" that starts every code.
    const char16_t* chars = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        if (chars[i] == u'%' && codeAt(text, flags, i, code))
            return i;
    }
    return -1;
}

// Every occurrence of code from the first at hit becomes value.
void replaceCodeAt(Marked& m, QLatin1StringView code, qsizetype hit, const QString& value) {
    const char* flags = m.fromValue.constData();
    Marked out;
    out.reserve(m.text.size() + value.size());
    qsizetype done = 0;
    // Each search runs over the old text from the end of the last hit, so an inserted value is
    // never rescanned; flags stay valid because m is replaced only after the loop.
    while (hit >= 0) {
        out.append(m, done, hit - done);
        // Inserted values are flagged as data, so no later code search reads inside them and
        // neutraliseData sees where they are.
        out.append(value, 1);
        done = hit + code.size();
        hit = indexOfCode(m.text, flags, code, done);
    }
    out.append(m, done, m.text.size() - done);
    m = std::move(out);
}

// Every occurrence of code in the format's text becomes value() (flagged as data); value is only
// asked for when the code is there.
template <typename Value> void replaceCode(Marked& m, QLatin1StringView code, const Value& value) {
    const char* flags = m.fromValue.constData();
    qsizetype hit = indexOfCode(m.text, flags, code);
    if (hit < 0)
        return;
    // value() runs once, and every occurrence gets the same text.
    replaceCodeAt(m, code, hit, value());
}

// Every occurrence of what (ignoring case), scanning left to right without rescanning inserted
// text, becomes with. The inserted text counts as data when any replaced character did.
void replaceText(Marked& m, const QString& what, const Marked& with) {
    if (what.isEmpty())
        return;
    // Matching here uses Qt's full case folding, unlike the ASCII-only code matching.
    qsizetype hit = m.text.indexOf(what, 0, Qt::CaseInsensitive);
    if (hit < 0)
        return;
    Marked out;
    out.reserve(m.text.size() + with.text.size());
    qsizetype done = 0;
    while (hit >= 0) {
        out.append(m, done, hit - done);
        const char* flags = m.fromValue.constData() + hit;
        // data is true when any replaced character was data; the whole insertion is then flagged,
        // otherwise it keeps with's own flags. E.g. a rule turning "x" into "/" inside a title
        // yields a data "/", which neutraliseData later turns into "_".
        const bool data = std::any_of(flags, flags + what.size(), [](char f) { return f != 0; });
        out.append(with, 0, with.text.size());
        if (data)
            std::fill(out.fromValue.end() - with.text.size(), out.fromValue.end(), '\1');
        done = hit + what.size();
        hit = m.text.indexOf(what, done, Qt::CaseInsensitive);
    }
    out.append(m, done, m.text.size() - done);
    m = std::move(out);
}

void applyReplaceChars(Marked& m, bool pathMode, const TReplaceCharsList& list) {
    for (const TReplaceChars& rc : list) {
        if (rc.Original.isEmpty())
            continue;
        // In path mode a rule whose original holds a backslash is left out, so it cannot rewrite
        // the path's backslashes.
        if (pathMode && rc.Original.contains(u'\\'))
            continue;
        replaceText(m, rc.Original, Marked(rc.Replacement, 0));
    }
}

bool isBlank(QChar c) {
    // Blanks are the control characters and the space (codes below 33).
    return c.unicode() < 33;
}

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// A folder separator that came with data becomes "_". In a file name, so does every data dot of a
// segment that would read "." or ".." (blanks around it ignored, as the name is trimmed later); a
// folder path gets its levels checked as a whole once it is complete (trimDataLevels).
void neutraliseData(Marked& m, bool pathMode) {
    QChar* t = m.text.data();
    const char* flag = m.fromValue.constData();
    const qsizetype n = m.text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // E.g. a show title "AC/DC" gives "AC_DC", while a "/" written in the format stays a
        // separator.
        if (flag[i] && isSeparator(t[i]))
            t[i] = u'_';
    }
    if (pathMode)
        return;
    qsizetype start = 0;
    // i runs up to n so that the segment after the last separator, or the whole text when there is
    // none, is checked too.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isSeparator(t[i]))
            continue;
        qsizetype a = start, b = i;
        while (a < b && isBlank(t[a]))
            ++a;
        while (b > a && isBlank(t[b - 1]))
            --b;
        const qsizetype len = b - a;
        // E.g. an episode title " .. " standing alone between separators makes the segment "..",
        // and its two data dots become "_"; a dot from the format in such a segment is kept.
        if ((len == 1 || len == 2) && t[a] == u'.' && t[b - 1] == u'.') {
            for (qsizetype k = a; k < b; ++k) {
                if (flag[k])
                    t[k] = u'_';
            }
        }
        start = i + 1;
    }
}

// Every folder level of a path that holds data loses its trailing blanks and dots (the file system
// of the format's origin drops them, and "." and ".." must not arrive from data). False when such a
// level is left empty: the path is refused.
bool trimDataLevels(Marked& m) {
    // E.g. a data level "Show Name. " becomes "Show Name", while a level made only of data dots,
    // such as "..", trims to nothing and fails. Levels without any data flag, and the separators
    // themselves, are copied unchanged.
    Marked out;
    out.reserve(m.text.size());
    const qsizetype n = m.text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isSeparator(m.text[i]))
            continue;
        qsizetype end = i;
        const char* flags = m.fromValue.constData() + start;
        if (std::any_of(flags, flags + (i - start), [](char f) { return f != 0; })) {
            while (end > start && (isBlank(m.text[end - 1]) || m.text[end - 1] == u'.'))
                --end;
            if (end == start)
                return false;
        }
        out.append(m, start, end - start);
        if (i < n)
            out.append(m, i, 1);
        start = i + 1;
    }
    m = std::move(out);
    return true;
}

bool isProperCaseDelimiter(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'\'':
    case u'(':
    case u')':
    case u',':
    case u'-':
    case u'.':
    case u'_':
    case u'`':
        return true;
    default:
        return false;
    }
}

QString eachWordCase(const QString& text) {
    // Lower-cases everything, then upper-cases the ASCII letter at the start or after each
    // delimiter: "the o'neill" becomes "The O'Neill"; a non-ASCII letter in that position stays
    // lower-case.
    QString s = text.toLower();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i == 0 || isProperCaseDelimiter(s[i - 1]))
            s[i] = QChar(AsciiUpper(s[i].unicode()));
    }
    return s;
}

QString recase(const QString& text, int mode) {
    switch (mode) {
    case tcFirstCharacter:
        return CapitalizeFirstLetter(text);
    case tcEachWord:
        return eachWordCase(text);
    case tcUpperCase:
        return AsciiUpper(text);
    case tcLowerCase:
        return AsciiLower(text);
    default:
        // Any other mode, tcNoChange included, leaves the text as it is.
        return text;
    }
}

// ParseCodeWidth over the format's own text: a code or digit that came with a value does not count.
int parseCodeWidth(Marked& format, QLatin1StringView code) {
    // E.g. format "S%S2 %S2" with "%S": the format digit 2 follows the first "%S", every "%S2" in
    // the format text folds to "%S", and 2 is returned. Only the code followed by that same digit
    // folds; a digit that came with data gives -1.
    const char* flags = format.fromValue.constData();
    const qsizetype at = indexOfCode(format.text, flags, code);
    if (at < 0)
        return -1;
    const qsizetype next = at + code.size();
    if (next >= format.text.size() || flags[next])
        return -1;
    const QChar digit = format.text[next];
    if (digit < u'0' || digit > u'9')
        return -1;
    const char withDigit[] = {code[0].toLatin1(), code[1].toLatin1(), char(digit.unicode())};
    const QLatin1StringView fold(withDigit, 3);
    Marked out;
    qsizetype done = 0;
    for (qsizetype hit = at; hit >= 0; hit = indexOfCode(format.text, flags, fold, done)) {
        out.append(format, done, hit - done);
        out.append(QString(code), 0);
        done = hit + fold.size();
    }
    out.append(format, done, format.text.size() - done);
    format = std::move(out);
    return digit.unicode() - u'0';
}

void replaceNumberCodes(Marked& r, Marked& localFormat, QLatin1StringView code, QLatin1StringView zCode,
                        int number, int maxLen, bool atLeast2) {
    // parseCodeWidth folds only localFormat, so r still holds "%S2" for the padding here. The
    // width form goes first and "%SZ" next, because "%S" is a prefix of both: if "%S" were
    // replaced first, "%SZ" would end up as the number followed by "Z".
    const int n = parseCodeWidth(localFormat, code);
    if (n > 0) {
        const char withDigit[] = {code[0].toLatin1(), code[1].toLatin1(), char('0' + n)};
        replaceCode(r, QLatin1StringView(withDigit, 3), [&] { return PadNumber(number, n); });
    }
    // E.g. season 2 with a stored width of 1 gives "02" when the at-least-two setting is on and
    // "2" when it is off; the episode number follows the same season setting.
    const int width = (atLeast2 && maxLen < 2) ? 2 : maxLen;
    replaceCode(r, zCode, [&] { return PadNumber(number, width); });
    replaceCode(r, code, [&] { return QString::number(number); });
}

// One left-to-right pass: "%.X" becomes "." + value, "%X" the value; both vanish for an empty value.
// valueOf is only asked for when a code is there.
template <typename Value> void replaceMediaCode(Marked& m, char16_t letter, const Value& valueOf) {
    // E.g. with video format "720p", "Title%.F" becomes "Title.720p"; with an empty one it becomes
    // "Title", because the dot vanishes with the value.
    const QStringView t = m.text;
    const char* flags = m.fromValue.constData();
    const char16_t lower = AsciiLower(letter);
    auto plainAt = [&](qsizetype i) {
        return i + 1 < t.size() && AsciiLower(t[i + 1].unicode()) == lower && fromFormat(flags, i, 2);
    };
    auto dotAt = [&](qsizetype i) {
        return i + 2 < t.size() && t[i + 1] == u'.' && AsciiLower(t[i + 2].unicode()) == lower &&
               fromFormat(flags, i, 3);
    };
    qsizetype i = t.indexOf(u'%');
    // Skips every "%" that does not start this letter's code; both forms need all of their
    // characters to come from the format.
    while (i >= 0 && !dotAt(i) && !plainAt(i))
        i = t.indexOf(u'%', i + 1);
    if (i < 0)
        return;
    const QString value = valueOf();
    Marked out;
    out.reserve(t.size() + value.size() + 1);
    qsizetype done = 0;
    while (i >= 0) {
        out.append(m, done, i - done);
        if (dotAt(i)) {
            if (!value.isEmpty()) {
                // The inserted dot is flagged as data like the value, so neutraliseData and
                // trimDataLevels treat it as data.
                out.append(u".", 1);
                out.append(value, 1);
            }
            done = i + 3;
        } else {
            out.append(value, 1);
            done = i + 2;
        }
        // t still views the old text, which lives until the move below; the search resumes after
        // the code just replaced.
        i = t.indexOf(u'%', done);
        while (i >= 0 && !dotAt(i) && !plainAt(i))
            i = t.indexOf(u'%', i + 1);
    }
    out.append(m, done, t.size() - done);
    m = std::move(out);
}

Marked expand(const Marked& format, const EpisodeValues& v, bool pathMode, const NamingSettings& s) {
    // Every code starts with "%", and values only enter through codes.
    if (!format.text.contains(u'%'))
        return {};
    // Each value is made only when its code is there.
    const auto titled = [&s](const QString& text) {
        return recase(CleanProviderText(text), s.SetCapsTitles);
    };
    // clean gives a callable that cleans the text only when it is called; it keeps a reference to
    // a field of v, which outlives every call.
    const auto clean = [](const QString& text) { return [&text] { return CleanProviderText(text); }; };

    Marked r = format;
    Marked localFormat = format;
    // Longer codes go first, because "%N" would otherwise take the start of "%NFY" and "%NY", and
    // "%T" the start of "%TVDBID".
    replaceCode(r, QLatin1StringView("%NFY"), [&] { return titled(v.NameYear); });
    replaceCode(r, QLatin1StringView("%NY"),
                [&] { return titled(v.NameYearDefault ? v.NameYear : v.ShowTitle); });
    replaceCode(r, QLatin1StringView("%N"), [&] { return titled(v.ShowTitle); });
    replaceCode(r, QLatin1StringView("%TVDBID"), clean(v.TVDBID));
    replaceCode(r, QLatin1StringView("%T"), [&] { return titled(v.EpisodeTitle); });
    replaceCode(r, QLatin1StringView("%D"), clean(v.FirstAired));
    replaceCode(r, QLatin1StringView("%Y"), clean(v.FirstAiredYear));
    replaceNumberCodes(r, localFormat, QLatin1StringView("%S"), QLatin1StringView("%SZ"), v.Season,
                       v.MaxLenSeason, s.SeasonNrAtLeast2Chars);
    replaceNumberCodes(r, localFormat, QLatin1StringView("%E"), QLatin1StringView("%EZ"), v.Episode,
                       v.MaxLenEpisode, s.SeasonNrAtLeast2Chars);

    replaceMediaCode(r, u'A', clean(v.AudioCodec));
    replaceMediaCode(r, u'C', clean(v.AudioChannels));
    replaceMediaCode(r, u'L', clean(v.AudioLayout));
    // E.g. "H264" becomes "x264". This happens only when the cleaned codec holds "26", and then
    // only its first h, of either case, turns into a lower-case x.
    replaceMediaCode(r, u'V', [&] {
        QString videoCodec = CleanProviderText(v.VideoCodec);
        if (s.ReplaceH264 && videoCodec.contains(QLatin1StringView("26"))) {
            const qsizetype h = videoCodec.indexOf(u'h', 0, Qt::CaseInsensitive);
            if (h >= 0)
                videoCodec[h] = u'x';
        }
        return videoCodec;
    });
    replaceMediaCode(r, u'R', clean(v.VideoResolution));
    replaceMediaCode(r, u'F', clean(v.VideoFormat));

    // If r still equals the folded format, no code took a value and the result is empty, so a
    // format without codes yields an empty name.
    if (r.text == localFormat.text)
        return {};
    applyReplaceChars(r, pathMode, s.ReplaceChars);
    neutraliseData(r, pathMode);
    return r;
}

struct Block {
    qsizetype start;
    qsizetype length;
};

// The matches of "[[](.*?)[]]": an opening bracket up to the nearest closing one, left to right.
QList<Block> repeatBlocks(QStringView text) {
    // E.g. "a[b[c]d]" gives the single block "[b[c]". An opening bracket with no closing one after
    // it ends the search.
    QList<Block> blocks;
    qsizetype open = text.indexOf(u'[');
    while (open >= 0) {
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        blocks.append({open, close - open + 1});
        open = text.indexOf(u'[', close + 1);
    }
    return blocks;
}

void removeBrackets(Marked& m) {
    qsizetype w = 0;
    // Every bracket goes, whether it came from the format or with a value; flags move along with
    // their characters.
    for (qsizetype i = 0; i < m.text.size(); ++i) {
        const QChar c = m.text[i];
        if (c == u'[' || c == u']')
            continue;
        m.text[w] = c;
        m.fromValue[w] = m.fromValue[i];
        ++w;
    }
    m.text.truncate(w);
    m.fromValue.truncate(w);
}

void removeRepeatBlocks(Marked& m) {
    const QList<Block> blocks = repeatBlocks(m.text);
    if (blocks.isEmpty())
        return;
    Marked out;
    qsizetype done = 0;
    for (const Block& b : blocks) {
        out.append(m, done, b.start - done);
        done = b.start + b.length;
    }
    out.append(m, done, m.text.size() - done);
    m = std::move(out);
}

EpisodeValues withoutMedia(EpisodeValues v) {
    v.AudioCodec.clear();
    v.AudioChannels.clear();
    v.AudioLayout.clear();
    v.VideoCodec.clear();
    v.VideoResolution.clear();
    v.VideoFormat.clear();
    return v;
}

} // namespace

NamingSettings NamingSettingsFrom(const TPrefs& prefs) {
    NamingSettings s;
    s.EnableFFprobe = prefs.EnableFFprobe;
    s.SetCapsTitles = prefs.SetCapsTitles;
    s.SeasonNrAtLeast2Chars = prefs.SeasonNrAtLeast2Chars;
    s.ReplaceH264 = prefs.ReplaceH264;
    s.SetCapsExtensions = prefs.SetCapsExtensions;
    s.ReplaceChars = prefs.ReplaceChars;
    return s;
}

QString PadNumber(int number, int width) {
    // Widened to qint64 so that taking the magnitude of the smallest int cannot overflow; e.g.
    // PadNumber(-7, 3) gives "-007".
    QString digits = QString::number(qAbs(qint64(number)));
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    if (number < 0)
        digits.prepend(u'-');
    return digits;
}

QString CapitalizeFirstLetter(const QString& text) {
    if (text.isEmpty())
        return text;
    QString s = AsciiLower(text);
    s[0] = QChar(AsciiUpper(s[0].unicode()));
    return s;
}

int StoredWidth(qint64 width) {
    // E.g. -3 gives 0 and 500 gives 10.
    return int(std::clamp<qint64>(width, 0, 10));
}

int ParseCodeWidth(QString& format, const QString& code) {
    // Only the first two characters of code make up the folded code plus digit, as with "%S" and
    // "%E"; the whole format counts as format text.
    const QByteArray latin = code.toLatin1();
    Marked m(format, 0);
    const int n = parseCodeWidth(m, QLatin1StringView(latin));
    format = m.text;
    return n;
}

QString ApplyReplaceChars(const QString& text, bool pathMode, const TReplaceCharsList& replaceChars) {
    Marked m(text, 0);
    applyReplaceChars(m, pathMode, replaceChars);
    return m.text;
}

QString ExpandFormatCodes(const QString& format, const EpisodeValues& values, bool pathMode,
                          const NamingSettings& settings) {
    Marked m = expand(Marked(format, 0), values, pathMode, settings);
    if (pathMode && !trimDataLevels(m))
        return NameBuildingFailed;
    return m.text;
}

QString FileNameExtension(const QString& fullFileName) {
    // Only "/" counts as a folder separator. In "/a.b/file" the last dot comes before the last
    // slash, so there is no extension; "/x/show.mkv" gives ".mkv".
    const qsizetype slash = fullFileName.lastIndexOf(u'/');
    const qsizetype dot = fullFileName.lastIndexOf(u'.');
    return dot > slash ? fullFileName.mid(dot) : QString();
}

QString BuildFileNameFromRows(const QString& format, qint64 episodeId, const QList<NamingRow>& rows,
                              bool renameMode, bool addExtension, bool pathMode,
                              const NamingSettings& settings) {
    // Any negative id other than ExampleMultiEpisodeID keeps the single example episode and its
    // extension.
    EpisodeValues values = ExampleEpisode;
    QString extension = ExampleEpisode.Extension;
    Marked result(format, 0);

    if (episodeId >= 0) {
        if (rows.isEmpty())
            return NameBuildingFailed;
        // Missing facts give empty media values in rename mode, never the example's.
        auto fileMedia = [&](const EpisodeValues& row) {
            return settings.EnableFFprobe ? row : withoutMedia(row);
        };
        const NamingRow& first = rows.first();
        // Rename mode names the file: the first row's values with its media (or none) and the
        // extension of its file. Preview keeps the example's media and extension with the
        // episode's own values.
        if (renameMode) {
            values = fileMedia(first);
            extension = FileNameExtension(first.FullFileName);
        } else {
            const EpisodeValues example = values;
            values = first;
            values.AudioCodec = example.AudioCodec;
            values.AudioChannels = example.AudioChannels;
            values.AudioLayout = example.AudioLayout;
            values.VideoCodec = example.VideoCodec;
            values.VideoResolution = example.VideoResolution;
            values.VideoFormat = example.VideoFormat;
        }
        // Each bracket block is expanded once for every further episode and the pieces are joined.
        // E.g. "S%SZE%EZ[E%EZ]" for episodes 7 and 8 turns its block into "E08", and the later
        // expansion of the first row gives "S02E07E08".
        if (rows.size() > 1) {
            const QString before = result.text;
            for (const Block& b : repeatBlocks(before)) {
                const Marked block(before.mid(b.start, b.length), 0);
                Marked repeated;
                for (qsizetype i = 1; i < rows.size(); ++i) {
                    const Marked one = expand(block, renameMode ? fileMedia(rows[i]) : EpisodeValues(rows[i]),
                                              pathMode, settings);
                    repeated.append(one, 0, one.text.size());
                }
                removeBrackets(repeated);
                // The repeated text keeps its data flags, so the later expansion cannot read codes
                // inside it. A block without any code expands to nothing and simply vanishes.
                replaceText(result, block.text, repeated);
            }
        }
    } else if (episodeId == ExampleMultiEpisodeID) {
        const QString before = result.text;
        for (const Block& b : repeatBlocks(before)) {
            const Marked block(before.mid(b.start, b.length), 0);
            Marked repeated = expand(block, ExampleSecondEpisode, pathMode, settings);
            removeBrackets(repeated);
            replaceText(result, block.text, repeated);
        }
    }

    // Blocks still present, with one row or the plain example, are dropped whole: "S%SZE%EZ[E%EZ]"
    // for a single episode gives "S02E07".
    removeRepeatBlocks(result);
    Marked expanded = expand(result, values, pathMode, settings);
    if (pathMode && !trimDataLevels(expanded))
        return NameBuildingFailed;
    QString name = std::move(expanded.text);

    // Blanks at both ends are removed, including any that a value brought in.
    qsizetype a = 0, b = name.size();
    while (a < b && isBlank(name[a]))
        ++a;
    while (b > a && isBlank(name[b - 1]))
        --b;
    name = name.mid(a, b - a);

    // An empty name gets no extension. SetCapsExtensions 1 upper-cases the extension and any other
    // value lower-cases it; in rename mode, a file with no dot after its last slash gives no
    // extension.
    if (addExtension && !name.isEmpty())
        name += settings.SetCapsExtensions == 1 ? AsciiUpper(extension) : AsciiLower(extension);
    return name;
}
