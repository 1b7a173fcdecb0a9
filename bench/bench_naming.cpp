/*
 * Times how file names are built from DefaultFormat in four cases: one in-memory episode row, the
 * expansion of the format codes alone, the example merged episode, and every Selected Episodes row
 * read back from a store. The store case builds a SelectedListStore of n entries before timing. It
 * then calls BuildFileName once for each entry id, so its time should grow with n, and
 * Complexity(oN) fits that. main creates a QCoreApplication before any benchmark runs and returns
 * 1 on arguments the benchmark library does not recognise.
 */
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "engine/naming.h"
#include "engine/namingdata.h"
#include "services/notify.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// All four benchmarks share these settings, so each one names with the same season option and the
// same replacement table.
NamingSettings defaultSettings() {
    NamingSettings s;
    s.SeasonNrAtLeast2Chars = true;
    // Each pair is a text to find and the text put in its place; the pairs with empty replacements
    // remove characters such as '#', '?' and ':'.
    s.ReplaceChars = {{"*", "x"}, {"\"", "`"}, {"'", "`"}, {"/", "_"}, {"\\", "_"}, {"#", ""},
                      {"?", ""},  {"<", ""},   {">", ""},  {":", ""},  {"|", "."}};
    return s;
}

const QString DefaultFormat = QStringLiteral("%NFY - %SZx%EZ[x%EZ] - %T");

// A store whose Selected Episodes list holds n entries of one show, each paired with a file;
// every tenth entry has a second episode merged into its file.
struct SelectedListStore {
    // Declared before store, so the folder exists when the store is built and, since members are
    // destroyed in reverse order, is removed only after the store.
    QTemporaryDir dir;
    Store store{QStringLiteral("bench")};

    explicit SelectedListStore(int n) {
        // Any notification raised while the store opens is dropped.
        SetNotificationHandler([](const NotificationRequest&) {});
        // qFatal ends the whole program, since no benchmark can go on without this store.
        if (OpenDatabase(store, dir.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok)
            qFatal("cannot open the store");
        store.exec(QStringLiteral(
            "INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstairedyear, "
            "maxlen_airseason, maxlen_airepisode, tvdbid) "
            "VALUES (72449, 'TVDB', 'en', 'Stargate SG-1', 'Stargate SG-1 (1997)', '1997', 2, 5, 72449)"));
        QSqlQuery episode = store.newQuery();
        episode.prepare(QStringLiteral(
            "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, firstaired, "
            "airseason, airepisode, title) VALUES (?, ?, 72449, 'en', 'TVDB', '1998-08-07', ?, ?, ?)"));
        QSqlQuery file = store.newQuery();
        file.prepare(QStringLiteral("INSERT INTO rename_files (fileid, cleanfilename, fullfilename, row) "
                                    "VALUES (?, ?, ?, ?)"));
        QSqlQuery entry = store.newQuery();
        entry.prepare(QStringLiteral(
            "INSERT INTO rename_episodes (episodeid, title, row, fileid) VALUES (?, ?, ?, ?)"));
        // There is one merged-in episode per ten entries; with n = 1000 these are ids 1001 to
        // 1100, stored as episodes but given no file or entry.
        const int extra = n / 10;
        for (int id = 1; id <= n + extra; ++id) {
            const QString title = QStringLiteral("Episode title number %1").arg(id);
            episode.addBindValue(id);
            episode.addBindValue(100000 + id);
            // Season and episode come from the id: id 207 gives season 2, episode 7, and ids below
            // 100 fall in season 0.
            episode.addBindValue(id / 100);
            episode.addBindValue(id % 100);
            episode.addBindValue(title);
            episode.exec();
            // Ids above n are only the merged-in episodes.
            if (id > n)
                continue;
            const QString name = QStringLiteral("Stargate.SG-1.S%1E%2").arg(id / 100).arg(id % 100);
            file.addBindValue(id);
            file.addBindValue(name);
            file.addBindValue(QStringLiteral("/videos/Stargate SG-1/") + name + QStringLiteral(".mkv"));
            // Rows are zero-based, so id 1 sits in row 0.
            file.addBindValue(id - 1);
            file.exec();
            entry.addBindValue(id);
            entry.addBindValue(title);
            entry.addBindValue(id - 1);
            // The fileid equals the episode id, pairing entry k with file k.
            entry.addBindValue(id);
            entry.exec();
        }
        // Links episode 10·i to the extra episode n + i: with n = 1000, episode 10 gets 1001 and
        // episode 1000 gets 1100.
        for (int i = 1; i <= extra; ++i)
            store.exec(
                QStringLiteral("INSERT INTO rename_linked (episodeid, linked_episodeid) VALUES (?, ?)"),
                {i * 10, n + i});
        store.commit();
    }
};

} // namespace

// The default format for one episode, the way every Selected Episodes row is named.
static void BM_DefaultFormatOneEpisode(benchmark::State& state) {
    const NamingSettings settings = defaultSettings();
    NamingRow row;
    // Assigns only the EpisodeValues part of row from ExampleEpisode; NamingRow's own fields keep
    // their defaults until FullFileName is set.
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

// The names of every Selected Episodes row, one rename data query each.
static void BM_SelectedEpisodesFromStore(benchmark::State& state) {
    const int n = int(state.range(0));
    // Built before the timing loop, so filling the store is never measured.
    SelectedListStore fixture(n);
    const NamingSettings settings = defaultSettings();
    for (auto _ : state) {
        // Each iteration names all n entries with one BuildFileName call each, using ids 1 to n
        // and never the merged-in ids.
        for (int id = 1; id <= n; ++id)
            benchmark::DoNotOptimize(BuildFileName(fixture.store, QStringLiteral("en"), settings,
                                                   DefaultFormat, id, true, false, false, false, false));
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Together with Complexity(oN), this lets the library fit the time against n over the three
    // sizes.
    state.SetComplexityN(n);
}
BENCHMARK(BM_SelectedEpisodesFromStore)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
