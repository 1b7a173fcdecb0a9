// The history menus of the main window: the shows whose episodes were loaded, in the popup under the
// History button and in the main menu's History, and re-opening one of them.

#include "app/mainwindow.h"
#include "app/mainwindow_showaction.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "engine/historymenus.h"
#include "engine/showsearch.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

namespace {
// Every item built from the history carries this in its object name, so BuildHistoryMenus can find
// and delete those items while leaving the fixed items alone.
const QString GeneratedItemMark = QStringLiteral("tmpHistory_");
} // namespace

void TfmTLMR::connectHistory() {
    // MenuItem1 goes through the same handler; if its data holds no number, the handler only
    // clears the show list and stops.
    connect(MenuItem1, &QAction::triggered, this, [this] { menuItemsHistoryListClick(MenuItem1); });
}

// Both menus are rebuilt from the store: the old generated items are deleted first, the option
// checks are synced with Prefs, and then each entry gets one item in each menu.
void TfmTLMR::BuildHistoryMenus() {
    for (QMenu* menu : {menuHistoryList, CommonMenu_History}) {
        const QList<QAction*> items = menu->actions();
        // The action list was copied beforehand, so deleting an action, which also removes it from
        // its menu, does not disturb this walk.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if ((*it)->objectName().contains(GeneratedItemMark))
                delete *it;
    }
    const TProviderSet set = Prefs.DataProviderSet;
    menuHistory_OptionEnhancedSearch->setChecked(Prefs.EnhancedSearch);
    menuHistory_OptionTMDB->setChecked(set.contains(ProviderTMDB));
    menuHistory_OptionTVDB->setChecked(set.contains(ProviderTVDB));
    menuHistory_OptionTVMAZE->setChecked(set.contains(ProviderTVMAZE));

    const QList<HistoryMenuEntry> entries = HistoryMenuEntries(m_store);
    // The placeholder goes only into the popup, and its name carries the mark so that the next
    // rebuild removes it.
    if (entries.isEmpty()) {
        QAction* empty = menuHistoryList->addAction(QStringLiteral("No TV Shows in History yet"));
        empty->setObjectName(QStringLiteral("tmpHistory_popup_empty"));
        empty->setEnabled(false);
    }
    for (const HistoryMenuEntry& entry : entries) {
        for (auto [menu, name] : {std::pair{menuHistoryList, "tmpHistory_popup"},
                                  std::pair{CommonMenu_History, "tmpHistory_main"}}) {
            QAction* item = menu->addAction(HistoryMenuCaption(entry.Text));
            // The show ID is appended to the object name, giving for example tmpHistory_popup42,
            // but the handler reads the ID back from the item's data.
            item->setObjectName(QLatin1String(name) + QString::number(entry.ShowID));
            item->setData(entry.ShowID);
            connect(item, &QAction::triggered, this, [this, item] { menuItemsHistoryListClick(item); });
        }
    }
}

void TfmTLMR::menuItemsHistoryListClick(QAction* Sender) {
    // The series list is reset to this one show and the show is selected, then Get Episodes runs
    // with OpeningFromHistory set, so the selection check there does not stop it.
    runShowAction([this, Sender] {
        // Set for the whole re-open and cleared on every way out.
        struct OpeningScope {
            bool& flag;
            explicit OpeningScope(bool& f) : flag(f) { flag = true; }
            ~OpeningScope() { flag = false; }
        } opening(OpeningFromHistory);
        ClearSeriesList();
        bool ok = false;
        // A null sender or non-numeric data gives -1, and the re-open then ends after the list has
        // been cleared.
        CurrentShowID = Sender ? Sender->data().toLongLong(&ok) : -1;
        if (!ok)
            CurrentShowID = -1;
        QString provider;
        qint64 number = -1;
        if (CurrentShowID == -1 || !LongShowIDToProvider(CurrentShowID, provider, number))
            return;
        const QString text = HistoryTextFromCaption(Sender->text());
        {
            WindowBusy busy(*this);
            PrepareHistoryReopen(m_store, CurrentShowID);
            edSearchSeries->setText(HistorySearchText(text));
            {
                // The list stays detached only while the single item is added and made current;
                // SelectSeries runs after that.
                SeriesListDetached detached(*this);
                addSeriesItem({text, CurrentShowID, ProviderShowItemDisplay(text, provider)});
                lbSeriesFound->setCurrentRow(0);
            }
            SelectSeries();
        }
        UpdateEpisodesSelectedLabel();
        // Passing the menu action is fine because btnGetEpisodesClick ignores its argument, and
        // the call still runs while OpeningFromHistory is true.
        btnGetEpisodesClick(Sender);
    });
}
