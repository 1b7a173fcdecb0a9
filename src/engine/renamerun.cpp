/*
 * Carries out a rename run over Selected Files rows and builds its log and summary texts.
 * RunRename confirms, reads every row through RenameData first, registers the sources with a Run
 * and passes the rows to Run::renameRow in order. Each row checks its new name and target folder,
 * refuses run and disk conflicts, moves the file by one no-replace rename or through the
 * after-move action with optional tagging, updates the store, writes extras and then treats its
 * companion files the same way. Run holds the shared state: records, pending sources, every path
 * written, companion listings and the last show given extras.
 */
#include "engine/renamerun.h"

#include "engine/aftermove.h"
#include "engine/cleantext.h"
#include "engine/companions.h"
#include "engine/naming.h"
#include "services/asciicase.h"
#include "services/ffmpeg.h"
#include "services/fileutils.h"
#include "services/programstop.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Only ASCII letters change case; other characters stay as they are.
QString asciiCase(const QString& text, bool upper) {
    return upper ? AsciiUpper(text) : AsciiLower(text);
}

// The size check skips the lowering for names that cannot match. Only ASCII is folded, so names
// that differ in the case of other letters count as different.
bool sameIgnoringAsciiCase(const QString& a, const QString& b) {
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

// With no slash, lastIndexOf gives -1 and the whole path is returned; "/tv/a.mkv" gives "a.mkv".
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The folder of path with its trailing delimiter.
QString folderOf(const QString& path) {
    // For "/tv/a.mkv" this is "/tv/"; a path without a slash gives an empty folder.
    return path.left(path.lastIndexOf(u'/') + 1);
}

// name with the extension of its file name (from the last dot) in the run's extension case.
QString withCasedExtension(const QString& name, bool upperExt) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder, so "/x.y/name" is left alone; "ep.SRT" with
    // upperExt false becomes "ep.srt".
    if (dot < 0 || name.indexOf(u'/', dot) >= 0)
        return name;
    return name.left(dot) + asciiCase(name.mid(dot), upperExt);
}

