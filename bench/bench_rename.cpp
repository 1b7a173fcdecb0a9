// The rename run over 1,000 and 10,000 paired files in one folder under TMPDIR, with the extras off,
// against a plain loop of rename(2) over as many files as the run renames, measured in the same
// iteration. With companions, every media file has a subtitle file that the run renames with it;
// with the file date, each renamed file is dated to its episode's first-aired day.

#include "catalogue/storelifecycle.h"
#include "engine/renamedata.h"
#include "engine/renamerun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Every hook answers empty or does nothing, so the run does no title, folder, artwork or NFO work.
struct NoExtras : RenameExtras {
    QString metadataTitle(qint64) override { return QString(); }
    QString moveToFolderName(qint64) override { return QString(); }
    QString artworkFileName(TArtworkKind, qint64) override { return QString(); }
    void writeTVShowNFO(const QString&, qint64) override {}
    void writeEpisodeNFO(const QString&, qint64) override {}
};

// Drops busy, progress and list updates and answers the log file question with an empty name.
struct NoView : RenameView {
    void setBusy(int) override {}
    void showProgress(int, int) override {}
    void setIdle() override {}
    QString askLogFileName(const QString&) override { return QString(); }
    void clearLists() override {}
    void reloadLists() override {}
};

QString oldName(int i, const char* extension = ".mkv") {
    // The index is padded to five digits: oldName(7) is "Show.S01E00007.mkv" and oldName(7,
    // ".srt") is "Show.S01E00007.srt".
    return QStringLiteral("Show.S01E%1").arg(i, 5, 10, QLatin1Char('0')) + QLatin1String(extension);
}

// Fresh files in folder, named as the store's rows say; with companions a subtitle file beside each.
void makeFiles(const QString& folder, int count, bool companions) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray content(4096, 'x');
    for (int i = 0; i < count; ++i) {
        QFile f(folder + u'/' + oldName(i));
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        if (!companions)
            continue;
        QFile srt(folder + u'/' + oldName(i, ".srt"));
        if (srt.open(QIODevice::WriteOnly))
            srt.write("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    }
}

// Stops at the first failed insert and returns false; otherwise it commits once at the end.
bool fillStore(Store& store, const QString& folder, int count) {
    bool ok =
        store.exec(QStringLiteral("INSERT INTO tvshows (providerid, provider, language, name, nameyear, "
                                  "tvdbid) VALUES (1, 'TVDB', 'en', 'Show', 'Show (2020)', 1)"));
    for (int i = 0; ok && i < count; ++i) {
        ok =
            store.exec(QStringLiteral(
                           "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, "
                           "provider, firstaired, title) VALUES (?, ?, 1, 'en', 'TVDB', '2020-01-01', ?)"),
                       {i + 1, i + 1, QStringLiteral("Title %1").arg(i)}) &&
            store.exec(QStringLiteral("INSERT INTO rename_files (fileid, cleanfilename, fullfilename, row) "
                                      "VALUES (?, ?, ?, ?)"),
                       {i + 1, oldName(i), folder + u'/' + oldName(i), i}) &&
            store.exec(
                QStringLiteral("INSERT INTO rename_episodes (episodeid, episode, season, title, row, fileid, "
                               "cleanfilename) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                {i + 1, i + 1, QStringLiteral("Title %1").arg(i), i, i + 1,
                 QStringLiteral("Show - 01x%1 - Title %2").arg(i + 1, 5, 10, QLatin1Char('0')).arg(i)});
    }
    return ok && store.commit();
}

} // namespace

