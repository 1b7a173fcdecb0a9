// Makes one request and reports this process's peak resident memory around it, for the transport
// test's memory bound. Arguments: a small address to load the network code first, the address of the
// large reply, "text" or "picture", and the most a reply may hold (bytes). Prints
// "<baseline> <peak> <error>" (bytes) on one line.

#include "catalogue/https.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// VmHWM of /proc/self/status in bytes; -1 when it cannot be read.
qint64 peakResident() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    QTemporaryDir folder;
    const QString saveTo =
        args[3] == QLatin1String("picture") ? folder.filePath(QStringLiteral("x.jpg")) : QString();
    SetHttpsTimeout(std::chrono::seconds(60));
    const qint64 cap = args[4].toLongLong();
    SetHttpsReplyCaps(cap, cap);
    HttpsRequest(args[1], QString(), QString(), QString(), false, saveTo);
    const qint64 baseline = peakResident();
    QString error;
    HttpsRequest(args[2], QString(), QString(), QString(), false, saveTo, &error);
    std::printf("%lld %lld %s\n", static_cast<long long>(baseline), static_cast<long long>(peakResident()),
                qPrintable(error));
    return 0;
}
