#pragma once

// The rename run: gives every file of the Selected Files list the name of the episode in the same
// row, optionally tags it, moves it, disposes of the source, writes the extras, renames its
// companion files, logs and sums up. Window-free: the store, the naming engine, the information
// files and the window's progress display are reached through the small interfaces below.

#include "catalogue/artwork.h"
#include "services/notify.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class LocalFileTimes;

// One file handled by a run (a Selected Files row or one of its companion files).
struct TRenamedFile {
    QString OldFileName;
    QString NewFileName;
    bool Failed = false;
    // Empty: renamed; not empty and not Failed: skipped for this reason; Failed: the failure reason.
    QString Message;
    bool IsMediaFile = false;
};
using TRenamedFiles = QList<TRenamedFile>;

// The values the rename data query gives for one Selected Files row. HasEpisode is false when no
// Selected Episodes row is paired with the file (the episode columns are then empty).
struct RenameRow {
    bool HasEpisode = false;
    qint64 EpisodeID = 0;
    QString CleanFileName;
    QString GridText;
    int FileID = 0;
    bool TitleManual = false;
    int Episode = 0;
    int Season = 0;
    QString Title;
    QString Provider;
    qint64 ProviderID = 0;
    QString FirstAired;
    QString Overview;
    QString ShowTitle;
    QString Network;
    qint64 TVDBID = 0;
    QString FullFileName;
    qint64 LongShowID = -1; // of Provider and ProviderID
};

// The settings the run reads (the fields of the settings record with these names).
struct RenameSettings {
    bool ShowRenameWarning = false;
    int SetCapsExtensions = 0;
    bool MoveToFolder = false;
    QString MoveToFolder_Base;
    bool EnableInlineFilenameEditing = false;
    bool AddMetaData = false;
    bool MetaDataTitleIsFilename = false;
    int AfterFileMove = 0;
    bool AllwaysOverwrite = false;
    bool CreationDate_EspisodeFirstAired = false;
    bool SaveExtra_ShowBannerAndNFO = false;
    bool SaveExtra_EpsiodeNFO = false;
    bool NeverOverwriteNFOandIMG = false;
    bool RenameSimilarNamedFiles = false;
    bool CreateLogFile = false;
    bool AutoLog = false;
    QString AutoLogPath;
    bool ShowRenameSummary = false;
    bool ClearListsAfterRename = false;
    QString MediaFileMask;
};

// The rename data of a row and its update after the move.
class RenameData {
public:
    virtual ~RenameData() = default;
    // The rows of fileIds, in their order; nothing for an id the query finds no row for, or
    // for every id when it fails. Without withTagData the values only the tags use (Title,
    // Overview, ShowTitle, Network, TVDBID) may be left empty.
    virtual QList<std::optional<RenameRow>> renameRows(const QList<int>& fileIds, bool withTagData) = 0;
    // Stores the file's new names (uncommitted); returns the error text, empty on success.
    virtual QString updateMediaFile(int fileId, const QString& cleanFileName,
                                    const QString& fullFileName) = 0;
};

// Names built by the naming engine and the information files.
class RenameExtras {
public:
    virtual ~RenameExtras() = default;
    virtual QString metadataTitle(qint64 episodeId) = 0;
    // The move-to folder of the episode as the naming engine builds it ("\" separates levels).
    virtual QString moveToFolderName(qint64 episodeId) = 0;
    // The cached artwork file of the show (it may not exist); empty when there is none.
    virtual QString artworkFileName(TArtworkKind kind, qint64 longShowId) = 0;
    virtual void writeTVShowNFO(const QString& fileName, qint64 episodeId) = 0;
    virtual void writeEpisodeNFO(const QString& fileName, qint64 episodeId) = 0;
};

// What the window shows while the run works, and the log's save dialog.
class RenameView {
public:
    virtual ~RenameView() = default;
    virtual void setBusy(int count) = 0;
    // Before file index (0-based) of count; the view pumps pending messages here.
    virtual void showProgress(int index, int count) = 0;
    virtual void setIdle() = 0;
    // The file to save the log to, asked with defaultName; empty when the user cancels.
    virtual QString askLogFileName(const QString& defaultName) = 0;
    // After the run: empty both lists, or reload them with the stored names.
    virtual void clearLists() = 0;
    virtual void reloadLists() = 0;
};

namespace RenameMessages {
inline const QString NoRenameData = QStringLiteral("Database error - could not retrieve episode details");
inline const QString NoEpisode = QStringLiteral("No episode is paired with this file.");
inline const QString SourceMissing = QStringLiteral("Original video file does not exists.");
inline const QString NoTargetFolder = QStringLiteral("Unable to find or create destination directory.");
inline const QString SameName = QStringLiteral("File skipped - Old Filename is the same as New Filename.");
inline const QString MainFailed = QStringLiteral("File not renamed - Renaming original mediafile failed.");
inline const QString InvalidName = QStringLiteral("Invalid new file name: ");
inline const QString ProducedByRun =
    QStringLiteral("File not renamed - another file of this rename already has this name.");
inline const QString SourceProducedByRun =
    QStringLiteral("File not renamed - the file was written by this rename from another file.");
inline const QString TargetIsSource =
    QStringLiteral("File not renamed - the new name belongs to another file of this rename.");
inline const QString StoreFailed = QStringLiteral("File renamed, but the list could not be updated: ");
} // namespace RenameMessages

struct RenameCounts {
    int media = 0;
    int mediaSkipped = 0;
    int mediaFailed = 0;
    int extra = 0;
    int extraSkipped = 0;
    int extraFailed = 0;
};

// Outcome of RunRename.
struct RenameRunOutcome {
    bool started = false; // false: no files, or the warning was cancelled
    bool aborted = false; // the move-to folder could not be created; later rows were not handled
    bool stopped = false; // the program is ending: later rows were not handled, nobody was asked
    TRenamedFiles results;
    QString logFileName; // where the log was saved; empty when none was
};

// The run over the Selected Files rows' ids in grid order. After RequestStop it finishes the file it is
// on and ends: the automatic log is written, the log's save dialog and the summary are left out.
RenameRunOutcome RunRename(const QList<int>& fileIds, const RenameSettings& settings, RenameData& data,
                           RenameExtras& extras, RenameView& view);

// Helpers of the run, public for its tests.
RenameCounts CountRenameResults(const TRenamedFiles& results);
// One line per record; control characters (of names on disk, say) are written as "\xNN".
QStringList RenameLogLines(const TRenamedFiles& results);
// "Tallowmere yyyy-mm-dd hh.nn.ss.log"
QString RenameLogName(const QDateTime& when);
QString RenameSummaryCaption(const RenameCounts& counts);
QString RenameSummaryText(const RenameCounts& counts, bool renameSimilarNamedFiles);
TMessageKind RenameSummaryKind(const RenameCounts& counts);
// Why newName cannot be a file name, empty when it can.
QString InvalidNewNameReason(const QString& newName);
// The file time of the first-aired date at noon; now when firstAired is not a date.
qint64 FirstAiredFileTime(const QString& firstAired, const LocalFileTimes& times);
