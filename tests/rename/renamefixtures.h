/*
 * Test doubles for the three collaborators that RunRename takes. TestRenameData serves rows from a
 * map and records each store update, or returns a preset error instead. TestRenameExtras builds
 * artwork paths inside a given folder and writes tiny NFO files while listing their paths.
 * TestRenameView turns each call into a text event, so a test can compare the whole call sequence
 * at once. Tests fill the public fields before a run and read them afterwards.
 */
#pragma once

// Collaborators of the rename run for its tests: rows given by the test, extras that write small
// information files, and a view that records what the window would show.

#include "engine/renamerun.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringList>

struct TestRenameData : RenameData {
    QMap<int, RenameRow> rows;
    QMap<int, QPair<QString, QString>> updates; // fileid -> (cleanfilename, fullfilename)
    // When non-empty, every updateMediaFile call returns this text as its error and records
    // nothing in updates.
    QString failUpdatesWith;

    // Returns one entry per requested id, in the same order, with std::nullopt for ids missing
    // from rows; a repeated id yields the same row again, and the bool argument is ignored.
    QList<std::optional<RenameRow>> renameRows(const QList<int>& fileIds, bool) override {
        QList<std::optional<RenameRow>> found;
        for (int id : fileIds)
            found.append(rows.contains(id) ? std::optional<RenameRow>(rows.value(id)) : std::nullopt);
        return found;
    }
    QString updateMediaFile(int fileId, const QString& cleanFileName, const QString& fullFileName) override {
        if (!failUpdatesWith.isEmpty())
            return failUpdatesWith;
        // A later update of the same file id replaces the earlier pair; the empty QString returned
        // below means success.
        updates[fileId] = {cleanFileName, fullFileName};
        return QString();
    }
};

struct TestRenameExtras : RenameExtras {
    QHash<qint64, QString> folders; // episode id -> move-to folder name
    QString artworkFolder;          // holds <kind>-<show id>.jpg
    QStringList showFiles, episodeFiles;

    // Episode N gets "Title N"; the safety test recognises a tagged media file by finding "Title
    // 1" in its bytes.
    QString metadataTitle(qint64 episodeId) override { return QStringLiteral("Title %1").arg(episodeId); }
    QString moveToFolderName(qint64 episodeId) override { return folders.value(episodeId); }
    QString artworkFileName(TArtworkKind kind, qint64 longShowId) override {
        // Picks the name by the kind's integer value: 1 fanart, 2 banner, 3 poster, 0 an empty
        // prefix. For example, banner for show 2000000000001 gives
        // <artworkFolder>/banner-2000000000001.jpg.
        static const char* names[] = {"", "fanart", "banner", "poster"};
        return artworkFolder + u'/' + QLatin1String(names[int(kind)]) + u'-' + QString::number(longShowId) +
               QStringLiteral(".jpg");
    }
    void writeTVShowNFO(const QString& fileName, qint64 episodeId) override {
        // The path is listed before the write, so every call shows up even when the file cannot be
        // opened.
        showFiles << fileName;
        // The content carries the episode id inside a tag, so the safety test can tell show and
        // episode files apart by their first bytes.
        write(fileName, "<tvshow>" + QByteArray::number(episodeId) + "</tvshow>\r\n");
    }
    void writeEpisodeNFO(const QString& fileName, qint64 episodeId) override {
        episodeFiles << fileName;
        write(fileName, "<episodedetails>" + QByteArray::number(episodeId) + "</episodedetails>\r\n");
    }
    static void write(const QString& fileName, const QByteArray& text) {
        QFile f(fileName);
        // If the file cannot be opened, for example because its folder is missing, nothing is
        // written and no error is reported.
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
};

struct TestRenameView : RenameView {
    QStringList events;
    QString logFileName; // answer of the save dialog

    void setBusy(int count) override { events << QStringLiteral("busy %1").arg(count); }
    void showProgress(int index, int count) override {
        // The event is one-based: index 0 of a count of 2 is recorded as "file 1 of 2".
        events << QStringLiteral("file %1 of %2").arg(index + 1).arg(count);
    }
    void setIdle() override { events << QStringLiteral("idle"); }
    QString askLogFileName(const QString& defaultName) override {
        events << QStringLiteral("ask ") + defaultName;
        // Returns the preset name; the tests use an empty name to mean a cancelled save dialog.
        return logFileName;
    }
    void clearLists() override { events << QStringLiteral("clear"); }
    void reloadLists() override { events << QStringLiteral("reload"); }
};
