#include "engine/cleantext.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool isBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString CleanProviderText(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || c == 0x7F || isBidiControl(c))
            break;
        ++i;
    }
    if (i == n)
        return text;

    QString out = text.left(i);
    out.reserve(n);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            out += u' ';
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
    clean.removeIf([](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; });
    return clean;
}

QString IsolatedText(const QString& text) {
    const QString clean = ShownText(text);
    return clean.isEmpty() ? clean : QChar(0x2068) + clean + QChar(0x2069);
}

QString IsolatedLines(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineBreak);
    for (QString& line : lines)
        line = IsolatedText(line);
    return lines.join(QLatin1Char('\n'));
}

QString EscapeControlCharacters(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isControl(c)) {
            out += QLatin1String("\\x");
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        } else {
            out += ch;
        }
    }
    return out;
}
