#pragma once

#include "app/elidelabel.h"
#include "catalogue/providerfailure.h"
#include "catalogue/store.h"
#include "engine/datalanguages.h"
#include "engine/providernotice.h"
#include "engine/renamerun.h"
#include "engine/startup.h"
#include "services/datafolder.h"
#include "services/fileutils.h"
#include "services/notify.h"
#include "services/styledcontrols.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class MenuKeyFilter;
class TfmAutoDetectLog;
class TfmEpisodeDetails;
class TfmPreferences;
struct AutoDetectMemo;
struct TPrefs;
struct EpisodeValues;
struct ShowListItem;
class QAction;
class QActionGroup;
class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class SelectedLists;
struct SelectedListsParts;
class TBCLabel;
class TStringGrid;

// The main window. Its methods keep the names of the workbench's entry points; the logic behind
// them lives in window-free code. The methods are spread over several files by concern:
// mainwindow.cpp (life cycle), mainwindow_layout.cpp (components and geometry),
// mainwindow_menus.cpp (menus, shortcuts, search options), mainwindow_languages.cpp,
// mainwindow_naming.cpp, mainwindow_search.cpp (show search and selection),
// mainwindow_showdetails.cpp (show details panel), mainwindow_history.cpp (history menus),
// mainwindow_episodes.cpp (episode loading), mainwindow_episodelist.cpp (the found-episodes list, its
// pop-up and the auto-detection log).
class TfmTLMR : public QMainWindow {
    Q_OBJECT
public:
    TfmTLMR(const StartupEnvironment& startup, TPrefs& prefs, QWidget* parent = nullptr);
    ~TfmTLMR() override;

    // False when start-up failed fatally; the program then ends with status 1.
    bool startedOk() const { return m_startedOk; }
    QString dataPath() const { return m_dataPath; }
    bool portableMode() const { return m_portable; }
    // The date at program start, which the copyright years follow.
    QDate startDate() const { return m_startup.today; }
    bool menuBarAttached() const;
    // The local store, open from FormCreate to FormDestroy.
    Store& store() { return m_store; }

    // The program's error box; uses nothing of the window.
    static void ShowMessageBox(const QString& text, TMessageKind kind) { ::ShowMessageBox(text, kind); }

    // The program's settings, owned at application level; not read before LoadSettings.
    TPrefs& Prefs;
    // The preferences window once it is built (on first use, after this window; destroyed before it).
    TfmPreferences* fmPreferences = nullptr;
    // The episode details pop-up and the auto-detection log window, built on first use by the
    // program's window set (null functions: no such window).
    std::function<TfmEpisodeDetails*()> episodeDetailsWindow;
    std::function<TfmAutoDetectLog*()> autoDetectLogWindow;

    // State of the window shared by the workbench's handlers.
    QString ShowPageURL;
    QString ProviderIDText;
    QString ShowTitleText; // the title the details panel shows, without its direction isolation
    QString EpisodeFilter;
    int EpisodeFilterMatches = 0;
    bool DarkTheme = false;
    bool OpeningFromHistory = false;
    qint64 CurrentShowID = -1;
    TLanguages Languages;

    // Menus.
    QMenuBar* MainMenu = nullptr;
    QMenu* CommonMenu_Files = nullptr;
    QMenu* CommonMenu_Episodes = nullptr;
    QMenu* CommonMenu_History = nullptr;
    QMenu* NotApple_Help = nullptr;
    QMenu* AppleMenu = nullptr;
    QMenu* menuMain_SearchOptions = nullptr;
    QMenu* menuHistoryList = nullptr;
    QMenu* menuHistory_SearchOptions = nullptr;
    QMenu* menuSelectedFiles = nullptr;
    QMenu* menuMergeEpisodes = nullptr;
    QMenu* menuEpisodes = nullptr;
    // Items of menuEpisodes.
    QAction* menuEpisodesAdd = nullptr;
    QAction* menuEpisodesFileLine1 = nullptr;
    QAction* menuEpisodesDetails = nullptr;
    QAction* menuEpisodesFileLine2 = nullptr;
    QAction* menuEpisodesSelectThisSeason = nullptr;
    QAction* menuEpisodesSelectAllNormal = nullptr;
    QAction* menuEpisodesSelectAll = nullptr;
    QAction* menuEpisodesSelectInverse = nullptr;
    QAction* menuEpisodesFileLine3 = nullptr;
    QAction* menuEpisodesDeselectAll = nullptr;
    QAction* menuEpisodesEmptyList = nullptr;

