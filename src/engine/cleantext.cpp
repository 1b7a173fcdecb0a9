/*
 * Turns text from outside sources into forms fit for names, labels and log lines.
 * CleanProviderText is the base step: it scans for the first character that needs work, returns
 * the input untouched when there is none, and otherwise rebuilds it from that point. ShownText
 * adds the removal of C1 controls. IsolatedText, IsolatedLines and IsolatedRightToLeftRuns all
 * start from ShownText and wrap its result in directional isolates. EscapeControlCharacters stands
 * apart: it makes controls visible as hex escapes instead of removing them.
 */
#include "engine/cleantext.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// U+202A..U+202E are the embedding and override controls and U+2066..U+2069 the isolates. Because
// both ranges are dropped from the data, the isolate pairs added below are the only ones in the
// result.
bool isBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// C0 (below U+0020), DEL and C1 (U+0080..U+009F); only EscapeControlCharacters uses it.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString CleanProviderText(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Fast path: finds the first character that would be changed or dropped; C1 characters are not
    // among them here.
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || c == 0x7F || isBidiControl(c))
            break;
        ++i;
    }
    if (i == n)
        return text;

    // The prefix before i is known to be clean and is copied in one piece. reserve(n) is enough
    // because each input character yields at most one output character.
    QString out = text.left(i);
    out.reserve(n);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            out += u' ';
            // CR LF counts as one break, so "a\r\nb" gives "a b" and not "a  b".
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t') {
            out += u' ';
        } else if (!(c < 0x20 || c == 0x7F || isBidiControl(c))) {
            out += QChar(c);
        }
    }
    return out;
}

QString ShownText(const QString& text) {
    // Shown, a C1 control would be a box; names keep them, as they keep every other character.
    QString clean = CleanProviderText(text);
    // Runs after CleanProviderText, so only U+0080..U+009F remain to be dropped here.
    clean.removeIf([](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; });
    return clean;
}

QString IsolatedText(const QString& text) {
    const QString clean = ShownText(text);
    // U+2068 is the first-strong isolate, so the wrapped text takes its direction from its own
    // first strong letter.
    return clean.isEmpty() ? clean : QChar(0x2068) + clean + QChar(0x2069);
}

QString IsolatedLines(const QString& text) {
    // The text is split before it is cleaned; CleanProviderText would otherwise turn the line
    // breaks into blanks.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineBreak);
    for (QString& line : lines)
        line = IsolatedText(line);
    return lines.join(QLatin1Char('\n'));
}

QString IsolatedRightToLeftRuns(const QString& text) {
    const QString clean = ShownText(text);
    QString out;
    qsizetype copied = 0; // clean[0, copied) is in out
    qsizetype runStart = -1;
    qsizetype runEnd = -1; // past the run's last right-to-left letter
    // Copies the text between the last run and this one, then the run from runStart to runEnd
    // between U+2067 and U+2069. Digits or brackets after the run's last right-to-left letter lie
    // beyond runEnd and stay outside.
    const auto closeRun = [&] {
        out += QStringView(clean).mid(copied, runStart - copied);
        out += QChar(0x2067);
        out += QStringView(clean).mid(runStart, runEnd - runStart);
        out += QChar(0x2069);
        copied = runEnd;
        runStart = -1;
    };
    for (qsizetype i = 0; i < clean.size();) {
        char32_t c = clean[i].unicode();
        qsizetype next = i + 1;
        // A surrogate pair is read as one code point, so letters outside the BMP get their real
        // direction.
        if (clean[i].isHighSurrogate() && next < clean.size() && clean[next].isLowSurrogate())
            c = QChar::surrogateToUcs4(clean[i], clean[next++]);
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirR || d == QChar::DirAL) {
            if (runStart < 0)
                runStart = i;
            runEnd = next;
        } else if (d == QChar::DirL && runStart >= 0) {
            closeRun();
        }
        i = next;
    }
    if (runStart >= 0)
        closeRun();
    // No right-to-left letter was found, so the cleaned text is returned unchanged.
    if (out.isEmpty())
        return clean;
    out += QStringView(clean).mid(copied);
    return out;
}

QString EscapeControlCharacters(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isControl(c)) {
            out += QLatin1String("\\x");
            // c is below U+00A0 here, so c >> 4 is at most 9 and the escape always has two digits,
            // e.g. U+001B gives "\x1B".
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        } else {
            out += ch;
        }
    }
    return out;
}
