/*
 * Builds the about dialog in three steps: the constructor creates the labels, links and buttons,
 * lays them out as two columns above a divider and a button row, and then themes them and fills in
 * the fixed texts. Each show opened by the program, rather than by the window system, themes the
 * dialog again, reads the store's SQLite version from the main window, fixes the size and centres
 * the dialog on the main window. Each link label carries its address in a "url" property. The
 * dialog filters the mouse releases of these labels and hands the address to OpenWebAddress on a
 * left click. Two word-mark pictures are drawn once, and the current theme picks the one that
 * shows.
 */
#include "windows/about.h"

#include "app/fontscale.h"
#include "app/mainwindow.h"
#include "catalogue/identities.h"
#include "engine/infotexts.h"
#include "services/styledcontrols.h"
#include "services/sysinfo.h"
#include "services/theme.h"
#include "services/webopen.h"
#include "windows/showwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Plain text format keeps a caption from being read as rich text. The object name lets the label
// be found by name.
QLabel* textLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A link shows its address as its caption and opens it when clicked.
QLabel* linkLabel(QWidget* parent, const char* name, const QString& url) {
    QLabel* label = textLabel(parent, name, url);
    // eventFilter reads this property, not the caption, so the address still opens after the
    // caption is replaced, as it is for License and sources.
    label->setProperty("url", url);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The data providers' word marks: each provider's name set in a rounded badge, drawn here in the
// colours of one theme.
QPixmap providerWordMarks(bool dark, const QFont& base) {
    const QStringList names{QStringLiteral("TheTVDB"), QStringLiteral("The Movie DB"),
                            QStringLiteral("TVMaze")};
    QFont font = base;
    font.setBold(true);
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const int padding = 12;
    const int gap = 10;
    const int height = metrics.height() + 10;
    // Width is one gap between each pair of badges plus each name's advance with padding on both
    // sides. With names 60, 90 and 55 px wide: 2 × 10 + 84 + 114 + 79 = 297.
    int width = gap * int(names.size() - 1);
    for (const QString& name : names)
        width += metrics.horizontalAdvance(name) + 2 * padding;

    QPixmap marks(width, height);
    // A new pixmap's contents are undefined, so it is cleared first. The corners outside the
    // rounded badges then let the background show through.
    marks.fill(Qt::transparent);
    QPainter painter(&marks);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    const QColor fill = dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xF4, 0xF4, 0xF4);
    const QColor ink = dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x20, 0x20, 0x20);
    const QColor edge = dark ? LightenColor(AccentColor, 30) : DarkenColor(AccentColor, 10);
    int x = 0;
    for (const QString& name : names) {
        const int badge = metrics.horizontalAdvance(name) + 2 * padding;
        painter.setPen(QPen(edge, 1.5));
        painter.setBrush(fill);
        // Inset by one pixel on every side so the 1.5 px outline is not cut off at the pixmap's
        // edges.
        painter.drawRoundedRect(QRectF(x + 1, 1, badge - 2, height - 2), 6, 6);
        painter.setPen(ink);
        // The name is centred in the whole badge rectangle, so the padding ends up equal on both
        // sides.
        painter.drawText(QRect(x, 0, badge, height), Qt::AlignCenter, name);
        x += badge + gap;
    }
    return marks;
}

} // namespace

// FormCreate fills and themes the labels that createControls makes, so the calls must stay in this
// order.
TfmAbout::TfmAbout(TfmTLMR& mainWindow, QWidget* parent) : QDialog(parent), fmTLMR(mainWindow) {
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    createControls();
    NoDefaultButtons(*this);
    FormCreate();
}