// Two names of one file (hard links, or a folder reached twice through a link).
bool sameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    const QByteArray pa = QFile::encodeName(a), pb = QFile::encodeName(b);
    // A path that cannot be statted never counts as the same file, so a missing target compares as
    // different.
    return ::stat(pa.constData(), &sa) == 0 && ::stat(pb.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

QString countLine(int count, int failed, int skipped, const QString& noun) {
    // For example 3, 1, 0 and "Media File" give "3 Media Files: 1 failed."; 1, 0, 0 gives "1 Media
    // File."
    QString line = QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
    if (failed + skipped > 0)
        line += QStringLiteral(": ");
    if (failed > 0)
        line += QString::number(failed) + QStringLiteral(" failed");
    if (failed > 0 && skipped > 0)
        line += QStringLiteral(", ");
    if (skipped > 0)
        line += QString::number(skipped) + QStringLiteral(" skipped");
    return line + u'.';
}

QString tvdbIdText(const RenameRow& row) {
    // Uses the row's own provider id when the provider is TVDB; otherwise the separate TVDBID if
    // it is positive, else an empty text.
    if (row.Provider == QLatin1String("TVDB"))
        return QString::number(row.ProviderID);
    return row.TVDBID > 0 ? QString::number(row.TVDBID) : QString();
}

QString providerIdText(const RenameRow& row, QLatin1String provider) {
    return row.Provider == provider ? QString::number(row.ProviderID) : QString();
}

// Brings the user's original back under its own name after the tagged copy could not be moved:
// the tagged copy still holds the source's name, the original its ".original" name.
void restoreOriginal(const QString& source, const QString& original) {
    // Nothing to restore when the set-aside file is gone.
    if (!FileExistsLong(original))
        return;
    // When source and original are one file, the delete is skipped and only the rename is tried.
    if (FileExistsLong(source) && !sameFile(source, original))
        DeleteFileLong(source);
    RenameFileLong(original, source);
}

bool saveLog(const QString& fileName, const QStringList& lines) {
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    return WriteWholeFile(LongPath(fileName), text);
}

// One rename run's state. A Run lives for a single RunRename call, and its records become the
// outcome.
class Run {
public:
    Run(const RenameSettings& settings, RenameData& data, RenameExtras& extras)
        : s(settings), data(data), extras(extras), upperExt(settings.SetCapsExtensions == 1),
          plainMoves(!settings.AddMetaData && !settings.AllwaysOverwrite && settings.AfterFileMove == amMove),
          companions(settings.MediaFileMask) {}

    // Room for the paths of a run over rows rows.
    void reserve(qsizetype rows) {
        sources.reserve(rows);
        produced.reserve(rows);
    }

    // The source of a row, known before the first file moves.
    void addSource(const QString& path) {
        // checkRunTarget relies on this set being complete before the first renameRow call, which
        // is why RunRename adds every row first.
        sources.insert(path);
        if (s.RenameSimilarNamedFiles)
            companions.addRunMediaFile(path);
    }

    // Handles one Selected Files row; false when the run must stop.
    bool renameRow(const std::optional<RenameRow>& found);

    // One record per row, in row order, each followed by the records of that row's companions.
    TRenamedFiles results;

private:
    void fail(qsizetype index, const QString& message) {
        results[index].Failed = true;
        results[index].Message = message;
    }
    QString targetFolder(const RenameRow& row, const QString& oldDir, bool& abort);
    bool checkRunTarget(qsizetype index);
    bool movedPlainly(qsizetype index);
    bool checkTargetOnDisk(qsizetype index);
    QString moveFile(qsizetype index, const RenameRow& row, const QString& newName);
    // Writes the metadata into a copy at the source and returns the original's set-aside name;
    // empty when the record failed.
    QString tag(qsizetype index, const RenameRow& row, const QString& newName);
    QString tagInPlace(qsizetype index, const RenameRow& row, const QString& newName);
    void writeExtras(const RenameRow& row, const QString& target, const QString& newName,
                     const QString& writtenPath, qint64 date);
    void renameCompanions(const QString& source, const QString& oldBase, const QString& newName,
                          const QString& target, bool mainFailed, const QString& original, qint64 date);
    // Keeps the companion search's listings true after a move and its after-move action.
    void noteMoved(const QString& source, const QString& target, bool moved,
                   const QString& original = QString());
    AfterMoveSettings moveSettings() const { return {s.AfterFileMove, s.AllwaysOverwrite}; }
    QString extension(const QString& kind) const { return upperExt ? kind.toUpper() : kind; }

    // References: the settings, data and extras must outlive the Run.
    const RenameSettings& s;
    RenameData& data;
    RenameExtras& extras;
    const bool upperExt;
    // Moves that only rename: one renameat2 is the whole move and its own check of the target.
    const bool plainMoves;
    const LocalFileTimes fileTimes;
    // Starts at -1. writeExtras writes show artwork and the tvshow file only when a row's
    // LongShowID differs from this, so consecutive rows of one show write them once.
    qint64 lastShow = -1;
    // Sources of the run's rows: no move may replace one while it is still there.
    QSet<QString> sources;
    // Every path this run wrote: targets of its moves, information files and artwork copies.
    QSet<QString> produced;
    CompanionFiles companions;
};

void Run::noteMoved(const QString& source, const QString& target, bool moved, const QString& original) {
    // Only the companion search reads the listings.
    if (!s.RenameSimilarNamedFiles)
        return;
    // The source, the target (written when moved, otherwise only changed), the set-aside original
    // and the source's name with AlreadyMovedPrefix in its folder are all marked, so later
    // companion searches see current listings.
    companions.noteChanged(source);
    if (moved)
        companions.noteWritten(target);
    else
        companions.noteChanged(target);
    if (!original.isEmpty())
        companions.noteChanged(original);
    const qsizetype slash = source.lastIndexOf(u'/');
    companions.noteChanged(source.left(slash + 1) + AlreadyMovedPrefix + source.mid(slash + 1));
}

QString Run::targetFolder(const RenameRow& row, const QString& oldDir, bool& abort) {
    abort = false;
    // oldDir ends in '/'. ownFolder drops it except for the root "/", so "/tv/" becomes "/tv".
    const QString ownFolder = oldDir.size() > 1 ? oldDir.chopped(1) : oldDir;
    // The source is there, so its own folder is (an empty folder is not one).
    if (!s.MoveToFolder)
        return oldDir;
    // An empty base or "(currentdir)" puts the new folder below the source's own folder.
    const QString base = s.MoveToFolder_Base.isEmpty() || s.MoveToFolder_Base == QLatin1String("(currentdir)")
                             ? ownFolder
                             : s.MoveToFolder_Base;
    QString target;
    const MoveToFolderResult result =
        PrepareMoveToFolder(base, extras.moveToFolderName(row.EpisodeID), target);
    // Only Aborted stops the whole run; any other result that is not Ready gives an empty folder,
    // which fails just this row.
    abort = result == MoveToFolderResult::Aborted;
    return result == MoveToFolderResult::Ready ? AddTrailingPathDelimiter(target) : QString();
}

// Refuses a target that this run wrote, that belongs to a row still to come, or that only changes
// the case of the name, before anything touches the source. False when the record failed or was
// skipped.
bool Run::checkRunTarget(qsizetype index) {
    TRenamedFile& rec = results[index];
    // Checked first: a file this run already wrote is never replaced, even with AllwaysOverwrite.
    if (produced.contains(rec.NewFileName)) {
        fail(index, RenameMessages::ProducedByRun);
        return false;
    }
    // A later row's source may be taken only once it has gone; a name equal to the row's own old
    // name falls through to the same-name checks.
    if (sources.contains(rec.NewFileName) && rec.NewFileName != rec.OldFileName &&
        FileExistsLong(rec.NewFileName)) {
        fail(index, RenameMessages::TargetIsSource);
        return false;
    }
    // A change only in ASCII case is a skip, not a failure: the message is set but Failed stays
    // false, so the counts show it as skipped.
    if (sameIgnoringAsciiCase(rec.NewFileName, rec.OldFileName)) {
        rec.Message = RenameMessages::SameName;
        return false;
    }
    return true;
}

// The move of a plain run as one rename that refuses a taken name. False when it did not
// rename: nothing has changed then, and the checked way below finds out why.
bool Run::movedPlainly(qsizetype index) {
    const TRenamedFile& rec = results[index];
    // When this rename fails, nothing has moved and the checked way runs, which reports an
    // existing target as DestinationExists.
    if (!plainMoves || !RenameNoReplaceLong(rec.OldFileName, rec.NewFileName))
        return false;
    if (s.RenameSimilarNamedFiles)
        companions.noteRenamed(rec.OldFileName, rec.NewFileName);
    // The new name now counts as written, and the old one no longer needs protecting.
    produced.insert(rec.NewFileName);
    sources.remove(rec.OldFileName);
    return true;
}

// Skips a target that is the source under another name and refuses one that is taken, before
// anything touches the source. False when the record failed or was skipped.
bool Run::checkTargetOnDisk(qsizetype index) {
    TRenamedFile& rec = results[index];
    // Catches a target that is another name of the source; like a case-only change, this is a
    // skip.
    if (sameFile(rec.NewFileName, rec.OldFileName)) {
        rec.Message = RenameMessages::SameName;
        return false;
    }
    // Without AllwaysOverwrite an existing target fails the record; with it, the after-move action
    // is left to replace it.
    if (!s.AllwaysOverwrite && QFileInfo::exists(rec.NewFileName)) {
        fail(index, FileOperationErrors::DestinationExists);
        return false;
    }
    return true;
}

// Returns the name the untagged original was set aside under, when one was.
QString Run::tag(qsizetype index, const RenameRow& row, const QString& newName) {
    // With MetaDataTitleIsFilename the title is the new name; otherwise it is the metadata title
    // format built for the episode.
    const QString title = s.MetaDataTitleIsFilename ? newName : extras.metadataTitle(row.EpisodeID);
    const QString original = WriteMetadata(
        results[index].OldFileName, title, row.ShowTitle, row.FirstAired, row.Network, row.Overview,
        row.Season, row.Episode, tvdbIdText(row), QString(), providerIdText(row, QLatin1String("TMDB")),
        providerIdText(row, QLatin1String("TVMAZE")), true);
    // WriteMetadata returns either the set-aside name or a text containing "ERROR: "; that text
    // becomes the record's message.
    if (original.contains(QLatin1String("ERROR: "))) {
        fail(index, original);
        return QString();
    }
    return original;
}

QString Run::tagInPlace(qsizetype index, const RenameRow& row, const QString& newName) {
    const QString source = results[index].OldFileName;
    const QString original = tag(index, row, newName);
    // With a set-aside original, DisposeOfSetAsideOriginal gets the after-move settings; the
    // listings then see the source as changed, not moved.
    if (!original.isEmpty())
        DisposeOfSetAsideOriginal(source, moveSettings(), original);
    noteMoved(source, source, false, original);
    return original;
}

QString Run::moveFile(qsizetype index, const RenameRow& row, const QString& newName) {
    const QString source = results[index].OldFileName;
    const QString target = results[index].NewFileName;
    QString original;
    if (s.AddMetaData) {
        // Tagging works at the source before the move, so a tag failure leaves the file unmoved
        // and the record failed.
        original = tag(index, row, newName);
        if (results[index].Failed)
            return QString();
    }
    QString error;
    ApplyAfterFileMove(source, target, error, moveSettings(), original);
    // When the move fails after tagging, the user's original goes back under the source name, so
    // the file is not left as a tagged copy.
    if (!error.isEmpty() && !original.isEmpty())
        restoreOriginal(source, original);
    noteMoved(source, target, error.isEmpty(), original);
    if (!error.isEmpty()) {
        fail(index, error);
        return original;
    }
    produced.insert(target);
    // The source stays in sources while it still exists, so no later move may replace it.
    if (!FileExistsLong(source))
        sources.remove(source);
    return original;
}

void Run::writeExtras(const RenameRow& row, const QString& target, const QString& newName,
                      const QString& writtenPath, qint64 date) {
    // writtenPath is the path that is really there: the target when the file moved, otherwise the
    // source.
    if (s.CreationDate_EspisodeFirstAired)
        SetFileDateLong(writtenPath, false, date);

    if (s.SaveExtra_ShowBannerAndNFO && row.LongShowID != lastShow) {
        // The show folder is the parent of the target folder: "/tv/Show/Season 1/" gives
        // "/tv/Show/".
        const QString showFolder = AddTrailingPathDelimiter(QFileInfo(target.chopped(1)).path());
        static const std::pair<TArtworkKind, const char*> kinds[] = {
            {akBanner, "banner"}, {akPoster, "poster"}, {akFanart, "fanart"}};
        for (const auto& [kind, name] : kinds) {
            const QString cached = extras.artworkFileName(kind, row.LongShowID);
            // Only artwork already cached on disk is copied; missing kinds are skipped without a
            // note.
            if (cached.isEmpty() || !FileExistsLong(cached))
                continue;
            const QString copy = showFolder + QLatin1String(name) + extension(QStringLiteral(".jpg"));
            // With NeverOverwriteNFOandIMG an existing copy is kept. A copy counts as produced
            // only when it succeeded, but the listings are told in either case.
            if (!(s.NeverOverwriteNFOandIMG && FileExistsLong(copy)))
                if (CopyFileLongWithFlags(cached, copy, cffOverwriteFile))
                    produced.insert(copy);
            companions.noteChanged(copy);
        }
        const QString showFile = showFolder + QStringLiteral("tvshow") + extension(QStringLiteral(".nfo"));
        extras.writeTVShowNFO(showFile, row.EpisodeID);
        if (FileExistsLong(showFile))
            produced.insert(showFile);
        companions.noteChanged(showFile);
        // Set even when writing failed, so a show is not tried again for its following rows.
        lastShow = row.LongShowID;
    }

    if (s.SaveExtra_EpsiodeNFO) {
        // Named after the new name in the target folder, for example "/tv/Show/Season 1/Show -
        // 1x01.nfo".
        const QString episodeFile = target + newName + extension(QStringLiteral(".nfo"));
        extras.writeEpisodeNFO(episodeFile, row.EpisodeID);
        companions.noteChanged(episodeFile);
        // Whether the file was written is read from the disk, and only an existing file gets its
        // date set.
        if (FileExistsLong(episodeFile)) {
            produced.insert(episodeFile);
            if (s.CreationDate_EspisodeFirstAired)
                SetFileDateLong(episodeFile, false, date);
        }
    }
}

void Run::renameCompanions(const QString& source, const QString& oldBase, const QString& newName,
                           const QString& target, bool mainFailed, const QString& original, qint64 date) {
    for (const QString& path : companions.companionsOf(source)) {
        // Files the run wrote, such as this row's information files, and the set-aside original
        // are not treated as companions.
        if (produced.contains(path) || path == original)
            continue;
        const QString name = fileNameOf(path);
        const qsizetype index = results.size();
        results.append(TRenamedFile{});
        TRenamedFile& rec = results[index];
        rec.OldFileName = path;
        // The companion keeps its text after the old base: base "ep1", companion "ep1.en.srt" and
        // new name "Show - 1x01" give "Show - 1x01.en.srt" in the target folder, with the
        // extension cased.
        rec.NewFileName = target + withCasedExtension(newName + name.mid(oldBase.size()), upperExt);
        // A main file that failed and did not move takes every companion with it, each recorded as
        // failed.
        if (mainFailed) {
            fail(index, RenameMessages::MainFailed);
            continue;
        }
        if (!checkRunTarget(index))
            continue;
        // Same order as for the main file: run checks, one no-replace rename, then the checked
        // after-move action, without tagging.
        if (!movedPlainly(index)) {
            if (!checkTargetOnDisk(index))
                continue;
            QString error;
            ApplyAfterFileMove(path, rec.NewFileName, error, moveSettings());
            noteMoved(path, rec.NewFileName, error.isEmpty());
            if (!error.isEmpty()) {
                fail(index, error);
                continue;
            }
            produced.insert(rec.NewFileName);
        }
        // Reached after either kind of move.
        if (s.CreationDate_EspisodeFirstAired)
            SetFileDateLong(rec.NewFileName, false, date);
    }
}

bool Run::renameRow(const std::optional<RenameRow>& found) {
    // The record is appended before any check, so every row has exactly one main record, even when
    // its data is missing.
    const qsizetype index = results.size();
    results.append(TRenamedFile{});

    // Returning true lets the run go on; only an aborted target folder stops it.
    if (!found) {
        fail(index, RenameMessages::NoRenameData);
        return true;
    }
    const RenameRow& row = *found;
    results[index].IsMediaFile = true;
    results[index].OldFileName = row.FullFileName;
    // OldFileName is set before this check, so the log names the file.
    if (!row.HasEpisode) {
        fail(index, RenameMessages::NoEpisode);
        return true;
    }
    const QString newName =
        row.TitleManual && s.EnableInlineFilenameEditing ? row.GridText : row.CleanFileName;

    const QString source = row.FullFileName;
    if (!FileExistsLong(source)) {
        fail(index, RenameMessages::SourceMissing);
        return true;
    }
    const QString oldDir = folderOf(source);
    const QString oldName = fileNameOf(source);
    // Split at the last dot: "a.b.mkv" gives base "a.b" and ".mkv". A name without a dot has no
    // extension, and the new name gets none.
    const qsizetype dot = oldName.lastIndexOf(u'.');
    const QString oldBase = dot < 0 ? oldName : oldName.left(dot);
    const QString oldExt = dot < 0 ? QString() : oldName.mid(dot);

    QString target;
    QString original;
    bool moved = false;
    // The first reason found fails the row, and the later checks are skipped.
    if (const QString reason = InvalidNewNameReason(newName); !reason.isEmpty()) {
        fail(index, RenameMessages::InvalidName + reason);
    } else if (produced.contains(source)) {
        fail(index, RenameMessages::SourceProducedByRun);
    } else {
        bool abort = false;
        target = targetFolder(row, oldDir, abort);
        if (abort) {
            fail(index, RenameMessages::NoTargetFolder);
            return false;
        }
        if (target.isEmpty())
            fail(index, RenameMessages::NoTargetFolder);
    }

    // Computed for failed rows too, because the companions use it.
    const qint64 date = s.CreationDate_EspisodeFirstAired ? FirstAiredFileTime(row.FirstAired, fileTimes) : 0;
    if (!results[index].Failed) {
        // For example, target "/tv/Show/", name "Show - 1x01" and ".MKV" with lowered extensions
        // give "/tv/Show/Show - 1x01.mkv".
        results[index].NewFileName = target + newName + asciiCase(oldExt, upperExt);
        if (checkRunTarget(index)) {
            if (movedPlainly(index)) {
                moved = true;
            } else if (checkTargetOnDisk(index)) {
                original = moveFile(index, row, newName);
                moved = !results[index].Failed;
            }
        }
        // A file whose name stays is tagged all the same: that is how named files get their tags.
        if (s.AddMetaData && !results[index].Failed && results[index].Message == RenameMessages::SameName)
            original = tagInPlace(index, row, newName);
    }

    if (!results[index].Failed) {
        // A skipped file keeps its name; the store and the file date get the path that is really there.
        const QString written = moved ? results[index].NewFileName : source;
        // The store is updated before the extras, but a store failure is recorded only after the
        // extras are written.
        const QString storeError = data.updateMediaFile(row.FileID, newName, written);
        writeExtras(row, target, newName, written, date);
        if (!storeError.isEmpty()) {
            results[index].Failed = true;
            results[index].Message = RenameMessages::StoreFailed + storeError;
        }
    }

    if (s.RenameSimilarNamedFiles) {
        // A row that moved but then failed in the store still takes its companions along.
        const bool mainFailed = results[index].Failed && !moved;
        renameCompanions(source, oldBase, newName, target, mainFailed, original, date);
    }
    return true;
}

} // namespace

