// The main window's life cycle: start-up, shut-down, theme, compaction and the general buttons.

#include "app/mainwindow.h"

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/menukeyfilter.h"
#include "catalogue/cache.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/prefseditors.h"
#include "catalogue/storelifecycle.h"
#include "services/datafolder.h"
#include "services/ffmpeg.h"
#include "services/ffprobe.h"
#include "services/notify.h"
#include "services/programstop.h"
#include "services/styledcontrols.h"
#include "services/sysinfo.h"
#include "services/theme.h"
#include "services/webopen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolTip>

namespace {
// Reports each start-up and shut-down step prefixed with TfmTLMR, so the last reported step tells
// how far FormCreate or FormDestroy got.
void step(const char* call) {
    ReportLifecycleCall(QStringLiteral("TfmTLMR.") + QLatin1String(call));
}
} // namespace

// Order matters: components and menus must exist before the connect calls use their pointers, and
// FormCreate runs last, after every signal is wired, because it fills the grids and calls handlers
// such as btnResetListSizeClick.
TfmTLMR::TfmTLMR(const StartupEnvironment& startup, TPrefs& prefs, QWidget* parent)
    : QMainWindow(parent), Prefs(prefs), m_startup(startup) {
    setObjectName(QStringLiteral("fmTLMR"));
    ClearStopRequest();
    // The folder is found and locked on a second thread while the window is built, and FormCreate
    // takes the result where it needs it.
    m_dataFolderClaim = std::async(std::launch::async, [startup = m_startup] {
        return ClaimDataFolder(startup.executablePath, startup.installPrefix, startup.env);
    });
    createComponents();
    createMenus();
    connectRename();
    connect(btnQuit, &QPushButton::clicked, this, &TfmTLMR::btnQuitClick);
    connect(btnWebsite, &QPushButton::clicked, this, &TfmTLMR::btnWebsiteClick);
    connect(btnSettings, &QPushButton::clicked, this, &TfmTLMR::btnSettingsClick);
    connect(btnAbout, &QPushButton::clicked, this, &TfmTLMR::btnAboutClick);
    connect(btnResetListSize, &QPushButton::clicked, this, &TfmTLMR::btnResetListSizeClick);
    connect(btnChangeLanguage, &QPushButton::clicked, this, &TfmTLMR::btnChangeLanguageClick);
    connect(btnHistoryMenu, &QPushButton::clicked, this, &TfmTLMR::btnHistoryMenuClick);
    connect(btnClearEpisodes, &QPushButton::clicked, this,
            [this] { ClearEpisodeOrFileList(btnClearEpisodes); });
    connect(btnClearFiles, &QPushButton::clicked, this, [this] { ClearEpisodeOrFileList(btnClearFiles); });
    connect(btnClearAllSelectedItems, &QPushButton::clicked, this,
            [this] { ClearEpisodeOrFileList(btnClearAllSelectedItems); });
    connectSelectedLists();
    connectSearch();
    connectGrids();
    connectIntake();
    connectEpisodes();
    FormCreate();
}

// FormDestroy returns at once on a second call, so its work runs at most once.
TfmTLMR::~TfmTLMR() {
    FormDestroy();
}

