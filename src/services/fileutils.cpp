#include "services/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool statOf(const QByteArray& path, struct stat& st) {
    return ::stat(path.constData(), &st) == 0;
}

bool entryExists(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

bool isFile(const QByteArray& path) {
    struct stat st;
    return statOf(path, st) && !S_ISDIR(st.st_mode);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void adopt(int fd) {
        reset();
        m_fd = fd;
    }
    bool valid() const { return m_fd >= 0; }
    // Closes now; 0 or the error of close.
    int reset() {
        int err = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0)
            err = errno;
        m_fd = -1;
        return err;
    }

private:
    int m_fd;
};

void syncFolder(const QByteArray& folder) {
    Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// Renames without ever replacing an existing entry; 0 or the error code.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP)
        return err;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        err = errno;
        ::unlink(to.constData()); // the link made above; the file stays at from
        return err;
    }
    err = errno;
    if (err == EEXIST || err == ENOENT || err == EXDEV || err == ENOTDIR)
        return err;
    // No hard links either (folders, some file systems): check, then rename.
    if (entryExists(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

int writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// A uniquely named file in a folder, removed again unless kept.
class TempFile {
public:
    TempFile(const QByteArray& folder, mode_t mode) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = folder + "/.tallowmere-" +
                                    QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                m_fd.adopt(fd);
                m_name = name;
                return;
            }
            m_error = errno;
            if (m_error != EEXIST)
                return;
        }
    }
    ~TempFile() {
        m_fd.reset();
        if (!m_name.isEmpty() && !m_kept)
            ::unlink(m_name.constData());
    }
    bool valid() const { return !m_name.isEmpty(); }
    int error() const { return m_error; }
    int fd() const { return m_fd.get(); }
    int close() { return m_fd.reset(); }
    const QByteArray& name() const { return m_name; }
    void keep() { m_kept = true; }

private:
    Fd m_fd;
    QByteArray m_name;
    int m_error = 0;
    bool m_kept = false;
};

struct CopyOptions {
    bool replace = false;      // an existing destination is replaced (atomically)
    bool preserveTime = false; // the copy gets the source's access and modification times
    bool keepMode = false;     // the copy gets the source's permission bits
};

// Copies source into a temporary file in dest's folder and renames it into place once it is
// complete, its size checked and its data on disk. 0 or the error code; on failure nothing is left
// behind and an existing dest is untouched.
int copyIntoPlace(const QByteArray& source, const QByteArray& dest, const CopyOptions& options,
                  qint64* copied = nullptr) {
    // O_NONBLOCK: opening a pipe would wait for a writer; reads of regular files ignore it.
    Fd in(::open(source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.valid())
        return errno;
    struct stat sst;
    if (::fstat(in.get(), &sst) != 0)
        return errno;
    if (S_ISDIR(sst.st_mode))
        return EISDIR;
    if (!S_ISREG(sst.st_mode))
        return EINVAL;
    if (!options.replace && entryExists(dest))
        return EEXIST;

    const QByteArray folder = folderOf(dest);
    TempFile tmp(folder, options.keepMode ? (sst.st_mode & 07777) : 0666);
    if (!tmp.valid())
        return tmp.error();

    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (const int err = writeAll(tmp.fd(), buffer.constData(), n))
            return err;
        total += n;
    }
    struct stat tst;
    if (::fstat(tmp.fd(), &tst) != 0)
        return errno;
    if (total != sst.st_size || tst.st_size != sst.st_size)
        return EIO; // the source changed while it was read
    if (options.keepMode && ::fchmod(tmp.fd(), sst.st_mode & 07777) != 0)
        return errno;
    if (options.preserveTime) {
        const struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        if (::futimens(tmp.fd(), times) != 0)
            return errno;
    }
    if (::fsync(tmp.fd()) != 0)
        return errno;
    if (const int err = tmp.close())
        return err;

    int err = 0;
    if (options.replace)
        err = ::rename(tmp.name().constData(), dest.constData()) == 0 ? 0 : errno;
    else
        err = renameNoReplace(tmp.name(), dest);
    if (err)
        return err;
    tmp.keep();
    syncFolder(folder);
    if (copied)
        *copied = total;
    return 0;
}

