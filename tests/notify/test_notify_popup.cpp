// Notifications without a session bus: the pop-up window is the path.

#include "services/notify.h"
#include "services/notifyform.h"
#include "support/tempfolder.h"
#include "support/testfonts.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace {

// Lines text takes when wrapped at width in font.
int wrappedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Words until one opens the last of lines at width: that line holds one word, as "successfully." alone on
// a second line. Words without descenders or dots, so that the ink of a line is one band apart from the
// next line's.
// The words start at the one numbered first.
QString textOfLines(int lines, const QFont& font, int width, qsizetype first) {
    const QStringList words = QStringLiteral("the old tool read each label as we told and then held the rest "
                                             "of the notes there as a whole")
                                  .split(u' ');
    QString text = words[first % words.size()];
    for (qsizetype i = first + 1; wrappedLines(text, font, width) < lines; ++i)
        text += u' ' + words[i % words.size()];
    return text;
}

// The rows of image that hold ink (pixels far from the background), as runs from top to bottom.
QList<std::pair<int, int>> inkBands(const QImage& image, const QColor& background) {
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            const QColor c = image.pixelColor(x, y);
            ink = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                      qAbs(c.blue() - background.blue()) >
                  120;
        }
        if (!ink)
            continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

} // namespace

class TestNotifyPopup : public QObject {
    Q_OBJECT
private:
    int beeps = 0;

    static void closeAllPopups() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Tbcv_notifyForm*>(w))
                delete form;
    }

