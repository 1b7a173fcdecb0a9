// The naming formats of the preferences window: the predefined-format menus, the live previews,
// the path labels and the folder pickers.

#include "windows/preferences.h"

#include "app/mainwindow.h"
#include "app/popupmenu.h"
#include "engine/formatpreview.h"
#include "services/fileutils.h"
#include "services/folderdialog.h"
#include "windows/gridcells.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

void TfmPreferences::connectFormats() {
    // Typing in either format field refreshes the previews at once, before anything is stored.
    connect(edFilenameFormat, &QLineEdit::textChanged, this, &TfmPreferences::RedoFileAndFoldername);
    connect(edMoveToFolderFormat, &QLineEdit::textChanged, this, &TfmPreferences::RedoFileAndFoldername);
    connect(cbCapsTitles, &QComboBox::currentIndexChanged, this, &TfmPreferences::RedoFileAndFoldername);
    // Every control that shapes a name refreshes the previews, also before it is stored.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{cbReplaceH264, cbSeasonsMinimumLen,
                                                                      rbDefaultContEpisodeNumbering,
                                                                      rbDefaultDVDOrder, cbExtAllUpperCase})
        connect(b, &QAbstractButton::toggled, this, &TfmPreferences::RedoFileAndFoldername);
    connect(btnSelectPredefinedFormat, &QPushButton::clicked, this,
            &TfmPreferences::btnSelectPredefinedFormatClick);
    connect(btnSelectPredefinedDirFormat, &QPushButton::clicked, this,
            &TfmPreferences::btnSelectPredefinedDirFormatClick);
    connect(btnMoveToFolderBasePath, &QPushButton::clicked, this,
            &TfmPreferences::btnMoveToFolderBasePathClick);
    connect(btnMoveToFolderDefault, &QPushButton::clicked, this,
            &TfmPreferences::btnMoveToFolderDefaultClick);
    connect(btnSelectLogDir, &QPushButton::clicked, this, &TfmPreferences::btnSelectLogDirClick);
    // Clicks on these labels arrive through eventFilter.
    for (QLabel* label : {lblBasePath, lblPathExample, lblRenameLogDir})
        label->installEventFilter(this);
}

void TfmPreferences::BuildFileFormatMenu() {
    // The menu is cleared first, so building it again does not add its entries twice.
    menuFileFormatExamples->clear();
    for (int i = 0; i < int(FileNameFormatExamples.size()); ++i) {
        const QString caption = QString::fromUtf8(FileNameFormatExamples[i].caption);
        QAction* item = menuFileFormatExamples->addAction(caption);
        // The action keeps its index into the examples, which FileFormatMenuItemClick checks and
        // reads back.
        item->setData(i);
        // Group headers appear in the menu but cannot be picked.
        item->setEnabled(!IsFormatGroupHeader(caption));
        connect(item, &QAction::triggered, this, [this, item] { FileFormatMenuItemClick(item); });
    }
}

void TfmPreferences::BuildFolderFormatMenu() {
    menuDirFormatExamples->clear();
    for (int i = 0; i < int(FolderFormatExamples.size()); ++i) {
        // Folder examples have no group headers, so every entry can be picked.
        QAction* item = menuDirFormatExamples->addAction(QString::fromUtf8(FolderFormatExamples[i].caption));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, item] { FolderFormatMenuItemClick(item); });
    }
}

void TfmPreferences::FileFormatMenuItemClick(QAction* Sender) {
    const int i = Sender ? Sender->data().toInt() : -1;
    // A missing sender or an index outside the example list does nothing.
    if (i < 0 || i >= int(FileNameFormatExamples.size()))
        return;
    edFilenameFormat->setText(QString::fromUtf8(FileNameFormatExamples[i].format));
    RedoFileAndFoldername();
}

void TfmPreferences::FolderFormatMenuItemClick(QAction* Sender) {
    const int i = Sender ? Sender->data().toInt() : -1;
    if (i < 0 || i >= int(FolderFormatExamples.size()))
        return;
    edMoveToFolderFormat->setText(QString::fromUtf8(FolderFormatExamples[i].format));
    RedoFileAndFoldername();
}

void TfmPreferences::btnSelectPredefinedFormatClick() {
    PopUpAtControl(menuFileFormatExamples, btnSelectPredefinedFormat);
}

void TfmPreferences::btnSelectPredefinedDirFormatClick() {
    PopUpAtControl(menuDirFormatExamples, btnSelectPredefinedDirFormat);
}

