/*
 * Closes modal dialogs as if the user had cancelled them. CancelDialogsFromNowOn puts one event
 * filter on the application and also sweeps the modal top-level windows already showing. The
 * filter catches the Show event of each modal QDialog. Every dialog found is cancelled through a
 * queued call. cancelDialog chooses what cancelling means for that dialog.
 */
#include "services/dialogcancel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

namespace {

// The button Esc stands for in a message box; any other dialog is rejected.
void cancelDialog(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        const QList<QAbstractButton*> buttons = box->buttons();
        // A Reject-role button is searched over all buttons before any No-role button, so a box
        // with both Cancel and No gets Cancel.
        for (const QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole})
            for (QAbstractButton* button : buttons)
                if (box->buttonRole(button) == role) {
                    button->click();
                    return;
                }
        // A box with neither role and several buttons falls through to reject().
        if (buttons.size() == 1) {
            buttons.first()->click();
            return;
        }
    }
    dialog.reject();
}

// From the dialog's own event loop: closed while exec() is still showing it, the dialog would leave
// that loop waiting for ever.
void cancelWhenRunning(QDialog* dialog) {
    // The queued lambda holds a QPointer, which is null if the dialog was deleted first. The
    // isVisible check skips a dialog that something else already closed, such as a second queued
    // call for the same dialog.
    QMetaObject::invokeMethod(
        dialog,
        [dialog = QPointer<QDialog>(dialog)] {
            if (dialog && dialog->isVisible())
                cancelDialog(*dialog);
        },
        Qt::QueuedConnection);
}

QDialog* modalDialog(QObject* object) {
    auto* dialog = qobject_cast<QDialog*>(object);
    return dialog && dialog->isModal() ? dialog : nullptr;
}

class DialogCanceller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (QDialog* dialog = modalDialog(watched))
                cancelWhenRunning(dialog);
        // False lets every event, Show included, go on to its target unchanged.
        return false;
    }
};

} // namespace

void CancelDialogsFromNowOn() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The canceller is a child of the application. If it is deleted, the QPointer turns null and a
    // later call installs a new one; otherwise later calls add no second filter.
    static QPointer<DialogCanceller> canceller;
    if (!canceller) {
        canceller = new DialogCanceller(app);
        app->installEventFilter(canceller);
    }
    // A dialog already showing sends no further Show event, so only this sweep catches it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QDialog* dialog = modalDialog(window); dialog && dialog->isVisible())
            cancelWhenRunning(dialog);
}
