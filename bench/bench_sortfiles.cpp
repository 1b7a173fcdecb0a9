// Sorting the Selected Files list of N files beside N episodes: the renumbering, the re-pairing, the
// commits and the reload of both grids.

#include "app/listgrid.h"
#include "app/listgridview.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/selectedlists.h"
#include "engine/sortkeys.h"

#include <QApplication>
#include <QRect>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// n files in an order unrelated to their keys, and n episodes paired with them.
bool fillStore(Store& store, int n) {
    // n is bound to the ? in the recursive query, which yields i = 1 to n.
    const QVariantList count{n};
    return store.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                      "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, "
                      "airseason, "
                      "airepisode, title) SELECT i, 1000 + i, 72449, 'en', 'TVDB', 1 + i / 22, 1 + i % 22, "
                      "'Episode ' || i FROM k",
                      count) &&
           store.exec("INSERT INTO rename_episodes (episodeid, title, gridtext, row, fileid) "
                      "SELECT episodeid, title, title, episodeid - 1, episodeid FROM episodes") &&
           store.exec(
               "INSERT INTO rename_files (fileid, cleanfilename, fullfilename, sorttext, detectedtitle, "
               "row) SELECT episodeid, 'show ' || episodeid, '/videos/show ' || episodeid || '.mkv', "
               "printf('%010d %010d', (episodeid * 7919) % 37, (episodeid * 104729) % 1000), 'show', "
               "episodeid - 1 FROM episodes") &&
           store.commit();
}

} // namespace

static void BM_SortFilesByText(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir dir;
    Store store;
    if (!dir.isValid() || OpenDatabase(store, dir.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok ||
        !fillStore(store, n)) {
        state.SkipWithError("store set-up failed");
        return;
    }
    TStringGrid episodesGrid;
    TStringGrid filesGrid;
    TStringGridListView episodes(episodesGrid);
    TStringGridListView files(filesGrid);
    SelectedLists lists(store, episodes, files);
    // Both grids are loaded once, before timing.
    if (!lists.ReloadSelectedLists()) {
        state.SkipWithError("reload failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The rows are shuffled untimed before each sort: with n = 2000, file 1 goes to row 7. The
        // rows stay distinct because 7 shares no factor with 2000 or 20000.
        const bool shuffled =
            store.exec("UPDATE rename_files SET row = (fileid * 7) % ?", {n}) && store.commit();
        state.ResumeTiming();
        // The timed part is the sort alone; a failed shuffle or sort ends the case.
        if (!shuffled || !SortFilesByText(store, lists)) {
            state.SkipWithError("sort failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortFilesByText)
    ->ArgName("files")
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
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
