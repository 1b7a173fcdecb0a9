/*
 * Shows notifications, message boxes, dialogs and beeps, and each entry point first passes its
 * call to a file-local handler when one is set. Without a QApplication, texts go to the log and
 * dialogs answer at once; otherwise Qt widgets are shown. A notification tries the desktop toast,
 * and if that fails it shows the pop-up and beep. A beep plays BeepSoundFile through an external
 * player or uses the desktop beep.
 */
#include "services/notify.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

TNotifySettings NotifySettings;
QString BeepSoundFile;

namespace {

// These handlers start empty, so the built-in behaviour applies until a setter installs one.
NotificationHandler notificationHandler;
MessageBoxHandler messageBoxHandler;
MessageDialogHandler messageDialogHandler;
BeepHandler beepHandler;

template <typename H> H replaceHandler(H& slot, H handler) {
    return std::exchange(slot, std::move(handler));
}

// True only when the application object is a QApplication; with a bare QCoreApplication, or none
// at all, qobject_cast yields null and no window may be shown.
bool haveWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// mkInformation, and any value outside the enum, falls to the default Information icon.
QMessageBox::Icon dialogIcon(TMessageKind kind) {
    switch (kind) {
    case mkWarning:
        return QMessageBox::Warning;
    case mkError:
        return QMessageBox::Critical;
    case mkConfirmation:
        return QMessageBox::Question;
    case mkCustom:
        return QMessageBox::NoIcon;
    default:
        return QMessageBox::Information;
    }
}

struct DialogButton {
    unsigned bit;
    QMessageBox::StandardButton button;
    int result;
};

// Each row links a button bit to its Qt button and modal result; the loop that adds buttons and
// the lookup of the result both walk this table.
const DialogButton dialogButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOK},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// This serves both the forced fallback and the toast's failure callback, so a failed toast still
// brings the pop-up and the beep.
void showPopupAndBeep(const NotificationRequest& request) {
    ShowFallbackNotification(request);
    if (NotifySettings.Beep)
        PlayBeep();
}

} // namespace

void Notify(const QString& title, const QString& message, const QString& comment, bool useAppIcon) {
    NotificationRequest request;
    request.title = title;
    request.message = message;
    request.comment = comment;
    request.useAppIcon = useAppIcon;
    ShowNotification(request);
}

void ShowNotification(const NotificationRequest& request) {
    // Exceptions from a handler or from the display are caught and logged here, so the caller
    // never sees one.
    try {
        if (notificationHandler) {
            notificationHandler(request);
            return;
        }
        // The handler is checked before widgets, so tests can record notifications even without a
        // QApplication.
        if (!haveWidgets()) {
            qInfo().noquote() << request.title << "-" << request.message;
            return;
        }
        if (NotifySettings.ForceFallback) {
            showPopupAndBeep(request);
            return;
        }
        ShowToastNotification(request, showPopupAndBeep);
    } catch (...) {
        qWarning("Notification failed");
    }
}

void ShowMessageBox(const QString& text, TMessageKind kind) {
    if (messageBoxHandler) {
        messageBoxHandler(text, kind);
        return;
    }
    // The error prefix goes into both the logged text and the box text.
    const QString shown = kind == mkError ? QStringLiteral("ERROR\r\n\r\n") + text : text;
    if (!haveWidgets()) {
        qWarning().noquote() << shown;
        return;
    }
    QMessageBox box(dialogIcon(kind), QStringLiteral("Tallowmere"), shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowStartFailure(const QString& text) {
    // CRLF breaks become LF only for the log; the box still gets the text as given.
    qWarning().noquote() << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ShowMessageBox(text, mkError);
}

int ShowMessageDialog(const QString& caption, const QString& message, TMessageKind kind,
                      MsgDlgButtons buttons) {
    if (messageDialogHandler)
        return messageDialogHandler(caption, message, kind, buttons);
    // Nobody can answer without widgets: with mbYes|mbCancel the result is mrCancel, and with mbOK
    // alone it is mrNone.
    if (!haveWidgets())
        return (buttons & mbCancel) ? mrCancel : mrNone;
    QMessageBox box(dialogIcon(kind), caption, message);
    box.setTextFormat(Qt::PlainText);
    for (const DialogButton& b : dialogButtons)
        if (buttons & b.bit)
            box.addButton(b.button);
    box.exec();
    // Esc and the window's close button report the escape button, which is Cancel when offered.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    // A pressed button that is not in the table falls through to the same Cancel-or-None result.
    for (const DialogButton& b : dialogButtons)
        if (pressed == b.button)
            return b.result;
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

int ShowOKDialog(const QString& caption, const QString& message, TMessageKind kind) {
    return ShowMessageDialog(caption, message, kind, mbOK);
}

void PlayBeep() {
    if (beepHandler) {
        beepHandler();
        return;
    }
    // A set BeepSoundFile replaces the desktop beep; without widgets and without a file, nothing
    // sounds.
    if (!BeepSoundFile.isEmpty()) {
        PlaySoundFile(BeepSoundFile);
        return;
    }
    if (haveWidgets())
        QApplication::beep();
}

void PlaySoundFile(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // The first player found on PATH is started and the loop returns; if none is found, nothing
    // plays.
    for (const char* player : {"pw-play", "paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (program.isEmpty())
            continue;
        // An absolute path never reads as an option of the player.
        QProcess process;
        process.setProgram(program);
        process.setArguments({QFileInfo(fileName).absoluteFilePath()});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // startDetached returns at once, and the player keeps running after this QProcess object
        // is destroyed.
        process.startDetached();
        return;
    }
}

void InstallBeepHandler() {
    // Beep() calls PlayBeep from the start; nothing else in the program beeps on its own.
}

void Beep() {
    PlayBeep();
}

NotificationHandler SetNotificationHandler(NotificationHandler handler) {
    return replaceHandler(notificationHandler, std::move(handler));
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return replaceHandler(messageBoxHandler, std::move(handler));
}

MessageDialogHandler SetMessageDialogHandler(MessageDialogHandler handler) {
    return replaceHandler(messageDialogHandler, std::move(handler));
}

BeepHandler SetBeepHandler(BeepHandler handler) {
    return replaceHandler(beepHandler, std::move(handler));
}
