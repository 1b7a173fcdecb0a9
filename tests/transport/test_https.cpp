/*
 * Tests HttpsRequest and its helpers against a FakeHttpServer on the loopback address. init
 * creates a new server for each test function, and cleanup deletes it and resets the timeout. Each
 * test gives the server a canned reply for a method and path, then calls HttpsRequest. With an
 * empty saveTo (text mode) the call returns the reply body; with a saveTo path (file mode) it
 * returns that path once a picture is written there. The checks cover the returned string, the
 * error text, the server's recorded requests and the files left in a TempFolder. RequestUrl,
 * FixImageFileType and RedactSecrets are called directly, and the memory bound is measured in
 * child processes running the program named by HTTPS_MEMORY_PROBE.
 */
#include "catalogue/https.h"
#include "support/testmain.h"

#include "support/fakehttpserver.h"
#include "support/gzipdata.h"
#include "support/tempfolder.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QtTest>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::RecordedRequest;
using testsupport::TempFolder;
using namespace std::chrono_literals;

// Registered so that FakeReply and HeaderList can be data columns read with QFETCH.
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(testsupport::HeaderList)

class TestHttps : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestLineAndHeaders_data();
    void requestLineAndHeaders();
    void errorStatusReturnsBody_data();
    void errorStatusReturnsBody();
    void transportFailureGivesEmptyReply_data();
    void transportFailureGivesEmptyReply();
    void stallEndsWithinLimit();
    void refusedAddresses_data();
    void refusedAddresses();
    void requestUrl_data();
    void requestUrl();
    void redirects();
    void localhostStaysPlainHttp();
    void controlCharactersInHeadersRefused_data();
    void controlCharactersInHeadersRefused();
    void fileMode_data();
    void fileMode();
    void fileModeFailureKeepsExistingFile();
    void fixImageFileType_data();
    void fixImageFileType();
    void oversizedReplyFails_data();
    void oversizedReplyFails();
    void endlessReplyMemoryBounded_data();
    void endlessReplyMemoryBounded();
    void transferErrorIsFailure_data();
    void transferErrorIsFailure();
    void contentLengthMustBeOneNumber_data();
    void contentLengthMustBeOneNumber();
    void secretsNeverLogged();
    void redactSecrets_data();
    void redactSecrets();

private:
    // Owned by the test object; set by init and deleted and cleared to null by cleanup.
    FakeHttpServer* m_server = nullptr;
};

namespace {

// The varied pixel pattern keeps the encoded file from being trivially small, and it encodes the
// same way on every run. The size of 48 is what fileMode checks for after a conversion. Each
// channel stays in 0..255 through the modulo.
QByteArray picture(const char* format, int size = 48) {
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 5 + y * 91) % 256));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// Four leading signature bytes followed by 'j' filler up to exactly size bytes; size must be at
// least 4. For example, jpegSignature(400) is 400 bytes long.
QByteArray jpegSignature(qsizetype size) {
    QByteArray data("\xFF\xD8\xFF\xE0", 4);
    data.append(QByteArray(size - data.size(), 'j'));
    return data;
}

const QByteArray HtmlPage =
    "<!DOCTYPE html><html><head><title>404 Not Found</title></head><body><h1>Not Found</h1>"
    "<p>The requested artwork was not found on this server. Please check the address and "
    "try again later; if the problem persists, contact the site administrator. This page "
    "is long enough to pass for a picture by size alone, which is why the size is not the "
    "only check made on a downloaded file, and why a picture must start with its signature.</p>"
    "</body></html>";

// QImageReader guesses the format from the bytes alone, with no file name. This gives names such
// as "jpeg" or "png", or an empty result when nothing matches.
QByteArray imageFormatOf(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer).format();
}

// Hidden files are listed too, so a leftover dot-named temporary file would show up. The sort by
// name lets the list be compared with sorted expectations.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Filled by collectMessage only while it is installed in secretsNeverLogged; every message type is
// collected the same way.
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_messages << message;
}

} // namespace

// A 10 s timeout keeps a hanging request from stalling the run. If the server cannot listen,
// QVERIFY fails the current test function.
void TestHttps::init() {
    SetHttpsTimeout(10s);
    m_server = new FakeHttpServer(this);
    QVERIFY(m_server->listen());
}

// Deleting the server closes its socket before the next test's server starts.
void TestHttps::cleanup() {
    delete m_server;
    m_server = nullptr;
    SetHttpsTimeout(30s);
}

void TestHttps::requestLineAndHeaders_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("fileMode");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("search with language and token")
        << "/search/series?name=the%20office"
        << ""
        << "de"
        << "tok.en-1" << false << false << QByteArray("GET /search/series?name=the%20office HTTP/1.1");
    QTest::newRow("login post with body") << "/login"
                                          << R"({"apikey":"0123456789ABCDEF"})"
                                          << ""
                                          << "" << true << false << QByteArray("POST /login HTTP/1.1");
    QTest::newRow("picture") << "/banners/posters/81189-1.jpg"
                             << ""
                             << ""
                             << "" << false << true
                             << QByteArray("GET /banners/posters/81189-1.jpg HTTP/1.1");
}

