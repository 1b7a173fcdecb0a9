// The start of the program in process: from the construction of the program windows to the first
// paint of the main window, on a fresh data folder and on one a previous start left behind.

#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/providerconfig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Notes the first paint of the watched window.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// A portable build tree inside dir (everything stays there), every provider on a closed local port.
StartupEnvironment prepare(const QTemporaryDir& dir) {
    QDir().mkpath(dir.filePath("build"));
    QDir().mkpath(dir.filePath("home"));
    QFile exe(dir.filePath("build/tallowmere"));
    if (exe.open(QIODevice::WriteOnly))
        exe.close();
    ProviderConfig config;
    for (QString* url : {&config.tvdbApiUrl, &config.tvdbWebUrl, &config.tmdbApiUrl, &config.tmdbImageUrl,
                         &config.tmdbWebUrl, &config.tvmazeApiUrl})
        *url = QStringLiteral("http://127.0.0.1:9");
    SetProviderConfig(config);
    QProcessEnvironment env;
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
    return StartupEnvironment{dir.filePath("build/tallowmere"), QStringLiteral("/usr/local"), env};
}

// Constructs the windows, shows the main window and waits for its first paint; false when the start
// failed or nothing was painted within 10 s.
bool startToFirstPaint(const StartupEnvironment& startup, std::unique_ptr<ProgramWindows>& windows) {
    windows = std::make_unique<ProgramWindows>(startup);
    if (!windows->startedOk())
        return false;
    PaintWatch watch;
    TfmTLMR* w = windows->fmTLMR();
    w->installEventFilter(&watch);
    w->show();
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w->removeEventFilter(&watch);
    return watch.painted;
}

} // namespace

static void BM_StartToFirstPaint(benchmark::State& state) {
    const bool existing = state.range(0) != 0;
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    StartupEnvironment startup = prepare(*dir);
    std::unique_ptr<ProgramWindows> windows;
    if (existing && !startToFirstPaint(startup, windows)) {
        state.SkipWithError("first start failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        windows.reset();
        if (!existing) {
            dir = std::make_unique<QTemporaryDir>();
            startup = prepare(*dir);
        }
        state.ResumeTiming();
        if (!startToFirstPaint(startup, windows)) {
            state.SkipWithError("start failed");
            return;
        }
    }
    windows.reset();
}
BENCHMARK(BM_StartToFirstPaint)
    ->ArgName("existing")
    ->Arg(0)
    ->Arg(1)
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
