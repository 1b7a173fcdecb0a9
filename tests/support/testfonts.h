#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace testsupport {

// DejaVu Sans and Noto Sans (the sans-serif of a desktop without and with its common font packages),
// each at 9, 10 and 11 pt (the program without a desktop theme, and what desktops set).
QList<QFont> TestFonts();

// "Noto Sans 11pt".
QString FontName(const QFont& font);

// Adds the column "font" and one row per test font, for a test that runs once with each.
void AddFontRows();

// Makes font the application's font while it lives, so that windows built meanwhile take it; then
// the earlier one again. The font files come from the build tree, fetched before the tests run.
class ApplicationFont {
public:
    explicit ApplicationFont(const QFont& font);
    ~ApplicationFont();
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

    // Empty when the family is loaded (regular and bold) and in use, else why not.
    QString error() const { return m_error; }

private:
    QFont m_before;
    QString m_error;
};

} // namespace testsupport

// Fails the test unless the font is in use.
#define TALLOWMERE_USE_FONT(variable, font)                                                                  \
    testsupport::ApplicationFont variable(font);                                                             \
    QVERIFY2(variable.error().isEmpty(), qPrintable(variable.error()))