void TfmAbout::createControls() {
    // Set on the dialog before any label exists, so every caption inherits this WindowText colour
    // unless it is given its own, as ApplyTheme does for the links and the participation note.
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(grey);

    lblTitle = textLabel(this, "lblTitle", QString());
    lblTitle->setMinimumHeight(32);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(22);
    lblTitle->setFont(titleFont);
    imgApp = textLabel(this, "imgApp", QString());
    // The application icon is rendered at 96 × 96. With no icon set, the pixmap is null and the
    // label stays empty.
    imgApp->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    imgApp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LogosLightTheme = textLabel(this, "LogosLightTheme", QString());
    // Both word-mark pictures are built once, here. ApplyTheme only chooses which of the two
    // labels is visible.
    LogosLightTheme->setPixmap(providerWordMarks(false, font()));
    LogosDarktheme = textLabel(this, "LogosDarktheme", QString());
    LogosDarktheme->setPixmap(providerWordMarks(true, font()));
    lblAppVersion = textLabel(this, "lblAppVersion", QStringLiteral("Application:"));
    lblVersion = textLabel(this, "lblVersion", QString());
    lblYourSystem = textLabel(this, "lblYourSystem", QStringLiteral("Your system:"));
    lblOSInfo = textLabel(this, "lblOSInfo", QString());
    lblSQLiteVersionCaption = textLabel(this, "lblSQLiteVersionCaption", QStringLiteral("SQLite Lib:"));
    lblSQLiteVersion = textLabel(this, "lblSQLiteVersion", QString());
    LabelCopyright = textLabel(this, "LabelCopyright", QString());
    lblDescriptionApp =
        textLabel(this, "lblDescriptionApp",
                  QStringLiteral("Tallowmere is free to use, for everyone, at home or at work."));
    lblDescriptionApp->setWordWrap(true);
    lblParticipation =
        textLabel(this, "lblParticipation",
                  QStringLiteral("Participation in collecting and maintaining TV Show data with\n"
                                 "the below listed data providers is appreciated and encouraged."));
    lblParticipation->setAlignment(Qt::AlignRight);
    QFont small = lblParticipation->font();
    // Scales the inherited point size: 10 pt becomes 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblParticipation->setFont(small);

    urlTVDB = linkLabel(this, "urlTVDB", QStringLiteral("https://thetvdb.com/"));
    urlMovieDB = linkLabel(this, "urlMovieDB", QStringLiteral("https://www.themoviedb.org/"));
    urlTVMaze = linkLabel(this, "urlTVMaze", QStringLiteral("https://www.tvmaze.com/"));
    urlSQlite = linkLabel(this, "urlSQlite", QStringLiteral("https://www.sqlite.org/"));
    urlFFmpeg = linkLabel(this, "urlFFmpeg", QStringLiteral("https://ffmpeg.org/"));
    urlFFmpegLicense = linkLabel(this, "urlFFmpegLicense", QStringLiteral("https://ffmpeg.org/legal.html"));
    urlFFmpegLicense->setText(QStringLiteral("License"));
    urlFFmpegSources =
        linkLabel(this, "urlFFmpegSources", QStringLiteral("https://ffmpeg.org/download.html"));
    urlFFmpegSources->setText(QStringLiteral("sources"));
    urlToolkit = linkLabel(this, "urlToolkit", QStringLiteral("https://www.qt.io/"));
    urlBrindlecove = linkLabel(this, "urlBrindlecove", ProductWebsite);
    // Routes every link label's events through eventFilter. A link that is not in LinkLabels can
    // never open its address.
    for (QLabel* link : LinkLabels())
        link->installEventFilter(this);

    btnCopyInfo = new TBCButton(QStringLiteral("Copy Application Info"), this);
    btnCopyInfo->setObjectName(QStringLiteral("btnCopyInfo"));
    btnCopyInfo->setToolTip(
        QStringLiteral("Copy System and Application info,\nconvenient for when reporting issues."));
    btnOK = new TBCButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Close About Box"));
    connect(btnOK, &QPushButton::clicked, this, &TfmAbout::btnOKClick);
    connect(btnCopyInfo, &QPushButton::clicked, this, &TfmAbout::btnCopyInfoClick);

    // Left: the program and the system; right: the credits.
    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->addWidget(lblAppVersion, 0, 0, Qt::AlignTop);
    facts->addWidget(lblVersion, 0, 1, Qt::AlignTop);
    facts->addWidget(lblYourSystem, 1, 0, Qt::AlignTop);
    facts->addWidget(lblOSInfo, 1, 1, Qt::AlignTop);
    facts->addWidget(lblSQLiteVersionCaption, 2, 0, Qt::AlignTop);
    facts->addWidget(lblSQLiteVersion, 2, 1, Qt::AlignTop);
    // The value column takes all the spare width, so long system details do not push the captions
    // around.
    facts->setColumnStretch(1, 1);
    // The picture stands beside the texts, so the title lines up with the captions under it.
    auto* left = new QVBoxLayout;
    left->addWidget(lblTitle);
    left->addLayout(facts);
    left->addSpacing(8);
    left->addWidget(LabelCopyright);
    left->addWidget(lblDescriptionApp);
    left->addWidget(urlBrindlecove);
    left->addStretch(1);

    auto* credits = new QGridLayout;
    credits->setHorizontalSpacing(16);
    credits->setVerticalSpacing(2);
    int row = 0;
    // Each credit takes two grid rows: the bold heading and the description on the first, and the
    // links under the description on the second. The third credit, for instance, fills rows 4 and
    // 5.
    auto credit = [&](const char* name, const QString& title, const char* descriptionName,
                      const QString& description, std::initializer_list<QLabel*> links) {
        QLabel* heading = textLabel(this, name, title);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        credits->addWidget(heading, row, 0, Qt::AlignTop);
        // The description label is kept in no member and is owned by the dialog through its
        // parent.
        credits->addWidget(textLabel(this, descriptionName, description), row, 1);
        auto* linkRow = new QHBoxLayout;
        linkRow->setSpacing(12);
        for (QLabel* link : links)
            linkRow->addWidget(link);
        linkRow->addStretch(1);
        // Column 0 of the links row stays empty, so the links line up under the description.
        credits->addLayout(linkRow, row + 1, 1);
        row += 2;
    };
    credit("lblUsingTVDB", QStringLiteral("Powered by TheTVDB"), "lblDescriptionTVDB",
           QStringLiteral("TV Show data generously provided by TheTVDB and it's users."), {urlTVDB});
    credit("lblUsingMovieDB", QStringLiteral("Powered by The Movie DB"), "lblDescriptionTMDB",
           QStringLiteral("TV Show data generously provided by The Movie DB and it's users."), {urlMovieDB});
    credit("lblUsingTVMaze", QStringLiteral("Powered by TVMaze"), "lblDescriptionTVMaze",
           QStringLiteral("TV Show data generously provided by TVMaze and it's users."), {urlTVMaze});
    credit("lblUsesSQLite", QStringLiteral("Database Engine by SQLite"), "lblDescriptionAppSQLite",
           QStringLiteral("The most used, self contained, high performance database engine in the world!"),
           {urlSQlite});
    // The FFmpeg programs are the system's own, so their licence is whatever that build states.
    credit("lblUsesFFprobe", QStringLiteral("FFprobe by the FFmpeg"), "lblDescriptionAppFFmpeg",
           QStringLiteral("The leading multimedia framework."),
           {urlFFmpeg, urlFFmpegLicense, urlFFmpegSources});
    credit("lblBuildWithToolkit", QStringLiteral("Built with Qt"), "lblDescriptionToolkit",
           QStringLiteral("The cross-platform application framework the windows are made with."),
           {urlToolkit});
    credits->setColumnStretch(1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(lblParticipation);
    right->addLayout(credits);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(imgApp, 0, Qt::AlignTop);
    columns->addSpacing(8);
    // The left and right columns share the spare width in a ratio of 2 to 3.
    columns->addLayout(left, 2);
    columns->addSpacing(16);
    columns->addLayout(right, 3);
    auto* bvDivider = new QFrame(this);
    bvDivider->setObjectName(QStringLiteral("bvDivider"));
    bvDivider->setFrameShape(QFrame::HLine);
    bvDivider->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopyInfo);
    buttons->addStretch(1);
    // One of the two sets shows, between the buttons.
    buttons->addWidget(LogosLightTheme);
    buttons->addWidget(LogosDarktheme);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    // Constructing this layout with the dialog installs it as the dialog's layout. Every other
    // layout is nested inside it.
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addWidget(bvDivider);
    main->addLayout(buttons);
}

