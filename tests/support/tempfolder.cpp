#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/tallowmere-test-XXXXXX")) {}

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
    QFile f(QFileInfo(name).isAbsolute() ? name : path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempFolder::mkdir(const QString& name) const {
    return QDir().mkpath(path(name));
}

QProcessEnvironment homeEnvironment(const QString& home) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    return env;
}

} // namespace testsupport
