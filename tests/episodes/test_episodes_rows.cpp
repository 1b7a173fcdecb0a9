#include "episodesfixture.h"

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/identities.h"
#include "engine/cleantext.h"
#include "engine/episodeloading.h"
#include "engine/showsearch.h"
#include "support/programstartup.h"
#include "support/tallfont.h"
#include "support/testfonts.h"
#include "support/testmain.h"
#include "windows/episodedetails.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

// Rows and pop-ups read whole: where a font other than the text's own supplies the direction
// isolates (and stands taller), every row still shows its descenders and one baseline, the episode
// pop-up holds its overview and the projected name reads as in the Selected Episodes grid.
namespace {

const qint64 Show = 2 * LongShowIDFactor + 5150;
const QString Hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
const QString Descenders = QStringLiteral("gjpqy() T");

// Where a picture differs from its background within an area.
struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
    bool any() const { return top >= 0; }
};

bool isInk(QRgb pixel, QRgb background) {
    return qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background)) +
               qAbs(qBlue(pixel) - qBlue(background)) >
           60;
}

Ink inkIn(const QImage& image, const QRect& area, QRgb background) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y), background)) {
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// The text as drawn alone on a baseline in font: its ink's height from its top to its lowest point.
int wholeInkHeight(const QFont& font, const QString& text) {
    QImage image(600, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, 60), text);
    painter.end();
    const Ink ink = inkIn(image, image.rect(), qRgb(255, 255, 255));
    return ink.bottom - ink.top;
}

// The widths of the words of a line of text, left to right: runs of inked columns apart by 3 or more
// blank ones.
QList<int> wordWidths(const QImage& image, QRgb background) {
    QList<int> words;
    int start = -1, lastInked = -1;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = isInk(image.pixel(x, y), background);
        if (!inked)
            continue;
        if (start >= 0 && x - lastInked > 3) {
            words << lastInked - start + 1;
            start = x;
        }
        start = start < 0 ? x : start;
        lastInked = x;
    }
    if (start >= 0)
        words << lastInked - start + 1;
    return words;
}

// Records the text a painter draws: each piece Qt lays out alone (one direction, one script, one
// font) with the x where it starts. Read left to right, the pieces give the order the eye reads.
class DrawnText : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    // The pieces' texts left to right, without the invisible direction isolates.
    QString leftToRight() const {
        QList<std::pair<qreal, QString>> pieces = m_engine.pieces;
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QString text;
        for (const auto& piece : pieces)
            text += piece.second;
        text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
        return text;
    }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return 3000;
        case PdmHeight:
            return 200;
        case PdmWidthMM:
            return 3000 * 254 / 960;
        case PdmHeightMM:
            return 200 * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            pieces.append({transform.map(at).x(), item.text()});
        }
        Type type() const override { return User; }

        QTransform transform;
        QList<std::pair<qreal, QString>> pieces;
    };
    mutable Engine m_engine;
};

} // namespace

class TestEpisodesRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(testsupport::AddTallIsolateFont()); }
    void init();
    void cleanup();
    void episodeRowsReadWhole();
    void showRowsReadWhole();
    void showItemsSizedByTheirDrawnText();
    void detailsPopupHoldsItsOverview_data();
    void detailsPopupHoldsItsOverview();
    void projectedNameReadsAsInTheGrid();
    void rightToLeftNamesReadInOrder_data();
    void rightToLeftNamesReadInOrder();

private:
    void openShow();
    void showDetailsOf(const QString& title);
    QListWidgetItem* itemNamed(const QString& title) const;
    // Saves a picture of widget when TALLOWMERE_SHOT_DIR names a folder.
    static void shot(QWidget* widget, const QString& name);

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;
};