// The server matches replies by path without the query, so the target is cut at '?'. In file mode
// the reply is a real JPEG, so the download passes the file checks and the return value is saveTo.
void TestHttps::requestLineAndHeaders() {
    QFETCH(QString, target);
    QFETCH(QString, body);
    QFETCH(QString, language);
    QFETCH(QString, token);
    QFETCH(bool, post);
    QFETCH(bool, fileMode);
    QFETCH(QByteArray, line);

    TempFolder temp;
    const QByteArray path = target.toUtf8().split('?').first();
    m_server->setReply(post ? "POST" : "GET", path,
                       fileMode ? FakeReply::text(200, picture("JPG"), "image/jpeg")
                                : FakeReply::text(200, R"({"ok":true})"));
    const QString saveTo = fileMode ? temp.path(QStringLiteral("poster.jpg")) : QString();
    const QString reply = HttpsRequest(m_server->url(target), body, language, token, post, saveTo);
    QCOMPARE(reply, fileMode ? saveTo : QStringLiteral(R"({"ok":true})"));

    QCOMPARE(m_server->requests().size(), 1);
    const RecordedRequest r = m_server->lastRequest();
    QCOMPARE(r.line, line);
    // The Host header must name the loopback address and the server's port exactly as the request
    // was aimed.
    QCOMPARE(r.header("Host"), QStringLiteral("127.0.0.1:%1").arg(m_server->port()).toUtf8());
    QCOMPARE(r.header("User-Agent"), QByteArray("Mozilla/5.0(compatible; WinInet)"));
    // File mode asks for image/jpeg and sends no Content-Type; text mode declares JSON both ways.
    if (fileMode) {
        QCOMPARE(r.header("Accept"), QByteArray("image/jpeg"));
        QVERIFY(!r.hasHeader("Content-Type"));
    } else {
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
    }
    // Without a language the line is there but empty: Qt would otherwise fill in the desktop's locale.
    int languageLines = 0;
    // Header names are compared without regard to case, so a second Accept-Language in any case is
    // counted too.
    for (const auto& [name, value] : r.headers)
        languageLines += name.compare("Accept-Language", Qt::CaseInsensitive) == 0 ? 1 : 0;
    QCOMPARE(languageLines, 1);
    QCOMPARE(r.header("Accept-Language"), language.toUtf8());
    // An empty token means no Authorization header at all; otherwise the value is "Bearer "
    // followed by the token.
    if (token.isEmpty())
        QVERIFY(!r.hasHeader("Authorization"));
    else
        QCOMPARE(r.header("Authorization"), "Bearer " + token.toUtf8());
    // A POST body is sent as its UTF-8 bytes; GET rows expect an empty body.
    QCOMPARE(r.body, body.toUtf8());
}

void TestHttps::errorStatusReturnsBody_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("404 with the provider's marker")
        << FakeReply::text(404, R"({"name":"Not Found","message":"x","code":0,"status":404})");
    QTest::newRow("401 asking for authentication")
        << FakeReply::text(401, R"({"Error":"Not authorized"})")
               .withHeader("WWW-Authenticate", "Bearer realm=\"api\"");
    QTest::newRow("500 html") << FakeReply::text(500, "<html>Server Error</html>", "text/html");
    QTest::newRow("429") << FakeReply::text(429, R"({"status_code":25})");
    QTest::newRow("400") << FakeReply::text(400, R"({"status_message":"Invalid id"})");
    QTest::newRow("410") << FakeReply::text(410, R"({"status_message":"Gone"})");
    QTest::newRow("200 utf-8") << FakeReply::text(200, "{\"name\":\"Caf\xC3\xA9\"}");
}

// Whatever the HTTP status, the body comes back as text and error stays empty. The 200 row with
// UTF-8 bytes checks the decoding through fromUtf8. The query ?api_key=k does not stop /3/tv/1
// from matching.
void TestHttps::errorStatusReturnsBody() {
    QFETCH(FakeReply, reply);
    m_server->setReply("GET", "/3/tv/1", reply);
    QString error;
    const QString text = HttpsRequest(m_server->url(QStringLiteral("/3/tv/1?api_key=k")), QString(),
                                      QStringLiteral("en"), QString(), false, QString(), &error);
    QCOMPARE(text, QString::fromUtf8(reply.body));
    QVERIFY(error.isEmpty());
}

void TestHttps::transportFailureGivesEmptyReply_data() {
    QTest::addColumn<FakeReply>("reply");
    FakeReply cut = FakeReply::text(200, R"({"data":[1,2,3,4,5,6,7,8]})");
    cut.mode = FakeReply::Mode::StallAfterHeaders;
    QTest::newRow("body stalls halfway") << cut;
    QTest::newRow("closed without answer") << FakeReply{200, {}, {}, FakeReply::Mode::Close};
    QTest::newRow("empty 200") << FakeReply::text(200, QByteArray());
}

// A body that stalls after its headers, a connection closed without an answer, and a 200 with an
// empty body all give an empty string and a non-empty error. The timeout is lowered to 1.5 s so
// that the stalled row ends soon.
void TestHttps::transportFailureGivesEmptyReply() {
    QFETCH(FakeReply, reply);
    SetHttpsTimeout(1500ms);
    m_server->setReply("GET", "/shows/1", reply);
    QString error;
    const QString text = HttpsRequest(m_server->url(QStringLiteral("/shows/1")), QString(), QString(),
                                      QString(), false, {}, &error);
    QCOMPARE(text, QString());
    QVERIFY(!error.isEmpty());
}