void TfmTLMR::FormCreate() {
    ScreenPPI = ScreenLogicalPPI();
    step("FormCreate: ScreenPPI");
    // Painting is held off while the window is filled; each early return below turns it back on,
    // so the window can still paint after a failed start.
    setUpdatesEnabled(false);
    step("FormCreate: BeginFormUpdate");
    // The beep goes through PlayBeep's replaceable handler already.
    step("FormCreate: SetBeepHandler");

    // get() blocks until the worker started in the constructor has finished, and a std::future can
    // be read only once.
    DataFolderClaim claim = m_dataFolderClaim.get();
    const DataFolderResolution& data = claim.data;
    step("FormCreate: GetDataFolder");
    if (!data.ok) {
        setUpdatesEnabled(true);
        ShowStartFailure(data.error);
        // m_startedOk stays false on this path and the two below, so FormDestroy later skips
        // saving, compacting and closing the store.
        return;
    }
    // Taken before anything in the folder changes: a second program on it would share the store
    // unguarded.
    const QString& lockError = claim.lockError;
    // Moving the lock into m_dataLock keeps it held for the window's life; lockError is a separate
    // member of claim and is unaffected by the move.
    m_dataLock = std::move(claim.lock);
    if (!m_dataLock) {
        setUpdatesEnabled(true);
        ShowStartFailure(lockError);
        return;
    }
    m_dataPath = data.folder;
    m_portable = data.portable;

    ShowPageURL.clear();
    ProviderIDText.clear();
    EpisodeFilter.clear();
    EpisodeFilterMatches = 0;
    DarkTheme = IsDarkTheme();
    OpeningFromHistory = false;
    step("FormCreate: IsDarkTheme");
    ApplyTheme();
    step("FormCreate: ApplyTheme");
    ScaleFontsAndHeaders();
    step("FormCreate: ScaleFontsAndHeaders");

    QString caption = GetTitleLine(ProgramStartYear, QString(), false, false, startDate());
    if (m_portable)
        caption += QStringLiteral(" - Running in Portable mode");
    setWindowTitle(caption);
    step("FormCreate: GetTitleLine");

    ClearTVShowDetails();
    step("FormCreate: ClearTVShowDetails");
    ApplyTheme();
    step("FormCreate: ApplyTheme");

    MenuKeyHook = new MenuKeyFilter(this, MainMenu);
    step("FormCreate: InstallMenuKeyHook");
    MainMenu->hide();
    step("FormCreate: DetachMainMenu");

    // A new settings row takes the window's designed minimum size.
    DataPath = m_dataPath;
    if (OpenDatabase(m_store, DataPath, QRect(pos(), QSize(1247, 628))) == StoreStatus::Fatal) {
        setUpdatesEnabled(true);
        return;
    }
    step("FormCreate: OpenDatabase");
    LoadLanguages();
    step("FormCreate: LoadLanguages");

    sgSelectedFiles->ClearRows();
    step("FormCreate: sgSelectedFiles.ClearRows");
    sgSelectedEpisodes->ClearRows();
    step("FormCreate: sgSelectedEpisodes.ClearRows");

    SetAddFilesFilter(false);
    step("FormCreate: AddFilesDialogFilter");

    // Qt's tool tips keep the style's own delays; their colour is the theme's.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, HintColor);
    QToolTip::setPalette(hints);
    step("FormCreate: Hints");
    LabelSelectedItemsWarning->setText(QStringLiteral("Both lists are empty  "));
    LabelSelectedItems->setText(QStringLiteral("(0 Episodes, 0 Files)"));
    step("FormCreate: Labels");
    AppleMenu->menuAction()->setVisible(false);
    step("FormCreate: HideAppleMenu");
    setShortcuts();
    step("FormCreate: Shortcuts");
    // AppleMenu was hidden just above, so notApple is true here and the non-Apple File and Help
    // entries are shown.
    const bool notApple = !AppleMenu->menuAction()->isVisible();
    NotApple_FileLine5->setVisible(notApple);
    NotApple_Preferences->setVisible(NotApple_FileLine5->isVisible());
    NotApple_FileLine6->setVisible(NotApple_FileLine5->isVisible());
    NotApple_Exit->setVisible(NotApple_FileLine5->isVisible());
    NotApple_Help->menuAction()->setVisible(notApple);
    step("FormCreate: MenuVisibility");
    // The signal carries the grid as Sender, so one handler can serve both grids.
    connect(sgSelectedEpisodes, &TStringGrid::OnRowsMoved, this, &TfmTLMR::SelectedGridRowsMoved);
    connect(sgSelectedFiles, &TStringGrid::OnRowsMoved, this, &TfmTLMR::SelectedGridRowsMoved);
    step("FormCreate: RowsMovedHandlers");
    btnResetListSizeClick();
    step("FormCreate: btnResetListSizeClick");
    UpdateEpisodesSelectedLabel();
    step("FormCreate: UpdateEpisodesSelectedLabel");
    setUpdatesEnabled(true);
    step("FormCreate: EndFormUpdate");

    SetFFprobePath(QString());
    step("FormCreate: SetFFprobePath");
    SetFFmpegPath(QString());
    step("FormCreate: SetFFmpegPath");
    // Set only when every step above succeeded; FormDestroy does its shut-down work only when it
    // is true.
    m_startedOk = true;
}

