#pragma once

#include <QObject>

class QMainWindow;
class QMenuBar;

// Shows or hides a window's menu bar on every Alt key-down anywhere in the application, key repeats
// included. Installed as an application event filter; it never consumes an event.
class MenuKeyFilter : public QObject {
    Q_OBJECT
public:
    MenuKeyFilter(QMainWindow* window, QMenuBar* menuBar);
    ~MenuKeyFilter() override;

    // Attaches the menu bar when the window has none, else detaches it.
    void ToggleMenuOnAltKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow* m_window;
    QMenuBar* m_menuBar;
};
