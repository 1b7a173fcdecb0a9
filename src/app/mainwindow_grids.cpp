// The main window's Selected list grids: selection commands, moving rows, filters, the Delete key,
// inline editing, joint scrolling, merging episodes and the episode list export.

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "engine/episodeexport.h"
#include "engine/listedits.h"
#include "engine/selectedlists.h"
#include "services/fileutils.h"
#include "services/notify.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

void TfmTLMR::connectGrids() {
    connect(CommonMenu_SelectAllEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectAllEpisodesClick);
    connect(CommonMenu_DeselectAllEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_DeselectAllEpisodesClick);
    connect(CommonMenu_SelectAllFiles, &QAction::triggered, this, &TfmTLMR::CommonMenu_SelectAllFilesClick);
    connect(CommonMenu_SelectInverseFiles, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectInverseFilesClick);
    connect(CommonMenu_DeselectAllFiles, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_DeselectAllFilesClick);

    connect(btnMoveSelEpisodesUP, &QPushButton::clicked, this,
            [this] { MoveSelectedGridRows(sgSelectedEpisodes, -1); });
    connect(btnMoveSelEpisodesDOWN, &QPushButton::clicked, this,
            [this] { MoveSelectedGridRows(sgSelectedEpisodes, 1); });
    connect(btnMoveSelFilesUP, &QPushButton::clicked, this,
            [this] { MoveSelectedGridRows(sgSelectedFiles, -1); });
    connect(btnMoveSelFilesDOWN, &QPushButton::clicked, this,
            [this] { MoveSelectedGridRows(sgSelectedFiles, 1); });

    connect(edFindEpisode, &QLineEdit::textChanged, this, &TfmTLMR::edFindEpisodeChange);
    connect(edFindFile, &QLineEdit::textChanged, this, &TfmTLMR::edFindFileChange);
    connect(btnClearFindEpisode, &QPushButton::clicked, this, [this] { edFindEpisode->setText(QString()); });
    connect(btnClearFindFile, &QPushButton::clicked, this, [this] { edFindFile->setText(QString()); });

    // The episode grid ignores Delete while a cell is being edited, so the key works inside the
    // editor instead of removing rows; the files grid makes no such check.
    connect(sgSelectedEpisodes, &TStringGrid::OnKeyUp, this, [this](TStringGrid*, int key) {
        if (key == Qt::Key_Delete && !sgSelectedEpisodes->IsEditing())
            btnRemoveEpisodesClick();
    });
    connect(sgSelectedFiles, &TStringGrid::OnKeyUp, this, [this](TStringGrid*, int key) {
        if (key == Qt::Key_Delete)
            btnRemoveFileClick();
    });

    // The editor opens on the cell text with its mark removed; the mark is put back when the edit
    // finishes, in sgSelectedEpisodesEditingDone.
    sgSelectedEpisodes->OnGetEditText = [](int, int, const QString& text) {
        return EditTextWithoutMark(text);
    };
    connect(sgSelectedEpisodes, &TStringGrid::OnSetEditText, this, &TfmTLMR::sgSelectedEpisodesSetEditText);
    connect(sgSelectedEpisodes, &TStringGrid::OnEditingDone, this, &TfmTLMR::sgSelectedEpisodesEditingDone);
    sgSelectedFiles->SetCellHints(true);

    // Both scroll bars of each grid feed sgSelectedGridsScroll, which copies the position onto the
    // other grid so that the rows of the two lists stay side by side.
    for (TStringGrid* grid : {sgSelectedEpisodes, sgSelectedFiles}) {
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, grid] { sgSelectedGridsScroll(grid); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                [this, grid] { sgSelectedGridsScroll(grid); });
    }

    // The merge action is made here in code; its caption and enabled state are set each time the
    // menu opens, by menuMergeEpisodesPopup.
    menuMergeEpisodes_Merge = menuMergeEpisodes->addAction(QStringLiteral("Merge Episodes"));
    menuMergeEpisodes_Merge->setObjectName(QStringLiteral("menuMergeEpisodes_Merge"));
    connect(menuMergeEpisodes, &QMenu::aboutToShow, this, &TfmTLMR::menuMergeEpisodesPopup);
    connect(menuMergeEpisodes_Merge, &QAction::triggered, this, &TfmTLMR::menuMergeEpisodes_MergeClick);
    sgSelectedEpisodes->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in viewport coordinates, so it is mapped through the viewport to
    // place the menu; no menu appears while the window is busy.
    connect(sgSelectedEpisodes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!IsBusy())
            menuMergeEpisodes->popup(sgSelectedEpisodes->viewport()->mapToGlobal(at));
    });

    connect(btnExportText, &QPushButton::clicked, this, &TfmTLMR::btnExportTextClick);
}

void TfmTLMR::CommonMenu_SelectAllEpisodesClick() {
    sgSelectedEpisodes->SelectAll();
}

void TfmTLMR::CommonMenu_DeselectAllEpisodesClick() {
    sgSelectedEpisodes->UnselectAll();
}

void TfmTLMR::CommonMenu_SelectAllFilesClick() {
    sgSelectedFiles->SelectAll();
}

void TfmTLMR::CommonMenu_SelectInverseFilesClick() {
    // Header rows below FixedRows are skipped and each data row's selection flips. For example,
    // with rows 1 to 4 and rows 1 and 3 selected, rows 2 and 4 end up selected.
    for (int row = sgSelectedFiles->FixedRows(); row < sgSelectedFiles->rowCount(); ++row)
        sgSelectedFiles->SetSelected(row, !sgSelectedFiles->IsSelected(row));
}

void TfmTLMR::CommonMenu_DeselectAllFilesClick() {
    sgSelectedFiles->UnselectAll();
}

