/*
 * Points HOME, the XDG folders and the runtime folder of the test process into one private
 * temporary tree, forces the offscreen platform, and unless asked otherwise aims the session bus
 * at a path that does not exist.
 */
#include "support/testmain.h"

#include "support/tempfolder.h"

#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <sys/stat.h>

namespace testsupport {

void isolateTestEnvironment(bool keepSessionBus) {
    // Lives until exit; its destructor removes the whole tree.
    static TempFolder root;
    // Without a folder nothing can be isolated, so the process aborts.
    if (!root.isValid())
        std::abort();
    const QByteArray home = QFile::encodeName(root.path() + QStringLiteral("/home"));
    const QByteArray runtime = QFile::encodeName(root.path() + QStringLiteral("/runtime"));
    QDir().mkpath(QString::fromLocal8Bit(home));
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    ::chmod(runtime.constData(), 0700);
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!keepSessionBus)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
}

} // namespace testsupport
