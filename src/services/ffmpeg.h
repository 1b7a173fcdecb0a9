#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Episode metadata written into a video file with FFmpeg (stream copy into a new file, then swap).

inline const QString FFmpegMissingText = QStringLiteral(
    "ERROR: Unable to locate ffmpeg - ffmpeg should be in the same directory as your application");
inline const QString FFmpegFailedText = QStringLiteral("ERROR: ffMPEG failed to create new file");
inline const QString FFmpegCleanupFailedText = QStringLiteral("ERROR: Cleanup Failed");

// A tagging run still going after this long is killed and fails.
constexpr int FFmpegTimeoutMs = 2 * 60 * 60 * 1000;

// Sets the FFmpeg executable; an empty path looks for "ffmpeg" beside the program, then on PATH.
// Returns FFmpegAvailable().
bool SetFFmpegPath(const QString& path);
QString FFmpegPath();
// True when a file exists at FFmpegPath().
bool FFmpegAvailable();

// The year of an air date: "2019-05-14" and "14-05-2019" give "2019", anything else itself.
QString MetadataYear(const QString& date);

// The "-metadata", "KEY=value" pairs, values raw (FFmpeg gets each as one argument).
QStringList MetadataArguments(const QString& title, const QString& show, const QString& date,
                              const QString& network, const QString& description, int season, int episode,
                              const QString& tvdbId, const QString& imdbId, const QString& tmdbId,
                              const QString& tvmazeId);

// Tags fileName. FFmpeg writes a tagged copy under a free ".new" name beside it; the copy counts
// only when FFmpeg ends with exit code 0 and the copy is not empty. With keepOriginal the source
// then moves to a free ".original" name and the copy takes its place; the result is the name the
// source now has. Without keepOriginal the source stays and the result is the copy's name.
// On any failure the result begins "ERROR: ", the source is as it was and no copy is left.
QString WriteMetadata(const QString& fileName, const QString& title, const QString& show, const QString& date,
                      const QString& network, const QString& description, int season, int episode,
                      const QString& tvdbId, const QString& imdbId, const QString& tmdbId,
                      const QString& tvmazeId, bool keepOriginal, int timeoutMs = FFmpegTimeoutMs);

// Fault injection for the swap: called before each rename of WriteMetadata; returning false makes
// that rename fail. An empty hook restores normal renames.
using MetadataRenameHook = std::function<bool(const QString& from, const QString& to)>;
void SetMetadataRenameHook(MetadataRenameHook hook);
