/*
 * Helpers for the program's windows. One shows a window, raises it and gives it the keyboard. One
 * clears the auto-default and default flags on every push button among its children. One grows a
 * designed size to what the layout needs in the font in use.
 */
#include "windows/showwindow.h"

#include <QLayout>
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

QSize SizeForContents(QWidget& window, const QSize& designed) {
    QLayout* layout = window.layout();
    if (!layout)
        return designed;
    // Activating first makes the layout's minimum sizes current before they are read; for a
    // wrapping layout the height is asked for at the width already grown.
    layout->activate();
    const int width = qMax(designed.width(), layout->totalMinimumSize().width());
    const int height = layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(width)
                                                   : layout->totalMinimumSize().height();
    return {width, qMax(designed.height(), height)};
}