// The copy at dest is a regular file of the size copied, and the source still has that size.
bool copyVerified(const QByteArray& source, const QByteArray& dest, qint64 copied) {
    struct stat sst, dst;
    return statOf(source, sst) && statOf(dest, dst) && S_ISREG(dst.st_mode) && dst.st_size == copied &&
           sst.st_size == copied;
}

bool copyFile(const QString& source, const QString& dest, TCopyFileFlags flags, bool exceptionOnError) {
    const QByteArray dst = native(dest);
    int err = 0;
    if (flags & cffCreateDestDirectory) {
        const QString folder = QFileInfo(dest).absolutePath();
        if (!QDir().mkpath(folder))
            err = ENOTDIR;
    }
    if (!err) {
        CopyOptions options;
        options.replace = flags & cffOverwriteFile;
        options.preserveTime = flags & cffPreserveTime;
        err = copyIntoPlace(native(source), dst, options);
    }
    if (!err)
        return true;
    if (exceptionOnError)
        throw std::system_error(err, std::generic_category(),
                                "Unable to copy \"" + source.toStdString() + "\" to \"" + dest.toStdString() +
                                    "\"");
    errno = err;
    return false;
}

// A trash folder (and its files/ and info/ below) as the freedesktop rules make it: private to the
// user. True when it is a folder afterwards.
bool makeTrashFolder(const QString& folder) {
    if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(folder).isDir();
}

// The trash QFile::moveToTrash takes path to, chosen by the same freedesktop rules: outside the home
// folder's volume the volume's own trash at its top (".Trash/<uid>" below a shared, sticky ".Trash"
// that is no link, else ".Trash-<uid>"), made when missing; otherwise, or when the volume has none,
// "Trash" in the user's data folder. Empty when there is none: Qt would then use the working folder.
QString trashFolderFor(const QString& absolutePath) {
    const QString uid = QString::number(::getuid());
    const QStorageInfo volume(absolutePath);
    if (volume.isValid() && volume != QStorageInfo(QDir::home())) {
        const QString top = AddTrailingPathDelimiter(volume.rootPath());
        const QString shared = top + QStringLiteral(".Trash");
        struct stat st;
        if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
            makeTrashFolder(shared + u'/' + uid))
            return shared + u'/' + uid;
        if (makeTrashFolder(top + QStringLiteral(".Trash-") + uid))
            return top + QStringLiteral(".Trash-") + uid;
    }
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return QString();
    const QString home = AddTrailingPathDelimiter(dataHome) + QStringLiteral("Trash");
    return makeTrashFolder(home) ? home : QString();
}

bool matchesAny(const QString& name, const QList<QRegularExpression>& masks) {
    if (masks.isEmpty())
        return true;
    return std::any_of(masks.begin(), masks.end(),
                       [&](const QRegularExpression& re) { return re.match(name).hasMatch(); });
}

// Reads the folder by its bytes: Qt's listing leaves out names that are not valid UTF-8 without a word.
// What cannot be opened or looked at (no permission, a path longer than the system takes) is counted.
void findFiles(const QByteArray& folder, const QList<QRegularExpression>& masks, bool subDirs, int dirAttr,
               QStringList& found, SkippedFiles& skipped) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        if (errno != ENOENT)
            ++skipped.Unreadable;
        return;
    }
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    QList<QByteArray> subFolders;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = prefix + name;
        const bool searchedFolder = subDirs && (!name.startsWith('.') || (dirAttr & faHidden));
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            // Gone meanwhile, or not to be looked at: counted when it may be or hold a media file.
            const bool folderEntry = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
            if (errno != ENOENT && ((folderEntry && searchedFolder) ||
                                    (entry->d_type != DT_DIR && matchesAny(QString::fromUtf8(name), masks))))
                ++skipped.Unreadable;
            continue;
        }
        // A link is neither followed nor listed: it may dangle, name a file listed already under its
        // own name, or lead back up the tree.
        if (S_ISLNK(st.st_mode))
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (searchedFolder)
                subFolders << path;
            continue;
        }
        if (!matchesAny(QString::fromUtf8(name), masks))
            continue;
        const QString decoded = QFile::decodeName(path);
        if (QFile::encodeName(decoded) != path)
            ++skipped.NotUtf8;
        else if (!S_ISREG(st.st_mode))
            ++skipped.NotRegular;
        else
            found << decoded;
    }
    ::closedir(dir);
    for (const QByteArray& sub : subFolders)
        findFiles(sub, masks, subDirs, dirAttr, found, skipped);
}

} // namespace