QString InvalidNewNameReason(const QString& newName) {
    // Checked in order; whitespace alone counts as empty, and both kinds of slash are refused.
    if (newName.trimmed().isEmpty())
        return QStringLiteral("the name is empty.");
    if (newName == NameBuildingFailed)
        return QStringLiteral("the name could not be built (") + NameBuildingFailed + QStringLiteral(").");
    if (newName.contains(u'/') || newName.contains(u'\\'))
        return QStringLiteral("the name \"") + newName + QStringLiteral("\" contains a folder separator.");
    if (newName == QLatin1String(".") || newName == QLatin1String(".."))
        return QStringLiteral("\"") + newName + QStringLiteral("\" is not a file name.");
    if (newName.contains(QChar(0)))
        return QStringLiteral("the name contains a NUL character.");
    return QString();
}

namespace {

// The date of "yyyy-MM-dd" written with exactly its ten characters; nothing for any other text.
std::optional<QDate> plainIsoDate(const QString& text) {
    // A well-formed but impossible date such as "2021-02-30" still returns a value, an invalid
    // QDate, so QDate::fromString is not tried for it.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    int fields[3] = {0, 0, 0};
    int field = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            ++field;
            continue;
        }
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        fields[field] = fields[field] * 10 + (c - u'0');
    }
    return QDate(fields[0], fields[1], fields[2]);
}

} // namespace

