#include "app/naming.h"

#include <benchmark/benchmark.h>

namespace {

NamingSettings defaultSettings() {
    NamingSettings s;
    s.SeasonNrAtLeast2Chars = true;
    s.ReplaceChars = {{"*", "x"}, {"\"", "`"}, {"'", "`"}, {"/", "_"}, {"\\", "_"}, {"#", ""},
                      {"?", ""},  {"<", ""},   {">", ""},  {":", ""},  {"|", "."}};
    return s;
}

const QString DefaultFormat = QStringLiteral("%NFY - %SZx%EZ[x%EZ] - %T");

} // namespace

// The default format for one episode, the way every Selected Episodes row is named.
static void BM_DefaultFormatOneEpisode(benchmark::State& state) {
    const NamingSettings settings = defaultSettings();
    NamingRow row;
    static_cast<EpisodeValues&>(row) = ExampleEpisode;
    row.FullFileName = QStringLiteral("/videos/Stargate SG-1/s02e07.mkv");
    const QList<NamingRow> rows{row};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BuildFileNameFromRows(DefaultFormat, 10, rows, true, false, false, settings));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultFormatOneEpisode);

static void BM_ExpandFormatCodes(benchmark::State& state) {
    const NamingSettings settings = defaultSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandFormatCodes(DefaultFormat, ExampleEpisode, false, settings));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandFormatCodes);

static void BM_ExampleMerge(benchmark::State& state) {
    const NamingSettings settings = defaultSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BuildFileNameFromRows(DefaultFormat, ExampleMultiEpisodeID, {}, false, true, false, settings));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExampleMerge);

BENCHMARK_MAIN();
