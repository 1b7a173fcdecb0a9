#include "services/theme.h"
#include "services/styledcontrols.h"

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
int ScreenPPI = 96;

namespace {

// Integer percentages rounded half away from zero; the operands are never negative here.
int percentOf(int value, int percent) {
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
    const QColor c = color.toRgb();
    return rgb(c.red() - percentOf(c.red(), percent), c.green() - percentOf(c.green(), percent),
               c.blue() - percentOf(c.blue(), percent));
}

QColor LightenColor(const QColor& color, int percent) {
    const QColor c = color.toRgb();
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

void StyleHeaderLabel(GradientLabel& header, bool dark, bool busy) {
    const QPalette palette = header.palette();
    const QColor a = AccentColor;
    if (busy && dark) {
        header.gradientStart = DarkenColor(a, 15);
        header.gradientEnd = a;
        header.borderColor = LightenColor(a, 15);
        header.borderLightColor = LightenColor(a, 50);
        header.fontColor = sys(palette, QPalette::Text);
    } else if (busy) {
        const QColor light = LightenColor(a, 15);
        header.gradientStart = a;
        header.gradientEnd = light;
        header.borderColor = DarkenColor(light, 15);
        header.borderLightColor = DarkenColor(light, 50);
        header.fontColor = sys(palette, QPalette::Button);
    } else if (dark) {
        header.gradientStart = QColor(0x39, 0x39, 0x39);
        header.gradientEnd = QColor(0x2F, 0x2F, 0x2F);
        header.borderColor = QColor(0, 0, 0);
        header.borderLightColor = QColor(0x80, 0x80, 0x80);
        header.fontColor = sys(palette, QPalette::Text);
    } else {
        header.gradientStart = QColor(0x97, 0x97, 0x97);
        header.gradientEnd = QColor(0x81, 0x81, 0x81);
        header.borderColor = QColor(0, 0, 0);
        header.borderLightColor = QColor(0xE9, 0xE9, 0xE9);
        header.fontColor = QColor(0xFF, 0xFF, 0xFF);
    }
    QFont font = header.font();
    font.setPixelSize(ScreenPPI / 6);
    header.setFont(font);
    header.update();
}

void StyleButton(TBCButton& button, bool dark) {
    const QPalette palette = button.palette();
    const QColor window = sys(palette, QPalette::Base);
    const QColor highlight = GetAccentColor(palette);
    const QColor border = DarkenColor(AccentColor, 25);
    const QColor activeFont = dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0xFF, 0xFF, 0xFF);
    const QPointF top(0, 0);
    const QPointF bottom(0, 1);

    TBCButtonState& normal = button.stateNormal;
    normal.gradientStart = dark ? QColor(0x62, 0x63, 0x62) : window;
    normal.gradientEnd = dark ? QColor(0x5D, 0x5D, 0x5D) : DarkenColor(window, 5);
    normal.gradientFrom = top;
    normal.gradientTo = bottom;
    normal.borderColor = dark ? sys(palette, QPalette::Mid) : QColor(0xC0, 0xC0, 0xC0);
    normal.fontColor = dark ? QColor(0xEF, 0xEF, 0xEF) : sys(palette, QPalette::ButtonText);

    TBCButtonState& hover = button.stateHover;
    hover.gradientStart = highlight;
    hover.gradientEnd = DarkenColor(highlight, 20);
    hover.gradientFrom = top;
    hover.gradientTo = bottom;
    hover.borderColor = border;
    hover.fontColor = activeFont;

    TBCButtonState& pressed = button.statePressed;
    pressed.gradientEnd = highlight;
    pressed.gradientStart = DarkenColor(pressed.gradientEnd, 20);
    pressed.gradientFrom = top;
    pressed.gradientTo = bottom;
    pressed.borderColor = border;
    pressed.fontColor = activeFont;

    button.borderWidth = 1;
    button.borderLightColor = QColor(24, 86, 254);
    button.borderLightOpacity = 128;
    button.borderLightWidth = 0;

    QFont font = button.font();
    font.setPixelSize(ScreenPPI / 8);
    font.setBold(false);
    font.setItalic(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    button.setFont(font);
    button.update();
}
