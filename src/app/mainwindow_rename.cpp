// The rename run of the main window: the window's side of the run (headers, list buttons, the log's
// save dialog, the lists afterwards) and the busy state that keeps the window still meanwhile.

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/mainwindow_showaction.h"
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
// their parent. A Quit (button, menu key or closing the window) is noted for the actions that honour
// it once they are done.
class BusyInputFilter : public QObject {
public:
    explicit BusyInputFilter(TfmTLMR& window) : QObject(&window), w(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!w.IsBusy())
            return false;
        if (watched == &w && event->type() == QEvent::Close) {
            w.NoteQuitRequest();
            event->ignore();
            return true;
        }
        if (!isUserInput(event->type()) || !inMainWindow(watched))
            return false;
        if (isQuit(watched, event))
            w.NoteQuitRequest();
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
    if (outcome.started)
        RenameResults = std::move(outcome.results);
}
