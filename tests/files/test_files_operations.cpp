/*
 * Checks the file helpers from services/fileutils.h against the real file system: path strings,
 * existence and deletion, rename, MoveFileWithFallback, copies, recursive search, file dates and
 * the move to the trash. Each test slot builds its own fixture in a TempFolder. It reads results
 * back through the helpers in the anonymous namespace, which use raw POSIX calls such as lstat,
 * stat and utimensat rather than the code under test. Tests that need a second device work in
 * /dev/shm through OtherDeviceFolder and skip when it shares the temporary folder's device. Tests
 * that force a failed write run the call inside a FileSizeLimit block. Trash tests swap HOME,
 * XDG_DATA_HOME and the working folder with TrashEnvironment and get them back at the end of the
 * block.
 */
#include "services/fileutils.h"
#include "support/filesizelimit.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

using testsupport::FileSizeLimit;
using testsupport::TempFolder;
namespace E = FileOperationErrors;

namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so a missing file
// compares unequal to any expected content, an empty one included.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sets the modification time to secs seconds and nsec nanoseconds through utimensat so tests
// control the nanoseconds too; a failed QCOMPARE here records the failure and returns from this
// helper only, and the calling test goes on.
void setModified(const QString& path, qint64 secs, long nsec = 0) {
    // Slot 0 is the access time and slot 1 the modification time, as utimensat takes them; only
    // the modification time gets the nanoseconds.
    struct timespec times[2];
    times[0].tv_sec = time_t(secs);
    times[0].tv_nsec = 0;
    times[1].tv_sec = time_t(secs);
    times[1].tv_nsec = nsec;
    // Flag 0 follows a symbolic link at path and sets the times of the file it points to.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The result of stat is not checked; the zeroed struct makes a missing file read as time 0.
struct timespec modified(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// Uses lstat, so a symbolic link counts as present even when dangling, and a removed link is told
// apart from its target.
bool exists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Lists all entries directly in folder, hidden ones, FIFOs and sockets included, sorted by name;
// tests compare it with an exact list to show that no temporary or partial file was left.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A folder in /dev/shm when that lies on another device than the temporary folder.
class OtherDeviceFolder {
public:
    // QTemporaryDir replaces XXXXXX with a unique part, creates the folder and removes it with its
    // contents when destroyed; creation may fail, which usableWith reports.
    OtherDeviceFolder() : m_dir(QStringLiteral("/dev/shm/tallowmere-test-XXXXXX")) {}
    // True only when the folder was made and both paths can be stat'ed with different st_dev, so a
    // move between them cannot be a plain rename within one file system.
    bool usableWith(const QString& other) const {
        struct stat a, b;
        return m_dir.isValid() && ::stat(QFile::encodeName(m_dir.path()).constData(), &a) == 0 &&
               ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev != b.st_dev;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// HOME, XDG_DATA_HOME (unset when empty) and the working folder of a trash test, put back at the end.
class TrashEnvironment {
public:
    // Old values are read in the initializer list, before the body changes them, so the destructor
    // can restore them; m_hadDataHome tells an unset variable from an empty one.
    TrashEnvironment(const QString& home, const QString& dataHome, const QString& workFolder)
        : m_home(qgetenv("HOME")), m_dataHome(qgetenv("XDG_DATA_HOME")),
          m_hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_work(QDir::currentPath()) {
        qputenv("HOME", QFile::encodeName(home));
        if (dataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        // ok() is false when the working folder cannot be entered; tests check it before relying
        // on relative paths landing there.
        m_ok = QDir::setCurrent(workFolder);
    }
    // Runs at the end of the test's inner block, so every check after that block sees the original
    // working folder and variables again.
    ~TrashEnvironment() {
        QDir::setCurrent(m_work);
        qputenv("HOME", m_home);
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    bool ok() const { return m_ok; }

private:
    // m_dataHome is written back only when m_hadDataHome is set; otherwise the variable is unset
    // again.
    QByteArray m_home, m_dataHome;
    bool m_hadDataHome;
    QString m_work;
    bool m_ok = false;
};

// Removes, with everything in it, a folder that did not exist when the object was made.
class RemoveIfNew {
public:
    // Whether the path existed is decided once, here, with lstat; anything that appears there
    // later is treated as new and removed.
    explicit RemoveIfNew(const QString& path) : m_path(path), m_existed(exists(path)) {}
    // Runs when the object leaves scope; a folder that was there before is left alone.
    ~RemoveIfNew() {
        if (!m_existed)
            QDir(m_path).removeRecursively();
    }
    bool existed() const { return m_existed; }

private:
    QString m_path;
    bool m_existed;
};

// Every entry under folder (links not followed), by path.
QStringList tree(const QString& folder) {
    QStringList out;
    // No FollowSymlinks flag is given, so links are listed but not descended into, and a link loop
    // ends the walk instead of repeating.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // Sorting makes two snapshots, taken before and after an operation, equal only when the same
    // entries exist.
    out.sort();
    return out;
}

// Builds 8192 records of 8 bytes, 65536 in all, each a counter right-justified with dots, e.g. 42
// becomes "......42"; the size is far above the 4096-byte limit the write-failure tests set, and
// the changing text makes a misplaced block visible.
QByteArray bigContent() {
    QByteArray data;
    for (int i = 0; i < 8192; ++i)
        data += QByteArray::number(i).rightJustified(8, '.');
    return data; // 64 KiB
}

} // namespace

// Qt Test class: each private slot is one test, and a slot named x_data defines the columns and
// rows that QFETCH reads in slot x, which then runs once per row.
class TestFileOperations : public QObject {
    Q_OBJECT
private slots:
    // Only the drive-letter path gets the prefix; an already prefixed path, a UNC path, a bare
    // name and a POSIX path come back unchanged.
    void longPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("drive path") << "C:\\Videos\\a.mkv"
                                    << "\\\\?\\C:\\Videos\\a.mkv";
        QTest::newRow("already prefixed") << "\\\\?\\C:\\Videos\\a.mkv"
                                          << "\\\\?\\C:\\Videos\\a.mkv";
        QTest::newRow("unc") << "\\\\server\\share\\a.mkv"
                             << "\\\\server\\share\\a.mkv";
        QTest::newRow("bare name") << "a.mkv"
                                   << "a.mkv";
        QTest::newRow("linux path") << "/home/me/Videos/a.mkv"
                                    << "/home/me/Videos/a.mkv";
    }
    void longPath() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(LongPath(path), expected);
    }

    void addTrailingPathDelimiter_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without") << "/tv/show"
                                 << "/tv/show/";
        QTest::newRow("with") << "/tv/show/"
                              << "/tv/show/";
        // An empty path becomes the delimiter alone.
        QTest::newRow("empty") << ""
                               << "/";
    }
    void addTrailingPathDelimiter() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(AddTrailingPathDelimiter(path), expected);
    }

    // Fixture: a regular file, a folder, a link to the file and a dangling link to a name that
    // never exists.
    void existenceAndDelete() {
        TempFolder tmp;
        const QString file = tmp.writeFile("a.mkv", "a");
        tmp.mkdir("folder");
        QVERIFY(QFile::link(file, tmp.path("link.mkv")));
        QVERIFY(QFile::link(tmp.path("gone.mkv"), tmp.path("dangling.mkv")));

        // FileExistsLong follows links and accepts only files: the link to the file counts, while
        // a dangling link, a folder and a missing name do not; DirectoryExistsLong likewise
        // refuses a file.
        QVERIFY(FileExistsLong(file));
        QVERIFY(FileExistsLong(tmp.path("link.mkv")));
        QVERIFY(!FileExistsLong(tmp.path("dangling.mkv")));
        QVERIFY(!FileExistsLong(tmp.path("folder")));
        QVERIFY(!FileExistsLong(tmp.path("missing")));
        QVERIFY(DirectoryExistsLong(tmp.path("folder")));
        QVERIFY(!DirectoryExistsLong(file));

        // Deleting the link removes only the link, and its target keeps its content.
        QVERIFY(DeleteFileLong(tmp.path("link.mkv")));
        QCOMPARE(readAll(file), QByteArray("a"));
        QVERIFY(DeleteFileLong(file));
        QVERIFY(!exists(file));
        // A second delete of the same file fails and leaves ENOENT in errno for the caller to read
        // right after the call.
        QVERIFY(!DeleteFileLong(file));
        QCOMPARE(errno, ENOENT);
    }

    // RenameFileLong refuses an existing destination with EEXIST and leaves both files as they
    // were; to a free name it moves the content and the old name goes away.
    void renameNeverReplaces() {
        TempFolder tmp;
        const QString a = tmp.writeFile("a.mkv", "a");
        const QString b = tmp.writeFile("b.mkv", "b");
        QVERIFY(!RenameFileLong(a, b));
        QCOMPARE(errno, EEXIST);
        QCOMPARE(readAll(a), QByteArray("a"));
        QCOMPARE(readAll(b), QByteArray("b"));

        QVERIFY(RenameFileLong(a, tmp.path("c.mkv")));
        QVERIFY(!exists(a));
        QCOMPARE(readAll(tmp.path("c.mkv")), QByteArray("a"));
    }

    // Each row gives the flags, the expected error text (an empty QString for success), the
    // destination's content afterwards and whether the source remains. Without overwrite both
    // files stay as they were whatever keepSource is; with overwrite the destination gets "new"
    // and the source remains only in copy mode.
    void moveWithExistingDestination_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("keepSource");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("destAfter");
        QTest::addColumn<bool>("sourceAfter");
        QTest::newRow("kept") << false << false << E::DestinationExists << QByteArray("old") << true;
        QTest::newRow("kept, copy mode")
            << false << true << E::DestinationExists << QByteArray("old") << true;
        QTest::newRow("overwritten") << true << false << QString() << QByteArray("new") << false;
        QTest::newRow("overwritten, copy mode") << true << true << QString() << QByteArray("new") << true;
    }
    void moveWithExistingDestination() {
        QFETCH(bool, overwrite);
        QFETCH(bool, keepSource);
        QFETCH(QString, error);
        QFETCH(QByteArray, destAfter);
        QFETCH(bool, sourceAfter);
        TempFolder tmp;
        const QString source = tmp.writeFile("new.mkv", "new");
        const QString dest = tmp.writeFile("old.mkv", "old");
        // Starting from "unset" shows that MoveFileWithFallback writes the error itself, an empty
        // string on success, instead of leaving the argument alone.
        QString result = "unset";
        MoveFileWithFallback(source, dest, keepSource, overwrite, result);
        QCOMPARE(result, error);
        QCOMPARE(readAll(dest), destAfter);
        QCOMPARE(exists(source), sourceAfter);
        if (sourceAfter)
            QCOMPARE(readAll(source), QByteArray("new"));
        // The entry count shows that no temporary file is left beside the destination: two entries
        // when the source remains, one otherwise.
        QCOMPARE(entries(tmp.path()).size(), sourceAfter ? 2 : 1);
    }

    // Overwrite is set in two of the rows, so a missing source must be detected before anything is
    // done to the destination.
    void moveWithoutSourceKeepsDestination_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("keepSource");
        QTest::newRow("overwrite") << true << false;
        QTest::newRow("overwrite, copy mode") << true << true;
        QTest::newRow("no overwrite") << false << false;
    }
    void moveWithoutSourceKeepsDestination() {
        QFETCH(bool, overwrite);
        QFETCH(bool, keepSource);
        TempFolder tmp;
        const QString dest = tmp.writeFile("old.mkv", "old");
        QString error;
        MoveFileWithFallback(tmp.path("missing.mkv"), dest, keepSource, overwrite, error);
        // Besides SourceMissing, the unchanged "old" content shows that the destination was
        // neither removed nor truncated first.
        QCOMPARE(error, E::SourceMissing);
        QCOMPARE(readAll(dest), QByteArray("old"));
    }

    // 3 kinds × 2 overwrite values × 2 keep values give 12 rows, named like "hard link, overwrite
    // 1, keep 0".
    void moveOntoItself_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("keepSource");
        for (const char* kind : {"hard link", "symlink to source", "source is symlink to destination"})
            for (bool overwrite : {false, true})
                for (bool keep : {false, true})
                    QTest::addRow("%s, overwrite %d, keep %d", kind, overwrite, keep)
                        << QString::fromLatin1(kind) << overwrite << keep;
    }
    // In each kind both names reach the same data: two hard links to one inode, a destination that
    // is a link to the source, or a source that is a link to the destination.
    void moveOntoItself() {
        QFETCH(QString, kind);
        QFETCH(bool, overwrite);
        QFETCH(bool, keepSource);
        TempFolder tmp;
        const QString source = tmp.path("a.mkv");
        const QString dest = tmp.path("b.mkv");
        if (kind == "hard link") {
            tmp.writeFile("a.mkv", "data");
            QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(dest).constData()), 0);
        } else if (kind == "symlink to source") {
            tmp.writeFile("a.mkv", "data");
            QVERIFY(QFile::link(source, dest));
        } else {
            tmp.writeFile("b.mkv", "data");
            QVERIFY(QFile::link(dest, source));
        }
        QString error;
        MoveFileWithFallback(source, dest, keepSource, overwrite, error);
        // Every row, overwrite included, ends in DestinationExists and the data stays readable
        // through both names; replacing the destination here would destroy the only copy.
        QCOMPARE(error, E::DestinationExists);
        QCOMPARE(readAll(source), QByteArray("data"));
        QCOMPARE(readAll(dest), QByteArray("data"));
    }

    // Rows vary keepSource and overwrite, and the missing parent folder must fail the move in each
    // of them.
    void moveIntoMissingFolder_data() {
        QTest::addColumn<bool>("keepSource");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("move") << false << false;
        QTest::newRow("move, overwrite") << false << true;
        QTest::newRow("copy mode") << true << false;
    }
    void moveIntoMissingFolder() {
        QFETCH(bool, keepSource);
        QFETCH(bool, overwrite);
        TempFolder tmp;
        const QString source = tmp.writeFile("a.mkv", "data");
        QString error;
        MoveFileWithFallback(source, tmp.path("missing/a.mkv"), keepSource, overwrite, error);
        // The text ends with the errno of the failed step, in the same form as E::CopyFailed plus
        // a number.
        QCOMPARE(error, QStringLiteral("Error: Could not copy file, OS Error - 2"));
        QCOMPARE(readAll(source), QByteArray("data"));
        // Only the source is listed, so neither the parent folder nor a partial file was created.
        QCOMPARE(entries(tmp.path()), QStringList{"a.mkv"});
    }

    // The destination's parent is a regular file, so the path cannot name a folder; the move fails
    // with that case's errno and the source stays.
    void moveIntoFolderThatIsAFile() {
        TempFolder tmp;
        const QString source = tmp.writeFile("a.mkv", "data");
        tmp.writeFile("target", "a file where the folder must be");
        QString error;
        MoveFileWithFallback(source, tmp.path("target/a.mkv"), false, false, error);
        QCOMPARE(error, QStringLiteral("Error: Could not copy file, OS Error - 20"));
        QCOMPARE(readAll(source), QByteArray("data"));
    }

    // Only regular files are copied; a pipe with no writer would block the copy for good.
    void copyOfAPipeFails() {
        TempFolder tmp;
        const QString pipe = tmp.path("a.mkv");
        // A FIFO at the source name with nobody writing to it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QString error;
        MoveFileWithFallback(pipe, tmp.path("b.mkv"), true, false, error);
        // The move in copy mode and CopyFileLong both fail at once with EINVAL, and the move's
        // error text carries that number after E::CopyFailed.
        QCOMPARE(error, E::CopyFailed + QString::number(EINVAL));
        QVERIFY(!CopyFileLong(pipe, tmp.path("c.mkv"), false));
        QCOMPARE(errno, EINVAL);
        // Neither b.mkv nor c.mkv was left behind.
        QCOMPARE(entries(tmp.path()), QStringList{"a.mkv"});
    }

    // Moves to a new name in a subfolder, first while the subfolder is missing and then after it
    // is made.
    void moveRenames() {
        TempFolder tmp;
        const QString source = tmp.writeFile("a.mkv", "data");
        setModified(source, 1500000000, 123456789);
        QString error = "unset";
        MoveFileWithFallback(source, tmp.path("sub/b.mkv"), false, false, error);
        // The first attempt fails, reporting E::CopyFailed followed by the errno, as in
        // moveIntoMissingFolder.
        QCOMPARE(error, E::CopyFailed + "2");
        tmp.mkdir("sub");
        MoveFileWithFallback(source, tmp.path("sub/b.mkv"), false, false, error);
        // The same error variable is reused, so this also checks that a successful call clears the
        // earlier error.
        QCOMPARE(error, QString());
        QVERIFY(!exists(source));
        QCOMPARE(readAll(tmp.path("sub/b.mkv")), QByteArray("data"));
        // The moved file keeps the source's modification second.
        QCOMPARE(modified(tmp.path("sub/b.mkv")).tv_sec, 1500000000);
    }

    // In copy mode (keepSource true) the source stays, and the destination gets its content and
    // its modification time down to the 500 nanoseconds.
    void keepSourceMakesACopy() {
        TempFolder tmp;
        const QString source = tmp.writeFile("a.mkv", bigContent());
        setModified(source, 1500000000, 500);
        QString error = "unset";
        MoveFileWithFallback(source, tmp.path("b.mkv"), true, false, error);
        QCOMPARE(error, QString());
        QCOMPARE(readAll(source), bigContent());
        QCOMPARE(readAll(tmp.path("b.mkv")), bigContent());
        QCOMPARE(modified(tmp.path("b.mkv")).tv_sec, 1500000000);
        QCOMPARE(modified(tmp.path("b.mkv")).tv_nsec, 500);
        // a real copy, not a second name of the same file
        {
            // Appends to the source after the copy; if both names shared one inode, the
            // destination would grow too.
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
            f.write("more");
        }
        QCOMPARE(readAll(tmp.path("b.mkv")), bigContent());
        // Only the two files exist, so no temporary file from the copy remains.
        QCOMPARE(entries(tmp.path()), (QStringList{"a.mkv", "b.mkv"}));
    }

    // Every row crosses devices: with toOtherDevice false the source lies in /dev/shm and the
    // destination in the temporary folder, with true the other way round; the third row also
    // replaces an existing destination, with overwrite set.
    void moveAcrossDevices_data() {
        QTest::addColumn<bool>("toOtherDevice");
        QTest::addColumn<bool>("existingDest");
        QTest::newRow("into temp folder") << false << false;
        QTest::newRow("into /dev/shm") << true << false;
        QTest::newRow("replacing a file") << false << true;
    }
    void moveAcrossDevices() {
        QFETCH(bool, toOtherDevice);
        QFETCH(bool, existingDest);
        TempFolder tmp;
        OtherDeviceFolder shm;
        // On a single device a rename would succeed, and the copy path under test would not run,
        // so the test skips.
        if (!shm.usableWith(tmp.path()))
            QSKIP("/dev/shm is not on another device than the temporary folder");
        const QString source = toOtherDevice ? tmp.path("a.mkv") : shm.path("a.mkv");
        const QString destFolder = toOtherDevice ? shm.path() : tmp.path();
        const QString dest = destFolder + "/b.mkv";
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bigContent());
        }
        // The time is set after writing, since the write itself updates it.
        setModified(source, 1400000000, 250000000);
        if (existingDest) {
            QFile f(dest);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QString error = "unset";
        // overwrite is passed as existingDest, so only the replacing row allows a replace.
        MoveFileWithFallback(source, dest, false, existingDest, error);
        QCOMPARE(error, QString());
        QVERIFY(!exists(source));
        QCOMPARE(readAll(dest), bigContent());
        QCOMPARE(modified(dest).tv_sec, 1400000000);
        QCOMPARE(modified(dest).tv_nsec, 250000000);
        // The destination folder holds b.mkv alone, so no temporary copy or leftover stays beside
        // it.
        QCOMPARE(entries(destFolder), QStringList{"b.mkv"});

        // the plain rename moves across devices too
        QVERIFY(RenameFileLong(dest, source));
        // After RenameFileLong moves the file back across devices, the old name is gone and the
        // content and modification second are back under the source name.
        QVERIFY(!exists(dest));
        QCOMPARE(readAll(source), bigContent());
        QCOMPARE(modified(source).tv_sec, 1400000000);
    }

    void failedWriteLeavesNoPartialFile_data() {
        QTest::addColumn<bool>("existingDest");
        QTest::addColumn<bool>("keepSource");
        QTest::newRow("new file") << false << false;
        QTest::newRow("replacing a file") << true << false;
        QTest::newRow("copy mode") << false << true;
    }
    // The source is in /dev/shm and the destination in the temporary folder, so no rename can
    // stand in for the copy, and 65536 bytes must be written under a 4096-byte limit.
    void failedWriteLeavesNoPartialFile() {
        QFETCH(bool, existingDest);
        QFETCH(bool, keepSource);
        TempFolder tmp;
        OtherDeviceFolder shm;
        if (!shm.usableWith(tmp.path()))
            QSKIP("/dev/shm is not on another device than the temporary folder");
        const QString source = shm.path("a.mkv");
        const QString dest = tmp.path("b.mkv");
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bigContent());
        }
        if (existingDest)
            tmp.writeFile("b.mkv", "old");

        QString error;
        // Preset to true and 0 so that the checks below fail if the rename is never tried.
        bool renamed = true;
        int renameError = 0;
        {
            // The limit holds only inside this block; the reads and listings after it run without
            // it.
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            // overwrite is passed as existingDest, so the replacing row may replace, and the
            // failure comes from the write alone.
            MoveFileWithFallback(source, dest, keepSource, existingDest, error);
            if (!existingDest) {
                // Tried only without a destination, since one would make the rename fail with
                // EEXIST instead; errno is read on the next line, before any other call can change
                // it.
                renamed = RenameFileLong(source, dest);
                renameError = errno;
            }
        }
        // The error text ends with the errno of the failed write.
        QCOMPARE(error, QStringLiteral("Error: Could not copy file, OS Error - 27"));
        QCOMPARE(readAll(source), bigContent());
        // Nothing partial remains: the folder is empty for a new file and holds only the old b.mkv
        // when replacing.
        QCOMPARE(entries(tmp.path()), existingDest ? QStringList{"b.mkv"} : QStringList{});
        if (existingDest)
            QCOMPARE(readAll(dest), QByteArray("old"));
        else {
            QVERIFY(!renamed);
            // The plain rename across devices hits the same limit and reports EFBIG.
            QCOMPARE(renameError, EFBIG);
        }
    }

    // A write cut short by a full disk keeps what the file held before, and says why.
    void wholeFileWriteIsAllOrNothing() {
        testsupport::TempFolder tmp;
        const QString name = tmp.writeFile("out.txt", "before");
        QString error;
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            // 10000 bytes exceed the 4096-byte limit, so WriteWholeFile returns false and puts the
            // reason in error.
            QVERIFY(!WriteWholeFile(name, QByteArray(10000, 'x'), &error));
        }
        QCOMPARE(tmp.readFile("out.txt"), QByteArray("before"));
        // The reason is the system's text for EFBIG, as strerror gives it, decoded from the local
        // encoding.
        QCOMPARE(error, QString::fromLocal8Bit(strerror(EFBIG)));
        // Listing with Hidden shows that no hidden temporary file is left beside out.txt.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
        // With the limit gone, the same call succeeds and replaces the content.
        QVERIFY(WriteWholeFile(name, "after", &error));
        QCOMPARE(tmp.readFile("out.txt"), QByteArray("after"));
    }

    void copy() {
        TempFolder tmp;
        const QString source = tmp.writeFile("a.jpg", "image");
        setModified(source, 1300000000);
        const QString dest = tmp.writeFile("b.jpg", "older image");

        // cffPreserveTime without cffOverwriteFile refuses an existing destination with EEXIST and
        // leaves it untouched.
        QVERIFY(!CopyFileLongWithFlags(source, dest, cffPreserveTime));
        QCOMPARE(errno, EEXIST);
        QCOMPARE(readAll(dest), QByteArray("older image"));

        // With true the copy replaces b.jpg and carries over the source's modification second.
        QVERIFY(CopyFileLong(source, dest, true));
        QCOMPARE(readAll(dest), QByteArray("image"));
        QCOMPARE(modified(dest).tv_sec, 1300000000);
        // With false the new c.jpg does not get the source's time.
        QVERIFY(CopyFileLong(source, tmp.path("c.jpg"), false));
        QVERIFY(modified(tmp.path("c.jpg")).tv_sec != 1300000000);

        // cffOverwriteFile alone does not create the missing x and x/y, so the copy fails;
        // cffCreateDestDirectory makes both levels.
        QVERIFY(!CopyFileLongWithFlags(source, tmp.path("x/y/d.jpg"), cffOverwriteFile));
        QVERIFY(CopyFileLongWithFlags(source, tmp.path("x/y/d.jpg"), cffCreateDestDirectory));
        QCOMPARE(readAll(tmp.path("x/y/d.jpg")), QByteArray("image"));

        // A missing source fails with ENOENT, and the existing destination keeps its content.
        QVERIFY(!CopyFileLong(tmp.path("missing.jpg"), dest, true));
        QCOMPARE(errno, ENOENT);
        QCOMPARE(readAll(dest), QByteArray("image"));
        try {
            // With the fourth argument true, the same failure throws std::system_error carrying
            // ENOENT instead of returning false.
            CopyFileLong(tmp.path("missing.jpg"), dest, true, true);
            QFAIL("no exception");
        } catch (const std::system_error& e) {
            QCOMPARE(e.code().value(), ENOENT);
        }
        // Only the expected files and the folder x remain, so none of the failed copies left
        // anything.
        QCOMPARE(entries(tmp.path()), (QStringList{"a.jpg", "b.jpg", "c.jpg", "x"}));
    }

    void copyOntoLinkedDestination() {
        TempFolder tmp;
        const QString source = tmp.writeFile("a.jpg", "image");
        const QString other = tmp.writeFile("other.jpg", "other");
        QVERIFY(QFile::link(other, tmp.path("link.jpg")));
        // link.jpg is a link to other.jpg, and copying onto it succeeds.
        QVERIFY(CopyFileLong(source, tmp.path("link.jpg"), false));
        // the link itself is replaced; the file it pointed to is not written through
        QCOMPARE(readAll(other), QByteArray("other"));
        QCOMPARE(readAll(tmp.path("link.jpg")), QByteArray("image"));
        QVERIFY(!QFileInfo(tmp.path("link.jpg")).isSymLink());
        // Copying a file onto itself succeeds and does not empty it.
        QVERIFY(CopyFileLong(source, source, false));
        QCOMPARE(readAll(source), QByteArray("image"));
    }

    void copyFailingWriteKeepsDestination() {
        TempFolder tmp;
        const QString source = tmp.writeFile("a.mkv", bigContent());
        const QString dest = tmp.writeFile("b.mkv", "old");
        bool copied = true;
        int err = 0;
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            // Replacing b.mkv with 65536 bytes under the limit fails; errno is read on the next
            // line, inside the block, before anything else can change it.
            copied = CopyFileLong(source, dest, true);
            err = errno;
        }
        QVERIFY(!copied);
        QCOMPARE(err, EFBIG);
        // The old content is intact and no temporary file remains.
        QCOMPARE(readAll(dest), QByteArray("old"));
        QCOMPARE(entries(tmp.path()), (QStringList{"a.mkv", "b.mkv"}));
    }

    // Masks match without regard to case and with blanks around them ignored; links are neither
    // followed nor listed (a dangling one, a second name of a listed file, a loop); the result is
    // sorted by path, "a.avi" before "a/x.mkv". A FIFO, a socket and names that are not UTF-8 (in a
    // folder of such a name too) are left out and counted when they match the mask.
    void findAllFiles() {
        TempFolder tmp;
        tmp.writeFile("tv/b.mkv");
        tmp.writeFile("tv/C.MKV");
        tmp.writeFile("tv/g.WebM");
        tmp.writeFile("tv/a.avi");
        tmp.writeFile("tv/a.nfo");
        tmp.writeFile("tv/a/x.mkv");
        tmp.writeFile("tv/Season 1/c.mkv");
        tmp.writeFile("tv/.hidden/d.mkv");
        tmp.writeFile("tv/show; extra/e.mkv");
        tmp.writeFile("other/f.mkv");
        const QString tv = tmp.path("tv");
        // Links added for the exclusions: one to a folder outside tv, one dangling, a second name
        // of b.mkv, and a loop from Season 1 back to tv.
        QVERIFY(QFile::link(tmp.path("other"), tv + "/linked"));
        QVERIFY(QFile::link(tmp.path("nowhere.mkv"), tv + "/dangling.mkv"));
        QVERIFY(QFile::link(tv + "/b.mkv", tv + "/second.mkv"));
        QVERIFY(QFile::link(tv, tv + "/Season 1/loop"));
        QVERIFY(!tmp.makeFifo("tv/pipe.mkv").isEmpty());
        QVERIFY(!tmp.makeSocket("tv/a/socket.mkv").isEmpty());
        QVERIFY(!tmp.makeFifo("tv/a/pipe.txt").isEmpty());
        QVERIFY(tmp.writeRawName("tv/bad\xff.mkv"));
        QVERIFY(tmp.writeRawName("tv/bad\xfe.nfo"));
        QVERIFY(tmp.writeRawName("tv/sub\xfe/x.mkv"));

        // Empty mask, not recursive: only the five regular files at the top are listed, sorted by
        // code point so "C.MKV" precedes "a.avi"; links, the FIFO, the non-UTF-8 names and folders
        // are absent.
        QCOMPARE(FindAllFilesLong(tv, QString(), false),
                 (QStringList{tv + "/C.MKV", tv + "/a.avi", tv + "/a.nfo", tv + "/b.mkv", tv + "/g.WebM"}));
        // Recursive with two masks: .hidden/d.mkv is left out, since hidden entries need faHidden,
        // and the folder "show; extra" is searched although its name holds the delimiter.
        QCOMPARE(FindAllFilesLong(tv, "*.mkv; *.avi", true),
                 (QStringList{tv + "/C.MKV", tv + "/Season 1/c.mkv", tv + "/a.avi", tv + "/a/x.mkv",
                              tv + "/b.mkv", tv + "/show; extra/e.mkv"}));
        // The trailing delimiter gives an empty item that matches nothing more, so only g.WebM is
        // found.
        QCOMPARE(FindAllFilesLong(tv, " *.webm;", false), QStringList{tv + "/g.WebM"});
        // With faHidden the count is 6: the five .mkv files of the check below plus .hidden/d.mkv.
        QCOMPARE(FindAllFilesLong(tv, "*.MKV", true, faDirectory | faHidden).size(), 6);
        // A folder whose name holds ';' is searched as one folder when given alone.
        QCOMPARE(FindAllFilesLong(tv + "/show; extra", QString(), false),
                 QStringList{tv + "/show; extra/e.mkv"});
        // Two folders joined by ';' are both searched, and the result is sorted across them, so
        // the file under other comes first.
        QCOMPARE(FindAllFilesLong(tv + "/Season 1;" + tmp.path("other"), QString(), true),
                 (QStringList{tmp.path("other/f.mkv"), tv + "/Season 1/c.mkv"}));
        // A missing folder gives an empty list under the default arguments.
        QCOMPARE(FindAllFilesLong(tmp.path("missing")), QStringList{});

        // SkippedFiles receives the counts of matching entries that were left out.
        SkippedFiles skipped;
        QCOMPARE(FindAllFilesLong(tv, "*.mkv", true, faDirectory, u';', u';', &skipped),
                 (QStringList{tv + "/C.MKV", tv + "/Season 1/c.mkv", tv + "/a/x.mkv", tv + "/b.mkv",
                              tv + "/show; extra/e.mkv"}));
        // NotRegular counts the FIFO pipe.mkv and the socket a/socket.mkv; a/pipe.txt does not
        // match "*.mkv" and is not counted.
        QCOMPARE(skipped.NotRegular, 2);
        // NotUtf8 counts the .mkv with the non-UTF-8 name and the x.mkv inside the non-UTF-8
        // folder; the .nfo one does not match.
        QCOMPARE(skipped.NotUtf8, 2);
    }

    void setFileDate() {
        TempFolder tmp;
        const QString file = tmp.writeFile("a.mkv", "data");
        const QDateTime date(QDate(2019, 3, 7), QTime(12, 0, 5));
        // LocalFileTimes takes the zone as it is when the object is made.
        const LocalFileTimes times;
        const qint64 fileTime = times.fileTime(date.date(), date.time());
        // fileTime drops an odd second to the even one below it: 12:00:05 on 2019-03-07 gives the
        // epoch second of 12:00:04 local, one less than QDateTime's.
        QCOMPARE(fileTime, date.addSecs(-1).toSecsSinceEpoch());
        // With the create flag false, SetFileDateLong only sets the time of the existing file, and
        // its content is unchanged.
        SetFileDateLong(file, false, fileTime);
        QCOMPARE(modified(file).tv_sec, fileTime);
        QCOMPARE(readAll(file), QByteArray("data"));

        // With the create flag false, a missing file is not made.
        SetFileDateLong(tmp.path("missing.mkv"), false, fileTime);
        QVERIFY(!exists(tmp.path("missing.mkv")));
        // With it, a missing file is made empty and gets the time.
        SetFileDateLong(tmp.path("new.mkv"), true, fileTime);
        QCOMPARE(readAll(tmp.path("new.mkv")), QByteArray());
        QCOMPARE(modified(tmp.path("new.mkv")).tv_sec, fileTime);

        tmp.mkdir("folder");
        // The create flag on an existing folder keeps it a folder and sets its time.
        SetFileDateLong(tmp.path("folder"), true, fileTime);
        QVERIFY(QFileInfo(tmp.path("folder")).isDir());
        QCOMPARE(modified(tmp.path("folder")).tv_sec, fileTime);

        // now() is read between two clock reads; since it drops an odd second, it may be one
        // second below the first read.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const qint64 now = times.now();
        QVERIFY(now >= before - 1 && now <= QDateTime::currentSecsSinceEpoch());
        QCOMPARE(now % 2, 0); // whole-minute zone: even local second, even epoch second
    }

    // File times agree with QDateTime's local time in zones with and without summer time, with
    // offsets of half and quarter hours, on both sides of the date line, and around changes of
    // offset; the zone is read when LocalFileTimes is made.
    void localFileTimes_data() {
        QTest::addColumn<QByteArray>("zone");
        // Zones are given as zone database names, as POSIX strings ("<+14>-14" is UTC+14 and
        // "<-12>12" is UTC-12, since POSIX writes the offset with the opposite sign, plus a CET
        // rule with summer time), and one leap-second zone.
        for (const char* zone :
             {"UTC", "<+14>-14", "<-12>12", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
              "Asia/Kathmandu", "America/St_Johns", "Europe/Amsterdam", "Pacific/Apia",
              "CET-1CEST,M3.5.0,M10.5.0/3", "right/Europe/Berlin"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void localFileTimes() {
        QFETCH(QByteArray, zone);
        // A zone that counts leap seconds needs its zone file.
        if (zone.startsWith("right/") &&
            !QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)))
            QSKIP(qPrintable("the zone file of " + zone + " is not installed"));
        // TZ and whether it was set at all are saved, and both are restored before the final
        // check, because QVERIFY2 returns from the slot on failure.
        const QByteArray saved = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        const LocalFileTimes times;
        // Mismatches are collected so that one failure lists every wrong date and time.
        QStringList wrong;
        for (const char* day : {"1930-06-01", "1970-01-01", "2011-12-29", "2011-12-30", "2011-12-31",
                                "2019-03-31", "2019-10-27", "2020-03-08", "2020-11-01", "2021-04-04",
                                "2021-10-03", "2038-06-01", "2100-12-31"}) {
            const QDate date = QDate::fromString(QLatin1String(day), QStringLiteral("yyyy-MM-dd"));
            // 12:00 has an even second, 12:00:05 an odd one, and 23:59:59 is the last odd second
            // of each day.
            for (const QTime& time : {QTime(12, 0), QTime(12, 0, 5), QTime(23, 59, 59)}) {
                const QDateTime local(date, time);
                // Expected value: QDateTime's epoch second less the odd part of the local second,
                // e.g. 12:00:05 gives 5 % 2 = 1, so one second less, while 12:00 stays unchanged.
                const qint64 expected = local.toSecsSinceEpoch() - local.time().second() % 2;
                if (times.fileTime(date, time) != expected)
                    wrong << local.toString(Qt::ISODate);
            }
        }
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
    }

    // The home trash lies in the data folder ($XDG_DATA_HOME, else ~/.local/share), made when
    // missing. When it or its files/ or info/ cannot be folders the move fails and writes nothing,
    // in the working folder least of all.
    void trashAtHome_data() {
        QTest::addColumn<QString>("dataHome");  // below the temporary folder; empty: unset
        QTest::addColumn<QStringList>("taken"); // regular files in the way
        QTest::addColumn<QString>("trash");     // where the file goes; empty: the move fails
        // With XDG_DATA_HOME unset and nothing under home yet, the trash goes to
        // home/.local/share/Trash, with the folders on the way made by the move.
        QTest::newRow("data folder missing") << QString() << QStringList{} << "home/.local/share/Trash";
        QTest::newRow("XDG_DATA_HOME missing") << "xdg" << QStringList{} << "xdg/Trash";
        // In these four rows a regular file holds the place of the trash, its files/ or info/
        // folder, or the data folder itself, and the move must fail.
        QTest::newRow("Trash is a file") << "xdg" << QStringList{"xdg/Trash"} << QString();
        QTest::newRow("files is a file") << "xdg" << QStringList{"xdg/Trash/files"} << QString();
        QTest::newRow("info is a file") << "xdg" << QStringList{"xdg/Trash/info"} << QString();
        QTest::newRow("data folder is a file") << "xdg" << QStringList{"xdg"} << QString();
    }
    void trashAtHome() {
        QFETCH(QString, dataHome);
        QFETCH(QStringList, taken);
        QFETCH(QString, trash);
        TempFolder tmp;
        tmp.mkdir("home");
        tmp.mkdir("work");
        // Each blocking path becomes a regular file with the content "mine".
        for (const QString& name : taken)
            tmp.writeFile(name, "mine");
        const QString file = tmp.writeFile("videos/a.mkv", "data");
        // A snapshot of the whole temporary folder, to show that a failed move changes nothing.
        const QStringList before = tree(tmp.path());

        bool trashed = false;
        // Preset to true so that the check below fails if the second call is never made.
        bool again = true;
        {
            // An empty dataHome passes an empty QString, which makes TrashEnvironment unset
            // XDG_DATA_HOME.
            TrashEnvironment env(tmp.path("home"), dataHome.isEmpty() ? QString() : tmp.path(dataHome),
                                 tmp.path("work"));
            QVERIFY(env.ok());
            trashed = MoveToRecycleBin(file);
            // The second call on the same path fails in every row: after success the file is gone,
            // and after a failure the same blocker is still in the way.
            again = MoveToRecycleBin(file);
        }
        QVERIFY(!again);
        // The working folder stays empty, so nothing was made relative to it.
        QCOMPARE(entries(tmp.path("work")), QStringList{});
        if (trash.isEmpty()) {
            QVERIFY(!trashed);
            QCOMPARE(readAll(file), QByteArray("data"));
            // Whole-tree equality shows that no trash folder was made and the blocking files are
            // unchanged.
            QCOMPARE(tree(tmp.path()), before);
            return;
        }
        QVERIFY(trashed);
        QVERIFY(!exists(file));
        QCOMPARE(readAll(tmp.path(trash + "/files/a.mkv")), QByteArray("data"));
        // The info file records the original location under a "Path=" key, as .trashinfo files of
        // the trash layout do.
        QVERIFY(readAll(tmp.path(trash + "/info/a.mkv.trashinfo")).contains("Path="));
    }

    // On another volume the trash lies at its top: ".Trash/<uid>" when the volume has a shared,
    // sticky ".Trash" folder, else ".Trash-<uid>". Trash folders the test finds absent in /dev/shm
    // are removed at its end; it skips when they are there already.
    void trashOnAnotherVolume_data() {
        QTest::addColumn<QString>("shared");  // /dev/shm/.Trash: "" none, "sticky", "plain"
        QTest::addColumn<bool>("filesTaken"); // /dev/shm/.Trash-<uid>/files is a regular file
        QTest::addColumn<QString>("trash");   // below /dev/shm; empty: the move fails
        // getuid gives the numeric user id used in the trash folder names.
        const QString uid = QString::number(::getuid());
        QTest::newRow(".Trash-uid") << QString() << false << ".Trash-" + uid;
        QTest::newRow("shared .Trash") << "sticky" << false << ".Trash/" + uid;
        QTest::newRow("shared .Trash without sticky bit") << "plain" << false << ".Trash-" + uid;
        QTest::newRow("files of .Trash-uid is a file") << QString() << true << QString();
    }
    void trashOnAnotherVolume() {
        QFETCH(QString, shared);
        QFETCH(bool, filesTaken);
        QFETCH(QString, trash);
        TempFolder tmp;
        tmp.mkdir("home");
        OtherDeviceFolder shm;
        if (!shm.usableWith(tmp.path()))
            QSKIP("/dev/shm is not on another device than the temporary folder");
        const QString uid = QString::number(::getuid());
        // These are declared after shm, so they are destroyed first, and trash folders made by the
        // test go away before the temporary folder does.
        const RemoveIfNew sharedTrash(QStringLiteral("/dev/shm/.Trash"));
        const RemoveIfNew userTrash(QStringLiteral("/dev/shm/.Trash-") + uid);
        // A trash folder already present would change which layout is chosen and would outlive the
        // test, so the test skips.
        if (sharedTrash.existed() || userTrash.existed())
            QSKIP("/dev/shm holds a trash folder already");
        if (!shared.isEmpty()) {
            QVERIFY(QDir().mkdir(QStringLiteral("/dev/shm/.Trash")));
            // 01777 gives full access to all plus the sticky bit; 0777 gives the same without the
            // sticky bit.
            QCOMPARE(::chmod("/dev/shm/.Trash", shared == u"sticky" ? 01777 : 0777), 0);
        }
        // In the "plain" row a critical message mentioning the sticky bit is expected, and QTest
        // fails the test if it is not emitted; the move then falls back to .Trash-<uid>.
        if (shared == u"plain")
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("sticky bit"));
        if (filesTaken) {
            // Makes .Trash-<uid> with a regular file named files in it, so the per-user trash
            // cannot be completed.
            QVERIFY(QDir().mkdir(QStringLiteral("/dev/shm/.Trash-") + uid));
            QFile taken(QStringLiteral("/dev/shm/.Trash-%1/files").arg(uid));
            QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        // The file takes the unique name of the temporary folder plus ".mkv", so its name in the
        // trash differs from run to run.
        const QString name = QFileInfo(shm.path()).fileName() + ".mkv";
        const QString file = shm.path(name);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
        }
        // A snapshot of the per-user trash for comparison after a failed move; a missing folder
        // gives an empty list.
        const QStringList before = tree(QStringLiteral("/dev/shm/.Trash-") + uid);

        bool trashed = false;
        {
            // HOME and the working folder both point at the empty home, so a trash wrongly put in
            // either place shows up in the check after the block.
            TrashEnvironment env(tmp.path("home"), QString(), tmp.path("home"));
            QVERIFY(env.ok());
            trashed = MoveToRecycleBin(file);
        }
        QCOMPARE(entries(tmp.path("home")), QStringList{});
        if (trash.isEmpty()) {
            QVERIFY(!trashed);
            QCOMPARE(readAll(file), QByteArray("data"));
            QCOMPARE(tree(QStringLiteral("/dev/shm/.Trash-") + uid), before);
            return;
        }
        QVERIFY(trashed);
        QVERIFY(!exists(file));
        QCOMPARE(readAll("/dev/shm/" + trash + "/files/" + name), QByteArray("data"));
        // The info entry is the file name plus ".trashinfo" under info/, beside files/.
        QVERIFY(exists("/dev/shm/" + trash + "/info/" + name + ".trashinfo"));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestFileOperations)
#include "test_files_operations.moc"
