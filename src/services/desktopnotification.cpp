// The desktop notification: org.freedesktop.Notifications over the session bus. Every call is
// asynchronous; the caller's window never waits for the notification service.

#include "services/notify.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QUrl>

#include <memory>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// Both D-Bus calls give up after ten seconds. A timeout comes back as an error reply, which runs
// the fallback.
constexpr int callTimeoutMs = 10000;
// A picture wider or taller than this is scaled down to fit. The application icon is also drawn at
// this size.
constexpr int maxImageSide = 64;

// The "image-data" hint: raw RGBA pixels, so no image file is ever written for the server to read.
struct NotifyImageData {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

} // namespace

// Lets QVariant::fromValue hold the struct in the hints map.
Q_DECLARE_METATYPE(NotifyImageData)

QDBusArgument& operator<<(QDBusArgument& arg, const NotifyImageData& image) {
    // Fields go out in the order the image-data hint defines, iiibiiay. Reordering them, here or
    // in the reader below, breaks the hint.
    arg.beginStructure();
    arg << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
        << image.channels << image.data;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, NotifyImageData& image) {
    arg.beginStructure();
    arg >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.data;
    arg.endStructure();
    return arg;
}

namespace {

// Text whose characters are all at or below code 32, such as spaces and control characters, counts
// as absent. An empty text is blank.
bool isBlank(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Freedesktop icon names of the stock kinds; a custom kind has none.
QString stockIconName(TMessageKind kind) {
    switch (kind) {
    case mkWarning:
        return QStringLiteral("dialog-warning");
    case mkError:
        return QStringLiteral("dialog-error");
    case mkConfirmation:
        return QStringLiteral("dialog-question");
    case mkCustom:
        return QString();
    default:
        return QStringLiteral("dialog-information");
    }
}

// For example, a 128x96 image becomes 64x48, and a 32x32 one keeps its size. RGBA8888 gives four
// 8-bit channels with alpha, matching the struct's defaults.
NotifyImageData imageData(QImage image) {
    if (image.width() > maxImageSide || image.height() > maxImageSide)
        image = image.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    NotifyImageData data;
    data.width = image.width();
    data.height = image.height();
    data.rowStride = int(image.bytesPerLine());
    data.data = QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
    return data;
}

// Everything the call needs, taken from the request at once: the caller's image may not outlive it.
struct PendingNotification {
    QString summary;
    QStringList bodyParts;
    QString appIcon;
    QVariantMap hints;
    NotificationRequest fallback;
    QImage fallbackImage;
    std::function<void(const NotificationRequest&)> onFailure;
};

void prepare(PendingNotification& p, const NotificationRequest& request) {
    QString title = request.title;
    bool hasTitle = !isBlank(title);
    const bool hasMessage = !isBlank(request.message);
    bool hasComment = !isBlank(request.comment);
    // A comment with no title takes the title's place. For title blank, message "M" and comment
    // "C", the summary is "C" and the body is "M".
    if (hasComment && !hasTitle) {
        title = request.comment;
        hasTitle = true;
        hasComment = false;
    }
    // The first text present is the heading, as in a toast template; the others form the body.
    QStringList texts;
    if (hasTitle)
        texts << title;
    if (hasMessage)
        texts << request.message;
    if (hasComment)
        texts << request.comment;
    p.summary = texts.value(0);
    p.bodyParts = texts.mid(1);

    // Only one picture source is used, in this order: an existing image file sent by path, the
    // caller's image, a stock icon for a non-custom kind, then the application icon when asked
    // for.
    QImage picture;
    if (!request.imageFile.isEmpty() && QFileInfo(request.imageFile).isFile())
        p.hints.insert(QStringLiteral("image-path"),
                       QUrl::fromLocalFile(QFileInfo(request.imageFile).absoluteFilePath()).toString());
    else if (request.image)
        picture = *request.image;
    else if (request.kind != mkCustom)
        p.appIcon = stockIconName(request.kind);
    else if (request.useAppIcon)
        picture = QGuiApplication::windowIcon().pixmap(maxImageSide, maxImageSide).toImage();
    if (!picture.isNull())
        p.hints.insert(QStringLiteral("image-data"), QVariant::fromValue(imageData(picture)));

    // The fallback's image pointer is moved to the copy held here, since the caller's image may be
    // gone when the fallback runs.
    p.fallback = request;
    if (request.image) {
        p.fallbackImage = *request.image;
        p.fallback.image = &p.fallbackImage;
    }
}

// Does nothing without a fallback. An exception from the fallback is caught and logged, so it
// never leaves the reply handler.
void fail(const std::shared_ptr<PendingNotification>& p) {
    if (!p->onFailure)
        return;
    try {
        p->onFailure(p->fallback);
    } catch (...) {
        qWarning("Notification fallback failed");
    }
}

void sendNotify(QDBusConnection bus, const std::shared_ptr<PendingNotification>& p, bool markup) {
    QStringList parts = p->bodyParts;
    // Escaping happens only for a markup-reading server, so characters such as < and & show as
    // written. The summary is never escaped.
    if (markup)
        for (QString& part : parts)
            part = part.toHtmlEscaped();
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("Notify"));
    // The arguments are the application name, replaces-id 0 for a new notification, the icon,
    // summary, body, no actions, hints, and expire timeout -1 for the server's default.
    call << QStringLiteral("Tallowmere") << uint(0) << p->appIcon << p->summary
         << parts.join(QLatin1Char('\n')) << QStringList() << p->hints << int(-1);
    // The watcher is parented to the application and deleted after it finishes. Capturing p keeps
    // the pending data alive until the reply.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp, [p](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // Only an error runs the fallback; the returned notification id is ignored.
        if (w->isError())
            fail(p);
    });
}

} // namespace

void ShowToastNotification(const NotificationRequest& request,
                           std::function<void(const NotificationRequest&)> onFailure) {
    // The static makes D-Bus marshalling of the image struct register once, on the first call.
    static const QMetaType imageType = qDBusRegisterMetaType<NotifyImageData>();
    Q_UNUSED(imageType);

    auto pending = std::make_shared<PendingNotification>();
    pending->onFailure = std::move(onFailure);
    prepare(*pending, request);

    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, or without the application object that parents the watchers, the
    // fallback runs at once, before this returns.
    if (!bus.isConnected() || !qApp) {
        fail(pending);
        return;
    }
    // The body may carry markup only when the server says it reads markup; then it must be escaped.
    const QDBusMessage query =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(query, callTimeoutMs), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [bus, pending](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         const QDBusPendingReply<QStringList> reply = *w;
                         if (reply.isError()) {
                             fail(pending);
                             return;
                         }
                         // Notify is sent only after the capabilities reply. If that query fails,
                         // no notification is attempted.
                         sendNotify(bus, pending, reply.value().contains(QStringLiteral("body-markup")));
                     });
}
