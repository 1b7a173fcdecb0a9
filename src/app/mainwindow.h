#pragma once

#include "app/startup.h"
#include "services/notify.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QMenuBar;

// The main window.
class TfmTLMR : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmTLMR(const StartupEnvironment& startup, QWidget* parent = nullptr);
    ~TfmTLMR() override;

    // False when start-up failed fatally; the program then ends with status 1.
    bool startedOk() const { return m_startedOk; }
    QString dataPath() const { return m_dataPath; }
    bool portableMode() const { return m_portable; }

    // The program's error box; uses nothing of the window.
    static void ShowMessageBox(const QString& text, TMessageKind kind) { ::ShowMessageBox(text, kind); }

    QAction* NotApple_Exit = nullptr;

public slots:
    void btnQuitClick();

private:
    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmTLMR")};

    void FormCreate();
    void FormDestroy();
    void createMenus();

    StartupEnvironment m_startup;
    QString m_dataPath;
    bool m_portable = false;
    bool m_startedOk = false;

    QMenuBar* MainMenu = nullptr;
    QMenu* CommonMenu_Files = nullptr;
    QMenu* NotApple_Help = nullptr;
};