static void BM_RenameRun(benchmark::State& state) {
    const int fileCount = int(state.range(0));
    // The argument order matches ArgNames: files, companions, filedate.
    const bool companions = state.range(1) != 0;
    const bool fileDate = state.range(2) != 0;
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench-rename-XXXXXX"));
    const QString folder = tmp.filePath(QStringLiteral("videos"));
    const QString plain = tmp.filePath(QStringLiteral("plain"));
    Store store(QStringLiteral("bench"));
    if (OpenDatabase(store, tmp.filePath(QStringLiteral("data")), QRect(0, 0, 1247, 628)) !=
            StoreStatus::Ok ||
        !fillStore(store, folder, fileCount)) {
        state.SkipWithError("store could not be made");
        return;
    }
    StoreRenameData data(store);
    NoExtras extras;
    NoView view;
    RenameSettings settings;
    settings.RenameSimilarNamedFiles = companions;
    settings.CreationDate_EspisodeFirstAired = fileDate;
    // Only .mkv files count as media, so the .srt files are renamed only as companions.
    settings.MediaFileMask = QStringLiteral("*.mkv;");
    QList<int> ids;
    for (int i = 0; i < fileCount; ++i)
        ids << i + 1;

    double runSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // Both folders are rebuilt in each iteration, because the previous iteration renamed their
        // files.
        makeFiles(folder, fileCount, companions);
        makeFiles(plain, fileCount, companions);
        // Points every fullfilename back at the freshly made file: fileid 8 gives
        // "<folder>/Show.S01E00007.mkv", the name makeFiles gives to index 7.
        store.exec(QStringLiteral("UPDATE rename_files SET fullfilename=? || '/Show.S01E' || "
                                  "printf('%05d', fileid - 1) || '.mkv'"),
                   {folder});
        store.commit();

        // The plain loop, files of the same size in a folder of its own on the same file system.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < fileCount; ++i)
            for (const char* extension : {".mkv", ".srt"}) {
                // extension[1] is 's' only for ".srt", which is skipped when companions are off.
                if (!companions && extension[1] == 's')
                    break;
                const QByteArray from = QFile::encodeName(plain + u'/' + oldName(i, extension));
                const QByteArray to = QFile::encodeName(plain + QStringLiteral("/renamed %1").arg(i) +
                                                        QLatin1String(extension));
                std::rename(from.constData(), to.constData());
            }
        const double plainTime = timer.nsecsElapsed() / 1e9;

        timer.restart();
        // Only RunRename falls inside runTime; the commit after it is not counted.
        const RenameRunOutcome outcome = RunRename(ids, settings, data, extras, view);
        const double runTime = timer.nsecsElapsed() / 1e9;
        store.commit();
        const RenameCounts counts = CountRenameResults(outcome.results);
        // Any failed file, or a companion count other than one per media file (zero without
        // companions), ends the case with the first failed file's name and message, or else with a
        // general message.
        if (counts.mediaFailed + counts.extraFailed != 0 || counts.extra != (companions ? fileCount : 0)) {
            for (const TRenamedFile& r : outcome.results)
                if (r.Failed) {
                    state.SkipWithError(qPrintable(r.OldFileName + QStringLiteral(": ") + r.Message));
                    break;
                }
            if (!state.error_occurred())
                state.SkipWithError("the companion files were not renamed");
            break;
        }
        // With UseManualTime, the case reports this figure rather than the wall-clock time of the
        // whole iteration, which includes making the files.
        state.SetIterationTime(runTime);
        runSeconds += runTime;
        plainSeconds += plainTime;
    }
    const double iterations = double(state.iterations());
    // With companions, 1000 files mean 2000 renames.
    const int renamed = companions ? 2 * fileCount : fileCount;
    // If the run takes 0.5 s per iteration for 2000 renames, this counter shows 250 µs per file.
    state.counters["us_per_file"] = runSeconds / iterations / renamed * 1e6;
    state.counters["rename2_us_per_file"] = plainSeconds / iterations / renamed * 1e6;
    // The number of times the run is slower than the plain loop, or 0 if the plain loop took no
    // measurable time.
    state.counters["ratio_to_rename2"] = plainSeconds > 0 ? runSeconds / plainSeconds : 0;
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(BM_RenameRun)
    ->Args({1000, 0, 0})
    ->Args({1000, 0, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Args({1000, 1, 0})
    ->Args({10000, 1, 0})
    ->ArgNames({"files", "companions", "filedate"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