void TestHttps::stallEndsWithinLimit() {
    SetHttpsTimeout(700ms);
    m_server->setReply("GET", "/slow", FakeReply::stall());
    QElapsedTimer clock;
    clock.start();
    QString error;
    const QString text = HttpsRequest(m_server->url(QStringLiteral("/slow")), QString(), QString(), QString(),
                                      false, {}, &error);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(text, QString());
    QCOMPARE(m_server->requests().size(), 1);
    // Requiring at least 600 ms of a 700 ms timeout allows the timer to fire up to 100 ms early
    // while still showing that the limit was waited for.
    QVERIFY2(elapsed >= 600, qPrintable(QString::number(elapsed)));
    // The error must name the limit that applied, in milliseconds.
    QVERIFY(error.contains(QLatin1String("700 ms")));

    // The same in file mode: no file.
    TempFolder temp;
    QCOMPARE(HttpsRequest(m_server->url(QStringLiteral("/slow")), {}, {}, {}, false, temp.path("x.jpg")),
             QString());
    QVERIFY(filesIn(temp.path()).isEmpty());
}

void TestHttps::refusedAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("file with host") << "file://localhost/etc/hostname";
    QTest::newRow("ftp") << "ftp://127.0.0.1/x";
    QTest::newRow("data") << "data:text/plain,hello";
    QTest::newRow("no scheme") << "127.0.0.1/x";
    QTest::newRow("empty") << "";
    QTest::newRow("no host") << "https:///path";
    QTest::newRow("blank in address") << "https://exa mple.com/";
}

// Each address is refused in both text and file mode, with no file left. QUrl treats the no-scheme
// and empty rows as relative, so only those rows return before the redirect check.
void TestHttps::refusedAddresses() {
    QFETCH(QString, address);
    QString error;
    QCOMPARE(HttpsRequest(address, {}, {}, {}, false, {}, &error), QString());
    QVERIFY(!error.isEmpty());
    TempFolder temp;
    QCOMPARE(HttpsRequest(address, {}, {}, {}, false, temp.path("a.jpg")), QString());
    QVERIFY(filesIn(temp.path()).isEmpty());

    // A server that redirects to the address gets no second request.
    if (QUrl(address).isRelative())
        return; // a relative Location is a path on the same server
    m_server->setReply("GET", "/moved",
                       FakeReply::text(302, "moved").withHeader("Location", address.toUtf8()));
    const QString text = HttpsRequest(m_server->url(QStringLiteral("/moved")), {}, {}, {}, false);
    // A local file's contents must never come back as text, whatever the server sends.
    QVERIFY(!text.contains(QLatin1String("root:")));
    // Only the first request reaches the server, which shows the redirect was not followed.
    QCOMPARE(m_server->requests().size(), 1);
}

void TestHttps::requestUrl_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("https unchanged") << "https://api.example.org/a?b=c"
                                     << "https://api.example.org/a?b=c";
    QTest::newRow("http becomes https") << "http://api.example.org/x"
                                        << "https://api.example.org/x";
    QTest::newRow("upper-case scheme") << "HTTP://Api.Example.org/x"
                                       << "https://api.example.org/x";
    QTest::newRow("port kept") << "http://example.org:8080/x"
                               << "https://example.org:8080/x";
    QTest::newRow("127.0.0.1 stays http") << "http://127.0.0.1:8123/x"
                                          << "http://127.0.0.1:8123/x";
    QTest::newRow("127.200.3.4 stays http") << "http://127.200.3.4/x"
                                            << "http://127.200.3.4/x";
    QTest::newRow("::1 stays http") << "http://[::1]:80/x"
                                    << "http://[::1]:80/x";
    QTest::newRow("localhost stays http") << "http://LocalHost:9/x"
                                          << "http://localhost:9/x";
    QTest::newRow("128.0.0.1 is not loopback") << "http://128.0.0.1/x"
                                               << "https://128.0.0.1/x";
    QTest::newRow("0.0.0.0 is not loopback") << "http://0.0.0.0/x"
                                             << "https://0.0.0.0/x";
    QTest::newRow("localhost as a prefix") << "http://localhost.example.org/"
                                           << "https://localhost.example.org/";
    QTest::newRow("127 as a name prefix") << "http://127.0.0.1.example.org/"
                                          << "https://127.0.0.1.example.org/";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
}

// The rows give the rules. http becomes https, the scheme and host are lower-cased, and the port
// is kept. Loopback hosts (127.x.x.x, ::1 and localhost) stay on http, while names that only begin
// with localhost or 127 do not count as loopback. Schemes other than http and https give an
// invalid QUrl, which the empty expected text stands for.
void TestHttps::requestUrl() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    const QUrl url = RequestUrl(address);
    if (expected.isEmpty())
        QVERIFY(!url.isValid());
    else
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
}

