// The main window's components, their arrangement, the divider arithmetic and the geometry.

#include "app/bclabel.h"
#include "app/elidelabel.h"
#include "app/fontscale.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "engine/layoutmath.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The hint is HTML-escaped and its newlines become <br>, so a multi-line tooltip keeps its line
// breaks. The minimum width of 10 lets layouts squeeze the button almost to nothing unless
// buttonsKeepTheirWidth resets it.
TBCButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
    auto* b = new TBCButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    b->setMinimumWidth(10);
    return b;
}

// Plain text format keeps captions from being read as rich text.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption = {}) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A label of a row that may get less room than its text needs: cut with "…", the whole text as hint.
TElideLabel* makeElideLabel(QWidget* parent, const char* name) {
    auto* l = new TElideLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The 28-pixel minimum height also fixes the height of the Selected headers row, which copies it.
TBCLabel* makeHeader(QWidget* parent, const char* name) {
    auto* h = new TBCLabel(parent);
    h->setObjectName(QLatin1String(name));
    h->setTextFormat(Qt::PlainText);
    h->setAlignment(Qt::AlignCenter);
    h->setMinimumHeight(28);
    h->setAutoFillBackground(true);
    return h;
}

// One column without grid lines.
TStringGrid* makeGrid(QWidget* parent, const char* name) {
    auto* g = new TStringGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setColumnCount(1);
    g->setShowGrid(false);
    return g;
}

// stretchAt is the index of the widget before which a single stretch goes. An index at or past the
// end puts the stretch last, and -1 adds none. row({a, b, c}, 2) gives a, b, stretch, c. row({x},
// 0) pushes x to the right. Null entries add no widget but still count as positions.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int stretchAt = -1) {
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    int i = 0;
    for (QWidget* w : widgets) {
        if (i == stretchAt)
            l->addStretch(1);
        if (w)
            l->addWidget(w);
        ++i;
    }
    if (stretchAt >= i)
        l->addStretch(1);
    return l;
}

// In a narrow row the labels' texts are cut rather than the buttons squeezed under them: the buttons
// keep their caption's width, whatever the font.
void buttonsKeepTheirWidth(std::initializer_list<QPushButton*> buttons) {
    // With a minimum width of 0, Qt layouts fall back to the button's minimumSizeHint. That undoes
    // makeButton's 10-pixel floor.
    for (QPushButton* b : buttons)
        b->setMinimumWidth(0);
}

// The layout is installed on owner at once. Margins are given left, top, right, bottom.
QVBoxLayout* column(QWidget* owner, int left = 0, int top = 0, int right = 0, int bottom = 0) {
    auto* l = new QVBoxLayout(owner);
    l->setContentsMargins(left, top, right, bottom);
    l->setSpacing(4);
    return l;
}

} // namespace

// The array's size must equal the number of entries listed. The entries are the window's
// TBCButtons in alphabetical order.
std::array<TBCButton*, 29> TfmTLMR::StyledButtons() const {
    return {btnAbout,
            btnAddDir,
            btnAddEpisodes,
            btnAddFile,
            btnChangeLanguage,
            btnClearAllSelectedItems,
            btnClearEpisodes,
            btnClearFiles,
            btnClearFind,
            btnClearFindEpisode,
            btnClearFindFile,
            btnExportText,
            btnForceRefresh,
            btnGetEpisodes,
            btnHistoryMenu,
            btnMoveSelEpisodesDOWN,
            btnMoveSelEpisodesUP,
            btnMoveSelFilesDOWN,
            btnMoveSelFilesUP,
            btnQuit,
            btnRemoveEpisodes,
            btnRemoveFile,
            btnRename,
            btnResetListSize,
            btnSearchSeries,
            btnSettings,
            btnSortEpisodes,
            btnSortFiles,
            btnWebsite};
}

