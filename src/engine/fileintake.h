#pragma once

// File intake: files from the open dialog, a folder scan or a drop become rows of the Selected Files
// list, each probed (when probing is on), given its sort key, stored, paired provisionally with the
// episode at its position and, with auto-detection on, handed to the auto-detection.

#include "services/fileutils.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QUrl;
class SelectedLists;
class Store;
struct TPrefs;

// Files to add, and what the collecting left out (counted in the notification).
struct IntakeBatch {
    IntakeBatch(QStringList files = {}, SkippedFiles skipped = {})
        : Files(std::move(files)), Skipped(skipped) {}
    QStringList Files;
    SkippedFiles Skipped;
};

// Paths are taken as the user gave them: a link the user chose or dropped keeps its own path (a
// rename renames the link), and the files of a folder link are listed under the link. A path whose
// text does not survive the trip to bytes and back is counted, not taken.

// The media files under folder and its sub-folders that match the mask, sorted by path. A folder
// that is a link is scanned; links inside it are neither followed nor taken.
IntakeBatch CollectFolderFiles(const QString& folder, const QString& mask);
// The batch of a drop: every matching file under a dropped folder, and every dropped file whose own
// name has an extension in the mask, in the order dropped.
IntakeBatch CollectDroppedFiles(const QStringList& paths, const QString& mask);
// The files chosen in the open dialog.
IntakeBatch CollectChosenFiles(const QStringList& paths);
// The local paths of dropped URLs; a path that is not valid UTF-8 is counted, not taken.
IntakeBatch LocalPathsOfUrls(const QList<QUrl>& urls);

// The name without its folder and without its last extension ("archive.tar.gz" gives "archive.tar").
QString IntakeCleanFileName(const QString& fullFileName);

// The notification of an intake: title ("3 files added.", "1 file added, 2 duplicates skipped.") and
// message: " had no media info." after the count, then a line per cause of skipped files, or empty.
struct IntakeNotice {
    QString Title;
    QString Message;
};
IntakeNotice MakeIntakeNotice(int lines, int duplicates, int noMediaInfo, const SkippedFiles& skipped = {});

// The warning shown before auto-detection when episodes wait for files.
extern const QString AutoDetectWarningCaption;
extern const QString AutoDetectWarningText;

// What the intake asks of its caller.
struct FileIntakeHost {
    // Before file index (1-based) of count is taken; the caller shows progress and lets the window repaint.
    std::function<void(int index, int count)> Progress;
    // The auto-detection warning; true for Yes (clear both lists and go on).
    std::function<bool()> ConfirmClearLists;
    // Auto-detection of one stored file.
    std::function<void(const QString& fullFileName, qint64 fileId)> AutoDetectFile;
    // Rebuilds the history menus after history entries were added.
    std::function<void()> BuildHistoryMenus;
};

struct FileIntakeResult {
    bool Result = false;    // the batch held at least one file and was not cancelled
    bool Cancelled = false; // the warning was not answered with Yes
    int Lines = 0;          // files of the batch that were regular files
    SkippedFiles Skipped;   // left out while collecting, and paths that were no regular file
    int Duplicates = 0;
    int NoMediaInfo = 0;
    int Added = 0;        // rows stored
    QString Error;        // why the store failed; the batch stopped there
    bool Stopped = false; // the program is ending: the files added so far are stored, nothing more is done
};

// Stores the batch as the list's new files (see the header comment); a path that is not a regular
// file, nor a link to one, is skipped and counted. Commits at least once a second and at the end; a store
// failure stops the batch with Error set. A batch of skipped files only is reported, and nothing else done.
// After RequestStop the batch ends before its next file, with the files stored so far committed.
FileIntakeResult AddFilesToList(Store& store, const TPrefs& prefs, SelectedLists& lists,
                                const IntakeBatch& batch, FileIntakeHost& host);

// After auto-detection: the paired entries first (episodes by show, season and episode; each file in
// its episode's row), then the rest; both lists get contiguous rows from 0. Committed; on a failure,
// false with the store's reason in error.
bool RenumberListsAfterAutoDetect(Store& store, QString& error);
