#include "services/notify.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

#include <utility>

TNotifySettings NotifySettings;

namespace {

NotificationHandler notificationHandler;
MessageBoxHandler messageBoxHandler;
MessageDialogHandler messageDialogHandler;
BeepHandler beepHandler;

template <typename H> H replaceHandler(H& slot, H handler)
{
    return std::exchange(slot, std::move(handler));
}

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void Notify(const QString& title, const QString& message, const QString& comment, bool useAppIcon)
{
    NotificationRequest request;
    request.title = title;
    request.message = message;
    request.comment = comment;
    request.useAppIcon = useAppIcon;
    ShowNotification(request);
}

void ShowNotification(const NotificationRequest& request)
{
    if (notificationHandler) {
        notificationHandler(request);
        return;
    }
    qInfo().noquote() << request.title << "-" << request.message;
}

void ShowMessageBox(const QString& text, TMessageKind kind)
{
    if (messageBoxHandler) {
        messageBoxHandler(text, kind);
        return;
    }
    const QString shown = kind == mkError ? QStringLiteral("ERROR\r\n\r\n") + text : text;
    if (!haveWidgets()) {
        qWarning().noquote() << shown;
        return;
    }
    QMessageBox box(kind == mkError ? QMessageBox::Critical : QMessageBox::Warning,
                    QStringLiteral("Tallowmere"), shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int ShowMessageDialog(const QString& caption, const QString& message, TMessageKind kind, MsgDlgButtons buttons)
{
    if (messageDialogHandler)
        return messageDialogHandler(caption, message, kind, buttons);
    if (!haveWidgets())
        return mrCancel;
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(message);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(kind == mkError ? QMessageBox::Critical : kind == mkWarning ? QMessageBox::Warning
                : kind == mkConfirmation                ? QMessageBox::Question
                                                        : QMessageBox::Information);
    const std::pair<unsigned, std::pair<QMessageBox::StandardButton, int>> map[] = {
        {mbYes, {QMessageBox::Yes, mrYes}},       {mbNo, {QMessageBox::No, mrNo}},
        {mbOK, {QMessageBox::Ok, mrOK}},          {mbCancel, {QMessageBox::Cancel, mrCancel}},
        {mbAbort, {QMessageBox::Abort, mrAbort}}, {mbRetry, {QMessageBox::Retry, mrRetry}},
        {mbIgnore, {QMessageBox::Ignore, mrIgnore}},
    };
    for (const auto& [bit, button] : map)
        if (buttons & bit)
            box.addButton(button.first);
    const int pressed = box.exec();
    for (const auto& [bit, button] : map)
        if ((buttons & bit) && pressed == button.first)
            return button.second;
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

int ShowOKDialog(const QString& caption, const QString& message, TMessageKind kind)
{
    return ShowMessageDialog(caption, message, kind, mbOK);
}

void PlayBeep()
{
    if (beepHandler) {
        beepHandler();
        return;
    }
    if (haveWidgets())
        QApplication::beep();
}

NotificationHandler SetNotificationHandler(NotificationHandler handler)
{
    return replaceHandler(notificationHandler, std::move(handler));
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return replaceHandler(messageBoxHandler, std::move(handler));
}

MessageDialogHandler SetMessageDialogHandler(MessageDialogHandler handler)
{
    return replaceHandler(messageDialogHandler, std::move(handler));
}

BeepHandler SetBeepHandler(BeepHandler handler)
{
    return replaceHandler(beepHandler, std::move(handler));
}