    // File menu.
    QAction* CommonMenu_AddFiles = nullptr;
    QAction* CommonMenu_AddDir = nullptr;
    QAction* CommonMenu_SortFiles = nullptr;
    QAction* CommonMenu_SelectAllFiles = nullptr;
    QAction* CommonMenu_SelectInverseFiles = nullptr;
    QAction* CommonMenu_DeselectAllFiles = nullptr;
    QAction* CommonMenu_RemoveSelectedFiles = nullptr;
    QAction* CommonMenu_RemoveAllFiles = nullptr;
    QAction* CommonMenu_RemoveAllFilesEpisodes = nullptr;
    QAction* CommonMenu_RenameFiles = nullptr;
    QAction* NotApple_FileLine5 = nullptr;
    QAction* NotApple_Preferences = nullptr;
    QAction* NotApple_ResetWindowSize = nullptr;
    QAction* NotApple_ShowAutoDetectLog = nullptr;
    QAction* NotApple_FileLine6 = nullptr;
    QAction* NotApple_Exit = nullptr;
    // Episodes menu.
    QAction* CommonMenu_AddEpisodes = nullptr;
    QAction* CommonMenu_AddAllEpisodes = nullptr;
    QAction* CommonMenu_AddAllNormalEpisodes = nullptr;
    QAction* CommonMenu_SelectAllFoundEpisodes = nullptr;
    QAction* CommonMenu_SelectAllNormalEpisodes = nullptr;
    QAction* CommonMenu_SelectInverseEpisodes = nullptr;
    QAction* CommonMenu_DeselectAllFoundEpisodes = nullptr;
    QAction* CommonMenu_SortEpisodes = nullptr;
    QAction* CommonMenu_SelectAllEpisodes = nullptr;
    QAction* CommonMenu_DeselectAllEpisodes = nullptr;
    QAction* CommonMenu_RemoveSelectedEpisodes = nullptr;
    QAction* CommonMenu_RemoveAllEpisodes = nullptr;
    QAction* CommonMenu_RemoveAllEpisodesFiles = nullptr;
    // Help menu and the hidden application menu.
    QAction* NotApple_About = nullptr;
    QAction* Apple_About = nullptr;
    QAction* Apple_Preferences = nullptr;
    QAction* Apple_ResetWindowSizing = nullptr;
    QAction* Apple_ShowAutoDetectLog = nullptr;
    // Search options of the history menus.
    QAction* menuMain_OptionEnhancedSearch = nullptr;
    QAction* menuMain_OptionTMDB = nullptr;
    QAction* menuMain_OptionTVDB = nullptr;
    QAction* menuMain_OptionTVMaze = nullptr;
    QAction* menuHistory_OptionEnhancedSearch = nullptr;
    QAction* menuHistory_OptionTMDB = nullptr;
    QAction* menuHistory_OptionTVDB = nullptr;
    QAction* menuHistory_OptionTVMAZE = nullptr;
    QAction* MenuItem1 = nullptr;

    // The 29 styled buttons.
    TBCButton* btnAbout = nullptr;
    TBCButton* btnAddDir = nullptr;
    TBCButton* btnAddEpisodes = nullptr;
    TBCButton* btnAddFile = nullptr;
    TBCButton* btnChangeLanguage = nullptr;
    TBCButton* btnClearAllSelectedItems = nullptr;
    TBCButton* btnClearEpisodes = nullptr;
    TBCButton* btnClearFiles = nullptr;
    TBCButton* btnClearFind = nullptr;
    TBCButton* btnClearFindEpisode = nullptr;
    TBCButton* btnClearFindFile = nullptr;
    TBCButton* btnExportText = nullptr;
    TBCButton* btnForceRefresh = nullptr;
    TBCButton* btnGetEpisodes = nullptr;
    TBCButton* btnHistoryMenu = nullptr;
    TBCButton* btnMoveSelEpisodesDOWN = nullptr;
    TBCButton* btnMoveSelEpisodesUP = nullptr;
    TBCButton* btnMoveSelFilesDOWN = nullptr;
    TBCButton* btnMoveSelFilesUP = nullptr;
    TBCButton* btnQuit = nullptr;
    TBCButton* btnRemoveEpisodes = nullptr;
    TBCButton* btnRemoveFile = nullptr;
    TBCButton* btnRename = nullptr;
    TBCButton* btnResetListSize = nullptr;
    TBCButton* btnSearchSeries = nullptr;
    TBCButton* btnSettings = nullptr;
    TBCButton* btnSortEpisodes = nullptr;
    TBCButton* btnSortFiles = nullptr;
    TBCButton* btnWebsite = nullptr;
    // The styled buttons in the order the theme styles them.
    std::array<TBCButton*, 29> StyledButtons() const;