void TestEpisodesRows::init() {
    SetNotificationHandler([](const NotificationRequest&) {});
    m_tmp = std::make_unique<testsupport::TempFolder>();
    m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
    QVERIFY(m_windows->startedOk());
    w = m_windows->fmTLMR();
    w->Prefs.FileNameFormatString = "%N - %SZx%EZ - %T";

    // A show named right-to-left first, with descender-heavy titles and a long overview.
    ShowRow show = staleEpisodesShow("TVDB", 5150, "en", Hebrew + " World 123");
    show.lastupdated_episodes = "2020-05-01 10:00:00";
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 5150, "en", {{1, 4}});
    rows[0].title = Descenders;
    rows[1].title = "Jumping Gypsy (Part 1)";
    rows[2].title = Hebrew;
    rows[3].title = "Quietly Yours";
    rows[3].overview = QString("A long story told at length, page by page. ").repeated(30);
    QVERIFY(ReplaceTVShow(w->store(), show) && ReplaceEpisodes(w->store(), rows) &&
            PostProcessEpisodes(w->store(), "TVDB", 5150, "en", {false, true}));
    w->resize(1300, 900);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestEpisodesRows::cleanup() {
    m_windows.reset();
    m_tmp.reset();
    SetNotificationHandler({});
}

void TestEpisodesRows::openShow() {
    w->lbSeriesFound->clear();
    auto* item = new QListWidgetItem(Hebrew + " World 123 (2001) [TVDB]", w->lbSeriesFound);
    item->setData(TfmTLMR::ShowIDRole, Show);
    item->setData(TfmTLMR::DisplayTextRole,
                  ProviderShowItemDisplay(Hebrew + " World 123 (2001) [TVDB]", QStringLiteral("TVDB")));
    w->lbSeriesFound->setCurrentItem(item);
    w->CurrentShowID = Show;
    QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
}

QListWidgetItem* TestEpisodesRows::itemNamed(const QString& title) const {
    for (int i = 0; i < w->lbEpisodesFound->count(); ++i)
        if (w->lbEpisodesFound->item(i)->text().section('\t', 1) == title)
            return w->lbEpisodesFound->item(i);
    return nullptr;
}

void TestEpisodesRows::showDetailsOf(const QString& title) {
    QListWidgetItem* item = itemNamed(title);
    QVERIFY2(item, qPrintable(title));
    w->lbEpisodesFound->clearSelection();
    w->lbEpisodesFound->setCurrentItem(item);
    item->setSelected(true);
    QCursor::setPos(w->screen()->availableGeometry().topLeft() + QPoint(40, 40));
    w->menuEpisodesDetails->trigger();
    QVERIFY(m_windows->fmEpisodeDetails()->isVisible());
}

void TestEpisodesRows::shot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("TALLOWMERE_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(name + ".png"));
}

void TestEpisodesRows::episodeRowsReadWhole() {
    openShow();
    QListWidget* list = w->lbEpisodesFound;
    QListWidgetItem* item = itemNamed(Descenders);
    QVERIFY(item);
    const QImage image = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(item);
    const QRgb background = image.pixel(row.right() - 2, row.top() + 1);
    const QFontMetrics metrics(list->font());
    const int titleX = row.left() + metrics.horizontalAdvance("999    ") + 1;

    // The title's ink from its top to its descenders, all inside the row.
    const Ink title = inkIn(image, QRect(titleX, row.top(), row.width() - titleX, row.height()), background);
    QVERIFY(title.any());
    QCOMPARE(title.bottom - title.top, wholeInkHeight(list->font(), Descenders));
    QVERIFY(title.top > row.top() && title.bottom < row.bottom());

    // Number and title on one baseline: the number's digits end where the title's "T" does.
    const Ink digits =
        inkIn(image, QRect(row.left(), row.top(), titleX - row.left(), row.height()), background);
    const int tX = titleX + metrics.horizontalAdvance("gjpqy() ");
    const Ink t =
        inkIn(image, QRect(tX, row.top(), metrics.horizontalAdvance("T"), row.height()), background);
    QVERIFY(digits.any() && t.any());
    QCOMPARE(digits.bottom, t.bottom);

    // So does a highlighted title, cut into three parts by the filter.
    w->edFind->setText("pq");
    const QImage highlighted = list->viewport()->grab().toImage();
    const Ink after =
        inkIn(highlighted, QRect(tX, row.top(), metrics.horizontalAdvance("T"), row.height()), background);
    QCOMPARE(after.bottom, digits.bottom);
    shot(w, "mainwindow-descender-rows");
}

