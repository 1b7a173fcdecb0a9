/*
 * Finds the companion files of media files during a rename run, using a cached listing per folder
 * that the run keeps up to date. companionsOf lists a folder the first time it is asked. It then
 * walks the sorted names that continue the media file's base name, skipping media files and names
 * that a longer media base claims. addRunMediaFile, noteWritten, noteChanged and noteRenamed keep
 * the names, the claiming bases and the written paths in step with the run's moves. The note calls
 * leave an unlisted folder alone; that folder gets its names when it is first listed.
 */
#include "engine/companions.h"

#include "services/fileutils.h"

#include <QFileInfo>

SplitPath SplitFolderAndName(const QString& path) {
    // Without a "/", lastIndexOf gives -1, so the folder is empty and the name is the whole path.
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

namespace {

// The file name without its last extension.
QString baseName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace

bool IsCompanionName(const QString& fileName, const QString& oldBase) {
    if (oldBase.isEmpty() || !fileName.startsWith(oldBase, Qt::CaseSensitive))
        return false;
    // Base "Show" accepts "Show", "Show.srt" and "Show - notes.txt" but not "Shows.srt".
    if (fileName.size() == oldBase.size())
        return true;
    return !fileName.at(oldBase.size()).isLetterOrNumber();
}

bool IsMediaFileName(const QString& fileName, const QString& mask) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    // Each "*" of the mask followed by the extension and ";", without building that text.
    const QStringView extension = QStringView(fileName).mid(dot);
    // For mask "*.mkv;*.avi;" and name "a.MKV", the text after each star is compared with ".MKV".
    // The ";" test demands the whole pattern, so ".mk" fails because "v" follows it.
    for (qsizetype star = mask.indexOf(u'*'); star >= 0; star = mask.indexOf(u'*', star + 1)) {
        const qsizetype end = star + 1 + extension.size();
        // Because of end < mask.size(), a last pattern without its ";" never matches.
        if (end < mask.size() && mask.at(end) == u';' &&
            QStringView(mask).mid(star + 1, extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void CompanionFiles::addRunMediaFile(const QString& path) {
    const SplitPath p = SplitFolderAndName(path);
    // Inserted whether or not the folder is listed, so the claim outlives the file's move and is
    // still there if the folder is listed later.
    m_folders[p.folder].mediaBases.insert(baseName(p.name));
}

CompanionFiles::Folder& CompanionFiles::listed(const QString& folder) {
    Folder& f = m_folders[folder];
    if (!f.listed) {
        f.listed = true;
        for (const QString& path : FindAllFilesLong(folder, QString(), false))
            addName(f, folder, SplitFolderAndName(path).name);
    }
    return f;
}

void CompanionFiles::addName(Folder& f, const QString& folder, const QString& name) {
    f.names.insert(name);
    // A file the run wrote is listed but claims no companions.
    if (IsMediaFileName(name, m_mask) && !m_written.contains(folder + name))
        f.mediaBases.insert(baseName(name));
}

bool CompanionFiles::claimedByLongerBase(const Folder& f, const QString& name, qsizetype baseLength) const {
    // Tries each longer prefix that ends at the name's end or before a non-alphanumeric character.
    // With base "Show", name "Show.Part2.srt" tests "Show.Part2" and the whole name, so a media
    // file "Show.Part2.mkv" keeps that subtitle from "Show".
    for (qsizetype p = baseLength + 1; p <= name.size(); ++p) {
        if ((p == name.size() || !name.at(p).isLetterOrNumber()) && f.mediaBases.contains(name.left(p)))
            return true;
    }
    return false;
}

QStringList CompanionFiles::companionsOf(const QString& path) {
    const SplitPath p = SplitFolderAndName(path);
    const QString base = baseName(p.name);
    QStringList found;
    if (base.isEmpty())
        return found;
    const Folder& f = listed(p.folder);
    // Names that start with the base name follow each other in the sorted listing.
    for (auto it = f.names.lower_bound(base); it != f.names.end() && it->startsWith(base); ++it) {
        const QString& name = *it;
        if (IsMediaFileName(name, m_mask) || !IsCompanionName(name, base) ||
            claimedByLongerBase(f, name, base.size()))
            continue;
        found << p.folder + name;
    }
    return found;
}

void CompanionFiles::noteChanged(const QString& path) {
    const SplitPath p = SplitFolderAndName(path);
    const auto it = m_folders.find(p.folder);
    if (it == m_folders.end() || !it->listed)
        return;
    const QFileInfo info(path);
    // A dangling symbolic link counts as present; a folder is never added as a name.
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        addName(*it, p.folder, p.name);
    else
        it->names.erase(p.name);
}

void CompanionFiles::noteWritten(const QString& path) {
    // Recorded before noteChanged so that addName already treats the path as written.
    m_written.insert(path);
    noteChanged(path);
}

void CompanionFiles::noteRenamed(const QString& source, const QString& target) {
    const SplitPath from = SplitFolderAndName(source);
    // The source name is dropped without checking the disk, since the rename is known to have
    // moved it.
    if (const auto it = m_folders.find(from.folder); it != m_folders.end() && it->listed)
        it->names.erase(from.name);
    // Marked as written even when its folder is not listed yet, so a later listing keeps it from
    // claiming companions.
    m_written.insert(target);
    const SplitPath to = SplitFolderAndName(target);
    if (const auto it = m_folders.find(to.folder); it != m_folders.end() && it->listed)
        addName(*it, to.folder, to.name);
}
