/*
 * Shows one episode's details in a frameless pop-up: the title beside an icon, the aired and DVD
 * season and episode values, the overview in a scroll area and a projected file name. The
 * constructor creates the labels, and FormCreate themes them and lays them out at the design size.
 * Each show runs FormShow, which takes the width from the unwrapped file name, never less than
 * MinimumWidth, lays the labels out top-down with arrangeLabels and fixes the height to end just
 * below the name. resizeEvent lays the labels out again only when they no longer fit the window's
 * edges. The window closes on Escape and when it loses activation while visible.
 */
#include "windows/episodedetails.h"

#include "app/shownruns.h"
#include "services/theme.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// The size used only until the first show replaces it.
constexpr int DesignWidth = 550;
constexpr int DesignHeight = 241;
// Used both for the icon's fixed size and for the room kept free to the right of the title.
constexpr int ImageSide = 48;
constexpr int LineGap = 4;
constexpr int ColumnGap = 24;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Episode data is shown as it is, never interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setFontColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void setBold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

// Shows its text as a left-to-right line drawn as the Selected Episodes grid draws it, whatever script
// the text begins with.
class LeftToRightLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The room of the drawn runs: where a font of their own supplies the isolates, Qt measures the whole
    // text too short and as tall as that font.
    QSize sizeHint() const override { return lineSize().grownBy(contentsMargins()); }
    // The minimum equals the hint, so the label never reports room smaller than its drawn text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // QLabel's own painting is skipped, so drawShown draws all the text. The baseline is the top
    // of the aligned box plus the ascent: with a top of 0 and an ascent of 12, the text sits on y
    // = 12.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect line = QStyle::alignedRect(layoutDirection(), alignment(), lineSize(), contentsRect());
        drawShown(painter, line.left(), line.top() + fontMetrics().ascent(), text());
    }

private:
    // The size hint and the painting both use this measure, so the drawn line fits the room laid
    // out for it.
    QSize lineSize() const { return QSize(shownWidth(fontMetrics(), text()), fontMetrics().height()); }
};

} // namespace