QString LongPath(const QString& path) {
    if (path.contains(LongPathPrefix) || !path.contains(QStringLiteral(":\\")))
        return path;
    return LongPathPrefix + path;
}

bool DirectoryExistsLong(const QString& path) {
    struct stat st;
    return statOf(native(path), st) && S_ISDIR(st.st_mode);
}

bool FileExistsLong(const QString& path) {
    return isFile(native(path));
}

bool IsRegularFile(const QString& path) {
    struct stat st;
    return statOf(native(path), st) && S_ISREG(st.st_mode);
}

QString FileKindName(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return QStringLiteral("a regular file");
    case S_IFDIR:
        return QStringLiteral("a folder");
    case S_IFLNK:
        return QStringLiteral("a symbolic link");
    case S_IFIFO:
        return QStringLiteral("a named pipe (FIFO)");
    case S_IFSOCK:
        return QStringLiteral("a socket");
    case S_IFCHR:
        return QStringLiteral("a character device");
    case S_IFBLK:
        return QStringLiteral("a block device");
    default:
        return QStringLiteral("an entry of unknown kind");
    }
}

bool DeleteFileLong(const QString& path) {
    return ::unlink(native(path).constData()) == 0;
}

bool RenameFileLong(const QString& oldName, const QString& newName) {
    const QByteArray from = native(oldName);
    const QByteArray to = native(newName);
    int err = renameNoReplace(from, to);
    if (err == EXDEV && isFile(from)) {
        CopyOptions options;
        options.preserveTime = true;
        options.keepMode = true;
        qint64 copied = 0;
        err = copyIntoPlace(from, to, options, &copied);
        const bool placed = !err;
        if (!err && !copyVerified(from, to, copied))
            err = EIO;
        if (!err && ::unlink(from.constData()) != 0)
            err = errno;
        if (err && placed)
            ::unlink(to.constData()); // our own copy; the original is still in place
    }
    if (err) {
        errno = err;
        return false;
    }
    return true;
}

bool RenameNoReplaceLong(const QString& oldName, const QString& newName) {
    const int err = renameNoReplace(native(oldName), native(newName));
    errno = err;
    return err == 0;
}

bool CopyFileLong(const QString& source, const QString& dest, bool preserveTime, bool exceptionOnError) {
    return copyFile(source, dest, cffOverwriteFile | (preserveTime ? cffPreserveTime : 0u), exceptionOnError);
}

bool CopyFileLongWithFlags(const QString& source, const QString& dest, TCopyFileFlags flags,
                           bool exceptionOnError) {
    return copyFile(source, dest, flags, exceptionOnError);
}

QStringList FindAllFilesLong(const QString& searchPath, const QString& mask, bool subDirs, int dirAttr,
                             QChar maskSeparator, QChar pathSeparator, SkippedFiles* skipped) {
    QList<QRegularExpression> masks;
    for (const QString& m : mask.split(maskSeparator, Qt::SkipEmptyParts))
        masks << QRegularExpression::fromWildcard(m.trimmed(), Qt::CaseInsensitive);
    // A folder whose own name holds the separator is searched as one folder.
    const QStringList folders = DirectoryExistsLong(searchPath)
                                    ? QStringList{searchPath}
                                    : searchPath.split(pathSeparator, Qt::SkipEmptyParts);
    QStringList found;
    SkippedFiles left;
    for (const QString& folder : folders)
        if (DirectoryExistsLong(folder))
            findFiles(native(folder), masks, subDirs, dirAttr, found, left);
    if (skipped)
        *skipped += left;
    found.sort();
    return found;
}

