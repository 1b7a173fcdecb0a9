/*
 * Serves canned HTTP/1.1 replies to local test clients over a QTcpServer. Each accepted socket
 * gets a Connection entry. Its buffer collects bytes until the header block and Content-Length
 * bytes of body have arrived. The request is then parsed, recorded in m_requests and matched to a
 * reply by replyFor, and the reply is either written by answer or parked in m_held until
 * releaseHeld. Only the first request on a connection is parsed, because answered stays set. A
 * socket's disconnected handler removes it from m_connections and m_held and schedules its
 * deletion.
 */
#include "support/fakehttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace testsupport {

namespace {

// Status codes outside this table still get a well-formed status line, with the phrase "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Only Content-Type is set here; answer adds Content-Length and Connection because rawHeaders
// stays false.
FakeReply FakeReply::text(int status, const QByteArray& body, const QByteArray& contentType) {
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({"Content-Type", contentType});
    return reply;
}

// For "/a?b=1" the query starts at index 2 and "/a" is returned; a target without "?" is returned
// whole.
QByteArray RecordedRequest::path() const {
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

// Returns the first match in received order; an absent header and an empty-valued one both give an
// empty array, which hasHeader tells apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Unmatched requests get a plain-text 404 until setDefaultReply replaces it; nothing is accepted
// before listen is called.
FakeHttpServer::FakeHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    m_default = FakeReply::text(404, "not found", "text/plain");
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() {
    // Stalled connections are still open; close them before the sockets go with the server.
    const auto sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        // Detaching from this first keeps abort from running this object's disconnected handler,
        // which edits m_connections and m_held, while the server is being destroyed; the keys were
        // copied, so the loop does not walk the hash being changed.
        socket->disconnect(this);
        socket->abort();
    }
}

// Port 0 lets the system pick a free port; port and url read it back, so they only mean something
// after listen succeeded.
bool FakeHttpServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const {
    return m_server->serverPort();
}

QString FakeHttpServer::url(const QString& pathAndQuery) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery);
}

// Keys look like "GET /a?b=1"; a second call for the same method and target replaces the earlier
// reply.
void FakeHttpServer::setReply(const QByteArray& method, const QByteArray& target, const FakeReply& reply) {
    m_replies.insert(method + ' ' + target, reply);
}

void FakeHttpServer::setDefaultReply(const FakeReply& reply) {
    m_default = reply;
}

// Gives an empty RecordedRequest when nothing has been recorded, including after clearRequests.
RecordedRequest FakeHttpServer::lastRequest() const {
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

void FakeHttpServer::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            m_held.removeIf([socket](const auto& held) { return held.first == socket; });
            socket->deleteLater();
        });
        // Data that is already waiting on the new socket is handled at once rather than left for a
        // later readyRead.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    Connection& conn = it.value();
    // Bytes keep being drained after the reply, but answered stops any later request on the same
    // connection from being parsed.
    conn.buffer += socket->readAll();
    if (conn.answered)
        return;

    // Nothing is parsed until the blank line ending the headers is in the buffer; each call
    // re-parses from the start of the buffer.
    const qsizetype headerEnd = conn.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = conn.buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    request.line = lines.value(0).trimmed();
    const QList<QByteArray> parts = request.line.split(' ');
    request.method = parts.value(0);
    request.target = parts.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped; a missing or unparsable
        // Content-Length counts as 0.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // With the header block ending at 40 and Content-Length 5, the body starts at 44, so the
    // request is handled once the buffer holds 49 bytes.
    const qsizetype bodyStart = headerEnd + 4;
    if (conn.buffer.size() - bodyStart < contentLength)
        return; // wait for the rest of the body
    request.body = conn.buffer.mid(bodyStart, contentLength);
    conn.answered = true;
    m_requests.append(request);
    const FakeReply& reply = replyFor(request);
    // The request is already recorded; a held reply is parked with its socket and written only by
    // releaseHeld.
    if (reply.mode == FakeReply::Mode::Held) {
        m_held.append({socket, reply});
        emit held();
        return;
    }
    answer(socket, reply);
}

void FakeHttpServer::releaseHeld() {
    // m_held is taken and emptied before answering, so the loop walks a copy; sockets that
    // disconnected meanwhile were already dropped from m_held by their disconnected handler.
    const auto held = std::exchange(m_held, {});
    for (auto [socket, reply] : held) {
        // answer writes nothing for Held, so each copy is switched to Answer first.
        reply.mode = FakeReply::Mode::Answer;
        answer(socket, reply);
    }
}

// The exact target wins over the path: with replies for "GET /a" and "GET /a?b=1", a request for
// /a?b=1 gets the second and /a?c=2 the first.
const FakeReply& FakeHttpServer::replyFor(const RecordedRequest& request) const {
    auto it = m_replies.constFind(request.method + ' ' + request.target);
    if (it == m_replies.constEnd())
        it = m_replies.constFind(request.method + ' ' + request.path());
    return it == m_replies.constEnd() ? m_default : it.value();
}

void FakeHttpServer::answer(QTcpSocket* socket, const FakeReply& reply) {
    // Stall and Held write nothing and leave the connection open; Close drops it without any
    // status line.
    switch (reply.mode) {
    case FakeReply::Mode::Stall:
    case FakeReply::Mode::Held:
        return;
    case FakeReply::Mode::Close:
        socket->disconnectFromHost();
        return;
    case FakeReply::Mode::Answer:
    case FakeReply::Mode::StallAfterHeaders:
    case FakeReply::Mode::Endless:
        break;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    // With rawHeaders the given headers go out alone, so an Endless reply carries no
    // Content-Length and the client cannot tell where the body ends.
    if (!reply.rawHeaders) {
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n";
    }
    out += "\r\n";
    if (reply.mode == FakeReply::Mode::Endless) {
        // Written as the client takes it, so that the server's own buffer stays small.
        const QByteArray chunk = reply.body;
        const qint64 limit = reply.limit;
        socket->write(out + reply.head);
        // The first refill follows the bytesWritten of the headers and head. Each signal refills
        // only while fewer than four chunks are queued, and a limit cuts the last piece: with
        // limit 10 and a 4-byte chunk, pieces of 4, 4 and 2 go out, then nothing more while the
        // connection stays open.
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this, socket, chunk, limit, sent = qint64(0)]() mutable {
                    if (socket->state() == QAbstractSocket::ConnectedState &&
                        socket->bytesToWrite() < 4 * chunk.size() && (limit == 0 || sent < limit)) {
                        const QByteArray piece = limit == 0 ? chunk : chunk.left(limit - sent);
                        socket->write(piece);
                        sent += piece.size();
                        m_endlessBytes += piece.size();
                    }
                });
        return;
    }
    if (reply.mode == FakeReply::Mode::StallAfterHeaders) {
        // Half the body, rounded down, follows headers whose added Content-Length promises all of
        // it, and the socket stays open, so the client keeps waiting.
        socket->write(out + reply.body.left(reply.body.size() / 2));
        return;
    }
    // Connection: close was announced, so the socket is closed right after the write; a delayed
    // write hangs on a timer tied to the socket and is dropped if the socket goes first.
    const auto send = [socket, data = out + reply.body] {
        socket->write(data);
        socket->disconnectFromHost();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

} // namespace testsupport
