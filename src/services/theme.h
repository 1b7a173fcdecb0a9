#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;
class GradientLabel;
class TBCButton;

// The light or dark colour set shared by every window, derived once from the system palette.
// System colours map to palette roles: window = Base, window text = Text, highlight = Highlight,
// highlight text = HighlightedText, button face = Button, button text = ButtonText, inactive
// caption = Mid, info background = ToolTipBase.

// A colour packed as $00BBGGRR, the form in which colours are compared.
using TColor = qint32;
TColor ColorToTColor(const QColor& color);
QColor TColorToColor(TColor color);

// Invalid until the first SetThemeColors.
extern QColor RowColor;
extern QColor AltRowColor;
extern QColor AccentColor;
extern QColor SelectedTextColor;
extern QColor SeparatorColor;
extern QColor SeparatorTextColor;
extern QColor TextColor;
extern QColor HintColor;

// Pixels per inch of the screen; header fonts are ScreenPPI / 6 pixels high, button fonts / 8.
extern int ScreenPPI;
// The primary screen's logical pixels per inch (96 without a screen).
int ScreenLogicalPPI();

// The window background is darker than the window text (their greys compared as packed colours).
bool IsDarkTheme(const QPalette& palette);
bool IsDarkTheme();
QColor GetAccentColor(const QPalette& palette);
QColor GetAccentColor();

int ClampByte(int value);
QColor DarkenColor(const QColor& color, int percent);
QColor LightenColor(const QColor& color, int percent);
QColor ColorToGrey(const QColor& color);

void SetThemeColors(bool dark, const QPalette& palette);
void SetThemeColors(bool dark);

void StyleHeaderLabel(GradientLabel& header, bool dark, bool busy);
void StyleButton(TBCButton& button, bool dark);
