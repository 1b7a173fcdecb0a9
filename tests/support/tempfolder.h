#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Removes path and everything under it by the bytes of each name, so that names which are no valid
// UTF-8 go too; links are removed, never followed. False when something stays.
bool removeTree(const QString& path);

// A temporary folder for one test, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // Absolute path of name inside the folder (the folder itself for an empty name).
    QString path(const QString& name = QString()) const;
    // Writes a file (making its folders) and returns its path.
    QString writeFile(const QString& name, const QByteArray& content = QByteArray()) const;
    QByteArray readFile(const QString& name) const;
    bool mkdir(const QString& name) const;
    // Entries that are no regular files, made with their folders; the path, or empty on failure.
    QString makeFifo(const QString& name) const;
    QString makeSocket(const QString& name) const;
    // An empty file, with its folders, whose relative path is given as bytes that need not be UTF-8.
    bool writeRawName(const QByteArray& name) const;

private:
    QTemporaryDir m_dir;
};

// An environment whose HOME and XDG data folder lie inside the given folder.
QProcessEnvironment homeEnvironment(const QString& home);

} // namespace testsupport
