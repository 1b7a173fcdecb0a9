#include "windows/showwindow.h"

#include <QPushButton>

#include <QWidget>

void ShowWindowActivated(QWidget& window) {
    window.show();
    window.raise();
    // Before the window is mapped the activation waits for the map.
    window.activateWindow();
}

void NoDefaultButtons(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}
