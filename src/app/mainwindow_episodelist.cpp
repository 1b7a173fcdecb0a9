// The found-episodes list: drawing of both show and episode lists, the title filter and counters, the
// selection commands, the right-click menu, adding to the Selected Episodes list, the episode details
// pop-up and the auto-detection log window.

#include "app/mainwindow.h"
#include "app/shownruns.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "engine/cleantext.h"
#include "engine/episodelist.h"
#include "engine/gridselection.h"
#include "engine/selectedlists.h"
#include "services/theme.h"
#include "windows/autodetectlog.h"
#include "windows/episodedetails.h"
#include "windows/showwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <functional>

namespace {

// Same role as the window's ShowIDRole, so itemID reads a show's id from lbSeriesFound items as
// well as an episode's id from lbEpisodesFound items.
constexpr int EpisodeIDRole = Qt::UserRole;

// A missing item (for example item(-1) when no row was right-clicked) gives -1, which every caller
// treats as no episode.
qint64 itemID(const QListWidgetItem* item) {
    return item ? item->data(EpisodeIDRole).toLongLong() : -1;
}

// What a row of either list shows: a season header's caption, an episode's number and title (shown
// in a column while there is a current show), or one text.
struct RowText {
    bool header = false;
    bool episode = false;
    QString number;
    QString text; // for an episode its title, cleaned
};

// Season headers are recognised by their id alone. Any other row whose text holds a tab is split
// into number and title only while a show is current; otherwise the whole text is drawn as one
// piece.
RowText rowText(const QListWidgetItem* item, qint64 currentShowID) {
    RowText row;
    // A show item paints its display text, its data isolated for direction.
    const QVariant display = item->data(TfmTLMR::DisplayTextRole);
    row.text = display.isValid() ? display.toString() : item->text();
    row.header = itemID(item) == SeasonHeaderID;
    if (row.header) {
        // A header's caption is drawn without its first two characters.
        row.text = row.text.mid(2);
        return row;
    }
    const qsizetype tab = row.text.indexOf(QLatin1Char('\t'));
    // With the text "12\tPilot" and a current show, the number is "12" and the title is the
    // cleaned "Pilot".
    if (tab >= 0 && currentShowID >= 0) {
        row.episode = true;
        row.number = row.text.left(tab);
        row.text = CleanProviderText(row.text.mid(tab + 1));
    }
    return row;
}

// The width of the episode number column: three digits and four blanks in the list's font, so
// numbers up to 999 line up and the titles start at the same x.
int episodeColumn(const QFontMetrics& metrics) {
    return metrics.horizontalAdvance(QStringLiteral("999    "));
}

// The width a row's drawing takes, a pixel of margin on either side.
int rowWidth(const RowText& row, const QFontMetrics& metrics) {
    // The extra 4 covers the 2-pixel inset of the header line on each side.
    if (row.header)
        return shownWidth(metrics, QLatin1Char(' ') + row.text + QLatin1Char(' ')) + 4;
    if (row.episode)
        return episodeColumn(metrics) + 1 + shownWidth(metrics, IsolatedText(row.text)) + 1;
    return 1 + shownWidth(metrics, row.text) + 1;
}

// Both lists are drawn by the window's ListBoxDrawItem, each item a fixed height and as wide as
// its drawing.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to its list, so it is destroyed with it; one delegate serves each
    // list.
    ListBoxDelegate(TfmTLMR& window, QListWidget* list)
        : QStyledItemDelegate(list), w(window), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Saving and restoring keeps ListBoxDrawItem's pen and clip changes from reaching the next
        // item.
        painter->save();
        painter->setFont(option.font);
        w.ListBoxDrawItem(m_list, *painter, index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }

    // The height comes from ListItemHeight; while that is still 0 (fonts not yet enlarged), the
    // default delegate's height is used instead. A missing item gets width 0.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int height = w.ListItemHeight();
        const QListWidgetItem* item = m_list->item(index.row());
        const int width = item ? rowWidth(rowText(item, w.CurrentShowID), QFontMetrics(option.font)) : 0;
        return QSize(width, height > 0 ? height : QStyledItemDelegate::sizeHint(option, index).height());
    }

private:
    TfmTLMR& w;
    QListWidget* m_list;
};

