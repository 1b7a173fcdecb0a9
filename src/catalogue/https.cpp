#include "catalogue/https.h"

#include "catalogue/providerconfig.h"
#include "services/fileutils.h"
#include "services/programstop.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcHttps, "tallowmere.https")

namespace {

std::chrono::milliseconds g_timeout{30000};
bool g_waitTakesInput = false;

// A reply of this size or less is no picture.
constexpr qsizetype MinPictureBytes = 401;

// The most a reply may hold: a larger one fails as soon as it passes this.
qint64 g_maxTextReplyBytes = 64 * 1024 * 1024;
qint64 g_maxPictureReplyBytes = 32 * 1024 * 1024;
// What Qt hands over of a reply at a time.
constexpr qint64 ReadBufferBytes = 64 * 1024;

enum class ImageType { Other, Jpeg, Png };

ImageType dataType(QByteArrayView data) {
    if (data.size() < 3)
        return ImageType::Other;
    const auto* b = reinterpret_cast<const unsigned char*>(data.data());
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ImageType::Jpeg;
    if (b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E)
        return ImageType::Png;
    return ImageType::Other;
}

ImageType nameType(const QString& fileName) {
    if (fileName.endsWith(QLatin1String(".jpg")) || fileName.endsWith(QLatin1String(".jpeg")))
        return ImageType::Jpeg;
    if (fileName.endsWith(QLatin1String(".png")))
        return ImageType::Png;
    return ImageType::Other;
}

bool needsConversion(QByteArrayView data, const QString& fileName) {
    const ImageType d = dataType(data);
    const ImageType n = nameType(fileName);
    return d != ImageType::Other && n != ImageType::Other && d != n;
}

// The picture re-encoded in the format its file name asks for; nothing when it cannot be read.
std::optional<QByteArray> convertForName(const QByteArray& data, const QString& fileName) {
    QImage image;
    if (!image.loadFromData(data, dataType(data) == ImageType::Png ? "PNG" : "JPG"))
        return std::nullopt;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = nameType(fileName) == ImageType::Jpeg;
    if (!image.save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1))
        return std::nullopt;
    return out;
}

QString otherExtensionName(const QString& fileName, ImageType dataKind) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + (dataKind == ImageType::Png ? QLatin1String(".png") : QLatin1String(".jpg"));
}

bool hasControlCharacter(const QString& text) {
    for (const QChar ch : text)
        if (ch.category() == QChar::Other_Control)
            return true;
    return false;
}

// Loopback addresses go direct; everything else follows the system's proxy settings.
class ProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (IsLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// One manager per application, so connections and TLS sessions are reused between requests.
QNetworkAccessManager& manager() {
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
#ifdef __GLIBC__
        // Qt's network thread reads a reply in pieces of up to the read buffer size, which this thread
        // frees. Kept in the network thread's heap, the freed pieces would stay resident beside the body
        // as it grows; mapped one by one, each goes back to the system when freed.
        mallopt(M_MMAP_THRESHOLD, ReadBufferBytes);
#endif
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        shared->setProxyFactory(new ProxyFactory);
        shared->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *shared;
}

// The error Qt reports for an HTTP status of 400 or more once the reply has arrived whole. Any other
// error (a failed decompression, a cut connection) means the transfer itself failed. (Qt gives an
// undecodable body under a 4xx status it has no name for, such as 429, the same error as the status
// itself: that reply is then its status with what came of its body.)
QNetworkReply::NetworkError statusError(int status) {
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

// Why the reply's Content-Length makes its end unclear: more than one, or not a plain number.
// Empty when it is one number or absent.
QString unclearContentLength(const QNetworkReply& reply) {
    int count = 0;
    QByteArray value;
    for (const auto& [name, v] : reply.rawHeaderPairs())
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            ++count;
            value = v.trimmed();
        }
    if (count == 0)
        return QString();
    // Qt joins repeated headers with ", ", so a repeated Content-Length is no plain number either.
    const bool digits = !value.isEmpty() &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (count == 1 && digits)
        return QString();
    return QStringLiteral("unclear Content-Length \"%1\"").arg(QString::fromLatin1(value));
}

// Qt's words for a failed transfer, without the colon it leaves when it has no details.
QString transferError(const QNetworkReply& reply) {
    QString text = reply.errorString().trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text = text.chopped(1).trimmed();
    return text.isEmpty() ? QStringLiteral("transfer failed") : text;
}

QByteArray fail(QString* error, QString* reason, const QString& why, const QString& url,
                const QStringList& secrets) {
    const QString text = RedactSecrets(why + QLatin1String(": ") + url, secrets);
    qCWarning(lcHttps).noquote() << "request failed:" << text;
    if (error)
        *error = text;
    if (reason)
        *reason = RedactSecrets(why, secrets);
    return QByteArray();
}

} // namespace

