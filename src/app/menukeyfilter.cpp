#include "app/menukeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

MenuKeyFilter::MenuKeyFilter(QMainWindow* window, QMenuBar* menuBar)
    : QObject(window), m_window(window), m_menuBar(menuBar) {
    qApp->installEventFilter(this);
}

MenuKeyFilter::~MenuKeyFilter() {
    qApp->removeEventFilter(this);
}

void MenuKeyFilter::ToggleMenuOnAltKey() {
    // A detached menu bar stays alive (hidden) with its menus and actions, so that the window's own
    // actions keep their shortcuts.
    m_menuBar->setHidden(!m_menuBar->isHidden());
}

bool MenuKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // A key event travels from the focus widget up to its window; only the window's delivery counts,
    // so that every key-down toggles exactly once.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt)
            ToggleMenuOnAltKey();
    }
    return QObject::eventFilter(watched, event);
}
