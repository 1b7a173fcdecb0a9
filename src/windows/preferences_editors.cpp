// The editors of the preferences window that work on store tables: history, replacements and the
// auto-detection links.

#include "windows/preferences.h"

#include "app/mainwindow.h"
#include "catalogue/prefseditors.h"
#include "catalogue/store.h"
#include "services/notify.h"
#include "services/theme.h"
#include "windows/gridcells.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString EmptyToken = QStringLiteral("[EMPTY]");
const QString SpaceToken = QStringLiteral("[SPACE]");
// Set on a link title cell while it shows the duplicate notice instead of its value.
constexpr int DuplicateNoticeRole = Qt::UserRole + 7;
constexpr int ReplaceCharIdRole = Qt::UserRole;

// Replacement cells: the tokens stand for texts a cell cannot show.
class ReplaceCharsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editor opens on the real value, not the token: a cell holding "[EMPTY]" gives an empty
    // line edit and "[SPACE]" gives a single space. Cells can hold either a raw text (as loaded)
    // or a token (after an edit or a new row), and both open the same way.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return QStyledItemDelegate::setEditorData(editor, index);
        const QString text = index.data(Qt::EditRole).toString();
        edit->setText(text == EmptyToken ? QString() : text == SpaceToken ? QStringLiteral(" ") : text);
    }

    // This is the reverse of setEditorData. An empty edit is stored as "[EMPTY]" and a lone space
    // as "[SPACE]", so edited cells hold the token and not the raw text. Typing " " stores
    // "[SPACE]", which displayText then shows unchanged.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return QStyledItemDelegate::setModelData(editor, model, index);
        const QString text = edit->text();
        model->setData(index,
                       text.isEmpty()               ? EmptyToken
                       : text == QLatin1String(" ") ? SpaceToken
                                                    : text,
                       Qt::EditRole);
    }

protected:
    // Replacement cells are drawn centred; everything else comes from the base style.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }

public:
    // This handles loaded rows, which hold raw texts: "" is shown as "[EMPTY]" and " " as
    // "[SPACE]". Any other value, tokens already stored by an edit included, goes through the base
    // class.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        const QString text = value.toString();
        if (text.isEmpty())
            return EmptyToken;
        if (text == QLatin1String(" "))
            return SpaceToken;
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// Link cells: titles are checked before they are stored; linked shows show without their marker.
class AutoDetectLinksDelegate : public QStyledItemDelegate {
public:
    // The owner is also the Qt parent, so the delegate lives as long as the window. It is used to
    // call the title check and to read whether the grid is enabled.
    explicit AutoDetectLinksDelegate(TfmPreferences* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    // For column 0, the base class never writes the model. sgAutoDetectLinksValidateEntry stores
    // the trimmed, lower-cased title itself or refuses it. Columns 1 to 3 are made read-only by
    // setLinkRow, so the base path only sees other editors.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit || index.column() != 0)
            return QStyledItemDelegate::setModelData(editor, model, index);
        m_owner->sgAutoDetectLinksValidateEntry(index.row(), edit->text());
    }

protected:
    // Only the drawn text changes, never the stored one. While DuplicateNoticeRole is set, the
    // notice replaces the title. Column 1 shows only the display part of the pick-list text, and
    // only while the grid is enabled; the disabled grid's spanning messages are drawn as they are.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(DuplicateNoticeRole).toBool())
            option->text = QStringLiteral("ERROR - ALREADY IN LIST");
        else if (index.column() == 1 && m_owner->sgAutoDetectLinks->isEnabled())
            option->text = ParsePickListText(index.data().toString()).display;
    }

private:
    TfmPreferences* m_owner;
};

// A link row: the title is typed, the linked show picked from the list, the rest is read-only.
void setLinkRow(QTableWidget* grid, int row, const AutoDetectLinkRow& link) {
    // The columns run in a fixed order: detected title, linked show, provider, provider id.
    // setLinkRow rewrites all four, so the flags are set again on every call.
    const QString texts[] = {link.detectedShowTitle, link.linkedShowTitle, link.linkedProvider,
                             link.linkedProviderId};
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* item = setCell(grid, row, c, texts[c]);
        if (c != 0)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
}

} // namespace

