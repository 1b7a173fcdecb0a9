// The preferences window's life cycle and the transfer between the settings record and its controls.

#include "windows/preferences.h"

#include "app/fontscale.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "catalogue/identities.h"
#include "catalogue/prefseditors.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "services/ffmpeg.h"
#include "services/ffprobe.h"
#include "services/fileutils.h"
#include "services/notify.h"
#include "services/theme.h"
#include "windows/formathelp.h"
#include "windows/gridcells.h"
#include "windows/showwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QWindow>

namespace {

// Reports a named step with the class prefix, e.g. step("FormShow: ApplyPreferences") reports
// "TfmPreferences.FormShow: ApplyPreferences".
void step(const char* call) {
    ReportLifecycleCall(QStringLiteral("TfmPreferences.") + QLatin1String(call));
}

} // namespace

TfmPreferences::TfmPreferences(TPrefs& prefs, TfmTLMR& mainWindow, QWidget* parent)
    : QDialog(parent), Prefs(prefs), fmTLMR(mainWindow) {
    setObjectName(QStringLiteral("fmPreferences"));
    // Must come first: every connect below dereferences the control pointers that createPages
    // sets.
    createPages();
    connect(cbAddMetaData, &QCheckBox::toggled, this, &TfmPreferences::cbAddMetaDataChange);
    connect(cbAutoDetectShow, &QCheckBox::toggled, this, &TfmPreferences::cbAutoDetectShowChange);
    connect(cbAutoSortFiles, &QCheckBox::toggled, this, &TfmPreferences::cbAutoSortFilesChange);
    connect(cbDisplayNewFilename, &QComboBox::currentIndexChanged, this,
            &TfmPreferences::cbDisplayNewFilenameChange);
    connect(cbEnableInlineFilenameEditing, &QCheckBox::toggled, this,
            &TfmPreferences::cbEnableInlineFilenameEditingChange);
    connect(cbEnableHints, &QCheckBox::toggled, this, &TfmPreferences::cbEnableHintsChange);
    connect(cbShowNotifications, &QCheckBox::toggled, this, &TfmPreferences::cbShowNotificationsChange);
    connect(cbAllowAudioFiles, &QCheckBox::toggled, this, &TfmPreferences::cbAllowAudioFilesChange);
    connect(cbRenameLog, &QCheckBox::toggled, this, &TfmPreferences::cbRenameLogClick);
    // All three provider boxes share one handler, which rebuilds the whole provider set from the
    // three boxes.
    for (QCheckBox* box : {cbTheMovieDB, cbTheTVDB, cbTVMaze})
        connect(box, &QCheckBox::toggled, this, &TfmPreferences::cbDataProviderSelectionChange);
    connect(btnClose, &QPushButton::clicked, this, &TfmPreferences::btnCloseClick);
    connect(btnResetWindowPosition, &QPushButton::clicked, this,
            &TfmPreferences::btnResetWindowPositionClick);
    connect(btnResetToDefault, &QPushButton::clicked, this, &TfmPreferences::btnResetToDefaultClick);
    connect(btnShowFormatHelp, &QPushButton::clicked, this, &TfmPreferences::btnShowFormatHelpClick);
    for (TBCButton* b : {btnRemoveUnusedLanguages, btnResetLanguages})
        connect(b, &QPushButton::clicked, this, [this, b] { btnChangeAvailableLanguages(b); });
    connectEditors();
    connectFormats();
    NoDefaultButtons(*this);
    // Runs after every connect, so the setChecked calls made by ApplyPreferences already reach the
    // change handlers; m_applying exists for that reason.
    FormCreate();
}

TfmPreferences::~TfmPreferences() {
    // The grid's focus leaves it while the children are destroyed: the exit save is FormDestroy's.
    disconnect(m_replaceGridFocus);
    // FormDestroy sets m_destroyed on its first run, so collecting and saving happen at most once
    // per dialog.
    FormDestroy();
}

