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

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

void step(const char* call) {
    ReportLifecycleCall(QStringLiteral("TfmPreferences.") + QLatin1String(call));
}

// Rows of the replacement grid as (text to find, replacement) cell texts.
QList<std::pair<QString, QString>> gridPairs(const QTableWidget* grid) {
    QList<std::pair<QString, QString>> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* a = grid->item(r, 0);
        const QTableWidgetItem* b = grid->item(r, 1);
        rows.append({a ? a->text() : QString(), b ? b->text() : QString()});
    }
    return rows;
}

QString cellText(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int col, const QString& text) {
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

} // namespace

TfmPreferences::TfmPreferences(TPrefs& prefs, TfmTLMR& mainWindow, QWidget* parent)
    : QDialog(parent), Prefs(prefs), fmTLMR(mainWindow) {
    setObjectName(QStringLiteral("fmPreferences"));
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
    for (QCheckBox* box : {cbTheMovieDB, cbTheTVDB, cbTVMaze})
        connect(box, &QCheckBox::toggled, this, &TfmPreferences::cbDataProviderSelectionChange);
    connect(btnClose, &QPushButton::clicked, this, &TfmPreferences::btnCloseClick);
    connect(btnRemoveHistoryLines, &QPushButton::clicked, this, &TfmPreferences::btnRemoveHistoryLinesClick);
    connect(lbHistory, &QListWidget::itemDoubleClicked, this, &TfmPreferences::btnRemoveHistoryLinesClick);
    connect(btnClearHistory, &QPushButton::clicked, this, &TfmPreferences::btnClearHistoryClick);
    connect(btnResetWindowPosition, &QPushButton::clicked, &fmTLMR, &TfmTLMR::ResetWindowSize);
    FormCreate();
}

TfmPreferences::~TfmPreferences() {
    FormDestroy();
}

void TfmPreferences::FormCreate() {
    setWindowTitle(QStringLiteral("Tallowmere - Preferences"));
    setMinimumSize(1247, 670);
    step("FormCreate: Caption");
    sgReplaceChars->setStyleSheet(QString());
    step("FormCreate: ControlSizes");
    ScaleControlFonts(*this);
    step("FormCreate: Fonts");
    ApplyTheme();
    step("FormCreate: ApplyTheme");

    QString error;
    if (!LoadPreferences(fmTLMR.store(), Prefs, &error))
        ShowMessageBox(QStringLiteral("Cannot read the settings:\n") + error, mkError);
    step("FormCreate: LoadPreferences");
    FillLanguageCombo();
    step("FormCreate: FillLanguageCombo");
    ApplyPreferences(true);
    step("FormCreate: ApplyPreferences");
    LoadReplaceChars();
    step("FormCreate: LoadReplaceChars");
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            FormActivate();
    });
    step("FormCreate: RegisterActivation");
    pcPreferences->setTabText(0, QStringLiteral("  Generic && AutoDetect Settings  "));
    step("FormCreate: GenericCaption");
}

void TfmPreferences::ApplyTheme() {
    SetThemeColors(fmTLMR.DarkTheme);
    for (TBCButton* b : findChildren<TBCButton*>())
        StyleButton(*b, fmTLMR.DarkTheme);
    for (GradientLabel* header : findChildren<GradientLabel*>())
        StyleHeaderLabel(*header, fmTLMR.DarkTheme, false);
}

void TfmPreferences::FormActivate() {
    if (FFmpegAvailable()) {
        cbAddMetaData->setEnabled(true);
        cbAddMetaData->setChecked(Prefs.AddMetaData);
        cbAddMetaData->setText(QStringLiteral("Update or Add MetaData in video file"));
    } else {
        cbAddMetaData->setChecked(false);
        cbAddMetaData->setText(
            QStringLiteral("[DISABLED - ffMPEG is missing] Update or Add MetaData in video file"));
        cbAddMetaData->setEnabled(false);
    }
    const bool probe = FFprobeAvailable();
    cbEnableffProbe->setEnabled(probe);
    cbEnableffProbe->setText(
        probe ? QStringLiteral("Enable FFprobe (slower, required for Audio/Video detection)")
              : QStringLiteral("[DISABLED - ffProbe is missing] Enable FFprobe"));
}

