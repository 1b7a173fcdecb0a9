#pragma once

#include "catalogue/prefs.h"
#include "catalogue/prefseditors.h"
#include "engine/naming.h"
#include "engine/startup.h"
#include "services/styledcontrols.h"

#include <QDialog>

class GradientLabel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;
class TfmFormatHelp;
class TfmTLMR;

// The preferences window: edits the program's one settings record and the editors' tables. Built on
// first use, it lives until exit; closing it hides it and saves.
class TfmPreferences : public QDialog {
    Q_OBJECT
public:
    TfmPreferences(TPrefs& prefs, TfmTLMR& mainWindow, QWidget* parent = nullptr);
    ~TfmPreferences() override;

    // The program's settings, owned at application level.
    TPrefs& Prefs;

    // The notes beside options, shown in the accent colour (found by these names).
    static constexpr const char* AccentNoteNames[] = {"lblEnableInlineFilenameEditingSub",
                                                      "lblNeverOverwriteNFOandIMGSub",
                                                      "lblTVShowYearFirstSeasonFirstEpisodeSub",
                                                      "lblGrabMissingFromTVDBSub",
                                                      "lblEDisplayEpisodesAsSub",
                                                      "lblAutoSortFilesSub",
                                                      "lblAutoDetectShowSub",
                                                      "lblAutoDetectExplain",
                                                      "lblLanguagesHint",
                                                      "lblTheMovieDB",
                                                      "lblTheTVDB",
                                                      "lblTVMaze"};

    // Record and controls.
    // The record into the controls (and onto the main window).
    void ApplyPreferences();
    void CollectPreferences();
    // The record into the store, with the replacement rows, as one transaction.
    bool SavePreferences();
    void BuildReplaceCharsArray();
    int CollectDataProviders();
    void SetDataProviders(int Value);
    void SetDataProvider(quint8 Provider, bool On);
    // A setting that the main window switched in the record shows in this window's box too, so that
    // the next collect keeps it.
    void MainWindowSettingChanged();

    // Editors.
    void LoadReplaceChars();
    bool SaveReplaceChars();
    void LoadAutoDetectLinks();
    bool SaveAutoDetectLinks();
    void LoadHistoryList();
    void FillLanguageCombo();
    void ApplyTheme();
    // Tool presence: the boxes of FFmpeg and FFprobe follow whether the tools are there.
    void FormActivate();

    // Formats and previews.
    void BuildFileFormatMenu();
    void BuildFolderFormatMenu();
    QString FormatPreview(const QString& Format, bool PathMode, bool AddExtension, bool TwoEpisodes) const;
    // The engine's settings as the dialog's controls stand, saved or not.
    NamingSettings PreviewSettings() const;

    // The format-codes help window, opened and closed by this window; set by the program's window set.
    TfmFormatHelp* fmFormatHelp = nullptr;

    // Pages.
    QTabWidget* pcPreferences = nullptr;
    QWidget* tsGenericSettings = nullptr;
    QWidget* tsDataSettings = nullptr;
    QWidget* tsRenamingRules = nullptr;
    TBCButton* btnClose = nullptr;
    TBCButton* btnResetToDefault = nullptr;

    // Generic page.
    QCheckBox* cbShowNotifications = nullptr;
    QCheckBox* cbDisplayRenameWarning = nullptr;
    QCheckBox* cbShowRenameSummary = nullptr;
    QCheckBox* cbEnableHints = nullptr;
    QCheckBox* cbAllwaysOverwrite = nullptr;
    QCheckBox* cbNeverOverwriteNFOandIMG = nullptr;
    QCheckBox* cbAutoSortFiles = nullptr;
    QCheckBox* cbClearListsOnNewShow = nullptr;
    QCheckBox* cbClearListsAfterRename = nullptr;
    QCheckBox* cbAllowAudioFiles = nullptr;
    QCheckBox* cbRenameSimilarFiles = nullptr;
    QComboBox* cbAfterFileMove = nullptr;
    QCheckBox* cbRenameLog = nullptr;
    QCheckBox* cbDefaultLogDir = nullptr;
    QLabel* lblRenameLogDir = nullptr;
    TBCButton* btnSelectLogDir = nullptr;
    QComboBox* cbOpenSettingsWith = nullptr;
    QCheckBox* cbCompactDB = nullptr;
    QCheckBox* cbSaveWindowPosition = nullptr;
    TBCButton* btnResetWindowPosition = nullptr;
    QCheckBox* cbAutoDetectShow = nullptr;
    QCheckBox* cbAutodetectAddToHistory = nullptr;
    QCheckBox* cbAutodetectAddToHardLinks = nullptr;
    QCheckBox* cbAutoDetectCurrentShowOnly = nullptr;
    QTableWidget* sgAutoDetectLinks = nullptr;
    QComboBox* sgAutoDetectCombobox = nullptr;
    TBCButton* btnAddAutodetectRow = nullptr;
    TBCButton* btnRemoveAutodetectRow = nullptr;
    TBCButton* btnClearAutodetectRow = nullptr;
    QLabel* lblAutoDetectDupsWarning = nullptr;
    QComboBox* cbDefaultLanguage = nullptr;
    TBCButton* btnRemoveUnusedLanguages = nullptr;
    TBCButton* btnResetLanguages = nullptr;

