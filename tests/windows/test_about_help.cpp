/*
 * Exercises the About box and the filename-format help dialog through a window fixture that starts
 * the program with a temporary data folder. Each slot builds its own fixture and opens a box,
 * either through the main window's button or by showing it directly. It then checks the box's
 * texts, layout, fixed size, links and the report copied to the clipboard. Screenshots are saved
 * per theme and per test font, and the size slot runs once for each font row that AddFontRows
 * supplies.
 */
#include "catalogue/identities.h"
#include "engine/infotexts.h"
#include "services/sysinfo.h"
#include "support/layoutcheck.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testfonts.h"
#include "support/testmain.h"
#include "windows/about.h"
#include "windows/formathelp.h"
#include "windowsfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

class TestAboutHelp : public QObject {
    Q_OBJECT
private slots:
    void aboutBox() {
        // The key is set before the fixture starts so the copied report can be checked to leave it
        // out; it is removed again once that check is done.
        qputenv("TALLOWMERE_TVDB_API_KEY", "secret-key-4711");
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmAbout* about = f.windows->fmAbout();
        f.main().btnAbout->click();
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QString("Tallowmere - About"));
        // Equal minimum and maximum sizes mean the box cannot be resized by the user.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        // Pending layout events are handled first so the layout check sees the final geometry.
        QCoreApplication::processEvents();
        QVERIFY(testsupport::LaidOutWell(about));
        // The program's own picture beside the texts; the title lines up with the captions under it.
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!about->imgApp->pixmap().isNull());
        QVERIFY(about->imgApp->width() >= 64 && about->imgApp->height() >= 64);
        // Both labels are mapped into the box's own coordinates: the title's left edge must match
        // the version caption's, and the picture's right edge must not pass it.
        QCOMPARE(about->lblTitle->mapTo(about, QPoint()).x(),
                 about->lblAppVersion->mapTo(about, QPoint()).x());
        QVERIFY(about->imgApp->mapTo(about, QPoint(about->imgApp->width(), 0)).x() <=
                about->lblTitle->mapTo(about, QPoint()).x());
        QCOMPARE(about->lblTitle->text(), QString("Tallowmere"));
        // The years run from 2013 to the current year, so the expected text is built from today's
        // date; in 2031 it would read ©2013-2031 The Tallowmere authors.
        QCOMPARE(about->LabelCopyright->text(), QString::fromUtf8("\u00A92013-") +
                                                    QString::number(QDate::currentDate().year()) +
                                                    " The Tallowmere authors");
        QVERIFY(f.main().windowTitle().contains(about->LabelCopyright->text()));
        QCOMPARE(about->lblSQLiteVersion->text(), f.store().SQLiteVersion() + " (DB version 2.1.1)");
        QVERIFY(f.store().SQLiteVersion().startsWith("v.3."));

        about->btnCopyInfo->click();
        const QString report = QGuiApplication::clipboard()->text();
        // The report has four lines: program version, SQLite library, OS and data path, in that
        // order.
        QCOMPARE(report, "Tallowmere: " + GetProgramVersionText(true) +
                             "\r\nSQLite library: " + f.store().SQLiteVersion() + "\r\nOS: " +
                             GetOSInfo(true, true, true, true, false, false) + "\r\nData path: " + DataPath);
        // Three line feeds and three CRLF pairs together show every line break is a CRLF, with no
        // bare line feed.
        QCOMPARE(report.count('\n'), 3);
        QCOMPARE(report.count("\r\n"), 3);
        // The data path lies inside the fixture's temporary folder.
        QVERIFY(DataPath.startsWith(f.tmp.path()));
        QVERIFY(!report.contains("secret-key-4711"));
        qunsetenv("TALLOWMERE_TVDB_API_KEY");

        // Escape and the OK button both hide the box; it is shown again in between so the OK click
        // has something to close.
        QTest::keyClick(about, Qt::Key_Escape);
        QVERIFY(!about->isVisible());
        f.main().btnAbout->click();
        about->btnOK->click();
        QVERIFY(!about->isVisible());
    }

    // The years of the notice follow the clock at program start, however late the box is first built;
    // the main window's caption says the same.
    void aboutYearFromProgramStart() {
        testsupport::TempFolder tmp;
        StartupEnvironment startup = testsupport::portableStartup(tmp);
        // The start date is fixed so the notice can be compared to a literal, whatever the real
        // clock says.
        startup.today = QDate(2031, 5, 1);
        ProgramWindows windows(startup);
        QVERIFY(windows.startedOk());
        QCOMPARE(windows.fmAbout()->LabelCopyright->text(),
                 QString::fromUtf8("\u00A92013-2031 The Tallowmere authors"));
        QVERIFY(windows.fmTLMR()->windowTitle().contains(windows.fmAbout()->LabelCopyright->text()));
    }

    // The providers' word marks, a light and a dark set; each show of the box takes the set of the main
    // window's dark-theme flag.
    void aboutLogosFollowTheTheme() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmAbout* about = f.windows->fmAbout();
        const QImage light = about->LogosLightTheme->pixmap().toImage();
        const QImage dark = about->LogosDarktheme->pixmap().toImage();
        QVERIFY(!light.isNull() && !dark.isNull());
        QVERIFY(light != dark);
        // Going light, dark, then light again shows that each show re-reads the flag rather than
        // keeping the first choice.
        for (const bool darkTheme : {false, true, false}) {
            f.main().DarkTheme = darkTheme;
            about->show();
            QCoreApplication::processEvents();
            QCOMPARE(about->LogosDarktheme->isVisible(), darkTheme);
            QCOMPARE(about->LogosLightTheme->isVisible(), !darkTheme);
            QLabel* shown = darkTheme ? about->LogosDarktheme : about->LogosLightTheme;
            // The shown logo must lie wholly inside the box and be at least as large as its
            // pixmap, so no part of it is clipped.
            QVERIFY(about->rect().contains(QRect(shown->mapTo(about, QPoint()), shown->size())));
            QVERIFY(shown->width() >= shown->pixmap().width() && shown->height() >= shown->pixmap().height());
            QVERIFY(testsupport::LaidOutWell(about));
            QVERIFY(f.screenshot(about, darkTheme ? "about-dark-logos" : "about-light-logos"));
            about->close();
        }
    }

    // Each of the nine links opens its address through the desktop services.
    void aboutLinks() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmAbout* about = f.windows->fmAbout();
        about->show();
        const QList<QLabel*> links = about->LinkLabels();
        QCOMPARE(links.size(), 9);
        for (QLabel* link : links) {
            QTest::mouseClick(link, Qt::LeftButton);
            QVERIFY(link->font().underline());
        }
        // Each click records one address, so nine clicks give nine; all are https and all differ,
        // and the first link opens the product website.
        QCOMPARE(f.urls.urls.size(), 9);
        QStringList opened;
        for (const QUrl& url : f.urls.urls) {
            QVERIFY(url.scheme() == "https");
            opened << url.toString();
        }
        opened.removeDuplicates();
        QCOMPARE(opened.size(), 9);
        QCOMPARE(f.urls.urls[0].toString(), ProductWebsite);
        // A link shows its address, except the two short FFmpeg links.
        for (int i = 0; i < links.size(); ++i)
            if (links[i] != about->urlFFmpegLicense && links[i] != about->urlFFmpegSources)
                QCOMPARE(links[i]->text(), f.urls.urls[i].toString());
        // Right clicks open nothing.
        QTest::mouseClick(about->urlTVDB, Qt::RightButton);
        // The count stays at nine after the right click.
        QCOMPARE(f.urls.urls.size(), 9);
        QVERIFY(f.screenshot(about, "about"));
        about->close();
    }

    // In each test font both boxes show every text whole: at their designed size where that is room
    // enough, larger where the font needs more; never resizable.
    void sizesFollowTheFont_data() { testsupport::AddFontRows(); }
    void sizesFollowTheFont() {
        QFETCH(QFont, font);
        // The font is put in use before the fixture is built, so both boxes are created in it.
        TALLOWMERE_USE_FONT(used, font);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        // Spaces become hyphens for the screenshot file name; a font named "Noto Sans" gives
        // "about-Noto-Sans".
        const QString name = testsupport::FontName(font).replace(u' ', u'-');
        struct Box {
            QDialog* window;
            QSize designed;
            const char* shot;
        };
        // These are the designed sizes, 1336×440 for About and 1299×602 for format help. A font
        // may grow a box past them but never shrink it below.
        for (const Box& box : {Box{f.windows->fmAbout(), QSize(1336, 440), "about"},
                               Box{f.windows->fmFormatHelp(), QSize(1299, 602), "formathelp"}}) {
            box.window->show();
            QCoreApplication::processEvents();
            const QSize size = box.window->size();
            QVERIFY2(size.width() >= box.designed.width() && size.height() >= box.designed.height(),
                     box.shot);
            // The size the box grew to is also its minimum and maximum, so it stays fixed.
            QCOMPARE(box.window->minimumSize(), size);
            QCOMPARE(box.window->maximumSize(), size);
            QVERIFY2(testsupport::LaidOutWell(box.window), box.shot);
            QVERIFY(f.screenshot(box.window, QStringLiteral("%1-%2").arg(QLatin1String(box.shot), name)));
            box.window->close();
        }
    }

    void formatHelp() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmFormatHelp* help = f.windows->fmFormatHelp();
        help->show();
        QCOMPARE(help->windowTitle(), QString("Tallowmere - Filename Format Help"));
        QCOMPARE(help->minimumSize(), help->maximumSize());
        // The expected numbering explanation is read from a fixture file so the whole long text is
        // compared exactly.
        QFile fixture(QStringLiteral(TALLOWMERE_FIXTURES_DIR "/formathelp/numbering_explained.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QCOMPARE(help->lblNumberingExplained->text(), QString::fromUtf8(fixture.readAll()));
        // There are nineteen code labels: the first is named lblRef_N and the last shows the %F
        // forms.
        QCOMPARE(help->CodeLabels.size(), 19);
        QCOMPARE(help->CodeLabels.first()->objectName(), QString("lblRef_N"));
        QCOMPARE(help->CodeLabels.last()->text(), QString("%F,  %.F"));
        QCOMPARE(help->findChild<QLabel*>("lblRef_SX_Example")->text(),
                 QString("E.g.: 002 (forced minimum width, ex. %S3)"));
        QCOMPARE(help->labelTip->text(), QString("Tip: You can leave this window open while editing"));
        QVERIFY(testsupport::LaidOutWell(help));
        QVERIFY(f.screenshot(help, "formathelp"));
        help->btnClose->click();
        QVERIFY(!help->isVisible());
    }
};

// The moc include follows because the Q_OBJECT class is declared in this source file.
TALLOWMERE_TEST_MAIN(TestAboutHelp)
#include "test_about_help.moc"