TfmEpisodeDetails::TfmEpisodeDetails(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmEpisodeDetails"));
    setWindowTitle(QStringLiteral("Episode Details"));
    // No caption bar, above the program's windows; a pop-up closes when the user clicks elsewhere.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(DesignWidth, DesignHeight);

    lblTitle = makeLabel(this, "lblTitle", QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    lblAiredLabel = makeLabel(this, "lblAiredLabel", QStringLiteral("First Aired:"));
    lblAired = makeLabel(this, "lblAired", QStringLiteral("N/A"));
    lblAiredSeasonLabel = makeLabel(this, "lblAiredSeasonLabel", QStringLiteral("Aired Season:"));
    lblAiredSeason = makeLabel(this, "lblAiredSeason", QStringLiteral("N/A"));
    lblAiredEpisodeLabel = makeLabel(this, "lblAiredEpisodeLabel", QStringLiteral("Episode:"));
    lblAiredEpisode = makeLabel(this, "lblAiredEpisode", QStringLiteral("N/A"));
    lblDVDSeasonLabel = makeLabel(this, "lblDVDSeasonLabel", QStringLiteral("DVD Season:"));
    lblDVDSeason = makeLabel(this, "lblDVDSeason", QStringLiteral("N/A"));
    lblDVDEpisodeLabel = makeLabel(this, "lblDVDEpisodeLabel", QStringLiteral("Episode:"));
    lblDVDEpisode = makeLabel(this, "lblDVDEpisode", QStringLiteral("N/A"));
    lblPlotLabel = makeLabel(this, "lblPlotLabel", QStringLiteral("Plot/Overview:"));
    lblPlot = makeLabel(this, "lblPlot", QStringLiteral("Test Window"));
    lblPlot->setWordWrap(true);
    lblPlot->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    plotScroll = new QScrollArea(this);
    plotScroll->setObjectName(QStringLiteral("plotScroll"));
    plotScroll->setFrameShape(QFrame::NoFrame);
    plotScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plotScroll->setWidget(lblPlot);
    // The viewport and the label do not fill their own backgrounds, so the dialog's background
    // shows behind the overview.
    plotScroll->viewport()->setAutoFillBackground(false);
    lblPlot->setAutoFillBackground(false);
    lblProjectedFilenameLabel =
        makeLabel(this, "lblProjectedFilenameLabel", QStringLiteral("Projected Filename (dummy data):"));
    // The file name uses the left-to-right label, so its measured width matches what is drawn.
    lblProjectedFilename = new LeftToRightLabel(QStringLiteral("Test Window"), this);
    lblProjectedFilename->setObjectName(QStringLiteral("lblProjectedFilename"));
    lblProjectedFilename->setTextFormat(Qt::PlainText);
    Image1 = makeLabel(this, "Image1", QString());
    Image1->setFixedSize(ImageSide, ImageSide);
    // Falls back to a standard style icon when the application has no window icon.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                           : QApplication::windowIcon();
    Image1->setPixmap(icon.pixmap(ImageSide, ImageSide));
    shapeFrame = new QFrame(this);
    shapeFrame->setObjectName(QStringLiteral("shapeFrame"));
    shapeFrame->setFrameShape(QFrame::Box);
    // Lets clicks pass through the frame to the labels under it.
    shapeFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    FormCreate();
}

void TfmEpisodeDetails::FormCreate() {
    ApplyTheme();
    arrangeLabels(width());
    // The frame covers only the design-size rectangle. FormShow hides it and paintEvent draws the
    // border instead.
    shapeFrame->setGeometry(rect());
}

void TfmEpisodeDetails::ApplyTheme() {
    setBold(lblTitle);
    QFont title = lblTitle->font();
    // Two points larger than the label's font, applied after the bold.
    title.setPointSizeF(title.pointSizeF() + 2);
    lblTitle->setFont(title);
    setFontColor(lblTitle, DarkenColor(AccentColor, 35));
    const QColor highlight = palette().color(QPalette::Highlight);
    for (QLabel* label : {lblAiredLabel, lblAiredSeasonLabel, lblAiredEpisodeLabel, lblPlotLabel,
                          lblProjectedFilenameLabel, lblDVDSeasonLabel, lblDVDEpisodeLabel}) {
        setBold(label);
        setFontColor(label, highlight);
    }
    QPalette frame = shapeFrame->palette();
    // Takes the title's colour, so it must come after the title's colour is set.
    frame.setColor(QPalette::WindowText, lblTitle->palette().color(QPalette::WindowText));
    shapeFrame->setPalette(frame);
}

// Places every label top-down, with y accumulating. The icon goes to the top-right corner, and the
// title wraps in the width left of the icon.
void TfmEpisodeDetails::arrangeLabels(int width, int height) {
    const int left = EdgeMargin;
    const int textWidth = width - 2 * EdgeMargin;
    Image1->move(width - EdgeMargin - ImageSide, EdgeMargin);

    // With EdgeMargin 8 and a width of 550, the text width is 534 and the title width is 534 − 48
    // − 8 = 478.
    const int titleWidth = textWidth - ImageSide - EdgeMargin;
    lblTitle->setGeometry(left, EdgeMargin, titleWidth, lblTitle->heightForWidth(titleWidth));
    // The rows start below whichever ends lower, the title or the icon, plus 8 px.
    int y = std::max(lblTitle->y() + lblTitle->height(), Image1->y() + ImageSide) + 2 * LineGap;

    // Caption column, value column, then the second pair of the season rows.
    int captionWidth = 0;
    for (QLabel* caption : {lblAiredLabel, lblAiredSeasonLabel, lblDVDSeasonLabel})
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    int valueWidth = 0;
    for (QLabel* value : {lblAired, lblAiredSeason, lblDVDSeason})
        valueWidth = std::max(valueWidth, value->sizeHint().width());
    const int valueX = left + captionWidth + LineGap * 2;
    // The episode column begins at least 80 px past the start of the value column, plus the 24 px
    // gap. A widest value of 40 px still gives valueX + 104.
    const int secondX = valueX + std::max(valueWidth, 80) + ColumnGap;
    int episodeCaptionWidth = 0;
    for (QLabel* caption : {lblAiredEpisodeLabel, lblDVDEpisodeLabel})
        episodeCaptionWidth = std::max(episodeCaptionWidth, caption->sizeHint().width());
    const int secondValueX = secondX + episodeCaptionWidth + LineGap * 2;

    const auto place = [](QLabel* label, int x, int y) {
        // Sizes each label to its hint before moving it, so new text is not cut off at an old
        // size.
        label->adjustSize();
        label->move(x, y);
    };
    // One row height for every caption row: the first caption's hinted height plus 4.
    const int rowHeight = lblAiredLabel->sizeHint().height() + LineGap;
    place(lblAiredLabel, left, y);
    place(lblAired, valueX, y);
    y += rowHeight;
    place(lblAiredSeasonLabel, left, y);
    place(lblAiredSeason, valueX, y);
    place(lblAiredEpisodeLabel, secondX, y);
    place(lblAiredEpisode, secondValueX, y);
    y += rowHeight;
    place(lblDVDSeasonLabel, left, y);
    place(lblDVDSeason, valueX, y);
    place(lblDVDEpisodeLabel, secondX, y);
    place(lblDVDEpisode, secondValueX, y);
    y += rowHeight + LineGap;

    place(lblPlotLabel, left, y);
    y += rowHeight;
    // The overview is first wrapped at the full text width to find its natural height.
    lblPlot->resize(textWidth, lblPlot->heightForWidth(textWidth));
    // Below the overview: a gap, the name's caption, the name and the bottom margin.
    const int below = 2 * LineGap + rowHeight + lblProjectedFilename->sizeHint().height() + EdgeMargin;
    int plotHeight = lblPlot->height();
    // When it would not fit, the overview gets the remaining height, never less than one row. It
    // is then wrapped again, narrower by the scroll bar's width, so no text runs under the bar.
    if (y + plotHeight + below > height) {
        plotHeight = std::max(rowHeight, height - y - below);
        const int scrollBar = plotScroll->verticalScrollBar()->sizeHint().width();
        lblPlot->resize(textWidth - scrollBar, lblPlot->heightForWidth(textWidth - scrollBar));
    }
    plotScroll->setGeometry(left, y, textWidth, plotHeight);
    y += plotHeight + 2 * LineGap;

    place(lblProjectedFilenameLabel, left, y);
    y += rowHeight;
    place(lblProjectedFilename, left, y);
}

void TfmEpisodeDetails::FormShow() {
    // Clears the previous fixed size so that setFixedSize below can grow or shrink the window for
    // new content.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    shapeFrame->hide();
    // The name, not wrapped, gives the width; everything else is laid out within it.
    const int width =
        std::max(EdgeMargin + lblProjectedFilename->sizeHint().width() + EdgeMargin, MinimumWidth);
    arrangeLabels(width);
    const QRect name = lblProjectedFilename->geometry();
    // The window ends one EdgeMargin below the file name.
    const int height = name.y() + name.height() + EdgeMargin;
    setFixedSize(width, height);
    update();
}

void TfmEpisodeDetails::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QRect name = lblProjectedFilename->geometry();
    // Lays the labels out again only when the bottom or right edge no longer matches. After
    // FormShow's own setFixedSize both edges match, so no second layout happens.
    if (name.y() + name.height() + EdgeMargin != height() || Image1->x() + ImageSide + EdgeMargin != width())
        arrangeLabels(width(), height());
}

void TfmEpisodeDetails::showEvent(QShowEvent* event) {
    // Runs before the base showEvent, so the size is fixed before the window appears.
    FormShow();
    QDialog::showEvent(event);
}

bool TfmEpisodeDetails::event(QEvent* event) {
    // The visibility check keeps a deactivation arriving for a hidden window from closing it
    // again. The event still passes on to the base class.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        close();
    return QDialog::event(event);
}

void TfmEpisodeDetails::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key stops it from reaching the parent after the window closes.
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmEpisodeDetails::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The thin frame of a window without caption bar.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Shrunk by one pixel so the right and bottom lines of the 1 px pen fall inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
