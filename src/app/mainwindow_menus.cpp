// The main window's menus, its keyboard shortcuts and the search options of the history menus.

#include "app/mainwindow.h"
#include "app/popupmenu.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "windows/preferences.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Builds the main window's menu bar, its popup menus, its keyboard shortcuts and the signal
// connections for their items. Most items are made through small helpers that give each action an
// object name equal to its member name. The search options exist twice, in the History popup and
// in the History menu of the bar. Both copies feed one handler, which writes the preferences and
// then sets the check marks of both copies from those preferences. createMenus builds the History
// menu before it calls createSearchOptionMenus, because that function adds a submenu to it.
QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Returns the separator as an action, so that it can be named and kept in a member like an item.
QAction* addLine(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

// A checkable QAction toggles its own check state before it emits triggered, so the handler reads
// the new state.
QAction* addOption(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = addItem(menu, name, caption);
    a->setCheckable(true);
    return a;
}

// Shared quoted list names for the captions; for example, "Sort " + SelectedFilesName gives Sort
// "Selected Files".
const QString SelectedEpisodesName = QStringLiteral("\"Selected Episodes\"");
const QString SelectedFilesName = QStringLiteral("\"Selected Files\"");

} // namespace

// The bar is handed to the window through setMenuBar. The popup menus created below are parented
// to the window, so both are deleted with it.
void TfmTLMR::createMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    CommonMenu_Files = MainMenu->addMenu(QStringLiteral("File"));
    CommonMenu_Files->setObjectName(QStringLiteral("CommonMenu_Files"));
    CommonMenu_AddFiles = addItem(CommonMenu_Files, "CommonMenu_AddFiles", QStringLiteral("Add File(s)"));
    CommonMenu_AddDir = addItem(CommonMenu_Files, "CommonMenu_AddDir", QStringLiteral("Add Directory"));
    CommonMenu_Files->addSeparator();
    CommonMenu_SortFiles =
        addItem(CommonMenu_Files, "CommonMenu_SortFiles", QStringLiteral("Sort ") + SelectedFilesName);
    CommonMenu_SelectAllFiles = addItem(CommonMenu_Files, "CommonMenu_SelectAllFiles",
                                        QStringLiteral("Select All Files in ") + SelectedFilesName);
    CommonMenu_SelectInverseFiles =
        addItem(CommonMenu_Files, "CommonMenu_SelectInverseFiles", QStringLiteral("Inverse Selection"));
    CommonMenu_DeselectAllFiles = addItem(CommonMenu_Files, "CommonMenu_DeselectAllFiles",
                                          QStringLiteral("Deselect All Files in ") + SelectedFilesName);
    CommonMenu_RemoveSelectedFiles =
        addItem(CommonMenu_Files, "CommonMenu_RemoveSelectedFiles",
                QStringLiteral("Remove Selected Files from ") + SelectedFilesName);
    CommonMenu_RemoveAllFiles =
        addItem(CommonMenu_Files, "CommonMenu_RemoveAllFiles", QStringLiteral("Clear ") + SelectedFilesName);
    CommonMenu_RemoveAllFilesEpisodes = addItem(CommonMenu_Files, "CommonMenu_RemoveAllFilesEpisodes",
                                                QStringLiteral("Clear ") + SelectedEpisodesName +
                                                    QStringLiteral(" and ") + SelectedFilesName);
    CommonMenu_Files->addSeparator();
    CommonMenu_RenameFiles =
        addItem(CommonMenu_Files, "CommonMenu_RenameFiles", QStringLiteral("Cannot Rename"));
    // Starts disabled with a placeholder caption. The Selected lists' counter callback later sets
    // its text and enabled state.
    CommonMenu_RenameFiles->setEnabled(false);
    // These separators are kept in members, unlike the unnamed separators added with addSeparator.
    NotApple_FileLine5 = addLine(CommonMenu_Files, "NotApple_FileLine5");
    NotApple_Preferences = addItem(CommonMenu_Files, "NotApple_Preferences", QStringLiteral("Preferences"));
    NotApple_ResetWindowSize = addItem(CommonMenu_Files, "NotApple_ResetWindowSize",
                                       QStringLiteral("Default Window Size and Position"));
    NotApple_ShowAutoDetectLog =
        addItem(CommonMenu_Files, "NotApple_ShowAutoDetectLog", QStringLiteral("Open AutoDetect Log Window"));
    NotApple_FileLine6 = addLine(CommonMenu_Files, "NotApple_FileLine6");
    NotApple_Exit = addItem(CommonMenu_Files, "NotApple_Exit", QStringLiteral("Exit"));

    // The Episodes menu holds two groups: the found episodes, then the Selected Episodes list.
    CommonMenu_Episodes = MainMenu->addMenu(QStringLiteral("Episodes"));
    CommonMenu_Episodes->setObjectName(QStringLiteral("CommonMenu_Episodes"));
    CommonMenu_AddEpisodes =
        addItem(CommonMenu_Episodes, "CommonMenu_AddEpisodes", QStringLiteral("Add Selected Episode(s)"));
    CommonMenu_AddAllEpisodes =
        addItem(CommonMenu_Episodes, "CommonMenu_AddAllEpisodes", QStringLiteral("Add All Episodes"));
    CommonMenu_AddAllNormalEpisodes = addItem(CommonMenu_Episodes, "CommonMenu_AddAllNormalEpisodes",
                                              QStringLiteral("Add All Normal Episodes"));
    CommonMenu_Episodes->addSeparator();
    CommonMenu_SelectAllFoundEpisodes = addItem(CommonMenu_Episodes, "CommonMenu_SelectAllFoundEpisodes",
                                                QStringLiteral("Select All Episodes"));
    CommonMenu_SelectAllNormalEpisodes = addItem(CommonMenu_Episodes, "CommonMenu_SelectAllNormalEpisodes",
                                                 QStringLiteral("Select All Normal Episodes"));
    CommonMenu_SelectInverseEpisodes =
        addItem(CommonMenu_Episodes, "CommonMenu_SelectInverseEpisodes", QStringLiteral("Select Inverse"));
    CommonMenu_DeselectAllFoundEpisodes =
        addItem(CommonMenu_Episodes, "CommonMenu_DeselectAllFoundEpisodes", QStringLiteral("Deselect All"));
    CommonMenu_Episodes->addSeparator();
    CommonMenu_SortEpisodes = addItem(CommonMenu_Episodes, "CommonMenu_SortEpisodes",
                                      QStringLiteral("Sort ") + SelectedEpisodesName);
    CommonMenu_SelectAllEpisodes = addItem(CommonMenu_Episodes, "CommonMenu_SelectAllEpisodes",
                                           QStringLiteral("Select All Episodes in ") + SelectedEpisodesName);
    CommonMenu_DeselectAllEpisodes =
        addItem(CommonMenu_Episodes, "CommonMenu_DeselectAllEpisodes",
                QStringLiteral("Deselect All Episodes in ") + SelectedEpisodesName);
    CommonMenu_RemoveSelectedEpisodes =
        addItem(CommonMenu_Episodes, "CommonMenu_RemoveSelectedEpisodes",
                QStringLiteral("Remove Selected Episodes from ") + SelectedEpisodesName);
    CommonMenu_RemoveAllEpisodes = addItem(CommonMenu_Episodes, "CommonMenu_RemoveAllEpisodes",
                                           QStringLiteral("Clear ") + SelectedEpisodesName);
    CommonMenu_RemoveAllEpisodesFiles = addItem(CommonMenu_Episodes, "CommonMenu_RemoveAllEpisodesFiles",
                                                QStringLiteral("Clear ") + SelectedEpisodesName +
                                                    QStringLiteral(" and ") + SelectedFilesName);

    CommonMenu_History = MainMenu->addMenu(QStringLiteral("History"));
    CommonMenu_History->setObjectName(QStringLiteral("CommonMenu_History"));
    CommonMenu_SearchLanguage = MainMenu->addMenu(QStringLiteral("Search Language"));
    CommonMenu_SearchLanguage->setObjectName(QStringLiteral("CommonMenu_SearchLanguage"));
    // An entry until the languages fill the menu when first shown, so that it opens.
    CommonMenu_SearchLanguage->addAction(QStringLiteral("English"));
    connect(CommonMenu_SearchLanguage, &QMenu::aboutToShow, this, &TfmTLMR::fillLanguageMenus);

    NotApple_Help = MainMenu->addMenu(QStringLiteral("Help"));
    NotApple_Help->setObjectName(QStringLiteral("NotApple_Help"));
    // The Help menu of the visible bar holds only About.
    NotApple_About = addItem(NotApple_Help, "NotApple_About", QStringLiteral("About"));

    // The application menu of another platform; its items share the handlers of the visible ones.
    AppleMenu = MainMenu->addMenu(QStringLiteral("Tallowmere"));
    AppleMenu->setObjectName(QStringLiteral("AppleMenu"));
    Apple_About = addItem(AppleMenu, "Apple_About", QStringLiteral("About"));
    Apple_Preferences = addItem(AppleMenu, "Apple_Preferences", QStringLiteral("Preferences"));
    Apple_ResetWindowSizing =
        addItem(AppleMenu, "Apple_ResetWindowSizing", QStringLiteral("Default Window Size and Position"));
    Apple_ShowAutoDetectLog =
        addItem(AppleMenu, "Apple_ShowAutoDetectLog", QStringLiteral("Open AutoDetect Log Window"));

    // Shortcuts of the form itself; FormCreate sets the others.
    NotApple_About->setShortcut(QKeySequence(Qt::Key_F1));
    // F3 opens the AutoDetect log and F9 renames. These sit on the NotApple items and on the
    // shared Rename item.
    NotApple_ShowAutoDetectLog->setShortcut(QKeySequence(Qt::Key_F3));
    CommonMenu_RenameFiles->setShortcut(QKeySequence(Qt::Key_F9));

    // Must come after CommonMenu_History exists, because the main search options are added to it
    // as a submenu.
    createSearchOptionMenus();

    menuLanguages = new QMenu(this);
    menuLanguages->setObjectName(QStringLiteral("menuLanguages"));
    // The placeholder is named so that it can be found by name among the language entries.
    menuLanguages->addAction(QStringLiteral("English"))
        ->setObjectName(QStringLiteral("menuLanguagesPlaceholder"));
    // Both language menus use the same filler on aboutToShow.
    connect(menuLanguages, &QMenu::aboutToShow, this, &TfmTLMR::fillLanguageMenus);
    // These three popup menus start empty; only their object names are set here.
    menuSelectedFiles = new QMenu(this);
    menuSelectedFiles->setObjectName(QStringLiteral("menuSelectedFiles"));
    menuMergeEpisodes = new QMenu(this);
    menuMergeEpisodes->setObjectName(QStringLiteral("menuMergeEpisodes"));
    menuEpisodes = new QMenu(this);
    menuEpisodes->setObjectName(QStringLiteral("menuEpisodes"));

    // The menu bar may be hidden, and Qt then disables its shortcuts: the window carries every item
    // with a shortcut itself.
    for (QAction* a : {CommonMenu_AddFiles, CommonMenu_AddDir, CommonMenu_SortFiles,
                       CommonMenu_RemoveAllFilesEpisodes, NotApple_Exit, CommonMenu_SortEpisodes,
                       NotApple_About, NotApple_ShowAutoDetectLog, CommonMenu_RenameFiles})
        addAction(a);

    // Each visible item and its counterpart in the application menu share one slot.
    connect(NotApple_Exit, &QAction::triggered, this, &TfmTLMR::btnQuitClick);
    for (QAction* a : {NotApple_Preferences, Apple_Preferences})
        connect(a, &QAction::triggered, this, &TfmTLMR::btnSettingsClick);
    for (QAction* a : {NotApple_About, Apple_About})
        connect(a, &QAction::triggered, this, &TfmTLMR::btnAboutClick);
    for (QAction* a : {NotApple_ResetWindowSize, Apple_ResetWindowSizing})
        connect(a, &QAction::triggered, this, &TfmTLMR::Menu_ResetWindowSizingClick);
    // The clear items pass the matching button as the sender, so ClearEpisodeOrFileList's
    // comparisons choose the scope. Both "Clear ... and ..." items, in File and in Episodes, clear
    // both lists.
    connect(CommonMenu_RemoveAllFilesEpisodes, &QAction::triggered, this,
            [this] { ClearEpisodeOrFileList(btnClearAllSelectedItems); });
    connect(CommonMenu_RemoveAllEpisodesFiles, &QAction::triggered, this,
            [this] { ClearEpisodeOrFileList(btnClearAllSelectedItems); });
    connect(CommonMenu_RemoveAllEpisodes, &QAction::triggered, this,
            [this] { ClearEpisodeOrFileList(btnClearEpisodes); });
    connect(CommonMenu_RemoveAllFiles, &QAction::triggered, this,
            [this] { ClearEpisodeOrFileList(btnClearFiles); });
}