void TfmPreferences::connectEditors() {
    // All history lines share one height, so the list need not measure each item.
    lbHistory->setUniformItemSizes(true);
    connect(btnRemoveHistoryLines, &QPushButton::clicked, this, &TfmPreferences::btnRemoveHistoryLinesClick);
    // A double-click removes the selected lines, the same as the remove button.
    connect(lbHistory, &QListWidget::itemDoubleClicked, this, &TfmPreferences::btnRemoveHistoryLinesClick);
    connect(btnClearHistory, &QPushButton::clicked, this, &TfmPreferences::btnClearHistoryClick);

    // The delegate is parented to the grid it draws.
    sgReplaceChars->setItemDelegate(new ReplaceCharsDelegate(sgReplaceChars));
    connect(btnAddChar, &QPushButton::clicked, this, &TfmPreferences::btnAddCharClick);
    connect(btnRemoveChar, &QPushButton::clicked, this, &TfmPreferences::btnRemoveCharClick);
    connect(btnClearCharGrid, &QPushButton::clicked, this, &TfmPreferences::btnClearCharGridClick);
    connect(btnDefaultChar, &QPushButton::clicked, this, &TfmPreferences::btnDefaultCharClick);
    // The view also loses focus to its own cell editor: only a move out of the grid saves. Hiding
    // the window takes the focus too; its close or destroy handler saves then.
    m_replaceGridFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Focus changes while the window is hidden are ignored, because its close or destroy
        // handler saves then. A move between the grid and its own cell editor does not count as
        // leaving.
        if (!isHidden() && insideReplaceGrid(old) && !insideReplaceGrid(now))
            sgReplaceCharsExit();
    });

    // The pick-list combo box is shared by all rows and is shown over one cell at a time.
    sgAutoDetectLinks->setItemDelegate(new AutoDetectLinksDelegate(this));
    // The combo box is placed in the viewport because visualItemRect gives viewport coordinates.
    // The box then sits exactly over the cell being edited. It stays hidden until a double-click
    // on column 1.
    sgAutoDetectCombobox->setParent(sgAutoDetectLinks->viewport());
    sgAutoDetectCombobox->hide();
    connect(sgAutoDetectLinks, &QTableWidget::cellDoubleClicked, this,
            &TfmPreferences::sgAutoDetectLinksSelectEditor);
    // Picking an entry ends the choice and writes the row.
    connect(sgAutoDetectCombobox, &QComboBox::activated, this, &TfmPreferences::sgAutoDetectComboboxCloseUp);
    // The filter hides the box when focus moves elsewhere; see eventFilter.
    sgAutoDetectCombobox->installEventFilter(this);
    connect(btnAddAutodetectRow, &QPushButton::clicked, this, &TfmPreferences::btnAddAutodetectRowClick);
    connect(btnRemoveAutodetectRow, &QPushButton::clicked, this,
            &TfmPreferences::btnRemoveAutodetectRowClick);
    connect(btnClearAutodetectRow, &QPushButton::clicked, this, &TfmPreferences::btnClearAutodetectRowClick);
}

bool TfmPreferences::insideReplaceGrid(const QWidget* widget) const {
    // This is true for the grid and for any widget inside it, such as its cell line edit. A null
    // widget, meaning focus went nowhere in the application, gives false.
    return widget && (widget == sgReplaceChars || sgReplaceChars->isAncestorOf(widget));
}

// History.

void TfmPreferences::LoadHistoryList() {
    QList<HistoryRow> rows;
    LoadHistoryRows(fmTLMR.store(), rows);
    lbHistory->clear();
    for (const HistoryRow& row : rows) {
        // Each line keeps its provider id in UserRole and its provider in UserRole + 1.
        // btnRemoveHistoryLinesClick reads both back to name the stored row.
        auto* item = new QListWidgetItem(row.nameYear, lbHistory);
        item->setData(Qt::UserRole, row.providerId);
        item->setData(Qt::UserRole + 1, row.provider);
        // A height of 0 leaves the item at its default size.
        if (m_historyItemHeight > 0)
            item->setSizeHint(QSize(0, m_historyItemHeight));
    }
}

