// The show search of the main window: the search edit, the show list and the selection of a show.

#include "app/bclabel.h"
#include "app/mainwindow.h"
#include "app/mainwindow_showaction.h"
#include "catalogue/dispatch.h"
#include "catalogue/prefs.h"
#include "engine/providernotice.h"
#include "engine/selectedlists.h"
#include "engine/showsearch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Hands every key press of a control to a handler before the control sees it; the key goes on.
class KeyDownHook : public QObject {
public:
    KeyDownHook(QObject* control, std::function<void(int)> onKeyDown)
        : QObject(control), m_onKeyDown(std::move(onKeyDown)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            m_onKeyDown(static_cast<QKeyEvent*>(event)->key());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_onKeyDown;
};

// A mouse gesture on the show list (a click with any button, a drag over several shows) selects once,
// when the button is released, the show then under the mouse or, outside the items, the highlighted
// one. While a button is down, moves of the highlight wait for the release.
class MouseGestureWatch : public QObject {
public:
    MouseGestureWatch(QListWidget* list, std::function<void()> onRelease)
        : QObject(list), m_list(list), m_onRelease(std::move(onRelease)) {
        list->viewport()->installEventFilter(this);
    }
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            pressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && pressed) {
            const int row = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
            if (row >= 0 && row != m_list->currentRow())
                m_list->setCurrentRow(row);
            pressed = false;
            m_onRelease();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* m_list;
    std::function<void()> m_onRelease;
};

} // namespace

void TfmTLMR::connectSearch() {
    new KeyDownHook(edSearchSeries, [this](int key) { edSearchSeriesKeyDown(key); });
    connect(btnSearchSeries, &QPushButton::clicked, this, &TfmTLMR::btnSearchSeriesClick);
    // A mouse gesture or a move of the current item by keyboard selects; filling and selecting by code
    // do not.
    const auto select = [this] {
        if (lbSeriesFound->currentRow() >= 0 && !m_seriesListDetached)
            lbSeriesFoundClick();
    };
    auto* mouse = new MouseGestureWatch(lbSeriesFound, select);
    connect(lbSeriesFound, &QListWidget::currentRowChanged, this, [mouse, select] {
        if (!mouse->pressed)
            select();
    });
    connectShowDetails();
    connectHistory();
}

void TfmTLMR::runShowAction(const std::function<void()>& action) {
    if (IsBusy())
        return;
    const UserAction scope(*this);
    action();
}

void TfmTLMR::tellProviderFailures(ProviderAction Action, const QList<ProviderFailure>& Failures,
                                   bool ShowingStored) {
    m_providerFailures.add(Action, Failures, ShowingStored);
    // Inside an action they are told once it ends (UserAction).
    if (m_userActions == 0)
        m_providerFailures.notify();
}

void TfmTLMR::addSeriesItem(const ShowListItem& Item) {
    auto* item = new QListWidgetItem(Item.Text, lbSeriesFound);
    item->setData(ShowIDRole, Item.ShowID);
    item->setData(DisplayTextRole, Item.Display);
}

void TfmTLMR::btnSearchSeriesClick() {
    runShowAction([this] {
        const QString text = edSearchSeries->text();
        if (text.isEmpty() && !OpeningFromHistory) {
            lbEpisodesFound->clear();
            return;
        }
        {
            WindowBusy busy(*this);
            HeaderBusy header(*this, HeaderTVShows);
            if (!OpeningFromHistory)
                ClearSeriesList();
            lbEpisodesFound->clear();
            ClearSearchResults(m_store);
            // Tables and grids together: grids cleared alone would bring their old pairs back.
            if (Prefs.ClearListsOnNewShow)
                selectedLists().ClearEpisodeOrFileList(SelectedListsClear::Both);
            else
                UpdateListCounters();
            if (CurrentShowID == -1)
                CurrentShowID = ParseProviderIDSearch(text);
            if (CurrentShowID != -1) {
                QList<ProviderFailure> failures;
                const ShowListItem item = OpenShowByNumber(m_store, DataLanguage(), CurrentShowID, &failures);
                {
                    SeriesListDetached detached(*this);
                    addSeriesItem(item);
                    lbSeriesFound->setCurrentRow(0);
                }
                // The details show what the number's fetch gave, without asking again.
                m_openedByNumberID = CurrentShowID;
                SelectSeries();
                m_openedByNumberID = -1;
                tellProviderFailures(ProviderAction::ShowDetails, failures, CurrentShowID != -1);
            } else if (Prefs.DataProviderCount > 0) {
                const int found =
                    SearchShows(m_store, text, Prefs.DataProviderSet, DataLanguage(), Prefs.EnhancedSearch);
                tellProviderFailures(ProviderAction::Search, LastProviderFailures(), false);
                if (found > 0) {
                    FillSeriesList();
                    if (lbSeriesFound->count() > 0) {
                        SeriesListDetached detached(*this);
                        lbSeriesFound->setCurrentRow(0);
                    }
                    QCoreApplication::processEvents();
                    SelectSeries();
                }
            }
        }
        if (Prefs.AutoDownloadEpisodes)
            btnGetEpisodesClick(btnSearchSeries);
    });
}

void TfmTLMR::FillSeriesList() {
    SeriesListDetached detached(*this);
    ClearSeriesList();
    const QList<ShowListItem> items =
        SearchResultItems(m_store, Prefs.TVShowYearFirstSeasonFirstEpisode, Prefs.DataProviderCount);
    lbSeriesFound->setUpdatesEnabled(false);
    for (const ShowListItem& item : items)
        addSeriesItem(item);
    lbSeriesFound->setUpdatesEnabled(true);
}

void TfmTLMR::ClearSeriesList() {
    {
        SeriesListDetached detached(*this);
        lbSeriesFound->clear();
    }
    ClearTVShowDetails();
}

void TfmTLMR::SelectSeries() {
    QListWidgetItem* current = lbSeriesFound->currentItem();
    if (current && lbSeriesFound->selectedItems().size() == 1) {
        bool ok = false;
        const qint64 id = current->data(ShowIDRole).toLongLong(&ok);
        CurrentShowID = ok ? id : -1;
    } else if (!OpeningFromHistory) {
        CurrentShowID = -1;
    }
    HeaderBusy header(*this, HeaderTVShowDetails);
    if (!OpeningFromHistory)
        lbEpisodesFound->clear();
    if (Prefs.ClearListsOnNewShow)
        selectedLists().ClearEpisodeOrFileList(SelectedListsClear::Both);
    ShowTVShowDetails(false);
}

void TfmTLMR::lbSeriesFoundClick() {
    runShowAction([this] {
        CurrentShowID = -1;
        {
            WindowBusy busy(*this);
            SelectSeries();
        }
        UpdateEpisodesSelectedLabel();
        if (Prefs.AutoDownloadEpisodes)
            btnGetEpisodesClick(nullptr);
    });
}

void TfmTLMR::edSearchSeriesKeyDown(int Key) {
    if (IsBusy())
        return;
    CurrentShowID = -1;
    if (edSearchSeries->text().isEmpty()) {
        ClearSeriesList();
        lbEpisodesFound->clear();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        btnSearchSeriesClick();
    }
}
