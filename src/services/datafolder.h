#pragma once

#include <QProcessEnvironment>
#include <QString>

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
