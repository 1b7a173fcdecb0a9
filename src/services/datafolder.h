#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <memory>

class QLockFile;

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

// Takes the data folder's lock; a lock left by a process that is gone is taken over. Null when the
// folder is in use ("Tallowmere is already running with this data folder.") or the lock cannot be
// made (error then tells why).
std::unique_ptr<QLockFile> LockDataFolder(const QString& folder, QString& error);

// The data folder found and, when found, locked.
struct DataFolderClaim {
    DataFolderResolution data;
    std::unique_ptr<QLockFile> lock; // null when data is not ok or the lock was not taken
    QString lockError;
};
DataFolderClaim ClaimDataFolder(const QString& executablePath, const QString& installPrefix,
                                const QProcessEnvironment& env);