    // Section headers.
    TBCLabel* HeaderTVShows = nullptr;
    TBCLabel* HeaderTVShowDetails = nullptr;
    TBCLabel* HeaderEpisodes = nullptr;
    TBCLabel* HeaderSelectedEpisodes = nullptr;
    TBCLabel* HeaderSelectedFiles = nullptr;

    // The Selected lists.
    TStringGrid* sgSelectedEpisodes = nullptr;
    TStringGrid* sgSelectedFiles = nullptr;

    // Dividers and the panels they divide.
    QSplitter* splitterAll = nullptr;
    QWidget* splitterSideAllLEFT = nullptr;
    QWidget* splitterSideAllRIGHT = nullptr;
    QSplitter* SplitterShowsEpisodes = nullptr;
    QWidget* PaiSplitterTVShows = nullptr;
    QWidget* PairSplitterEpisodes = nullptr;
    QWidget* BoxSelectedItems = nullptr;
    QSplitter* SplitterSelectedItems = nullptr;
    QWidget* SplitterSelectedEpisodes = nullptr;
    QWidget* SplitterSelectedFiles = nullptr;
    QWidget* SelectedHeadersRow = nullptr;

    // Show search, details and episodes.
    QLineEdit* edSearchSeries = nullptr;
    // Each item holds its show's long show id under ShowIDRole and the text it paints under
    // DisplayTextRole.
    QListWidget* lbSeriesFound = nullptr;
    static constexpr int ShowIDRole = Qt::UserRole;
    static constexpr int DisplayTextRole = Qt::UserRole + 1;
    QFrame* BannerFrame = nullptr;
    QLabel* BannerImage = nullptr;
    TElideLabel* LabelSeriesTitle = nullptr;
    TElideLabel* LabelFirstAired = nullptr;
    TElideLabel* LabelNetwork = nullptr;
    QLabel* LabelStatus = nullptr;
    QPlainTextEdit* memoOverview = nullptr;
    TElideLabel* urlProviderShow = nullptr;
    TElideLabel* lblCopyProviderIDToClipboard = nullptr;
    QRadioButton* rbAirDateSort = nullptr;
    QRadioButton* rbDVDSortOrder = nullptr;
    QCheckBox* cbContinuousNumbering = nullptr;
    QLineEdit* edFind = nullptr;
    QListWidget* lbEpisodesFound = nullptr;
    // The Tag of lbEpisodesFound: the item under the mouse at the last right-button release, else -1.
    int lbEpisodesFoundTag = -1;
    TElideLabel* LabelMatchingEpisodes = nullptr;
    TElideLabel* LabelSelectedEpisodes = nullptr;

    // Selected lists panel.
    QLineEdit* edFindEpisode = nullptr;
    QLineEdit* edFindFile = nullptr;
    TElideLabel* LabelSelectedItems = nullptr;
    TElideLabel* LabelSelectedItemsWarning = nullptr;
    TElideLabel* lblFoundMatches = nullptr;
    QLabel* lblAutoDetectEnabled = nullptr;
    QLabel* lblAutoSortEnabled = nullptr;
    QLabel* lblCodecDetect = nullptr;

    // The file dialogs are built on first use: neither is on the first screen.
    QFileDialog* AddFilesDialog();
    // Asks where the rename log goes when there is no automatic log folder.
    QFileDialog* SaveLogDialog();
    // Item height of the show and episode lists: the height of a button in the controls' enlarged
    // font, measured when first asked (0 before the fonts are enlarged).
    int ListItemHeight() const;