void TfmPreferences::showPathLabel(QLabel* label, const QString& path) {
    label->setText(path.isEmpty() ? QString()
                                  : ShortenPathToWidth(path, label->font(), qMax(label->width(), 200),
                                                       label->property("Tag").toInt() == 0));
}

void TfmPreferences::setGridEditing() {
    const bool editing = Prefs.DisplayEpisodeInListAs == 0 && Prefs.EnableInlineFilenameEditing;
    fmTLMR.sgSelectedEpisodes->setEditTriggers(editing ? QAbstractItemView::DoubleClicked |
                                                             QAbstractItemView::EditKeyPressed
                                                       : QAbstractItemView::NoEditTriggers);
}

void TfmPreferences::ApplyPreferences(bool StartUp) {
    const TPrefs& p = Prefs;
    cbEnableffProbe->setChecked(p.EnableFFprobe);
    cbAutoDetectShow->setChecked(p.AutoDetectShow);
    cbAutodetectAddToHistory->setChecked(p.AutodetectAddToHistory);
    cbAutodetectAddToHardLinks->setChecked(p.AutodetectAddToHardLinks);
    cbAutoDetectCurrentShowOnly->setChecked(p.AutoDetectCurrentShowOnly);
    fmTLMR.lblAutoDetectEnabled->setText(QStringLiteral("AutoDetect") +
                                         (p.AutoDetectCurrentShowOnly ? QStringLiteral("*") : QString()));
    cbAllwaysOverwrite->setChecked(p.AllwaysOverwrite);
    cbNeverOverwriteNFOandIMG->setChecked(p.NeverOverwriteNFOandIMG);
    cbAutoSortFiles->setChecked(p.AutoSortAddedFiles);
    cbClearListsOnNewShow->setChecked(p.ClearListsOnNewShow);
    cbEnableHints->setChecked(p.EnableHints);
    fmTLMR.SetHintsEnabled(p.EnableHints);
    cbShowNotifications->setChecked(p.ShowNotifications);
    fmTLMR.SetNotificationBeep(p.ShowNotifications);
    cbEnhancedSearch->setChecked(p.EnhancedSearch);
    fmTLMR.menuHistory_OptionEnhancedSearch->setChecked(p.EnhancedSearch);
    fmTLMR.menuMain_OptionEnhancedSearch->setChecked(p.EnhancedSearch);
    cbSaveWindowPosition->setChecked(p.SaveWindowsSizePosition);
    if (StartUp) {
        if (p.SaveWindowsSizePosition) {
            fmTLMR.move(p.WindowLeft, p.WindowTop);
            fmTLMR.resize(p.WindowWidth, p.WindowHeight);
        }
        fmTLMR.SplitterSelectedEpisodesResize();
    }
    edMetaDataTitleFormatString->setText(p.MetaDataTitleFormatString);
    cbMetaDataTitleIsFilename->setChecked(p.MetaDataTitleIsFilename);
    cbMetaDataTitleIsFormatString->setChecked(!p.MetaDataTitleIsFilename);
    cbAddMetaData->setChecked(p.AddMetaData);
    cbAddMetaDataChange();

    const int language = fmTLMR.FindLanguageIndex(p.DefaultLanguage);
    cbDefaultLanguage->setCurrentIndex(language);
    if (language != -1)
        fmTLMR.SetLanguageButton(language);

    cbAutoDownloadEpisodes->setChecked(p.AutoDownloadEpisodes);
    rbDefaultDVDOrder->setChecked(p.DefaultDVDSort);
    rbDefaultAiredOrder->setChecked(!p.DefaultDVDSort);
    rbDefaultContEpisodeNumbering->setChecked(p.DefaultContinousNumbering);
    rbNumberingBySeason->setChecked(!p.DefaultContinousNumbering);
    cbAllowAudioFiles->setChecked(p.AllowAudioFiles);
    MediaFileMask = MediaFileMaskFor(p.AllowAudioFiles);
    fmTLMR.SetAddFilesFilter(p.AllowAudioFiles);

    cbDisplayNewFilename->setCurrentIndex(p.DisplayEpisodeInListAs);
    cbOpenSettingsWith->setCurrentIndex(p.OpenSettingsWith);
    cbEnableInlineFilenameEditing->setChecked(p.EnableInlineFilenameEditing);
    cbEnableInlineFilenameEditing->setEnabled(p.DisplayEpisodeInListAs == 0);
    setGridEditing();

    cbDisplayRenameWarning->setChecked(p.ShowRenameWarning);
    cbShowRenameSummary->setChecked(p.ShowRenameSummary);
    cbRenameLog->setChecked(p.CreateLogFile);
    cbDefaultLogDir->setChecked(p.AutoLog);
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
    SetCacheExpiration(fmTLMR.store(), p.DateExpirationDays);
    cbCompactDB->setChecked(p.CompactDBOnClose);
    SetDataProviders(p.DataProviders);
    cbAfterFileMove->setCurrentIndex(p.AfterFileMove);
    cbGrabMissingFromTVDB->setChecked(p.GrabMissingFromTVDB);
    UseTVDBArtworkFallback = p.GrabMissingFromTVDB;
    fmTLMR.BuildHistoryMenus();
    edFilenameFormat->setText(p.FileNameFormatString);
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
    setGridEditing();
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
    p.DataProviders = CollectDataProviders();
    p.GrabMissingFromTVDB = cbGrabMissingFromTVDB->isChecked();
    UseTVDBArtworkFallback = p.GrabMissingFromTVDB;
    BuildReplaceCharsArray();
}

