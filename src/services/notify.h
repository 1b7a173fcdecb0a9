#pragma once

#include <QString>

#include <functional>

class QImage;

// Kind of a notification or message dialog; the numbering is fixed.
enum TMessageKind : quint8 {
    mkWarning = 0,
    mkError = 1,
    mkInformation = 2,
    mkConfirmation = 3,
    mkCustom = 4
};

struct TNotifySettings {
    bool ForceFallback = false;
    bool FallbackOnToastError = false;
    int DisplaySeconds = 5;
    int PlaceAtBottom = 1; // 0: top right, else bottom right
    int TopMargin = 16;
    int BottomMargin = 96;
    int BorderStyle = 3;
    bool Beep = true;
};
extern TNotifySettings NotifySettings;

// Buttons of a message dialog, and the modal results.
enum MsgDlgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using MsgDlgButtons = unsigned;
enum ModalResult : int {
    mrNone = 0,
    mrOK = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

struct NotificationRequest {
    QString title;
    QString message;
    QString comment;
    bool useAppIcon = true;
    QString imageFile;
    const QImage* image = nullptr;
    TMessageKind kind = mkCustom;
};

// Entry points. None of them throws.
void Notify(const QString& title, const QString& message, const QString& comment = QString(),
            bool useAppIcon = true);
// Desktop notification when the session's notification service takes it, else the pop-up window
// (followed by the beep when NotifySettings.Beep is set).
void ShowNotification(const NotificationRequest& request);
// The pop-up window alone, without the beep.
void ShowFallbackNotification(const NotificationRequest& request);
// Sends the desktop notification asynchronously and returns at once. onFailure gets a copy of the
// request when the session bus or the notification service is missing or the call fails (at once
// without a session bus, else from the event loop).
void ShowToastNotification(const NotificationRequest& request,
                           std::function<void(const NotificationRequest&)> onFailure);
void ShowMessageBox(const QString& text, TMessageKind kind);
// An error that ends the start: its error box, and the same text on stderr (for a start from a
// terminal, or the desktop's log).
void ShowStartFailure(const QString& text);
int ShowMessageDialog(const QString& caption, const QString& message, TMessageKind kind,
                      MsgDlgButtons buttons);
int ShowOKDialog(const QString& caption, const QString& message, TMessageKind kind);

// The program's beep: BeepSoundFile when set, else the desktop's default beep.
void PlayBeep();
// Plays a sound file asynchronously; silence when the name is empty or the file cannot be played.
void PlaySoundFile(const QString& fileName);
// Start-up's step that routes the program's beeps through PlayBeep; Beep() already does, so it
// changes nothing and may be called any number of times.
void InstallBeepHandler();
// The beep every other part of the program asks for, routed through the installed beep handler.
void Beep();
// A sound file to play instead of the default beep; empty by default.
extern QString BeepSoundFile;

// Replaceable handlers: tests record calls instead of opening windows. An empty handler restores
// the built-in behaviour; each setter returns the handler it replaced.
using NotificationHandler = std::function<void(const NotificationRequest&)>;
using MessageBoxHandler = std::function<void(const QString& text, TMessageKind kind)>;
using MessageDialogHandler = std::function<int(const QString& caption, const QString& message,
                                               TMessageKind kind, MsgDlgButtons buttons)>;
using BeepHandler = std::function<void()>;

NotificationHandler SetNotificationHandler(NotificationHandler handler);
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
MessageDialogHandler SetMessageDialogHandler(MessageDialogHandler handler);
BeepHandler SetBeepHandler(BeepHandler handler);
