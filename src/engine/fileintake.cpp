/*
 * Turns paths the user chose, scanned or dropped into rows of the rename_files table. The Collect
 * functions and LocalPathsOfUrls each build an IntakeBatch and count the paths they leave out in
 * its Skipped totals. AddFilesToList keeps the regular files and stores each one with its probe
 * data and sort text. It pairs each file with the rename_episodes row at the same position and
 * hands it to the caller's FileIntakeHost callbacks. With auto-detection on,
 * RenumberListsAfterAutoDetect then reorders both tables through writeOrder, and one notice built
 * by MakeIntakeNotice reports the whole batch.
 */
#include "engine/fileintake.h"

#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storestatement.h"
#include "engine/companions.h"
#include "engine/selectedfilesmenu.h"
#include "engine/selectedlists.h"
#include "engine/sortkeys.h"
#include "services/ffprobe.h"
#include "services/fileutils.h"
#include "services/notify.h"
#include "services/programstop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A path given as text names a file only when its bytes read back as the same text; a link is taken
// as given, never resolved to its target's path (the target's name may not be UTF-8).
bool takenAsText(const QString& path, IntakeBatch& batch) {
    // The round trip goes through QFile's local file-name encoding; any character lost on the way
    // makes the text differ, and the path is rejected.
    if (QFile::decodeName(QFile::encodeName(path)) == path)
        return true;
    ++batch.Skipped.NotUtf8;
    return false;
}

} // namespace

IntakeBatch CollectFolderFiles(const QString& folder, const QString& mask) {
    IntakeBatch batch;
    // A folder whose own name fails the check yields an empty batch with NotUtf8 at 1; otherwise
    // the scan receives batch.Skipped, so its counts land in the same totals.
    if (takenAsText(folder, batch))
        batch.Files = FindAllFilesLong(folder, mask, true, faDirectory, u';', u';', &batch.Skipped);
    return batch;
}

IntakeBatch CollectDroppedFiles(const QStringList& paths, const QString& mask) {
    IntakeBatch batch;
    for (const QString& path : paths) {
        if (!takenAsText(path, batch))
            continue;
        // A folder goes through CollectFolderFiles, which checks its name again and adds both its
        // files and its skip counts. A path that is neither a folder nor a file name matching the
        // mask is dropped without being counted.
        if (DirectoryExistsLong(path)) {
            const IntakeBatch found = CollectFolderFiles(path, mask);
            batch.Files += found.Files;
            batch.Skipped += found.Skipped;
        } else if (IsMediaFileName(QFileInfo(path).fileName(), mask)) {
            batch.Files.append(path);
        }
    }
    return batch;
}

// Unlike a drop, choices from the dialog are not checked against the mask; only the name check
// applies.
IntakeBatch CollectChosenFiles(const QStringList& paths) {
    IntakeBatch batch;
    for (const QString& path : paths)
        if (takenAsText(path, batch))
            batch.Files.append(path);
    return batch;
}

IntakeBatch LocalPathsOfUrls(const QList<QUrl>& urls) {
    IntakeBatch batch;
    for (const QUrl& url : urls) {
        // URLs that are not local files are left out without being counted.
        if (!url.isLocalFile())
            continue;
        // QUrl keeps bytes that are not UTF-8 percent-encoded, where toLocalFile() gives U+FFFD.
        const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // The check runs on the raw bytes: decoding and encoding them again must give the same
        // bytes back, or the path is counted instead of taken.
        if (QFile::encodeName(QFile::decodeName(raw)) != raw)
            ++batch.Skipped.NotUtf8;
        else
            batch.Files.append(url.toLocalFile());
    }
    return batch;
}

QString IntakeCleanFileName(const QString& fullFileName) {
    // Both separators are searched, so backslash paths split too; with neither present, slash is
    // -1 and mid(0) keeps the whole text.
    const qsizetype slash =
        std::max(fullFileName.lastIndexOf(QLatin1Char('/')), fullFileName.lastIndexOf(QLatin1Char('\\')));
    const QString name = fullFileName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts; a name without a dot stays whole, and one whose only dot comes
    // first, as ".nfo", gives an empty string.
    return dot < 0 ? name : name.left(dot);
}