// Builds the whole widget tree. Every member pointer used by the other handlers, such as
// connectIntake, is only valid after this has run.
void TfmTLMR::createComponents() {
    setMinimumSize(MainWindowMinWidth, MainWindowMinHeight);
    resize(MainWindowDesignWidth, MainWindowDesignHeight);
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    setCentralWidget(central);
    auto* centralLayout = column(central);

    splitterAll = new QSplitter(Qt::Horizontal, central);
    splitterAll->setObjectName(QStringLiteral("splitterAll"));
    splitterAll->setMinimumWidth(SplitterAllMinWidth);
    // Neither half can be dragged to zero width.
    splitterAll->setChildrenCollapsible(false);
    centralLayout->addWidget(splitterAll);

    // Left half: shows and details beside the episodes, the general buttons under them.
    splitterSideAllLEFT = new QWidget(splitterAll);
    splitterSideAllLEFT->setObjectName(QStringLiteral("splitterSideAllLEFT"));
    splitterSideAllLEFT->setMinimumWidth(SplitterSideAllLeftMinWidth);
    auto* leftLayout = column(splitterSideAllLEFT, 8, 8, 4, 8);

    SplitterShowsEpisodes = new QSplitter(Qt::Horizontal, splitterSideAllLEFT);
    SplitterShowsEpisodes->setObjectName(QStringLiteral("SplitterShowsEpisodes"));
    // 12 is the left panel's horizontal margins, 8 on the left plus 4 on the right, as set just
    // above.
    SplitterShowsEpisodes->setMinimumWidth(ShowsEpisodesMinWidth - 12);
    SplitterShowsEpisodes->setChildrenCollapsible(false);
    leftLayout->addWidget(SplitterShowsEpisodes, 1);

    PaiSplitterTVShows = new QWidget(SplitterShowsEpisodes);
    PaiSplitterTVShows->setObjectName(QStringLiteral("PaiSplitterTVShows"));
    PaiSplitterTVShows->setMinimumWidth(ShowsSideMinWidth);
    auto* showsLayout = column(PaiSplitterTVShows, 0, 0, 4, 0);
    HeaderTVShows = makeHeader(PaiSplitterTVShows, "HeaderTVShows");
    edSearchSeries = new QLineEdit(PaiSplitterTVShows);
    edSearchSeries->setObjectName(QStringLiteral("edSearchSeries"));
    edSearchSeries->setPlaceholderText(QStringLiteral("TV Show title"));
    btnSearchSeries = makeButton(PaiSplitterTVShows, "btnSearchSeries", QStringLiteral("Search"));
    btnHistoryMenu = makeButton(PaiSplitterTVShows, "btnHistoryMenu", QStringLiteral("History \u25BE"));
    lbSeriesFound = new QListWidget(PaiSplitterTVShows);
    lbSeriesFound->setObjectName(QStringLiteral("lbSeriesFound"));
    btnChangeLanguage = makeButton(PaiSplitterTVShows, "btnChangeLanguage", QStringLiteral("English"));
    HeaderTVShowDetails = makeHeader(PaiSplitterTVShows, "HeaderTVShowDetails");
    BannerFrame = new QFrame(PaiSplitterTVShows);
    BannerFrame->setObjectName(QStringLiteral("BannerFrame"));
    BannerFrame->setAutoFillBackground(true);
    BannerFrame->setMinimumHeight(60);
    BannerImage = makeLabel(BannerFrame, "BannerImage", QStringLiteral("Banner not available"));
    BannerImage->setAlignment(Qt::AlignCenter);
    // A one-pixel margin keeps the banner inside the frame's border.
    column(BannerFrame, 1, 1, 1, 1)->addWidget(BannerImage);
    LabelSeriesTitle = makeElideLabel(PaiSplitterTVShows, "LabelSeriesTitle");
    LabelFirstAired = makeElideLabel(PaiSplitterTVShows, "LabelFirstAired");
    LabelFirstAired->setUsualText(QStringLiteral("0000-00-00"));
    LabelNetwork = makeElideLabel(PaiSplitterTVShows, "LabelNetwork");
    LabelStatus = makeLabel(PaiSplitterTVShows, "LabelStatus");
    LabelStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    memoOverview = new QPlainTextEdit(PaiSplitterTVShows);
    memoOverview->setObjectName(QStringLiteral("memoOverview"));
    memoOverview->setReadOnly(true);
    urlProviderShow = makeElideLabel(PaiSplitterTVShows, "urlProviderShow");
    lblCopyProviderIDToClipboard = makeElideLabel(PaiSplitterTVShows, "lblCopyProviderIDToClipboard");
    btnForceRefresh = makeButton(PaiSplitterTVShows, "btnForceRefresh", QStringLiteral("Force Refresh"));
    btnGetEpisodes = makeButton(PaiSplitterTVShows, "btnGetEpisodes", QStringLiteral("Get Episodes"));

    showsLayout->addWidget(HeaderTVShows);
    showsLayout->addLayout(row({edSearchSeries, btnSearchSeries, btnHistoryMenu}));
    buttonsKeepTheirWidth({btnSearchSeries, btnHistoryMenu});
    edSearchSeries->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    showsLayout->addWidget(lbSeriesFound, 3);
    // The language button sits on the left, with Get Episodes pushed to the right edge.
    showsLayout->addLayout(row({btnChangeLanguage, btnGetEpisodes}, 1));
    showsLayout->addWidget(HeaderTVShowDetails);
    showsLayout->addWidget(BannerFrame);
    showsLayout->addWidget(LabelSeriesTitle);
    // The status stands at the panel's right edge.
    showsLayout->addLayout(row({LabelFirstAired, LabelNetwork, LabelStatus}, 2));
    showsLayout->addWidget(memoOverview, 2);
    // The two links need the panel's width; the refresh gets a row of its own under them.
    showsLayout->addLayout(row({urlProviderShow, lblCopyProviderIDToClipboard}, 1));
    // A stretch before the only button aligns Refresh to the right.
    showsLayout->addLayout(row({btnForceRefresh}, 0));
    buttonsKeepTheirWidth({btnForceRefresh});

    PairSplitterEpisodes = new QWidget(SplitterShowsEpisodes);
    PairSplitterEpisodes->setObjectName(QStringLiteral("PairSplitterEpisodes"));
    PairSplitterEpisodes->setMinimumWidth(EpisodesSideMinWidth);
    auto* episodesLayout = column(PairSplitterEpisodes, 4, 0, 0, 0);
    HeaderEpisodes = makeHeader(PairSplitterEpisodes, "HeaderEpisodes");
    rbAirDateSort = new QRadioButton(QStringLiteral("Aired order"), PairSplitterEpisodes);
    rbAirDateSort->setObjectName(QStringLiteral("rbAirDateSort"));
    rbAirDateSort->setChecked(true);
    rbDVDSortOrder = new QRadioButton(QStringLiteral("DVD order"), PairSplitterEpisodes);
    rbDVDSortOrder->setObjectName(QStringLiteral("rbDVDSortOrder"));
    cbContinuousNumbering = new QCheckBox(QStringLiteral("Continuous numbering"), PairSplitterEpisodes);
    cbContinuousNumbering->setObjectName(QStringLiteral("cbContinuousNumbering"));
    edFind = new QLineEdit(PairSplitterEpisodes);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("Filter episodes"));
    btnClearFind = makeButton(PairSplitterEpisodes, "btnClearFind", QStringLiteral("X"));
    LabelMatchingEpisodes = makeElideLabel(PairSplitterEpisodes, "LabelMatchingEpisodes");
    lbEpisodesFound = new QListWidget(PairSplitterEpisodes);
    lbEpisodesFound->setObjectName(QStringLiteral("lbEpisodesFound"));
    lbEpisodesFound->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LabelSelectedEpisodes = makeElideLabel(PairSplitterEpisodes, "LabelSelectedEpisodes");
    btnAddEpisodes =
        makeButton(PairSplitterEpisodes, "btnAddEpisodes", QStringLiteral("Add Selected Episode(s)"));
    btnExportText = makeButton(PairSplitterEpisodes, "btnExportText", QStringLiteral("Export"),
                               QStringLiteral("Export show information as text file"));

    episodesLayout->addWidget(HeaderEpisodes);
    // The side is too narrow for the order and the numbering in one row, or for the counters beside
    // the buttons: each gets a row of its own.
    episodesLayout->addLayout(row({rbAirDateSort, rbDVDSortOrder}, 2));
    episodesLayout->addLayout(row({cbContinuousNumbering}, 1));
    episodesLayout->addLayout(row({edFind, btnClearFind}));
    episodesLayout->addWidget(lbEpisodesFound, 1);
    episodesLayout->addLayout(row({LabelSelectedEpisodes, LabelMatchingEpisodes}, 1));
    episodesLayout->addLayout(row({btnExportText, btnAddEpisodes}, 1));
    buttonsKeepTheirWidth({btnExportText, btnAddEpisodes});

    btnQuit = makeButton(splitterSideAllLEFT, "btnQuit", QStringLiteral("Quit"));
    btnAbout = makeButton(splitterSideAllLEFT, "btnAbout", QStringLiteral("About"));
    btnWebsite = makeButton(splitterSideAllLEFT, "btnWebsite", QStringLiteral("Website"));
    btnSettings = makeButton(splitterSideAllLEFT, "btnSettings", QStringLiteral("Settings"));
    // Quit and About sit on the left, and Website and Settings on the right.
    leftLayout->addLayout(row({btnQuit, btnAbout, btnWebsite, btnSettings}, 2));

    // Right half: the two headers over the box of the Selected lists.
    splitterSideAllRIGHT = new QWidget(splitterAll);
    splitterSideAllRIGHT->setObjectName(QStringLiteral("splitterSideAllRIGHT"));
    splitterSideAllRIGHT->setMinimumWidth(SplitterSideAllRightMinWidth);
    auto* rightLayout = column(splitterSideAllRIGHT, 0, 8, 0, 0);
    // Zero spacing puts the headers row directly on top of the box.
    rightLayout->setSpacing(0);

    SelectedHeadersRow = new QWidget(splitterSideAllRIGHT);
    SelectedHeadersRow->setObjectName(QStringLiteral("SelectedHeadersRow"));
    HeaderSelectedEpisodes = makeHeader(SelectedHeadersRow, "HeaderSelectedEpisodes");
    HeaderSelectedFiles = makeHeader(SelectedHeadersRow, "HeaderSelectedFiles");
    // The row has no layout. Its two headers are placed by hand in placeSelectedHeaders.
    SelectedHeadersRow->setFixedHeight(HeaderSelectedEpisodes->minimumHeight());
    rightLayout->addWidget(SelectedHeadersRow);

    auto* boxHolder = new QHBoxLayout;
    boxHolder->setContentsMargins(BoxSelectedItemsInsetLeft, 0, BoxSelectedItemsInsetRight,
                                  BoxSelectedItemsInsetBottom);
    BoxSelectedItems = new QFrame(splitterSideAllRIGHT);
    BoxSelectedItems->setObjectName(QStringLiteral("BoxSelectedItems"));
    static_cast<QFrame*>(BoxSelectedItems)->setFrameShape(QFrame::StyledPanel);
    boxHolder->addWidget(BoxSelectedItems);
    rightLayout->addLayout(boxHolder, 1);

    // The box's border counts into the list divider's offset.
    const int boxBorder = static_cast<QFrame*>(BoxSelectedItems)->frameWidth();
    // Subtracting the border makes the splitter's outer edge lie SplitterSelectedItemsInset pixels
    // inside the box's outer edge. For example, an inset of 8 and a border of 1 give a margin of
    // 7.
    auto* boxLayout = column(BoxSelectedItems, SplitterSelectedItemsInset - boxBorder, 6,
                             SplitterSelectedItemsInset - boxBorder, 6);
    SplitterSelectedItems = new QSplitter(Qt::Horizontal, BoxSelectedItems);
    SplitterSelectedItems->setObjectName(QStringLiteral("SplitterSelectedItems"));
    SplitterSelectedItems->setChildrenCollapsible(false);
    boxLayout->addWidget(SplitterSelectedItems, 1);

    SplitterSelectedEpisodes = new QWidget(SplitterSelectedItems);
    SplitterSelectedEpisodes->setObjectName(QStringLiteral("SplitterSelectedEpisodes"));
    SplitterSelectedEpisodes->setMinimumWidth(SelectedSideMinWidth);
    auto* selEpLayout = column(SplitterSelectedEpisodes, 0, 0, 2, 0);
    sgSelectedEpisodes = makeGrid(SplitterSelectedEpisodes, "sgSelectedEpisodes");
    edFindEpisode = new QLineEdit(SplitterSelectedEpisodes);
    edFindEpisode->setObjectName(QStringLiteral("edFindEpisode"));
    edFindEpisode->setPlaceholderText(QStringLiteral("Filter"));
    btnClearFindEpisode = makeButton(SplitterSelectedEpisodes, "btnClearFindEpisode", QStringLiteral("X"));
    btnMoveSelEpisodesUP =
        makeButton(SplitterSelectedEpisodes, "btnMoveSelEpisodesUP", QStringLiteral("\u25B2"));
    btnMoveSelEpisodesDOWN =
        makeButton(SplitterSelectedEpisodes, "btnMoveSelEpisodesDOWN", QStringLiteral("\u25BC"));
    btnSortEpisodes = makeButton(SplitterSelectedEpisodes, "btnSortEpisodes", QStringLiteral("Sort"));
    btnRemoveEpisodes = makeButton(SplitterSelectedEpisodes, "btnRemoveEpisodes", QStringLiteral("Remove"));
    btnClearEpisodes = makeButton(SplitterSelectedEpisodes, "btnClearEpisodes", QStringLiteral("Clear"));
    selEpLayout->addLayout(row({btnSortEpisodes}, 0));
    selEpLayout->addLayout(row({edFindEpisode, btnClearFindEpisode}));
    selEpLayout->addWidget(sgSelectedEpisodes, 1);
    selEpLayout->addLayout(
        row({btnMoveSelEpisodesUP, btnMoveSelEpisodesDOWN, btnRemoveEpisodes, btnClearEpisodes}, 2));

    SplitterSelectedFiles = new QWidget(SplitterSelectedItems);
    SplitterSelectedFiles->setObjectName(QStringLiteral("SplitterSelectedFiles"));
    SplitterSelectedFiles->setMinimumWidth(SelectedSideMinWidth);
    auto* selFilesLayout = column(SplitterSelectedFiles, 2, 0, 0, 0);
    sgSelectedFiles = makeGrid(SplitterSelectedFiles, "sgSelectedFiles");
    // The files grid gets mouse move events even when no button is pressed.
    sgSelectedFiles->setMouseTracking(true);
    edFindFile = new QLineEdit(SplitterSelectedFiles);
    edFindFile->setObjectName(QStringLiteral("edFindFile"));
    edFindFile->setPlaceholderText(QStringLiteral("Filter"));
    btnClearFindFile = makeButton(SplitterSelectedFiles, "btnClearFindFile", QStringLiteral("X"));
    btnMoveSelFilesUP = makeButton(SplitterSelectedFiles, "btnMoveSelFilesUP", QStringLiteral("\u25B2"));
    btnMoveSelFilesDOWN = makeButton(SplitterSelectedFiles, "btnMoveSelFilesDOWN", QStringLiteral("\u25BC"));
    btnAddFile = makeButton(SplitterSelectedFiles, "btnAddFile", QStringLiteral("Add Files"),
                            QStringLiteral("Add file(s) to the \"Selected Files\" list"));
    btnAddDir = makeButton(SplitterSelectedFiles, "btnAddDir", QStringLiteral("Add Dirs"),
                           QStringLiteral("Add a directory to the \"Selected Files\" list\n"
                                          "(will include files in sub-directories!)"));
    btnSortFiles = makeButton(
        SplitterSelectedFiles, "btnSortFiles", QStringLiteral("Sort Files"),
        QStringLiteral("Try to sort files in the \"Selected Files\" list\n\n"
                       "For sorting TLMR will try to determine Season and Episode numbers.\n\n"
                       "Caution: when using mixed shows this may result in an undesired file order,\n"
                       "since the TV Show title is being ignored (not all files have the TV Show title)."));
    btnRemoveFile = makeButton(SplitterSelectedFiles, "btnRemoveFile", QStringLiteral("Remove"));
    btnClearFiles = makeButton(SplitterSelectedFiles, "btnClearFiles", QStringLiteral("Clear"));
    // A stretch before the buttons aligns the three intake buttons to the right.
    selFilesLayout->addLayout(row({btnAddFile, btnAddDir, btnSortFiles}, 0));
    selFilesLayout->addLayout(row({edFindFile, btnClearFindFile}));
    selFilesLayout->addWidget(sgSelectedFiles, 1);
    selFilesLayout->addLayout(row({btnMoveSelFilesUP, btnMoveSelFilesDOWN, btnRemoveFile, btnClearFiles}, 2));

    lblAutoDetectEnabled = makeLabel(BoxSelectedItems, "lblAutoDetectEnabled", QStringLiteral("AutoDetect"));
    lblAutoSortEnabled = makeLabel(BoxSelectedItems, "lblAutoSortEnabled", QStringLiteral("AutoSort"));
    lblCodecDetect = makeLabel(BoxSelectedItems, "lblCodecDetect", QStringLiteral("CodecDetect"));
    for (QLabel* l : {lblAutoDetectEnabled, lblAutoSortEnabled, lblCodecDetect})
        l->setCursor(Qt::PointingHandCursor);
    lblFoundMatches = makeElideLabel(BoxSelectedItems, "lblFoundMatches");
    LabelSelectedItems = makeElideLabel(BoxSelectedItems, "LabelSelectedItems");
    LabelSelectedItemsWarning = makeElideLabel(BoxSelectedItems, "LabelSelectedItemsWarning");
    btnClearAllSelectedItems =
        makeButton(BoxSelectedItems, "btnClearAllSelectedItems", QStringLiteral("Clear Lists"));
    btnResetListSize = makeButton(BoxSelectedItems, "btnResetListSize", QStringLiteral("Reset Size"));
    btnRename = makeButton(BoxSelectedItems, "btnRename", QStringLiteral("Cannot Rename"));
    btnRename->setEnabled(false);
    // The counters, the filter matches beside the switches, then the buttons: each row has room for
    // its longest texts.
    boxLayout->addLayout(row({LabelSelectedItemsWarning, LabelSelectedItems}, 2));
    // The match count sits on the left, with the three switches pushed to the right.
    boxLayout->addLayout(row({lblFoundMatches, lblAutoDetectEnabled, lblAutoSortEnabled, lblCodecDetect}, 1));
    // The three buttons are right-aligned.
    boxLayout->addLayout(row({btnResetListSize, btnClearAllSelectedItems, btnRename}, 0));
    buttonsKeepTheirWidth({btnResetListSize, btnClearAllSelectedItems, btnRename});

    // Resizes of these three widgets reach eventFilter, which calls the matching resize handler.
    for (QWidget* w : {static_cast<QWidget*>(splitterAll), static_cast<QWidget*>(SplitterSelectedEpisodes),
                       static_cast<QWidget*>(splitterSideAllRIGHT)})
        w->installEventFilter(this);
}