bool TfmPreferences::SavePreferences() {
    QString error;
    const bool ok = SaveReplaceCharRows(fmTLMR.store(), gridPairs(sgReplaceChars), &Prefs, &error);
    if (!ok)
        ShowMessageBox(QStringLiteral("Cannot save the settings:\n") + error, mkError);
    LoadReplaceChars();
    return ok;
}

void TfmPreferences::BuildReplaceCharsArray() {
    Prefs.ReplaceChars = ::BuildReplaceCharsArray(gridPairs(sgReplaceChars));
}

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
    cbTheMovieDB->setChecked(set.contains(ProviderTMDB));
    cbTheTVDB->setChecked(set.contains(ProviderTVDB));
    cbTVMaze->setChecked(set.contains(ProviderTVMAZE));
}

void TfmPreferences::SetDataProvider(quint8 Provider, bool On) {
    ::SetDataProvider(Prefs, Provider, On);
    SetDataProviders(Prefs.DataProviders);
}

void TfmPreferences::MainWindowSettingChanged() {
    const QSignalBlocker b1(cbEnableffProbe), b2(cbAutoDetectShow), b3(cbAutoSortFiles), b4(cbEnhancedSearch);
    cbEnableffProbe->setChecked(Prefs.EnableFFprobe);
    cbAutoDetectShow->setChecked(Prefs.AutoDetectShow);
    cbAutoSortFiles->setChecked(Prefs.AutoSortAddedFiles);
    cbEnhancedSearch->setChecked(Prefs.EnhancedSearch);
}

void TfmPreferences::FillLanguageCombo() {
    const QSignalBlocker blocker(cbDefaultLanguage);
    cbDefaultLanguage->clear();
    for (const TLanguage& language : fmTLMR.Languages)
        cbDefaultLanguage->addItem(language.English);
    fmTLMR.BuildLanguageMenus();
}

