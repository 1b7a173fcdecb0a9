#include "support/gzipdata.h"

#include <QtGlobal>

namespace testsupport {

namespace {

// Deflate's bit order (RFC 1951): fields least significant bit first, Huffman codes most significant
// bit first.
class BitWriter {
public:
    void put(quint32 value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if ((value >> i) & 1u)
                m_byte |= quint8(1u << m_used);
            if (++m_used == 8)
                flush();
        }
    }
    void code(quint32 code, int bits) {
        for (int i = bits - 1; i >= 0; --i)
            put((code >> i) & 1u, 1);
    }
    QByteArray bytes() const { return m_out; }
    void align() {
        if (m_used > 0)
            flush();
    }

private:
    void flush() {
        m_out += char(m_byte);
        m_byte = 0;
        m_used = 0;
    }
    QByteArray m_out;
    quint8 m_byte = 0;
    int m_used = 0;
};

// A block of fixed codes that is not the last (an optional literal, then copies of 258 bytes at
// distance 1), followed by an empty stored block that brings the stream to a byte boundary.
QByteArray deflateBlock(int literal, int copies) {
    BitWriter w;
    w.put(0, 1); // not the final block
    w.put(1, 2); // fixed codes
    if (literal >= 0)
        w.code(0x30 + quint32(literal), 8);
    for (int i = 0; i < copies; ++i) {
        w.code(0xC5, 8); // length 258
        w.code(0, 5);    // distance 1
    }
    w.code(0, 7); // end of block
    w.put(0, 1);
    w.put(0, 2); // stored
    w.align();
    w.put(0x0000, 16);
    w.put(0xFFFF, 16);
    return w.bytes();
}

const QByteArray GzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);

} // namespace

QByteArray gzipData(const QByteArray& data) {
    const QByteArray zlib = qCompress(data, 9).mid(4); // without Qt's length prefix
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    QByteArray out = GzipHeader;
    out += zlib.mid(2, zlib.size() - 6); // the raw deflate data between zlib's header and checksum
    for (const quint32 v : {crc, quint32(data.size())})
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    return out;
}

EndlessGzip endlessGzipOfBlanks() {
    return {GzipHeader + deflateBlock(' ', 0), deflateBlock(-1, 4096)};
}

} // namespace testsupport
