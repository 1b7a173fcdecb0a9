/*
 * Fills in audio and video facts for listed files by probing each file that holds neither codec
 * yet. ScanMediaFacts reads all rename_files rows in row order into memory and ends that query,
 * then prepares one UPDATE that it rebinds and runs for each probed file. Progress and the stop
 * check come before each file, and the whole scan is committed once at the end.
 */
#include "engine/mediascan.h"

#include "catalogue/store.h"
#include "services/ffprobe.h"
#include "services/programstop.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

struct ListedFile {
    qint64 FileID = 0;
    QString FullFileName;
    QString Log;
    bool HasFacts = false;
};

} // namespace

// Only the first matching failure text is cut off; when neither starts the log, all of it follows
// probeError.
QString ReplaceProbeText(const QString& log, const QString& probeError) {
    // A probe leaves one of its two failure texts or nothing at the start; the rest is the auto-detection's.
    for (const QString& old : {FFprobeMissingText, FFprobeFailedText})
        if (log.startsWith(old))
            return probeError + log.mid(old.size());
    return probeError + log;
}

bool ScanMediaFacts(Store& store, const std::function<void(int index, int count)>& progress) {
    if (!FFprobeAvailable())
        return true;
    QList<ListedFile> files;
    {
        QSqlQuery q = store.newQuery();
        if (!q.exec(
                QStringLiteral("SELECT fileid, fullfilename, error, audiocodec, videocodec FROM rename_files "
                               "ORDER BY row")))
            return false;
        while (q.next())
            files.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                          !q.value(3).toString().isEmpty() || !q.value(4).toString().isEmpty()});
    }
    QSqlQuery update = store.newQuery();
    if (!update.prepare(
            QStringLiteral("UPDATE rename_files SET audiochannels=?, audiocodec=?, audiolayout=?, "
                           "error=?, videocodec=?, videoformat=?, videoresolution=? WHERE fileid=?")))
        return false;
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i + 1, count);
        if (StopRequested())
            break;
        const ListedFile& file = files[i];
        // HasFacts is true when either codec column is non-empty, so a file with only an audio
        // codec is not probed again.
        if (file.HasFacts)
            continue;
        const TMediaInfo info = ProbeMediaFile(file.FullFileName);
        for (const QString& value :
             {info.AudioChannels, info.AudioCodec, info.AudioLayout, ReplaceProbeText(file.Log, info.Error),
              info.VideoCodec, info.VideoFormat, info.VideoResolution})
            update.addBindValue(NonNullText(value));
        update.addBindValue(file.FileID);
        if (!update.exec())
            return false;
        update.finish();
    }
    // A stop breaks out to here, so facts already written are committed; a failed update returns
    // false before any commit.
    return store.commit();
}