void TestEpisodesRows::showRowsReadWhole() {
    openShow();
    QListWidget* list = w->lbSeriesFound;
    list->clear();
    auto* item = new QListWidgetItem("gjpqy() Tg (2001) [TVDB]", list);
    item->setData(TfmTLMR::ShowIDRole, Show);
    item->setData(TfmTLMR::DisplayTextRole, ShowListItemDisplay("gjpqy() Tg", "2001", "TVDB", 2));
    new QListWidgetItem("Quietly Jumping Gypsy (2004)", list);
    list->doItemsLayout();
    const QImage image = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(item);
    const Ink ink = inkIn(image, row, image.pixel(row.right() - 2, row.top() + 1));
    QVERIFY(ink.any());
    QCOMPARE(ink.bottom - ink.top, wholeInkHeight(list->font(), "gjpqy() Tg (2001) [TVDB]"));
    QVERIFY(ink.top > row.top() && ink.bottom < row.bottom());
    shot(w, "mainwindow-descender-shows");
}

void TestEpisodesRows::showItemsSizedByTheirDrawnText() {
    // A name with tabs and direction controls is drawn with blanks and without the controls: the list
    // is as wide as that, not as the raw text with its tab stops.
    QListWidget* list = w->lbSeriesFound;
    const QString title = QString::fromUtf8("Tabbed\t\t\tname\u202E\u2067 here");
    auto* item = new QListWidgetItem(ShowListItemText(title, "2004", "TVDB", 1), list);
    item->setData(TfmTLMR::DisplayTextRole, ShowListItemDisplay(title, "2004", "TVDB", 1));
    const int drawn = QFontMetrics(list->font()).horizontalAdvance("Tabbed   name here (2004)");
    list->setFixedWidth(drawn + 30 + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
    QCoreApplication::processEvents();
    QVERIFY2(list->horizontalScrollBar()->maximum() == 0,
             qPrintable(QString::number(list->horizontalScrollBar()->maximum())));
    QVERIFY(list->visualItemRect(item).width() >= drawn);
}

void TestEpisodesRows::detailsPopupHoldsItsOverview_data() {
    QTest::addColumn<int>("cutToHeight");
    QTest::newRow("grown to its overview") << 0;
    QTest::newRow("cut to a screen") << 400;
}

void TestEpisodesRows::detailsPopupHoldsItsOverview() {
    QFETCH(int, cutToHeight);
    openShow();
    showDetailsOf("Quietly Yours");
    TfmEpisodeDetails* popup = m_windows->fmEpisodeDetails();
    // A short projected name: the narrowest pop-up.
    QCOMPARE(popup->width(), TfmEpisodeDetails::MinimumWidth);
    if (cutToHeight > 0)
        popup->setFixedSize(popup->width(), cutToHeight);
    QCoreApplication::processEvents();

    // Every child inside the window, the overview's lines inside what shows them.
    for (QWidget* child : popup->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(popup) || child->parentWidget() != popup)
            continue;
        QVERIFY2(popup->rect().contains(child->geometry()),
                 qPrintable(child->objectName() + QString(" %1,%2 %3x%4")
                                                      .arg(child->x())
                                                      .arg(child->y())
                                                      .arg(child->width())
                                                      .arg(child->height())));
    }
    QVERIFY(popup->lblPlot->width() <= popup->plotScroll->viewport()->width());
    QVERIFY(popup->rect().contains(popup->plotScroll->verticalScrollBar()->mapTo(
        popup, popup->plotScroll->verticalScrollBar()->rect().bottomRight())));
    QCOMPARE(popup->plotScroll->verticalScrollBar()->maximum() > 0, cutToHeight > 0);

    // "First Aired:" and its date on one baseline.
    const QImage image = popup->grab().toImage();
    const QRgb background = image.pixel(2, popup->height() / 2);
    const Ink caption = inkIn(image, popup->lblAiredLabel->geometry(), background);
    const Ink date = inkIn(image, popup->lblAired->geometry(), background);
    QVERIFY(caption.any() && date.any());
    QCOMPARE(date.bottom, caption.bottom);
    shot(popup, cutToHeight > 0 ? "episode-details-cut" : "episode-details-long-overview");
}

