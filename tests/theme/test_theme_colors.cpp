/*
 * Checks the theme's colour arithmetic and the way it styles widgets. The pure functions
 * (DarkenColor, LightenColor, ColorToGrey, ClampByte and colour packing) are compared with fixed
 * hex results. SetThemeColors fills global colours such as RowColor and AccentColor from a dark
 * flag and a palette. StyleHeaderLabel and StyleButton then read those globals and the global
 * ScreenPPI into the widget's colour and font fields. Widget tests also render with grab() and
 * sample pixels, so each one calls SetThemeColors first and sets ScreenPPI around its own styling.
 */
#include "app/bclabel.h"
#include "services/styledcontrols.h"
#include "services/theme.h"
#include "support/testmain.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace {

// Only the four given roles change between palettes. The button and mid roles are fixed, and the
// button tests' font colour #101010 and dark border #BFCDDB come from them.
QPalette palette(QColor window, QColor text, QColor highlight, QColor highlightText) {
    QPalette p;
    p.setColor(QPalette::Base, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightText);
    p.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::ButtonText, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Mid, QColor(0xBF, 0xCD, 0xDB));
    return p;
}

QPalette lightPalette() {
    return palette(Qt::white, Qt::black, QColor(0x00, 0x78, 0xD7), Qt::white);
}

QPalette darkPalette() {
    return palette(QColor(0x1E, 0x1E, 0x1E), Qt::white, QColor(0x00, 0x78, 0xD7), Qt::white);
}

// Upper-case #RRGGBB without alpha, which is the form every expected string uses.
QString hex(const QColor& c) {
    return c.name(QColor::HexRgb).toUpper();
}

// Within four steps per channel: gradients are sampled a pixel away from their ends.
bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 && qAbs(a.blue() - b.blue()) <= 4;
}

} // namespace