// The list's mouse and key handling of the form: a right-button release opens the menu (the press
// leaves the selection alone), Enter adds the selected episodes. It belongs to the list, so it goes
// with the list and never sees the events of a window being destroyed.
class EpisodeListInput : public QObject {
public:
    // Parented to the list, this filter is destroyed with the list. It watches the list for keys
    // and the viewport for mouse events.
    EpisodeListInput(TfmTLMR& window, QListWidget* list,
                     std::function<void(Qt::MouseButton, const QPoint&)> released)
        : QObject(list), w(window), m_list(list), m_viewport(list->viewport()),
          m_released(std::move(released)) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_viewport) {
            // Swallowing the right-button press keeps the selection the user made, so the menu
            // acts on it rather than on the row under the mouse.
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
            if (event->type() == QEvent::MouseButtonRelease) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Every release is reported, not only right-button ones, so the handler can reset
                // the Tag. Only the right-button release is consumed; a left release goes on to
                // the list.
                m_released(mouse->button(), mouse->position().toPoint());
                return mouse->button() == Qt::RightButton;
            }
        } else if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Both the main Return key and the keypad Enter add the selected episodes. The key is
            // consumed so the list does not act on it as well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                w.btnAddEpisodesClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfmTLMR& w;
    const QObject* m_list;
    const QObject* m_viewport;
    std::function<void(Qt::MouseButton, const QPoint&)> m_released;
};

// The rows as the window-free selection and counting rules take them: each row's text and id, in
// list order.
QList<EpisodeListItem> listItems(const QListWidget* list) {
    QList<EpisodeListItem> items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        items.append({list->item(i)->text(), itemID(list->item(i))});
    return items;
}

// One flag per row, indexed by row number; rows missing from the selection model stay false.
QList<bool> listSelection(const QListWidget* list) {
    QList<bool> selected(list->count(), false);
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        selected[index.row()] = true;
    return selected;
}

} // namespace

