// The start of the program as a process, from its start to the first paint of the main window, on a
// portable copy whose store holds 20 shows and 10,000 cached episodes, against a bare main window of
// the same size with a line of text in it, started the same way; the two alternate. Both run on the
// platform of this process (offscreen unless QT_QPA_PLATFORM says otherwise; under xvfb-run "xcb"
// measures an X server). The first-paint probe (libfirstpaint.so, preloaded) reports the time of the
// first flush and ends the process, so quitting is not measured.

#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "services/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

const int Width = 1247, Height = 628;

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A portable copy of the program in dir (its store in data/ beside it), with the store filled.
bool preparePortableCopy(const QTemporaryDir& dir, const QString& program) {
    const QString copy = dir.filePath(QStringLiteral("build/tallowmere"));
    if (!QDir().mkpath(dir.filePath(QStringLiteral("build"))) || !QDir().mkpath(dir.filePath("home")) ||
        !QFile::copy(program, copy))
        return false;
    Store store(QStringLiteral("startup"));
    if (OpenDatabase(store, dir.filePath(QStringLiteral("build/data")), QRect(0, 0, Width, Height)) !=
        StoreStatus::Ok)
        return false;
    return store.exec(QStringLiteral(
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20) "
               "INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstairedyear, tvdbid) "
               "SELECT 70000 + i, 'TVDB', 'en', 'Show ' || i, 'Show ' || i || ' (1997)', '1997', 70000 + i "
               "FROM k")) &&
           store.exec(QStringLiteral(
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10000) "
               "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, "
               "firstaired, airseason, airepisode, airepisode_cont, dvdseason, dvdepisode, dvdepisode_cont, "
               "title, overview) SELECT i, 100000 + i, 70001 + i % 20, 'en', 'TVDB', '1998-08-07', "
               "1 + (i / 20) / 25, 1 + (i / 20) % 25, 1 + i / 20, 1 + (i / 20) / 25, 1 + (i / 20) % 25, "
               "1 + i / 20, 'Episode ' || i, 'What happens in episode ' || i FROM k")) &&
           store.commit();
}

QProcessEnvironment childEnvironment(const QTemporaryDir& dir, const QString& probe) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("home/.cache"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    for (const char* url :
         {"TALLOWMERE_TVDB_API_URL", "TALLOWMERE_TVDB_WEB_URL", "TALLOWMERE_TMDB_API_URL",
          "TALLOWMERE_TMDB_IMAGE_URL", "TALLOWMERE_TMDB_WEB_URL", "TALLOWMERE_TVMAZE_API_URL"})
        env.insert(QLatin1String(url), "http://127.0.0.1:9");
    env.insert("LD_PRELOAD", probe);
    return env;
}

// Nanoseconds from the start of program to its first paint; -1 when it did not paint within 30 s.
// The probe ends the process without its quit, which leaves the lock of a data folder behind; it is
// removed first, as a quit removes it, so that each start is a start after a quit.
qint64 startToFirstPaint(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                         const QString& lockFile = {}) {
    if (!lockFile.isEmpty())
        QFile::remove(lockFile);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("first-paint "))
            return line.mid(12).toLongLong() - start;
    return -1;
}

} // namespace

static void BM_StartToFirstPaint(benchmark::State& state) {
    const QString here = QCoreApplication::applicationDirPath();
    const QString probe = here + QStringLiteral("/libfirstpaint.so");
    const QString bare = here + QStringLiteral("/barewindow");
    QTemporaryDir dir;
    if (!dir.isValid() || !preparePortableCopy(dir, here + QStringLiteral("/../tallowmere"))) {
        state.SkipWithError("the portable copy could not be made");
        return;
    }
    const QString program = dir.filePath(QStringLiteral("build/tallowmere"));
    const QString lock = dir.filePath(QStringLiteral("build/data/") + DataFolderLockName);
    const QProcessEnvironment env = childEnvironment(dir, probe);
    const QStringList bareArgs{QString::number(Width), QString::number(Height)};
    // A first start of each, not measured: the program finishes its first-start work, files are cached.
    if (startToFirstPaint(program, {}, env, lock) < 0 || startToFirstPaint(bare, bareArgs, env) < 0) {
        state.SkipWithError("a first start did not paint");
        return;
    }
    double programSeconds = 0, bareSeconds = 0;
    bool programFirst = true;
    for (auto _ : state) {
        qint64 programNs = -1, bareNs = -1;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == programFirst)
                programNs = startToFirstPaint(program, {}, env, lock);
            else
                bareNs = startToFirstPaint(bare, bareArgs, env);
        }
        programFirst = !programFirst;
        if (programNs < 0 || bareNs < 0) {
            state.SkipWithError("a start did not paint");
            return;
        }
        state.SetIterationTime(programNs / 1e9);
        programSeconds += programNs / 1e9;
        bareSeconds += bareNs / 1e9;
    }
    const double iterations = double(state.iterations());
    state.counters["program_ms"] = programSeconds / iterations * 1e3;
    state.counters["bare_window_ms"] = bareSeconds / iterations * 1e3;
    state.counters["ratio_to_bare_window"] = bareSeconds > 0 ? programSeconds / bareSeconds : 0;
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