class TestThemeColors : public QObject {
    Q_OBJECT
private slots:
    // The expected values fit scaling each channel toward 0 or 255 by the percent, then rounding.
    // For example, 0xC8 = 200 and 200 × 55 / 100 = 110 = 0x6E. Lightening 0 by 20 gives 255 × 20 /
    // 100 = 51 = 0x33, and 255 × 50 / 100 = 127.5 rounds up to 128 = 0x80. Percentages past 100
    // clamp to black or white.
    void arithmetic_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("color");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("darken grey 45") << "darken"
                                        << "#C8C8C8" << 45 << "#6E6E6E";
        QTest::newRow("lighten black 20") << "lighten"
                                          << "#000000" << 20 << "#333333";
        QTest::newRow("lighten red 50, half rounds up") << "lighten"
                                                        << "#FF0000" << 50 << "#FF8080";
        QTest::newRow("darken white 5") << "darken"
                                        << "#FFFFFF" << 5 << "#F2F2F2";
        QTest::newRow("darken by 0") << "darken"
                                     << "#123456" << 0 << "#123456";
        QTest::newRow("darken by 100") << "darken"
                                       << "#123456" << 100 << "#000000";
        QTest::newRow("darken by 255 clamps") << "darken"
                                              << "#123456" << 255 << "#000000";
        QTest::newRow("lighten by 100") << "lighten"
                                        << "#123456" << 100 << "#FFFFFF";
        QTest::newRow("lighten by 255 clamps") << "lighten"
                                               << "#123456" << 255 << "#FFFFFF";
        // The grey rows expect a colour whose red equals its green or its blue to come back
        // unchanged, and any other colour to become an even grey.
        QTest::newRow("grey of red") << "grey"
                                     << "#FF0000" << 0 << "#121212";
        QTest::newRow("grey, red equals green") << "grey"
                                                << "#FFFF00" << 0 << "#FFFF00";
        QTest::newRow("grey, red equals blue") << "grey"
                                               << "#800080" << 0 << "#800080";
        QTest::newRow("grey of a mixed colour") << "grey"
                                                << "#0078D7" << 0 << "#222222";
    }
    void arithmetic() {
        QFETCH(QString, op);
        QFETCH(QString, color);
        QFETCH(int, percent);
        QFETCH(QString, expected);
        const QColor c(color);
        // Any op other than darken or lighten means ColorToGrey, which ignores the percent column.
        const QColor r = op == "darken"    ? DarkenColor(c, percent)
                         : op == "lighten" ? LightenColor(c, percent)
                                           : ColorToGrey(c);
        QCOMPARE(hex(r), expected);
    }

    void clampAndPacking() {
        QCOMPARE(ClampByte(-1), 0);
        QCOMPARE(ClampByte(256), 255);
        QCOMPARE(ClampByte(17), 17);
        // Packing puts red in the low byte: (0x11, 0x22, 0x33) becomes 0x00332211, and
        // TColorToColor turns it back.
        QCOMPARE(ColorToTColor(QColor(0x11, 0x22, 0x33)), 0x00332211);
        QCOMPARE(hex(TColorToColor(0x00332211)), QStringLiteral("#112233"));
    }

    void darkScheme_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dark");
        QTest::newRow("white on black") << "#FFFFFF"
                                        << "#000000" << false;
        QTest::newRow("black on white") << "#000000"
                                        << "#FFFFFF" << true;
        QTest::newRow("dark grey on white") << "#1E1E1E"
                                            << "#FFFFFF" << true;
        // compared packed as $00BBGGRR: blue text outweighs a yellow window
        QTest::newRow("yellow on blue") << "#FFFF00"
                                        << "#0000FF" << true;
    }
    void darkScheme() {
        QFETCH(QString, window);
        QFETCH(QString, text);
        QFETCH(bool, dark);
        QCOMPARE(IsDarkTheme(palette(QColor(window), QColor(text), Qt::blue, Qt::white)), dark);
    }

    // Both rows share the palette's Highlight #0078D7 as accent and white as selected text; only
    // the row and separator colours depend on the scheme.
    void themeSets_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>(
            "expected"); // row, alt row, accent, selected text, separator, separator text
        QTest::newRow("light") << false << QStringList{"#FFFFFF", "#F2F2F2", "#0078D7",
                                                       "#FFFFFF", "#73B5E9", "#FFFFFF"};
        QTest::newRow("dark") << true << QStringList{"#4B4B4B", "#2D2D2D", "#0078D7",
                                                     "#FFFFFF", "#004276", "#D9D9D9"};
    }
    void themeSets() {
        QFETCH(bool, dark);
        QFETCH(QStringList, expected);
        const QPalette p = dark ? darkPalette() : lightPalette();
        // Each palette must also be judged dark or light by IsDarkTheme as its row says, so the
        // data and the detection agree.
        QCOMPARE(IsDarkTheme(p), dark);
        // Taken before SetThemeColors: if TextColor is already valid, the call must leave it as it
        // is; otherwise it takes p's Text colour.
        const QColor textBefore = TextColor;
        SetThemeColors(dark, p);
        QCOMPARE((QStringList{hex(RowColor), hex(AltRowColor), hex(AccentColor), hex(SelectedTextColor),
                              hex(SeparatorColor), hex(SeparatorTextColor)}),
                 expected);
        // set from the palette once, then left alone
        QCOMPARE(TextColor, textBefore.isValid() ? textBefore : p.color(QPalette::Text));
    }

    void headerLook_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("expected"); // start, end, border, border light, font
        QTest::newRow("idle light") << false << false
                                    << QStringList{"#979797", "#818181", "#000000", "#E9E9E9", "#FFFFFF"};
        QTest::newRow("idle dark") << true << false
                                   << QStringList{"#393939", "#2F2F2F", "#000000", "#808080", "#FFFFFF"};
        // The busy rows build their gradient from the accent blue, and the idle rows use greys.
        QTest::newRow("busy light") << false << true
                                    << QStringList{"#0078D7", "#268CDD", "#2077BC", "#13466E", "#F0F0F0"};
        QTest::newRow("busy dark") << true << true
                                   << QStringList{"#0066B7", "#0078D7", "#268CDD", "#80BCEB", "#FFFFFF"};
    }
    void headerLook() {
        QFETCH(bool, dark);
        QFETCH(bool, busy);
        QFETCH(QStringList, expected);
        const QPalette p = dark ? darkPalette() : lightPalette();
        SetThemeColors(dark, p);
        // ScreenPPI is a global that the styling reads; at 120 the header font must come out at 20
        // pixels. The test sets it back to 96 after the checks.
        ScreenPPI = 120;
        GradientLabel header(QStringLiteral("TV Shows"));
        header.setPalette(p);
        header.resize(200, 40);
        StyleHeaderLabel(header, dark, busy);
        QCOMPARE((QStringList{hex(header.gradientStart), hex(header.gradientEnd), hex(header.borderColor),
                              hex(header.borderLightColor), hex(header.fontColor)}),
                 expected);
        QCOMPARE(header.font().pixelSize(), 20);

        // The label is 200 × 40. Pixel (0,0) is the border and (1,20) is the light border just
        // inside it. Column 195 near the top and bottom rows samples the two gradient ends.
        const QImage image = header.grab().toImage();
        QCOMPARE(hex(image.pixelColor(0, 0)), expected[2]);
        QCOMPARE(hex(image.pixelColor(1, 20)), expected[3]);
        QVERIFY(near(image.pixelColor(195, 2), QColor(expected[0])));
        QVERIFY(near(image.pixelColor(195, 37), QColor(expected[1])));
        ScreenPPI = 96;
    }

    // SetBusy and SetIdle switch the label's Busy flag. Restyling with that flag moves the
    // gradient start between the accent and the idle light grey seen in headerLook.
    void busyCaptionHeader() {
        SetThemeColors(false, lightPalette());
        TBCLabel header;
        header.BusyCaption = QStringLiteral("Looking for TV Show(s)");
        header.SetBusy();
        StyleHeaderLabel(header, false, header.Busy);
        QCOMPARE(hex(header.gradientStart), QStringLiteral("#0078D7"));
        header.SetIdle();
        StyleHeaderLabel(header, false, header.Busy);
        QCOMPARE(hex(header.gradientStart), QStringLiteral("#979797"));
    }

    void buttonLook() {
        const QPalette p = lightPalette();
        SetThemeColors(false, p);
        // ScreenPPI goes back to 96 right after StyleButton, before any check can return early.
        // The 15-pixel font checked later was set while it was 120.
        ScreenPPI = 120;
        TBCButton button(QStringLiteral("Search"));
        button.setPalette(p);
        button.resize(100, 40);
        StyleButton(button, false);
        ScreenPPI = 96;
        QCOMPARE(button.font().pixelSize(), 15);
        QVERIFY(!button.font().bold());
        QCOMPARE(hex(button.stateNormal.gradientStart), QStringLiteral("#FFFFFF"));
        QCOMPARE(hex(button.stateNormal.gradientEnd), QStringLiteral("#F2F2F2"));
        QCOMPARE(hex(button.stateNormal.borderColor), QStringLiteral("#C0C0C0"));
        QCOMPARE(hex(button.stateNormal.fontColor), QStringLiteral("#101010"));
        // Hover and pressed use the same two blues in opposite order: hover goes from #0078D7 to
        // #0060AC, pressed goes from #0060AC to #0078D7.
        QCOMPARE(hex(button.stateHover.gradientStart), QStringLiteral("#0078D7"));
        QCOMPARE(hex(button.stateHover.gradientEnd), QStringLiteral("#0060AC"));
        QCOMPARE(hex(button.stateHover.borderColor), QStringLiteral("#005AA1"));
        QCOMPARE(hex(button.statePressed.gradientStart), QStringLiteral("#0060AC"));
        QCOMPARE(hex(button.statePressed.gradientEnd), QStringLiteral("#0078D7"));
        QCOMPARE(hex(button.statePressed.fontColor), QStringLiteral("#FFFFFF"));
        QCOMPARE(hex(button.borderLightColor), QStringLiteral("#1856FE"));
        QCOMPARE(button.borderLightOpacity, 128);

        QImage image = button.grab().toImage();
        QCOMPARE(hex(image.pixelColor(0, 0)), QStringLiteral("#C0C0C0"));
        QVERIFY(near(image.pixelColor(2, 2), QColor(0xFF, 0xFF, 0xFF)));
        QVERIFY(near(image.pixelColor(2, 37), QColor(0xF2, 0xF2, 0xF2)));

        // setDown(true) makes currentState() Pressed, so the next grab paints the pressed gradient
        // and the darker border #005AA1.
        button.setDown(true);
        QCOMPARE(button.currentState(), TBCButton::Pressed);
        image = button.grab().toImage();
        QCOMPARE(hex(image.pixelColor(0, 0)), QStringLiteral("#005AA1"));
        QVERIFY(near(image.pixelColor(2, 2), QColor(0x00, 0x60, 0xAC)));
        QVERIFY(near(image.pixelColor(2, 37), QColor(0x00, 0x78, 0xD7)));
    }

    // This test does not set ScreenPPI, so it runs at the 96 that buttonLook left. That gives 12
    // pixels, which fits 15 × 96 / 120 = 12.
    void dark_button_uses_inactive_caption() {
        const QPalette p = darkPalette();
        SetThemeColors(true, p);
        TBCButton button;
        button.setPalette(p);
        StyleButton(button, true);
        QCOMPARE(hex(button.stateNormal.gradientStart), QStringLiteral("#626362"));
        QCOMPARE(hex(button.stateNormal.gradientEnd), QStringLiteral("#5D5D5D"));
        QCOMPARE(hex(button.stateNormal.borderColor), QStringLiteral("#BFCDDB"));
        QCOMPARE(hex(button.stateNormal.fontColor), QStringLiteral("#EFEFEF"));
        QCOMPARE(hex(button.stateHover.fontColor), QStringLiteral("#F0F0F0"));
        QCOMPARE(button.font().pixelSize(), 12);
    }
};

// A QApplication main, because these tests create and grab widgets.
TALLOWMERE_TEST_MAIN(TestThemeColors)
#include "test_theme_colors.moc"