void TfmTLMR::createEpisodeMenu() {
    // Each menu entry gets an object name as well as its caption. The separators are kept as
    // actions so that lbEpisodesFoundRightClick can show or hide them like any other entry.
    const auto item = [this](const char* name, const QString& caption) {
        QAction* a = menuEpisodes->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    const auto line = [this](const char* name) {
        QAction* a = menuEpisodes->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };
    menuEpisodesAdd = item("menuEpisodesAdd", QStringLiteral("Add Selected Episode(s)"));
    menuEpisodesFileLine1 = line("menuEpisodesFileLine1");
    menuEpisodesDetails = item("menuEpisodesDetails", QStringLiteral("Show Episode Details"));
    menuEpisodesFileLine2 = line("menuEpisodesFileLine2");
    menuEpisodesSelectThisSeason = item("menuEpisodesSelectThisSeason", QStringLiteral("Select this Season"));
    menuEpisodesSelectAllNormal =
        item("menuEpisodesSelectAllNormal", QStringLiteral("Select All Normal Episodes"));
    menuEpisodesSelectAll = item("menuEpisodesSelectAll", QStringLiteral("Select All Episodes"));
    menuEpisodesSelectInverse = item("menuEpisodesSelectInverse", QStringLiteral("Select Inverse"));
    menuEpisodesFileLine3 = line("menuEpisodesFileLine3");
    menuEpisodesDeselectAll = item("menuEpisodesDeselectAll", QStringLiteral("Deselect All"));
    menuEpisodesEmptyList =
        item("menuEpisodesEmptyList", QStringLiteral("Nothing to do here - your list is empty"));
    // This entry is a notice only: disabled, and connected to nothing.
    menuEpisodesEmptyList->setEnabled(false);

    // Several entries share handlers with the Episodes menu and the Add button, so the menu, the
    // buttons and the keys all behave the same way.
    connect(menuEpisodesAdd, &QAction::triggered, this, &TfmTLMR::btnAddEpisodesClick);
    connect(menuEpisodesDetails, &QAction::triggered, this, &TfmTLMR::ShowEpisodeDetails);
    connect(menuEpisodesSelectThisSeason, &QAction::triggered, this,
            &TfmTLMR::menuEpisodesSelectThisSeasonNow);
    connect(menuEpisodesSelectAll, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectAllFoundEpisodesClick);
    connect(menuEpisodesSelectAllNormal, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectAllNormalEpisodesClick);
    connect(menuEpisodesSelectInverse, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectInverseEpisodesClick);
    connect(menuEpisodesDeselectAll, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_DeselectAllFoundEpisodesClick);
}

// createEpisodeMenu must run first; the right-click handler reaches its entries through the menu
// pointers.
void TfmTLMR::connectEpisodeList() {
    createEpisodeMenu();
    for (QListWidget* list : {lbSeriesFound, lbEpisodesFound}) {
        list->setItemDelegate(new ListBoxDelegate(*this, list));
        // With uniform sizes the view may assume that every item has the same size. This saves it
        // from asking the delegate row by row on long lists.
        list->setUniformItemSizes(true);
    }
    // No pointer is kept: the list owns the filter.
    new EpisodeListInput(*this, lbEpisodesFound, [this](Qt::MouseButton button, const QPoint& at) {
        lbEpisodesFoundRightClick(button, at);
    });

    connect(lbEpisodesFound, &QListWidget::itemSelectionChanged, this,
            &TfmTLMR::lbEpisodesFoundSelectionChange);
    connect(lbEpisodesFound, &QListWidget::itemDoubleClicked, this, &TfmTLMR::btnAddEpisodesClick);
    // Clearing edFind also runs through this connection, so btnClearFindClick needs no further
    // step.
    connect(edFind, &QLineEdit::textChanged, this, &TfmTLMR::edFindChange);
    connect(btnClearFind, &QPushButton::clicked, this, &TfmTLMR::btnClearFindClick);
    connect(btnAddEpisodes, &QPushButton::clicked, this, &TfmTLMR::btnAddEpisodesClick);
    connect(CommonMenu_AddEpisodes, &QAction::triggered, this, &TfmTLMR::btnAddEpisodesClick);
    connect(CommonMenu_AddAllEpisodes, &QAction::triggered, this, &TfmTLMR::CommonMenu_AddAllEpisodesClick);
    connect(CommonMenu_AddAllNormalEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_AddAllNormalEpisodesClick);
    connect(CommonMenu_SelectAllFoundEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectAllFoundEpisodesClick);
    connect(CommonMenu_SelectAllNormalEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectAllNormalEpisodesClick);
    connect(CommonMenu_SelectInverseEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_SelectInverseEpisodesClick);
    connect(CommonMenu_DeselectAllFoundEpisodes, &QAction::triggered, this,
            &TfmTLMR::CommonMenu_DeselectAllFoundEpisodesClick);
    for (QAction* a : {NotApple_ShowAutoDetectLog, Apple_ShowAutoDetectLog})
        connect(a, &QAction::triggered, this, &TfmTLMR::ShowAutoDetectLog);
}

void TfmTLMR::ListBoxDrawItem(const QListWidget* Control, QPainter& Canvas, int Index, const QRect& Rect,
                              bool Selected) {
    // An index with no item draws nothing; the background and clip are left as they were.
    const QListWidgetItem* item = Control->item(Index);
    if (!item)
        return;
    const RowText row = rowText(item, CurrentShowID);
    const QFontMetrics metrics = Canvas.fontMetrics();
    const int textHeight = metrics.height();
    // The text is centred vertically with integer division: a row 24 pixels high with text 17
    // pixels high gives an offset of 3.
    const int offset = (Rect.height() - textHeight) / 2;

    QColor font = TextColor;
    // Rows alternate by index, even rows in AltRowColor. A header's colours take precedence over
    // the selection colours, so a selected header looks unselected.
    QColor background = (Index % 2 == 0) ? AltRowColor : RowColor;
    if (row.header) {
        font = SeparatorTextColor;
        background = SeparatorColor;
    } else if (Selected) {
        font = SelectedTextColor;
        background = AccentColor;
    }

    // Edges as the item's outer bounds: right and bottom lie just past it.
    const int left = Rect.left();
    const int top = Rect.top();
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();
    // Every part on the baseline of the list's font, whatever fonts its characters come from.
    const auto textAt = [&](int x, int y, const QString& part, const QColor& colour) {
        Canvas.setPen(colour);
        drawShown(Canvas, x, y + metrics.ascent(), part);
    };

    // Clipping keeps long titles and the header line inside this item's rectangle.
    Canvas.setClipRect(Rect);
    Canvas.fillRect(Rect, background);
    if (row.header) {
        // The blanks around the text leave a gap in the line.
        const QString text = QLatin1Char(' ') + row.text + QLatin1Char(' ');
        Canvas.setPen(font);
        // The line runs through the vertical middle, inset 2 pixels at each end. The caption's
        // background box is painted over it to leave the gap.
        Canvas.drawLine(left + 2, (top + bottom) / 2, right - 2, (top + bottom) / 2);
        const int width = shownWidth(metrics, text);
        const int x = (left + right - width) / 2;
        const int y = (top + bottom - textHeight) / 2;
        Canvas.fillRect(QRect(x, y, width, textHeight), background);
        textAt(x, y, text, font);
        return;
    }
    // An empty row still gets its background, but nothing is drawn on it.
    if (row.text.isEmpty() && row.number.isEmpty())
        return;
    if (!row.episode) {
        textAt(left + 1, top + offset, row.text, font);
        return;
    }
    // An episode: its number, then its title in a column, the first filter match highlighted.
    const QString& title = row.text;
    textAt(left + 1, top + offset, row.number, font);
    const int x0 = left + episodeColumn(metrics) + 1;
    // A negative position means the filter has no match in this title, or the filter is empty. The
    // title is then drawn in one piece.
    const qsizetype at = HighlightPosition(title, EpisodeFilter);
    if (at < 0) {
        textAt(x0, top + offset, IsolatedText(title), font);
        return;
    }
    // With at = 6 and a filter of 4 characters: before is title.left(6), match is title.mid(6, 4)
    // and after is title.mid(10). Each piece is isolated for direction on its own.
    const QString before = IsolatedText(title.left(at));
    const QString match = IsolatedText(title.mid(at, EpisodeFilter.size()));
    const QString after = IsolatedText(title.mid(at + EpisodeFilter.size()));
    // The match ends where the title's text up to its end does, as one run measured.
    const int matchX = x0 + shownWidth(metrics, before);
    // afterX is measured from the title's first at + filter-length characters as one run. This
    // keeps the after part flush with the width the title would have drawn whole, rather than
    // adding the separately measured match width.
    const int afterX = x0 + shownWidth(metrics, IsolatedText(title.left(at + EpisodeFilter.size())));
    textAt(x0, top + offset, before, font);
    // The highlight box spans the row's full height, while the text keeps its centred offset.
    Canvas.fillRect(QRect(matchX, top, afterX - matchX, Rect.height()), Control->palette().highlight());
    textAt(matchX, top + offset, match, Control->palette().color(QPalette::HighlightedText));
    textAt(afterX, top + offset, after, font);
}

// Season headers are never counted as selected episodes. The filter match count is recomputed over
// every row each time, and it is stored in EpisodeFilterMatches for the other handlers.
void TfmTLMR::UpdateEpisodesSelectedLabel() {
    int selected = 0;
    for (const QListWidgetItem* item : lbEpisodesFound->selectedItems())
        if (itemID(item) != SeasonHeaderID)
            ++selected;
    LabelSelectedEpisodes->setText(EpisodesSelectedCaption(selected));
    EpisodeFilterMatches = CountFilterMatches(listItems(lbEpisodesFound), EpisodeFilter);
    LabelMatchingEpisodes->setText(MatchingEpisodesCaption(EpisodeFilter, EpisodeFilterMatches));
}

void TfmTLMR::edFindChange() {
    EpisodeFilter = edFind->text();
    // update() only schedules the repaint. The processEvents call below lets it happen before the
    // counting, while still leaving out key and mouse events.
    lbEpisodesFound->viewport()->update();
    // The highlight shows while the user types.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    UpdateEpisodesSelectedLabel();
}

void TfmTLMR::btnClearFindClick() {
    edFind->clear();
}

void TfmTLMR::lbEpisodesFoundSelectionChange() {
    UpdateEpisodesSelectedLabel();
}

// Selected is matched to rows by index. ClearAndSelect also deselects rows beyond its end, so a
// shorter list clears the rest.
void TfmTLMR::applyEpisodeSelection(const QList<bool>& Selected) {
    // One change of the whole selection: one repaint and one count, however long the list.
    QItemSelection selection;
    QAbstractItemModel* model = lbEpisodesFound->model();
    for (int i = 0; i < Selected.size(); ++i) {
        if (!Selected[i])
            continue;
        int last = i;
        // Runs of adjacent selected rows become one range each: [true, true, false, true] gives
        // rows 0–1 and row 3, two ranges instead of three single rows.
        while (last + 1 < Selected.size() && Selected[last + 1])
            ++last;
        selection.select(model->index(i, 0), model->index(last, 0));
        i = last;
    }
    {
        // With the list's signals blocked, itemSelectionChanged does not run
        // lbEpisodesFoundSelectionChange for this change. The label is updated once, just after.
        const QSignalBlocker quiet(lbEpisodesFound);
        lbEpisodesFound->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    UpdateEpisodesSelectedLabel();
}

// The window-free rules decide the new selection from the rows and the current selection;
// applyEpisodeSelection then puts it on the list.
void TfmTLMR::CommonMenu_SelectAllFoundEpisodesClick() {
    applyEpisodeSelection(ApplyEpisodeSelection(EpisodeSelectionCommand::SelectAll,
                                                listItems(lbEpisodesFound), listSelection(lbEpisodesFound)));
}

void TfmTLMR::CommonMenu_SelectAllNormalEpisodesClick() {
    applyEpisodeSelection(ApplyEpisodeSelection(EpisodeSelectionCommand::SelectAllNormal,
                                                listItems(lbEpisodesFound), listSelection(lbEpisodesFound)));
}

void TfmTLMR::CommonMenu_SelectInverseEpisodesClick() {
    applyEpisodeSelection(ApplyEpisodeSelection(EpisodeSelectionCommand::Inverse, listItems(lbEpisodesFound),
                                                listSelection(lbEpisodesFound)));
}

void TfmTLMR::CommonMenu_DeselectAllFoundEpisodesClick() {
    // clearSelection may emit its own change signal, but the explicit update also covers a
    // selection that was already empty.
    lbEpisodesFound->clearSelection();
    UpdateEpisodesSelectedLabel();
}

void TfmTLMR::menuEpisodesSelectThisSeasonNow() {
    // The Tag is the row under the mouse at the last right-button release. At -1, item(-1) is null
    // and the id is -1, so the season set stays empty.
    const qint64 id = itemID(lbEpisodesFound->item(lbEpisodesFoundTag));
    QSet<qint64> season;
    if (lbEpisodesFoundTag >= 0 && id >= 0)
        season = SeasonEpisodeIDs(m_store, id, rbDVDSortOrder->isChecked());
    applyEpisodeSelection(
        SelectSeasonItems(listItems(lbEpisodesFound), listSelection(lbEpisodesFound), season));
}

void TfmTLMR::CommonMenu_AddAllEpisodesClick() {
    // Adding clears the found-list selection afterwards, so these two commands leave nothing
    // selected.
    CommonMenu_SelectAllFoundEpisodesClick();
    btnAddEpisodesClick();
}

void TfmTLMR::CommonMenu_AddAllNormalEpisodesClick() {
    CommonMenu_SelectAllNormalEpisodesClick();
    btnAddEpisodesClick();
}

void TfmTLMR::btnAddEpisodesClick() {
    // While busy, or with nothing selected, nothing happens. The busy check keeps the lists
    // unchanged while a long action works.
    if (IsBusy() || lbEpisodesFound->selectedItems().isEmpty())
        return;
    // Top to bottom, so the entries follow the found list's order.
    QList<qint64> ids;
    // The rows are walked in order rather than through selectedItems(), whose order follows how
    // the rows were picked. Headers are skipped.
    for (int i = 0; i < lbEpisodesFound->count(); ++i) {
        const QListWidgetItem* item = lbEpisodesFound->item(i);
        if (item->isSelected() && itemID(item) != SeasonHeaderID)
            ids.append(itemID(item));
    }
    QString error;
    // A negative count means failure, with the reason in error. The found selection is cleared and
    // the counters refreshed even then, before the message box is shown.
    const int added = selectedLists().AddEpisodes(ids, rbDVDSortOrder->isChecked(),
                                                  cbContinuousNumbering->isChecked(), &error);
    CommonMenu_DeselectAllFoundEpisodesClick();
    UpdateListCounters();
    if (added < 0)
        ShowMessageBox(QStringLiteral("The episodes could not be added to the list:\n") + error, mkError);
}

void TfmTLMR::lbEpisodesFoundRightClick(Qt::MouseButton Button, const QPoint& Position) {
    // Any other button's release forgets the Tag, so "Select this Season" acts only on a row
    // right-clicked just before.
    if (Button != Qt::RightButton) {
        lbEpisodesFoundTag = -1;
        return;
    }
    const QListWidgetItem* item = lbEpisodesFound->itemAt(Position);
    // A release on empty space leaves the Tag at -1. The menu still opens, with entries chosen by
    // the row and selection counts alone.
    lbEpisodesFoundTag = item ? lbEpisodesFound->row(item) : -1;
    const EpisodeMenuVisibility v =
        EpisodeMenuFor(lbEpisodesFound->count(), int(lbEpisodesFound->selectedItems().size()));
    menuEpisodesAdd->setVisible(v.Add);
    menuEpisodesFileLine1->setVisible(v.Line1);
    menuEpisodesDetails->setVisible(v.Details);
    menuEpisodesFileLine2->setVisible(v.Line2);
    menuEpisodesSelectThisSeason->setVisible(v.SelectThisSeason);
    menuEpisodesSelectAllNormal->setVisible(v.SelectAllNormal);
    menuEpisodesSelectAll->setVisible(v.SelectAll);
    menuEpisodesSelectInverse->setVisible(v.SelectInverse);
    menuEpisodesFileLine3->setVisible(v.Line3);
    menuEpisodesDeselectAll->setVisible(v.DeselectAll);
    menuEpisodesEmptyList->setVisible(v.EmptyList);
    // The position is in viewport coordinates, as the event filter reports it, so it is mapped
    // from the viewport to the screen.
    menuEpisodes->popup(lbEpisodesFound->viewport()->mapToGlobal(Position));
}

void TfmTLMR::ShowEpisodeDetails() {
    const QListWidgetItem* item = lbEpisodesFound->currentItem();
    const qint64 id = itemID(item);
    // Details appear only for exactly one selected row that is also the current item and a real
    // episode. Without a window factory nothing happens.
    if (!episodeDetailsWindow || lbEpisodesFound->selectedItems().size() != 1 || !item ||
        id == SeasonHeaderID || id < 0)
        return;
    const std::optional<EpisodeDetailsTexts> details = LoadEpisodeDetails(m_store, id);
    // The pop-up is built or fetched only when the store has details for the episode, so an
    // unknown id builds no window.
    TfmEpisodeDetails* window = details ? episodeDetailsWindow() : nullptr;
    if (!window)
        return;
    TfmEpisodeDetails& popup = *window;
    popup.lblTitle->setText(IsolatedText(details->Title));
    QPalette title = popup.lblTitle->palette();
    title.setColor(QPalette::WindowText, AccentColor);
    popup.lblTitle->setPalette(title);
    // Alone in its label, the date is its own paragraph: no isolates that a taller font might supply.
    popup.lblAired->setText(ShownText(details->Aired));
    popup.lblAiredSeason->setText(details->AiredSeason);
    popup.lblAiredEpisode->setText(details->AiredEpisode);
    popup.lblDVDSeason->setText(details->DVDSeason);
    popup.lblDVDEpisode->setText(details->DVDEpisode);
    popup.lblPlot->setText(IsolatedLines(details->Plot));
    // The projected name uses the cached episode (RenameMode false), with no extension and no path
    // mode, in the order and numbering the window currently shows.
    popup.lblProjectedFilename->setText(IsolatedRightToLeftRuns(
        BuildFileName(Prefs.FileNameFormatString, id, false, rbDVDSortOrder->isChecked(),
                      cbContinuousNumbering->isChecked(), false, false)));

    // It is shown before it is placed, so the placement works from the pop-up's real size. The
    // placement may shrink it to fit the screen, in which case the size is fixed to the result.
    popup.show();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect placed = EpisodeDetailsPlacement(popup.size(), QCursor::pos(), frameGeometry().bottom() + 1,
                                                 screen ? screen->availableGeometry() : QRect());
    if (placed.size() != popup.size())
        popup.setFixedSize(placed.size());
    popup.move(placed.topLeft());
}

void TfmTLMR::AddAutoDetectLog(const QString& Line) {
    // With no factory, or a factory that returns null, the line is dropped without error.
    if (TfmAutoDetectLog* log = autoDetectLogWindow ? autoDetectLogWindow() : nullptr)
        log->AddLine(Line);
}

void TfmTLMR::ShowAutoDetectLog() {
    // ShowWindowActivated shows the log and brings it forward; with no log window, the command
    // does nothing.
    if (TfmAutoDetectLog* log = autoDetectLogWindow ? autoDetectLogWindow() : nullptr)
        ShowWindowActivated(*log);
}
