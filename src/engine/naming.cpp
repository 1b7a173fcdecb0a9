#include "engine/naming.h"

#include "catalogue/prefs.h"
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

const EpisodeValues ExampleSecondEpisode = makeSecondExample();

namespace {

EpisodeValues makeSecondExample() {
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

// Codes are ASCII; they match ignoring the case of A-Z only.
bool codeAt(QStringView text, qsizetype pos, QLatin1StringView code) {
    if (pos + code.size() > text.size())
        return false;
    for (qsizetype k = 0; k < code.size(); ++k) {
        if (AsciiLower(text[pos + k].unicode()) != AsciiLower(char16_t(code[k].unicode())))
            return false;
    }
    return true;
}

qsizetype indexOfCode(QStringView text, QLatin1StringView code, qsizetype from = 0) {
    for (qsizetype i = text.indexOf(u'%', from); i >= 0; i = text.indexOf(u'%', i + 1)) {
        if (codeAt(text, i, code))
            return i;
    }
    return -1;
}

// Every occurrence of code becomes value (flagged as data).
void replaceCode(Marked& m, QLatin1StringView code, const QString& value) {
    qsizetype hit = indexOfCode(m.text, code);
    if (hit < 0)
        return;
    Marked out;
    out.reserve(m.text.size() + value.size());
    qsizetype done = 0;
    while (hit >= 0) {
        out.append(m, done, hit - done);
        out.append(value, 1);
        done = hit + code.size();
        hit = indexOfCode(m.text, code, done);
    }
    out.append(m, done, m.text.size() - done);
    m = std::move(out);
}

// Every occurrence of what (ignoring case), scanning left to right without rescanning inserted
// text, becomes with. The inserted text counts as data when any replaced character did.
void replaceText(Marked& m, const QString& what, const Marked& with) {
    if (what.isEmpty())
        return;
    qsizetype hit = m.text.indexOf(what, 0, Qt::CaseInsensitive);
    if (hit < 0)
        return;
    Marked out;
    out.reserve(m.text.size() + with.text.size());
    qsizetype done = 0;
    while (hit >= 0) {
        out.append(m, done, hit - done);
        const char* flags = m.fromValue.constData() + hit;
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
        if (pathMode && rc.Original.contains(u'\\'))
            continue;
        replaceText(m, rc.Original, Marked(rc.Replacement, 0));
    }
}

bool isBlank(QChar c) {
    return c.unicode() < 33;
}

// A folder separator that came with data becomes "_", and so does every data dot of a name
// segment that would read "." or ".." (blanks around it ignored, as the name is trimmed later).
void neutraliseData(Marked& m) {
    QChar* t = m.text.data();
    const char* flag = m.fromValue.constData();
    const qsizetype n = m.text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (flag[i] && (t[i] == u'/' || t[i] == u'\\'))
            t[i] = u'_';
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && t[i] != u'/' && t[i] != u'\\')
            continue;
        qsizetype a = start, b = i;
        while (a < b && isBlank(t[a]))
            ++a;
        while (b > a && isBlank(t[b - 1]))
            --b;
        const qsizetype len = b - a;
        if ((len == 1 || len == 2) && t[a] == u'.' && t[b - 1] == u'.') {
            for (qsizetype k = a; k < b; ++k) {
                if (flag[k])
                    t[k] = u'_';
            }
        }
        start = i + 1;
    }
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
        return text;
    }
}

void replaceNumberCodes(Marked& r, QString& localFormat, QLatin1StringView code, QLatin1StringView zCode,
                        int number, int maxLen, bool atLeast2) {
    const int n = ParseCodeWidth(localFormat, QString(code));
    if (n > 0) {
        const char withDigit[] = {code[0].toLatin1(), code[1].toLatin1(), char('0' + n)};
        replaceCode(r, QLatin1StringView(withDigit, 3), PadNumber(number, n));
    }
    const int width = (atLeast2 && maxLen < 2) ? 2 : maxLen;
    replaceCode(r, zCode, PadNumber(number, width));
    replaceCode(r, code, QString::number(number));
}