IntakeNotice MakeIntakeNotice(int lines, int duplicates, int noMediaInfo, const SkippedFiles& skipped) {
    // Adds "s" for every count but 1, so 0 gives "0 files".
    const auto counted = [](int n, const char* word) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) +
               (n == 1 ? QString() : QStringLiteral("s"));
    };
    IntakeNotice notice;
    // lines includes the duplicates, so the added count is lines minus duplicates: 5 lines with 2
    // duplicates give "3 files added, 2 duplicates skipped."
    notice.Title = duplicates == 0 ? counted(lines, "file") + QStringLiteral(" added.")
                                   : counted(lines - duplicates, "file") + QStringLiteral(" added, ") +
                                         counted(duplicates, "duplicate") + QStringLiteral(" skipped.");
    QStringList message;
    if (noMediaInfo >= 1)
        message << QString::number(noMediaInfo) + QStringLiteral(" had no media info.");
    if (skipped.NotRegular > 0)
        message << QString::number(skipped.NotRegular) + QStringLiteral(" skipped: not a regular file.");
    if (skipped.NotUtf8 > 0)
        message << QString::number(skipped.NotUtf8) + QStringLiteral(" skipped: name is not valid UTF-8.");
    if (skipped.Unreadable > 0)
        message << QString::number(skipped.Unreadable) + QStringLiteral(" skipped: could not be read.");
    // One line for each nonzero count; the message is empty when all of them are zero.
    notice.Message = message.join(u'\n');
    return notice;
}

const QString AutoDetectWarningCaption = QStringLiteral("Tallowmere - AutoDetect Warning");
const QString AutoDetectWarningText = QStringLiteral(
    "WARNING:\r\n\r\nYou have \"Episodes\" in your list, that have not yet been assigned to a file.\r\n\r\n"
    "In other words: \r\nYou have more \"Episodes\" than \"Files\" in your lists.\r\n\r\n"
    "When using AutoDetect this WILL produce undesired results.\r\n\r\n"
    "Would you like to CLEAR BOTH LISTS before proceeding?\r\n");

namespace {

// Reads the first column of the first row; false when the query fails or returns no row, leaving
// value untouched.
bool readInt(Store& store, const QString& sql, int& value) {
    QSqlQuery q = store.newQuery();
    if (!q.exec(sql) || !q.next())
        return false;
    value = q.value(0).toInt();
    return true;
}

} // namespace

