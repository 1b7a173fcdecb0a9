#pragma once

// The companion files of the rename run: files beside a media file that share its base name
// (subtitles, samples, notes). Each source folder is listed once per run; the run reports every
// path it may have changed, so the listing stays true while files move.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <set>

// A path's folder (with its trailing "/") and its file name.
struct SplitPath {
    QString folder;
    QString name;
};
SplitPath SplitFolderAndName(const QString& path);

// A companion of a file of base name oldBase: fileName starts with oldBase, followed by the end of
// the name or a character that is neither letter nor digit.
bool IsCompanionName(const QString& fileName, const QString& oldBase);
// "*" + extension + ";" occurs in mask, ignoring case.
bool IsMediaFileName(const QString& fileName, const QString& mask);

class CompanionFiles {
public:
    // mediaFileMask: the semicolon-terminated patterns ("*.mkv;") that make a file a media file.
    explicit CompanionFiles(const QString& mediaFileMask) : m_mask(mediaFileMask) {}

    // A media file of the run. It keeps its claim on its companions after it has moved away, so
    // that a companion it left behind does not pass to a media file of a shorter base name.
    void addRunMediaFile(const QString& path);

    // The companions of the media file at path, as full paths in the order of the folder's names:
    // the files of its folder whose name continues its base name with the end of the name or a
    // character that is neither letter nor digit, that are no media files, and that no media file
    // of a longer base name claims (in the run or not). Lists the folder the first time.
    QStringList companionsOf(const QString& path);

    // The file at path may have appeared or gone.
    void noteChanged(const QString& path);
    // The run wrote the file at path: listed from now on, but it claims no companions (a file
    // renamed in place must not take those of its old name from itself).
    void noteWritten(const QString& path);
    // The run renamed the file (no folder) at source to target with one rename that touched nothing
    // else: source has gone and target is written, known without a look at either.
    void noteRenamed(const QString& source, const QString& target);

private:
    struct Folder {
        bool listed = false;
        std::set<QString> names;
        QSet<QString> mediaBases; // base names of media files that claim companions here
    };
    Folder& listed(const QString& folder);
    void addName(Folder& f, const QString& folder, const QString& name);
    bool claimedByLongerBase(const Folder& f, const QString& name, qsizetype baseLength) const;

    QString m_mask;
    QHash<QString, Folder> m_folders; // by folder path with its trailing delimiter
    QSet<QString> m_written;
};
