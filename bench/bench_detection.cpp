// Title, season and episode detection over 100,000 varied file names and paths, on one core.

#include "engine/detection.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Builds count names by cycling through the eight forms, with the show changing every eight names.
// For i = 13: form 13 % 8 = 5, show (13 / 8) % 10 = 1, season 1 + 13 % 12 = 2 and episode 1 + (13
// / 12) % 24 = 2, giving "Doctor Who 2005 - 02 - holiday video (no mark).mp4".
QStringList variedNames(int count) {
    const QStringList shows = {"The.Office",
                               "Doctor Who 2005",
                               "the_4400",
                               "Marvel's Agents of S.H.I.E.L.D.",
                               "9-1-1",
                               "Café Society",
                               "Law & Order (1990)",
                               "Star.Trek.Discovery",
                               "A.Very.Long.Show.Title.With.Many.Words.In.It",
                               "Lost"};
    const QStringList forms = {
        "%1.S%2E%3.720p.HDTV.x264-GRP.mkv",
        "/media/tv/%1/Season %2/%1 - %2x%3 - Episode Title.mkv",
        "C:\\TV\\%1\\%1.s%2e%3.1080p.WEB-DL.DD5.1.H.264.mkv",
        "%1 season %2 episode %3.avi",
        "/srv/video/%1.1920x1080.S%2E%3E%3.mkv",
        "%1 - %3 - holiday video (no mark).mp4",
        "/home/user/Downloads/%1.Part.%3.of.%2.mkv",
        "[Group] %1 - %2%3 [1080p][ABCDEF12].mkv",
    };
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString season = QString::number(1 + i % 12).rightJustified(2, QLatin1Char('0'));
        const QString episode = QString::number(1 + (i / 12) % 24).rightJustified(2, QLatin1Char('0'));
        // Each form takes the values it names, and only those (%2 season, %3 episode).
        QString name = forms[i % forms.size()];
        name.replace(QLatin1String("%1"), shows[(i / forms.size()) % shows.size()])
            .replace(QLatin1String("%2"), season)
            .replace(QLatin1String("%3"), episode);
        names << name;
    }
    return names;
}

} // namespace

static void BM_DetectShowSeasonEpisode(benchmark::State& state) {
    // The names are built once, before timing starts, so only the detection is measured.
    const QStringList names = variedNames(100000);
    int detected = 0;
    for (auto _ : state) {
        for (const QString& name : names) {
            QString title;
            int season = 0;
            int episode = 0;
            detected += DetectShowSeasonEpisode(name, title, season, episode, false) ? 1 : 0;
            // Passing title to DoNotOptimize keeps the detection's output from being treated as
            // unused.
            benchmark::DoNotOptimize(title);
        }
    }
    state.SetItemsProcessed(state.iterations() * names.size());
    // Because detected sums over every pass, dividing by the iterations gives the names detected
    // in one pass over the list.
    state.counters["detected"] = double(detected) / double(state.iterations());
}
BENCHMARK(BM_DetectShowSeasonEpisode)->Unit(benchmark::kMillisecond);

// A main of its own in place of BENCHMARK_MAIN, so that a QCoreApplication exists for the whole
// run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the library does not recognize ends the run with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