// Any label left out of this list gets no event filter, no accent colour and no underline.
QList<QLabel*> TfmAbout::LinkLabels() const {
    return {urlBrindlecove, urlToolkit, urlTVDB,          urlFFmpeg,       urlSQlite,
            urlTVMaze,      urlMovieDB, urlFFmpegLicense, urlFFmpegSources};
}

// Runs at creation and again at every show, reading DarkTheme each time, so a theme change made
// between two shows takes effect. Setting the same values again changes nothing.
void TfmAbout::ApplyTheme() {
    QList<QLabel*> accented = LinkLabels();
    accented << lblParticipation;
    for (QLabel* label : accented) {
        QPalette p = label->palette();
        // The accent replaces the grey WindowText the labels inherit from the dialog.
        p.setColor(QPalette::WindowText, AccentColor);
        label->setPalette(p);
    }
    for (QLabel* link : LinkLabels()) {
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
    }
    StyleButton(*btnOK, fmTLMR.DarkTheme);
    StyleButton(*btnCopyInfo, fmTLMR.DarkTheme);
    // Exactly one of the two word-mark labels is visible for each theme.
    LogosDarktheme->setVisible(fmTLMR.DarkTheme);
    LogosLightTheme->setVisible(!fmTLMR.DarkTheme);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
}