void TfmPreferences::FormShow() {
    FormActivate();
    step("FormShow: FormActivate");
    ApplyPreferences(false);
    step("FormShow: ApplyPreferences");
    LoadHistoryList();
    step("FormShow: LoadHistoryList");
    LoadAutoDetectLinks();
    step("FormShow: LoadAutoDetectLinks");
    const int page = Prefs.OpenSettingsWith;
    pcPreferences->setCurrentWidget(page == 1   ? tsDataSettings
                                    : page == 2 ? tsRenamingRules
                                                : tsGenericSettings);
    step("FormShow: ActivePage");
}

void TfmPreferences::FormClose() {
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
    fmTLMR.lblAutoDetectEnabled->setText(QStringLiteral("AutoDetect") +
                                         (Prefs.AutoDetectCurrentShowOnly ? QStringLiteral("*") : QString()));
    fmTLMR.UpdateEpisodeNames();
    step("FormClose: UpdateEpisodeNames");
    fmTLMR.UpdateListCounters();
    step("FormClose: UpdateListCounters");
}

void TfmPreferences::FormDestroy() {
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
    if (!event->spontaneous())
        FormShow();
}

void TfmPreferences::done(int result) {
    // Every way of closing the dialog (its button, Esc, the window frame) ends here.
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

void TfmPreferences::btnCloseClick() {
    close();
}

// Handlers that act at once.

void TfmPreferences::cbAddMetaDataChange() {
    const bool on = cbAddMetaData->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(lblAddMetaData), static_cast<QWidget*>(cbMetaDataTitleIsFilename),
          static_cast<QWidget*>(cbMetaDataTitleIsFormatString),
          static_cast<QWidget*>(edMetaDataTitleFormatString)})
        w->setEnabled(on);
}

void TfmPreferences::cbAutoDetectShowChange() {
    if (cbAutoDetectShow->isChecked())
        cbAutoSortFiles->setChecked(false);
    cbAutodetectAddToHistory->setEnabled(cbAutoDetectShow->isChecked());
}

void TfmPreferences::cbAutoSortFilesChange() {
    if (cbAutoSortFiles->isChecked())
        cbAutoDetectShow->setChecked(false);
}

void TfmPreferences::cbDisplayNewFilenameChange() {
    if (cbDisplayNewFilename->currentIndex() != 0)
        cbEnableInlineFilenameEditing->setChecked(false);
}

void TfmPreferences::cbEnableInlineFilenameEditingChange() {
    if (cbEnableInlineFilenameEditing->isChecked()) {
        cbDisplayNewFilename->setCurrentIndex(0);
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
    MediaFileMask = MediaFileMaskFor(cbAllowAudioFiles->isChecked());
    fmTLMR.SetAddFilesFilter(cbAllowAudioFiles->isChecked());
}

void TfmPreferences::cbRenameLogClick() {
    cbDefaultLogDir->setEnabled(cbRenameLog->isChecked());
    btnSelectLogDir->setEnabled(cbRenameLog->isChecked());
}

void TfmPreferences::cbDataProviderSelectionChange() {
    CollectDataProviders();
}

// The editors' tables.

void TfmPreferences::LoadReplaceChars() {
    QList<ReplaceCharRow> rows;
    LoadReplaceCharRows(fmTLMR.store(), rows);
    sgReplaceChars->setRowCount(0);
    sgReplaceChars->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        setCell(sgReplaceChars, r, 0, rows[r].original);
        setCell(sgReplaceChars, r, 1, rows[r].replacement);
        sgReplaceChars->item(r, 0)->setData(Qt::UserRole, rows[r].id);
        for (int c = 0; c < 2; ++c)
            sgReplaceChars->item(r, c)->setTextAlignment(Qt::AlignCenter);
    }
    BuildReplaceCharsArray();
}

bool TfmPreferences::SaveReplaceChars() {
    QString error;
    const bool ok = SaveReplaceCharRows(fmTLMR.store(), gridPairs(sgReplaceChars), nullptr, &error);
    LoadReplaceChars();
    return ok;
}