void TfmPreferences::btnRemoveHistoryLinesClick() {
    QList<HistoryRow> rows;
    for (int i = 0; i < lbHistory->count(); ++i) {
        const QListWidgetItem* item = lbHistory->item(i);
        // The row is rebuilt from the item in the order text, provider, provider id.
        if (item->isSelected())
            rows.append({item->text(), item->data(Qt::UserRole + 1).toString(),
                         item->data(Qt::UserRole).toLongLong()});
    }
    QString error;
    if (!DeleteHistoryRows(fmTLMR.store(), rows, &error))
        ShowMessageBox(QStringLiteral("Cannot remove the history entries:\n") + error, mkError);
    // The list and the main window's history menus are reloaded whatever the outcome, so both show
    // what the store holds.
    LoadHistoryList();
    fmTLMR.BuildHistoryMenus();
}

void TfmPreferences::btnClearHistoryClick() {
    QString error;
    if (!ClearHistory(fmTLMR.store(), &error))
        ShowMessageBox(QStringLiteral("Cannot clear the history:\n") + error, mkError);
    LoadHistoryList();
    fmTLMR.BuildHistoryMenus();
}

// Replacements.

void TfmPreferences::LoadReplaceChars() {
    QList<ReplaceCharRow> rows;
    LoadReplaceCharRows(fmTLMR.store(), rows);
    // A reload after a save keeps the user's place in the grid.
    const int current = sgReplaceChars->currentRow();
    QList<int> selected;
    for (const QTableWidgetSelectionRange& range : sgReplaceChars->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            selected << r;
    // Clearing to zero rows first drops every old item, with its id and loaded mark, before the
    // new rows are filled in.
    sgReplaceChars->setRowCount(0);
    sgReplaceChars->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // The stored id rides on the column 0 item. Rows without it are new to replaceCharEdits.
        setCell(sgReplaceChars, r, 0, rows[r].original)->setData(ReplaceCharIdRole, rows[r].id);
        setCell(sgReplaceChars, r, 1, rows[r].replacement);
        // The row's texts are recorded as loaded, which is how replaceCharEdits tells edited rows
        // from untouched ones.
        markRowLoaded(sgReplaceChars, r);
    }
    // NoUpdate moves the current cell without touching the selection, which the next loop
    // restores. Selected rows past the new end are dropped: with rows 3 and 4 selected and four
    // rows loaded (0 to 3), only row 3 is selected again.
    if (current >= 0 && current < rows.size())
        sgReplaceChars->setCurrentCell(current, 0, QItemSelectionModel::NoUpdate);
    for (const int r : selected)
        if (r < rows.size())
            sgReplaceChars->selectRow(r);
    // The replacement array is rebuilt after every load.
    BuildReplaceCharsArray();
}

QList<ReplaceCharRow> TfmPreferences::replaceCharEdits() const {
    QList<ReplaceCharRow> edits;
    for (int r = 0; r < sgReplaceChars->rowCount(); ++r) {
        const QStringList loaded = loadedRowTexts(sgReplaceChars, r);
        // Rows with no loaded texts are always kept as edits. These are rows added since the load,
        // even when both cells are still "[EMPTY]".
        if (!loaded.isEmpty() && loaded == rowTexts(sgReplaceChars, r))
            continue;
        const QVariant id =
            sgReplaceChars->item(r, 0) ? sgReplaceChars->item(r, 0)->data(ReplaceCharIdRole) : QVariant();
        // A row with no stored id is sent with id -1. A loaded row edited to new texts keeps its
        // id, so the store can tell updates from inserts.
        edits.append({id.isValid() ? id.toLongLong() : -1, cellText(sgReplaceChars, r, 0),
                      cellText(sgReplaceChars, r, 1)});
    }
    return edits;
}

bool TfmPreferences::SaveReplaceChars() {
    QString error;
    if (!SaveReplaceCharEdits(fmTLMR.store(), replaceCharEdits(), nullptr, &error)) {
        // The grid keeps the user's rows; the stored ones are unchanged.
        ShowMessageBox(QStringLiteral("Cannot save the replacement characters:\n") + error, mkError);
        return false;
    }
    // On success the grid is reloaded. New rows then get their ids and loaded marks, so the next
    // save sends only later edits.
    LoadReplaceChars();
    return true;
}

