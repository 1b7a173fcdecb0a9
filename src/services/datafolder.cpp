#include "services/datafolder.h"

#include "services/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

const QString AppFolderName = QStringLiteral("Tallowmere");

QString userDataHome(const QProcessEnvironment& env) {
    const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    return home + QStringLiteral("/.local/share");
}

QString globalDataHome(const QProcessEnvironment& env) {
    for (const QString& dir : env.value(QStringLiteral("XDG_DATA_DIRS")).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            return dir;
    return QStringLiteral("/usr/local/share");
}

bool makeFolder(const QString& folder, QString* error) {
    if (QFileInfo(folder).isDir())
        return true;
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    if (error)
        *error = QStringLiteral("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(folder));
    return false;
}

} // namespace

bool IsPortableInstall(const QString& executablePath, const QString& installPrefix) {
    if (installPrefix.isEmpty())
        return true;
    const QString prefix = AddTrailingPathDelimiter(QDir::cleanPath(QDir(installPrefix).absolutePath()));
    const QString exe = QDir::cleanPath(QFileInfo(executablePath).absoluteFilePath());
    return !exe.startsWith(prefix);
}

bool GetAppConfigFolder(bool global, bool create, const QProcessEnvironment& env, QString& folder,
                        QString* error) {
    folder = AddTrailingPathDelimiter(
        QDir::cleanPath((global ? globalDataHome(env) : userDataHome(env)) + u'/' + AppFolderName));
    return !create || makeFolder(folder, error);
}

bool GetDataFolder(bool global, bool create, bool portableAllowed, const QString& executablePath,
                   const QString& installPrefix, const QProcessEnvironment& env, QString& folder,
                   QString* error) {
    if (portableAllowed && IsPortableInstall(executablePath, installPrefix)) {
        folder = AddTrailingPathDelimiter(QFileInfo(executablePath).absolutePath());
        return !create || makeFolder(folder, error);
    }
    return GetAppConfigFolder(global, create, env, folder, error);
}

DataFolderResolution ResolveDataPath(const QString& executablePath, const QString& installPrefix,
                                     const QProcessEnvironment& env) {
    DataFolderResolution r;
    if (IsPortableInstall(executablePath, installPrefix)) {
        QString folder;
        GetDataFolder(false, false, true, executablePath, installPrefix, env, folder);
        folder += QStringLiteral("data/");
        QString error;
        if (makeFolder(folder, &error)) {
            r.folder = folder;
            r.portable = true;
            r.ok = true;
            return r;
        }
    }
    r.ok = GetAppConfigFolder(false, true, env, r.folder, &r.error);
    return r;
}

const QString DataFolderLockName = QStringLiteral("Tallowmere.lock");
const QString AlreadyRunningText = QStringLiteral("Tallowmere is already running with this data folder.");

namespace {

// What a lock file says of its owner; pid 0 when its first line is no process id.
struct LockOwner {
    qint64 pid = 0;
    QString program;
    QString host;
};

LockOwner readLockOwner(int fd) {
    QByteArray content;
    char buffer[512];
    for (ssize_t n; content.size() < 4096 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    const QList<QByteArray> lines = content.split('\n');
    LockOwner owner;
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return owner;
    owner.pid = pid;
    owner.program = QString::fromUtf8(lines.value(1));
    owner.host = QString::fromUtf8(lines.value(2));
    return owner;
}

QString programFileName(const QString& processFolder) {
    QString name = QFileInfo(QFile::symLinkTarget(processFolder + QStringLiteral("/exe"))).fileName();
    // The system's mark of an executable removed or replaced (an upgrade) since the process started.
    const QLatin1String deleted(" (deleted)");
    if (name.endsWith(deleted))
        name.chop(deleted.size());
    return name;
}

bool ownerRunning(const LockOwner& owner) {
    // A run before ours under the same id (as in a container, whose processes start with the same ids).
    if (owner.pid == ::getpid())
        return false;
    if (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH)
        return false;
    // The id taken by another program since (after a restart) does not count; a process whose program
    // cannot be seen does.
    const QString running = programFileName(QStringLiteral("/proc/%1").arg(owner.pid));
    return running.isEmpty() || owner.program.isEmpty() || running == owner.program;
}

// The path names the open file itself (not a link to it).
bool sameFile(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Another open file holds the flock: a running copy (or one that is judging this file right now).
bool flockedElsewhere(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(n, 0);
    }
    return true;
}

QString printable(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isPrint())
            out += c;
    return out;
}

} // namespace

DataFolderLock::~DataFolderLock() {
    if (sameFile(m_fd, m_file))
        ::unlink(m_file.constData());
    ::close(m_fd);
}

std::unique_ptr<DataFolderLock> LockDataFolder(const QString& folder, QString& error) {
    const QString file = AddTrailingPathDelimiter(folder) + DataFolderLockName;
    const QByteArray path = QFile::encodeName(file);
    const QString lockedText = QStringLiteral("Cannot lock the data folder: ");
    const auto cannotLock = [&](const QString& why) {
        error = lockedText + why + u'\n' + file;
        return nullptr;
    };
    const auto systemError = [&](int code) { return cannotLock(qt_error_string(code)); };
    // Set when the last round found the lock held by a process it does not name as running: a copy
    // between making the file and writing its id into it, or one judging it; the next round sees
    // what that copy did.
    bool heldByAnother = false;
    // A stale lock removed here may be replaced at once by a copy starting at the same moment, which
    // the next round finds.
    for (int round = 0; round < 3; ++round) {
        heldByAnother = false;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Held from the start: a copy that finds the file still empty takes it for stale only when
            // its flock came first, and then removes it; so does a copy removing a stale one meanwhile.
            if (flockedElsewhere(fd) || !sameFile(fd, path)) {
                ::close(fd);
                continue;
            }
            const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n' +
                                     programFileName(QStringLiteral("/proc/self")).toUtf8() + '\n' +
                                     QSysInfo::machineHostName().toUtf8() + '\n';
            if (!writeAll(fd, owner)) {
                const int code = errno;
                ::unlink(path.constData());
                ::close(fd);
                return systemError(code);
            }
            return std::unique_ptr<DataFolderLock>(new DataFolderLock(path, fd));
        }
        if (errno != EEXIST)
            return systemError(errno);

        // Only a regular file is a lock: a link is not followed, a FIFO not waited on, a device not
        // opened. What is there is looked at before it is opened, and again once open in case it was
        // replaced meanwhile (then the next round looks at the new one).
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            return systemError(errno);
        }
        if (!S_ISREG(st.st_mode))
            return cannotLock(QStringLiteral("the lock file is not a regular file but ") +
                              FileKindName(st.st_mode));
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP || errno == ENXIO)
                continue;
            return systemError(errno);
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        const bool held = flockedElsewhere(fd);
        const LockOwner owner = readLockOwner(fd);
        if (owner.pid != 0 && !owner.host.isEmpty() && owner.host != QSysInfo::machineHostName()) {
            ::close(fd);
            return cannotLock(QStringLiteral("it is locked by Tallowmere on the host \"%1\"; remove the lock "
                                             "file if Tallowmere no longer runs there.")
                                  .arg(printable(owner.host)));
        }
        if (owner.pid != 0 && ownerRunning(owner)) {
            ::close(fd);
            error = AlreadyRunningText;
            return nullptr;
        }
        if (held) {
            ::close(fd);
            heldByAnother = true;
            continue;
        }
        // Stale, and no other copy can take it while this one holds its flock.
        if (sameFile(fd, path) && ::unlink(path.constData()) != 0) {
            const int code = errno;
            ::close(fd);
            return systemError(code);
        }
        ::close(fd);
    }
    if (heldByAnother)
        return cannotLock(QStringLiteral("the lock file is in use by another process"));
    // Every round lost to other copies starting at the same moment, which made or removed the file.
    return cannotLock(QStringLiteral("other programs kept changing the lock file; try again"));
}

DataFolderClaim ClaimDataFolder(const QString& executablePath, const QString& installPrefix,
                                const QProcessEnvironment& env) {
    DataFolderClaim claim;
    claim.data = ResolveDataPath(executablePath, installPrefix, env);
    if (claim.data.ok)
        claim.lock = LockDataFolder(claim.data.folder, claim.lockError);
    return claim;
}
