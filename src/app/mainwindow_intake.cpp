// The main window's file intake (dialogs, drops), the Selected Files popup, the three status labels
// and the media facts scan.

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/mainwindow_showaction.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "engine/fileintake.h"
#include "engine/mediascan.h"
#include "engine/providernotice.h"
#include "engine/selectedfilesmenu.h"
#include "engine/selectedlists.h"
#include "engine/showmatch.h"
#include "services/ffprobe.h"
#include "services/notify.h"
#include "services/programstop.h"
#include "services/theme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace {

// Turns a release of the left mouse button over a label into a call.
class LabelClick : public QObject {
public:
    // Parenting the filter to the label ties its lifetime to the label. Installing it on that same
    // label routes every event of the label through eventFilter below.
    LabelClick(QLabel* label, std::function<void()> onClick) : QObject(label), m_onClick(std::move(onClick)) {
        label->installEventFilter(this);
    }

protected:
    // A left-button release runs the callback and returns true, so the label never sees that
    // event. Every other event, including presses and other buttons, is passed on untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onClick();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onClick;
};

// The selected file row the single-row commands act on: the first selected row that has an episode
// beside it; -1 when there is none.
int pairedSelectedRow(const TStringGrid& files, const TStringGrid& episodes) {
    // The scan starts below the fixed rows and returns the first row that passes all checks. The
    // row must be selected, must exist in the episode grid and must have a non-empty first cell
    // there. For example, with rows 2 and 3 selected and an episode grid of 3 rows whose row 2 is
    // empty: row 2 fails on the empty cell, row 3 fails on 3 < 3, and the result is -1.
    for (int row = files.FixedRows(); row < files.rowCount(); ++row)
        if (files.IsSelected(row) && row < episodes.rowCount() && !episodes.Cells(0, row).isEmpty())
            return row;
    return -1;
}

} // namespace

// Both buttons and both menu actions go through ImportFiles. The sender passed tells it which
// dialog to open: btnAddFile means files, and any other sender means a folder.
void TfmTLMR::connectIntake() {
    setAcceptDrops(true);
    connect(btnAddFile, &QPushButton::clicked, this, [this] { ImportFiles(btnAddFile); });
    connect(btnAddDir, &QPushButton::clicked, this, [this] { ImportFiles(btnAddDir); });
    connect(CommonMenu_AddFiles, &QAction::triggered, this, [this] { ImportFiles(btnAddFile); });
    connect(CommonMenu_AddDir, &QAction::triggered, this, [this] { ImportFiles(btnAddDir); });

    // Each label gets its own LabelClick. The label itself is passed as the sender, and
    // lblAutoDetectEnabledClick tells the three switches apart by it.
    for (QLabel* label : {lblAutoDetectEnabled, lblAutoSortEnabled, lblCodecDetect}) {
        label->setCursor(Qt::PointingHandCursor);
        new LabelClick(label, [this, label] { lblAutoDetectEnabledClick(label); });
    }

    // Actions are appended to menuSelectedFiles in call order, so the order of the calls below is
    // the menu's order. The object names let the entries be found by name.
    const auto item = [this](const char* name, const QString& caption) {
        QAction* a = menuSelectedFiles->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // A heading is a disabled entry, so it shows as a section title that cannot be triggered.
    const auto heading = [&item](const char* name, const QString& caption) {
        item(name, caption)->setEnabled(false);
    };
    const auto separator = [this](const char* name) {
        menuSelectedFiles->addSeparator()->setObjectName(QLatin1String(name));
    };
    menuFiles_OpenFile = item("menuFiles_OpenFile", QStringLiteral("Open File with default Media Player"));
    separator("menuFiles_Separator1");
    heading("menuFiles_Hardlinks", QStringLiteral("AutoDetect Hard Links"));
    menuFiles_AddComboToHardlinks =
        item("menuFiles_AddComboToHardlinks", QStringLiteral("    Add Match from selected row (1)"));
    menuFiles_AddAllCombosToHardlinks =
        item("menuFiles_AddAllCombosToHardlinks", QStringLiteral("    Add All Matched rows"));
    separator("menuFiles_Separator2");
    heading("menuFiles_AutoDetectLog", QStringLiteral("AutoDetect Log"));
    menuFiles_CopyDetectedTitle = item("menuFiles_CopyDetectedTitle",
                                       QStringLiteral("    Copy Detected Show Title of selected row (1)"));
    menuFiles_CopyLog =
        item("menuFiles_CopyLog", QStringLiteral("    Copy Detection Log of selected row (1)"));
    separator("menuFiles_Separator3");
    heading("menuFiles_History", QStringLiteral("History"));
    menuFiles_AddComboToHistory =
        item("menuFiles_AddComboToHistory", QStringLiteral("    Add Show of selected row (1)"));
    menuFiles_AddAllCombosToHistory =
        item("menuFiles_AddAllCombosToHistory", QStringLiteral("    Add All Shows of Matched rows"));

    // Enabled states are worked out again each time the menu is about to open, from the current
    // selection and list sizes.
    connect(menuSelectedFiles, &QMenu::aboutToShow, this, &TfmTLMR::menuSelectedFilesPopup);
    connect(menuFiles_OpenFile, &QAction::triggered, this, &TfmTLMR::menuFiles_OpenFileClick);
    connect(menuFiles_AddComboToHardlinks, &QAction::triggered, this,
            &TfmTLMR::menuFiles_AddComboToHardlinksClick);
    connect(menuFiles_AddAllCombosToHardlinks, &QAction::triggered, this,
            &TfmTLMR::menuFiles_AddAllCombosToHardlinksClick);
    // Both copy entries share one handler, and the action passed decides whether the title or the
    // log is copied.
    connect(menuFiles_CopyDetectedTitle, &QAction::triggered, this,
            [this] { menuFiles_CopyDetectionInfoClick(menuFiles_CopyDetectedTitle); });
    connect(menuFiles_CopyLog, &QAction::triggered, this,
            [this] { menuFiles_CopyDetectionInfoClick(menuFiles_CopyLog); });
    connect(menuFiles_AddComboToHistory, &QAction::triggered, this,
            &TfmTLMR::menuFiles_AddComboToHistoryClick);
    connect(menuFiles_AddAllCombosToHistory, &QAction::triggered, this,
            &TfmTLMR::menuFiles_AddAllCombosToHistoryClick);
    // The policy follows the auto-detection setting at every activation.
    connect(sgSelectedFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // While busy, or with auto-detection off, a right-click on the grid shows nothing. The
        // click position is relative to the viewport and is mapped to screen coordinates for
        // popup.
        if (!IsBusy() && Prefs.AutoDetectShow)
            menuSelectedFiles->popup(sgSelectedFiles->viewport()->mapToGlobal(at));
    });
}

