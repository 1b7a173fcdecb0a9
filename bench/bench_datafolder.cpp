/*
 * Times IsPortableInstall on one fixed executable path outside the given prefix; DoNotOptimize
 * keeps each call's result from being discarded.
 */
#include "services/datafolder.h"

#include <benchmark/benchmark.h>

static void BM_IsPortableInstall(benchmark::State& state) {
    const QString exe = QStringLiteral("/home/user/src/tallowmere/build/tallowmere");
    const QString prefix = QStringLiteral("/usr/local");
    for (auto _ : state)
        benchmark::DoNotOptimize(IsPortableInstall(exe, prefix));
}
BENCHMARK(BM_IsPortableInstall);

BENCHMARK_MAIN();
