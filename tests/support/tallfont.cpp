/*
 * Assembles a minimal TrueType font in memory and registers it with Qt's font database. Bytes
 * writes each table big-endian. tallFont builds the tables from the character range and metrics,
 * sorts them by tag and puts a directory in front that holds each table's checksum, offset and
 * length.
 */
#include "support/tallfont.h"

#include <QByteArray>
#include <QDataStream>
#include <QFontDatabase>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <utility>

namespace {

// One font table: its four-byte tag and its unpadded contents.
struct Table {
    QByteArray tag;
    QByteArray data;
};

// Big-endian writer of a table.
class Bytes {
public:
    // m_data is declared before m_out, so it exists when the stream is bound to it; QDataStream
    // writes big-endian by default.
    Bytes() : m_out(&m_data, QIODevice::WriteOnly) {}
    Bytes& u16(quint16 v) {
        m_out << v;
        return *this;
    }
    Bytes& s16(qint16 v) {
        m_out << v;
        return *this;
    }
    Bytes& u32(quint32 v) {
        m_out << v;
        return *this;
    }
    Bytes& raw(const QByteArray& b) {
        m_out.writeRawData(b.constData(), int(b.size()));
        return *this;
    }
    Bytes& zeros(int n) {
        for (int i = 0; i < n; ++i)
            m_out << quint8(0);
        return *this;
    }
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
    QDataStream m_out;
};

// Takes data by value, so padding to a multiple of four bytes never touches the caller's table;
// sums the bytes as big-endian 32-bit words, wrapping on overflow.
quint32 checksum(QByteArray data) {
    while (data.size() % 4)
        data.append('\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4)
        sum += (quint32(quint8(data[i])) << 24) | (quint32(quint8(data[i + 1])) << 16) |
               (quint32(quint8(data[i + 2])) << 8) | quint32(quint8(data[i + 3]));
    return sum;
}

// A TrueType font named family that maps first..last to empty glyphs of no width; ascent and descent
// in units of 1000 per em.
QByteArray tallFont(const QString& family, char16_t first, char16_t last, int ascent, int descent) {
    // Glyph 0 plus one glyph per mapped character: 0x2066..0x2069 gives 1 + 4 = 5.
    const int numGlyphs = 1 + (last - first + 1);
    QList<Table> tables;
    // One Unicode map (format 4): the segment first..last onto glyphs 1.., then the closing segment.
    Bytes cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(4).u16(32).u16(0).u16(4).u16(4).u16(1).u16(0);
    // The delta 1 - first wraps modulo 65536, so first maps to glyph 1 and each later code to the
    // next: 0x2067 + (1 - 0x2066) = 2.
    cmap.u16(last).u16(0xFFFF).u16(0).u16(first).u16(0xFFFF).u16(quint16(1 - first)).u16(1).u16(0).u16(0);
    tables.append({"cmap", cmap.data()});
    // Every glyph empty: all its offsets in the short glyph index are 0.
    tables.append({"glyf", QByteArray(4, '\0')});
    Bytes head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(1000).zeros(16);
    head.s16(0).s16(qint16(-descent)).s16(500).s16(qint16(ascent)).u16(0).u16(8).s16(2).s16(0).s16(0);
    tables.append({"head", head.data()});
    Bytes hhea;
    hhea.u32(0x00010000).s16(qint16(ascent)).s16(qint16(-descent)).s16(0).u16(500).s16(0).s16(0).s16(500);
    hhea.s16(1).s16(0).s16(0).zeros(8).s16(0).u16(numGlyphs);
    tables.append({"hhea", hhea.data()});
    Bytes hmtx;
    // Only glyph 0 has an advance (500); every mapped glyph gets 0.
    hmtx.u16(500).s16(0);
    for (int g = 1; g < numGlyphs; ++g)
        hmtx.u16(0).s16(0);
    tables.append({"hmtx", hmtx.data()});
    Bytes loca;
    // One offset more than there are glyphs, all zero, so every glyph has zero length.
    loca.zeros(2 * (numGlyphs + 1));
    tables.append({"loca", loca.data()});
    Bytes maxp;
    maxp.u32(0x00010000).u16(numGlyphs).zeros(8).u16(2).zeros(16);
    tables.append({"maxp", maxp.data()});
    Bytes name;
    const QList<std::pair<int, QString>> names{
        {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, QString(family).remove(u' ')}};
    QByteArray strings;
    Bytes records;
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        // Big-endian UTF-16 by hand: the high byte, then the low byte of each unit.
        for (QChar c : text)
            utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        // Each record is 12 bytes; its string offset counts from the start of the string storage.
        records.u16(3)
            .u16(1)
            .u16(0x409)
            .u16(quint16(id))
            .u16(quint16(utf16.size()))
            .u16(quint16(strings.size()));
        strings += utf16;
    }
    // String storage starts after the 6-byte header and the records: 6 + 12 × 4 = 54.
    name.u16(0)
        .u16(quint16(names.size()))
        .u16(quint16(6 + 12 * names.size()))
        .raw(records.data())
        .raw(strings);
    tables.append({"name", name.data()});
    Bytes os2;
    os2.u16(4).s16(500).u16(400).u16(5).u16(0).zeros(20).s16(0).zeros(10).zeros(16).raw("NONE");
    os2.u16(0x40).u16(first).u16(last).s16(qint16(ascent)).s16(qint16(-descent)).s16(0);
    os2.u16(quint16(ascent)).u16(quint16(descent)).u32(1).u32(0).s16(500).s16(700).u16(0).u16(32).u16(0);
    tables.append({"OS/2", os2.data()});
    Bytes post;
    post.u32(0x00030000).u32(0).s16(-100).s16(50).zeros(20);
    tables.append({"post", post.data()});
    // Tags compare as bytes, so uppercase sorts first: OS/2 comes before cmap, and post comes
    // last.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });

    // The table directory, its tables in the order of their tags, each padded to four bytes.
    Bytes font;
    const quint16 n = quint16(tables.size());
    font.u32(0x00010000).u16(n).u16(128).u16(3).u16(quint16(n * 16 - 128));
    // Tables start after the 12-byte header and a 16-byte entry per table: with these 10 tables,
    // at 172.
    quint32 offset = 12 + 16 * n;
    QByteArray body;
    for (const Table& t : tables) {
        font.raw(t.tag).u32(checksum(t.data)).u32(offset).u32(quint32(t.data.size()));
        QByteArray padded = t.data;
        while (padded.size() % 4)
            padded.append('\0');
        body += padded;
        // Offsets advance by the padded size, keeping every table four-byte aligned, while the
        // directory records the unpadded length.
        offset += quint32(padded.size());
    }
    return font.data() + body;
}

} // namespace

namespace testsupport {

bool AddTallIsolateFont() {
    // A negative id from addApplicationFontFromData means the data was not accepted.
    return QFontDatabase::addApplicationFontFromData(
               tallFont(QStringLiteral("Tall Isolates"), 0x2066, 0x2069, 1600, 700)) >= 0;
}

} // namespace testsupport