// Builds the same option group twice: once in the menuHistoryList popup that btnHistoryMenuClick
// shows, and once as a submenu of the bar's History menu. Each group is an enhanced-search check
// item, a disabled heading, and one check item for each of three data providers.
void TfmTLMR::createSearchOptionMenus() {
    menuHistoryList = new QMenu(this);
    menuHistoryList->setObjectName(QStringLiteral("menuHistoryList"));
    menuHistory_SearchOptions = menuHistoryList->addMenu(QStringLiteral("Search Options"));
    menuHistory_SearchOptions->setObjectName(QStringLiteral("menuHistory_SearchOptions"));
    menuHistory_OptionEnhancedSearch =
        addOption(menuHistory_SearchOptions, "menuHistory_OptionEnhancedSearch",
                  QStringLiteral("Clean up Search Results"));
    menuHistory_SearchOptions->addSeparator();
    // The heading is disabled so that it cannot be triggered, and it is not kept in a member.
    addItem(menuHistory_SearchOptions, "menuHistory_SearchUsing", QStringLiteral("Search using:"))
        ->setEnabled(false);
    menuHistory_OptionTMDB =
        addOption(menuHistory_SearchOptions, "menuHistory_OptionTMDB", QStringLiteral("   The MovieDB"));
    menuHistory_OptionTVDB =
        addOption(menuHistory_SearchOptions, "menuHistory_OptionTVDB", QStringLiteral("   The TVDB"));
    menuHistory_OptionTVMAZE =
        addOption(menuHistory_SearchOptions, "menuHistory_OptionTVMAZE", QStringLiteral("   TVMaze"));
    menuHistoryList->addSeparator();
    // An empty, hidden item placed after the options separator of the popup.
    MenuItem1 = addItem(menuHistoryList, "MenuItem1", QString());
    MenuItem1->setVisible(false);

    menuMain_SearchOptions = CommonMenu_History->addMenu(QStringLiteral("Search Options"));
    menuMain_SearchOptions->setObjectName(QStringLiteral("menuMain_SearchOptions"));
    menuMain_OptionEnhancedSearch = addOption(menuMain_SearchOptions, "menuMain_OptionEnhancedSearch",
                                              QStringLiteral("Clean up Search Results"));
    menuMain_SearchOptions->addSeparator();
    addItem(menuMain_SearchOptions, "menuMain_SearchUsing", QStringLiteral("Search using:"))
        ->setEnabled(false);
    menuMain_OptionTMDB =
        addOption(menuMain_SearchOptions, "menuMain_OptionTMDB", QStringLiteral("   The MovieDB"));
    menuMain_OptionTVDB =
        addOption(menuMain_SearchOptions, "menuMain_OptionTVDB", QStringLiteral("   TheTVDB"));
    menuMain_OptionTVMaze =
        addOption(menuMain_SearchOptions, "menuMain_OptionTVMaze", QStringLiteral("   TVMaze"));
    CommonMenu_History->addSeparator();

    // Each lambda captures its own action, so the single shared handler can tell which of the
    // eight items fired.
    for (QAction* a : {menuHistory_OptionEnhancedSearch, menuHistory_OptionTMDB, menuHistory_OptionTVDB,
                       menuHistory_OptionTVMAZE, menuMain_OptionEnhancedSearch, menuMain_OptionTMDB,
                       menuMain_OptionTVDB, menuMain_OptionTVMaze})
        connect(a, &QAction::triggered, this, [this, a] { menuHistory_Option_Click(a); });
}

