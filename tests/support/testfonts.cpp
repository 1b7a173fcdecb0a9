/*
 * Loads the bundled DejaVu and Noto files once per process and switches the application font for
 * font-parameterised tests. TestFonts lists six fonts, AddFontRows turns them into data rows named
 * by FontName, and ApplicationFont applies one while checking that Qt really matched it.
 */
#include "support/testfonts.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace testsupport {

namespace {

// Each file once per process; empty when all of them were added.
QString loadFontFiles() {
    // A function-local static runs the loader once; the first file that fails ends it, and that
    // message is returned on every later call.
    static const QString error = [] {
        const QString folder = QStringLiteral(TALLOWMERE_TEST_FONTS_DIR);
        const QStringList files{QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf"),
                                QStringLiteral("NotoSans-Regular.ttf"), QStringLiteral("NotoSans-Bold.ttf")};
        for (const QString& file : files) {
            const QString path = QDir(folder).filePath(file);
            if (QFontDatabase::addApplicationFont(path) < 0)
                return QStringLiteral("the test font %1 cannot be loaded (ctest's prepare_test_fonts or "
                                      "tools/fetch-test-fonts %2 puts it there)")
                    .arg(path, folder);
        }
        return QString();
    }();
    return error;
}

} // namespace

QList<QFont> TestFonts() {
    QList<QFont> fonts;
    // Family-major order: DejaVu Sans at 9, 10 and 11, then Noto Sans at the same sizes.
    for (const char* family : {"DejaVu Sans", "Noto Sans"}) {
        for (int points : {9, 10, 11}) {
            QFont font{QLatin1String(family)};
            font.setPointSize(points);
            fonts << font;
        }
    }
    return fonts;
}

QString FontName(const QFont& font) {
    return QStringLiteral("%1 %2pt").arg(font.family()).arg(font.pointSize());
}

void AddFontRows() {
    QTest::addColumn<QFont>("font");
    for (const QFont& font : TestFonts())
        QTest::newRow(qPrintable(FontName(font))) << font;
}

// The earlier font is taken first, so the destructor restores it even when loading failed and
// setFont was never called.
ApplicationFont::ApplicationFont(const QFont& font) : m_before(QApplication::font()) {
    m_error = loadFontFiles();
    if (!m_error.isEmpty())
        return;
    const QString family = font.family();
    if (!QFontDatabase::styles(family).contains(QStringLiteral("Bold")))
        m_error = QStringLiteral("%1 has no bold style loaded").arg(family);
    QApplication::setFont(font);
    const QFontInfo used(QApplication::font());
    // QFontInfo reports the font actually matched, so a substituted family or a different point
    // size shows up here; an earlier bold message is kept as the reason.
    if (m_error.isEmpty() && (used.family() != family || used.pointSize() != font.pointSize()))
        m_error = QStringLiteral("%1 asked for, %2 %3pt in use")
                      .arg(FontName(font), used.family())
                      .arg(used.pointSize());
}

ApplicationFont::~ApplicationFont() {
    QApplication::setFont(m_before);
}

} // namespace testsupport