std::chrono::milliseconds HttpsTimeout() {
    return g_timeout;
}

void SetHttpsTimeout(std::chrono::milliseconds limit) {
    g_timeout = limit;
}

void SetRequestWaitTakesInput(bool takes) {
    g_waitTakesInput = takes;
}

void SetHttpsReplyCaps(qint64 textBytes, qint64 pictureBytes) {
    g_maxTextReplyBytes = textBytes;
    g_maxPictureReplyBytes = pictureBytes;
}

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QString h = host;
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    QHostAddress address;
    return address.setAddress(h) && address.isLoopback();
}

QUrl RequestUrl(const QString& address) {
    QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        url.setScheme(IsLoopbackHost(url.host()) ? QStringLiteral("http") : QStringLiteral("https"));
    } else if (scheme == QLatin1String("https")) {
        url.setScheme(scheme);
    } else {
        return QUrl();
    }
    return url;
}

QString RedactSecrets(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QLatin1String("***"));
    static const QRegularExpression apiKey(QStringLiteral("(api_key=)[^&#\\s\"']*"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[^\\s\"',;]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression apikeyMember(QStringLiteral("(\"apikey\"\\s*:\\s*)\"[^\"]*\""),
                                                 QRegularExpression::CaseInsensitiveOption);
    text.replace(apiKey, QStringLiteral("\\1***"));
    text.replace(bearer, QStringLiteral("\\1***"));
    text.replace(apikeyMember, QStringLiteral("\\1\"***\""));
    return text;
}

namespace {

// HttpsRequest with the reply as bytes; reason, when given, receives why a request failed without
// its address.
QByteArray request(const QString& url, const QString& body, const QString& language, const QString& token,
                   bool usePost, const QString& saveToFile, QString* error, int* httpStatus,
                   QString* reason) {
    QStringList secrets = ConfiguredApiKeys();
    secrets << token;
    if (error)
        error->clear();
    if (reason)
        reason->clear();
    if (httpStatus)
        *httpStatus = 0;
    const auto failed = [&](const QString& why) { return fail(error, reason, why, url, secrets); };

    const QUrl target = RequestUrl(url);
    if (!target.isValid())
        return failed(QStringLiteral("only http and https addresses are requested"));
    if (hasControlCharacter(language) || hasControlCharacter(token))
        return failed(QStringLiteral("header value with a control character refused"));

    if (StopRequested())
        return failed(QStringLiteral("not sent, the program is ending"));

    const bool fileMode = !saveToFile.isEmpty();
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(HttpsUserAgent));
    if (fileMode) {
        request.setRawHeader("Accept", "image/jpeg");
    } else {
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        request.setRawHeader("Accept", "application/json");
    }
    // Qt fills in the desktop's languages for a missing or empty value; a blank arrives as an empty line.
    request.setRawHeader("Accept-Language", language.isEmpty() ? QByteArray(" ") : language.toUtf8());
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    QNetworkAccessManager& nam = manager();
    const QByteArray payload = body.toUtf8();
    QNetworkReply* reply = usePost             ? nam.post(request, payload)
                           : payload.isEmpty() ? nam.get(request)
                                               : nam.sendCustomRequest(request, "GET", payload);
    const std::unique_ptr<QNetworkReply> owner(reply);

    bool timedOut = false;
    bool redirectRefused = false;
    QString refused; // why the reply was given up while it arrived
    QByteArray data;
    const qint64 maxBytes = fileMode ? g_maxPictureReplyBytes : g_maxTextReplyBytes;
    const auto refuse = [&](const QString& why) {
        if (refused.isEmpty())
            refused = why;
        reply->abort();
    };
    const QString tooLarge = QStringLiteral("reply larger than %1 MB").arg(maxBytes / (1024 * 1024));
    // Read straight into the body, at most one byte past the limit, with no copy in between.
    const auto take = [&] {
        const qsizetype held = data.size();
        const qint64 count = std::min(reply->bytesAvailable(), maxBytes + 1 - held);
        if (count <= 0)
            return;
        data.resize(held + count);
        data.resize(held + std::max<qint64>(reply->read(data.data() + held, count), 0));
    };
    // Taken as it arrives, so that no more than the limit is ever held.
    reply->setReadBufferSize(ReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QString unclear = unclearContentLength(*reply);
        if (!unclear.isEmpty())
            refuse(unclear);
        else if (reply->rawHeader("Content-Length").toLongLong() > maxBytes)
            refuse(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (!refused.isEmpty())
            return;
        take();
        if (data.size() > maxBytes)
            refuse(tooLarge);
    });
    const bool fromLoopbackHttp = target.scheme() == QLatin1String("http");
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
        // A redirect must meet the same rule as the address itself, and never step down from https.
        const QString scheme = to.scheme().toLower();
        if (scheme == QLatin1String("https") ||
            (scheme == QLatin1String("http") && fromLoopbackHttp && IsLoopbackHost(to.host()))) {
            emit reply->redirectAllowed();
        } else {
            redirectRefused = true;
            reply->abort();
        }
    });

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A transfer that fails (a body that cannot be decompressed, say) may end with the error alone,
    // without finished, once a read buffer is set. The error of the HTTP status itself comes with the
    // whole body read.
    QObject::connect(reply, &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    const StopHook stop([&] { refuse(QStringLiteral("given up, the program is ending")); });
    limit.start(g_timeout);
    if (!reply->isFinished())
        loop.exec(g_waitTakesInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    limit.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int statusCode = status.toInt();
    if (httpStatus)
        *httpStatus = statusCode;
    // Once a status has come, the failure of its transfer is told after it.
    const auto failedAfterStatus = [&](const QString& why) {
        return failed(status.isValid() ? QStringLiteral("HTTP %1, %2").arg(statusCode).arg(why) : why);
    };
    if (timedOut)
        return failedAfterStatus(QStringLiteral("no reply within %1 ms").arg(g_timeout.count()));
    if (redirectRefused)
        return failedAfterStatus(QStringLiteral("redirect refused"));
    if (!refused.isEmpty())
        return failedAfterStatus(refused);
    if (!status.isValid() || reply->error() != statusError(statusCode))
        return failedAfterStatus(transferError(*reply));
    if (const QString unclear = unclearContentLength(*reply); !unclear.isEmpty())
        return failedAfterStatus(unclear);
    take();
    if (data.size() > maxBytes)
        return failedAfterStatus(tooLarge);

    const bool success = statusCode >= 200 && statusCode <= 299;
    if (!fileMode) {
        // An error status is the failure, whatever came of its body.
        if (data.isEmpty() && success)
            return failed(QStringLiteral("empty reply"));
        return data;
    }

    if (!success)
        return failed(QStringLiteral("status %1, no picture").arg(statusCode));
    if (data.size() < MinPictureBytes)
        return failed(QStringLiteral("reply of %1 bytes is no picture").arg(data.size()));
    if (dataType(data) == ImageType::Other)
        return failed(QStringLiteral("reply is not a JPEG or PNG picture"));
    QByteArray picture = data;
    if (needsConversion(data, saveToFile)) {
        const std::optional<QByteArray> converted = convertForName(data, saveToFile);
        if (!converted)
            return failed(QStringLiteral("picture could not be converted"));
        picture = *converted;
    }
    QString writeError;
    if (!WriteWholeFile(saveToFile, picture, &writeError))
        return failed(QStringLiteral("cannot write %1 (%2)").arg(saveToFile, writeError));
    return saveToFile.toUtf8();
}

} // namespace