void TfmAbout::FormCreate() {
    ApplyTheme();
    ScaleControlFonts(*this);
    // Prefixes the title set in the constructor.
    setWindowTitle(QStringLiteral("Tallowmere - ") + windowTitle());
    lblVersion->setText(GetProgramVersionText(true));
    // The report made by btnCopyInfoClick passes the fifth flag as false, so its system line can
    // differ from the one shown here.
    lblOSInfo->setText(GetOSInfo(true, true, true, true, true, false));
    lblTitle->setText(QStringLiteral("Tallowmere"));
    // The years follow the clock at program start, as the main window's caption does.
    LabelCopyright->setText(CopyrightNotice(ProgramStartYear, fmTLMR.startDate()));
}

void TfmAbout::FormShow() {
    ApplyTheme();
    // Read at each show rather than at creation, so the text reflects the store's state when the
    // dialog is opened.
    lblSQLiteVersion->setText(fmTLMR.store().SQLiteVersion() + QStringLiteral(" (DB version 2.1.1)"));
    // Not resizable; larger than designed where the font in use needs more room.
    setFixedSize(SizeForContents(*this, QSize(1336, 440)));
    // Puts the dialog's centre on the main window's centre. With a main frame centred at (960,
    // 540) and a 1336 × 440 dialog, whose rect centre is (667, 219), the top-left corner lands at
    // (293, 321).
    move(fmTLMR.frameGeometry().center() - rect().center());
}

void TfmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from minimised. Those do not resize or move the dialog again.
    if (!event->spontaneous())
        FormShow();
}

bool TfmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant url = watched->property("url");
        // Only the link labels have the "url" property, and only a left-button release opens the
        // address. The cast holds because only a MouseButtonRelease reaches this line.
        if (url.isValid() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OpenWebAddress(url.toString());
    }
    // The event is never consumed here, so the label and the dialog still handle it as usual.
    return QDialog::eventFilter(watched, event);
}

void TfmAbout::btnOKClick() {
    close();
}

void TfmAbout::btnCopyInfoClick() {
    // The report combines the version as shown, the store's SQLite version read again now, the
    // system details and the data path.
    QApplication::clipboard()->setText(
        ApplicationInfoReport(lblVersion->text(), fmTLMR.store().SQLiteVersion(),
                              GetOSInfo(true, true, true, true, false, false), DataPath));
}