void TfmPreferences::FormCreate() {
    setWindowTitle(QStringLiteral("Tallowmere - Preferences"));
    // A first floor; after the fonts are scaled it is raised to whatever the layout then needs.
    setMinimumSize(1247, 670);
    step("FormCreate: Caption");
    // The history items are as high as the main window's show list items. The replacement grid
    // centres its text through its delegate, and the page tabs are 30 pixels high through their bar.
    m_historyItemHeight = fmTLMR.ListItemHeight();
    step("FormCreate: ControlSizes");
    // Scaled before the minimum size is recomputed, so that size reflects the enlarged fonts.
    ScaleControlFonts(*this);
    // Never smaller than its enlarged controls need.
    setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
    step("FormCreate: Fonts");
    ApplyTheme();
    step("FormCreate: ApplyTheme");

    // The record was loaded and applied to the main window at start.
    FillLanguageCombo();
    step("FormCreate: FillLanguageCombo");
    // Needs the language combo filled first, because it selects the stored language by index into
    // that list.
    ApplyPreferences();
    step("FormCreate: ApplyPreferences");
    LoadReplaceChars();
    step("FormCreate: LoadReplaceChars");
    BuildFileFormatMenu();
    step("FormCreate: BuildFileFormatMenu");
    BuildFolderFormatMenu();
    step("FormCreate: BuildFolderFormatMenu");
    // Every return of the application to the active state reruns FormActivate, even while the
    // dialog is hidden, so the metadata and probe boxes follow FFmpegAvailable and
    // FFprobeAvailable at that moment.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            FormActivate();
    });
    step("FormCreate: RegisterActivation");
    // A single '&' in a tab text marks a mnemonic; the doubled one shows as one ampersand.
    pcPreferences->setTabText(0, QStringLiteral("  Generic && AutoDetect Settings  "));
    step("FormCreate: GenericCaption");
}

void TfmPreferences::ApplyTheme() {
    SetThemeColors(fmTLMR.DarkTheme);
    // The panel colour is the window colour lightened by 95; it goes to every child frame whose
    // object name starts with "Box".
    const QColor panel = LightenColor(palette().color(QPalette::Window), 95);
    for (QFrame* box : findChildren<QFrame*>(QRegularExpression(QStringLiteral("^Box")))) {
        QPalette p = box->palette();
        p.setColor(QPalette::Window, panel);
        box->setPalette(p);
    }
    for (TBCButton* b : findChildren<TBCButton*>())
        StyleButton(*b, fmTLMR.DarkTheme);
    for (GradientLabel* header : findChildren<GradientLabel*>())
        StyleHeaderLabel(*header, fmTLMR.DarkTheme, false);
    QList<QLabel*> accented{lblBasePath,      lblRenameLogDir,         lblPathExample,
                            lblFormatExample, lblFormatExampleBasedOn, lblOneEpisode,
                            lblTwoEpisodes,   lblFormatExampleMulti};
    // Notes are looked up by object name; a name without a matching label is skipped.
    for (const char* name : AccentNoteNames)
        if (auto* note = findChild<QLabel*>(QLatin1String(name)))
            accented << note;
    for (QLabel* label : accented) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, AccentColor);
        label->setPalette(p);
    }
    // Editor rows: odd rows (the first data row counts as 1) on RowColor, even ones on AltRowColor.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(sgReplaceChars), static_cast<QAbstractItemView*>(sgAutoDetectLinks),
          static_cast<QAbstractItemView*>(lbHistory)}) {
        // The history list gets the two row colours swapped against the two grids.
        const bool list = view == lbHistory;
        QPalette p = view->palette();
        p.setColor(QPalette::Base, list ? AltRowColor : RowColor);
        p.setColor(QPalette::AlternateBase, list ? RowColor : AltRowColor);
        p.setColor(QPalette::Text, TextColor);
        p.setColor(QPalette::Highlight, AccentColor);
        p.setColor(QPalette::HighlightedText, SelectedTextColor);
        view->setPalette(p);
        view->setAlternatingRowColors(true);
    }
    // Both grid headers get white text on grey in either theme.
    for (QTableWidget* grid : {sgReplaceChars, sgAutoDetectLinks})
        grid->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { color: #FFFFFF; background-color: #808080; }"));
}

