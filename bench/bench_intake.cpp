// Adding files of one cached show to the Selected lists with probing off: with auto-detection on,
// the store, the lists over the window's grids and the detection of each file, as the window runs
// them, with the time spent in the detection of the files apart; and the window's own Add Dirs on an
// X server, with auto-detection off and on.

#include "app/listgrid.h"
#include "app/listgridview.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/autodetect.h"
#include "engine/fileintake.h"
#include "engine/selectedlists.h"
#include "engine/showmatch.h"
#include "services/notify.h"
#include "support/modalanswer.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/xserver.h"
#include "windows/autodetectlog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>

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

// n files, each paired with an entry of its episode of the cached show, as the auto-detection of an
// intake leaves them: the files at the rows they came in, the entries appended in the same order.
// The files came in episode order or (shuffled) in an order of their own, so that the renumbering
// moves every row.
bool listDetectedFiles(Store& store, int n, bool shuffled) {
    return store.exec(
               QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                              "INSERT INTO rename_files (fileid, cleanfilename, fullfilename, sorttext, row) "
                              "SELECT i, 'file ' || i, '/tv/file ' || i || '.mkv', printf('%08d', i), i - 1 "
                              "FROM k"),
               {n}) &&
           // 7919 is prime, so i * 7919 modulo n visits every episode once.
           store.exec(
               QStringLiteral("INSERT INTO rename_episodes (episodeid, title, gridtext, row, fileid) "
                              "SELECT CASE WHEN ? THEN 1 + (fileid * 7919) % ? ELSE fileid END, 'x', "
                              "'file ' || fileid, fileid - 1, fileid FROM rename_files ORDER BY fileid"),
               {shuffled, n}) &&
           store.commit();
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