void TfmPreferences::sgReplaceCharsExit() {
    // The previews are refreshed even when the save fails. They read the grid, not the store.
    SaveReplaceChars();
    RedoFileAndFoldername();
}

void TfmPreferences::btnAddCharClick() {
    const int row = sgReplaceChars->rowCount();
    // The new row has no id and no loaded mark, so the next save sends it.
    sgReplaceChars->setRowCount(row + 1);
    for (int c = 0; c < 2; ++c)
        setCell(sgReplaceChars, row, c, EmptyToken);
}

void TfmPreferences::btnRemoveCharClick() {
    QList<int> rows;
    for (const QTableWidgetSelectionRange& range : sgReplaceChars->selectedRanges())
        for (int r = range.bottomRow(); r >= range.topRow(); --r)
            rows << r;
    if (sgReplaceChars->currentRow() >= 0)
        rows << sgReplaceChars->currentRow();
    QList<qint64> ids;
    for (const int r : rows) {
        const QTableWidgetItem* item = sgReplaceChars->item(r, 0);
        const QVariant id = item ? item->data(ReplaceCharIdRole) : QVariant();
        // Duplicates are dropped by id. Rows never saved have no id and are not sent for deletion.
        if (id.isValid() && !ids.contains(id.toLongLong()))
            ids << id.toLongLong();
    }
    QString error;
    if (!DeleteReplaceCharRows(fmTLMR.store(), ids, &error))
        ShowMessageBox(QStringLiteral("Cannot remove the replacement characters:\n") + error, mkError);
    // The reload rebuilds the grid from the store. Rows added or edited and not yet saved are
    // replaced by the stored state.
    LoadReplaceChars();
    RedoFileAndFoldername();
}

void TfmPreferences::btnClearCharGridClick() {
    QString error;
    // On failure the grid is left untouched. On success it is emptied directly, without a reload.
    if (!ClearReplaceChars(fmTLMR.store(), &error)) {
        ShowMessageBox(QStringLiteral("Cannot clear the replacement characters:\n") + error, mkError);
        return;
    }
    sgReplaceChars->setRowCount(0);
    BuildReplaceCharsArray();
    RedoFileAndFoldername();
}

void TfmPreferences::btnDefaultCharClick() {
    QString error;
    if (!ResetReplaceChars(fmTLMR.store(), &error))
        ShowMessageBox(QStringLiteral("Cannot restore the default replacement characters:\n") + error,
                       mkError);
    // The grid is reloaded even when the reset fails, so it shows what is stored.
    LoadReplaceChars();
    RedoFileAndFoldername();
}

// Auto-detection links.

void TfmPreferences::LoadAutoDetectLinks() {
    // The combo box may be over a row that is about to change, so it is hidden first.
    sgAutoDetectCombobox->hide();
    // Spans left by an earlier empty state would otherwise merge the cells of real rows.
    sgAutoDetectLinks->clearSpans();
    QStringList pickList;
    LoadAutoDetectPickList(fmTLMR.store(), pickList);
    pickList.sort();
    sgAutoDetectCombobox->clear();
    sgAutoDetectCombobox->addItems(pickList);
    // The grid is usable only when at least one show can be linked; otherwise it holds two message
    // rows.
    const bool enabled = !pickList.isEmpty();
    if (!enabled) {
        sgAutoDetectLinks->setRowCount(0);
        // The message rows get no loaded mark. SaveAutoDetectLinks skips them because the grid is
        // disabled.
        sgAutoDetectLinks->setRowCount(2);
        setLinkRow(sgAutoDetectLinks, 0, {QStringLiteral("No TV Shows available"), {}, {}, {}});
        setLinkRow(sgAutoDetectLinks, 1, {QStringLiteral("Download at least one Show First"), {}, {}, {}});
        // The two messages read across the whole grid.
        for (int r : {0, 1})
            sgAutoDetectLinks->setSpan(r, 0, 1, sgAutoDetectLinks->columnCount());
        sgAutoDetectLinks->clearSelection();
    }
    sgAutoDetectLinks->setEnabled(enabled);
    for (QWidget* w : {btnAddAutodetectRow, btnRemoveAutodetectRow, btnClearAutodetectRow})
        w->setEnabled(enabled);
    if (!enabled)
        return;
    QList<AutoDetectLinkRow> rows;
    LoadAutoDetectLinkRows(fmTLMR.store(), rows);
    // Clearing to zero rows first drops the old items and loaded marks.
    sgAutoDetectLinks->setRowCount(0);
    sgAutoDetectLinks->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        setLinkRow(sgAutoDetectLinks, r, rows[r]);
        markRowLoaded(sgAutoDetectLinks, r);
    }
}

