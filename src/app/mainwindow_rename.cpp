// The rename run of the main window: the window's side of the run (headers, list buttons, the log's
// save dialog, the lists afterwards) and the busy state that keeps the window still meanwhile.

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/mainwindow_showaction.h"
#include "catalogue/https.h"
#include "catalogue/prefs.h"
#include "engine/renamedata.h"
#include "engine/renameextras.h"
#include "services/theme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <algorithm>

namespace {

class WindowRenameView : public RenameView {
public:
    explicit WindowRenameView(TfmTLMR& window) : w(window) {}

    void setBusy(int count) override {
        StyleHeaderLabel(*w.HeaderSelectedEpisodes, w.DarkTheme, true);
        StyleHeaderLabel(*w.HeaderSelectedFiles, w.DarkTheme, true);
        w.HeaderSelectedEpisodes->SetBusy(QStringLiteral("Renaming in progress"));
        w.HeaderSelectedFiles->SetBusy(QStringLiteral("Renaming file 0 of ") + QString::number(count));
        w.SetListButtonsEnabled(false);
        // Lets the headers paint before the first file.
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
    void showProgress(int index, int count) override {
        w.HeaderSelectedFiles->SetBusy(QStringLiteral("Renaming file ") + QString::number(index + 1) +
                                       QStringLiteral(" of ") + QString::number(count));
    }
    void setIdle() override {
        StyleHeaderLabel(*w.HeaderSelectedEpisodes, w.DarkTheme, false);
        StyleHeaderLabel(*w.HeaderSelectedFiles, w.DarkTheme, false);
        w.HeaderSelectedEpisodes->SetIdle();
        w.HeaderSelectedFiles->SetIdle();
        w.SetListButtonsEnabled(true);
        w.SetBusyState(false);
    }
    QString askLogFileName(const QString& defaultName) override {
        QFileDialog* dialog = w.SaveLogDialog();
        dialog->selectFile(defaultName);
        if (dialog->exec() != QDialog::Accepted)
            return QString();
        return dialog->selectedFiles().value(0);
    }
    void clearLists() override { w.ClearEpisodeOrFileList(w.btnClearAllSelectedItems); }
    void reloadLists() override { w.ReloadSelectedLists(); }

private:
    TfmTLMR& w;
};

// While the window is busy, user input aimed at it (its widgets, menus and shortcuts) is dropped, so
// that nothing starts another run or changes the lists while the run pumps messages. Other windows,
// the dialogs, message boxes and menus that the run opens among them, keep their input whatever
// their parent. A Quit (button, menu key, File -> Exit) goes to the window's Quit: the main menu
// opens meanwhile, but of its items only Exit acts.
class BusyInputFilter : public QObject {
public:
    explicit BusyInputFilter(TfmTLMR& window) : QObject(&window), w(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!w.IsBusy() || !isUserInput(event->type()))
            return false;
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && inMainMenu(menu))
            return !leadsToExit(*menu, event);
        if (!inMainWindow(watched))
            return false;
        if (isQuit(watched, event)) {
            w.btnQuitClick();
            return true;
        }
        // The menu bar, and the Alt key that shows it.
        if (watched == w.MainMenu)
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt;
        return true;
    }

private:
    bool isQuit(QObject* watched, QEvent* event) const {
        if (watched == w.btnQuit && event->type() == QEvent::MouseButtonRelease)
            return true;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return !w.NotApple_Exit->shortcut().isEmpty() &&
               QKeySequence(key->keyCombination()) == w.NotApple_Exit->shortcut();
    }

    bool inMainMenu(const QMenu* menu) const {
        for (const QObject* o = menu; o; o = o->parent())
            if (o == w.MainMenu)
                return true;
        return false;
    }

    // Moves within the menu pass; choosing passes only for Exit and for the submenus on the way.
    bool leadsToExit(const QMenu& menu, QEvent* event) const {
        QAction* chosen = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            chosen = menu.actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                chosen = menu.activeAction();
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Escape:
                return true;
            default:
                return false; // a letter would choose its item
            }
            break;
        default:
            return true;
        }
        return chosen && (chosen == w.NotApple_Exit || chosen->menu());
    }

    static bool isUserInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    // A widget belongs to the window it lies in; an action to the widgets that show it (the window
    // carries the actions with shortcuts); any other object to its nearest widget.
    bool inMainWindow(QObject* o) const {
        if (const auto* action = qobject_cast<QAction*>(o)) {
            const QList<QObject*> users = action->associatedObjects();
            return std::any_of(users.begin(), users.end(), [this](QObject* u) { return inMainWindow(u); });
        }
        for (; o; o = o->parent())
            if (o->isWidgetType())
                return static_cast<QWidget*>(o)->window() == &w;
        return false;
    }

    TfmTLMR& w;
};

} // namespace

void TfmTLMR::SetBusyState(bool Busy) {
    if (Busy == m_busy)
        return;
    m_busy = Busy;
    // Input is filtered while busy, so a wait for a provider's reply can take it and see a Quit.
    SetRequestWaitTakesInput(Busy);
    if (!m_busyFilter)
        m_busyFilter = new BusyInputFilter(*this);
    if (Busy)
        qApp->installEventFilter(m_busyFilter);
    else
        qApp->removeEventFilter(m_busyFilter);
}

void TfmTLMR::connectRename() {
    connect(btnRename, &QPushButton::clicked, this, [this] { btnRenameClick(btnRename); });
    connect(CommonMenu_RenameFiles, &QAction::triggered, this,
            [this] { CommonMenu_RenameFilesClick(CommonMenu_RenameFiles); });
}

void TfmTLMR::CommonMenu_RenameFilesClick(QObject* Sender) {
    btnRenameClick(Sender);
}

void TfmTLMR::btnRenameClick(QObject* Sender) {
    Q_UNUSED(Sender);
    if (IsBusy())
        return;
    QList<int> ids;
    for (int row = sgSelectedFiles->FixedRows(); row < sgSelectedFiles->rowCount(); ++row)
        ids << int(sgSelectedFiles->GetID(0, row));
    if (ids.isEmpty())
        return;
    const UserAction action(*this);

    // Busy until the view turns idle, and idle again whatever way the run ends.
    struct BusyScope {
        TfmTLMR& w;
        explicit BusyScope(TfmTLMR& window) : w(window) { w.SetBusyState(true); }
        ~BusyScope() { w.SetBusyState(false); }
    } busy(*this);

    const TPrefs& p = Prefs;
    StoreRenameData data(m_store);
    StoreRenameExtras extras(m_store, p, DataLanguage(), rbDVDSortOrder->isChecked(),
                             cbContinuousNumbering->isChecked());
    WindowRenameView view(*this);
    RenameRunOutcome outcome = RunRename(ids, RenameSettingsFromPrefs(p), data, extras, view);
    // The program is ending: the new names of the files done are kept on disk now.
    if (outcome.stopped)
        m_store.commit();
    if (outcome.started)
        RenameResults = std::move(outcome.results);
}