void TestHttps::redirects() {
    // A relative Location is resolved on the same server, and its query is kept in the second
    // request's target.
    m_server->setReply("GET", "/old", FakeReply::text(301, "moved").withHeader("Location", "/new?page=2"));
    m_server->setReply("GET", "/new", FakeReply::text(200, R"({"page":2})"));
    QCOMPARE(HttpsRequest(m_server->url(QStringLiteral("/old")), {}, {}, {}, false),
             QStringLiteral(R"({"page":2})"));
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->lastRequest().target, QByteArray("/new?page=2"));

    // Plain http to a host that is not loopback is not followed (TEST-NET address, never reached).
    m_server->clearRequests();
    // clearRequests beforehand means the count of 1 covers only this call: the request to /away is
    // made, and no request follows for the refused target.
    m_server->setReply("GET", "/away",
                       FakeReply::text(302, "moved").withHeader("Location", "http://192.0.2.1/x"));
    QString error;
    QCOMPARE(HttpsRequest(m_server->url(QStringLiteral("/away")), {}, {}, {}, false, {}, &error), QString());
    QVERIFY2(error.contains(QLatin1String("redirect refused")), qPrintable(error));
    QCOMPARE(m_server->requests().size(), 1);
}

// A plain-http URL naming localhost must stay plain http; the reply from the fake server arriving
// shows it was sent without an upgrade.
void TestHttps::localhostStaysPlainHttp() {
    m_server->setReply("GET", "/x", FakeReply::text(200, "{}"));
    const QString url = QStringLiteral("http://localhost:%1/x").arg(m_server->port());
    QCOMPARE(HttpsRequest(url, {}, {}, {}, false), QStringLiteral("{}"));
    QCOMPARE(m_server->requests().size(), 1);
}

void TestHttps::controlCharactersInHeadersRefused_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("token");
    QTest::newRow("CR LF in language") << QStringLiteral("en\r\nX-Injected: 1") << QString();
    QTest::newRow("LF in token") << QString() << QStringLiteral("abc\ndef");
    QTest::newRow("NUL in token") << QString()
                                  << QString(QStringLiteral("abc") + QChar(0) + QStringLiteral("d"));
    QTest::newRow("tab in language") << QStringLiteral("e\tn") << QString();
    QTest::newRow("DEL in token") << QString() << QStringLiteral("abc\x7F");
    QTest::newRow("C1 control in token") << QString() << QString(QStringLiteral("abc") + QChar(0x85));
}

// A control character in the language or the token refuses the whole request before anything is
// sent, so the server records nothing. The rows cover CR LF, LF, NUL, tab, DEL and the C1
// character U+0085.
void TestHttps::controlCharactersInHeadersRefused() {
    QFETCH(QString, language);
    QFETCH(QString, token);
    m_server->setReply("GET", "/x", FakeReply::text(200, "{}"));
    QString error;
    QCOMPARE(HttpsRequest(m_server->url(QStringLiteral("/x")), {}, language, token, false, {}, &error),
             QString());
    QVERIFY(!error.isEmpty());
    QVERIFY(m_server->requests().isEmpty());
}

void TestHttps::fileMode_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expectedFormat"); // empty: no file
    QTest::addColumn<bool>("sameBytes");

    const QByteArray jpeg = picture("JPG");
    const QByteArray png = picture("PNG");
    // The 400 and 401 byte rows put the smallest accepted download at 401 bytes. A non-empty
    // marker such as "jpeg?" only says that a file is expected, because sameBytes skips the format
    // check.
    QTest::newRow("400 bytes") << FakeReply::text(200, jpegSignature(400), "image/jpeg") << "a.jpg"
                               << QByteArray() << false;
    QTest::newRow("401 bytes of JPEG")
        << FakeReply::text(200, jpegSignature(401), "image/jpeg") << "a.jpg" << QByteArray("jpeg?") << true;
    QTest::newRow("JPEG under .jpg") << FakeReply::text(200, jpeg, "image/jpeg") << "a.jpg"
                                     << QByteArray("jpeg") << true;
    QTest::newRow("PNG under .png") << FakeReply::text(200, png, "image/png") << "a.png" << QByteArray("png")
                                    << true;
    // Picture bytes whose type disagrees with the extension are converted to the extension's type,
    // while a .JPG extension in upper case keeps the JPEG bytes unchanged.
    QTest::newRow("PNG bytes under .jpg")
        << FakeReply::text(200, png, "image/png") << "a.jpg" << QByteArray("jpeg") << false;
    QTest::newRow("PNG bytes under .jpeg")
        << FakeReply::text(200, png, "image/png") << "a.jpeg" << QByteArray("jpeg") << false;
    QTest::newRow("JPEG bytes under .png")
        << FakeReply::text(200, jpeg, "image/jpeg") << "a.png" << QByteArray("png") << false;
    QTest::newRow("JPEG bytes under .JPG")
        << FakeReply::text(200, jpeg, "image/jpeg") << "a.JPG" << QByteArray("jpeg") << true;
    QTest::newRow("HTML error page") << FakeReply::text(404, HtmlPage, "text/html") << "a.jpg" << QByteArray()
                                     << false;
    QTest::newRow("HTML page with 200")
        << FakeReply::text(200, HtmlPage, "text/html") << "a.jpg" << QByteArray() << false;
    // A status other than 2xx never writes a file, even when the body is a valid picture.
    QTest::newRow("JPEG bytes with 404")
        << FakeReply::text(404, jpeg, "image/jpeg") << "a.jpg" << QByteArray() << false;
    QTest::newRow("JPEG bytes with 500")
        << FakeReply::text(500, jpeg, "image/jpeg") << "a.jpg" << QByteArray() << false;
    QByteArray brokenPng("\x89PNG\r\n\x1a\n", 8);
    brokenPng.append(QByteArray(600, 'x'));
    QTest::newRow("broken PNG under .jpg")
        << FakeReply::text(200, brokenPng, "image/png") << "a.jpg" << QByteArray() << false;
    // The name blocker is taken by a file, so the folder blocker/ cannot be created and the
    // download fails without leaving anything.
    QTest::newRow("folder missing") << FakeReply::text(200, jpeg, "image/jpeg") << "blocker/a.jpg"
                                    << QByteArray() << false;
}