void TfmPreferences::FormActivate() {
    if (FFmpegAvailable()) {
        // While the dialog is open an unsaved tick stays; a box that was off for a missing tool
        // takes the record's value again.
        if (!isVisible() || !cbAddMetaData->isEnabled())
            cbAddMetaData->setChecked(Prefs.AddMetaData);
        cbAddMetaData->setEnabled(true);
        cbAddMetaData->setText(QStringLiteral("Update or Add MetaData in video file"));
    } else {
        // Without the tool the box is unticked and disabled; CollectPreferences skips AddMetaData
        // while the box is disabled, so the stored value survives.
        cbAddMetaData->setChecked(false);
        cbAddMetaData->setText(
            QStringLiteral("[DISABLED - ffMPEG is missing] Update or Add MetaData in video file"));
        cbAddMetaData->setEnabled(false);
    }
    const bool probe = FFprobeAvailable();
    // Only the enabled state and text change here; the tick stays, and CollectPreferences skips
    // EnableFFprobe while the box is disabled.
    cbEnableffProbe->setEnabled(probe);
    cbEnableffProbe->setText(
        probe ? QStringLiteral("Enable FFprobe (slower, required for Audio/Video detection)")
              : QStringLiteral("[DISABLED - ffProbe is missing] Enable FFprobe"));
    RedoFileAndFoldername();
}

void TfmPreferences::showPathLabel(QLabel* label, const QString& path) {
    // An empty path clears the label. Otherwise the path is shortened to the label's width, but to
    // at least 200 pixels, so a 150-pixel label is given 200. A "Tag" of 0 turns on the last
    // argument.
    label->setText(path.isEmpty() ? QString()
                                  : ShortenPathToWidth(path, label->font(), qMax(label->width(), 200),
                                                       label->property("Tag").toInt() == 0));
}

