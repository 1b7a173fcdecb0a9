// The show search and the details panel of the real main window: from a stored search of 200 results
// to the filled show list, and from a cached show (with its banner) to the filled details panel.

#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/artwork.h"
#include "catalogue/dispatch.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/providerconfig.h"
#include "catalogue/showcache.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The program's windows started from a build tree inside dir (portable: everything stays in dir),
// with every provider address on a closed local port, so nothing leaves the machine.
std::unique_ptr<ProgramWindows> startWindows(const QTemporaryDir& dir) {
    QDir().mkpath(dir.filePath("build"));
    QDir().mkpath(dir.filePath("home"));
    // An empty file is enough here, since startup is only given its path as the program's
    // location.
    QFile exe(dir.filePath("build/tallowmere"));
    if (!exe.open(QIODevice::WriteOnly))
        return nullptr;
    exe.close();
    ProviderConfig config;
    for (QString* url : {&config.tvdbApiUrl, &config.tvdbWebUrl, &config.tmdbApiUrl, &config.tmdbImageUrl,
                         &config.tmdbWebUrl, &config.tvmazeApiUrl})
        *url = QStringLiteral("http://127.0.0.1:9");
    SetProviderConfig(config);
    QProcessEnvironment env;
    // These variables go into the environment handed to ProgramWindows; the process's own
    // environment is left as it is.
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
    auto windows = std::make_unique<ProgramWindows>(
        StartupEnvironment{dir.filePath("build/tallowmere"), QStringLiteral("/usr/local"), env});
    // A failure at any step gives nullptr, and the caller skips the benchmark.
    if (!windows->startedOk())
        return nullptr;
    // The main window is shown before any benchmark drives it.
    windows->fmTLMR()->show();
    return windows;
}

} // namespace

static void BM_StoredSearchToList(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir dir;
    std::unique_ptr<ProgramWindows> windows = startWindows(dir);
    if (!windows) {
        state.SkipWithError("start failed");
        return;
    }
    TfmTLMR* w = windows->fmTLMR();
    // A bit mask with one bit per provider value, which enables all three.
    SetDataProviders(w->Prefs, (1 << ProviderTVDB) | (1 << ProviderTMDB) | (1 << ProviderTVMAZE));
    w->Prefs.TVShowYearFirstSeasonFirstEpisode = true;
    QList<SearchResultRow> rows;
    QList<EpisodeRow> episodes;
    const char* providers[] = {"TVDB", "TMDB", "TVMAZE"};
    for (int i = 0; i < n; ++i) {
        const QString provider = QLatin1String(providers[i % 3]);
        // Names follow (i * 7919) % n, so the list order differs from the insertion order: with n
        // = 200, i = 1 gives "Show 119". Providers rotate and years run from 1950 to 2019.
        rows.append({1000 + i, QStringLiteral("Show %1").arg((i * 7919) % n), QString::number(1950 + i % 70),
                     QStringLiteral("A summary"), provider});
        // Every other show has its first episode stored.
        if (i % 2 == 0) {
            EpisodeRow e;
            e.provider = provider;
            e.providerid = 1000 + i;
            e.providerepisodeid = 5000 + i;
            e.language = QStringLiteral("en");
            e.airseason = e.airepisode = 1;
            e.firstaired = QStringLiteral("1999-05-01");
            episodes.append(e);
        }
    }
    // Either insert failing skips the benchmark before any timing.
    if (!InsertSearchResults(w->store(), rows) || !ReplaceEpisodes(w->store(), episodes)) {
        state.SkipWithError("store set-up failed");
        return;
    }
    for (auto _ : state) {
        // Each iteration refills the list from the same stored rows, and the list must then hold
        // exactly n items.
        w->FillSeriesList();
        if (w->lbSeriesFound->count() != n) {
            state.SkipWithError("list not filled");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StoredSearchToList)->ArgName("results")->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_CachedShowToPanel(benchmark::State& state) {
    QTemporaryDir dir;
    std::unique_ptr<ProgramWindows> windows = startWindows(dir);
    if (!windows) {
        state.SkipWithError("start failed");
        return;
    }
    TfmTLMR* w = windows->fmTLMR();
    w->Prefs.AutoDownloadEpisodes = false;
    w->Prefs.ClearListsOnNewShow = false;
    ShowRow show;
    show.provider = QStringLiteral("TVDB");
    show.providerid = 72449;
    show.language = w->DataLanguage();
    show.name = QStringLiteral("Stargate SG-1");
    show.nameyear = QStringLiteral("Stargate SG-1 (1997)");
    show.firstaired = QStringLiteral("1997-07-27");
    show.network = QStringLiteral("Showtime");
    show.status = QStringLiteral("Ended");
    // Twenty copies of a 40-character sentence make an overview of 800 characters.
    show.overview = QString(QStringLiteral("A team travels through a ring of stars. ")).repeated(20);
    show.providerlink = QStringLiteral("https://thetvdb.com/series/stargate-sg-1");
    // The same id goes into the list item and into the banner file name, so the click finds the
    // stored show and its banner.
    const qint64 id = EncodeLongShowID(ProviderTVDB, 72449);
    QImage banner(758, 140, QImage::Format_RGB32);
    banner.fill(Qt::darkBlue);
    // The banner is saved as a JPEG at the path ArtworkFileName gives for this show, so the panel
    // finds a cached banner.
    if (!ReplaceTVShow(w->store(), show) || !banner.save(ArtworkFileName(akBanner, id), "JPG")) {
        state.SkipWithError("store set-up failed");
        return;
    }
    // Created with lbSeriesFound as its list, which owns the item.
    auto* item = new QListWidgetItem(show.nameyear + QStringLiteral(" [TVDB]"), w->lbSeriesFound);
    item->setData(TfmTLMR::ShowIDRole, id);
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing the panel and selecting row 0 are untimed, and the signal blocker keeps the
        // selection change from reacting, so only lbSeriesFoundClick is measured.
        w->ClearTVShowDetails();
        {
            const QSignalBlocker quiet(w->lbSeriesFound);
            w->lbSeriesFound->setCurrentRow(0);
        }
        state.ResumeTiming();
        w->lbSeriesFoundClick();
        // The title label must show the show's name, or the case ends with an error.
        if (w->LabelSeriesTitle->text() != show.name) {
            state.SkipWithError("panel not filled");
            return;
        }
    }
}
BENCHMARK(BM_CachedShowToPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Defaults to the offscreen platform unless one is set, so the windows can be made without a
    // display.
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