bool TfmPreferences::SaveAutoDetectLinks() {
    // A disabled grid shows messages, not the stored links: those stay as they are.
    if (!sgAutoDetectLinks->isEnabled())
        return true;
    QList<AutoDetectLinkEdit> edits;
    for (int r = 0; r < sgAutoDetectLinks->rowCount(); ++r) {
        const QStringList texts = rowTexts(sgAutoDetectLinks, r);
        const QStringList loaded = loadedRowTexts(sgAutoDetectLinks, r);
        // Unchanged rows, and rows added and left blank, are not the user's changes.
        if (loaded == texts || (loaded.isEmpty() && texts.join(QString()).isEmpty()))
            continue;
        // Each edit pairs the title the row was loaded with (empty for a new row) with the four
        // current texts. For example, a row loaded as "foo" and renamed to "bar" sends {"foo",
        // {"bar", ...}}.
        edits.append({loaded.value(0), {texts[0], texts[1], texts[2], texts[3]}});
    }
    if (edits.isEmpty())
        return true;
    QStringList refused;
    QString error;
    // On failure the grid keeps the user's rows, so nothing is lost before a retry.
    if (!SaveAutoDetectLinkEdits(fmTLMR.store(), edits, refused, &error)) {
        ShowMessageBox(QStringLiteral("Cannot save the AutoDetect links:\n") + error, mkError);
        return false;
    }
    // Refused titles are listed as a warning. The save still counts as done, and the reload below
    // drops them from the grid.
    if (!refused.isEmpty())
        ShowMessageBox(QStringLiteral("These AutoDetect links were not saved:\n") + refused.join(u'\n'),
                       mkWarning);
    // The grid shows what is stored now, so that a later save starts from it.
    LoadAutoDetectLinks();
    return true;
}

void TfmPreferences::sgAutoDetectLinksSelectEditor(int Row, int Column) {
    // Only the linked-show column of a real row in an enabled grid gets the pick list.
    if (Column != 1 || Row < 0 || Row >= sgAutoDetectLinks->rowCount() || !sgAutoDetectLinks->isEnabled())
        return;
    // The row is kept on the combo box and read back by sgAutoDetectComboboxCloseUp.
    sgAutoDetectCombobox->setProperty("Tag", Row);
    sgAutoDetectCombobox->setGeometry(sgAutoDetectLinks->visualItemRect(sgAutoDetectLinks->item(Row, 1)));
    sgAutoDetectCombobox->setCurrentIndex(
        sgAutoDetectCombobox->findText(cellText(sgAutoDetectLinks, Row, 1)));
    sgAutoDetectCombobox->show();
    sgAutoDetectCombobox->setFocus();
    sgAutoDetectCombobox->showPopup();
}

void TfmPreferences::sgAutoDetectComboboxCloseUp() {
    const QString text = sgAutoDetectCombobox->currentText();
    const int row = sgAutoDetectCombobox->property("Tag").toInt();
    // Nothing is written when no entry is chosen or the stored row is out of range. The box is
    // still hidden.
    if (!text.isEmpty() && row >= 0 && row < sgAutoDetectLinks->rowCount()) {
        const PickListShow show = ParsePickListText(text);
        AutoDetectLinkRow link{cellText(sgAutoDetectLinks, row, 0), text, cellText(sgAutoDetectLinks, row, 2),
                               cellText(sgAutoDetectLinks, row, 3)};
        // Provider and id are taken from the entry only when it carries a marker. Otherwise the
        // row keeps the values it had.
        if (show.hasMarker) {
            link.linkedProvider = show.provider;
            link.linkedProviderId = show.providerId;
        }
        setLinkRow(sgAutoDetectLinks, row, link);
    }
    sgAutoDetectCombobox->hide();
}

