#pragma once

class QWidget;

// Enlarges the font of window and of every control in it by ScaledFontHeight, once per control.
void ScaleControlFonts(QWidget& window);
