// The three pages of the preferences window and their controls.

#include "windows/preferences.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression. The names matter here: makeBox derives each header's name from its box
// name, and the last loop of createPages finds panels by the "Box" prefix.
template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

// A radio button is auto-exclusive only with sibling radio buttons under the same parent, which is
// why callers pass a separate group widget as parent for each pair.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption) {
    return named(new QRadioButton(caption, parent), name);
}

// Labels show file and provider texts: never rich text.
QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    // PlainText stops Qt from guessing rich text, so a path or provider text containing "<" or "&"
    // shows literally instead of being parsed as markup.
    auto* l = named(new QLabel(caption, parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A note under an option, in the accent colour: what the option does and what it affects. Its lines
// are broken by hand, so the layout knows its size and gives it all of it.
QLabel* note(QWidget* parent, const char* name, const QString& text) {
    // Built on label(), so a note is plain text too; its text carries its own "\n" breaks instead
    // of relying on word wrap.
    QLabel* l = label(parent, name, text);
    // The 20-pixel left margin indents the note under the option above it, and the 2-pixel bottom
    // margin parts it from the next row; callers that put a note in its own grid column or on the
    // same line as a control reset these to zero.
    l->setContentsMargins(20, 0, 0, 2);
    return l;
}

TBCButton* button(QWidget* parent, const char* name, const QString& caption) {
    return named(new TBCButton(caption, parent), name);
}

// Items are added in list order, so index 0 is the first caption; anything that stores or reads
// the current index depends on that order.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

// A box: a panel topped by a header label, placed by place; returns the layout for its contents.
QVBoxLayout* makeBox(QWidget* page, const char* name, const QString& caption,
                     const std::function<void(QFrame*)>& place) {
    // The panel is owned by page from the start; place only decides where it sits in the page's
    // layout.
    auto* panel = named(new QFrame(page), name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    // This outer layout becomes the panel's own layout, and the final loop of createPages casts
    // panel->layout() back to QVBoxLayout, which holds because every "Box" panel is built here.
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 6);
    auto* header = new GradientLabel(caption, panel);
    // mid(3) drops the first three characters of the box name, so "BoxMessages" gives a header
    // named "HeaderMessages"; because header names start with "Header", the final "^Box" search
    // never matches them.
    header->setObjectName(QStringLiteral("Header") + QLatin1String(name).mid(3));
    header->setAlignment(Qt::AlignCenter);
    header->setMinimumHeight(24);
    // A fixed vertical policy keeps the header at its hint height, at least 24 pixels, however
    // tall the panel is stretched.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outer->addWidget(header);
    auto* inner = new QVBoxLayout;
    // Contents go into this inner layout, inset 8 pixels at left and right, so they sit clear of
    // the frame while the header spans the full panel width.
    inner->setContentsMargins(8, 2, 8, 0);
    inner->setSpacing(3);
    outer->addLayout(inner);
    // place runs only after the panel is fully built, and it runs synchronously inside this call,
    // which is what lets both box overloads pass lambdas that capture their arguments by
    // reference.
    place(panel);
    return inner;
}

QVBoxLayout* box(QWidget* page, QGridLayout* grid, int row, int col, const char* name, const QString& caption,
                 int rowSpan = 1) {
    // The panel fills rowSpan grid rows starting at row, and always exactly one column.
    return makeBox(page, name, caption, [&](QFrame* panel) { grid->addWidget(panel, row, col, rowSpan, 1); });
}

// A box stacked in a column of boxes.
QVBoxLayout* box(QWidget* page, QVBoxLayout* column, const char* name, const QString& caption,
                 int stretch = 0, int index = -1) {
    // insertWidget with the default index of -1 appends the box to the column, while an index of 0
    // puts it at the top regardless of when it was created; stretch is the box's share of the
    // column's spare height.
    return makeBox(page, name, caption, [&](QFrame* panel) { column->insertWidget(index, panel, stretch); });
}

// Lays the widgets out left to right with no outer margin; by default a trailing stretch of 1
// packs them to the left, while passing false lets an expanding widget such as a line edit take
// the rest of the width.
QHBoxLayout* line(std::initializer_list<QWidget*> widgets, bool stretchEnd = true) {
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        l->addWidget(w);
    if (stretchEnd)
        l->addStretch(1);
    return l;
}

QTableWidget* editorGrid(QWidget* parent, const char* name, const QStringList& titles) {
    // Starts with no rows and one column per title, for example two columns for the character grid
    // and four for the AutoDetect links.
    auto* g = named(new QTableWidget(0, titles.size(), parent), name);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    // Every column shares the width equally unless a caller later fixes one, as the AutoDetect
    // links grid does.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Clicking any cell selects its whole row.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grids scroll; the window's designed minimum size is what bounds them.
    g->setMinimumHeight(80);
    return g;
}

// Page tabs of a fixed height.
class PageTabBar : public QTabBar {
public:
    // Every page tab gets this height, whatever its font or caption.
    static constexpr int TabHeight = 30;

protected:
    QSize tabSizeHint(int index) const override {
        // The width still comes from QTabBar, so it follows the caption, including the padding
        // spaces in the tab titles; only the height is overridden.
        QSize size = QTabBar::tabSizeHint(index);
        size.setHeight(TabHeight);
        return size;
    }
};

class PageControl : public QTabWidget {
public:
    // QTabWidget takes ownership of the bar, and the swap happens in the constructor, before any
    // tab is added, so all three tabs use the fixed height.
    explicit PageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabBar); }
};

} // namespace

