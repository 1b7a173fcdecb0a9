/*
 * Derives the shared theme colours from a palette and supplies the colour arithmetic behind them.
 * SetThemeColors takes the light or dark choice from its caller, reads the palette's active roles
 * and writes the global colours. DarkenColor and LightenColor move each channel a rounded
 * percentage toward black or white, and ColorToTColor packs colours so they compare as integers.
 */
#include "services/theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

QColor RowColor;
QColor AltRowColor;
QColor AccentColor;
QColor SelectedTextColor;
QColor SeparatorColor;
QColor SeparatorTextColor;
QColor TextColor;
QColor HintColor;
// Stays 96 until it is assigned, the same fallback ScreenLogicalPPI uses without a screen.
int ScreenPPI = 96;

namespace {

// Integer percentages rounded half away from zero; the operands are never negative here.
int percentOf(int value, int percent) {
    // Example: percentOf(200, 45) = (9000 + 50) / 100 = 90.
    return (value * percent + 50) / 100;
}

QColor rgb(int r, int g, int b) {
    return QColor(ClampByte(r), ClampByte(g), ClampByte(b));
}

QColor sys(const QPalette& palette, QPalette::ColorRole role) {
    return palette.color(QPalette::Active, role);
}

} // namespace

TColor ColorToTColor(const QColor& color) {
    const QColor c = color.toRgb();
    // Red goes to the low byte: QColor(0x12, 0x34, 0x56) packs to 0x563412.
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QColor TColorToColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int ScreenLogicalPPI() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

bool IsDarkTheme(const QPalette& palette) {
    // Packed values put blue highest, so for greys (equal channels) the comparison follows the
    // grey level: a Base grey of 30 against a Text grey of 220 means dark.
    return ColorToTColor(ColorToGrey(sys(palette, QPalette::Base))) <
           ColorToTColor(ColorToGrey(sys(palette, QPalette::Text)));
}

bool IsDarkTheme() {
    return IsDarkTheme(QGuiApplication::palette());
}

QColor GetAccentColor(const QPalette& palette) {
    return sys(palette, QPalette::Highlight);
}

QColor GetAccentColor() {
    return GetAccentColor(QGuiApplication::palette());
}

int ClampByte(int value) {
    return qBound(0, value, 255);
}

QColor DarkenColor(const QColor& color, int percent) {
    // Each channel loses percent of itself: 200 darkened by 40 becomes 200 - 80 = 120; ClampByte
    // keeps results within 0..255.
    const QColor c = color.toRgb();
    return rgb(c.red() - percentOf(c.red(), percent), c.green() - percentOf(c.green(), percent),
               c.blue() - percentOf(c.blue(), percent));
}

QColor LightenColor(const QColor& color, int percent) {
    const QColor c = color.toRgb();
    // Each channel moves percent of its distance to 255: 100 lightened by 20 becomes 100 + 31 =
    // 131.
    return rgb(c.red() + percentOf(255 - c.red(), percent), c.green() + percentOf(255 - c.green(), percent),
               c.blue() + percentOf(255 - c.blue(), percent));
}

QColor ColorToGrey(const QColor& color) {
    const QColor c = color.toRgb();
    if (c.red() == c.green() || c.red() == c.blue())
        return QColor(c.red(), c.green(), c.blue());
    // Weights in ten-thousandths, each product rounded half up before the sum.
    const int sum =
        (2126 * c.red() + 5000) / 10000 + (7152 * c.green() + 5000) / 10000 + (722 * c.blue() + 5000) / 10000;
    const int g = ClampByte(sum / 3);
    return QColor(g, g, g);
}

void SetThemeColors(bool dark, const QPalette& palette) {
    // TextColor and HintColor are taken only on the first call and keep that value afterwards; the
    // other colours are recomputed on every call.
    if (!TextColor.isValid())
        TextColor = sys(palette, QPalette::Text);
    if (!HintColor.isValid())
        HintColor = sys(palette, QPalette::ToolTipBase);
    const QColor window = sys(palette, QPalette::Base);
    AccentColor = GetAccentColor(palette);
    SelectedTextColor = sys(palette, QPalette::HighlightedText);
    if (dark) {
        RowColor = LightenColor(window, 20);
        AltRowColor = DarkenColor(RowColor, 40);
        SeparatorColor = DarkenColor(AccentColor, 45);
        SeparatorTextColor = DarkenColor(SelectedTextColor, 15);
    } else {
        RowColor = window;
        AltRowColor = DarkenColor(window, 5);
        SeparatorColor = LightenColor(AccentColor, 45);
        SeparatorTextColor = LightenColor(SelectedTextColor, 15);
    }
}

void SetThemeColors(bool dark) {
    SetThemeColors(dark, QGuiApplication::palette());
}
