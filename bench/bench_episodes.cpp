// Episode loading over a show of N stored episodes: the numbering, filling the found-episodes list
// from the store, and Add All Episodes into the Selected Episodes list, the last two through the
// real main window.

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/episodeloading.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRect>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One TheTVDB show of n episodes in seasons of 22 and a few specials, and a second show of 1,000 so
// that the statements have to pick the show's rows out of a larger table.
bool fillStore(Store& store, int n) {
    // Inserts count episodes of one show with ids firstId to firstId + count - 1, as the recursive
    // CTE yields i from 0 to count - 1. The first five are specials of season 0. The rest fall in
    // aired seasons of 22 and DVD seasons of 20, so for i = 27 the aired number is 2x6 and the DVD
    // number 2x8.
    const auto episodes = [&store](qint64 show, int count, qint64 firstId) {
        return store.exec(
            "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < ?) "
            "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, firstaired, "
            "airseason, airepisode_float, dvdseason, dvdepisode_float, overview, title) "
            "SELECT ? + i, 1000 + i, ?, 'en', 'TVDB', '1998-08-07', CASE WHEN i < 5 THEN 0 ELSE 1 + i / 22 "
            "END, "
            "1 + i % 22, CASE WHEN i < 5 THEN 0 ELSE 1 + i / 20 END, 1 + i % 20, "
            "'An overview of some length for episode ' || i, 'Episode number ' || i FROM k",
            {count, firstId, show});
    };
    // The second show's ids start at n + 1, right after the first show's 1 to n, so the two never
    // share an episode id. The && chain stops at the first failed step, and the single commit
    // comes last.
    return store.exec("INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstairedyear, "
                      "lastupdated_provider, lastupdated_episodes, lastupdated_local, tvdbid) VALUES "
                      "(72449, 'TVDB', 'en', 'Stargate SG-1', 'Stargate SG-1 (1997)', '1997', '2020-01-01', "
                      "'2020-01-02 00:00:00', date('now'), 72449), "
                      "(81189, 'TVDB', 'en', 'Other', 'Other (2001)', '2001', '2020-01-01', "
                      "'2020-01-02 00:00:00', date('now'), 81189)") &&
           episodes(72449, n, 1) && episodes(81189, 1000, n + 1) && store.commit();
}

// A main window over a store in a temporary portable data folder.
struct WindowFixture {
    QTemporaryDir dir;
    TPrefs prefs;
    std::unique_ptr<TfmTLMR> window;

    // Writes an empty file at build/tallowmere so the executable path exists, and points HOME and
    // XDG_DATA_HOME into the temporary folder. False from any step means the fixture is unusable.
    bool open(int n) {
        const QString exe = dir.filePath("build/tallowmere");
        if (!dir.isValid() || !QDir().mkpath(dir.filePath("build")) || !QFile(exe).open(QIODevice::WriteOnly))
            return false;
        QProcessEnvironment env;
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
        window = std::make_unique<TfmTLMR>(StartupEnvironment{exe, "/usr/local", env}, prefs);
        // The show is numbered once here, so the timed benchmarks start from numbered episodes.
        if (!window->startedOk() || !LoadPreferences(window->store(), prefs) ||
            !fillStore(window->store(), n) || !PostProcessEpisodes(window->store(), "TVDB", 72449, "en", {}))
            return false;
        // Set after LoadPreferences, so the loaded value does not replace it.
        prefs.FileNameFormatString = QStringLiteral("%NFY - %SZx%EZ - %T");
        window->SetLanguageButton(window->FindLanguageIndex("en"));
        window->CurrentShowID = 2 * LongShowIDFactor + 72449;
        return true;
    }
};

} // namespace

static void BM_PostProcessEpisodes(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir dir;
    Store store;
    if (!dir.isValid() || OpenDatabase(store, dir.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok ||
        !fillStore(store, n)) {
        state.SkipWithError("store set-up failed");
        return;
    }
    // Each iteration numbers the same stored show again; the first failure stops the benchmark.
    for (auto _ : state)
        if (!PostProcessEpisodes(store, "TVDB", 72449, "en", {false, true})) {
            state.SkipWithError("numbering failed");
            return;
        }
    // Items are episodes, so the report gives episodes per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostProcessEpisodes)
    ->ArgName("episodes")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_FillEpisodesList(benchmark::State& state) {
    const int n = int(state.range(0));
    WindowFixture f;
    if (!f.open(n)) {
        state.SkipWithError("window set-up failed");
        return;
    }
    // The list is cleared in each round, inside the timing, so fills do not pile up and the clear
    // is measured together with the fill.
    for (auto _ : state) {
        f.window->lbEpisodesFound->clear();
        f.window->FillEpisodesList(f.window->CurrentShowID);
    }
    // After the loop the list must hold at least the n episodes of the show.
    if (f.window->lbEpisodesFound->count() < n)
        state.SkipWithError("list not filled");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FillEpisodesList)
    ->ArgName("episodes")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_AddAllEpisodes(benchmark::State& state) {
    const int n = int(state.range(0));
    WindowFixture f;
    if (!f.open(n)) {
        state.SkipWithError("window set-up failed");
        return;
    }
    TfmTLMR& w = *f.window;
    // Filled once, outside the timing; only the add is measured in the loop.
    w.FillEpisodesList(w.CurrentShowID);
    for (auto _ : state) {
        // Emptying the Selected list is paused out of the timing, so each round adds all n
        // episodes to an empty list.
        state.PauseTiming();
        w.ClearEpisodeOrFileList(w.btnClearAllSelectedItems);
        state.ResumeTiming();
        w.CommonMenu_AddAllEpisodesClick();
    }
    // After the last round the Selected grid must hold exactly n rows.
    if (w.sgSelectedEpisodes->rowCount() != n)
        state.SkipWithError("not every episode was added");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddAllEpisodes)->ArgName("episodes")->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // When no platform is chosen, the offscreen one is used so the widgets need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