// Qt::CTRL maps to the platform's command modifier, so on macOS these are Command combinations.
void TfmTLMR::setShortcuts() {
    CommonMenu_AddFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    CommonMenu_AddDir->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    CommonMenu_SortFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    CommonMenu_RemoveAllFilesEpisodes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    NotApple_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    CommonMenu_SortEpisodes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
}

// False when MainMenu is null as well as when it is hidden.
bool TfmTLMR::menuBarAttached() const {
    return MainMenu && !MainMenu->isHidden();
}

void TfmTLMR::menuHistory_Option_Click(QAction* Sender) {
    // The item has toggled its own check mark already.
    const bool on = Sender->isChecked();
    // ProviderNone marks the enhanced-search item and any unknown sender, so no provider is
    // changed for them.
    int provider = ProviderNone;
    // Enhanced search is written straight to Prefs even when the preferences window is open. Only
    // the provider switches go through that window.
    if (Sender == menuHistory_OptionEnhancedSearch || Sender == menuMain_OptionEnhancedSearch)
        Prefs.EnhancedSearch = on;
    else if (Sender == menuHistory_OptionTVDB || Sender == menuMain_OptionTVDB)
        provider = ProviderTVDB;
    else if (Sender == menuHistory_OptionTMDB || Sender == menuMain_OptionTMDB)
        provider = ProviderTMDB;
    else if (Sender == menuHistory_OptionTVMAZE || Sender == menuMain_OptionTVMaze)
        provider = ProviderTVMAZE;
    // For example, unchecking TVDB in the popup gives on false and ProviderTVDB. That switch is
    // handed to the preferences window if it is open, and otherwise to SetDataProvider on Prefs.
    if (provider != ProviderNone) {
        if (fmPreferences)
            fmPreferences->SetDataProvider(quint8(provider), on);
        else
            SetDataProvider(Prefs, quint8(provider), on);
    }
    // The preferences window's boxes follow, so that its next collect keeps the switch.
    if (fmPreferences)
        fmPreferences->MainWindowSettingChanged();
    // Runs after every click, so the check marks of both copies end up matching Prefs rather than
    // the clicked state.
    recheckSearchOptions();
}

// Sets each pair, popup and bar, from the same preference, so the two copies never differ after
// this call. A provider's item is checked only if Prefs.DataProviderSet contains it, whatever
// state the user just clicked.
void TfmTLMR::recheckSearchOptions() {
    const TProviderSet set = Prefs.DataProviderSet;
    for (QAction* a : {menuHistory_OptionEnhancedSearch, menuMain_OptionEnhancedSearch})
        a->setChecked(Prefs.EnhancedSearch);
    for (QAction* a : {menuHistory_OptionTMDB, menuMain_OptionTMDB})
        a->setChecked(set.contains(ProviderTMDB));
    for (QAction* a : {menuHistory_OptionTVDB, menuMain_OptionTVDB})
        a->setChecked(set.contains(ProviderTVDB));
    for (QAction* a : {menuHistory_OptionTVMAZE, menuMain_OptionTVMaze})
        a->setChecked(set.contains(ProviderTVMAZE));
}

void TfmTLMR::btnHistoryMenuClick() {
    // Opens the history popup at the button through PopUpAtControl, rather than at the cursor.
    PopUpAtControl(menuHistoryList, btnHistoryMenu);
}
