#pragma once

class QSize;
class QWidget;

// Shows one of the program's windows, or brings it back to the front, and gives it the keyboard. A
// window manager would activate a newly shown window; without one (a bare X server) the keyboard
// would stay with the main window.
void ShowWindowActivated(QWidget& window);

// Return in the window does no button's work: a dialog otherwise makes a push button its default
// (the focused one, else the first), which Return then clicks.
void NoDefaultButtons(QWidget& window);

// A window's designed size grown to what its layout needs in the font in use, wrapped texts at the
// width it then has included: the designed size holds for the font it was designed with only.
QSize SizeForContents(QWidget& window, const QSize& designed);