// One left-to-right pass: "%.X" becomes "." + value, "%X" the value; both vanish for an empty value.
void replaceMediaCode(Marked& m, char16_t letter, const QString& value) {
    const QStringView t = m.text;
    const char16_t lower = AsciiLower(letter);
    auto plainAt = [&](qsizetype i) { return i + 1 < t.size() && AsciiLower(t[i + 1].unicode()) == lower; };
    auto dotAt = [&](qsizetype i) {
        return i + 2 < t.size() && t[i + 1] == u'.' && AsciiLower(t[i + 2].unicode()) == lower;
    };
    qsizetype i = t.indexOf(u'%');
    while (i >= 0 && !dotAt(i) && !plainAt(i))
        i = t.indexOf(u'%', i + 1);
    if (i < 0)
        return;
    Marked out;
    out.reserve(t.size() + value.size() + 1);
    qsizetype done = 0;
    while (i >= 0) {
        out.append(m, done, i - done);
        if (dotAt(i)) {
            if (!value.isEmpty()) {
                out.append(u".", 1);
                out.append(value, 1);
            }
            done = i + 3;
        } else {
            out.append(value, 1);
            done = i + 2;
        }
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
    const QString show = recase(v.ShowTitle, s.SetCapsTitles);
    const QString nameYear = recase(v.NameYear, s.SetCapsTitles);
    const QString title = recase(v.EpisodeTitle, s.SetCapsTitles);

    Marked r = format;
    QString localFormat = format.text;
    replaceCode(r, QLatin1StringView("%NFY"), nameYear);
    replaceCode(r, QLatin1StringView("%NY"), v.NameYearDefault ? nameYear : show);
    replaceCode(r, QLatin1StringView("%N"), show);
    replaceCode(r, QLatin1StringView("%TVDBID"), v.TVDBID);
    replaceCode(r, QLatin1StringView("%T"), title);
    replaceCode(r, QLatin1StringView("%D"), v.FirstAired);
    replaceCode(r, QLatin1StringView("%Y"), v.FirstAiredYear);
    replaceNumberCodes(r, localFormat, QLatin1StringView("%S"), QLatin1StringView("%SZ"), v.Season,
                       v.MaxLenSeason, s.SeasonNrAtLeast2Chars);
    replaceNumberCodes(r, localFormat, QLatin1StringView("%E"), QLatin1StringView("%EZ"), v.Episode,
                       v.MaxLenEpisode, s.SeasonNrAtLeast2Chars);

    QString videoCodec = v.VideoCodec;
    if (s.ReplaceH264 && videoCodec.contains(QLatin1StringView("26"))) {
        const qsizetype h = videoCodec.indexOf(u'h', 0, Qt::CaseInsensitive);
        if (h >= 0)
            videoCodec[h] = u'x';
    }
    replaceMediaCode(r, u'A', v.AudioCodec);
    replaceMediaCode(r, u'C', v.AudioChannels);
    replaceMediaCode(r, u'L', v.AudioLayout);
    replaceMediaCode(r, u'V', videoCodec);
    replaceMediaCode(r, u'R', v.VideoResolution);
    replaceMediaCode(r, u'F', v.VideoFormat);

    if (r.text == localFormat)
        return {};
    applyReplaceChars(r, pathMode, s.ReplaceChars);
    neutraliseData(r);
    return r;
}

struct Block {
    qsizetype start;
    qsizetype length;
};

// The matches of "[[](.*?)[]]": an opening bracket up to the nearest closing one, left to right.
QList<Block> repeatBlocks(QStringView text) {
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

int ParseCodeWidth(QString& format, const QString& code) {
    const QByteArray latin = code.toLatin1();
    const QLatin1StringView c(latin);
    const qsizetype at = indexOfCode(format, c);
    if (at < 0)
        return -1;
    const qsizetype next = at + code.size();
    if (next >= format.size())
        return -1;
    const QChar digit = format[next];
    if (digit < u'0' || digit > u'9')
        return -1;
    format.replace(code + digit, code, Qt::CaseInsensitive);
    return digit.unicode() - u'0';
}

QString ApplyReplaceChars(const QString& text, bool pathMode, const TReplaceCharsList& replaceChars) {
    Marked m(text, 0);
    applyReplaceChars(m, pathMode, replaceChars);
    return m.text;
}

QString ExpandFormatCodes(const QString& format, const EpisodeValues& values, bool pathMode,
                          const NamingSettings& settings) {
    return expand(Marked(format, 0), values, pathMode, settings).text;
}

QString FileNameExtension(const QString& fullFileName) {
    const qsizetype slash = fullFileName.lastIndexOf(u'/');
    const qsizetype dot = fullFileName.lastIndexOf(u'.');
    return dot > slash ? fullFileName.mid(dot) : QString();
}

QString BuildFileNameFromRows(const QString& format, int episodeId, const QList<NamingRow>& rows,
                              bool renameMode, bool addExtension, bool pathMode,
                              const NamingSettings& settings) {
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

    removeRepeatBlocks(result);
    QString name = expand(result, values, pathMode, settings).text;

    qsizetype a = 0, b = name.size();
    while (a < b && isBlank(name[a]))
        ++a;
    while (b > a && isBlank(name[b - 1]))
        --b;
    name = name.mid(a, b - a);

    if (addExtension && !name.isEmpty())
        name += settings.SetCapsExtensions == 1 ? AsciiUpper(extension) : AsciiLower(extension);
    return name;
}
