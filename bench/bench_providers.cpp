// Episode replies from their text to committed rows: one TheTVDB page of 100 episodes and one TVMaze
// list of 1,000 episodes, each stored into a show that already has them (a re-fetch) and into an
// empty store (a first fetch). The counter us_per_episode is the wall-clock time per episode, the
// commit (and its disk flushes) included.

#include "../tests/providers/tvdbreplies.h"
#include "../tests/providers/tvmazereplies.h"
#include "catalogue/storelifecycle.h"
#include "catalogue/tvdb.h"
#include "catalogue/tvmaze.h"
#include "services/notify.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The fake replies are built with these counts, and the loops check each stored count against
// them.
constexpr int TVDBPageEpisodes = 100;
constexpr int TVMazeEpisodes = 1000;

QByteArray tvdbPage() {
    // The reply is built once per benchmark, before timing, so generating the JSON is never
    // measured.
    return QJsonDocument(tvdbreplies::page(1, 1, 1, TVDBPageEpisodes)).toJson();
}

QByteArray tvmazeList() {
    return QJsonDocument(tvmazereplies::episodes(TVMazeEpisodes)).toJson();
}

// A store in a temporary data folder under HOME.
struct BenchStore {
    // QTemporaryDir replaces XXXXXX with random characters; the folder sits under HOME rather than
    // the system temporary path.
    QTemporaryDir tmp{QDir::homePath() + QStringLiteral("/.bench-providers-XXXXXX")};
    Store store{QStringLiteral("bench")};
    // Must be called before the store is used; a false result makes the benchmark skip.
    bool open() {
        SetNotificationHandler([](const NotificationRequest&) {});
        // The data subfolder is made first, because OpenDatabase is handed that path.
        QDir().mkpath(tmp.filePath(QStringLiteral("data")));
        return OpenDatabase(store, tmp.filePath(QStringLiteral("data")), QRect(0, 0, 1247, 628)) ==
               StoreStatus::Ok;
    }
    void clearEpisodes() {
        // Committed at once, so the next timed store meets an empty episodes table.
        store.exec(QStringLiteral("DELETE FROM episodes"));
        store.commit();
    }
};

void perEpisode(benchmark::State& state, int episodes) {
    state.SetItemsProcessed(state.iterations() * episodes);
    // kIsRate divides by elapsed seconds and kInvert flips the result, giving microseconds per
    // episode: 2 s for 10 iterations of 100 episodes gives 1/(0.001/2) = 2000 µs.
    state.counters["us_per_episode"] =
        benchmark::Counter(double(state.iterations()) * episodes / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

static void BM_TVDBEpisodePage(benchmark::State& state) {
    // Argument 1 selects a refetch and 0 a first fetch.
    const bool refetch = state.range(0) != 0;
    BenchStore b;
    if (!b.open()) {
        state.SkipWithError("store could not be made");
        return;
    }
    const QByteArray reply = tvdbPage();
    int count = 0;
    // This untimed first store means that, in refetch mode, every timed call meets the episodes
    // already present.
    StoreTVDBEpisodePage(b.store, reply, QStringLiteral("en"), 78804, count);
    for (auto _ : state) {
        if (!refetch) {
            // The clear runs with timing paused, so only storing into an empty table is measured.
            state.PauseTiming();
            b.clearEpisodes();
            state.ResumeTiming();
        }
        // Reset so that every call starts counting from zero.
        count = 0;
        const TVDBPageResult result =
            StoreTVDBEpisodePage(b.store, reply, QStringLiteral("en"), 78804, count);
        // A page that stores fewer than 100 episodes stops the case with an error instead of a
        // misleading time.
        if (result.episodes != TVDBPageEpisodes) {
            state.SkipWithError("page not stored");
            break;
        }
    }
    perEpisode(state, TVDBPageEpisodes);
}
BENCHMARK(BM_TVDBEpisodePage)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("refetch")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

static void BM_TVMazeEpisodeList(benchmark::State& state) {
    const bool refetch = state.range(0) != 0;
    BenchStore b;
    if (!b.open()) {
        state.SkipWithError("store could not be made");
        return;
    }
    const QByteArray reply = tvmazeList();
    StoreTVMazeEpisodes(b.store, reply, 210);
    for (auto _ : state) {
        if (!refetch) {
            state.PauseTiming();
            b.clearEpisodes();
            state.ResumeTiming();
        }
        const TVMazeEpisodeResult result = StoreTVMazeEpisodes(b.store, reply, 210);
        // Inside the timed region, so the counter includes this commit and its disk flushes.
        b.store.commit();
        if (result.stored != TVMazeEpisodes) {
            state.SkipWithError("list not stored");
            break;
        }
    }
    perEpisode(state, TVMazeEpisodes);
}
BENCHMARK(BM_TVMazeEpisodeList)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("refetch")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
