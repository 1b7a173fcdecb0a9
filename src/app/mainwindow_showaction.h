#pragma once

// Scopes shared by the main window's actions (search, selection, history re-open, loads, runs): each
// switch is undone on every way out.

#include "app/bclabel.h"
#include "app/mainwindow.h"
#include "services/theme.h"

// One action of the user from its start to its end, which may hold the busy state more than once (a
// search that loads the episodes after it): a Quit asked for meanwhile closes the window when the
// outermost action ends.
class UserAction {
public:
    explicit UserAction(TfmTLMR& window) : w(window) {
        if (w.m_userActions++ == 0)
            w.m_quitRequested = false;
    }
    ~UserAction() {
        if (--w.m_userActions > 0)
            return;
        w.m_providerFailures.notify();
        if (w.m_quitRequested) {
            w.m_quitRequested = false;
            w.close();
        }
    }
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

private:
    TfmTLMR& w;
};

// The window's busy state: user input to the window is dropped meanwhile.
class WindowBusy {
public:
    explicit WindowBusy(TfmTLMR& window) : w(window), m_entered(!window.IsBusy()) { w.SetBusyState(true); }
    ~WindowBusy() {
        if (m_entered)
            w.SetBusyState(false);
    }
    WindowBusy(const WindowBusy&) = delete;
    WindowBusy& operator=(const WindowBusy&) = delete;

private:
    TfmTLMR& w;
    bool m_entered;
};

// A section header in its busy look and caption (its own busy caption, or Message).
class HeaderBusy {
public:
    HeaderBusy(TfmTLMR& window, TBCLabel* header, const QString& Message = QString()) : w(window), h(header) {
        StyleHeaderLabel(*h, w.DarkTheme, true);
        h->SetBusy(Message);
    }
    ~HeaderBusy() {
        h->SetIdle();
        StyleHeaderLabel(*h, w.DarkTheme, false);
    }
    HeaderBusy(const HeaderBusy&) = delete;
    HeaderBusy& operator=(const HeaderBusy&) = delete;

private:
    TfmTLMR& w;
    TBCLabel* h;
};

// Changes of the show list by code: its click handler does not run meanwhile.
class SeriesListDetached {
public:
    explicit SeriesListDetached(TfmTLMR& window) : w(window), m_was(window.m_seriesListDetached) {
        w.m_seriesListDetached = true;
    }
    ~SeriesListDetached() { w.m_seriesListDetached = m_was; }
    SeriesListDetached(const SeriesListDetached&) = delete;
    SeriesListDetached& operator=(const SeriesListDetached&) = delete;

private:
    TfmTLMR& w;
    bool m_was;
};