FileIntakeResult AddFilesToList(Store& store, const TPrefs& prefs, SelectedLists& lists,
                                const IntakeBatch& batch, FileIntakeHost& host) {
    FileIntakeResult result;
    // Work already pending in the store is committed before this batch writes anything.
    store.commit();
    result.Skipped = batch.Skipped;
    QStringList paths;
    for (const QString& path : batch.Files) {
        // Paths are cleaned before the regular-file test, so the stored fullfilename and the
        // duplicate lookup below both use the cleaned form.
        const QString cleaned = QDir::cleanPath(path);
        if (IsRegularFile(cleaned))
            paths.append(cleaned);
        else
            ++result.Skipped.NotRegular;
    }
    // With nothing left to add, a notice appears only when something was skipped, and Result stays
    // false.
    if (paths.isEmpty()) {
        if (result.Skipped.any()) {
            const IntakeNotice notice = MakeIntakeNotice(0, 0, 0, result.Skipped);
            Notify(notice.Title, notice.Message);
        }
        return result;
    }
    // Lines also counts duplicates, because duplicates are found only inside the loop.
    result.Lines = int(paths.size());

    int existing = 0;
    // New files go behind the last listed one, also when the list has a gap.
    int firstRow = 0;
    // Example: rows 0, 1 and 5 give existing 3 and firstRow 6; an empty table gives 0 for both.
    if (!readInt(store, QStringLiteral("SELECT COUNT(*) FROM rename_files"), existing) ||
        !readInt(store, QStringLiteral("SELECT COALESCE(MAX(row) + 1, 0) FROM rename_files"), firstRow)) {
        result.Error = store.lastError();
        return result;
    }

    if (prefs.AutoDetectShow) {
        int episodes = 0;
        if (!readInt(store, QStringLiteral("SELECT COUNT(*) FROM rename_episodes"), episodes)) {
            result.Error = store.lastError();
            return result;
        }
        // Fewer files than episodes means some episodes wait for a file. A host without
        // ConfirmClearLists counts as a No and cancels the intake.
        if (existing < episodes) {
            if (!host.ConfirmClearLists || !host.ConfirmClearLists()) {
                result.Cancelled = true;
                return result;
            }
            // Both lists and their id counters start again; committed with the first files.
            for (const char* sql :
                 {"DELETE FROM rename_episodes", "DELETE FROM sqlite_sequence WHERE name='rename_episodes'",
                  "DELETE FROM rename_linked", "DELETE FROM rename_files",
                  "DELETE FROM sqlite_sequence WHERE name='rename_files'"})
                if (!store.exec(QLatin1String(sql))) {
                    result.Error = store.lastError();
                    return result;
                }
            // After clearing, the new files are numbered from 0 again.
            firstRow = 0;
        }
    }

    // All three statements are prepared once and reused for every file; any that fails to prepare
    // ends the intake before a row is written.
    StoreStatement duplicate(store, QStringLiteral("SELECT 1 FROM rename_files WHERE fullfilename=?"));
    StoreStatement insert(store,
                          QStringLiteral("INSERT INTO rename_files (row, fullfilename, cleanfilename, "
                                         "sorttext, audiocodec, audiochannels, "
                                         "audiolayout, videocodec, videoresolution, videoformat, error) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    StoreStatement pair(store, QStringLiteral("UPDATE rename_episodes SET fileid=? WHERE row=?"));
    for (const StoreStatement* statement : {&duplicate, &insert, &pair})
        if (!statement->prepared()) {
            result.Error = statement->lastError();
            return result;
        }

    // Without probing, info stays default-constructed and only its fields are stored.
    const bool probing = prefs.EnableFFprobe && FFprobeAvailable();
    // The auto-detection commits after each file; the batch syncs once a second instead.
    std::optional<StoreCommitHold> hold(std::in_place, store);
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    for (int i = 0; i < result.Lines; ++i) {
        // Progress comes before the stop check, so the last index shown may belong to a file that
        // is not taken.
        if (host.Progress)
            host.Progress(i + 1, result.Lines);
        if (StopRequested()) {
            result.Stopped = true;
            break;
        }
        const QString& fullFileName = paths[i];
        const QString cleanFileName = IntakeCleanFileName(fullFileName);

        // The result and the error are taken before reset(), which readies the statement for the
        // next file.
        duplicate.bind(0, fullFileName);
        const bool listed = duplicate.next();
        const QString failed = duplicate.lastError();
        duplicate.reset();
        if (!failed.isEmpty()) {
            result.Error = failed;
            break;
        }
        // A path already stored, including one repeated earlier in this same batch, is counted and
        // skipped.
        if (listed) {
            ++result.Duplicates;
            continue;
        }

        TMediaInfo info;
        if (probing) {
            info = ProbeMediaFile(fullFileName);
            // A file whose probe failed is still stored, with the probe's error text in the error
            // column.
            if (!info.Error.isEmpty())
                ++result.NoMediaInfo;
        }
        // The row follows the path's index, duplicates included, so a skipped duplicate leaves a
        // gap: with firstRow 6 and the second of three paths a duplicate, the rows stored are 6
        // and 8.
        const int row = firstRow + i;
        insert.bind(0, qint64(row));
        int column = 1;
        // Columns 1 to 10 follow the order of the INSERT's column list, each value passed through
        // NonNullText.
        for (const QString& v : {fullFileName, cleanFileName, MakeSortText(store, prefs, cleanFileName),
                                 info.AudioCodec, info.AudioChannels, info.AudioLayout, info.VideoCodec,
                                 info.VideoResolution, info.VideoFormat, info.Error})
            insert.bind(column++, NonNullText(v));
        if (!insert.exec()) {
            result.Error = insert.lastError();
            break;
        }
        const qint64 fileId = insert.lastInsertId();
        ++result.Added;

        // Pairs the file with the episode stored at the same row; when no episode has that row,
        // the update changes nothing and is not an error.
        pair.bind(0, fileId);
        pair.bind(1, qint64(row));
        if (!pair.exec()) {
            result.Error = pair.lastError();
            break;
        }
        // The commit is timed rather than counted: slow probes lead to a commit after nearly every
        // file, while fast files share one.
        if (sinceCommit.elapsed() >= 1000) {
            if (!hold->commitNow()) {
                result.Error = store.lastError();
                break;
            }
            sinceCommit.restart();
        }
        // Auto-detection runs only after the row and its pairing are written, so it receives a
        // stored fileId.
        if (prefs.AutoDetectShow && host.AutoDetectFile)
            host.AutoDetectFile(fullFileName, fileId);
    }
    // The final commit also runs after a failure or a stop, so the rows added so far are kept; its
    // error is recorded only when no earlier one was.
    if (!hold->commitNow() && result.Error.isEmpty())
        result.Error = store.lastError();
    hold.reset();
    // A stopped or failed batch returns before the renumbering and the notice, with Result still
    // false.
    if (!result.Error.isEmpty() || result.Stopped)
        return result;

    // On failure, RenumberListsAfterAutoDetect has already written its reason into result.Error.
    if (prefs.AutoDetectShow && !RenumberListsAfterAutoDetect(store, result.Error))
        return result;

    const IntakeNotice notice =
        MakeIntakeNotice(result.Lines, result.Duplicates, result.NoMediaInfo, result.Skipped);
    Notify(notice.Title, notice.Message);

    // The detected shows are stored before the lists are shown again, so that the grids show the
    // store as it stays and the names that follow need not read the lists once more.
    if (prefs.AutoDetectShow) {
        if (prefs.AutodetectAddToHistory && AddAllCombosToHistory(store) > 0 && host.BuildHistoryMenus)
            host.BuildHistoryMenus();
        if (prefs.AutodetectAddToHardLinks)
            AddAllCombosToHardlinks(store);
    }

    lists.SyncRowsFromGrids(false);
    if (prefs.AutoSortAddedFiles)
        SortFilesByText(store, lists);
    // Result is true even when every file of the batch was a duplicate.
    result.Result = true;
    return result;
}

namespace {

// Numbers the rows that sql reads (key, stored row, id) from 0 in their order, and writes each
// number that differs from the stored row by its key: update reads them all from json_each(?) (key,
// number). Rows of one id all take the number of the last of them.
bool writeOrder(Store& store, const QString& sql, const QString& update, QString& error) {
    // key is what the update matches on, stored is the current row, or -1, and id groups the rows
    // that must share one number.
    struct Row {
        qint64 key, stored, id;
    };
    std::vector<Row> rows;
    StoreStatement read(store, sql);
    while (read.next())
        rows.push_back({read.integer(0), read.integer(1), read.integer(2)});
    if (!read.lastError().isEmpty()) {
        error = read.lastError();
        return false;
    }
    QHash<qint64, qint64> last;
    last.reserve(qsizetype(rows.size()));
    // Each insert overwrites the id's entry, so it ends as the index of that id's last row: ids A,
    // B, A give A 2 and B 1, and number 0 goes unused.
    for (size_t n = 0; n < rows.size(); ++n)
        last.insert(rows[n].id, qint64(n));
    std::vector<std::pair<qint64, qint64>> changes;
    for (const Row& row : rows) {
        const qint64 n = last.value(row.id);
        // Rows that already hold their number are left out, so an order that is already right
        // writes nothing.
        if (n != row.stored)
            changes.push_back({row.key, n});
    }
    // In the order of the keys, each once: one statement writes them all.
    std::sort(changes.begin(), changes.end());
    // unique drops only identical pairs, which sit next to each other after the sort.
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    JsonValues values;
    for (const auto& [key, n] : changes)
        values.insert(key, n);
    // An empty change list skips the update altogether.
    if (!values.isEmpty() && !store.exec(update, {values.text()})) {
        error = store.lastError();
        return false;
    }
    return true;
}

} // namespace

// Runs three steps in a fixed order: clear surplus pairings, renumber the episodes, then renumber
// the files. The file pass reads paired.row after the episodes already have their new rows. The k
// paired episodes sort first and take rows 0 to k-1, so the paired files, ordered by those rows,
// take the same numbers as their episodes.
bool RenumberListsAfterAutoDetect(Store& store, QString& error) {
    // A file keeps one episode (the first in the list), and a pairing with a file that is gone goes.
    if (!store.exec(QStringLiteral(
            "UPDATE rename_episodes SET fileid=0 WHERE fileid<>0 AND (NOT EXISTS (SELECT 1 FROM rename_files "
            "WHERE rename_files.fileid=rename_episodes.fileid) OR EXISTS (SELECT 1 FROM rename_episodes AS "
            "other WHERE other.fileid=rename_episodes.fileid AND (other.row<rename_episodes.row OR "
            "(other.row=rename_episodes.row AND other.episodeid<rename_episodes.episodeid))))"))) {
        error = store.lastError();
        return false;
    }
    // A stored row that is not an integer reads as -1, which no number given equals: it is written.
    // A show cached in several languages is named by the row in the episode's own language.
    const bool ok =
        writeOrder(
            store,
            QStringLiteral(
                "SELECT listed.rowid, CASE WHEN typeof(listed.row)='integer' THEN listed.row ELSE -1 END, "
                "listed.episodeid FROM rename_episodes AS listed "
                "LEFT JOIN episodes ON episodes.episodeid=listed.episodeid "
                "LEFT JOIN tvshows AS own ON own.provider=episodes.provider AND "
                "own.providerid=episodes.providerid AND own.language=episodes.language "
                "ORDER BY listed.fileid<>0 DESC, COALESCE(own.name, (SELECT MIN(tvshows.name) FROM tvshows "
                "WHERE tvshows.provider=episodes.provider AND tvshows.providerid=episodes.providerid)), "
                "episodes.airseason, episodes.airepisode, listed.row, listed.episodeid"),
            QStringLiteral("UPDATE rename_episodes SET row=j.value FROM json_each(?) AS j WHERE "
                           "rename_episodes.rowid=CAST(j.key AS INTEGER)"),
            error) &&
        // Paired files in their episodes' order take the same rows; the others follow by key and name.
        writeOrder(
            store,
            QStringLiteral(
                "SELECT files.fileid, CASE WHEN typeof(files.row)='integer' THEN files.row ELSE -1 END, "
                "files.fileid FROM rename_files AS files LEFT JOIN rename_episodes AS paired "
                "ON paired.fileid=files.fileid AND paired.fileid<>0 "
                "ORDER BY paired.row IS NOT NULL DESC, paired.row, files.sorttext, files.cleanfilename, "
                "files.fileid"),
            QStringLiteral("UPDATE rename_files SET row=j.value FROM json_each(?) AS j WHERE "
                           "rename_files.fileid=CAST(j.key AS INTEGER)"),
            error);
    // Commits only when both passes succeeded; after a failure nothing is committed here.
    if (ok && !store.commit()) {
        error = store.lastError();
        return false;
    }
    return ok;
}