// The grid is asked to move the selection to the row just above the first selected row or just
// below the last one, and only the sign of Step counts. For example, with rows 3 to 5 selected and
// Step 1, the target is row 6; with Step -1 it is row 2.
void TfmTLMR::MoveSelectedGridRows(TStringGrid* Grid, int Step) {
    if (IsBusy() || Grid->SelectedCount() == 0 || Grid->rowCount() <= 1)
        return;
    // The IDs are taken before the move because row numbers shift; SelectByIDs then finds the same
    // entries again wherever they landed.
    const TSelectedRowsArray ids = Grid->GetSelectedIDs();
    int first = -1;
    int last = -1;
    for (int row = Grid->FixedRows(); row < Grid->rowCount(); ++row)
        if (Grid->IsSelected(row)) {
            if (first < 0)
                first = row;
            last = row;
        }
    // The rows-moved signal stores the order and reloads both lists, which drops the selection.
    Grid->MoveSelectedRows(Step < 0 ? first - 1 : last + 1, false);
    Grid->SelectByIDs(ids);
}

void TfmTLMR::edFindEpisodeChange() {
    // HighlightText is assigned directly, so the viewport is repainted explicitly and the counters
    // are refreshed for the new filter text.
    sgSelectedEpisodes->HighlightText = edFindEpisode->text();
    sgSelectedEpisodes->viewport()->update();
    UpdateListCounters();
}

void TfmTLMR::edFindFileChange() {
    sgSelectedFiles->HighlightText = edFindFile->text();
    sgSelectedFiles->viewport()->update();
    UpdateListCounters();
}

// Each edit is written to the store at once under the row's episode ID; a row whose ID is
// FillerRowID is not stored.
void TfmTLMR::sgSelectedEpisodesSetEditText(int Col, int Row, const QString& Value) {
    const qint64 id = sgSelectedEpisodes->GetID(Col, Row);
    if (id != FillerRowID)
        StoreEpisodeEditText(m_store, id, Value);
}

void TfmTLMR::sgSelectedEpisodesEditingDone(int Col, int Row) {
    // Only the edited row changed; it shows its stored text with its mark again.
    const qint64 id = sgSelectedEpisodes->GetID(Col, Row);
    QString text;
    // FinishEpisodeEdit fills text only when it returns true; otherwise the cell keeps whatever
    // the editor left in it.
    if (id != FillerRowID && FinishEpisodeEdit(m_store, id, text))
        sgSelectedEpisodes->SetCells(Col, Row, text);
}

// Both positions are copied from the grid that moved. Setting an unchanged value emits no
// valueChanged, so the echo back from the other grid ends after one round.
void TfmTLMR::sgSelectedGridsScroll(TStringGrid* Sender) {
    TStringGrid* other = Sender == sgSelectedEpisodes ? sgSelectedFiles : sgSelectedEpisodes;
    other->verticalScrollBar()->setValue(Sender->verticalScrollBar()->value());
    other->horizontalScrollBar()->setValue(Sender->horizontalScrollBar()->value());
}

void TfmTLMR::menuMergeEpisodesPopup() {
    // The caption and enabled state depend only on the number of selected rows, as worked out by
    // MergeMenuFor.
    const MergeMenuState state = MergeMenuFor(sgSelectedEpisodes->SelectedCount());
    menuMergeEpisodes_Merge->setText(state.Caption);
    menuMergeEpisodes_Merge->setEnabled(state.Enabled);
}

void TfmTLMR::menuMergeEpisodes_MergeClick() {
    // A merge needs at least two selected episodes. The merge itself is done by selectedLists, and
    // on failure the store's last error is shown.
    if (IsBusy() || sgSelectedEpisodes->SelectedCount() < 2)
        return;
    if (!selectedLists().MergeSelectedEpisodes())
        ShowMessageBox(QStringLiteral("The episodes could not be merged: ") + m_store.lastError(), mkError);
}

QString TfmTLMR::chooseExportFile(const QString& proposedName) {
    QFileDialog dialog(this, QStringLiteral("Save Text Export as ..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Text files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(proposedName);
    // Cancel, or an accepted dialog with no file, gives an empty string, which btnExportTextClick
    // treats as no export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TfmTLMR::btnExportTextClick() {
    if (IsBusy() || lbSeriesFound->selectedItems().isEmpty())
        return;
    QString provider;
    qint64 providerId = 0;
    if (!LongShowIDToProvider(CurrentShowID, provider, providerId))
        return;
    // The export follows the episode panel's choices, the DVD order switch and continuous
    // numbering, in the data language.
    const EpisodeExportChoices choices{DataLanguage(), rbDVDSortOrder->isChecked(),
                                       cbContinuousNumbering->isChecked()};
    QString nameYear;
    // The show's name and year are read first, so that a file name can be proposed before asking;
    // nothing further happens if the show cannot be read.
    if (!ReadEpisodeExportShow(m_store, provider, providerId, choices, nameYear))
        return;
    const QString fileName = chooseExportFile(EpisodeExportFileName(nameYear, Prefs.ReplaceChars));
    if (fileName.isEmpty())
        return;
    QByteArray text;
    QString error;
    // The text is built only after a file has been chosen. A build failure reports the store's
    // last error and a write failure the error WriteWholeFile gives back, both in the same
    // message.
    bool ok = BuildEpisodeListExport(m_store, provider, providerId, choices, text);
    if (!ok)
        error = m_store.lastError();
    else
        ok = WriteWholeFile(fileName, text, &error);
    if (!ok)
        ShowMessageBox(QStringLiteral("The episode list could not be saved to \"") + fileName +
                           QStringLiteral("\": ") + error,
                       mkError);
}
