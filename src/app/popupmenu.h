#pragma once

class QMenu;
class QWidget;

// Opens Menu with its top-left corner on the top-left corner of Control.
void PopUpAtControl(QMenu* Menu, QWidget* Control);