// Returns an empty list when the dialog is cancelled. The mask's ';' separators become spaces for
// Qt's name filter. A mask such as "*.mkv;*.avi" gives the filter "Video Files (*.mkv *.avi)".
QStringList TfmTLMR::chooseFilesToAdd() {
    QFileDialog dialog(this, QStringLiteral("Add Files"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("Video Files (") + QString(MediaFileMask).replace(u';', u' ') + u')');
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// Returns an empty string on cancel, and also when the dialog was accepted with nothing selected.
QString TfmTLMR::chooseFolderToAdd() {
    QFileDialog dialog(this, QStringLiteral("Add Directory"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Nothing happens while another operation runs. The UserAction object lives for the whole call. A
// cancelled folder dialog leaves the batch default-constructed, and AddFilesToList then decides
// whether there is anything to add.
void TfmTLMR::ImportFiles(QObject* Sender) {
    if (IsBusy())
        return;
    const UserAction action(*this);
    IntakeBatch batch;
    if (Sender == btnAddFile) {
        batch = CollectChosenFiles(chooseFilesToAdd());
    } else {
        const QString folder = chooseFolderToAdd();
        if (!folder.isEmpty())
            batch = CollectFolderFiles(folder, MediaFileMask);
    }
    // The intake has sorted (when asked) and shown the lists again.
    AddFilesToList(batch.Files, batch.Skipped);
    // A quit request raised during the import skips the episode name update.
    if (StopRequested())
        return;
    UpdateEpisodeNames();
}

// Paths that were already skipped while turning URLs into local paths are merged with the ones
// skipped while collecting. This way a single AddFilesToList call reports both.
void TfmTLMR::FormDropFiles(const QStringList& FileNames, const SkippedFiles& Skipped) {
    if (IsBusy())
        return;
    const UserAction action(*this);
    IntakeBatch batch = CollectDroppedFiles(FileNames, MediaFileMask);
    batch.Skipped += Skipped;
    AddFilesToList(batch.Files, batch.Skipped);
    if (StopRequested())
        return;
    UpdateEpisodeNames();
    UpdateListCounters();
}

// The drop is only offered when not busy and the drag carries URLs. Otherwise the cursor shows it
// cannot be dropped here.
void TfmTLMR::dragEnterEvent(QDragEnterEvent* event) {
    if (!IsBusy() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// The drop is accepted before the import starts. Whatever LocalPathsOfUrls could not turn into a
// local path travels on in Skipped.
void TfmTLMR::dropEvent(QDropEvent* event) {
    const IntakeBatch dropped = LocalPathsOfUrls(event->mimeData()->urls());
    event->acceptProposedAction();
    FormDropFiles(dropped.Files, dropped.Skipped);
}

// Returns false without touching the UI when there are neither files nor skipped entries, or while
// busy. Otherwise it sets the busy state, styles the header and freezes grid updates. It then
// hands the work to the engine's AddFilesToList through the host callbacks. Afterwards it undoes
// those steps in reverse order, and reports errors and provider failures once at the end.
bool TfmTLMR::AddFilesToList(const QStringList& FileNames, const SkippedFiles& Skipped) {
    if ((FileNames.isEmpty() && !Skipped.any()) || IsBusy())
        return false;
    const UserAction action(*this);
    SetBusyState(true);
    // The caption is saved first because SetBusy and the progress callback overwrite the header
    // text.
    const QString caption = HeaderSelectedFiles->text();
    StyleHeaderLabel(*HeaderSelectedFiles, DarkTheme, true);
    HeaderSelectedFiles->SetBusy();
    sgSelectedFiles->BeginUpdate();
    // Rows whose first cell is empty are taken out before the engine adds files.
    sgSelectedFiles->DeleteRowsWithEmptyCell(0);

    // One memo is shared by every AutoDetectFile call of this batch. It collects the provider
    // failures reported after the import.
    AutoDetectMemo memo;
    FileIntakeHost host;
    host.Progress = [this](int index, int count) {
        // The count rises a few dozen times a second, and the last file is always shown.
        if (index == count || HeaderSelectedFiles->ProgressDue())
            HeaderSelectedFiles->SetBusy(QStringLiteral("Importing File %1 of %2").arg(index).arg(count));
    };
    // The engine calls this before it needs empty lists. Both grids are cleared only when the user
    // answers Yes. Cancel, or any other answer, returns false and leaves the lists as they are.
    host.ConfirmClearLists = [this] {
        if (ShowMessageDialog(AutoDetectWarningCaption, AutoDetectWarningText, mkWarning,
                              MsgDlgButtons(mbYes) | mbCancel) != mrYes)
            return false;
        sgSelectedEpisodes->ClearRows();
        sgSelectedFiles->ClearRows();
        return true;
    };
    host.AutoDetectFile = [this, &memo](const QString& name, qint64 id) { AutoDetectFile(name, id, &memo); };
    host.BuildHistoryMenus = [this] { BuildHistoryMenus(); };
    const FileIntakeResult result =
        ::AddFilesToList(m_store, Prefs, selectedLists(), IntakeBatch(FileNames, Skipped), host);

    // EndUpdate pairs with the BeginUpdate above and runs whatever the result was.
    sgSelectedFiles->EndUpdate();
    StyleHeaderLabel(*HeaderSelectedFiles, DarkTheme, false);
    HeaderSelectedFiles->SetIdle(caption);
    SetBusyState(false);
    if (!result.Error.isEmpty())
        ShowMessageBox(QStringLiteral("The files could not be added to the list:\n") + result.Error, mkError);
    // The filler rows taken out above come back where they were.
    if (!result.Result)
        ReloadSelectedLists();
    UpdateListCounters();
    tellProviderFailures(ProviderAction::AutoDetectUpdate, memo.Failures, false);
    return result.Result;
}

// Ignored while busy. AutoDetect and AutoSort exclude each other: switching one on switches the
// other off, while switching one off leaves the other alone. Turning CodecDetect on scans all
// files at once; turning it off scans nothing. In both cases episode names are rebuilt. Counters
// are updated for all three switches.
void TfmTLMR::lblAutoDetectEnabledClick(QObject* Sender) {
    if (IsBusy())
        return;
    TPrefs& p = Prefs;
    if (Sender == lblAutoDetectEnabled) {
        p.AutoDetectShow = !p.AutoDetectShow;
        if (p.AutoDetectShow)
            p.AutoSortAddedFiles = false;
        FormActivate();
    } else if (Sender == lblAutoSortEnabled) {
        p.AutoSortAddedFiles = !p.AutoSortAddedFiles;
        if (p.AutoSortAddedFiles)
            p.AutoDetectShow = false;
        FormActivate();
    } else if (Sender == lblCodecDetect) {
        p.EnableFFprobe = !p.EnableFFprobe;
        if (p.EnableFFprobe)
            CodecDetectAll();
        UpdateEpisodeNames();
    }
    UpdateListCounters();
}

// Returns silently when FFprobe is not available or another operation runs.
void TfmTLMR::CodecDetectAll() {
    if (!FFprobeAvailable() || IsBusy())
        return;
    const UserAction action(*this);
    SetBusyState(true);
    GradientLabel* header = HeaderMetadataoptions;
    // The header may be null, so each use is guarded. The idle caption is saved before the
    // progress text replaces it.
    const QString idleCaption = header ? header->text() : QString();
    if (header)
        StyleHeaderLabel(*header, DarkTheme, true);
    // The callback runs once per file. It writes the progress, for example "Scanning File 3/10",
    // into both the header and the switch label.
    const bool ok = ScanMediaFacts(m_store, [this, header](int index, int count) {
        const QString progress = QStringLiteral("Scanning File %1/%2").arg(index).arg(count);
        if (header)
            header->setText(progress + QStringLiteral(" with FFprobe"));
        lblCodecDetect->setText(progress);
        // Input is filtered while busy: a Quit meanwhile ends the scan after this file.
        QCoreApplication::processEvents();
    });
    // The switch label gets its fixed caption back whether the scan succeeded or not.
    lblCodecDetect->setText(QStringLiteral("CodecDetect"));
    if (HeaderMetadataoptions) {
        StyleHeaderLabel(*HeaderMetadataoptions, DarkTheme, false);
        HeaderMetadataoptions->setText(idleCaption);
    }
    SetBusyState(false);
    // A failed scan shows the store's last error, after the busy state has been cleared.
    if (!ok)
        ShowMessageBox(QStringLiteral("The media facts could not be stored:\n") + m_store.lastError(),
                       mkError);
}

// Single-row commands need exactly one selected file. Adding a single match to the hard links also
// needs an episode beside that row. The "all" commands only need both lists to be non-empty. For
// example, one selected file with no episode beside it leaves "Add Match" disabled. "Add Show"
// stays enabled, but its handler then does nothing, because pairedSelectedRow gives -1.
void TfmTLMR::menuSelectedFilesPopup() {
    const bool one = sgSelectedFiles->SelectedCount() == 1;
    const bool paired = pairedSelectedRow(*sgSelectedFiles, *sgSelectedEpisodes) >= 0;
    const bool both = sgSelectedFiles->rowCount() > 0 && sgSelectedEpisodes->rowCount() > 0;
    for (QAction* a :
         {menuFiles_OpenFile, menuFiles_CopyDetectedTitle, menuFiles_CopyLog, menuFiles_AddComboToHistory})
        a->setEnabled(one);
    menuFiles_AddComboToHardlinks->setEnabled(one && paired);
    menuFiles_AddAllCombosToHardlinks->setEnabled(both);
    menuFiles_AddAllCombosToHistory->setEnabled(both);
}

// Only the first selected row with a non-empty first cell is opened. The loop returns after it,
// even when the file was not found.
void TfmTLMR::menuFiles_OpenFileClick() {
    for (int row = sgSelectedFiles->FixedRows(); row < sgSelectedFiles->rowCount(); ++row) {
        if (!sgSelectedFiles->IsSelected(row) || sgSelectedFiles->Cells(0, row).isEmpty())
            continue;
        const QString file = ListedFileOnDisk(m_store, sgSelectedFiles->GetID(0, row));
        // A missing file is not reported.
        if (!file.isEmpty() && !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            Notify(QStringLiteral("Failed to open Document"),
                   QStringLiteral(
                       "For some reason the video file cannot be opened with a default Media Player"));
        return;
    }
}

// Acts on the same row that menuSelectedFilesPopup checked for. Nothing happens when no selected
// row has an episode beside it.
void TfmTLMR::menuFiles_AddComboToHardlinksClick() {
    const int row = pairedSelectedRow(*sgSelectedFiles, *sgSelectedEpisodes);
    if (row >= 0)
        AddCombosToHardlinks(m_store, sgSelectedFiles->GetID(0, row));
}

void TfmTLMR::menuFiles_AddAllCombosToHardlinksClick() {
    AddAllCombosToHardlinks(m_store);
}

// The history menus are rebuilt only when at least one entry was actually added.
void TfmTLMR::menuFiles_AddComboToHistoryClick() {
    const int row = pairedSelectedRow(*sgSelectedFiles, *sgSelectedEpisodes);
    if (row >= 0 && AddCombosToHistory(m_store, sgSelectedFiles->GetID(0, row)) > 0)
        BuildHistoryMenus();
}

void TfmTLMR::menuFiles_AddAllCombosToHistoryClick() {
    if (AddAllCombosToHistory(m_store) > 0)
        BuildHistoryMenus();
}

// Needs exactly one selected row. The title comes from the store by the row's ID, and the log is
// the row's trimmed extra text. An empty result still replaces the clipboard text.
void TfmTLMR::menuFiles_CopyDetectionInfoClick(QObject* Sender) {
    if (sgSelectedFiles->SelectedCount() != 1)
        return;
    for (int row = sgSelectedFiles->FixedRows(); row < sgSelectedFiles->rowCount(); ++row) {
        if (!sgSelectedFiles->IsSelected(row))
            continue;
        const QString text = Sender == menuFiles_CopyDetectedTitle
                                 ? GetDetectedTitle(m_store, sgSelectedFiles->GetID(0, row))
                                 : sgSelectedFiles->GetExtraText(0, row).trimmed();
        QGuiApplication::clipboard()->setText(text);
        return;
    }
}