// Order matters: the geometry is written and committed while the store is open, the grids are
// cleared, the store is optionally compacted and closed, and only then is the data-folder lock
// released, so no other program can take the folder while the store is still in use.
void TfmTLMR::FormDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (!m_startedOk)
        return;
    SaveWindowGeometry();
    step("FormDestroy: SaveWindowGeometry");
    sgSelectedEpisodes->ClearRows();
    step("FormDestroy: sgSelectedEpisodes.ClearRows");
    sgSelectedFiles->ClearRows();
    step("FormDestroy: sgSelectedFiles.ClearRows");
    if (Prefs.CompactDBOnClose) {
        CompactDatabase();
        step("FormDestroy: CompactDatabase");
    }
    DoneDatabaseHelper(m_store);
    step("FormDestroy: DoneDatabaseHelper");
    m_store.close();
    m_dataLock.reset();
    step("FormDestroy: CloseConnection");
    // Deleted by hand and nulled, so nothing later reaches a stale filter.
    delete MenuKeyHook;
    MenuKeyHook = nullptr;
    step("FormDestroy: RemoveMenuKeyHook");
}

void TfmTLMR::FormShow() {
    UpdateListCounters();
}

void TfmTLMR::FormActivate() {
    // Re-read on every activation, so a changed AutoDetectShow setting takes effect the next time
    // the window becomes active.
    sgSelectedFiles->setContextMenuPolicy(Prefs.AutoDetectShow ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

namespace {
// Swallows tool-tip events while hints are off.
class HintSwitch : public QObject {
public:
    using QObject::QObject;
    bool enabled = true;

protected:
    // Returning true consumes the event, so no tool tip appears; every other event goes on
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!enabled && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void TfmTLMR::SetHintsEnabled(bool Enabled) {
    // One filter is made on the first call and installed on the application, so it sees tool-tip
    // events for every widget; later calls only flip its flag. It is parented to qApp and lives
    // until the application ends.
    static HintSwitch* hints = nullptr;
    if (!hints) {
        hints = new HintSwitch(qApp);
        qApp->installEventFilter(hints);
    }
    hints->enabled = Enabled;
}

// Example: a MediaFileMask of "*.mkv; *.mp4;;" splits into "*.mkv" and " *.mp4", which are trimmed
// and joined as "Video Files (*.mkv *.mp4)", or "Audio or Video Files (*.mkv *.mp4)" when audio is
// allowed. Entries that are blank after trimming are dropped.
void TfmTLMR::SetAddFilesFilter(bool AllowAudioFiles) {
    m_addFilesAllowAudio = AllowAudioFiles;
    if (!m_addFilesDialog)
        return; // applied when the dialog is built
    QStringList patterns;
    for (const QString& p : MediaFileMask.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            patterns << p.trimmed();
    m_addFilesDialog->setNameFilter((AllowAudioFiles ? QStringLiteral("Audio or ") : QString()) +
                                    QStringLiteral("Video Files (") + patterns.join(QLatin1Char(' ')) +
                                    QLatin1Char(')'));
}

// Built on first use and kept, parented to the window; the choice SetAddFilesFilter recorded is
// applied at that point.
QFileDialog* TfmTLMR::AddFilesDialog() {
    if (!m_addFilesDialog) {
        m_addFilesDialog = new QFileDialog(this);
        m_addFilesDialog->setObjectName(QStringLiteral("AddFilesDialog"));
        m_addFilesDialog->setFileMode(QFileDialog::ExistingFiles);
        SetAddFilesFilter(m_addFilesAllowAudio);
    }
    return m_addFilesDialog;
}

// Built on first use and reused, so the folder and name chosen last time stay in the dialog.
QFileDialog* TfmTLMR::SaveLogDialog() {
    if (!m_saveLogDialog) {
        m_saveLogDialog = new QFileDialog(this, QStringLiteral("Save Rename Log File"));
        m_saveLogDialog->setObjectName(QStringLiteral("SaveLogDialog"));
        m_saveLogDialog->setAcceptMode(QFileDialog::AcceptSave);
    }
    return m_saveLogDialog;
}

// Spontaneous show events come from the window system, for instance on restore from minimised;
// m_shownBefore limits centring to the first show.
void TfmTLMR::showEvent(QShowEvent* event) {
    // Restored geometry has placed the window already (an explicit move); otherwise it opens centred.
    if (!m_shownBefore && !event->spontaneous()) {
        m_shownBefore = true;
        if (!testAttribute(Qt::WA_Moved))
            CentreOnScreen();
    }
    QMainWindow::showEvent(event);
    // FormShow runs after the base class on every show, refreshing the list counters.
    FormShow();
}

void TfmTLMR::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Losing focus also sends ActivationChange, but isActiveWindow() is then false, so only
    // gaining activation calls FormActivate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfmTLMR::closeEvent(QCloseEvent* event) {
    // Closed while an action works (its frame, say): a Quit, and the window closes when it has ended.
    if (m_userActions > 0 || IsBusy()) {
        event->ignore();
        btnQuitClick();
        return;
    }
    // closing() is emitted only for an accepted close, so listeners never see a refused one.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}

// The shared theme colours are set first, then copied into each grid's drawing fields; each
// viewport's update() makes the new colours show. The dark theme gives the banner a fixed dark
// grey, the light one the palette's Mid colour.
void TfmTLMR::ApplyTheme() {
    SetThemeColors(DarkTheme);
    QPalette banner = BannerFrame->palette();
    banner.setColor(QPalette::Window, DarkTheme ? QColor(0x30, 0x30, 0x30) : palette().color(QPalette::Mid));
    BannerFrame->setPalette(banner);
    for (TStringGrid* grid : {sgSelectedEpisodes, sgSelectedFiles}) {
        grid->CellPadding = 2;
        grid->EvenRowColor = AltRowColor;
        grid->OddRowColor = RowColor;
        grid->SelectedColor = AccentColor;
        grid->SelectedFontColor = SelectedTextColor;
        // The global-scope qualifier picks the namespace-scope SeparatorColor, not any member of
        // that name.
        grid->SeparatorColor = ::SeparatorColor;
        grid->SeparatorFontColor = SeparatorTextColor;
        grid->FontColor = TextColor;
        grid->viewport()->update();
    }
    QPalette warning = LabelSelectedItemsWarning->palette();
    warning.setColor(QPalette::WindowText, AccentColor);
    LabelSelectedItemsWarning->setPalette(warning);
    for (TBCButton* button : StyledButtons())
        StyleButton(*button, DarkTheme);
    for (TBCLabel* header :
         {HeaderTVShows, HeaderTVShowDetails, HeaderEpisodes, HeaderSelectedEpisodes, HeaderSelectedFiles})
        StyleHeaderLabel(*header, DarkTheme, header->Busy);
}

void TfmTLMR::CompactDatabase() {
    // SQLite cannot VACUUM inside the open transaction: commit, close, compact on a connection of
    // its own, then reopen as before.
    const bool wasOpen = m_store.isOpen();
    if (wasOpen)
        m_store.commit();
    m_store.close();
    // A named connection of its own keeps the compaction apart from the store's connection. The
    // inner scope destroys the QSqlDatabase handle before removeDatabase, as Qt requires for
    // removing a connection that is no longer in use.
    const QString connection = QStringLiteral("TallowmereCompact");
    QString error;
    {
        QSqlDatabase compact = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        compact.setDatabaseName(m_store.databaseName());
        if (!compact.open()) {
            error = compact.lastError().text();
        } else {
            QSqlQuery vacuum(compact);
            if (!vacuum.exec(QStringLiteral("VACUUM;")))
                error = vacuum.lastError().text();
        }
        compact.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The store is reopened only if it was open before, and the error is shown after reopening, so
    // the program keeps its store either way.
    if (wasOpen)
        m_store.open();
    if (!error.isEmpty())
        ShowMessageBox(QStringLiteral("Compacting the database failed:\n") + error, mkError);
}

void TfmTLMR::SetNotificationBeep(bool Enabled) {
    NotifySettings.Beep = Enabled;
}

// A read failure is reported but loading carries on with Prefs as it stands. The replacement pairs
// are rebuilt from their own table each time, then the language menus are built before
// ApplySettings(true) uses them.
void TfmTLMR::LoadSettings() {
    QString error;
    if (!LoadPreferences(m_store, Prefs, &error))
        ShowMessageBox(QStringLiteral("Cannot read the settings:\n") + error, mkError);
    QList<ReplaceCharRow> rows;
    LoadReplaceCharRows(m_store, rows);
    QList<std::pair<QString, QString>> pairs;
    for (const ReplaceCharRow& row : rows)
        pairs.append({row.original, row.replacement});
    Prefs.ReplaceChars = BuildReplaceCharsArray(pairs);
    BuildLanguageMenus();
    ApplySettings(true);
}

// With StartUp true it also restores the saved window geometry and the splitter. Example:
// AutoDetectCurrentShowOnly set makes the label read "AutoDetect*".
void TfmTLMR::ApplySettings(bool StartUp) {
    const TPrefs& p = Prefs;
    lblAutoDetectEnabled->setText(QStringLiteral("AutoDetect") +
                                  (p.AutoDetectCurrentShowOnly ? QStringLiteral("*") : QString()));
    SetHintsEnabled(p.EnableHints);
    SetNotificationBeep(p.ShowNotifications);
    if (StartUp) {
        if (p.SaveWindowsSizePosition) {
            move(p.WindowLeft, p.WindowTop);
            resize(p.WindowWidth, p.WindowHeight);
        }
        SplitterSelectedEpisodesResize();
    }
    // -1 means the default language is not among the loaded ones; the language button then keeps
    // its current choice.
    const int language = FindLanguageIndex(p.DefaultLanguage);
    if (language != -1)
        SetLanguageButton(language);
    // The mask must be set first, because SetAddFilesFilter builds the dialog's filter from it.
    MediaFileMask = MediaFileMaskFor(p.AllowAudioFiles);
    SetAddFilesFilter(p.AllowAudioFiles);
    ApplyInlineEditing();
    SetCacheExpiration(m_store, p.DateExpirationDays);
    ::SetDataProviders(Prefs, p.DataProviders);
    recheckSearchOptions();
    UseTVDBArtworkFallback = p.GrabMissingFromTVDB;
    BuildHistoryMenus();
}

void TfmTLMR::ApplyInlineEditing() {
    // Inline editing is on only when DisplayEpisodeInListAs is 0 and the setting is enabled;
    // otherwise no trigger opens an editor.
    const bool editing = Prefs.DisplayEpisodeInListAs == 0 && Prefs.EnableInlineFilenameEditing;
    sgSelectedEpisodes->setEditTriggers(editing ? QAbstractItemView::DoubleClicked |
                                                      QAbstractItemView::EditKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
}

void TfmTLMR::SaveSettings() {
    QString error;
    if (!SavePreferences(m_store, Prefs, &error))
        ShowMessageBox(QStringLiteral("Cannot save the settings:\n") + error, mkError);
}

void TfmTLMR::SaveWindowGeometry() {
    // Failures are ignored: the shut-down goes on.
    m_store.exec(QStringLiteral(R"(UPDATE "preferences" SET "WindowHeight" = ?, "WindowLeft" = ?, )"
                                R"("WindowTop" = ?, "WindowWidth" = ?)"),
                 {height(), x(), y(), width()});
    // Committed at once, ahead of the compaction and closing that follow in FormDestroy.
    m_store.commit();
}

// With nothing running it closes at once, and closeEvent accepts because its same check passes.
// Otherwise it asks for a stop and marks each header as stopping; closeEvent routes here too, so a
// close during an action becomes this stop request.
void TfmTLMR::btnQuitClick() {
    if (m_userActions == 0 && !IsBusy()) {
        close();
        return;
    }
    // The action under way stops at its next safe point, and its end closes the window.
    m_quitRequested = true;
    RequestStop();
    for (TBCLabel* header :
         {HeaderTVShows, HeaderTVShowDetails, HeaderEpisodes, HeaderSelectedEpisodes, HeaderSelectedFiles})
        header->ShowStopping();
}

void TfmTLMR::btnWebsiteClick() {
    OpenWebAddress(ProductWebsite);
}

void TfmTLMR::btnSettingsClick() {
    // The window only emits the request; whoever listens to the signal opens the settings.
    emit settingsRequested();
}

void TfmTLMR::btnAboutClick() {
    emit aboutRequested();
}
