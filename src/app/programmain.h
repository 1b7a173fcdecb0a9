#pragma once

#include "catalogue/prefs.h"
#include "engine/startup.h"

#include <memory>

class TfmTLMR;
class TfmAbout;
class TfmPreferences;
class TfmFormatHelp;
class TfmEpisodeDetails;
class TfmAutoDetectLog;

// The program's six windows: the main window at start, the others on first use; destroyed
// explicitly, the main window last.
// Holds the program's one settings record, which outlives every window.
class ProgramWindows {
public:
    explicit ProgramWindows(const StartupEnvironment& startup);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    bool startedOk() const;
    // The main window has closed (a Quit can come while it is being shown, before the event loop runs).
    bool ended() const { return m_ended; }

    TPrefs& prefs() { return m_prefs; }

    TfmTLMR* fmTLMR() const { return m_fmTLMR.get(); }
    // The other windows, each built on first use (null when the start failed).
    TfmAbout* fmAbout();
    TfmPreferences* fmPreferences();
    TfmFormatHelp* fmFormatHelp();
    TfmEpisodeDetails* fmEpisodeDetails();
    TfmAutoDetectLog* fmAutoDetectLog();

private:
    // The main window has closed: the program ends.
    void endWithMainWindow();

    TPrefs m_prefs;
    bool m_ended = false;
    std::unique_ptr<TfmTLMR> m_fmTLMR;
    std::unique_ptr<TfmAbout> m_fmAbout;
    std::unique_ptr<TfmPreferences> m_fmPreferences;
    std::unique_ptr<TfmFormatHelp> m_fmFormatHelp;
    std::unique_ptr<TfmEpisodeDetails> m_fmEpisodeDetails;
    std::unique_ptr<TfmAutoDetectLog> m_fmAutoDetectLog;
};

// The program entry: returns the process exit status.
int ProgramMain(int argc, char** argv);