void TestHttps::fileMode() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, name);
    QFETCH(QByteArray, expectedFormat);
    QFETCH(bool, sameBytes);

    TempFolder temp;
    temp.writeFile(QStringLiteral("blocker"), "a file where a folder should be");
    m_server->setReply("GET", "/t/p/original/art.jpg", reply);
    const QString saveTo = temp.path(name);
    QString error;
    const QString result = HttpsRequest(m_server->url(QStringLiteral("/t/p/original/art.jpg")), {}, {}, {},
                                        false, saveTo, &error);

    // The blocker file written at the start must be the only file left besides the picture when
    // one is expected.
    QStringList expectedFiles{QStringLiteral("blocker")};
    if (expectedFormat.isEmpty()) {
        QCOMPARE(result, QString());
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(saveTo));
    } else {
        QCOMPARE(result, saveTo);
        expectedFiles << name;
        const QByteArray written = temp.readFile(saveTo);
        if (sameBytes) {
            QCOMPARE(written, reply.body);
        } else {
            // A converted file must decode as the extension's format at the original 48 × 48 size.
            QCOMPARE(imageFormatOf(written), expectedFormat);
            const QImage image = QImage::fromData(written);
            QCOMPARE(image.size(), QSize(48, 48));
        }
    }
    expectedFiles.sort();
    // No temporary or half-converted file stays behind.
    QCOMPARE(filesIn(temp.path()), expectedFiles);
}

// A failed download leaves an existing file as it was, and a successful one replaces its bytes
// entirely, with no other file created next to it.
void TestHttps::fileModeFailureKeepsExistingFile() {
    TempFolder temp;
    const QString saveTo = temp.writeFile(QStringLiteral("poster.jpg"), "old picture");
    m_server->setReply("GET", "/a.jpg", FakeReply::text(404, HtmlPage, "text/html"));
    QCOMPARE(HttpsRequest(m_server->url(QStringLiteral("/a.jpg")), {}, {}, {}, false, saveTo), QString());
    QCOMPARE(temp.readFile(saveTo), QByteArray("old picture"));

    m_server->setReply("GET", "/a.jpg", FakeReply::text(200, jpegSignature(500), "image/jpeg"));
    QCOMPARE(HttpsRequest(m_server->url(QStringLiteral("/a.jpg")), {}, {}, {}, false, saveTo), saveTo);
    QCOMPARE(temp.readFile(saveTo), jpegSignature(500));
    QCOMPARE(filesIn(temp.path()), QStringList{QStringLiteral("poster.jpg")});
}

void TestHttps::fixImageFileType_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("deleteTemp");
    QTest::addColumn<QByteArray>("expectedFormat"); // empty: the file is gone
    QTest::addColumn<bool>("unchanged");
    // When deleteTemp is false, the original bytes stay under a name whose extension matches their
    // real type, such as f.png for PNG bytes saved as f.jpg.
    QTest::addColumn<QString>("tempName"); // the file that keeps the original data; empty: none

    const QByteArray jpeg = picture("JPG");
    const QByteArray png = picture("PNG");
    QByteArray brokenPng("\x89PNG", 4);
    brokenPng.append(QByteArray(100, 'x'));
    QTest::newRow("PNG under .jpg") << png << "f.jpg" << true << QByteArray("jpeg") << false << "";
    QTest::newRow("PNG under .jpg, temp kept")
        << png << "f.jpg" << false << QByteArray("jpeg") << false << "f.png";
    QTest::newRow("JPEG under .png") << jpeg << "f.png" << true << QByteArray("png") << false << "";
    QTest::newRow("PNG under .jpeg, temp kept")
        << png << "f.jpeg" << false << QByteArray("jpeg") << false << "f.png";
    QTest::newRow("JPEG under .jpeg") << jpeg << "f.jpeg" << false << QByteArray("jpeg") << true << "";
    QTest::newRow("JPEG under .jpg") << jpeg << "f.jpg" << true << QByteArray("jpeg") << true << "";
    QTest::newRow("JPEG under .JPG") << jpeg << "f.JPG" << true << QByteArray("jpeg") << true << "";
    QTest::newRow("PNG under .PNG") << png << "f.PNG" << true << QByteArray("png") << true << "";
    // Only mismatches between JPEG and PNG are converted: PNG bytes under .gif and two unreadable
    // bytes stay as written.
    QTest::newRow("PNG under .gif") << png << "f.gif" << true << QByteArray("png") << true << "";
    QTest::newRow("two bytes") << QByteArray("\x89P") << "f.jpg" << true << QByteArray("?") << true << "";
    // A broken PNG cannot be converted, so the target file is removed; with deleteTemp false its
    // bytes still survive as f.png.
    QTest::newRow("broken PNG under .jpg") << brokenPng << "f.jpg" << true << QByteArray() << false << "";
    QTest::newRow("broken PNG under .jpg, temp kept")
        << brokenPng << "f.jpg" << false << QByteArray() << false << "f.png";
}

