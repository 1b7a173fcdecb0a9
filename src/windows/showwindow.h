#pragma once

class QWidget;

// Shows one of the program's windows, or brings it back to the front, and gives it the keyboard. A
// window manager would activate a newly shown window; without one (a bare X server) the keyboard
// would stay with the main window.
void ShowWindowActivated(QWidget& window);

// Return in the window does no button's work: a dialog otherwise makes a push button its default
// (the focused one, else the first), which Return then clicks.
void NoDefaultButtons(QWidget& window);
