#pragma once

class QWidget;

// Shows one of the program's windows, or brings it back to the front, and gives it the keyboard. A
// window manager would activate a newly shown window; without one (a bare X server) the keyboard
// would stay with the main window.
void ShowWindowActivated(QWidget& window);