void TfmPreferences::ApplyPreferences() {
    // Set for the whole transfer, so that cbEnableInlineFilenameEditingChange does not reset the
    // display mode while stored values are loaded; it is cleared before the filename format is
    // set.
    m_applying = true;
    const TPrefs& p = Prefs;
    cbEnableffProbe->setChecked(p.EnableFFprobe);
    cbAutoDetectShow->setChecked(p.AutoDetectShow);
    cbAutodetectAddToHistory->setChecked(p.AutodetectAddToHistory);
    cbAutodetectAddToHardLinks->setChecked(p.AutodetectAddToHardLinks);
    cbAutoDetectCurrentShowOnly->setChecked(p.AutoDetectCurrentShowOnly);
    cbAllwaysOverwrite->setChecked(p.AllwaysOverwrite);
    cbNeverOverwriteNFOandIMG->setChecked(p.NeverOverwriteNFOandIMG);
    cbAutoSortFiles->setChecked(p.AutoSortAddedFiles);
    cbClearListsOnNewShow->setChecked(p.ClearListsOnNewShow);
    cbEnableHints->setChecked(p.EnableHints);
    cbShowNotifications->setChecked(p.ShowNotifications);
    cbEnhancedSearch->setChecked(p.EnhancedSearch);
    cbSaveWindowPosition->setChecked(p.SaveWindowsSizePosition);
    edMetaDataTitleFormatString->setText(p.MetaDataTitleFormatString);
    cbMetaDataTitleIsFilename->setChecked(p.MetaDataTitleIsFilename);
    // Both title boxes come from one stored flag, always in opposite states.
    cbMetaDataTitleIsFormatString->setChecked(!p.MetaDataTitleIsFilename);
    cbAddMetaData->setChecked(p.AddMetaData);
    // Called directly, so the metadata title controls follow the box even when setChecked changed
    // nothing and emitted no signal.
    cbAddMetaDataChange();

    cbDefaultLanguage->setCurrentIndex(fmTLMR.FindLanguageIndex(p.DefaultLanguage));

    cbAutoDownloadEpisodes->setChecked(p.AutoDownloadEpisodes);
    rbDefaultDVDOrder->setChecked(p.DefaultDVDSort);
    rbDefaultAiredOrder->setChecked(!p.DefaultDVDSort);
    rbDefaultContEpisodeNumbering->setChecked(p.DefaultContinousNumbering);
    rbNumberingBySeason->setChecked(!p.DefaultContinousNumbering);
    cbAllowAudioFiles->setChecked(p.AllowAudioFiles);

    cbDisplayNewFilename->setCurrentIndex(p.DisplayEpisodeInListAs);
    cbOpenSettingsWith->setCurrentIndex(p.OpenSettingsWith);
    cbEnableInlineFilenameEditing->setChecked(p.EnableInlineFilenameEditing);
    // Inline editing can be changed only with display mode 0, matching cbDisplayNewFilenameChange,
    // which unticks it for any other mode.
    cbEnableInlineFilenameEditing->setEnabled(p.DisplayEpisodeInListAs == 0);

    cbDisplayRenameWarning->setChecked(p.ShowRenameWarning);
    cbShowRenameSummary->setChecked(p.ShowRenameSummary);
    cbRenameLog->setChecked(p.CreateLogFile);
    cbDefaultLogDir->setChecked(p.AutoLog);
    // Tag 0 stands for the stored ShortPathEfficient being true; CollectPreferences reads it back
    // as Tag == 0, so the flag makes the round trip through the label.
    lblRenameLogDir->setProperty("Tag", p.AutoLogPath_ShortPathEfficient ? 0 : 1);
    showPathLabel(lblRenameLogDir, p.AutoLogPath);

    cbRenameSimilarFiles->setChecked(p.RenameSimilarNamedFiles);
    cbTVShowYearFirstSeasonFirstEpisode->setChecked(p.TVShowYearFirstSeasonFirstEpisode);
    cbSeasonsMinimumLen->setChecked(p.SeasonNrAtLeast2Chars);
    cbNoLeadingZeroSeasonZero->setChecked(p.NoZerosForSeason0);
    cbIgnoreSeason0forEpisodesNumber->setChecked(p.IgnoreSeason0ForEpisodes);
    cbReplaceH264->setChecked(p.ReplaceH264);
    cbClearListsAfterRename->setChecked(p.ClearListsAfterRename);
    cbCapsTitles->setCurrentIndex(p.SetCapsTitles);
    // The change handlers run only when a box changes; a stored value equal to the box's initial
    // state would leave its dependants as they were.
    cbAutodetectAddToHistory->setEnabled(p.AutoDetectShow);
    cbRenameLogClick();
    // A stored 0 ticks the lower-case box and any other value ticks the upper-case one;
    // CollectPreferences writes back only 0 or 1, so a stored 2 returns as 1.
    cbExtAllLowerCase->setChecked(p.SetCapsExtensions == 0);
    cbExtAllUpperCase->setChecked(!cbExtAllLowerCase->isChecked());

    cbSetDateEpisode->setChecked(p.CreationDate_EspisodeFirstAired);
    cbMoveToFolder->setChecked(p.MoveToFolder);
    edMoveToFolderFormat->setText(p.MoveToFolder_PathFormat);
    lblBasePath->setProperty("Tag", p.MoveToFolder_ShortPathEfficient ? 0 : 1);
    showPathLabel(lblBasePath, p.MoveToFolder_Base);

    cbSaveBannerAndNFO->setChecked(p.SaveExtra_ShowBannerAndNFO);
    cbSaveEpisodeNFO->setChecked(p.SaveExtra_EpsiodeNFO);
    cbRemoveColonFromShowName->setChecked(p.ShowNameStripColon);
    seCacheExpiresDays->setValue(p.DateExpirationDays);
    cbCompactDB->setChecked(p.CompactDBOnClose);
    SetDataProviders(p.DataProviders);
    cbAfterFileMove->setCurrentIndex(p.AfterFileMove);
    cbGrabMissingFromTVDB->setChecked(p.GrabMissingFromTVDB);
    // Runs while m_applying is still set.
    fmTLMR.ApplySettings(false);
    m_applying = false;
    edFilenameFormat->setText(p.FileNameFormatString);
    RedoFileAndFoldername();
}