void TestHttps::fixImageFileType() {
    QFETCH(QByteArray, data);
    QFETCH(QString, name);
    QFETCH(bool, deleteTemp);
    QFETCH(QByteArray, expectedFormat);
    QFETCH(bool, unchanged);
    QFETCH(QString, tempName);

    TempFolder temp;
    const QString file = temp.writeFile(name, data);
    // FixImageFileType works on the file in place; the checks below look at what it leaves in the
    // folder.
    FixImageFileType(file, deleteTemp);

    QStringList expectedFiles;
    if (expectedFormat.isEmpty()) {
        QVERIFY(!QFileInfo::exists(file));
    } else {
        expectedFiles << name;
        const QByteArray now = temp.readFile(file);
        if (unchanged)
            QCOMPARE(now, data);
        else
            QCOMPARE(imageFormatOf(now), expectedFormat);
    }
    if (!tempName.isEmpty()) {
        expectedFiles << tempName;
        QCOMPARE(temp.readFile(tempName), data);
    }
    expectedFiles.sort();
    QCOMPARE(filesIn(temp.path()), expectedFiles);
}

// A reply announced over the size kept (64 MB of text, 32 MB of picture) fails at its headers: the
// server cannot get much of it sent.
void TestHttps::oversizedReplyFails_data() {
    QTest::addColumn<bool>("fileMode");
    QTest::addColumn<QByteArray>("contentLength");
    QTest::addColumn<qint64>("maxSent");
    // For example, 64 × MB + 1 = 67108865 bytes is one byte over the text limit.
    const qint64 MB = 1024 * 1024;
    QTest::newRow("text announced over 64 MB") << false << QByteArray::number(64 * MB + 1) << 16 * MB;
    QTest::newRow("picture announced over 32 MB") << true << QByteArray::number(32 * MB + 1) << 16 * MB;
}

// The server sends the announced size as Content-Length and then 64 KiB chunks without end. The
// request must fail on the header alone: the bytes actually sent stay under 16 MB, and no file is
// left.
void TestHttps::oversizedReplyFails() {
    QFETCH(bool, fileMode);
    QFETCH(QByteArray, contentLength);
    QFETCH(qint64, maxSent);
    SetHttpsTimeout(20s);
    const testsupport::HeaderList headers{{"Content-Type", fileMode ? "image/jpeg" : "application/json"},
                                          {"Content-Length", contentLength}};
    QByteArray chunk = fileMode ? jpegSignature(65536) : QByteArray(65536, ' ');
    m_server->setReply("GET", "/big", FakeReply::endless(headers, chunk));
    TempFolder temp;
    QString error;
    const QString result = HttpsRequest(m_server->url(QStringLiteral("/big")), {}, {}, {}, false,
                                        fileMode ? temp.path("x.jpg") : QString(), &error);
    QCOMPARE(result, QString());
    // The error must say that the reply was larger than the limit.
    QVERIFY2(error.contains(QLatin1String("larger than")), qPrintable(error));
    QVERIFY2(m_server->endlessBytesSent() < maxSent,
             qPrintable(QString::number(m_server->endlessBytesSent())));
    QVERIFY(filesIn(temp.path()).isEmpty());
}

// A reply without an end fails as soon as it passes the size kept, and the memory of the process that
// asked grows by no more than that size and 4 MB. Each request runs in a process of its own that reports
// its peak resident memory before and after; twelve of them, six at a time, all stay within. The size
// kept is lowered to 8 MB, so that the transfers end soon however busy the machine; it stays above the
// 4 MB allowed, so that a second copy of the reply would break the bound.
void TestHttps::endlessReplyMemoryBounded_data() {
    QTest::addColumn<bool>("fileMode");
    QTest::newRow("endless text") << false;
    QTest::newRow("endless picture") << true;
}

