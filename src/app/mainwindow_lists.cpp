// The main window's Selected lists: the two grids as views of the store's lists, the counters and
// the name refresh.

#include "app/listgrid.h"
#include "app/listgridview.h"
#include "app/mainwindow.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "engine/episodenames.h"
#include "engine/namingdata.h"
#include "engine/selectedlists.h"
#include "engine/sortkeys.h"
#include "engine/statushints.h"
#include "services/theme.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Lets the main window drive the engine behind its two Selected grids, episodes and files. The
// first call to selectedLists() wraps each grid in a list view and creates the SelectedLists
// engine over the store and those views. It also binds the engine's host callbacks to the window's
// labels, buttons, check boxes, preferences and log. The window's list methods then forward to
// that one engine, and most of the click handlers return early while IsBusy() is true. In
// SelectedListsParts, episodesView and filesView are declared before lists, so they are built
// first and are complete when lists receives them in its constructor.
struct SelectedListsParts {
    SelectedListsParts(Store& store, TStringGrid& episodes, TStringGrid& files)
        : episodesView(episodes), filesView(files), lists(store, episodesView, filesView) {}

    TStringGridListView episodesView;
    TStringGridListView filesView;
    SelectedLists lists;
};

namespace {

// Edits a copy of the label's palette and assigns it back; the label only changes through
// setPalette.
void setFontColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Builds the parts on the first call only, so every later call returns the same engine with the
// same callbacks. sgSelectedEpisodes and sgSelectedFiles are dereferenced here and must already
// exist.
SelectedLists& TfmTLMR::selectedLists() {
    if (!m_selectedLists) {
        m_selectedLists =
            std::make_shared<SelectedListsParts>(m_store, *sgSelectedEpisodes, *sgSelectedFiles);
        SelectedListsHost& host = m_selectedLists->lists.Host;
        // Only the prepared texts and the found string are shown; the counts argument is ignored.
        // The three status labels take the accent colour when their preference is on and grey
        // (0x80,0x80,0x80) when off; for example, AutoSortAddedFiles false turns
        // lblAutoSortEnabled grey.
        host.ShowCounters = [this](const ListCounts&, const ListCounterTexts& texts, const QString& found) {
            const TPrefs& p = Prefs;
            const QColor off(0x80, 0x80, 0x80);
            setFontColor(lblAutoDetectEnabled, p.AutoDetectShow ? AccentColor : off);
            setFontColor(lblAutoSortEnabled, p.AutoSortAddedFiles ? AccentColor : off);
            setFontColor(lblCodecDetect, p.EnableFFprobe ? AccentColor : off);
            lblAutoDetectEnabled->setToolTip(StatusLabelHint(StatusLabel::AutoDetect, p.AutoDetectShow));
            lblAutoSortEnabled->setToolTip(StatusLabelHint(StatusLabel::AutoSort, p.AutoSortAddedFiles));
            lblCodecDetect->setToolTip(StatusLabelHint(StatusLabel::CodecDetect, p.EnableFFprobe));
            LabelSelectedItems->setText(texts.SelectedItems);
            LabelSelectedItemsWarning->setText(texts.Warning);
            lblFoundMatches->setText(found);
            // The Rename button and the Rename menu item take the same state and caption, so they
            // always agree.
            btnRename->setEnabled(texts.RenameEnabled);
            btnRename->setText(texts.RenameCaption);
            CommonMenu_RenameFiles->setEnabled(texts.RenameEnabled);
            CommonMenu_RenameFiles->setText(texts.RenameCaption);
        };
        // Reads the language and both check boxes at each call rather than once at creation, so
        // later changes to them are used. The nested selectedLists() call returns the existing
        // engine, because m_selectedLists was set before these callbacks were bound.
        host.UpdateEpisodeNames = [this](EpisodeNameScope scope) {
            const EpisodeNameChoices choices{DataLanguage(), rbDVDSortOrder->isChecked(),
                                             cbContinuousNumbering->isChecked()};
            ::UpdateEpisodeNames(m_store, Prefs, choices, selectedLists(), scope);
        };
        // Inside the adding's transaction: the engine's name, without the window's commit.
        host.BuildGridText = [this](qint64 id, bool dvdOrder, bool continuous) {
            // The DVD order and continuous numbering come from the caller here, not from the
            // window's check boxes.
            return ::BuildFileName(m_store, DataLanguage(), Prefs, Prefs.FileNameFormatString, id, true,
                                   dvdOrder, continuous, false, false);
        };
        // The match counts for rename texts are taken from the store.
        host.CountRenameEpisodeMatches = [this](const QString& text) {
            return CountRenameEpisodeMatches(m_store, text);
        };
        host.CountRenameFileMatches = [this](const QString& text) {
            return CountRenameFileMatches(m_store, text);
        };
        host.AddAutoDetectLog = [this](const QString& line) { AddAutoDetectLog(line); };
    }
    return m_selectedLists->lists;
}

void TfmTLMR::ReloadSelectedLists() {
    selectedLists().ReloadSelectedLists();
}

void TfmTLMR::SyncRowsFromGrids(bool Renumber) {
    selectedLists().SyncRowsFromGrids(Renumber);
}

void TfmTLMR::UpdateListCounters() {
    selectedLists().UpdateListCounters();
}

// Grid row moves are ignored while the window is busy.
void TfmTLMR::SelectedGridRowsMoved() {
    if (IsBusy())
        return;
    selectedLists().SelectedGridRowsMoved();
}

// Refreshes the names through the engine, which in turn calls the host's UpdateEpisodeNames
// callback.
void TfmTLMR::UpdateEpisodeNames() {
    selectedLists().RefreshNames();
}

// The sender picks the scope. A sender that is none of the three clear buttons returns without
// clearing anything.
void TfmTLMR::ClearEpisodeOrFileList(QObject* Sender) {
    if (IsBusy())
        return;
    SelectedListsClear which;
    if (Sender == btnClearAllSelectedItems)
        which = SelectedListsClear::Both;
    else if (Sender == btnClearEpisodes)
        which = SelectedListsClear::Episodes;
    else if (Sender == btnClearFiles)
        which = SelectedListsClear::Files;
    else
        return;
    selectedLists().ClearEpisodeOrFileList(which);
}

// Switches only these ten buttons. The matching menu items keep their own state.
void TfmTLMR::SetListButtonsEnabled(bool Enabled) {
    for (QPushButton* button :
         {btnAddEpisodes, btnSortEpisodes, btnRemoveEpisodes, btnClearEpisodes, btnClearAllSelectedItems,
          btnAddFile, btnAddDir, btnSortFiles, btnRemoveFile, btnClearFiles})
        button->setEnabled(Enabled);
}

void TfmTLMR::btnRemoveEpisodesClick() {
    if (IsBusy())
        return;
    selectedLists().RemoveSelectedEpisodes();
}

void TfmTLMR::btnRemoveFileClick() {
    if (IsBusy())
        return;
    selectedLists().RemoveSelectedFiles();
}

void TfmTLMR::btnSortEpisodesClick() {
    if (IsBusy())
        return;
    selectedLists().SortEpisodes();
}

void TfmTLMR::btnSortFilesClick() {
    // Does nothing when the grid has no rows beyond its fixed rows; for example, rowCount 1 with
    // FixedRows 1.
    if (IsBusy() || sgSelectedFiles->rowCount() <= sgSelectedFiles->FixedRows())
        return;
    SortFilesByText(m_store, selectedLists());
}

// Goes through the button handler, so the busy check and the empty check also apply to the menu
// item.
void TfmTLMR::CommonMenu_SortFilesClick() {
    btnSortFilesClick();
}

// Each button and its menu item reach the same handler, except the files sort, whose menu item
// passes through CommonMenu_SortFilesClick.
void TfmTLMR::connectSelectedLists() {
    connect(btnRemoveEpisodes, &QPushButton::clicked, this, &TfmTLMR::btnRemoveEpisodesClick);
    connect(CommonMenu_RemoveSelectedEpisodes, &QAction::triggered, this, &TfmTLMR::btnRemoveEpisodesClick);
    connect(btnRemoveFile, &QPushButton::clicked, this, &TfmTLMR::btnRemoveFileClick);
    connect(CommonMenu_RemoveSelectedFiles, &QAction::triggered, this, &TfmTLMR::btnRemoveFileClick);
    connect(btnSortEpisodes, &QPushButton::clicked, this, &TfmTLMR::btnSortEpisodesClick);
    connect(CommonMenu_SortEpisodes, &QAction::triggered, this, &TfmTLMR::btnSortEpisodesClick);
    connect(btnSortFiles, &QPushButton::clicked, this, &TfmTLMR::btnSortFilesClick);
    connect(CommonMenu_SortFiles, &QAction::triggered, this, &TfmTLMR::CommonMenu_SortFilesClick);
}