bool TfmPreferences::sgAutoDetectLinksValidateEntry(int Row, const QString& NewValue) {
    // Out-of-range rows are refused without any notice.
    if (Row < 0 || Row >= sgAutoDetectLinks->rowCount())
        return false;
    // Detection trims the titles it finds, so blanks around a title would keep it from ever matching.
    const QString title = NewValue.trimmed();
    for (int r = 0; r < sgAutoDetectLinks->rowCount(); ++r) {
        // The trimmed title is compared against every other row, ignoring case. " Foo " typed
        // while another row holds "foo" is refused. An empty title is refused while any other
        // row's title is blank too.
        if (r == Row || cellText(sgAutoDetectLinks, r, 0).compare(title, Qt::CaseInsensitive) != 0)
            continue;
        // Refused: the cell keeps its value and shows the notice for a second; the notice is only
        // drawn, never stored.
        Beep();
        // The cell is rewritten with its old value, which returns its item so the notice flag can
        // be set. The delegate draws the notice from that flag.
        setCell(sgAutoDetectLinks, Row, 0, cellText(sgAutoDetectLinks, Row, 0))
            ->setData(DuplicateNoticeRole, true);
        QPalette red = lblAutoDetectDupsWarning->palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        lblAutoDetectDupsWarning->setPalette(red);
        // The timer clears the flag on every row's title, not only this one, and restores the
        // warning label's palette. It is parented to the window, so it does not fire after the
        // window is gone.
        QTimer::singleShot(1000, this, [this] {
            for (int i = 0; i < sgAutoDetectLinks->rowCount(); ++i)
                if (QTableWidgetItem* item = sgAutoDetectLinks->item(i, 0))
                    item->setData(DuplicateNoticeRole, QVariant());
            lblAutoDetectDupsWarning->setPalette(QPalette());
        });
        return false;
    }
    // Titles are stored lower-cased, so "Foo" is kept as "foo".
    setCell(sgAutoDetectLinks, Row, 0, title.toLower());
    return true;
}

void TfmPreferences::btnAddAutodetectRowClick() {
    const int row = sgAutoDetectLinks->rowCount();
    sgAutoDetectLinks->setRowCount(row + 1);
    // The new blank row has no loaded mark. SaveAutoDetectLinks skips it while all four cells stay
    // empty.
    setLinkRow(sgAutoDetectLinks, row, {});
    // The new title cell becomes current.
    sgAutoDetectLinks->setCurrentCell(row, 0);
}

void TfmPreferences::btnRemoveAutodetectRowClick() {
    const int row = sgAutoDetectLinks->currentRow();
    if (row < 0)
        return;
    // The stored link is found by the title it was loaded with, whatever the cell shows now.
    const QString title = loadedRowTexts(sgAutoDetectLinks, row).value(0);
    QString error;
    // A row never saved has no loaded title, so nothing is deleted from the store; the row just
    // leaves the grid.
    if (!title.isEmpty() && !DeleteAutoDetectLink(fmTLMR.store(), title, &error)) {
        ShowMessageBox(QStringLiteral("Cannot remove the AutoDetect link:\n") + error, mkError);
        // On failure the row stays in the grid.
        return;
    }
    // Only this row goes; rows added or edited and not saved yet stay.
    sgAutoDetectLinks->removeRow(row);
}

void TfmPreferences::btnClearAutodetectRowClick() {
    QString error;
    if (!ClearAutoDetectLinks(fmTLMR.store(), &error)) {
        ShowMessageBox(QStringLiteral("Cannot clear the AutoDetect links:\n") + error, mkError);
        return;
    }
    // After the grid is emptied, the reload fills it from the now-empty links table. It shows the
    // message rows instead when no show is available.
    sgAutoDetectLinks->setRowCount(0);
    LoadAutoDetectLinks();
}