// Builds the whole window in one pass: a tab control above a bottom row of two buttons, then the
// three pages in tab order, each page made of header-topped boxes. Each stored control is kept in
// a member, gets an object name equal to that member, and is parented to its page or to a group
// widget. It has to run before anything reads those members.
void TfmPreferences::createPages() {
    auto* main = new QVBoxLayout(this);
    // Stretch 1 gives the tab control all spare height, while the bottom row keeps its natural
    // height.
    pcPreferences = named(new PageControl(this), "pcPreferences");
    main->addWidget(pcPreferences, 1);
    btnResetToDefault = button(this, "btnResetToDefault", QStringLiteral("Reset All Settings to Default"));
    btnClose = button(this, "btnClose", QStringLiteral("Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnResetToDefault);
    // The stretch pushes Reset to the left edge and Close to the right edge.
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    main->addLayout(bottom);
    main->setSpacing(4);

    // Generic settings and auto-detection.
    tsGenericSettings = named(new QWidget, "tsGenericSettings");
    // The spaces around each tab title widen the tab, since PageTabBar fixes only the height.
    pcPreferences->addTab(tsGenericSettings, QStringLiteral("  Generic & AutoDetect Settings  "));
    auto* columns = new QHBoxLayout(tsGenericSettings);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // Equal stretch factors give the two columns of boxes the same width.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // p is the parent for the current page's controls and is reassigned before each later page is
    // built.
    QWidget* p = tsGenericSettings;

    // Boxes appended to left stack top to bottom in call order: Messages, File Handling, and later
    // Languages.
    auto* messages = box(p, left, "BoxMessages", QStringLiteral("Messages"));
    cbShowNotifications = check(p, "cbShowNotifications", QStringLiteral("Show notifications"));
    cbDisplayRenameWarning =
        check(p, "cbDisplayRenameWarning", QStringLiteral("Display warning before renaming"));
    cbShowRenameSummary = check(p, "cbShowRenameSummary", QStringLiteral("Show summary after renaming"));
    cbEnableHints = check(p, "cbEnableHints", QStringLiteral("Show hints"));
    for (QWidget* w : {cbShowNotifications, cbDisplayRenameWarning, cbShowRenameSummary, cbEnableHints})
        messages->addWidget(w);

    auto* files = box(p, left, "BoxFileHandling", QStringLiteral("File Handling"));
    cbAllwaysOverwrite = check(p, "cbAllwaysOverwrite", QStringLiteral("Always overwrite existing files"));
    cbNeverOverwriteNFOandIMG =
        check(p, "cbNeverOverwriteNFOandIMG", QStringLiteral("Never overwrite existing NFO and image files"));
    cbAutoSortFiles = check(p, "cbAutoSortFiles",
                            QStringLiteral("Always sort \"Selected Files\" when adding new "
                                           "files (by Season and Episode!)"));
    cbClearListsOnNewShow =
        check(p, "cbClearListsOnNewShow", QStringLiteral("Clear lists when selecting another show"));
    cbClearListsAfterRename =
        check(p, "cbClearListsAfterRename", QStringLiteral("Clear lists after renaming"));
    cbAllowAudioFiles = check(p, "cbAllowAudioFiles", QStringLiteral("Allow audio files"));
    cbRenameSimilarFiles =
        check(p, "cbRenameSimilarFiles", QStringLiteral("Rename files with a similar name (subtitles etc.)"));
    // The five entries keep a fixed order; only the current index tells them apart, so inserting
    // or reordering items changes what a stored index means.
    cbAfterFileMove =
        combo(p, "cbAfterFileMove",
              {QStringLiteral("MOVE original to the new location"),
               QStringLiteral("COPY to the new location, original remains UNTOUCHED"),
               QStringLiteral("COPY to the new location, original gets PREFIX \"Already moved - \""),
               QStringLiteral("COPY to the new location, MOVE original to subdirectory \"TLMR\""),
               QStringLiteral("COPY to the new location, MOVE original to TrashCan/RecycleBin")});
    // The casts are needed because a braced list in a range-for must deduce one element type, and
    // this list mixes checkboxes, labels and a combo box; the two notes are created inline so each
    // lands directly under the checkbox it explains.
    for (QWidget* w :
         {static_cast<QWidget*>(cbAllwaysOverwrite), static_cast<QWidget*>(cbNeverOverwriteNFOandIMG),
          static_cast<QWidget*>(
              note(p, "lblNeverOverwriteNFOandIMGSub",
                   QStringLiteral("(information files and artwork already in the target folder stay,\n"
                                  "even with \"Always overwrite existing files\")"))),
          static_cast<QWidget*>(cbAutoSortFiles),
          static_cast<QWidget*>(
              note(p, "lblAutoSortFilesSub", QStringLiteral("(switches off AutoDetect when adding files)"))),
          static_cast<QWidget*>(cbClearListsOnNewShow), static_cast<QWidget*>(cbClearListsAfterRename),
          static_cast<QWidget*>(cbAllowAudioFiles), static_cast<QWidget*>(cbRenameSimilarFiles),
          static_cast<QWidget*>(cbAfterFileMove)})
        files->addWidget(w);

    auto* logging = box(p, right, "BoxEventLogging", QStringLiteral("Event Logging"));
    cbRenameLog = check(
        p, "cbRenameLog",
        QStringLiteral("Create log file of renamed files (default: you will be asked where to store it)"));
    cbDefaultLogDir = check(p, "cbDefaultLogDir", QStringLiteral("Auto save Log in:"));
    lblRenameLogDir = label(p, "lblRenameLogDir", QString());
    // The label starts empty; its minimum width reserves room for a directory path, and the hand
    // cursor appears when the pointer is over it.
    lblRenameLogDir->setMinimumWidth(300);
    lblRenameLogDir->setCursor(Qt::PointingHandCursor);
    btnSelectLogDir = button(p, "btnSelectLogDir", QStringLiteral("Select Directory"));
    logging->addWidget(cbRenameLog);
    // The checkbox, path label and button share one row, packed to the left by line's trailing
    // stretch.
    logging->addLayout(line({cbDefaultLogDir, lblRenameLogDir, btnSelectLogDir}));

    auto* misc = box(p, right, "BoxMiscellaneous", QStringLiteral("Miscellaneous"));
    // The three items name the three pages in their tab order, indices 0 to 2.
    cbOpenSettingsWith = combo(p, "cbOpenSettingsWith",
                               {QStringLiteral("Generic Settings (default)"),
                                QStringLiteral("Show and Episode Info"), QStringLiteral("Renaming Rules")});
    cbCompactDB = check(p, "cbCompactDB", QStringLiteral("Compact database when closing"));
    cbSaveWindowPosition =
        check(p, "cbSaveWindowPosition", QStringLiteral("Restore window size and position"));
    btnResetWindowPosition = button(p, "btnResetWindowPosition", QStringLiteral("Reset windows"));
    // This caption label is neither stored in a member nor named; only its place in the row ties
    // it to the combo box.
    misc->addLayout(line({new QLabel(QStringLiteral("Open settings with:"), p), cbOpenSettingsWith}));
    misc->addWidget(cbCompactDB);
    misc->addLayout(line({cbSaveWindowPosition, btnResetWindowPosition}));

    // Index 0 inserts this box above Event Logging and Miscellaneous, although it is created after
    // them, and stretch 1 gives it the right column's spare height so its links grid can grow.
    auto* detect = box(p, right, "BoxAutoDetect", QStringLiteral("AutoDetect Options"), 1, 0);
    cbAutoDetectShow = check(p, "cbAutoDetectShow", QStringLiteral("Attempt AutoDetect when adding file(s)"));
    cbAutodetectAddToHistory =
        check(p, "cbAutodetectAddToHistory", QStringLiteral("Add detected shows to the history"));
    cbAutodetectAddToHardLinks = check(p, "cbAutodetectAddToHardLinks",
                                       QStringLiteral("Add detected matches to the AutoDetect links"));
    cbAutoDetectCurrentShowOnly =
        check(p, "cbAutoDetectCurrentShowOnly",
              QStringLiteral("Only look for season and episode of the selected show"));
    sgAutoDetectLinks = editorGrid(p, "sgAutoDetectLinks",
                                   {QStringLiteral("Show Title"), QStringLiteral("Linked to Show"),
                                    QStringLiteral("Data source"), QStringLiteral("Show ID")});
    // The two title columns share what the fixed provider and id columns leave.
    for (int c : {2, 3}) {
        sgAutoDetectLinks->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        sgAutoDetectLinks->setColumnWidth(c, 100);
    }
    // The combo box is a child of the links grid and starts hidden; it is not added to any layout
    // here, so its position and visibility are left to the code that uses it.
    sgAutoDetectCombobox = named(new QComboBox(sgAutoDetectLinks), "sgAutoDetectCombobox");
    sgAutoDetectCombobox->hide();
    btnAddAutodetectRow = button(p, "btnAddAutodetectRow", QStringLiteral("Add"));
    btnRemoveAutodetectRow = button(p, "btnRemoveAutodetectRow", QStringLiteral("Remove"));
    btnClearAutodetectRow = button(p, "btnClearAutodetectRow", QStringLiteral("Clear"));
    lblAutoDetectDupsWarning = named(
        new QLabel(QStringLiteral("Caution: \"Show Title\" is case-insensitive and must be unique!"), p),
        "lblAutoDetectDupsWarning");
    // Created early but added after cbAutoDetectShow, because layout order, not creation order,
    // decides where it appears.
    auto* autoDetectNote =
        note(p, "lblAutoDetectShowSub",
             QStringLiteral("(switches off sorting \"Selected Files\" when adding files)"));
    detect->addWidget(
        note(p, "lblAutoDetectExplain",
             QStringLiteral("AutoDetect reads show, season and episode from each added file's name\n"
                            "and puts the episode beside it; the links below tie a title to one show.")));
    detect->addWidget(cbAutoDetectShow);
    detect->addWidget(autoDetectNote);
    for (QWidget* w : {cbAutodetectAddToHistory, cbAutodetectAddToHardLinks, cbAutoDetectCurrentShowOnly})
        detect->addWidget(w);
    // Stretch 1 gives the grid all spare height inside the box, keeping the buttons and the
    // warning at the bottom.
    detect->addWidget(sgAutoDetectLinks, 1);
    detect->addLayout(line({btnAddAutodetectRow, btnRemoveAutodetectRow, btnClearAutodetectRow}));
    detect->addWidget(lblAutoDetectDupsWarning);

    // Appended after File Handling, so Languages is the third box in the left column.
    auto* languages = box(p, left, "BoxLanguages", QStringLiteral("Languages"));
    cbDefaultLanguage = named(new QComboBox(p), "cbDefaultLanguage");
    btnRemoveUnusedLanguages = button(p, "btnRemoveUnusedLanguages", QStringLiteral("Only Used Languages"));
    btnResetLanguages = button(p, "btnResetLanguages", QStringLiteral("Default Languages"));
    languages->addLayout(line({new QLabel(QStringLiteral("Default language:"), p), cbDefaultLanguage,
                               btnRemoveUnusedLanguages, btnResetLanguages}));
    languages->addWidget(
        note(p, "lblLanguagesHint",
             QStringLiteral("\"Only Used Languages\" deletes the languages no stored show uses\n"
                            "(English stays); \"Default Languages\" brings the full list back.")));
    // The stretch after the last box keeps the left boxes at the top at their natural heights; the
    // right column needs none, because the AutoDetect box takes its spare height.
    left->addStretch(1);

    // Show and episode information.
    tsDataSettings = named(new QWidget, "tsDataSettings");
    pcPreferences->addTab(tsDataSettings, QStringLiteral("  Show and Episode Info  "));
    auto* g2 = new QGridLayout(tsDataSettings);
    p = tsDataSettings;

    // Spans four grid rows in column 0, level with the four boxes stacked in column 1 (rows 0 to
    // 3).
    auto* history = box(p, g2, 0, 0, "BoxTVShowHistory", QStringLiteral("TV Show History"), 4);
    lbHistory = named(new QListWidget(p), "lbHistory");
    lbHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnRemoveHistoryLines = button(p, "btnRemoveHistoryLines", QStringLiteral("Remove Selected"));
    btnClearHistory = button(p, "btnClearHistory", QStringLiteral("Clear All"));
    // Stretch 1 lets the history list fill the tall box above its buttons.
    history->addWidget(lbHistory, 1);
    history->addLayout(line({btnRemoveHistoryLines, btnClearHistory}));

    auto* providers = box(p, g2, 0, 1, "BoxDataProviders", QStringLiteral("Data Sources"));
    cbTheMovieDB = check(p, "cbTheMovieDB", QStringLiteral("The MovieDB"));
    cbTheTVDB = check(p, "cbTheTVDB", QStringLiteral("TheTVDB"));
    cbTVMaze = check(p, "cbTVMaze", QStringLiteral("TVMaze"));
    cbGrabMissingFromTVDB =
        check(p, "cbGrabMissingFromTVDB", QStringLiteral("Fetch missing artwork from TheTVDB"));
    // Each source's note beside its box, the notes in a column.
    auto* sourceGrid = new QGridLayout;
    sourceGrid->setContentsMargins(0, 0, 0, 0);
    sourceGrid->setHorizontalSpacing(12);
    sourceGrid->setColumnStretch(1, 1);
    providers->addLayout(sourceGrid);
    // Each pair ties a source checkbox to its note, and the array order sets the row order in the
    // grid.
    const std::pair<QCheckBox*, QLabel*> sources[] = {
        {cbTheMovieDB,
         note(p, "lblTheMovieDB", QStringLiteral("asked only with TALLOWMERE_TMDB_API_KEY set"))},
        {cbTheTVDB,
         note(p, "lblTheTVDB", QStringLiteral("DVD order too; asked only with TALLOWMERE_TVDB_API_KEY"))},
        {cbTVMaze, note(p, "lblTVMaze", QStringLiteral("English only; needs no key"))},
        {cbGrabMissingFromTVDB,
         note(p, "lblGrabMissingFromTVDBSub", QStringLiteral("(for TMDB and TVMaze shows without them)"))}};
    int sourceRow = 0;
    for (const auto& [source, sourceNote] : sources) {
        // note() indents for placement under an option; here the grid column already separates the
        // note from its checkbox, so the margins are cleared.
        sourceNote->setContentsMargins(0, 0, 0, 0);
        sourceGrid->addWidget(source, sourceRow, 0);
        // Post-increment puts the four pairs in rows 0 to 3.
        sourceGrid->addWidget(sourceNote, sourceRow++, 1);
    }

    auto* searching = box(p, g2, 1, 1, "BoxSearchingTVShow", QStringLiteral("Searching TV Shows"));
    cbEnhancedSearch = check(p, "cbEnhancedSearch", QStringLiteral("Clean up Search Results"));
    cbAutoDownloadEpisodes =
        check(p, "cbAutoDownloadEpisodes", QStringLiteral("Get episodes when a show is selected"));
    searching->addWidget(cbEnhancedSearch);
    searching->addWidget(cbAutoDownloadEpisodes);

    auto* retrieving = box(p, g2, 2, 1, "BoxRetrievingData", QStringLiteral("Retrieving Show Data"));
    seCacheExpiresDays = named(new QSpinBox(p), "seCacheExpiresDays");
    // The spin box accepts only values between the two limits, so whatever it reports stays in
    // that range.
    seCacheExpiresDays->setRange(MinDateExpirationDays, MaxDateExpirationDays);
    cbTVShowYearFirstSeasonFirstEpisode =
        check(p, "cbTVShowYearFirstSeasonFirstEpisode",
              QStringLiteral("Show year from the first episode of season 1"));
    cbEnableffProbe = check(p, "cbEnableffProbe",
                            QStringLiteral("Enable FFprobe (slower, required for Audio/Video detection)"));
    retrieving->addLayout(
        line({new QLabel(QStringLiteral("Cached data expire after (days):"), p), seCacheExpiresDays}));
    retrieving->addWidget(cbTVShowYearFirstSeasonFirstEpisode);
    retrieving->addWidget(
        note(p, "lblTVShowYearFirstSeasonFirstEpisodeSub",
             QStringLiteral("(the year in the show list and in new names: the air date of S01E01)")));
    retrieving->addWidget(cbEnableffProbe);

    auto* display = box(p, g2, 3, 1, "BoxInformationDisplay", QStringLiteral("Information Display"));
    // Three display modes in fixed order, indices 0 to 2; the notes below refer to the first
    // caption by name.
    cbDisplayNewFilename = combo(p, "cbDisplayNewFilename",
                                 {QStringLiteral("New filename (formatted)"),
                                  QStringLiteral("Show Name, Season, Episode, Title"),
                                  QStringLiteral("Season, Episode, Title")});
    cbEnableInlineFilenameEditing = check(p, "cbEnableInlineFilenameEditing",
                                          QStringLiteral("Allow editing the new filename in the list"));
    cbRemoveColonFromShowName =
        check(p, "cbRemoveColonFromShowName", QStringLiteral("Remove colons from show names"));
    // Giving each pair of radio buttons its own parent widget keeps the order choice and the
    // numbering choice independent, since exclusivity applies only among siblings.
    auto* orderGroup = new QWidget(p);
    rbDefaultAiredOrder = radio(orderGroup, "rbDefaultAiredOrder", QStringLiteral("Aired order"));
    rbDefaultDVDOrder = radio(orderGroup, "rbDefaultDVDOrder", QStringLiteral("DVD order"));
    auto* orderLayout = line({rbDefaultAiredOrder, rbDefaultDVDOrder});
    // Setting the layout reparents its widgets to orderGroup, and line's trailing stretch packs
    // the two buttons to the left.
    orderGroup->setLayout(orderLayout);
    auto* numberingGroup = new QWidget(p);
    rbNumberingBySeason = radio(numberingGroup, "rbNumberingBySeason", QStringLiteral("Numbering by season"));
    rbDefaultContEpisodeNumbering =
        radio(numberingGroup, "rbDefaultContEpisodeNumbering", QStringLiteral("Continuous numbering"));
    numberingGroup->setLayout(line({rbNumberingBySeason, rbDefaultContEpisodeNumbering}));
    QLabel* displayNote =
        note(p, "lblEDisplayEpisodesAsSub", QStringLiteral("(the new names stay the same)"));
    // This note sits inline after the combo box, so note()'s indent is cleared.
    displayNote->setContentsMargins(0, 0, 0, 0);
    display->addLayout(
        line({new QLabel(QStringLiteral("Display episodes as:"), p), cbDisplayNewFilename, displayNote}));
    display->addWidget(cbEnableInlineFilenameEditing);
    display->addWidget(note(p, "lblEnableInlineFilenameEditingSub",
                            QStringLiteral("(F2 or a double click edits it; only with \"New filename "
                                           "(formatted)\", the others show no filename)")));
    display->addWidget(cbRemoveColonFromShowName);
    // Order and numbering side by side.
    display->addLayout(line({orderGroup, numberingGroup}));

    // Renaming rules.
    tsRenamingRules = named(new QWidget, "tsRenamingRules");
    pcPreferences->addTab(tsRenamingRules, QStringLiteral("  Renaming Rules  "));
    // The grid places the special characters box over rows 0 and 1 of column 0, metadata and
    // renaming options in rows 0 and 1 of column 1, and the filename format box in row 2.
    auto* g3 = new QGridLayout(tsRenamingRules);
    g3->setContentsMargins(6, 6, 6, 6);
    g3->setSpacing(4);
    p = tsRenamingRules;

    auto* special = box(p, g3, 0, 0, "BoxSpecialChars", QStringLiteral("Replace Special Characters"), 2);
    sgReplaceChars =
        editorGrid(p, "sgReplaceChars", {QStringLiteral("Character"), QStringLiteral("Replacement")});
    btnAddChar = button(p, "btnAddChar", QStringLiteral("Add"));
    btnRemoveChar = button(p, "btnRemoveChar", QStringLiteral("Remove"));
    btnClearCharGrid = button(p, "btnClearCharGrid", QStringLiteral("Clear"));
    btnDefaultChar = button(p, "btnDefaultChar", QStringLiteral("Default"));
    special->addWidget(sgReplaceChars, 1);
    special->addLayout(line({btnAddChar, btnRemoveChar, btnClearCharGrid, btnDefaultChar}));

    auto* metadata = box(p, g3, 0, 1, "BoxMetadataoptions", QStringLiteral("Metadata Options"));
    cbAddMetaData = check(p, "cbAddMetaData", QStringLiteral("Update or Add MetaData in video file"));
    lblAddMetaData = named(new QLabel(QStringLiteral("Title:"), p), "lblAddMetaData");
    // titleGroup holds the caption, both title radios and the format edit, so the two radios are
    // exclusive only with each other.
    auto* titleGroup = new QWidget(p);
    cbMetaDataTitleIsFilename =
        radio(titleGroup, "cbMetaDataTitleIsFilename", QStringLiteral("New filename"));
    cbMetaDataTitleIsFormatString =
        radio(titleGroup, "cbMetaDataTitleIsFormatString", QStringLiteral("Format:"));
    edMetaDataTitleFormatString = named(new QLineEdit(titleGroup), "edMetaDataTitleFormatString");
    titleGroup->setLayout(line({lblAddMetaData, cbMetaDataTitleIsFilename, cbMetaDataTitleIsFormatString,
                                edMetaDataTitleFormatString},
                               false));
    metadata->addWidget(cbAddMetaData);
    metadata->addWidget(titleGroup);

    auto* renaming = box(p, g3, 1, 1, "BoxRenamingOptions", QStringLiteral("Renaming Options"));
    // Five capitalisation modes in a fixed order, indices 0 to 4.
    cbCapsTitles =
        combo(p, "cbCapsTitles",
              {QStringLiteral("Do not change"), QStringLiteral("First character of the first word"),
               QStringLiteral("First Letter Of All Words"), QStringLiteral("ALL UPPERCASE"),
               QStringLiteral("all lowercase")});
    // Its own parent again, so the two extension radios are exclusive with each other and with no
    // other radio on the page.
    auto* extGroup = new QWidget(p);
    cbExtAllLowerCase = radio(extGroup, "cbExtAllLowerCase", QStringLiteral("extension in lowercase"));
    cbExtAllUpperCase = radio(extGroup, "cbExtAllUpperCase", QStringLiteral("EXTENSION IN UPPERCASE"));
    extGroup->setLayout(line({cbExtAllLowerCase, cbExtAllUpperCase}));
    cbSeasonsMinimumLen =
        check(p, "cbSeasonsMinimumLen", QStringLiteral("Season and episode numbers at least 2 digits"));
    cbNoLeadingZeroSeasonZero =
        check(p, "cbNoLeadingZeroSeasonZero", QStringLiteral("No leading zero for season 0"));
    cbIgnoreSeason0forEpisodesNumber = check(p, "cbIgnoreSeason0forEpisodesNumber",
                                             QStringLiteral("Ignore season 0 for the episode number width"));
    cbReplaceH264 = check(p, "cbReplaceH264", QStringLiteral("Write H264/H265 as x264/x265"));
    cbSetDateEpisode =
        check(p, "cbSetDateEpisode", QStringLiteral("Set file date to the episode's first aired date"));
    cbSaveBannerAndNFO =
        check(p, "cbSaveBannerAndNFO", QStringLiteral("Save show information file and artwork"));
    cbSaveEpisodeNFO = check(p, "cbSaveEpisodeNFO", QStringLiteral("Save episode information file"));
    renaming->addLayout(line({new QLabel(QStringLiteral("Titles:"), p), cbCapsTitles}));
    // The group of extension radios comes first, then the checkboxes; the casts give the braced
    // list one element type.
    for (QWidget* w : {extGroup, static_cast<QWidget*>(cbSeasonsMinimumLen),
                       static_cast<QWidget*>(cbNoLeadingZeroSeasonZero),
                       static_cast<QWidget*>(cbIgnoreSeason0forEpisodesNumber),
                       static_cast<QWidget*>(cbReplaceH264), static_cast<QWidget*>(cbSetDateEpisode),
                       static_cast<QWidget*>(cbSaveBannerAndNFO), static_cast<QWidget*>(cbSaveEpisodeNFO)})
        renaming->addWidget(w);

    auto* format = box(p, g3, 2, 0, "BoxFilenameFormat", QStringLiteral("Filename Format"));
    g3->addWidget(format->parentWidget(), 2, 0, 1, 2);
    edFilenameFormat = named(new QLineEdit(p), "edFilenameFormat");
    btnSelectPredefinedFormat = button(p, "btnSelectPredefinedFormat", QStringLiteral("Predefined \u25BE"));
    // The menus belong to the window, not the page; they are popups and are not placed in any
    // layout here.
    menuFileFormatExamples = named(new QMenu(this), "menuFileFormatExamples");
    lblOneEpisode = label(p, "lblOneEpisode", QStringLiteral("(1)"));
    lblTwoEpisodes = label(p, "lblTwoEpisodes", QStringLiteral("(2)"));
    lblFormatExample = label(p, "lblFormatExample", QString());
    lblFormatExampleMulti = label(p, "lblFormatExampleMulti", QString());
    lblFormatExampleBasedOn =
        label(p, "lblFormatExampleBasedOn",
              QStringLiteral(
                  "* Based on \"Stargate SG-1\", 1997, Season 2, Episode 7, \"Message in a bottle\", 5.1 AC3 "
                  "(6ch), 720p (1280x720) H264, MP4 file (2nd: Season 2, Episode 8, \"Family\")"));
    cbMoveToFolder = check(p, "cbMoveToFolder", QStringLiteral("Move files into folders:"));
    edMoveToFolderFormat = named(new QLineEdit(p), "edMoveToFolderFormat");
    btnSelectPredefinedDirFormat =
        button(p, "btnSelectPredefinedDirFormat", QStringLiteral("Predefined \u25BE"));
    menuDirFormatExamples = named(new QMenu(this), "menuDirFormatExamples");
    lblBasePath = label(p, "lblBasePath", QString());
    // Same minimum width as the log directory label, reserving room for a path.
    lblBasePath->setMinimumWidth(300);
    lblPathExample = label(p, "lblPathExample", QString());
    btnMoveToFolderBasePath = button(p, "btnMoveToFolderBasePath", QStringLiteral("Base Directory"));
    btnMoveToFolderDefault = button(p, "btnMoveToFolderDefault", QStringLiteral("X"));
    btnShowFormatHelp = button(p, "btnShowFormatHelp", QStringLiteral("Show Format Help"));
    // Both path labels show a hand cursor, like lblRenameLogDir.
    for (QLabel* l : {lblBasePath, lblPathExample})
        l->setCursor(Qt::PointingHandCursor);
    // Without the trailing stretch, the filename edit expands to fill the row between its caption
    // and the buttons.
    format->addLayout(line({new QLabel(QStringLiteral("Filename:"), p), edFilenameFormat,
                            btnSelectPredefinedFormat, btnShowFormatHelp},
                           false));
    // Each example label follows its "(1)" or "(2)" marker on its own row, and both start empty.
    format->addLayout(line({lblOneEpisode, lblFormatExample}));
    format->addLayout(line({lblTwoEpisodes, lblFormatExampleMulti}));
    format->addWidget(lblFormatExampleBasedOn);
    format->addLayout(line({cbMoveToFolder, edMoveToFolderFormat, btnSelectPredefinedDirFormat}, false));
    format->addLayout(line({btnMoveToFolderBasePath, btnMoveToFolderDefault, lblBasePath}));
    format->addLayout(line({new QLabel(QStringLiteral("Folder:"), p), lblPathExample}));

    // A box taller than its contents keeps them under its header; only lists and grids grow.
    for (QFrame* panel : findChildren<QFrame*>(QRegularExpression(QStringLiteral("^Box")))) {
        // A panel with no list, grid or other scroll area among its descendants gets a final
        // stretch in its outer layout, after the inner contents, so when the grid makes it taller
        // the spare space gathers at the bottom instead of spreading its rows apart.
        if (panel->findChildren<QAbstractScrollArea*>().isEmpty())
            static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
    }
}