void TfmPreferences::CollectPreferences() {
    TPrefs& p = Prefs;
    // A box disabled because its tool is missing says nothing about the setting.
    if (cbEnableffProbe->isEnabled())
        p.EnableFFprobe = cbEnableffProbe->isChecked();
    p.AutoDetectShow = cbAutoDetectShow->isChecked();
    p.AutodetectAddToHistory = cbAutodetectAddToHistory->isChecked();
    p.AutodetectAddToHardLinks = cbAutodetectAddToHardLinks->isChecked();
    p.AutoDetectCurrentShowOnly = cbAutoDetectCurrentShowOnly->isChecked();
    p.AllwaysOverwrite = cbAllwaysOverwrite->isChecked();
    p.NeverOverwriteNFOandIMG = cbNeverOverwriteNFOandIMG->isChecked();
    p.EnableHints = cbEnableHints->isChecked();
    p.ShowNotifications = cbShowNotifications->isChecked();
    p.EnhancedSearch = cbEnhancedSearch->isChecked();
    p.SaveWindowsSizePosition = cbSaveWindowPosition->isChecked();
    // The main window's geometry is taken on every collect, whatever the SaveWindowsSizePosition
    // box says.
    p.WindowLeft = fmTLMR.x();
    p.WindowTop = fmTLMR.y();
    p.WindowWidth = fmTLMR.width();
    p.WindowHeight = fmTLMR.height();
    p.AutoSortAddedFiles = cbAutoSortFiles->isChecked();
    p.ClearListsOnNewShow = cbClearListsOnNewShow->isChecked();
    // A combo without a selection keeps the record's language.
    const int language = cbDefaultLanguage->currentIndex();
    if (language >= 0 && language < fmTLMR.Languages.size())
        p.DefaultLanguage = fmTLMR.Languages[language].Abbreviation;
    p.AutoDownloadEpisodes = cbAutoDownloadEpisodes->isChecked();
    p.DefaultDVDSort = rbDefaultDVDOrder->isChecked();
    p.DefaultContinousNumbering = rbDefaultContEpisodeNumbering->isChecked();
    p.AllowAudioFiles = cbAllowAudioFiles->isChecked();
    p.DisplayEpisodeInListAs = cbDisplayNewFilename->currentIndex();
    p.OpenSettingsWith = cbOpenSettingsWith->currentIndex();
    p.EnableInlineFilenameEditing = cbEnableInlineFilenameEditing->isChecked();
    // Runs right after the new inline-editing flag is in the record.
    fmTLMR.ApplyInlineEditing();
    if (cbAddMetaData->isEnabled())
        p.AddMetaData = cbAddMetaData->isChecked();
    p.MetaDataTitleIsFilename = cbMetaDataTitleIsFilename->isChecked();
    p.MetaDataTitleFormatString = edMetaDataTitleFormatString->text();
    p.FileNameFormatString = edFilenameFormat->text();
    p.TVShowYearFirstSeasonFirstEpisode = cbTVShowYearFirstSeasonFirstEpisode->isChecked();
    p.ShowRenameWarning = cbDisplayRenameWarning->isChecked();
    p.ShowRenameSummary = cbShowRenameSummary->isChecked();
    p.CreateLogFile = cbRenameLog->isChecked();
    p.AutoLog = cbDefaultLogDir->isChecked();
    p.AutoLogPath_ShortPathEfficient = lblRenameLogDir->property("Tag").toInt() == 0;
    p.RenameSimilarNamedFiles = cbRenameSimilarFiles->isChecked();
    p.SeasonNrAtLeast2Chars = cbSeasonsMinimumLen->isChecked();
    p.NoZerosForSeason0 = cbNoLeadingZeroSeasonZero->isChecked();
    p.IgnoreSeason0ForEpisodes = cbIgnoreSeason0forEpisodesNumber->isChecked();
    p.ReplaceH264 = cbReplaceH264->isChecked();
    p.ClearListsAfterRename = cbClearListsAfterRename->isChecked();
    p.SetCapsTitles = cbCapsTitles->currentIndex();
    p.SetCapsExtensions = cbExtAllLowerCase->isChecked() ? 0 : 1;
    p.CreationDate_EspisodeFirstAired = cbSetDateEpisode->isChecked();
    p.MoveToFolder = cbMoveToFolder->isChecked();
    p.MoveToFolder_PathFormat = edMoveToFolderFormat->text();
    p.MoveToFolder_ShortPathEfficient = lblBasePath->property("Tag").toInt() == 0;
    p.SaveExtra_ShowBannerAndNFO = cbSaveBannerAndNFO->isChecked();
    p.SaveExtra_EpsiodeNFO = cbSaveEpisodeNFO->isChecked();
    p.DateExpirationDays = seCacheExpiresDays->value();
    p.ShowNameStripColon = cbRemoveColonFromShowName->isChecked();
    p.CompactDBOnClose = cbCompactDB->isChecked();
    p.AfterFileMove = cbAfterFileMove->currentIndex();
    // Besides returning the integer form stored in DataProviders, this rewrites DataProviderSet,
    // DataProviderCount and the six provider menu ticks of the main window.
    p.DataProviders = CollectDataProviders();
    p.GrabMissingFromTVDB = cbGrabMissingFromTVDB->isChecked();
    UseTVDBArtworkFallback = p.GrabMissingFromTVDB;
    // Built from the grid's current rows, so Prefs.ReplaceChars already holds unsaved edits even
    // if SavePreferences then fails.
    BuildReplaceCharsArray();
}

