#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

// The user agent sent with every request.
inline constexpr char HttpsUserAgent[] = "Mozilla/5.0(compatible; WinInet)";

// Time limit of one request, connection and reply together. Tests shorten it.
std::chrono::milliseconds HttpsTimeout();
void SetHttpsTimeout(std::chrono::milliseconds limit);
// The most a reply may hold, in bytes: 64 MB of text, 32 MB of picture. Tests lower them.
void SetHttpsReplyCaps(qint64 textBytes, qint64 pictureBytes);

// Whether the wait for a reply also handles user input (off: input stays queued). The main window turns
// it on while it is busy, when it drops the input it must not take, so that a Quit reaches it.
void SetRequestWaitTakesInput(bool takes);

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const QString& host);

// The address a request goes to: http and https only; http stays http for a loopback host and
// becomes https for any other. An invalid QUrl when the address is refused.
QUrl RequestUrl(const QString& address);

// The text with api_key= values, bearer tokens, "apikey" members and each of secrets replaced by "***".
QString RedactSecrets(QString text, const QStringList& secrets = {});

// One synchronous request, waited on in a local event loop that leaves user input queued (see
// SetRequestWaitTakesInput). After RequestStop no request is sent, and the one waited on fails at once.
// Text mode (saveToFile empty): the reply body as UTF-8 text, for error statuses as well; empty when
// the transfer fails. File mode: for a 2xx reply of more than 400 bytes of JPEG or PNG data, the
// picture is written to saveToFile (converted when its data and extension disagree) through a
// temporary file, and the result is saveToFile; otherwise no file is written and the result is empty.
// A reply fails when it grows beyond 64 MB of text or 32 MB of picture (given up as soon as it does),
// when Qt ends the transfer with an error other than the one for its HTTP status (a body that cannot
// be decompressed, say), and when its Content-Length is repeated or no plain number; once its status
// has come, the reason of such a failure starts with it ("HTTP 200, Decompression failed"). A reply
// with an error status is that status, with what came of its body (maybe nothing). The first request
// has the C library map allocations of 64 KB or more one by one, so that the pieces of a reply freed
// while it arrives do not stay resident.
// language is sent as Accept-Language; without one the line is sent empty, so no locale reaches the
// server. error, when given, receives why a request failed, with secrets redacted; httpStatus, when given,
// the reply's HTTP status (0 when none arrived).
QString HttpsRequest(const QString& url, const QString& body, const QString& language, const QString& token,
                     bool usePost, const QString& saveToFile = QString(), QString* error = nullptr,
                     int* httpStatus = nullptr);

// A text request's reply: its HTTP status (0 when none arrived), its body as the bytes that came (JSON
// is parsed from UTF-8 as it is) and why the transfer failed (empty when a reply arrived).
struct HttpsReply {
    int status = 0;
    QByteArray body;
    QString error;
    // Only a 2xx reply with a body can be data; anything else is a failed request.
    bool succeeded() const { return status >= 200 && status <= 299 && !body.isEmpty(); }
    // Why the reply is no data, in a few words ("HTTP 429", "no reply within 30000 ms"); empty when
    // it succeeded.
    QString failureReason() const;
};
// HttpsRequest as a GET in text mode, with the status.
HttpsReply HttpsGet(const QString& url, const QString& language, const QString& token = QString());
// HttpsRequest as a POST of body in text mode, without language and token, with the status.
HttpsReply HttpsPost(const QString& url, const QString& body);

// Converts the file in place when its data (JPEG or PNG) and its extension (".jpg"/".jpeg" or
// ".png", case-sensitive) disagree. The original data stay under the other extension unless
// deleteTemp; after a failed conversion no file of the name fileName remains.
void FixImageFileType(const QString& fileName, bool deleteTemp);