void TestHttps::endlessReplyMemoryBounded() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps freed memory in quarantine, so resident memory is not the program's.");
#endif
    QFETCH(bool, fileMode);
    // cap is passed to each probe as its reply limit. margin is the 4 MB allowed on top of it.
    const qint64 cap = 8 * 1024 * 1024;
    const qint64 margin = 4 * 1024 * 1024;
    const testsupport::HeaderList headers{{"Content-Type", fileMode ? "image/jpeg" : "application/json"}};
    // The server stops 1 MB past the size kept and leaves the connection open: the client gives up at the
    // size either way, and what it has not taken yet of the reply, in the kernel and in Qt's network
    // thread, stays under that 1 MB whatever the scheduling.
    m_server->setReply("GET", "/big",
                       FakeReply::endless(headers, fileMode ? jpegSignature(65536) : QByteArray(65536, ' '),
                                          cap + 1024 * 1024));
    m_server->setReply("GET", "/small",
                       fileMode ? FakeReply::text(200, picture("JPG"), "image/jpeg")
                                : FakeReply::text(200, "{\"small\": true}"));
    // The argument order is the one the probe reads: small address, large address, mode, cap.
    const QStringList arguments{m_server->url("/small"), m_server->url("/big"), fileMode ? "picture" : "text",
                                QString::number(cap)};
    const int runs = 12;
    const int atOnce = 6;
    int started = 0;
    int running = 0;
    QStringList reports;
    QEventLoop loop;
    QObject owner;
    // start keeps up to six probes running until twelve have started. Each finished probe calls
    // start again to fill its place, and the loop quits once nothing is left running.
    std::function<void()> start = [&] {
        while (running < atOnce && started < runs) {
            auto* probe = new QProcess(&owner);
            probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // deleteLater is used because done runs inside the probe's own signal.
            const auto done = [&, probe](const QString& report) {
                reports << report;
                probe->deleteLater();
                --running;
                start();
                if (running == 0)
                    loop.quit();
            };
            // A non-zero exit or a crash gives a report without the numbers, which the checks
            // below then reject.
            connect(probe, &QProcess::finished, &owner, [probe, done](int code, QProcess::ExitStatus status) {
                done(status == QProcess::NormalExit && code == 0
                         ? QString::fromUtf8(probe->readAllStandardOutput()).trimmed()
                         : QString("probe ended with %1").arg(code));
            });
            // Only FailedToStart is handled here, because QProcess emits no finished signal for a
            // process that never started; other errors are followed by finished.
            connect(probe, &QProcess::errorOccurred, &owner, [done](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    done("probe did not start");
            });
            probe->start(HTTPS_MEMORY_PROBE, arguments);
            ++started;
            ++running;
        }
    };
    start();
    // The 240 s limit ends the wait even if some probes hang.
    QTimer::singleShot(240s, &loop, &QEventLoop::quit);
    loop.exec();
    // Probes still running when the test gives up report to no one.
    for (QProcess* probe : owner.findChildren<QProcess*>()) {
        probe->disconnect();
        probe->kill();
        probe->waitForFinished();
    }
    // Every one of the twelve probes must have reported.
    QCOMPARE(reports.size(), runs);
    qInfo().noquote() << "baseline, peak (bytes) and error of each request:" << reports;
    for (const QString& report : reports) {
        const QStringList parts = report.split(' ');
        // The report needs a baseline, a peak and an error, and the error must name the 8 MB
        // limit.
        QVERIFY2(parts.size() > 2 && report.contains("reply larger than 8 MB"), qPrintable(report));
        const qint64 baseline = parts[0].toLongLong();
        const qint64 peak = parts[1].toLongLong();
        // baseline > 0 rejects the -1 a probe prints when /proc cannot be read. For example, a 30
        // MB baseline allows a peak of at most 30 + 8 + 4 = 42 MB.
        QVERIFY2(baseline > 0 && peak <= baseline + cap + margin,
                 qPrintable(QString("peak %1 MB over a baseline of %2 MB")
                                .arg((peak - baseline) / (1024.0 * 1024), 0, 'f', 1)
                                .arg(baseline / (1024.0 * 1024), 0, 'f', 1)));
    }
}

// What Qt ends with an error is a failure whatever the status: a reply that cannot be decompressed
// (here one that would grow far beyond its size) is never handed on as text.
void TestHttps::transferErrorIsFailure_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("body");
    // 16 MiB of zero bytes compresses to a small body that grows far past its size when decoded.
    const QByteArray bomb = testsupport::gzipData(QByteArray(16 * 1024 * 1024, '\0'));
    QTest::newRow("gzip bomb under 200") << 200 << QByteArray("gzip") << bomb;
    // The 404 row shows that a transfer error wins over the status, where errorStatusReturnsBody
    // would otherwise hand the body back.
    QTest::newRow("gzip bomb under 404") << 404 << QByteArray("gzip") << bomb;
    // Compressed to a body that comes in many pieces, which Qt ends with the error alone.
    QTest::newRow("gzip bomb of blanks in pieces")
        << 200 << QByteArray("gzip") << testsupport::gzipData(QByteArray(200 * 1024 * 1024, ' '));
    QTest::newRow("broken gzip under 200")
        << 200 << QByteArray("gzip") << QByteArray("\x1f\x8b\x08 not gzip");
}

void TestHttps::transferErrorIsFailure() {
    QFETCH(int, status);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, body);
    m_server->setReply("GET", "/z", FakeReply::text(status, body).withHeader("Content-Encoding", encoding));
    QString error;
    const QString text =
        HttpsRequest(m_server->url(QStringLiteral("/z")), {}, {}, {}, false, QString(), &error);
    QCOMPARE(text, QString());
    // Matching "ecompression" accepts either case of the first letter of the word.
    QVERIFY2(error.contains(QLatin1String("ecompression")), qPrintable(error));
}

// The body's length must be clear: one Content-Length of digits, or none.
void TestHttps::contentLengthMustBeOneNumber_data() {
    QTest::addColumn<testsupport::HeaderList>("headers");
    QTest::addColumn<bool>("ok");
    QTest::newRow("one") << testsupport::HeaderList{{"Content-Length", "17"}} << true;
    QTest::newRow("none") << testsupport::HeaderList{} << true;
    QTest::newRow("negative") << testsupport::HeaderList{{"Content-Length", "-17"}} << false;
    QTest::newRow("duplicate") << testsupport::HeaderList{{"Content-Length", "17"}, {"Content-Length", "17"}}
                               << false;
    QTest::newRow("two values") << testsupport::HeaderList{{"Content-Length", "5"}, {"Content-Length", "17"}}
                                << false;
    QTest::newRow("list") << testsupport::HeaderList{{"Content-Length", "17, 17"}} << false;
}