    // Life cycle.
    void FormCreate();
    void FormDestroy();
    void ApplyTheme();
    void CompactDatabase();
    void SetNotificationBeep(bool Enabled);
    // Whether hints (tool tips) show, in every window of the program.
    void SetHintsEnabled(bool Enabled);
    // The add-files dialog's filter from MediaFileMask.
    void SetAddFilesFilter(bool AllowAudioFiles);
    // At start: reads the settings record from the store and applies it, without the preferences
    // window, which is built on first use.
    void LoadSettings();
    // The record onto this window and the program: the hints, the language button, the media file
    // mask, the menus that show settings, inline editing; at start also the saved place and size.
    void ApplySettings(bool StartUp);
    // Inline editing of the Selected Episodes names, as the record says.
    void ApplyInlineEditing();
    // The record into the store (at exit when the preferences window, which saves its own, was never
    // built).
    void SaveSettings();

    // Layout.
    void ScaleFontsAndHeaders();
    void ResetWindowSize();
    // Centres the window, frame included, within the screen's free area.
    void CentreOnScreen();
    void SaveWindowGeometry();
    // Divider positions (the width of the first side).
    static int SplitterPosition(const QSplitter* splitter);
    static void SetSplitterPosition(QSplitter* splitter, int position);

    // Naming: the engine with the settings record.
    QString ApplyReplaceChars(const QString& Text, bool PathMode) const;
    QString ExpandFormatCodes(const QString& Format, const EpisodeValues& Values, bool PathMode) const;
    // The name of Format for an episode (a Selected Episodes entry in rename mode, a cached episode
    // otherwise; -1 and -2 the example episodes) in the chosen data language.
    QString BuildFileName(const QString& Format, qint64 EpisodeID, bool RenameMode, bool DVDOrder,
                          bool Continuous, bool AddExtension, bool PathMode);

    // Data languages.
    void LoadLanguages();
    // Marks both language menus for a rebuild from Languages, the default language checked; each is
    // filled when first shown or asked for.
    void BuildLanguageMenus();
    // The language button's menu and the main menu's "Search Language", filled.
    QMenu* LanguagesMenu();
    QMenu* SearchLanguageMenu();
    int FindLanguageIndex(const QString& Abbreviation) const;
    // The code of the chosen data language ("en" when none is chosen).
    QString DataLanguage() const;
    // The language button's Tag: the index of the chosen entry of Languages.
    int btnChangeLanguageTag() const { return m_languageTag; }
    // Chooses Languages[Tag] without any other effect (an index outside the list changes nothing).
    void SetLanguageButton(int Tag);

    // The rename run (mainwindow_rename.cpp). RenameResults holds the records of the last run.
    void btnRenameClick(QObject* Sender);
    void CommonMenu_RenameFilesClick(QObject* Sender);
    TRenamedFiles RenameResults;
    // True while a long action works: the window then drops user input (commands, shortcuts, drops)
    // but a Quit, and every command that starts a run or changes the lists checks it.
    bool IsBusy() const { return m_busy; }
    // Enters or leaves the busy state.
    void SetBusyState(bool Busy);

    // Show search and selection (mainwindow_search.cpp).
    void FillSeriesList();
    void ClearSeriesList();
    void SelectSeries();
    void lbSeriesFoundClick();
    // Key is the key pressed in the search edit, before it changes the text.
    void edSearchSeriesKeyDown(int Key);
    // Loads the current show's episodes into lbEpisodesFound; a call while a load runs is ignored.
    void btnGetEpisodesClick(QObject* Sender);

    // Show details panel (mainwindow_showdetails.cpp).
    void ShowTVShowDetails(bool ForceDownload);
    void urlProviderShowClick();
    void lblCopyProviderIDToClipboardClick();

    // History menus (mainwindow_history.cpp): Sender is a generated history item.
    void menuItemsHistoryListClick(QAction* Sender);

    // Episode loading and the found-episodes list (mainwindow_episodes.cpp, mainwindow_episodelist.cpp).
    // The failures of the providers when the fetch failed.
    QList<ProviderFailure> UpdateEpisodesIfNeeded(qint64 ShowID);
    void FillEpisodesList(qint64 ShowID);
    // Draws one item of lbSeriesFound or lbEpisodesFound.
    void ListBoxDrawItem(const QListWidget* Control, QPainter& Canvas, int Index, const QRect& Rect,
                         bool Selected);
    // Appends one line to the auto-detection log window.
    void AddAutoDetectLog(const QString& Line);

public slots:
    void FormShow();
    void FormActivate();
    void FormResize();
    // Where every quit starts (the Quit button, File -> Exit, Ctrl+Q, closing the window): while an
    // action works, it stops at its next safe point and the window closes when it has ended.
    void btnQuitClick();
    void btnWebsiteClick();
    void btnSettingsClick();
    void btnAboutClick();
    void btnResetListSizeClick();
    void splitterAllResize();
    void SplitterSelectedEpisodesResize();
    void splitterSideAllRIGHTResize();
    void Menu_ResetWindowSizingClick();
    void menuHistory_Option_Click(QAction* Sender);
    void menuItemsLanguageClick(QAction* Sender);
    void btnChangeLanguageClick();
    void btnHistoryMenuClick();
    void btnSearchSeriesClick();

