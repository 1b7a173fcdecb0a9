#include "app/programmain.h"
#include "services/styledcontrols.h"

#include "app/mainwindow.h"
#include "windows/about.h"
#include "windows/autodetectlog.h"
#include "windows/episodedetails.h"
#include "windows/formathelp.h"
#include "windows/preferences.h"

#include <QApplication>

#include <csignal>

ProgramWindows::ProgramWindows(const StartupEnvironment& startup) {
    m_fmTLMR = std::make_unique<TfmTLMR>(startup, m_prefs);
    if (!m_fmTLMR->startedOk())
        return;
    m_fmAbout = std::make_unique<TfmAbout>(*m_fmTLMR);
    m_fmPreferences = std::make_unique<TfmPreferences>(m_prefs, *m_fmTLMR);
    m_fmTLMR->fmPreferences = m_fmPreferences.get();
    m_fmTLMR->HeaderMetadataoptions =
        m_fmPreferences->findChild<GradientLabel*>(QStringLiteral("HeaderMetadataoptions"));
    QObject::connect(m_fmTLMR.get(), &TfmTLMR::settingsRequested, m_fmPreferences.get(),
                     [this] { m_fmPreferences->show(); });
    QObject::connect(m_fmTLMR.get(), &TfmTLMR::aboutRequested, m_fmAbout.get(),
                     [this] { m_fmAbout->show(); });
    m_fmFormatHelp = std::make_unique<TfmFormatHelp>(*m_fmTLMR);
    m_fmPreferences->fmFormatHelp = m_fmFormatHelp.get();
    m_fmEpisodeDetails = std::make_unique<TfmEpisodeDetails>();
    m_fmAutoDetectLog = std::make_unique<TfmAutoDetectLog>();
    m_fmTLMR->fmEpisodeDetails = m_fmEpisodeDetails.get();
    m_fmTLMR->fmAutoDetectLog = m_fmAutoDetectLog.get();
    QObject::connect(m_fmTLMR.get(), &TfmTLMR::closing, m_fmTLMR.get(), [this] { endWithMainWindow(); });
}

void ProgramWindows::endWithMainWindow() {
    // The other windows go without their close handlers: an open preferences window saves its edits
    // once, when it is destroyed, while the store is still open.
    for (QWidget* window :
         std::initializer_list<QWidget*>{m_fmAutoDetectLog.get(), m_fmEpisodeDetails.get(),
                                         m_fmFormatHelp.get(), m_fmPreferences.get(), m_fmAbout.get()})
        window->hide();
    // Ends the event loop when it runs (no-op otherwise); windows of their own, such as a
    // notification pop-up, close with it.
    QCoreApplication::quit();
}

ProgramWindows::~ProgramWindows() {
    if (m_fmTLMR) {
        m_fmTLMR->fmAutoDetectLog = nullptr;
        m_fmTLMR->fmEpisodeDetails = nullptr;
    }
    m_fmAutoDetectLog.reset();
    m_fmEpisodeDetails.reset();
    if (m_fmPreferences)
        m_fmPreferences->fmFormatHelp = nullptr;
    m_fmFormatHelp.reset();
    m_fmPreferences.reset();
    if (m_fmTLMR)
        m_fmTLMR->fmPreferences = nullptr;
    m_fmAbout.reset();
    m_fmTLMR.reset();
}

bool ProgramWindows::startedOk() const {
    return m_fmTLMR && m_fmTLMR->startedOk() && m_fmAutoDetectLog;
}

int ProgramMain(int argc, char** argv) {
    // Under a file size limit a write past it fails with EFBIG and is reported like a full disk,
    // instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setApplicationName(QStringLiteral("Tallowmere"));
    QApplication::setApplicationVersion(QStringLiteral(TALLOWMERE_VERSION));
    QApplication app(argc, argv);

    ProgramWindows windows(StartupEnvironment::current());
    if (!windows.startedOk())
        return 1;
    windows.fmTLMR()->show();
    return app.exec();
}
