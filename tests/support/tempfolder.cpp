/*
 * Temporary test folders on POSIX, plus ways to fill them with entries Qt cannot make: FIFOs,
 * sockets and names that are not UTF-8. TempFolder's methods resolve relative names through path
 * and create missing parent folders first. When the object goes, removeTree deletes the whole tree
 * by bytes.
 */
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

bool removeTree(const QString& path) {
    const auto removeEntry = [](const char* name, const struct stat*, int, struct FTW*) {
        // An entry already gone counts as removed; any other failure stops the walk.
        return ::remove(name) == 0 || errno == ENOENT ? 0 : -1;
    };
    // FTW_DEPTH visits a folder's contents before the folder, so each folder is empty when it is
    // removed; FTW_PHYS keeps links from being followed; at most 16 descriptors stay open.
    return ::nftw(QFile::encodeName(path).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/tallowmere-test-XXXXXX")) {
    // QTemporaryDir cannot name entries whose names are no valid UTF-8, so it would leave them.
    m_dir.setAutoRemove(false);
}

TempFolder::~TempFolder() {
    if (m_dir.isValid())
        removeTree(m_dir.path());
}

QString TempFolder::path(const QString& name) const {
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

QString TempFolder::writeFile(const QString& name, const QByteArray& content) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return file;
}

QByteArray TempFolder::readFile(const QString& name) const {
    // Absolute names are read as they are; a missing file and an empty one both give empty bytes.
    QFile f(QFileInfo(name).isAbsolute() ? name : path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempFolder::mkdir(const QString& name) const {
    return QDir().mkpath(path(name));
}

QString TempFolder::makeFifo(const QString& name) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0 ? file : QString();
}

QString TempFolder::makeSocket(const QString& name) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(file);
    // The path must leave room for the terminating zero already in the zeroed address; a name that
    // exactly fills sun_path is refused.
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return QString();
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return QString();
    // The socket's file stays when the socket is closed.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound ? file : QString();
}

bool TempFolder::writeRawName(const QByteArray& name) const {
    QByteArray file = QFile::encodeName(path());
    const QList<QByteArray> parts = name.split('/');
    // Every part but the last is a folder: "a/b/c" makes a and a/b, then the file c.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        file += '/' + parts[i];
        if (::mkdir(file.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    file += '/' + parts.last();
    // O_EXCL makes an existing file a failure.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

QProcessEnvironment homeEnvironment(const QString& home) {
    // Starts empty, so the environment holds only these two variables.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    return env;
}

} // namespace testsupport