bool TfmPreferences::SavePreferences() {
    QString error;
    // Only on success is the grid reloaded from the store; on failure the message box is shown and
    // false returned with the grid untouched.
    if (!SaveReplaceCharEdits(fmTLMR.store(), replaceCharEdits(), &Prefs, &error)) {
        // The grid keeps the user's rows; the stored ones are unchanged.
        ShowMessageBox(QStringLiteral("Cannot save the settings:\n") + error, mkError);
        return false;
    }
    LoadReplaceChars();
    return true;
}

void TfmPreferences::BuildReplaceCharsArray() {
    Prefs.ReplaceChars = ::BuildReplaceCharsArray(gridPairs(sgReplaceChars));
}

// Each ticked box adds its provider, e.g. TheMovieDB and TVMaze ticked give a set of those two;
// both menus then show the same two ticks.
int TfmPreferences::CollectDataProviders() {
    TProviderSet set;
    if (cbTheMovieDB->isChecked())
        set.insert(ProviderTMDB);
    if (cbTheTVDB->isChecked())
        set.insert(ProviderTVDB);
    if (cbTVMaze->isChecked())
        set.insert(ProviderTVMAZE);
    Prefs.DataProviderSet = set;
    Prefs.DataProviderCount = CountDataProviders(set);
    fmTLMR.menuHistory_OptionTMDB->setChecked(set.contains(ProviderTMDB));
    fmTLMR.menuHistory_OptionTVDB->setChecked(set.contains(ProviderTVDB));
    fmTLMR.menuHistory_OptionTVMAZE->setChecked(set.contains(ProviderTVMAZE));
    fmTLMR.menuMain_OptionTMDB->setChecked(set.contains(ProviderTMDB));
    fmTLMR.menuMain_OptionTVDB->setChecked(set.contains(ProviderTVDB));
    fmTLMR.menuMain_OptionTVMaze->setChecked(set.contains(ProviderTVMAZE));
    return ProviderSetToInt(set);
}