// After teardown has begun no handler runs. The event is always handed on to the base class, so it
// is never consumed here.
bool TfmTLMR::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && !m_destroyed) {
        if (watched == splitterAll)
            splitterAllResize();
        else if (watched == SplitterSelectedEpisodes)
            SplitterSelectedEpisodesResize();
        else if (watched == splitterSideAllRIGHT)
            splitterSideAllRIGHTResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns the first pane's size, or 0 for a splitter without panes.
int TfmTLMR::SplitterPosition(const QSplitter* splitter) {
    const QList<int> sizes = splitter->sizes();
    return sizes.isEmpty() ? 0 : sizes.first();
}

// Only two-pane splitters are changed, and their combined size is kept. Sizes {300, 500} with
// position 350 become {350, 450}.
void TfmTLMR::SetSplitterPosition(QSplitter* splitter, int position) {
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    splitter->setSizes({position, total - position});
}

// The splitter's x inside the box, which is the box layout's left margin.
int TfmTLMR::listDividerLeftOffset() const {
    return SplitterSelectedItems->geometry().left();
}

// x is the box's left edge. With x = 10 and an episodes header 200 wide, the files header starts
// at 209. With a box 600 wide, that header is 10 + 600 - 209 = 401 wide, so it ends at 610, the
// box's right edge.
void TfmTLMR::placeSelectedHeaders() {
    // The files header runs from the episodes header (overlapping it by one pixel) to the box's
    // right edge, as the resize arithmetic gives it.
    const int x = BoxSelectedItems->geometry().left();
    const int h = SelectedHeadersRow->height();
    const int filesX = x + HeaderSelectedEpisodes->width() - 1;
    HeaderSelectedEpisodes->setGeometry(x, 0, HeaderSelectedEpisodes->width(), h);
    HeaderSelectedFiles->setGeometry(filesX, 0, x + BoxSelectedItems->width() - filesX, h);
}

// Repainting is held off while the fonts change, so the window is drawn once at the end.
void TfmTLMR::ScaleFontsAndHeaders() {
    setUpdatesEnabled(false);
    ScaleControlFonts(*this);
    // The theme sets the buttons' own font again; the list items keep the height of the enlarged one.
    m_listItemFont = btnQuit->font();
    // Each header gets its idle and busy captions, and is set to the idle one.
    const std::pair<TBCLabel*, std::pair<const char*, const char*>> captions[] = {
        {HeaderTVShows, {"TV Shows", "Looking for TV Show(s)"}},
        {HeaderEpisodes, {"Episodes", "Retrieving TV Show Episode(s)"}},
        {HeaderSelectedEpisodes, {"Selected Episodes", "Adding Episode(s)"}},
        {HeaderSelectedFiles, {"Selected Files", "Importing Video File(s)"}},
        {HeaderTVShowDetails, {"TV Show Details", "Downloading TV Show Details"}},
    };
    for (const auto& [header, texts] : captions) {
        header->IdleCaption = QLatin1String(texts.first);
        header->BusyCaption = QLatin1String(texts.second);
        header->setText(header->IdleCaption);
    }
    setUpdatesEnabled(true);
}

// The height is measured once and cached. It stays 0, and is tried again on each call, until a
// list font has been stored. The measuring button uses btnQuit's caption and the saved font, and
// its size hint gives the height.
int TfmTLMR::ListItemHeight() const {
    // Measuring loads the font, which nothing on the first screen draws with.
    if (m_listItemHeight == 0 && m_listItemFont) {
        TBCButton button(btnQuit->text());
        button.setFont(*m_listItemFont);
        m_listItemHeight = button.sizeHint().height();
    }
    return m_listItemHeight;
}

// The left half goes back to its minimum width. Both inner dividers are placed by the layout math
// from current widths. Pending layout events are then processed without taking user input.
void TfmTLMR::btnResetListSizeClick() {
    SetSplitterPosition(splitterAll, splitterSideAllLEFT->minimumWidth());
    SetSplitterPosition(SplitterSelectedItems,
                        DefaultListDividerPosition(BoxSelectedItems->width(), listDividerLeftOffset()));
    SetSplitterPosition(SplitterShowsEpisodes, DefaultShowsEpisodesPosition(SplitterShowsEpisodes->width(),
                                                                            listDividerLeftOffset()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The header widths and the list divider come from the box width. Each resizeEvent ends in
// btnResetListSizeClick, so resizing the window also puts every divider back to its default place.
void TfmTLMR::FormResize() {
    const SelectedHeaderLayout headers =
        SelectedHeadersForBox(BoxSelectedItems->width(), listDividerLeftOffset());
    HeaderSelectedEpisodes->resize(headers.episodesHeaderWidth, HeaderSelectedEpisodes->height());
    HeaderSelectedFiles->resize(headers.filesHeaderWidth, HeaderSelectedFiles->height());
    placeSelectedHeaders();
    SetSplitterPosition(SplitterSelectedItems, headers.listDividerPosition);
    btnResetListSizeClick();
}

// Any resize of the outer splitter puts the list divider back at its default position.
void TfmTLMR::splitterAllResize() {
    SetSplitterPosition(SplitterSelectedItems,
                        DefaultListDividerPosition(BoxSelectedItems->width(), listDividerLeftOffset()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The episodes header width follows the divider offset and the episodes grid's width. The headers
// are then placed again.
void TfmTLMR::SplitterSelectedEpisodesResize() {
    HeaderSelectedEpisodes->resize(
        SelectedEpisodesHeaderWidth(listDividerLeftOffset(), sgSelectedEpisodes->width()),
        HeaderSelectedEpisodes->height());
    placeSelectedHeaders();
}

// Events are processed first so the widths read are current. A positive shortfall moves the list
// divider left by that amount. If 20 is reported, a divider at 400 moves to 380.
void TfmTLMR::splitterSideAllRIGHTResize() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int shortfall =
        SelectedSidesShortfall(SplitterSelectedFiles->width(), SplitterSelectedFiles->minimumWidth(),
                               SplitterSelectedEpisodes->width(), SplitterSelectedEpisodes->minimumWidth());
    if (shortfall > 0) {
        SetSplitterPosition(SplitterSelectedItems, SplitterPosition(SplitterSelectedItems) - shortfall);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Leaves maximised or full-screen state, shrinks to the minimum size, centres, and then resets the
// dividers.
void TfmTLMR::ResetWindowSize() {
    setWindowState(Qt::WindowNoState);
    // The state change may restore the old normal geometry; let it, then place the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    resize(minimumSize());
    CentreOnScreen();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    btnResetListSizeClick();
}

// Falls back to the primary screen, and does nothing when there is no screen at all. The frame
// size, which includes the window decorations, is what gets centred.
void TfmTLMR::CentreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(CentredWindowRect(screen->availableGeometry(), frameGeometry().size()).topLeft());
}

void TfmTLMR::Menu_ResetWindowSizingClick() {
    ResetWindowSize();
}

// The base class handles the event first. No layout work is done once teardown has begun.
void TfmTLMR::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!m_destroyed)
        FormResize();
}