qint64 FirstAiredFileTime(const QString& firstAired, const LocalFileTimes& times) {
    // QDate::fromString costs more than the rename itself; the usual form is read directly.
    const std::optional<QDate> plain = plainIsoDate(firstAired);
    const QDate date = plain ? *plain : QDate::fromString(firstAired, QStringLiteral("yyyy-MM-dd"));
    // Noon of that day through times; an invalid or empty date gives the current time instead.
    return date.isValid() ? times.fileTime(date, QTime(12, 0)) : times.now();
}

RenameCounts CountRenameResults(const TRenamedFiles& results) {
    RenameCounts c;
    for (const TRenamedFile& r : results) {
        // A record with a message but no failure is a skip, such as a same-name row.
        const bool skipped = !r.Failed && !r.Message.isEmpty();
        // Companion records are not media files, so they count as extra files.
        if (r.IsMediaFile) {
            ++c.media;
            c.mediaSkipped += skipped;
            c.mediaFailed += r.Failed;
        } else {
            ++c.extra;
            c.extraSkipped += skipped;
            c.extraFailed += r.Failed;
        }
    }
    return c;
}

QStringList RenameLogLines(const TRenamedFiles& results) {
    QStringList lines;
    for (const TRenamedFile& r : results) {
        // Records that failed with "Renaming original mediafile failed" are written as SKIPPED
        // here, while CountRenameResults counts them as failed.
        if (!r.Failed && !r.Message.isEmpty())
            lines << QStringLiteral("SKIPPED: ") + r.OldFileName + QStringLiteral(" - ") + r.Message;
        else if (r.Failed && r.Message.contains(QLatin1String("Renaming original mediafile failed")))
            lines << QStringLiteral("SKIPPED: ") + r.OldFileName + QStringLiteral(" -> ") + r.NewFileName +
                         QStringLiteral(" (") + r.Message + u')';
        else if (r.Failed)
            lines << QStringLiteral("FAILED:  ") + r.OldFileName + QStringLiteral(" -> ") + r.NewFileName +
                         QStringLiteral(" (") + r.Message + u')';
        else
            lines << QStringLiteral("RENAMED: ") + r.OldFileName + QStringLiteral(" -> ") + r.NewFileName;
        // Control characters in names are escaped, so each record stays on one log line.
        lines.last() = EscapeControlCharacters(lines.last());
    }
    return lines;
}