QString HttpsRequest(const QString& url, const QString& body, const QString& language, const QString& token,
                     bool usePost, const QString& saveToFile, QString* error, int* httpStatus) {
    return QString::fromUtf8(
        request(url, body, language, token, usePost, saveToFile, error, httpStatus, nullptr));
}

HttpsReply HttpsGet(const QString& url, const QString& language, const QString& token) {
    HttpsReply reply;
    reply.body =
        request(url, QString(), language, token, false, QString(), nullptr, &reply.status, &reply.error);
    return reply;
}

HttpsReply HttpsPost(const QString& url, const QString& body) {
    HttpsReply reply;
    reply.body =
        request(url, body, QString(), QString(), true, QString(), nullptr, &reply.status, &reply.error);
    return reply;
}

QString HttpsReply::failureReason() const {
    if (!error.isEmpty())
        return error;
    if (status < 200 || status > 299)
        return QStringLiteral("HTTP %1").arg(status);
    return body.isEmpty() ? QStringLiteral("empty reply") : QString();
}

void FixImageFileType(const QString& fileName, bool deleteTemp) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    file.close();
    if (!needsConversion(data, fileName))
        return;

    // The conversion is done in memory and written through a temporary file, so fileName holds
    // either the old data or the converted picture, never a partial file.
    if (!deleteTemp)
        WriteWholeFile(otherExtensionName(fileName, dataType(data)), data);
    const std::optional<QByteArray> converted = convertForName(data, fileName);
    if (!converted || !WriteWholeFile(fileName, *converted))
        QFile::remove(fileName);
}