void TfmPreferences::SetDataProviders(int Value) {
    ::SetDataProviders(Prefs, Value);
    const TProviderSet set = Prefs.DataProviderSet;
    // Each box that changes emits toggled, so CollectDataProviders runs between these lines and
    // refreshes the menus; after the third box the set matches the record again.
    cbTheMovieDB->setChecked(set.contains(ProviderTMDB));
    cbTheTVDB->setChecked(set.contains(ProviderTVDB));
    cbTVMaze->setChecked(set.contains(ProviderTVMAZE));
}

void TfmPreferences::SetDataProvider(quint8 Provider, bool On) {
    ::SetDataProvider(Prefs, Provider, On);
    SetDataProviders(Prefs.DataProviders);
}

void TfmPreferences::MainWindowSettingChanged() {
    // Signals are blocked so that the handlers making auto-detect and auto-sort exclusive do not
    // fire while the record's values are mirrored into the boxes.
    const QSignalBlocker b1(cbEnableffProbe), b2(cbAutoDetectShow), b3(cbAutoSortFiles), b4(cbEnhancedSearch);
    cbEnableffProbe->setChecked(Prefs.EnableFFprobe);
    cbAutoDetectShow->setChecked(Prefs.AutoDetectShow);
    cbAutoSortFiles->setChecked(Prefs.AutoSortAddedFiles);
    cbEnhancedSearch->setChecked(Prefs.EnhancedSearch);
}

void TfmPreferences::FillLanguageCombo() {
    // Blocked so that clearing and refilling emit no index changes. Items follow fmTLMR.Languages
    // in order, so a combo index is also an index into Languages, as CollectPreferences expects.
    const QSignalBlocker blocker(cbDefaultLanguage);
    cbDefaultLanguage->clear();
    for (const TLanguage& language : fmTLMR.Languages)
        cbDefaultLanguage->addItem(language.English);
    fmTLMR.BuildLanguageMenus();
}

void TfmPreferences::FormShow() {
    // Every show places the window centred on the main window.
    move(pos() + fmTLMR.frameGeometry().center() - frameGeometry().center());
    FormActivate();
    step("FormShow: FormActivate");
    ApplyPreferences();
    step("FormShow: ApplyPreferences");
    LoadHistoryList();
    step("FormShow: LoadHistoryList");
    LoadAutoDetectLinks();
    step("FormShow: LoadAutoDetectLinks");
    // 1 opens the data page, 2 the renaming rules, and any other value, 0 included, opens the
    // generic page.
    const int page = Prefs.OpenSettingsWith;
    pcPreferences->setCurrentWidget(page == 1   ? tsDataSettings
                                    : page == 2 ? tsRenamingRules
                                                : tsGenericSettings);
    step("FormShow: ActivePage");
}

void TfmPreferences::FormClose() {
    // These two comparisons use the record before CollectPreferences overwrites it, so they must
    // stay ahead of that call.
    if (cbEnableffProbe->isChecked() != Prefs.EnableFFprobe) {
        fmTLMR.CodecDetectAll();
        step("FormClose: CodecDetectAll");
    }
    if (seCacheExpiresDays->value() != Prefs.DateExpirationDays) {
        SetCacheExpiration(fmTLMR.store(), seCacheExpiresDays->value());
        step("FormClose: SetCacheExpiration");
    }
    CollectPreferences();
    step("FormClose: CollectPreferences");
    SaveAutoDetectLinks();
    step("FormClose: SaveAutoDetectLinks");
    SavePreferences();
    step("FormClose: SavePreferences");
    // The status label reads "AutoDetect", with a "*" appended when only the current show is
    // auto-detected.
    fmTLMR.lblAutoDetectEnabled->setText(QStringLiteral("AutoDetect") +
                                         (Prefs.AutoDetectCurrentShowOnly ? QStringLiteral("*") : QString()));
    fmTLMR.UpdateEpisodeNames();
    step("FormClose: UpdateEpisodeNames");
    fmTLMR.UpdateListCounters();
    step("FormClose: UpdateListCounters");
}

