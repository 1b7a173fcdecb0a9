// The name refresh over a Selected Episodes list of N entries beside N files: name building, the
// updates and their commit, renumbering and the reload of both grids; with changed, every name
// changes in every refresh (the file name format alternates). And the move of one row of the list
// with the names that follow it.

#include "app/listgrid.h"
#include "app/listgridview.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/episodenames.h"
#include "engine/selectedlists.h"

#include <QApplication>
#include <QRect>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A store with one show of n episodes, all of them listed and paired with a file.
bool fillStore(Store& store, int n) {
    const QVariantList count{n};
    return store.exec("INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstairedyear, "
                      "tvdbid) VALUES (72449, 'TVDB', 'en', 'Stargate SG-1', 'Stargate SG-1 (1997)', '1997', "
                      "72449)") &&
           store.exec(
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
               "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, "
               "firstaired, airseason, airepisode, airepisode_cont, dvdseason, dvdepisode, dvdepisode_cont, "
               "title) SELECT i, 1000 + i, 72449, 'en', 'TVDB', '1998-08-07', 1 + i / 22, 1 + i % 22, i, "
               "1 + i / 22, 1 + i % 22, i, 'Episode number ' || i FROM k",
               count) &&
           store.exec("INSERT INTO rename_episodes (episodeid, title, row, fileid) "
                      "SELECT episodeid, title, episodeid - 1, episodeid FROM episodes") &&
           store.exec("INSERT INTO rename_files (fileid, cleanfilename, fullfilename, row) "
                      "SELECT episodeid, 'file ' || episodeid, '/videos/file ' || episodeid || '.mkv', "
                      "episodeid - 1 FROM episodes") &&
           store.commit();
}

// A filled store of n entries in a temporary folder and both lists shown in their grids, with the
// name refresh wired in as the main window wires it (media: media values in the names).
struct Lists {
    explicit Lists(int n, bool media = false) {
        prefs.EnableFFprobe = media;
        prefs.FileNameFormatString = QStringLiteral("%NFY - %SZx%EZ - %T %R");
        lists.Host.UpdateEpisodeNames = [this](EpisodeNameScope scope) {
            UpdateEpisodeNames(store, prefs, EpisodeNameChoices{QStringLiteral("en"), false, false}, lists,
                               scope);
        };
        ok = dir.isValid() && OpenDatabase(store, dir.path(), QRect(0, 0, 1247, 628)) == StoreStatus::Ok &&
             fillStore(store, n) &&
             (!media || store.exec("UPDATE rename_files SET videoresolution=(fileid % 3) || 'x480'")) &&
             store.commit() && lists.ReloadSelectedLists() && UpdateEpisodeNames(store, prefs, {"en"}, lists);
    }
    QTemporaryDir dir;
    TPrefs prefs;
    Store store;
    TStringGrid episodesGrid;
    TStringGrid filesGrid;
    TStringGridListView episodes{episodesGrid};
    TStringGridListView files{filesGrid};
    SelectedLists lists{store, episodes, files};
    bool ok = false;
};

} // namespace

static void BM_UpdateEpisodeNames(benchmark::State& state) {
    const int n = int(state.range(0));
    Lists f(n);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    TPrefs prefs;
    prefs.FileNameFormatString = QStringLiteral("%NFY - %SZx%EZ[x%EZ] - %T");
    prefs.SeasonNrAtLeast2Chars = true;
    prefs.DisplayEpisodeInListAs = int(state.range(1));
    const bool changed = state.range(2) != 0;
    const QString formats[2] = {prefs.FileNameFormatString, QStringLiteral("%N - S%SZE%EZ - %T")};
    const EpisodeNameChoices choices{QStringLiteral("en"), false, false};

    // The rounds without changes find the names of this format already stored.
    if (!UpdateEpisodeNames(f.store, prefs, choices, f.lists)) {
        state.SkipWithError("refresh failed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        if (changed)
            prefs.FileNameFormatString = formats[++round % 2];
        if (!UpdateEpisodeNames(f.store, prefs, choices, f.lists)) {
            state.SkipWithError("refresh failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateEpisodeNames)
    ->ArgNames({"rows", "mode", "changed"})
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The names alone: building, updating and the one commit, without renumbering and reloading.
static void BM_RebuildEpisodeNames(benchmark::State& state) {
    const int n = int(state.range(0));
    Lists f(n);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    TPrefs prefs;
    prefs.FileNameFormatString = QStringLiteral("%NFY - %SZx%EZ[x%EZ] - %T");
    const EpisodeNameChoices choices{QStringLiteral("en"), false, false};
    for (auto _ : state) {
        if (RebuildEpisodeNames(f.store, prefs, choices) != n) {
            state.SkipWithError("refresh failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RebuildEpisodeNames)
    ->ArgName("rows")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One entry of the episode list moved by one place (steps of 1) or from the top to the bottom and
// back (steps of rows - 1), as the grid's rows-moved signal stores it: renumbering, re-pairing and
// the update of both grids.
static void BM_MoveOneRow(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool far = state.range(1) != 0;
    Lists f(n, state.range(2) != 0);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    bool down = true;
    for (auto _ : state) {
        const int from = down ? 0 : (far ? n - 1 : 1);
        const int to = down ? (far ? n - 1 : 1) : 0;
        f.episodesGrid.SetSelected(from, true);
        f.episodesGrid.MoveSelectedRows(to, false);
        if (!f.lists.SelectedGridRowsMoved()) {
            state.SkipWithError("move failed");
            return;
        }
        down = !down;
    }
}
// With media values in the names, a move rebuilds the names of the entries whose file changed.
BENCHMARK(BM_MoveOneRow)
    ->ArgNames({"rows", "far", "media"})
    ->ArgsProduct({{5000}, {0, 1}, {0, 1}})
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