NamingSettings TfmPreferences::PreviewSettings() const {
    // The settings start from the stored record. The next lines override them with the controls'
    // unsaved values and the replacement grid's pairs. Other settings, such as episode order and
    // numbering, come from the record as stored.
    NamingSettings settings = NamingSettingsFrom(Prefs);
    settings.SetCapsTitles = cbCapsTitles->currentIndex();
    settings.ReplaceH264 = cbReplaceH264->isChecked();
    settings.SeasonNrAtLeast2Chars = cbSeasonsMinimumLen->isChecked();
    // The upper-case button gives 1; otherwise 0 is used.
    settings.SetCapsExtensions = cbExtAllUpperCase->isChecked() ? 1 : 0;
    settings.ReplaceChars = ::BuildReplaceCharsArray(gridPairs(sgReplaceChars));
    return settings;
}

QString TfmPreferences::FormatPreview(const QString& Format, bool PathMode, bool AddExtension,
                                      bool TwoEpisodes) const {
    // The example episodes are numbered the same in every order, so the two order choices need not
    // be passed on.
    return ::FormatPreview(Format, PathMode, AddExtension, TwoEpisodes, PreviewSettings());
}

void TfmPreferences::RedoFileAndFoldername() {
    // The single-episode and the two-episode file previews both add an extension and do not use
    // path mode. The folder preview is built from the folder format field.
    lblFormatExample->setText(FormatPreview(edFilenameFormat->text(), false, true, false));
    lblFormatExampleMulti->setText(FormatPreview(edFilenameFormat->text(), false, true, true));
    lblPathExample->setText(FolderPreview(edMoveToFolderFormat->text(), PreviewSettings()));
}

bool TfmPreferences::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on either the base path or the folder example toggles between the two path
        // displays.
        if (watched == lblBasePath || watched == lblPathExample)
            lblBasePathClick();
        else if (watched == lblRenameLogDir)
            lblRenameLogDirClick();
    } else if (watched == sgAutoDetectCombobox && event->type() == QEvent::FocusOut) {
        // The pick list's own popup and a change of the active window do not end the choice.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The box is hidden only when focus leaves for another control and its popup list is not
        // open.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !sgAutoDetectCombobox->view()->isVisible())
            sgAutoDetectCombobox->hide();
    }
    // Events are always passed on to the base handler, so the labels and the combo box still get
    // them.
    return QDialog::eventFilter(watched, event);
}

void TfmPreferences::showBasePathLabels() {
    // The base path is shown from the record, not from a control; btnMoveToFolderBasePathClick
    // writes it there.
    showPathLabel(lblBasePath, Prefs.MoveToFolder_Base);
    // The folder preview shortened alike, from the format as it is being edited.
    const QString example = FolderPreview(edMoveToFolderFormat->text(), PreviewSettings());
    // The example is shortened to the base path label's width, but to at least 200 pixels. The
    // label's Tag picks the mode passed as the last argument: Tag 0 passes true.
    lblPathExample->setText(ShortenPathToWidth(example, lblBasePath->font(), qMax(lblBasePath->width(), 200),
                                               lblBasePath->property("Tag").toInt() == 0));
}

void TfmPreferences::lblBasePathClick() {
    // Tag flips between 0 and 1. A label that was never toggled reads 0, so the first click sets
    // it to 1.
    lblBasePath->setProperty("Tag", lblBasePath->property("Tag").toInt() == 0 ? 1 : 0);
    showBasePathLabels();
}

void TfmPreferences::btnMoveToFolderBasePathClick() {
    const QString folder = SelectDirectory(this, QStringLiteral("Select Directory"), Prefs.MoveToFolder_Base);
    // A cancelled dialog returns an empty string and leaves the base path unchanged.
    if (folder.isEmpty())
        return;
    // The choice goes straight into the record; it is saved with the rest of the settings.
    Prefs.MoveToFolder_Base = folder;
    showBasePathLabels();
}

void TfmPreferences::btnMoveToFolderDefaultClick() {
    // The default is this fixed text. The folder preview is then redone along with the labels.
    Prefs.MoveToFolder_Base = QStringLiteral("(currentdir)");
    showBasePathLabels();
    RedoFileAndFoldername();
}

void TfmPreferences::lblRenameLogDirClick() {
    lblRenameLogDir->setProperty("Tag", lblRenameLogDir->property("Tag").toInt() == 0 ? 1 : 0);
    showPathLabel(lblRenameLogDir, Prefs.AutoLogPath);
    if (Prefs.AutoLogPath.isEmpty())
        lblRenameLogDir->setText(QStringLiteral("<none>"));
}

void TfmPreferences::btnSelectLogDirClick() {
    const QString folder = SelectDirectory(this, QStringLiteral("Select Directory"), Prefs.AutoLogPath);
    // A cancelled dialog returns an empty string and leaves the log path unchanged.
    if (folder.isEmpty())
        return;
    Prefs.AutoLogPath = folder;
    showPathLabel(lblRenameLogDir, Prefs.AutoLogPath);
}