    // Show and episode page.
    QListWidget* lbHistory = nullptr;
    TBCButton* btnRemoveHistoryLines = nullptr;
    TBCButton* btnClearHistory = nullptr;
    QCheckBox* cbTheMovieDB = nullptr;
    QCheckBox* cbTheTVDB = nullptr;
    QCheckBox* cbTVMaze = nullptr;
    QCheckBox* cbGrabMissingFromTVDB = nullptr;
    QCheckBox* cbEnhancedSearch = nullptr;
    QCheckBox* cbAutoDownloadEpisodes = nullptr;
    QSpinBox* seCacheExpiresDays = nullptr;
    QCheckBox* cbTVShowYearFirstSeasonFirstEpisode = nullptr;
    QCheckBox* cbEnableffProbe = nullptr;
    QComboBox* cbDisplayNewFilename = nullptr;
    QCheckBox* cbEnableInlineFilenameEditing = nullptr;
    QCheckBox* cbRemoveColonFromShowName = nullptr;
    QRadioButton* rbDefaultAiredOrder = nullptr;
    QRadioButton* rbDefaultDVDOrder = nullptr;
    QRadioButton* rbNumberingBySeason = nullptr;
    QRadioButton* rbDefaultContEpisodeNumbering = nullptr;

    // Renaming page.
    QTableWidget* sgReplaceChars = nullptr;
    TBCButton* btnAddChar = nullptr;
    TBCButton* btnRemoveChar = nullptr;
    TBCButton* btnClearCharGrid = nullptr;
    TBCButton* btnDefaultChar = nullptr;
    QCheckBox* cbAddMetaData = nullptr;
    QLabel* lblAddMetaData = nullptr;
    QRadioButton* cbMetaDataTitleIsFilename = nullptr;
    QRadioButton* cbMetaDataTitleIsFormatString = nullptr;
    QLineEdit* edMetaDataTitleFormatString = nullptr;
    QComboBox* cbCapsTitles = nullptr;
    QRadioButton* cbExtAllLowerCase = nullptr;
    QRadioButton* cbExtAllUpperCase = nullptr;
    QCheckBox* cbSeasonsMinimumLen = nullptr;
    QCheckBox* cbNoLeadingZeroSeasonZero = nullptr;
    QCheckBox* cbIgnoreSeason0forEpisodesNumber = nullptr;
    QCheckBox* cbReplaceH264 = nullptr;
    QCheckBox* cbSetDateEpisode = nullptr;
    QCheckBox* cbSaveBannerAndNFO = nullptr;
    QCheckBox* cbSaveEpisodeNFO = nullptr;
    QLineEdit* edFilenameFormat = nullptr;
    QCheckBox* cbMoveToFolder = nullptr;
    QLineEdit* edMoveToFolderFormat = nullptr;
    QLabel* lblBasePath = nullptr;
    QLabel* lblPathExample = nullptr;
    TBCButton* btnMoveToFolderBasePath = nullptr;
    TBCButton* btnMoveToFolderDefault = nullptr;
    TBCButton* btnShowFormatHelp = nullptr;
    TBCButton* btnSelectPredefinedFormat = nullptr;
    TBCButton* btnSelectPredefinedDirFormat = nullptr;
    QMenu* menuFileFormatExamples = nullptr;
    QMenu* menuDirFormatExamples = nullptr;
    QLabel* lblFormatExample = nullptr;
    QLabel* lblFormatExampleMulti = nullptr;
    QLabel* lblOneEpisode = nullptr;
    QLabel* lblTwoEpisodes = nullptr;
    QLabel* lblFormatExampleBasedOn = nullptr;

public slots:
    void cbAddMetaDataChange();
    void cbAutoDetectShowChange();
    void cbAutoSortFilesChange();
    void cbDisplayNewFilenameChange();
    void cbEnableInlineFilenameEditingChange();
    void cbEnableHintsChange();
    void cbShowNotificationsChange();
    void cbAllowAudioFilesChange();
    void cbRenameLogClick();
    void cbDataProviderSelectionChange();
    void btnCloseClick();
    void btnRemoveHistoryLinesClick();
    void btnClearHistoryClick();
    void btnAddCharClick();
    void btnRemoveCharClick();
    void btnClearCharGridClick();
    void btnDefaultCharClick();
    void sgReplaceCharsExit();
    void btnAddAutodetectRowClick();
    void btnRemoveAutodetectRowClick();
    void btnClearAutodetectRowClick();
    // Column 1 of a data row gets the pick list as its editor.
    void sgAutoDetectLinksSelectEditor(int Row, int Column);
    void sgAutoDetectComboboxCloseUp();
    // A Show Title typed in column 0: refused when another row has it (letter case ignored), else
    // stored lower-cased. True when the value was taken.
    bool sgAutoDetectLinksValidateEntry(int Row, const QString& NewValue);
    void RedoFileAndFoldername();
    void FileFormatMenuItemClick(QAction* Sender);
    void FolderFormatMenuItemClick(QAction* Sender);
    void btnSelectPredefinedFormatClick();
    void btnSelectPredefinedDirFormatClick();
    void lblBasePathClick();
    void lblRenameLogDirClick();
    void btnMoveToFolderBasePathClick();
    void btnMoveToFolderDefaultClick();
    void btnSelectLogDirClick();
    void btnChangeAvailableLanguages(QObject* Sender);
    void btnResetToDefaultClick();
    void btnResetWindowPositionClick();
    void btnShowFormatHelpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void createPages();
    void connectEditors();
    void connectFormats();
    void showPathLabel(QLabel* label, const QString& path);
    void showBasePathLabels();
    bool insideReplaceGrid(const QWidget* widget) const;
    // The replacement rows added or changed in the grid since they were loaded.
    QList<ReplaceCharRow> replaceCharEdits() const;

    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmPreferences")};
    TfmTLMR& fmTLMR;
    bool m_destroyed = false;
    QMetaObject::Connection m_replaceGridFocus;
    // ApplyPreferences is running: the inline-editing box then leaves the display mode alone.
    bool m_applying = false;
    int m_historyItemHeight = 0;
};