    // Filled by the Selected lists and show details.
    void UpdateListCounters();
    void SelectedGridRowsMoved();
    void UpdateEpisodeNames();
    void ClearEpisodeOrFileList(QObject* Sender);
    void ClearTVShowDetails();
    void UpdateEpisodesSelectedLabel();
    void BuildHistoryMenus();
    void btnForceRefreshClick();
    void ChangeSortOrderClick();
    void edFindChange();
    void btnClearFindClick();
    void lbEpisodesFoundSelectionChange();
    void btnAddEpisodesClick();
    void ShowEpisodeDetails();
    void menuEpisodesSelectThisSeasonNow();
    void CommonMenu_SelectAllFoundEpisodesClick();
    void CommonMenu_SelectAllNormalEpisodesClick();
    void CommonMenu_SelectInverseEpisodesClick();
    void CommonMenu_DeselectAllFoundEpisodesClick();
    void CommonMenu_AddAllEpisodesClick();
    void CommonMenu_AddAllNormalEpisodesClick();
    void ShowAutoDetectLog();
    void CodecDetectAll();

public:
    // The Selected lists (mainwindow_lists.cpp).
    SelectedLists& selectedLists();
    void ReloadSelectedLists();
    void SyncRowsFromGrids(bool Renumber);
    void SetListButtonsEnabled(bool Enabled);
    void btnRemoveEpisodesClick();
    void btnRemoveFileClick();
    void btnSortEpisodesClick();
    void btnSortFilesClick();
    void CommonMenu_SortFilesClick();
    // Auto-detection of one added file with the window's data language, current show and order
    // choices (mainwindow_autodetect.cpp). A file intake passes one memo for all its files.
    void AutoDetectFile(const QString& FileName, qint64 FileID, AutoDetectMemo* Memo = nullptr);

    // Grid commands, filters, inline editing, merging and the export (mainwindow_grids.cpp).
    void CommonMenu_SelectAllEpisodesClick();
    void CommonMenu_DeselectAllEpisodesClick();
    void CommonMenu_SelectAllFilesClick();
    void CommonMenu_SelectInverseFilesClick();
    void CommonMenu_DeselectAllFilesClick();
    // Moves the selected rows of the grid one step (Step -1 up, +1 down).
    void MoveSelectedGridRows(TStringGrid* Grid, int Step);
    void edFindEpisodeChange();
    void edFindFileChange();
    void sgSelectedEpisodesSetEditText(int Col, int Row, const QString& Value);
    void sgSelectedEpisodesEditingDone(int Col, int Row);
    void sgSelectedGridsScroll(TStringGrid* Sender);
    void menuMergeEpisodesPopup();
    void menuMergeEpisodes_MergeClick();
    void btnExportTextClick();
    // The export's file dialog; tests answer it through the real dialog.
    QString chooseExportFile(const QString& proposedName);
    QAction* menuMergeEpisodes_Merge = nullptr;