// The body is 17 bytes including the final newline, which is the value the "one" row announces.
// Connection: close lets the "none" row end its body when the connection closes.
void TestHttps::contentLengthMustBeOneNumber() {
    QFETCH(testsupport::HeaderList, headers);
    QFETCH(bool, ok);
    FakeReply reply = FakeReply::text(200, R"({"data":"x1234"})"
                                           "\n");
    reply.headers << headers << qMakePair(QByteArray("Connection"), QByteArray("close"));
    reply.rawHeaders = true;
    m_server->setReply("GET", "/len", reply);
    QString error;
    const QString text =
        HttpsRequest(m_server->url(QStringLiteral("/len")), {}, {}, {}, false, QString(), &error);
    if (ok) {
        QCOMPARE(text, QString::fromUtf8(reply.body));
        QVERIFY(error.isEmpty());
    } else {
        QCOMPARE(text, QString());
        // Any unclear length, whether negative, repeated (even with the same value), conflicting
        // or a list, must fail with an error that names Content-Length.
        QVERIFY2(error.contains(QLatin1String("Content-Length")), qPrintable(error));
    }
}

// The secrets appear in three places: an environment variable, the URL query (both as api_key and
// under x), and the token. Five failures are each made to log one message and set one error: a
// stall, a closed connection, an HTML 404 in file mode, a refused file scheme, and a token refused
// for its newline. None of those texts may contain any of the secrets.
void TestHttps::secretsNeverLogged() {
    const QByteArray envKey = "f00dfeedf00dfeedf00dfeedf00dfeed";
    qputenv("TALLOWMERE_TMDB_API_KEY", envKey);
    const QString urlKey = QStringLiteral("c0ffee00c0ffee00");
    const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret.token");
    SetHttpsTimeout(500ms);
    m_server->setReply("GET", "/stall", FakeReply::stall());
    m_server->setReply("GET", "/close", FakeReply{200, {}, {}, FakeReply::Mode::Close});
    m_server->setReply("GET", "/html", FakeReply::text(404, HtmlPage, "text/html"));

    TempFolder temp;
    const QString query =
        QStringLiteral("?api_key=%1&language=en&x=%2").arg(urlKey, QString::fromLatin1(envKey));
    struct Case {
        QString url;
        QString token;
        QString saveTo;
    };
    const QList<Case> cases{
        {m_server->url(QStringLiteral("/stall") + query), token, {}},
        {m_server->url(QStringLiteral("/close") + query), token, {}},
        {m_server->url(QStringLiteral("/html") + query), token, temp.path("a.jpg")},
        {QStringLiteral("file:///etc/passwd") + query, token, {}},
        {m_server->url(QStringLiteral("/close") + query), token + QStringLiteral("\n"), {}},
    };
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    QStringList errors;
    for (const Case& c : cases) {
        QString error;
        QCOMPARE(HttpsRequest(c.url, {}, QStringLiteral("en"), c.token, false, c.saveTo, &error), QString());
        errors << error;
    }
    // The previous handler is put back and the variable removed so later tests log normally and do
    // not see the key.
    qInstallMessageHandler(previous);
    qunsetenv("TALLOWMERE_TMDB_API_KEY");

    // Exactly one logged message per failed request.
    QCOMPARE(g_messages.size(), cases.size());
    for (const QString& text : g_messages + errors) {
        QVERIFY2(!text.isEmpty(), "every failure says why");
        QVERIFY2(!text.contains(urlKey), qPrintable(text));
        QVERIFY2(!text.contains(QString::fromLatin1(envKey)), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("secret.token")), qPrintable(text));
    }
}

void TestHttps::redactSecrets_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QString>("expected");
    QTest::newRow("api_key value") << "GET /3/tv/1?api_key=abc123&language=en" << QStringList()
                                   << "GET /3/tv/1?api_key=***&language=en";
    QTest::newRow("api_key at the end, any case") << "x?API_KEY=abc" << QStringList() << "x?API_KEY=***";
    QTest::newRow("bearer token") << "Authorization: Bearer a.b.c" << QStringList()
                                  << "Authorization: Bearer ***";
    QTest::newRow("login body") << R"({"apikey":"0123456789ABCDEF"})" << QStringList()
                                << R"({"apikey":"***"})";
    QTest::newRow("listed secret anywhere") << "path/S3CR3T/x" << QStringList{"S3CR3T", ""} << "path/***/x";
    QTest::newRow("nothing to hide") << "Connection refused" << QStringList() << "Connection refused";
}

void TestHttps::redactSecrets() {
    QFETCH(QString, text);
    QFETCH(QStringList, secrets);
    QFETCH(QString, expected);
    // api_key values are replaced up to the next '&' or the end, whatever the case of the name.
    // Bearer tokens and the apikey JSON value become ***, as does each listed secret wherever it
    // appears; the empty entry in the list changes nothing.
    QCOMPARE(RedactSecrets(text, secrets), expected);
}

// A QApplication main with an isolated environment, as in every test executable.
TALLOWMERE_TEST_MAIN(TestHttps)
#include "test_https.moc"
