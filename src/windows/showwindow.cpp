#include "windows/showwindow.h"

#include <QWidget>

void ShowWindowActivated(QWidget& window) {
    window.show();
    window.raise();
    // Before the window is mapped the activation waits for the map.
    window.activateWindow();
}