// The renumbering that ends an intake with auto-detection, alone. Arguments: files, shuffled.
static void BM_RenumberAfterAutoDetect(benchmark::State& state) {
    QTemporaryDir folder;
    Store store;
    const int n = int(state.range(0));
    if (!folder.isValid() || OpenDatabase(store, folder.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok ||
        !cacheShow(store) || !listDetectedFiles(store, n, state.range(1) != 0)) {
        state.SkipWithError("store not ready");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        store.exec(QStringLiteral("UPDATE rename_episodes SET row=rowid - 1, fileid=rowid"));
        store.exec(QStringLiteral("UPDATE rename_files SET row=fileid - 1"));
        store.commit();
        state.ResumeTiming();
        QString error;
        if (!RenumberListsAfterAutoDetect(store, error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RenumberAfterAutoDetect)
    ->ArgNames({"files", "shuffled"})
    ->ArgsProduct({{20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Both lists of n paired entries and files read into their grids: into empty grids (as after an
// intake), or into grids that show them already (as the reload that follows it). Arguments: files,
// shown.
static void BM_ReloadSelectedLists(benchmark::State& state) {
    QTemporaryDir folder;
    Store store;
    const int n = int(state.range(0));
    if (!folder.isValid() || OpenDatabase(store, folder.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok ||
        !cacheShow(store) || !listDetectedFiles(store, n, false)) {
        state.SkipWithError("store not ready");
        return;
    }
    TStringGrid episodesGrid;
    TStringGrid filesGrid;
    TStringGridListView episodesView{episodesGrid};
    TStringGridListView filesView{filesGrid};
    SelectedLists lists{store, episodesView, filesView};
    const bool shown = state.range(1) != 0;
    for (auto _ : state) {
        if (!shown) {
            state.PauseTiming();
            episodesGrid.ClearRows();
            filesGrid.ClearRows();
            state.ResumeTiming();
        }
        if (!lists.ReloadSelectedLists() || filesGrid.rowCount() != n) {
            state.SkipWithError("reload failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReloadSelectedLists)
    ->ArgNames({"files", "shown"})
    ->ArgsProduct({{20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Seconds of a window action, timed from its start to the window taking input again.
class WindowClock {
public:
    void start() { m_clock.start(); }
    double seconds() {
        // What the action left to paint is painted before the window reads its next key.
        QApplication::processEvents();
        return double(m_clock.nsecsElapsed()) / 1e9;
    }

private:
    QElapsedTimer m_clock;
};

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Add Dirs as a new user meets it: the program's windows on an X server (the auto-detection log window
// made by the program when it gets its first line), the default settings (auto-detection on, detected
// shows added to the history and the links, probing off), the folder typed into the folder dialog and
// Return pressed; timed from the Return to the window taking input again. The first Add after the
// window is made runs with auto-detection on, as a new user's first one (cold_on_s: the program's memory
// and SQLite's page cache still grow). Each round then adds the folder with auto-detection switched off,
// then on (the status label clicked), each after the lists, the log, the history and the links were
// emptied. Argument: files. Counters: the first Add and the medians of the rounds and of their ratios.
// 1,000 files make a run short enough for a profiler.
static void BM_WindowAddDirs(benchmark::State& state) {
    if (!testsupport::onPrivateXServer()) {
        state.SkipWithError("no X server");
        return;
    }
    testsupport::TempFolder tmp;
    ProgramWindows windows(testsupport::portableStartup(tmp));
    if (!windows.startedOk() || !cacheShow(windows.fmTLMR()->store())) {
        state.SkipWithError("window not ready");
        return;
    }
    TfmTLMR& w = *windows.fmTLMR();
    const TPrefs& prefs = windows.prefs();
    w.SetLanguageButton(w.FindLanguageIndex(QStringLiteral("en")));
    w.show();
    if (!QTest::qWaitForWindowExposed(&w) || !prefs.AutoDetectShow || !prefs.AutodetectAddToHistory ||
        !prefs.AutodetectAddToHardLinks || prefs.EnableFFprobe) {
        state.SkipWithError("not the default window");
        return;
    }
    const QString folder = tmp.path(QStringLiteral("tv"));
    const int n = int(state.range(0));
    if (episodeFiles(folder, n).size() != n) {
        state.SkipWithError("files not made");
        return;
    }

    WindowClock clock;
    const auto addDirs = [&]() -> double {
        const testsupport::ModalAnswer answer([&](QWidget* dialog) {
            auto* edit = qobject_cast<QLineEdit*>(dialog->focusWidget());
            if (!edit) {
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            edit->setText(folder);
            clock.start();
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.btnAddDir->click();
        return clock.seconds();
    };
    const auto setAutoDetect = [&](bool on) {
        if (prefs.AutoDetectShow != on)
            w.lblAutoDetectEnabledClick(w.lblAutoDetectEnabled);
    };
    const auto startAfresh = [&] {
        w.ClearEpisodeOrFileList(w.btnClearAllSelectedItems);
        windows.fmAutoDetectLog()->Button1Click();
        w.store().exec(QStringLiteral("DELETE FROM history"));
        w.store().exec(QStringLiteral("DELETE FROM autodetect_links"));
        w.store().commit();
        w.BuildHistoryMenus();
        QApplication::processEvents();
    };
    const auto listed = [&] { return w.sgSelectedFiles->rowCount() - w.sgSelectedFiles->FixedRows(); };

    setAutoDetect(true);
    const double coldOn = addDirs();
    if (listed() != n) {
        state.SkipWithError("not every file was added");
        return;
    }
    QList<double> off, on, ratios;
    for (auto _ : state) {
        startAfresh();
        setAutoDetect(false);
        off << addDirs();
        const int listedOff = listed();
        startAfresh();
        setAutoDetect(true);
        on << addDirs();
        if (listedOff != n || listed() != n) {
            state.SkipWithError("not every file was added");
            return;
        }
        ratios << on.last() / off.last();
        state.SetIterationTime(off.last() + on.last());
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
    state.counters["cold_on_s"] = coldOn;
    state.counters["off_s"] = median(off);
    state.counters["on_s"] = median(on);
    state.counters["on_off_ratio"] = median(ratios);
    state.counters["on_files_per_s"] = n / median(on);
}
BENCHMARK(BM_WindowAddDirs)
    ->ArgName("files")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

int main(int argc, char** argv) {
    // Nothing is asked of the providers: a title not in the cache is not found.
    for (const char* url :
         {"TALLOWMERE_TVDB_API_URL", "TALLOWMERE_TMDB_API_URL", "TALLOWMERE_TVMAZE_API_URL"})
        qputenv(url, "http://127.0.0.1:9");
    // The window benchmark needs an X server; the others run on it too.
    testsupport::isolateTestEnvironment();
    testsupport::startPrivateXServer();
    QApplication app(argc, argv);
    SetNotificationHandler([](const NotificationRequest&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