void TestEpisodesRows::projectedNameReadsAsInTheGrid() {
    // A name that begins right-to-left reads left to right with its parts in order, as the cell
    // of the Selected Episodes grid shows it. The words are told apart by the gaps in their ink, which
    // depend on the font (Noto Sans sets "1" apart from "23"): the font is pinned.
    TALLOWMERE_USE_FONT(used, QFont(QStringLiteral("DejaVu Sans"), 9));
    openShow();
    showDetailsOf(Hebrew);
    TfmEpisodeDetails* popup = m_windows->fmEpisodeDetails();
    QLabel* label = popup->lblProjectedFilename;
    const QString name = Hebrew + " World 123 - 01x03 - " + Hebrew;
    const QImage shown = popup->grab(label->geometry()).toImage();
    const QList<int> popupWords = wordWidths(shown, shown.pixel(shown.width() - 1, 0));
    popup->close();

    // The grid's cell drawn in the label's font.
    TStringGrid* grid = w->sgSelectedEpisodes;
    const int row = grid->AddRow(name, 1, QString());
    QImage cellImage(shown.width() + 40, shown.height() + 8, QImage::Format_RGB32);
    cellImage.fill(Qt::white);
    {
        QPainter painter(&cellImage);
        painter.setFont(label->font());
        painter.setLayoutDirection(w->sgSelectedEpisodes->viewport()->layoutDirection());
        grid->GridDrawCell(painter, 0, row, cellImage.rect());
    }
    const QList<int> cellWords = wordWidths(cellImage, cellImage.pixel(cellImage.width() - 1, 1));
    QCOMPARE(popupWords.size(), 7);
    QCOMPARE(popupWords, cellWords);
}

void TestEpisodesRows::rightToLeftNamesReadInOrder_data() {
    QTest::addColumn<QString>("show");    // the show's name, first aired in 2019
    QTest::addColumn<QString>("episode"); // the title of the episode shown
    QTest::addColumn<QString>("read");    // the name as it reads, left to right
    const QString hebrewName = QString::fromUtf8("שלום עולם");
    const QString arabicName = QString::fromUtf8("مرحبا بكم");
    QTest::newRow("right-to-left name")
        << hebrewName << "Quietly Yours" << hebrewName + " (2019) - 01x04 - Quietly Yours";
    QTest::newRow("Arabic name") << arabicName << "Quietly Yours"
                                 << arabicName + " (2019) - 01x04 - Quietly Yours";
    QTest::newRow("right-to-left name and title")
        << hebrewName << Hebrew << hebrewName + " (2019) - 01x03 - " + Hebrew;
    QTest::newRow("left-to-right only") << "Quiet Show"
                                        << "Quietly Yours"
                                        << "Quiet Show (2019) - 01x04 - Quietly Yours";
}

void TestEpisodesRows::rightToLeftNamesReadInOrder() {
    // Numbers and brackets after a right-to-left run stay out of it: "01x04" is not split and the
    // run reads first, as the name holds it. Only the drawing changes, never the name.
    QFETCH(QString, show);
    QFETCH(QString, episode);
    QFETCH(QString, read);
    ShowRow row = staleEpisodesShow("TVDB", 5150, "en", show);
    row.nameyear = show + " (2019)";
    row.lastupdated_episodes = "2020-05-01 10:00:00";
    QVERIFY(ReplaceTVShow(w->store(), row));
    w->Prefs.FileNameFormatString = "%NFY - %SZx%EZ - %T";
    openShow();

    showDetailsOf(episode);
    TfmEpisodeDetails* popup = m_windows->fmEpisodeDetails();
    DrawnText label;
    popup->lblProjectedFilename->render(&label);
    shot(popup, QStringLiteral("episode-details-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    popup->close();
    QCOMPARE(label.leftToRight(), read);
    QString shown = popup->lblProjectedFilename->text();
    if (!std::any_of(read.begin(), read.end(),
                     [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; }))
        QCOMPARE(shown, read);
    QCOMPARE(shown.removeIf([](QChar c) { return c.unicode() == 0x2067 || c.unicode() == 0x2069; }), read);

    QTest::mouseClick(w->btnAddEpisodes, Qt::LeftButton);
    TStringGrid* grid = w->sgSelectedEpisodes;
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->Cells(0, 0), read);
    DrawnText cell;
    {
        QPainter painter(&cell);
        painter.setFont(grid->font());
        painter.setLayoutDirection(grid->viewport()->layoutDirection());
        grid->GridDrawCell(painter, 0, 0, QRect(0, 0, 2000, 40));
    }
    QCOMPARE(cell.leftToRight(), read);
    shot(w, QStringLiteral("selected-episodes-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
}

TALLOWMERE_TEST_MAIN(TestEpisodesRows)
#include "test_episodes_rows.moc"