QString AddTrailingPathDelimiter(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

bool WriteWholeFile(const QString& fileName, const QByteArray& data, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // QSaveFile::commit() does not see a failure of the final flush of its buffer (a full disk, a
    // size limit) and would put the short file in place: flush first and check it.
    errno = 0;
    if (!file.flush()) {
        const int flushError = errno;
        if (error)
            *error = flushError ? QString::fromLocal8Bit(std::strerror(flushError)) : file.errorString();
        return false;
    }
    if (file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool MoveToRecycleBin(const QString& path) {
    const QFileInfo source(path);
    if (!source.exists() && !source.isSymLink())
        return false;
    const QString trash = trashFolderFor(source.absoluteFilePath());
    if (trash.isEmpty())
        return false;
    // Qt makes files/ and info/ itself but goes on when either is taken by something else.
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    for (const QString& sub : {files, info})
        if (entryExists(native(sub)) && !QFileInfo(sub).isDir())
            return false;
    if (!makeTrashFolder(files) || !makeTrashFolder(info))
        return false;
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QDir::cleanPath(QFileInfo(inTrash).absolutePath()) == QDir::cleanPath(files))
        return true;
    renameNoReplace(native(inTrash), native(path));
    return false;
}

void MoveFileWithFallback(const QString& source, const QString& dest, bool keepSource, bool overwrite,
                          QString& error) {
    namespace E = FileOperationErrors;
    error.clear();
    const QByteArray src = native(source);
    const QByteArray dst = native(dest);

    struct stat sst, dstat;
    if (!statOf(src, sst) || S_ISDIR(sst.st_mode)) {
        error = E::SourceMissing;
        return;
    }
    const bool destExists = statOf(dst, dstat) && !S_ISDIR(dstat.st_mode);
    // The same file under both names (a hard link or a symlink): replacing would lose it.
    if (destExists && (!overwrite || (dstat.st_dev == sst.st_dev && dstat.st_ino == sst.st_ino))) {
        error = E::DestinationExists;
        return;
    }

    CopyOptions options;
    options.replace = overwrite;
    options.preserveTime = true;
    options.keepMode = true;

    if (keepSource) {
        if (const int err = copyIntoPlace(src, dst, options))
            error = E::CopyFailed + QString::number(err);
        return;
    }

    int err =
        overwrite ? (::rename(src.constData(), dst.constData()) == 0 ? 0 : errno) : renameNoReplace(src, dst);
    if (err) {
        error = E::OSError + QString::number(err);
        qint64 copied = 0;
        err = copyIntoPlace(src, dst, options, &copied);
        if (err) {
            error = E::CopyFailed + QString::number(err);
        } else if (!copyVerified(src, dst, copied)) {
            error = E::RemoveFailed + QString::number(EIO);
        } else if (::unlink(src.constData()) != 0) {
            error = E::RemoveFailed + QString::number(errno);
        } else {
            error.clear(); // a completed move is a success
        }
    }
    if (error.isEmpty() && !entryExists(dst) && entryExists(src))
        error = E::SomethingElse;
}

void SetFileDateLong(const QString& fileName, bool createIfMissing, qint64 fileTime) {
    const QByteArray path = native(fileName);
    struct stat st;
    if (createIfMissing && !statOf(path, st)) {
        Fd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    }
    // Nothing to date: utimensat fails by itself.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(fileTime);
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

namespace {

bool localTimeOf(qint64 secs, struct tm& local) {
    const time_t t = time_t(secs);
    return ::localtime_r(&t, &local) != nullptr;
}

} // namespace

// localtime_r reads the zone only once; tzset here makes that the zone of now.
LocalFileTimes::LocalFileTimes() {
    ::tzset();
}

qint64 LocalFileTimes::stepped(qint64 secs) {
    struct tm local;
    return localTimeOf(secs, local) ? secs - local.tm_sec % 2 : secs;
}

namespace {

constexpr qint64 JulianDayOf1970 = 2440588;

// A local reading as seconds of a clock without zone and leap seconds.
qint64 readingOf(const struct tm& local) {
    const QDate day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return (day.toJulianDay() - JulianDayOf1970) * 86400 + local.tm_hour * 3600 + local.tm_min * 60 +
           local.tm_sec;
}

} // namespace

qint64 LocalFileTimes::fileTime(QDate date, QTime time) const {
    // The wall-clock reading as if it were UTC, less the zone's offset: taken at the reading first,
    // then at the first guess, which finds the offset also when it changes between the two.
    const qint64 wall = (date.toJulianDay() - JulianDayOf1970) * 86400 + time.msecsSinceStartOfDay() / 1000;
    struct tm local;
    qint64 secs = wall;
    qint64 localOf = 0; // the time that local holds
    bool known = false;
    for (int step = 0; step < 2; ++step) {
        known = localTimeOf(secs, local);
        localOf = secs;
        if (known)
            secs = wall - local.tm_gmtoff;
    }
    // The second reading is usually that of the result already.
    if (!known || (localOf != secs && !localTimeOf(secs, local)))
        return stepped(secs);
    // A zone that counts leap seconds reads the result some seconds early: it moves by as many when
    // that gives the wanted reading. A reading the zone skips keeps the result at the earlier offset.
    if (const qint64 reading = readingOf(local); reading != wall) {
        struct tm moved;
        const qint64 candidate = secs + (wall - reading);
        if (localTimeOf(candidate, moved) && readingOf(moved) == wall) {
            secs = candidate;
            local = moved;
        }
    }
    return secs - local.tm_sec % 2;
}

qint64 LocalFileTimes::now() const {
    return stepped(QDateTime::currentSecsSinceEpoch());
}

QString ShortenPathToWidth(const QString& path, const std::function<int(const QString&)>& width, int maxWidth,
                           bool bySegments) {
    if (width(path) <= maxWidth)
        return path;

    if (bySegments) {
        QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
        const int n = int(segments.size());
        if (n == 0)
            return path;
        const int mid = n / 2;
        for (int k = 0;; ++k) {
            if (k == 0) {
                segments[mid] = Ellipsis;
            } else {
                const int first = std::max(mid - (k + 1) / 2, 0);
                const int last = std::min(mid + k / 2, n - 1);
                for (int i = first; i <= last; ++i)
                    if (i != mid)
                        segments[i].clear();
            }
            QString candidate;
            for (const QString& s : segments)
                if (!s.isEmpty())
                    candidate += u'/' + s;
            if (k + 1 >= n - 1 || width(candidate) < maxWidth)
                return candidate;
        }
    }

    // Whole code points, so a character outside the basic plane is never split.
    const QList<uint> chars = path.toUcs4();
    QList<uint> left = chars.first(chars.size() / 2);
    QList<uint> right = chars.sliced(chars.size() / 2);
    const auto build = [&] {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(left.constData()), left.size()) +
               Ellipsis +
               QString::fromUcs4(reinterpret_cast<const char32_t*>(right.constData()), right.size());
    };
    QString candidate = build();
    while (!(left.isEmpty() && right.isEmpty()) && width(candidate) >= maxWidth) {
        if (left.size() >= right.size())
            left.resize(std::max<qsizetype>(left.size() - 3, 0));
        else
            right.removeFirst();
        candidate = build();
    }
    return candidate;
}

QString ShortenPathToWidth(const QString& path, const QFont& font, int maxWidth, bool bySegments) {
    const QFontMetrics metrics(font);
    return ShortenPathToWidth(
        path, [&](const QString& text) { return metrics.horizontalAdvance(text); }, maxWidth, bySegments);
}
