/*
 * Pops a menu up at a control's top-left corner.
 */
#include "app/popupmenu.h"

#include <QMenu>

void PopUpAtControl(QMenu* Menu, QWidget* Control) {
    Menu->popup(Control->mapToGlobal(QPoint(0, 0)));
}