void TfmPreferences::FormDestroy() {
    // Guards the single run shared by the destructor and any other caller.
    if (m_destroyed)
        return;
    m_destroyed = true;
    CollectPreferences();
    step("FormDestroy: CollectPreferences");
    SaveAutoDetectLinks();
    step("FormDestroy: SaveAutoDetectLinks");
    SavePreferences();
    step("FormDestroy: SavePreferences");
}

void TfmPreferences::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, are ignored, so only a show by the
    // program reloads the controls and positions the window.
    if (event->spontaneous())
        return;
    // A window of the main window's, so kept out of the task bar; not a child widget, whose fonts
    // and palette would follow the main window's.
    if (windowHandle())
        windowHandle()->setTransientParent(fmTLMR.windowHandle());
    FormShow();
}

void TfmPreferences::done(int result) {
    // Every way of closing the dialog (its button, Esc, the window frame) ends here.
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

void TfmPreferences::btnCloseClick() {
    // The help window exists only once it has been opened, so the pointer can be null here.
    if (fmFormatHelp)
        fmFormatHelp->close();
    close();
}

// Handlers that act at once.

void TfmPreferences::cbAddMetaDataChange() {
    // The title source and format controls are enabled only while the metadata box is ticked.
    const bool on = cbAddMetaData->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(lblAddMetaData), static_cast<QWidget*>(cbMetaDataTitleIsFilename),
          static_cast<QWidget*>(cbMetaDataTitleIsFormatString),
          static_cast<QWidget*>(edMetaDataTitleFormatString)})
        w->setEnabled(on);
}

void TfmPreferences::cbAutoDetectShowChange() {
    // Auto-detect and auto-sort exclude each other: ticking one unticks the other, and unticking
    // leaves the other alone.
    if (cbAutoDetectShow->isChecked())
        cbAutoSortFiles->setChecked(false);
    cbAutodetectAddToHistory->setEnabled(cbAutoDetectShow->isChecked());
}

void TfmPreferences::cbAutoSortFilesChange() {
    if (cbAutoSortFiles->isChecked())
        cbAutoDetectShow->setChecked(false);
}

void TfmPreferences::cbDisplayNewFilenameChange() {
    // Any display mode other than 0 unticks inline editing.
    if (cbDisplayNewFilename->currentIndex() != 0)
        cbEnableInlineFilenameEditing->setChecked(false);
}

void TfmPreferences::cbEnableInlineFilenameEditingChange() {
    // Applying a stored display mode other than 0 with editing on shows the box checked but disabled.
    if (cbEnableInlineFilenameEditing->isChecked() && !m_applying) {
        cbDisplayNewFilename->setCurrentIndex(0);
        // The record is updated at once, ahead of CollectPreferences.
        Prefs.DisplayEpisodeInListAs = 0;
    }
}

void TfmPreferences::cbEnableHintsChange() {
    fmTLMR.SetHintsEnabled(cbEnableHints->isChecked());
}

void TfmPreferences::cbShowNotificationsChange() {
    fmTLMR.SetNotificationBeep(cbShowNotifications->isChecked());
}

void TfmPreferences::cbAllowAudioFilesChange() {
    // Updates the global media mask as well as the main window's add-files filter.
    MediaFileMask = MediaFileMaskFor(cbAllowAudioFiles->isChecked());
    fmTLMR.SetAddFilesFilter(cbAllowAudioFiles->isChecked());
}

void TfmPreferences::cbRenameLogClick() {
    // The log-folder box and its button are enabled only while the rename log is on.
    cbDefaultLogDir->setEnabled(cbRenameLog->isChecked());
    btnSelectLogDir->setEnabled(cbRenameLog->isChecked());
}

void TfmPreferences::cbDataProviderSelectionChange() {
    // The returned integer is dropped here; only the set, count and menu ticks are updated.
    CollectDataProviders();
}
