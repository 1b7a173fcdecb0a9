#pragma once

#include <QByteArray>

namespace testsupport {

// data in gzip format (RFC 1952), built from the zlib stream of qCompress.
QByteArray gzipData(const QByteArray& data);

// A gzip stream that never ends: head once, then chunk over and over. Each chunk inflates to about
// 1 MB of blanks from less than 7 KB, and no chunk closes the stream.
struct EndlessGzip {
    QByteArray head;
    QByteArray chunk;
};
EndlessGzip endlessGzipOfBlanks();

} // namespace testsupport
