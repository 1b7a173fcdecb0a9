#include "app/programmain.h"
#include "services/styledcontrols.h"

#include "app/mainwindow.h"
#include "app/quitsignals.h"
#include "services/dialogcancel.h"
#include "windows/about.h"
#include "windows/autodetectlog.h"
#include "windows/episodedetails.h"
#include "windows/formathelp.h"
#include "windows/preferences.h"
#include "windows/showwindow.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QSqlDatabase>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <thread>

namespace {

// Plugins the start needs that Qt loads on first use: the SQLite driver for the store, and the image
// formats, which the first image read (the menu bar's own icon) offers to every format plugin. Both
// loaders are Qt's own and shared by all threads, so loading them here while the main window is built
// leaves them loaded for it.
void loadStartPlugins() {
    const QString connection = QStringLiteral("TallowmerePluginLoad");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    QSqlDatabase::removeDatabase(connection);
    QByteArray nothing;
    QBuffer empty(&nothing);
    QImageReader(&empty, "png").canRead();
}

} // namespace

ProgramWindows::ProgramWindows(const StartupEnvironment& startup) {
    // Every window, the notifications and the about box show the program's own icon; the desktop
    // finds the rest in the installed desktop entry.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tallowmere.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tallowmere"));
    m_fmTLMR = std::make_unique<TfmTLMR>(startup, m_prefs);
    if (!m_fmTLMR->startedOk())
        return;
    // The settings apply to the main window now; the other windows are built on first use.
    m_fmTLMR->LoadSettings();
    QObject::connect(m_fmTLMR.get(), &TfmTLMR::settingsRequested, m_fmTLMR.get(),
                     [this] { ShowWindowActivated(*fmPreferences()); });
    QObject::connect(m_fmTLMR.get(), &TfmTLMR::aboutRequested, m_fmTLMR.get(),
                     [this] { ShowWindowActivated(*fmAbout()); });
    m_fmTLMR->episodeDetailsWindow = [this] { return fmEpisodeDetails(); };
    m_fmTLMR->autoDetectLogWindow = [this] { return fmAutoDetectLog(); };
    QObject::connect(m_fmTLMR.get(), &TfmTLMR::closing, m_fmTLMR.get(), [this] { endWithMainWindow(); });
}

TfmAbout* ProgramWindows::fmAbout() {
    if (!m_fmAbout && startedOk())
        m_fmAbout = std::make_unique<TfmAbout>(*m_fmTLMR);
    return m_fmAbout.get();
}

TfmPreferences* ProgramWindows::fmPreferences() {
    if (!m_fmPreferences && startedOk()) {
        m_fmPreferences = std::make_unique<TfmPreferences>(m_prefs, *m_fmTLMR);
        m_fmTLMR->fmPreferences = m_fmPreferences.get();
        m_fmTLMR->HeaderMetadataoptions =
            m_fmPreferences->findChild<GradientLabel*>(QStringLiteral("HeaderMetadataoptions"));
        // The format-codes help opens only from the preferences window.
        m_fmFormatHelp = std::make_unique<TfmFormatHelp>(*m_fmTLMR);
        m_fmPreferences->fmFormatHelp = m_fmFormatHelp.get();
    }
    return m_fmPreferences.get();
}

TfmFormatHelp* ProgramWindows::fmFormatHelp() {
    fmPreferences();
    return m_fmFormatHelp.get();
}

TfmEpisodeDetails* ProgramWindows::fmEpisodeDetails() {
    if (!m_fmEpisodeDetails && startedOk())
        m_fmEpisodeDetails = std::make_unique<TfmEpisodeDetails>();
    return m_fmEpisodeDetails.get();
}

TfmAutoDetectLog* ProgramWindows::fmAutoDetectLog() {
    if (!m_fmAutoDetectLog && startedOk())
        m_fmAutoDetectLog = std::make_unique<TfmAutoDetectLog>();
    return m_fmAutoDetectLog.get();
}

void ProgramWindows::endWithMainWindow() {
    m_ended = true;
    // The other windows go without their close handlers: an open preferences window saves its edits
    // once, when it is destroyed, while the store is still open.
    for (QWidget* window :
         std::initializer_list<QWidget*>{m_fmAutoDetectLog.get(), m_fmEpisodeDetails.get(),
                                         m_fmFormatHelp.get(), m_fmPreferences.get(), m_fmAbout.get()})
        if (window)
            window->hide();
    // Ends the event loop when it runs (no-op otherwise); windows of their own, such as a
    // notification pop-up, close with it.
    QCoreApplication::quit();
}

ProgramWindows::~ProgramWindows() {
    if (m_fmTLMR) {
        m_fmTLMR->autoDetectLogWindow = nullptr;
        m_fmTLMR->episodeDetailsWindow = nullptr;
    }
    m_fmAutoDetectLog.reset();
    m_fmEpisodeDetails.reset();
    if (m_fmPreferences)
        m_fmPreferences->fmFormatHelp = nullptr;
    m_fmFormatHelp.reset();
    // A preferences window saves the record when it is destroyed; without one the main window does.
    if (m_fmPreferences)
        m_fmPreferences.reset();
    else if (startedOk())
        m_fmTLMR->SaveSettings();
    if (m_fmTLMR)
        m_fmTLMR->fmPreferences = nullptr;
    m_fmAbout.reset();
    m_fmTLMR.reset();
}

bool ProgramWindows::startedOk() const {
    return m_fmTLMR && m_fmTLMR->startedOk();
}

int ProgramMain(int argc, char** argv) {
    // Before anything else: a signal to end during the start waits for the program instead of killing it.
    QuitSignals::install();
    // Under a file size limit a write past it fails with EFBIG and is reported like a full disk,
    // instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setApplicationName(QStringLiteral("Tallowmere"));
    QApplication::setApplicationVersion(QStringLiteral(TALLOWMERE_VERSION));
    // Qt reads the font configuration when it first lays out a text, which is after the connection to
    // the display; read on a second thread, it is ready by then (the library keeps one for all threads).
    const std::jthread fontConfiguration([] { FcInit(); });
    QApplication app(argc, argv);
    // Joined before the application ends, whatever the start did.
    const std::jthread plugins(loadStartPlugins);

    // Read from here on, before the windows are made (a signal received earlier included): one that
    // comes while the start waits in a message box ends the start, any other ends the program once it
    // runs.
    QuitSignals quitSignals;
    TfmTLMR* running = nullptr;
    bool endedWhileStarting = false;
    QObject::connect(&quitSignals, &QuitSignals::requested, &quitSignals, [&] {
        // Nobody is there to answer a box any more.
        CancelDialogsFromNowOn();
        if (!running) {
            endedWhileStarting = true;
            QCoreApplication::exit(1);
            return;
        }
        // As the Quit command: at once, or when the action under way has stopped.
        running->btnQuitClick();
    });
    ProgramWindows windows(StartupEnvironment::current());
    if (!windows.startedOk())
        return 1;
    if (endedWhileStarting)
        return 0;
    running = windows.fmTLMR();
    running->show();
    // Showing the window handles pending events, a signal's Quit among them: the loop would then wait
    // for ever, since quitting before it runs does nothing.
    const int status = windows.ended() ? 0 : app.exec();
    // The windows end from here on: a signal now only ends a message box they show.
    running = nullptr;
    return status;
}