QString RenameLogName(const QDateTime& when) {
    // A fixed prefix, the local date and a time with dots between its fields, then ".log".
    return QStringLiteral("Tallowmere ") + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
           QStringLiteral(".log");
}

QString RenameSummaryCaption(const RenameCounts& counts) {
    const int total = counts.media + counts.extra;
    // Counts media and extra records together, with "File" plural unless there is exactly one.
    return QStringLiteral("Attempted to rename ") + QString::number(total) + QStringLiteral(" File") +
           (total == 1 ? QString() : QStringLiteral("s"));
}

QString RenameSummaryText(const RenameCounts& c, bool renameSimilarNamedFiles) {
    QString text = QStringLiteral("Summary: ") + CrLf +
                   countLine(c.media, c.mediaFailed, c.mediaSkipped, QStringLiteral("Media File"));
    // The extra-file line appears only when companions were searched.
    if (renameSimilarNamedFiles)
        text += CrLf + (c.extra == 0 ? QStringLiteral("No extra files found.")
                                     : countLine(c.extra, c.extraFailed, c.extraSkipped,
                                                 QStringLiteral("Extra File")));
    return text + CrLf + CrLf + QStringLiteral("NOTE:") + CrLf +
           QStringLiteral("- Skipped files, often indicate that a file already had the same name.") + CrLf +
           QStringLiteral(
               "- Failed files can be triggered several reason (wrong access rights, adding METADATA "
               "to invalid video files, conflicting files, etc.).");
}