private slots:
    void init() {
        NotifySettings = TNotifySettings{};
        beeps = 0;
        SetBeepHandler([this] { ++beeps; });
    }

    void cleanup() {
        SetBeepHandler({});
        SetNotificationHandler({});
        closeAllPopups();
        QApplication::setWindowIcon(QIcon());
    }

    void placement_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("placeAtBottom");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("bottom") << QRect(0, 0, 1920, 1080) << 1 << QPoint(1584, 864);
        QTest::newRow("any non-zero is bottom") << QRect(0, 0, 1920, 1080) << -3 << QPoint(1584, 864);
        QTest::newRow("top") << QRect(0, 0, 1920, 1080) << 0 << QPoint(1584, 16);
        QTest::newRow("second screen, bottom") << QRect(1920, 100, 1920, 1080) << 1 << QPoint(3504, 964);
        QTest::newRow("second screen, top") << QRect(1920, 100, 1920, 1080) << 0 << QPoint(3504, 116);
        QTest::newRow("screen left of the primary")
            << QRect(-1280, 0, 1280, 1024) << 1 << QPoint(-1280 + 1280 - 320 - 16, 1024 - 120 - 96);
    }

    void placement() {
        QFETCH(QRect, screen);
        QFETCH(int, placeAtBottom);
        QFETCH(QPoint, expected);
        TNotifySettings settings;
        settings.PlaceAtBottom = placeAtBottom;
        QCOMPARE(NotifyFormPosition(screen, QSize(320, 120), settings), expected);
    }

    void stacking_data() {
        QTest::addColumn<int>("placeAtBottom");
        QTest::addColumn<QList<QRect>>("taken");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // 120 high: at the bottom the first sits at 864, the next 128 higher; at the top 16, then 144.
        const QRect bottom1(1584, 864, 320, 120), bottom2(1584, 736, 320, 120);
        const QRect top1(1584, 16, 320, 120), top2(1584, 144, 320, 120);
        QTest::newRow("bottom, none open") << 1 << QList<QRect>{} << QPoint(1584, 864);
        QTest::newRow("bottom, one open") << 1 << QList<QRect>{bottom1} << QPoint(1584, 736);
        QTest::newRow("bottom, two open") << 1 << QList<QRect>{bottom2, bottom1} << QPoint(1584, 608);
        QTest::newRow("bottom, first closed") << 1 << QList<QRect>{bottom2} << QPoint(1584, 864);
        QTest::newRow("bottom, a taller one in the way")
            << 1 << QList<QRect>{QRect(1584, 700, 320, 284)} << QPoint(1584, 572);
        QTest::newRow("top, one open") << 0 << QList<QRect>{top1} << QPoint(1584, 144);
        QTest::newRow("top, gap between two")
            << 0 << QList<QRect>{top1, QRect(1584, 300, 320, 120)} << QPoint(1584, 144);
        QTest::newRow("elsewhere on the screen")
            << 1 << QList<QRect>{QRect(0, 864, 320, 120)} << QPoint(1584, 864);
        QList<QRect> column;
        for (int top = 864; top >= 0; top -= 128)
            column << QRect(1584, top, 320, 120);
        QTest::newRow("bottom, full column") << 1 << column << QPoint(1584, 864);
        QList<QRect> topColumn;
        for (int top = 16; top + 120 <= 1080; top += 128)
            topColumn << QRect(1584, top, 320, 120);
        QTest::newRow("top, full column") << 0 << topColumn << QPoint(1584, 16);
    }

    // A new pop-up never covers one still open: it takes the nearest free place away from the edge.
    void stacking() {
        QFETCH(int, placeAtBottom);
        QFETCH(QList<QRect>, taken);
        QFETCH(QPoint, expected);
        TNotifySettings settings;
        settings.PlaceAtBottom = placeAtBottom;
        QCOMPARE(NotifyFormPosition(QRect(0, 0, 1920, 1080), QSize(320, 120), settings, taken), expected);
    }

    void popupShowsTextsAndClosesAfterItsSeconds() {
        NotifySettings.DisplaySeconds = 1;
        QElapsedTimer clock;
        clock.start();
        Notify("SQLite", "Initial Database created successfully.");

        QPointer<Tbcv_notifyForm> form = CurrentNotifyForm;
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QString("Tallowmere"));
        QCOMPARE(form->lblTitle->text(), QString("SQLite"));
        QCOMPARE(form->lblMessage->text(), QString("Initial Database created successfully."));
        QCOMPARE(form->lblComment->text(), QString());
        QCOMPARE(form->width(), 320);
        QVERIFY(form->height() >= 50);
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(form->pos(), NotifyFormPosition(QGuiApplication::primaryScreen()->geometry(), form->size(),
                                                 NotifySettings));
        QCOMPARE(form->CloseTimer->interval(), 1000);
        QVERIFY(form->CloseTimer->isActive());

        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 10000);
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(CurrentNotifyForm.isNull());
    }

    void clickCloses_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("window") << "";
        QTest::newRow("title") << "lblTitle";
        QTest::newRow("message") << "lblMessage";
        QTest::newRow("comment") << "lblComment";
        QTest::newRow("icon") << "imgIcon";
    }

    void clickCloses() {
        QFETCH(QString, target);
        NotifySettings.DisplaySeconds = 600;
        Notify("Title", "Message", "Comment");
        QPointer<Tbcv_notifyForm> form = CurrentNotifyForm;
        QVERIFY(form);
        QWidget* clicked = target.isEmpty() ? form.data() : form->findChild<QWidget*>(target);
        QVERIFY(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 2000);
    }

    void beepFollowsThePopupWhenEnabled_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("expectedBeeps");
        QTest::newRow("enabled") << true << 1;
        QTest::newRow("disabled") << false << 0;
    }

    void beepFollowsThePopupWhenEnabled() {
        QFETCH(bool, enabled);
        QFETCH(int, expectedBeeps);
        NotifySettings.Beep = enabled;
        Notify("Title", "Message");
        QVERIFY(CurrentNotifyForm);
        QCOMPARE(beeps, expectedBeeps);
    }

    void earlierPopupsStayOpen() {
        Notify("first", "one");
        QPointer<Tbcv_notifyForm> first = CurrentNotifyForm;
        Notify("second", "two");
        QPointer<Tbcv_notifyForm> second = CurrentNotifyForm;
        QVERIFY(first && second && first != second);
        QVERIFY(first->isVisible() && second->isVisible());
        QCOMPARE(first->pos(), NotifyFormPosition(QGuiApplication::primaryScreen()->geometry(), first->size(),
                                                  NotifySettings));
        QVERIFY(!first->frameGeometry().intersects(second->frameGeometry()));
        QVERIFY(second->y() < first->y());
        QCOMPARE(second->x(), first->x());
        // The first one's place is free again once it closes, and the next one takes it.
        first->OnCloseWindow();
        Notify("third", "three");
        QCOMPARE(CurrentNotifyForm->pos(), NotifyFormPosition(QGuiApplication::primaryScreen()->geometry(),
                                                              CurrentNotifyForm->size(), NotifySettings));
    }

    // The offscreen platform activates every window it shows, so only the requests to the window
    // system can be checked here: shown without activation, never taking the keyboard focus.
    void popupAsksNotToTakeTheFocus() {
        Notify("Title", "Message");
        QVERIFY(CurrentNotifyForm);
        QVERIFY(CurrentNotifyForm->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(CurrentNotifyForm->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(CurrentNotifyForm->focusPolicy(), Qt::NoFocus);
        for (QWidget* child : CurrentNotifyForm->findChildren<QWidget*>())
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }

    void heightFollowsTheText() {
        Notify("Title", "short");
        QPointer<Tbcv_notifyForm> small = CurrentNotifyForm;
        const QString longText = QString("a rather long word ").repeated(40);
        Notify("Title", longText, longText);
        QPointer<Tbcv_notifyForm> tall = CurrentNotifyForm;
        QVERIFY(small && tall);
        QVERIFY(small->height() >= 50);
        QVERIFY(tall->height() > small->height() + 100);
        // Nothing of the wrapped texts is cut off.
        for (QLabel* label : {tall->lblMessage, tall->lblComment}) {
            QVERIFY(label->geometry().bottom() < tall->height());
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            QVERIFY(label->width() <= 288);
        }
        QVERIFY(tall->lblTitle->width() <= 241);
    }

    // A message of one to five wrapped lines in each test font: the pop-up is as high as they need, so
    // every line's ink shows whole, below the title's and above the bottom edge.
    void wrappedMessageShowsWhole_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("lines");
        for (const QFont& font : testsupport::TestFonts())
            for (int lines = 1; lines <= 5; ++lines)
                QTest::addRow("%s, %d lines", qPrintable(testsupport::FontName(font)), lines)
                    << font << lines;
    }

    void wrappedMessageShowsWhole() {
        QFETCH(QFont, font);
        QFETCH(int, lines);
        TALLOWMERE_USE_FONT(used, font);
        // As in the program: the pop-up shows the program's icon beside the title.
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        Notify("Download failed", "x");
        QVERIFY(CurrentNotifyForm);
        const int textWidth = CurrentNotifyForm->lblMessage->contentsRect().width();
        closeAllPopups();
        // Texts of other words make the last line's word end at other places.
        for (qsizetype first = 0; first < 8; ++first) {
            const QString message = textOfLines(lines, QApplication::font(), textWidth, first);
            QCOMPARE(wrappedLines(message, QApplication::font(), textWidth), lines);
            Notify("Download failed", message);
            Tbcv_notifyForm* form = CurrentNotifyForm;
            QVERIFY(form);
            QVERIFY(form->imgIcon->isVisible());
            QCOMPARE(form->width(), 320);
            QCOMPARE(form->lblMessage->contentsRect().width(), textWidth);
            const QImage image = form->grab().toImage();
            // TALLOWMERE_TEST_SCREENSHOTS names a folder that gets a picture for a look by eye.
            const QString shots = qEnvironmentVariable("TALLOWMERE_TEST_SCREENSHOTS");
            if (!shots.isEmpty() && first == 0 && QDir().mkpath(shots))
                image.save(QStringLiteral("%1/notification-%2-%3-lines.png")
                               .arg(shots, testsupport::FontName(font).replace(u' ', u'-'))
                               .arg(lines));
            const auto bands = inkBands(image, form->palette().color(QPalette::Window));
            // The icon beside the title, then each of the message's lines, apart from each other.
            QVERIFY2(bands.size() == 1 + lines,
                     qPrintable(QStringLiteral("%1 bands of ink for \"%2\"").arg(bands.size()).arg(message)));
            const QRect top(form->pnTopGroup->mapTo(form, QPoint()), form->pnTopGroup->size());
            QVERIFY(bands.first().first >= top.top() && bands.first().second <= top.bottom());
            QVERIFY2(bands.last().second < image.height() - 4,
                     qPrintable(QStringLiteral("last line's ink ends at %1 in a pop-up %2 high")
                                    .arg(bands.last().second)
                                    .arg(image.height())));
            closeAllPopups();
        }
    }

    void iconChoice_data() {
        QTest::addColumn<bool>("useAppIcon");
        QTest::addColumn<bool>("appIconSet");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("imageFile");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<bool>("shown");
        QTest::newRow("app icon") << true << true << int(mkCustom) << "" << false << true;
        QTest::newRow("app icon wins over a kind") << true << true << int(mkError) << "" << false << true;
        QTest::newRow("custom without picture") << false << false << int(mkCustom) << "" << false << false;
        QTest::newRow("custom with image") << false << false << int(mkCustom) << "" << true << true;
        QTest::newRow("custom with image file")
            << false << false << int(mkCustom) << "icon.png" << false << true;
        QTest::newRow("custom with missing file")
            << false << false << int(mkCustom) << "gone.png" << false << false;
        QTest::newRow("error kind") << false << false << int(mkError) << "" << false << true;
        QTest::newRow("unknown kind as information") << false << false << 9 << "" << false << true;
    }

    void iconChoice() {
        QFETCH(bool, useAppIcon);
        QFETCH(bool, appIconSet);
        QFETCH(int, kind);
        QFETCH(QString, imageFile);
        QFETCH(bool, withImage);
        QFETCH(bool, shown);
        testsupport::TempFolder tmp;
        QImage picture(48, 24, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(tmp.path("icon.png")));
        if (appIconSet)
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(picture)));

        NotificationRequest request;
        request.title = "Title";
        request.useAppIcon = useAppIcon;
        request.kind = TMessageKind(kind);
        request.imageFile = imageFile.isEmpty() ? QString() : tmp.path(imageFile);
        request.image = withImage ? &picture : nullptr;
        ShowFallbackNotification(request);
        QVERIFY(CurrentNotifyForm);
        QCOMPARE(CurrentNotifyForm->imgIcon->isVisible(), shown);
        if (shown) {
            const QPixmap pixmap = CurrentNotifyForm->imgIcon->pixmap();
            QVERIFY(!pixmap.isNull());
            QVERIFY(pixmap.width() <= 64 && pixmap.height() <= 64);
        }
    }

    void notifyNeverThrows() {
        SetNotificationHandler([](const NotificationRequest&) { throw std::runtime_error("broken"); });
        Notify("Title", "Message");
        ShowNotification(NotificationRequest{});
        SetNotificationHandler({});

        SetBeepHandler([] { throw std::runtime_error("no sound"); });
        Notify("Title", "Message");
        QVERIFY(CurrentNotifyForm);
    }
};

TALLOWMERE_TEST_MAIN(TestNotifyPopup)
#include "test_notify_popup.moc"
