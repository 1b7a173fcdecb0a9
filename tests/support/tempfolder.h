#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A temporary folder for one test, removed with the object.
class TempFolder {
public:
    TempFolder();

    bool isValid() const { return m_dir.isValid(); }
    // Absolute path of name inside the folder (the folder itself for an empty name).
    QString path(const QString& name = QString()) const;
    // Writes a file (making its folders) and returns its path.
    QString writeFile(const QString& name, const QByteArray& content = QByteArray()) const;
    QByteArray readFile(const QString& name) const;
    bool mkdir(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// An environment whose HOME and XDG data folder lie inside the given folder.
QProcessEnvironment homeEnvironment(const QString& home);

} // namespace testsupport