    // File intake, the Selected Files popup and the status labels (mainwindow_intake.cpp).
    void ImportFiles(QObject* Sender);
    // Skipped: what was left out before (names that are not UTF-8), for the notification.
    void FormDropFiles(const QStringList& FileNames, const SkippedFiles& Skipped = {});
    // The batch, stored; false for an empty batch or a cancelled warning.
    bool AddFilesToList(const QStringList& FileNames, const SkippedFiles& Skipped = {});
    void lblAutoDetectEnabledClick(QObject* Sender);
    void menuSelectedFilesPopup();
    void menuFiles_OpenFileClick();
    void menuFiles_AddComboToHardlinksClick();
    void menuFiles_AddAllCombosToHardlinksClick();
    void menuFiles_AddComboToHistoryClick();
    void menuFiles_AddAllCombosToHistoryClick();
    void menuFiles_CopyDetectionInfoClick(QObject* Sender);
    // The open dialogs of the intake; tests answer them through the real dialogs.
    QStringList chooseFilesToAdd();
    QString chooseFolderToAdd();
    QAction* menuFiles_OpenFile = nullptr;
    QAction* menuFiles_AddComboToHardlinks = nullptr;
    QAction* menuFiles_AddAllCombosToHardlinks = nullptr;
    QAction* menuFiles_CopyDetectedTitle = nullptr;
    QAction* menuFiles_CopyLog = nullptr;
    QAction* menuFiles_AddComboToHistory = nullptr;
    QAction* menuFiles_AddAllCombosToHistory = nullptr;
    // The preferences window's metadata header, which the media facts scan shows busy; null when absent.
    QPointer<GradientLabel> HeaderMetadataoptions;

signals:
    // The settings and about buttons; the program's window set shows the windows.
    void settingsRequested();
    void aboutRequested();
    // Get Episodes was asked for the current show.
    void episodesRequested(qint64 ShowID);
    // The window accepted a close (Quit, Ctrl+Q or its frame): the program ends.
    void closing();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void createComponents();
    int listDividerLeftOffset() const;
    void placeSelectedHeaders();
    void createMenus();
    void connectRename();
    void createSearchOptionMenus();
    void setShortcuts();
    void recheckSearchOptions();

    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmTLMR")};
    StartupEnvironment m_startup;
    // The data folder found and locked while the window is built.
    std::future<DataFolderClaim> m_dataFolderClaim;
    // The data folder's lock, released after the store (declared before it, so destroyed after it).
    std::unique_ptr<DataFolderLock> m_dataLock;
    Store m_store;
    QString m_dataPath;
    bool m_portable = false;
    bool m_startedOk = false;
    bool m_destroyed = false;
    bool m_shownBefore = false;
    QFileDialog* m_addFilesDialog = nullptr;
    QFileDialog* m_saveLogDialog = nullptr;
    bool m_addFilesAllowAudio = false;
    std::optional<QFont> m_listItemFont; // the buttons' enlarged font, which sets ListItemHeight
    mutable int m_listItemHeight = 0;
    bool m_busy = false;
    QObject* m_busyFilter = nullptr;
    int m_languageTag = 0; // the language button's Tag
    MenuKeyFilter* MenuKeyHook = nullptr;
    QMenu* menuLanguages = nullptr;
    QMenu* CommonMenu_SearchLanguage = nullptr;
    QActionGroup* m_languageGroupPopup = nullptr;
    QActionGroup* m_languageGroupMain = nullptr;
    bool m_languageMenusBuilt = true; // until BuildLanguageMenus, the placeholder entries stay
    int m_checkedLanguage = -1;       // the entry of Languages the language menus check
    void fillLanguageMenus();
    void connectSelectedLists();
    void connectSearch();
    void connectShowDetails();
    void connectHistory();
    // Runs a show action of the user (search, selection, history re-open) unless the window is busy.
    void runShowAction(const std::function<void()>& action);
    void addSeriesItem(const ShowListItem& Item);
    friend class SeriesListDetached;
    friend class UserAction;
    bool m_quitRequested = false;
    int m_userActions = 0; // nested UserAction scopes
    // The providers' failures of the action under way, told once when it ends.
    ProviderFailureReport m_providerFailures;
    void tellProviderFailures(ProviderAction Action, const QList<ProviderFailure>& Failures,
                              bool ShowingStored);
    bool m_seriesListDetached = false; // filling or selecting by code: no click handler
    void connectGrids();
    void connectIntake();
    std::shared_ptr<SelectedListsParts> m_selectedLists;
    void connectEpisodes();
    void connectEpisodeList();
    void createEpisodeMenu();
    void lbEpisodesFoundRightClick(Qt::MouseButton Button, const QPoint& Position);
    void reCaptionShowItem(const QString& Provider, qint64 ProviderID);
    // The episode list's items and selection as the window-free selection rules see them.
    void applyEpisodeSelection(const QList<bool>& Selected);
    bool m_loadingEpisodes = false;
    // The show whose episodes were listed last (-1: none yet).
    qint64 m_listedShowID = -1;
    // The show just opened by its number: its details were fetched (or failed) once already.
    qint64 m_openedByNumberID = -1;
};