TMessageKind RenameSummaryKind(const RenameCounts& c) {
    // Any failure makes it an error; skips without any failure make it a warning.
    if (c.mediaFailed + c.extraFailed > 0)
        return mkError;
    if (c.mediaSkipped + c.extraSkipped > 0)
        return mkWarning;
    return mkInformation;
}

RenameRunOutcome RunRename(const QList<int>& fileIds, const RenameSettings& settings, RenameData& data,
                           RenameExtras& extras, RenameView& view) {
    RenameRunOutcome outcome;
    const int n = int(fileIds.size());
    // An empty list returns before the warning, and started stays false.
    if (n == 0)
        return outcome;
    if (settings.ShowRenameWarning &&
        ShowMessageDialog(QStringLiteral("Tallowmere"),
                          QStringLiteral("You are about to rename (at least) ") + QString::number(n) +
                              QStringLiteral(" files.") + CrLf + CrLf +
                              QStringLiteral("Are you sure you want to continue?"),
                          mkWarning, mbOK | mbCancel) == mrCancel)
        return outcome;
    // Reached only when the warning is off or was confirmed; cancelling returns with started
    // false.
    outcome.started = true;

    view.setBusy(n);
    Run run(settings, data, extras);
    // Every row is read first, so that no move replaces the source of a later row.
    const QList<std::optional<RenameRow>> rows = data.renameRows(fileIds, settings.AddMetaData);
    // Sources are registered only for rows with data; a nullopt row has no file to protect.
    run.reserve(n);
    for (const std::optional<RenameRow>& row : rows)
        if (row)
            run.addSource(row->FullFileName);
    // k indexes fileIds and rows together, which relies on renameRows giving one entry per id.
    for (int k = 0; k < n; ++k) {
        // Progress is shown before each row, with the count done so far.
        view.showProgress(k, n);
        // The program is ending: the files done so far stay done, the others untouched.
        if (StopRequested()) {
            outcome.stopped = true;
            break;
        }
        if (!run.renameRow(rows.at(k))) {
            outcome.aborted = true;
            break;
        }
    }
    outcome.results = run.results;

    const RenameCounts counts = CountRenameResults(outcome.results);
    if (settings.CreateLogFile) {
        const QString name = RenameLogName(QDateTime::currentDateTime());
        // Nobody is asked once the program is ending.
        const bool autoLog = settings.AutoLog && !settings.AutoLogPath.isEmpty();
        // AutoLog with a path saves without asking. Otherwise the user is asked for a name unless
        // the program is stopping, and an empty name saves nothing.
        const QString fileName = autoLog           ? AddTrailingPathDelimiter(settings.AutoLogPath) + name
                                 : outcome.stopped ? QString()
                                                   : view.askLogFileName(name);
        // logFileName is set only when the file was written.
        if (!fileName.isEmpty() && saveLog(fileName, RenameLogLines(outcome.results)))
            outcome.logFileName = fileName;
    }
    // No summary while the program is stopping.
    if (settings.ShowRenameSummary && !outcome.stopped)
        ShowOKDialog(RenameSummaryCaption(counts),
                     RenameSummaryText(counts, settings.RenameSimilarNamedFiles), RenameSummaryKind(counts));
    view.setIdle();
    // The view always goes idle first; then its lists are cleared or reloaded.
    if (settings.ClearListsAfterRename)
        view.clearLists();
    else
        view.reloadLists();
    return outcome;
}
