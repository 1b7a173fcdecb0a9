// Theme styling of the widget classes; kept apart so that theme.cpp stays free of widgets.
#include "services/styledcontrols.h"
#include "services/theme.h"

#include <QPalette>

namespace {

// Reads from the Active colour group whatever the widget's current state is, so a control styled
// while its window is inactive or disabled gets the same colours.
QColor sys(const QPalette& palette, QPalette::ColorRole role) {
    return palette.color(QPalette::Active, role);
}

} // namespace

// Sets every colour field of the header in each of the four cases picked by the two flags, and
// then the font size, so no earlier styling survives a change of theme or busy state.
void StyleHeaderLabel(GradientLabel& header, bool dark, bool busy) {
    const QPalette palette = header.palette();
    const QColor a = AccentColor;
    if (busy && dark) {
        // Busy and dark: a gradient from a darkened accent up to the accent, with both border
        // shades lightened from the accent.
        header.gradientStart = DarkenColor(a, 15);
        header.gradientEnd = a;
        header.borderColor = LightenColor(a, 15);
        header.borderLightColor = LightenColor(a, 50);
        header.fontColor = sys(palette, QPalette::Text);
    } else if (busy) {
        // Busy and light: the gradient runs from the accent to a lightened copy, and both borders
        // are derived from that copy rather than from the accent.
        const QColor light = LightenColor(a, 15);
        header.gradientStart = a;
        header.gradientEnd = light;
        header.borderColor = DarkenColor(light, 15);
        header.borderLightColor = DarkenColor(light, 50);
        // The text takes the palette's Button colour here, while both dark cases take its Text
        // colour and the idle light case takes a fixed colour.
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
    // Pixel size follows the screen density: a value of 96 gives 16 px and 144 gives 24 px.
    font.setPixelSize(ScreenPPI / 6);
    header.setFont(font);
    // Asks for a repaint so the newly assigned colours and font show.
    header.update();
}

void StyleButton(TBCButton& button, bool dark) {
    const QPalette palette = button.palette();
    const QColor window = sys(palette, QPalette::Base);
    const QColor highlight = GetAccentColor(palette);
    const QColor border = DarkenColor(AccentColor, 25);
    const QColor activeFont = dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0xFF, 0xFF, 0xFF);
    const QPointF top(0, 0);
    // The two points differ only in y, so every state's gradient runs vertically from top to
    // bottom.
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
    // Pressed mirrors hover. The end is set first because the start is derived from it, which puts
    // the darkened shade at the top and the highlight at the bottom.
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
    // Smaller than the header's size: a density of 96 gives 12 px.
    font.setPixelSize(ScreenPPI / 8);
    // Bold and italic are cleared so that neither carries over from the font the button had
    // before.
    font.setBold(false);
    font.setItalic(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    button.setFont(font);
    button.update();
}
