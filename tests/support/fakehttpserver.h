#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// What the fake server answers to one request.
struct FakeReply {
    enum class Mode {
        Answer,            // status line, headers and body, then the connection closes
        Stall,             // read the request, never answer
        StallAfterHeaders, // send the status line, the headers and half the body, then nothing
        Close,             // close the connection without an answer
        Held,              // read the request and emit held(); answer as Answer at releaseHeld()
        Endless,           // status line and headers, then the body over and over until the client goes or
                           // the limit is reached, after which nothing more is sent
    };

    int status = 200;
    HeaderList headers; // sent as given; Content-Length and Connection are added unless rawHeaders
    QByteArray body;
    Mode mode = Mode::Answer;
    bool rawHeaders = false; // send the headers exactly as given, none added
    qint64 limit = 0;        // Endless: the most bytes of body sent, 0 for no end
    int delayMs = 0;         // Answer: held back this long after the request has arrived
    QByteArray head = {};    // Endless: sent once, before the first repetition of the body

    static FakeReply text(int status, const QByteArray& body,
                          const QByteArray& contentType = "application/json; charset=utf-8");
    static FakeReply stall() { return FakeReply{200, {}, {}, Mode::Stall}; }
    // This reply, sent only once the test releases it.
    FakeReply held() const {
        FakeReply copy = *this;
        copy.mode = Mode::Held;
        return copy;
    }
    // chunk repeated for ever (or until limit bytes of it have gone, the connection then left open), after
    // the given headers alone and head.
    static FakeReply endless(const HeaderList& headers, const QByteArray& chunk, qint64 limit = 0,
                             const QByteArray& head = {}) {
        return FakeReply{200, headers, chunk, Mode::Endless, true, limit, 0, head};
    }
    // The same answer, held back for delayMs.
    FakeReply delayed(int delayMs) const {
        FakeReply copy = *this;
        copy.delayMs = delayMs;
        return copy;
    }
    FakeReply withHeader(const QByteArray& name, const QByteArray& value) const {
        FakeReply copy = *this;
        copy.headers.append(qMakePair(name, value));
        return copy;
    }
};

// A request as the server received it.
struct RecordedRequest {
    QByteArray line;    // "GET /path?query HTTP/1.1"
    QByteArray method;  // "GET"
    QByteArray target;  // "/path?query"
    HeaderList headers; // in the order received, names as sent
    QByteArray body;

    QByteArray path() const; // the target without its query
    // The value of the first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// An HTTP/1.1 server on 127.0.0.1 and a free port, running in the test's thread (the code under
// test waits in a local event loop, which serves it). Replies are chosen by method and target:
// first the exact target with its query, then the path alone, else the default reply (404).
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>", followed by pathAndQuery.
    QString url(const QString& pathAndQuery = QString()) const;

    void setReply(const QByteArray& method, const QByteArray& target, const FakeReply& reply);
    void setDefaultReply(const FakeReply& reply);

    QList<RecordedRequest> requests() const { return m_requests; }
    // Bytes of endless bodies written so far.
    qint64 endlessBytesSent() const { return m_endlessBytes; }
    RecordedRequest lastRequest() const;
    void clearRequests() { m_requests.clear(); }
    // Sends the replies held so far to those of their clients that still wait.
    void releaseHeld();

signals:
    // A request whose reply is held has arrived.
    void held();

private:
    struct Connection {
        QByteArray buffer;
        bool answered = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeReply& reply);
    const FakeReply& replyFor(const RecordedRequest& request) const;

    QTcpServer* m_server;
    QHash<QByteArray, FakeReply> m_replies; // "METHOD target"
    FakeReply m_default;
    QHash<QTcpSocket*, Connection> m_connections;
    QList<RecordedRequest> m_requests;
    QList<QPair<QTcpSocket*, FakeReply>> m_held;
    qint64 m_endlessBytes = 0;
};

} // namespace testsupport
