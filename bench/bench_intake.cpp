// Adding files of one cached show to the Selected lists with probing off: with auto-detection on,
// the store, the lists over the window's grids and the detection of each file, as the window runs
// them, with the time spent in the detection of the files apart; and the window's own Add Dirs, with
// auto-detection off and on.

#include "app/listgrid.h"
#include "app/listgridview.h"
#include "app/mainwindow.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/autodetect.h"
#include "engine/fileintake.h"
#include "engine/selectedlists.h"
#include "engine/showmatch.h"
#include "services/notify.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Seasons = 40;
constexpr int EpisodesPerSeason = 500;

bool cacheShow(Store& store) {
    ShowRow show;
    show.provider = QStringLiteral("TVDB");
    show.providerid = 424242;
    show.language = QStringLiteral("en");
    show.name = QStringLiteral("Bench Show");
    show.nameyear = QStringLiteral("Bench Show (2001)");
    show.firstairedyear = QStringLiteral("2001");
    QList<EpisodeRow> episodes;
    for (int season = 1; season <= Seasons; ++season)
        for (int number = 1; number <= EpisodesPerSeason; ++number) {
            EpisodeRow e;
            e.provider = show.provider;
            e.providerid = show.providerid;
            e.providerepisodeid = season * 10000 + number;
            e.language = show.language;
            e.airseason = e.dvdseason = season;
            e.airepisode = e.dvdepisode = e.airepisode_cont = e.dvdepisode_cont = number;
            e.airepisode_float = e.dvdepisode_float = number;
            e.title = QStringLiteral("Episode %1").arg(number);
            episodes << e;
        }
    return ReplaceTVShow(store, show) && ReplaceEpisodes(store, episodes) &&
           store.exec(QStringLiteral("UPDATE tvshows SET lastupdated_episodes=datetime('now')")) &&
           store.commit();
}

// Empty files under folder (only regular files are taken); empty when one cannot be made.
QStringList episodeFiles(const QString& folder, int count) {
    QStringList files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString season =
            folder + QStringLiteral("/Bench Show/Season %1").arg(1 + i / EpisodesPerSeason);
        const QString file = season + QStringLiteral("/Bench.Show.S%1E%2.720p.mkv")
                                          .arg(1 + i / EpisodesPerSeason, 2, 10, QLatin1Char('0'))
                                          .arg(1 + i % EpisodesPerSeason, 3, 10, QLatin1Char('0'));
        QFile f(file);
        if (!QDir().mkpath(season) || !f.open(QIODevice::WriteOnly))
            return {};
        files << file;
    }
    return files;
}

int countOf(Store& store, const QString& sql) {
    QSqlQuery q = store.newQuery();
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

static void BM_AddFilesWithAutoDetect(benchmark::State& state) {
    QTemporaryDir folder;
    Store store;
    if (!folder.isValid() || OpenDatabase(store, folder.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok ||
        !cacheShow(store)) {
        state.SkipWithError("store not ready");
        return;
    }
    TPrefs prefs;
    prefs.AutoDetectShow = true;
    prefs.AutoSortAddedFiles = false;
    prefs.EnableFFprobe = false;
    prefs.AutodetectAddToHistory = false;
    prefs.AutodetectAddToHardLinks = false;
    prefs.DataProviders = 4;
    SetDataProviders(prefs, 4);
    TStringGrid episodesGrid;
    TStringGrid filesGrid;
    TStringGridListView episodesView{episodesGrid};
    TStringGridListView filesView{filesGrid};
    SelectedLists lists{store, episodesView, filesView};
    const QStringList files = episodeFiles(folder.path(), int(state.range(0)));
    if (files.isEmpty()) {
        state.SkipWithError("files not made");
        return;
    }

    int paired = 0;
    qint64 detectingNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* sql :
             {"DELETE FROM rename_episodes", "DELETE FROM rename_linked", "DELETE FROM rename_files"})
            store.exec(QLatin1String(sql));
        store.commit();
        lists.ReloadSelectedLists();
        state.ResumeTiming();

        AutoDetectMemo memo;
        AutoDetectContext context{store, prefs, QStringLiteral("en")};
        context.Lists = &lists;
        context.Memo = &memo;
        FileIntakeHost host;
        host.AutoDetectFile = [&context, &detectingNs](const QString& name, qint64 id) {
            QElapsedTimer clock;
            clock.start();
            AutoDetectFile(context, name, id);
            detectingNs += clock.nsecsElapsed();
        };
        const FileIntakeResult result = AddFilesToList(store, prefs, lists, files, host);
        if (!result.Error.isEmpty()) {
            state.SkipWithError(result.Error.toUtf8().constData());
            return;
        }
        paired = countOf(store, QStringLiteral("SELECT COUNT(*) FROM rename_episodes WHERE fileid<>0"));
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["paired"] = paired;
    // Seconds spent in the auto-detection of the files, of the whole time above.
    state.counters["autodetect_s"] = double(detectingNs) / 1e9 / double(state.iterations());
}
BENCHMARK(BM_AddFilesWithAutoDetect)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The window's Add Dirs: the folder dialog answered with the folder at once, then the scan, the
// intake, the sorting, the names and the repaint of both grids. Arguments: files, auto-detection.
static void BM_WindowAddDirs(benchmark::State& state) {
    QTemporaryDir dir;
    TPrefs prefs;
    const QString exe = dir.filePath("build/tallowmere");
    if (!dir.isValid() || !QDir().mkpath(dir.filePath("build")) || !QFile(exe).open(QIODevice::WriteOnly)) {
        state.SkipWithError("folder not ready");
        return;
    }
    QProcessEnvironment env;
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
    auto window = std::make_unique<TfmTLMR>(StartupEnvironment{exe, "/usr/local", env}, prefs);
    if (!window->startedOk() || !LoadPreferences(window->store(), prefs) || !cacheShow(window->store())) {
        state.SkipWithError("window not ready");
        return;
    }
    TfmTLMR& w = *window;
    prefs.AutoDetectShow = state.range(1) != 0;
    prefs.AutoSortAddedFiles = !prefs.AutoDetectShow;
    prefs.EnableFFprobe = false;
    prefs.AutodetectAddToHistory = false;
    prefs.AutodetectAddToHardLinks = false;
    prefs.DataProviders = 4;
    SetDataProviders(prefs, 4);
    w.SetLanguageButton(w.FindLanguageIndex("en"));
    w.show();
    const QString folder = dir.filePath("tv");
    const int n = int(state.range(0));
    if (episodeFiles(folder, n).size() != n) {
        state.SkipWithError("files not made");
        return;
    }
    // Answers the folder dialog as soon as it runs.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&folder] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->setDirectory(folder);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
        }
    });
    answer.start(0);

    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.ClearEpisodeOrFileList(w.btnClearAllSelectedItems);
        QApplication::processEvents();
        state.ResumeTiming();
        w.btnAddDir->click();
        listed = w.sgSelectedFiles->rowCount() - w.sgSelectedFiles->FixedRows();
    }
    if (listed != n)
        state.SkipWithError("not every file was added");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WindowAddDirs)
    ->ArgNames({"files", "autodetect"})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetNotificationHandler([](const NotificationRequest&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
