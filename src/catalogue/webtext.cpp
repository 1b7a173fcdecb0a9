/*
 * Holds the text helpers used by the provider clients: quoting a string as a double-quoted SQL
 * literal, stripping leading markup tags, and percent-encoding text for URLs. Each helper works on
 * its input and returns a new string.
 */
#include "catalogue/webtext.h"

QString SQLQuote(const QString& text) {
    QString inner = text;
    if (inner.startsWith(QLatin1Char('"')))
        inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char('"')))
        inner.chop(1);
    // Worked example: the input "a"b" loses its outer quotes to give a"b, the inner quote is
    // doubled to a""b, and the result is "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString StripHTMLTags(const QString& text) {
    // Once a tag is removed nothing before it holds "<" or ">", so the search goes on from there.
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        const qsizetype close = text.indexOf(QLatin1Char('>'), pos);
        // The loop stops at a ">" that comes before the next "<". For example, "a>b<c>d" is
        // returned whole.
        if (open < 0 || close < 0 || close < open)
            break;
        out += QStringView(text).mid(pos, open - pos);
        pos = close + 1;
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString PercentEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // The cast to unsigned keeps UTF-8 bytes of 128 and above from shifting to negative table
        // indexes; "é" encodes as "%C3%A9".
        const auto b = static_cast<unsigned char>(c);
        const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          b == '-' || b == '.' || b == '/' || b == ':' || b == '_' || b == '~';
        if (kept) {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        }
    }
    // The output is pure ASCII, so converting it as Latin-1 keeps every character.
    return QString::fromLatin1(out);
}
