#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <memory>

// Where the program keeps its data. The install prefix plays the part of the system's program
// folder: an executable outside it runs portable, with its data in "data/" beside it.

// True when the executable does not lie under the install prefix (an empty prefix never contains it).
bool IsPortableInstall(const QString& executablePath, const QString& installPrefix);

// The per-user (or, with global, the all-users) application folder ending in "/": the XDG data
// folder of env followed by "Tallowmere/". With create it is made with its parents; false when
// that fails (error tells why).
bool GetAppConfigFolder(bool global, bool create, const QProcessEnvironment& env, QString& folder,
                        QString* error = nullptr);

// The executable's folder + "/" when portable mode is allowed and applies, else GetAppConfigFolder.
bool GetDataFolder(bool global, bool create, bool portableAllowed, const QString& executablePath,
                   const QString& installPrefix, const QProcessEnvironment& env, QString& folder,
                   QString* error = nullptr);

struct DataFolderResolution {
    QString folder;        // ends with "/", exists when ok
    bool portable = false; // the folder used is the portable one
    bool ok = false;
    QString error;
};

// The data folder of the program: "data/" beside the executable when portable, else the per-user
// folder; both are created with their parents. A portable folder that cannot be made falls back to
// the per-user folder, and the result says which one was used.
DataFolderResolution ResolveDataPath(const QString& executablePath, const QString& installPrefix,
                                     const QProcessEnvironment& env);

// One program per data folder: the lock file "Tallowmere.lock" in it, held while the program runs.
extern const QString DataFolderLockName;
extern const QString AlreadyRunningText;

// The data folder's lock file while the program holds it: the program's process id, file name and
// host name on three lines, and an flock on the file for as long as it is open. Removed when
// released.
class DataFolderLock {
public:
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    friend std::unique_ptr<DataFolderLock> LockDataFolder(const QString& folder, QString& error);
    DataFolderLock(const QByteArray& file, int fd) : m_file(file), m_fd(fd) {}

    QByteArray m_file;
    int m_fd;
};

// Takes the data folder's lock. A regular lock file that no running copy holds is taken over when it
// names no process, or a process of this host that is not running. Null, with error telling why:
// AlreadyRunningText when the process it names runs on this host; else "Cannot lock the data
// folder: " with the reason and the lock file's path, when the lock names another host, is held by a
// process it does not name, is not a regular file (never followed, opened to wait on or removed),
// cannot be read, made or removed, or kept changing under copies starting at the same moment.
std::unique_ptr<DataFolderLock> LockDataFolder(const QString& folder, QString& error);

// The data folder found and, when found, locked.
struct DataFolderClaim {
    DataFolderResolution data;
    std::unique_ptr<DataFolderLock> lock; // null when data is not ok or the lock was not taken
    QString lockError;
};
DataFolderClaim ClaimDataFolder(const QString& executablePath, const QString& installPrefix,
                                const QProcessEnvironment& env);
