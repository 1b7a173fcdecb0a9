#include "services/datafolder.h"

#include "services/fileutils.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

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

DataFolderClaim ClaimDataFolder(const QString& executablePath, const QString& installPrefix,
                                const QProcessEnvironment& env) {
    DataFolderClaim claim;
    claim.data = ResolveDataPath(executablePath, installPrefix, env);
    if (claim.data.ok)
        claim.lock = LockDataFolder(claim.data.folder, claim.lockError);
    return claim;
}

std::unique_ptr<QLockFile> LockDataFolder(const QString& folder, QString& error) {
    const QString file = AddTrailingPathDelimiter(folder) + DataFolderLockName;
    auto lock = std::make_unique<QLockFile>(file);
    // Stale only when its process is gone, never by age: the program may run for days.
    lock->setStaleLockTime(0);
    errno = 0;
    if (lock->tryLock(0))
        return lock;
    const int code = errno;
    if (lock->error() == QLockFile::LockFailedError) {
        error = AlreadyRunningText;
    } else {
        const QString reason = lock->error() == QLockFile::PermissionError
                                   ? QStringLiteral("permission denied")
                               : code != 0 ? qt_error_string(code)
                                           : QStringLiteral("the lock file cannot be written");
        error = QStringLiteral("Cannot lock the data folder: ") + reason + QStringLiteral("\n") + file;
    }
    return nullptr;
}
