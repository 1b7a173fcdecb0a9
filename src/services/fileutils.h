#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

class QFont;

// File operations that report failures by results. Failing calls leave errno set to the system's
// error code, which the error texts carry as the "OS Error" number.

inline const QString LongPathPrefix = QStringLiteral("\\\\?\\");

// Texts of MoveFileWithFallback; an empty text means success. The "OS Error - " texts are followed
// by the error code in decimal.
namespace FileOperationErrors {
inline const QString SourceMissing = QStringLiteral("Error: Source File does not exist");
inline const QString DestinationExists = QStringLiteral("Error: Destination File already exists");
inline const QString OSError = QStringLiteral("Error: OS Error - ");
inline const QString CopyFailed = QStringLiteral("Error: Could not copy file, OS Error - ");
inline const QString RemoveFailed = QStringLiteral("Error: Removing Original Failed, OS Error - ");
inline const QString SomethingElse = QStringLiteral("Move Failed: Something else went wrong");
} // namespace FileOperationErrors

inline const QString Ellipsis = QStringLiteral("\u2026");

// The path with the long-path prefix when it holds a drive (":\") and no prefix yet. Linux paths
// need no prefix, so the operations below use their paths as given.
QString LongPath(const QString& path);

bool DirectoryExistsLong(const QString& path);
// Exists and is not a folder; links are followed.
bool FileExistsLong(const QString& path);
// A regular file, or a link that leads to one: not a folder, FIFO, socket or device, nor a link to one.
bool IsRegularFile(const QString& path);
// What an entry of this mode (st_mode) is, for messages: "a folder", "a named pipe (FIFO)", ...
QString FileKindName(mode_t mode);
bool DeleteFileLong(const QString& path);
// Renames or moves a file; fails when newName exists (it never replaces anything). A file moves
// across file systems as a verified copy followed by the removal of the original.
bool RenameFileLong(const QString& oldName, const QString& newName);
// One rename that refuses an existing newName; no copy across file systems. False, with errno set
// and both names as they were, when it did not rename.
bool RenameNoReplaceLong(const QString& oldName, const QString& newName);

enum TCopyFileFlag : unsigned {
    cffOverwriteFile = 1u << 0,
    cffCreateDestDirectory = 1u << 1,
    cffPreserveTime = 1u << 2,
};
using TCopyFileFlags = unsigned;

// Copies into a temporary file beside dest, which is renamed into place once complete, so a
// failed copy leaves no partial file and an existing dest stays intact until then. With
// exceptionOnError a failure throws std::system_error instead of returning false.
bool CopyFileLong(const QString& source, const QString& dest, bool preserveTime,
                  bool exceptionOnError = false);
bool CopyFileLongWithFlags(const QString& source, const QString& dest, TCopyFileFlags flags,
                           bool exceptionOnError = false);

enum : int { faHidden = 0x02, faDirectory = 0x10 };

// Files a search matched by name but left out, because no program can use them as files, and what
// it could not look into.
struct SkippedFiles {
    int NotRegular = 0; // FIFOs, sockets, devices
    int NotUtf8 = 0;    // a path that is not valid UTF-8 has no name to store or rename it by
    int Unreadable = 0; // folders that could not be opened, entries that could not be looked at
    bool any() const { return NotRegular > 0 || NotUtf8 > 0 || Unreadable > 0; }
    SkippedFiles& operator+=(const SkippedFiles& other) {
        NotRegular += other.NotRegular;
        NotUtf8 += other.NotUtf8;
        Unreadable += other.Unreadable;
        return *this;
    }
};

// Full names of the regular files under the folders of searchPath (several separated by
// pathSeparator) whose names match one of the masks (separated by maskSeparator, blanks around a mask
// ignored; empty: every file) without regard to case, sorted by path, descending into sub-folders
// when subDirs. Hidden folders are searched only when dirAttr holds faHidden; links are neither
// followed nor listed. Matching entries that are not regular files, or whose path is not valid UTF-8,
// are counted in skipped when given, and so are folders that cannot be opened and entries that cannot
// be looked at (a path too long for the system among them).
QStringList FindAllFilesLong(const QString& searchPath, const QString& mask = QString(), bool subDirs = true,
                             int dirAttr = faDirectory, QChar maskSeparator = u';',
                             QChar pathSeparator = u';', SkippedFiles* skipped = nullptr);

QString AddTrailingPathDelimiter(const QString& path);

// Writes data through a temporary file beside fileName that takes its place only once complete, so
// fileName holds either what it held before or all of data. error, when given, says why it failed.
bool WriteWholeFile(const QString& fileName, const QByteArray& data, QString* error = nullptr);

// Moves path to the user's trash: the trash of its volume, or the home trash in the user's data
// folder, made ready with its files/ and info/ folders first. Never deletes: false, with nothing
// written anywhere, when there is no such trash or it cannot take the file.
bool MoveToRecycleBin(const QString& path);

// Moves source to dest; error is empty on success, else one of FileOperationErrors. The source is
// checked before dest is touched; an existing dest is replaced only with overwrite, and then in one
// atomic step; a source is removed only after its copy is complete; with keepSource the file is
// copied and the source stays.
void MoveFileWithFallback(const QString& source, const QString& dest, bool keepSource, bool overwrite,
                          QString& error);

// Sets the modification time of a file or folder to fileTime (seconds since the epoch, from
// LocalFileTimes). With createIfMissing an empty file is created when nothing exists.
void SetFileDateLong(const QString& fileName, bool createIfMissing, qint64 fileTime);

// File times of local dates and times, the zone read once when the object is made: every local
// conversion of QDateTime goes through mktime, which looks at the zone file again each time.
class LocalFileTimes {
public:
    LocalFileTimes();
    // Seconds since the epoch of a local date and time, stepped down to an even local second
    // (file dates are kept in two-second steps).
    qint64 fileTime(QDate date, QTime time) const;
    // Now, stepped the same way.
    qint64 now() const;

private:
    static qint64 stepped(qint64 secs);
};

// Shortens path until it fits maxWidth as measured by width: by whole folders (segments between
// "/") or by characters (code points), with the ellipsis marking what was left out.
QString ShortenPathToWidth(const QString& path, const std::function<int(const QString&)>& width, int maxWidth,
                           bool bySegments);
QString ShortenPathToWidth(const QString& path, const QFont& font, int maxWidth, bool bySegments);