void TfmPreferences::LoadAutoDetectLinks() {
    QStringList pickList;
    LoadAutoDetectPickList(fmTLMR.store(), pickList);
    sgAutoDetectCombobox->clear();
    sgAutoDetectCombobox->addItems(pickList);
    const bool enabled = !pickList.isEmpty();
    if (!enabled) {
        sgAutoDetectLinks->setRowCount(0);
        sgAutoDetectLinks->setRowCount(2);
        setCell(sgAutoDetectLinks, 0, 0, QStringLiteral("No TV Shows available"));
        setCell(sgAutoDetectLinks, 1, 0, QStringLiteral("Download at least one Show First"));
        sgAutoDetectLinks->clearSelection();
    }
    sgAutoDetectLinks->setEnabled(enabled);
    for (QWidget* w : {btnAddAutodetectRow, btnRemoveAutodetectRow, btnClearAutodetectRow})
        w->setEnabled(enabled);
    if (!enabled)
        return;
    QList<AutoDetectLinkRow> rows;
    LoadAutoDetectLinkRows(fmTLMR.store(), rows);
    sgAutoDetectLinks->setRowCount(0);
    sgAutoDetectLinks->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        setCell(sgAutoDetectLinks, r, 0, rows[r].detectedShowTitle);
        setCell(sgAutoDetectLinks, r, 1, rows[r].linkedShowTitle);
        setCell(sgAutoDetectLinks, r, 2, rows[r].linkedProvider);
        setCell(sgAutoDetectLinks, r, 3, rows[r].linkedProviderId);
    }
}

bool TfmPreferences::SaveAutoDetectLinks() {
    // A disabled grid shows messages, not the stored links: those stay as they are.
    if (!sgAutoDetectLinks->isEnabled() || sgAutoDetectLinks->rowCount() == 0)
        return true;
    QList<AutoDetectLinkRow> rows;
    for (int r = 0; r < sgAutoDetectLinks->rowCount(); ++r)
        rows.append({cellText(sgAutoDetectLinks, r, 0), cellText(sgAutoDetectLinks, r, 1),
                     cellText(sgAutoDetectLinks, r, 2), cellText(sgAutoDetectLinks, r, 3)});
    QString error;
    const bool ok = SaveAutoDetectLinkRows(fmTLMR.store(), rows, &error);
    if (!ok)
        ShowMessageBox(QStringLiteral("Cannot save the AutoDetect links:\n") + error, mkError);
    return ok;
}

void TfmPreferences::LoadHistoryList() {
    QList<HistoryRow> rows;
    LoadHistoryRows(fmTLMR.store(), rows);
    lbHistory->clear();
    for (const HistoryRow& row : rows) {
        auto* item = new QListWidgetItem(row.nameYear, lbHistory);
        item->setData(Qt::UserRole, row.providerId);
        item->setData(Qt::UserRole + 1, row.provider);
        if (fmTLMR.ListItemHeight > 0)
            item->setSizeHint(QSize(0, fmTLMR.ListItemHeight));
    }
}

void TfmPreferences::btnRemoveHistoryLinesClick() {
    QList<HistoryRow> rows;
    for (int i = 0; i < lbHistory->count(); ++i) {
        const QListWidgetItem* item = lbHistory->item(i);
        if (item->isSelected())
            rows.append({item->text(), item->data(Qt::UserRole + 1).toString(),
                         item->data(Qt::UserRole).toLongLong()});
    }
    QString error;
    if (!DeleteHistoryRows(fmTLMR.store(), rows, &error))
        ShowMessageBox(QStringLiteral("Cannot remove the history entries:\n") + error, mkError);
    LoadHistoryList();
    fmTLMR.BuildHistoryMenus();
}

void TfmPreferences::btnClearHistoryClick() {
    Store& store = fmTLMR.store();
    if (store.exec(QStringLiteral(R"(DELETE FROM "history";)")))
        store.commit();
    LoadHistoryList();
    fmTLMR.BuildHistoryMenus();
}
