/*
 * Tests the artwork cache: how a provider, a picture kind and a show id map to a file under the
 * data folder, and how downloads fill those files from the addresses in the tvshows table. Each
 * test builds its own Fixture, a fresh store plus a fake HTTP server whose replies the test sets
 * and whose recorded requests it reads back. The pictures served are drawn in memory by picture()
 * and checked by their bytes or by the format QImageReader detects. A long show id joins provider
 * and id: provider 3 (TMDB) and show 1399 give 3000000001399.
 */
#include "catalogue/artwork.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "services/notify.h"
#include "support/fakehttpserver.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtTest>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::TempFolder;

namespace {

// Draws a 48x48 picture whose pixels depend on seed, so different seeds give different bytes, and
// returns it encoded in format; with seed 11 the pixel at (1, 2) has red (37 + 22) % 256 = 59.
QByteArray picture(const char* format, int seed) {
    QImage image(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * seed) % 256, (x * y) % 256, (x * 5 + y * 91) % 256));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// The format is detected from the bytes themselves, which shows what the stored file really is,
// whatever its name says.
QByteArray formatOf(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer).format();
}

// Hidden files count too and the list is sorted by name, so an empty list means nothing at all was
// written.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A store in a temporary data folder and the fake picture server.
class Fixture {
public:
    // Notifications are swallowed for the whole test. ok holds only when both the store opened and
    // the server listens, so each test begins with QVERIFY(f.ok).
    Fixture() {
        SetNotificationHandler([](const NotificationRequest&) {});
        tmp.mkdir("data"); // the program makes its data folder before it opens the store
        ok = OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)) == StoreStatus::Ok &&
             server.listen();
    }
    // A row of the show in language; empty addresses are stored as NULL.
    bool addShow(const QString& provider, qint64 id, const QString& language, const QString& backdrop,
                 const QString& banner, const QString& poster) {
        // An empty address becomes NULL, the same as a show without that kind of picture.
        auto value = [](const QString& url) { return url.isEmpty() ? QVariant() : QVariant(url); };
        return store.exec(
            "INSERT INTO tvshows (providerid, provider, language, backdropurl, bannerurl, posterurl) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {id, provider, language, value(backdrop), value(banner), value(poster)});
    }
    QString data(const QString& name) const { return tmp.path("data/" + name); }

    TempFolder tmp;
    Store store;
    FakeHttpServer server;
    bool ok = false;
};

} // namespace

class TestArtworkCache : public QObject {
    Q_OBJECT
private slots:
    // Five seconds per request keeps a reply that never completes from stalling the test.
    void initTestCase() { SetHttpsTimeout(std::chrono::seconds(5)); }

    void fileNames_data() {
        QTest::addColumn<int>("provider");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("expected"); // under the data folder
        // Each kind has its own folder, and the file is named by provider, id and kind.
        QTest::newRow("TVDB banner") << 2 << int(akBanner) << qint64(81189)
                                     << "Banners/TVDB-81189-banner.jpg";
        QTest::newRow("TMDB poster") << 3 << int(akPoster) << qint64(1399) << "Posters/TMDB-1399-poster.jpg";
        QTest::newRow("TVMAZE fanart") << 4 << int(akFanart) << qint64(82) << "Fanart/TVMAZE-82-fanart.jpg";
        // An empty expectation means no name: kinds 0 and 4, providers 1 and 5 and a negative id
        // are all out of range.
        QTest::newRow("kind 0") << 2 << 0 << qint64(1) << "";
        QTest::newRow("kind 4") << 2 << 4 << qint64(1) << "";
        QTest::newRow("provider 1") << 1 << int(akBanner) << qint64(1) << "";
        QTest::newRow("provider 5") << 5 << int(akBanner) << qint64(1) << "";
        QTest::newRow("negative show") << 2 << int(akBanner) << qint64(-7) << "";
    }
    void fileNames() {
        QFETCH(int, provider);
        QFETCH(int, kind);
        QFETCH(qint64, id);
        QFETCH(QString, expected);
        Fixture f;
        QVERIFY(f.ok);
        const QString name = ArtworkFileNameFor(provider, TArtworkKind(kind), id);
        QCOMPARE(name, expected.isEmpty() ? QString() : f.data(expected));
        // The name from the long id must match the one from provider and id taken apart.
        if (!name.isEmpty())
            QCOMPARE(ArtworkFileName(TArtworkKind(kind), EncodeLongShowID(provider, id)), name);
    }

    void longShowIds() {
        Fixture f;
        QVERIFY(f.ok);
        QCOMPARE(ArtworkFileName(akPoster, 3000000001399), f.data("Posters/TMDB-1399-poster.jpg"));
        QCOMPARE(ArtworkFileName(akPoster, -1), QString());
        // The leading 1 gives provider 1, which has no name, so no file.
        QCOMPARE(ArtworkFileName(akPoster, 1000000001399), QString());
        QCOMPARE(ArtworkFileName(TArtworkKind(4), 3000000001399), QString());
    }

    // A show with two kinds of address gets those two files, once: the next fetch asks for nothing.
    // The addresses come from the show's row in any language.
    void downloadOnce() {
        Fixture f;
        QVERIFY(f.ok);
        // The fanart is served as JPEG as it is; the poster is served as PNG and must still end up
        // stored as JPEG.
        const QByteArray fanart = picture("JPG", 11), poster = picture("JPG", 23);
        f.server.setReply("GET", "/f.jpg", FakeReply::text(200, fanart, "image/jpeg"));
        f.server.setReply("GET", "/p.png", FakeReply::text(200, picture("PNG", 23), "image/png"));
        // The row is in German, yet its addresses are used.
        QVERIFY(f.addShow("TMDB", 1399, "de", f.server.url("/f.jpg"), "", f.server.url("/p.png")));

        DownloadShowArtwork(f.store, ProviderTMDB, 1399);

        QStringList paths;
        for (const auto& r : f.server.requests())
            paths << r.line;
        // One request for each stored address, fanart first, and none for the missing banner.
        QCOMPARE(paths, QStringList({"GET /f.jpg HTTP/1.1", "GET /p.png HTTP/1.1"}));
        QCOMPARE(f.tmp.readFile(f.data("Fanart/TMDB-1399-fanart.jpg")), fanart);
        QCOMPARE(formatOf(f.tmp.readFile(f.data("Posters/TMDB-1399-poster.jpg"))), QByteArray("jpeg"));
        QCOMPARE(filesIn(f.data("Banners")), QStringList());
        // With no banner address the download reports false and leaves no file.
        QVERIFY(!DownloadArtwork(f.store, akBanner, 3000000001399));

        f.server.clearRequests();
        // Both files now exist, so the second round asks the server for nothing and the fanart
        // still reports true.
        DownloadAllArtwork(f.store, 3000000001399);
        QVERIFY(DownloadArtwork(f.store, akFanart, 3000000001399));
        QCOMPARE(f.server.requests().size(), 0);
        QCOMPARE(f.tmp.readFile(f.data("Fanart/TMDB-1399-fanart.jpg")), fanart);
    }

    // Replies that are no picture leave no file and report false; the next fetch asks again.
    void failedDownloads_data() {
        QTest::addColumn<FakeReply>("reply");
        // Starts like a JPEG but is not a picture that can be read.
        QTest::newRow("300 bytes") << FakeReply::text(
            200, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(296, 'j'), "image/jpeg");
        QTest::newRow("error page") << FakeReply::text(404, QByteArray(600, 'x').prepend("<html>"),
                                                       "text/html");
        // A valid picture with status 500 must still be refused.
        QTest::newRow("server error with picture") << FakeReply::text(500, picture("JPG", 3), "image/jpeg");
        QTest::newRow("closed") << FakeReply{200, {}, {}, FakeReply::Mode::Close};
    }
    void failedDownloads() {
        QFETCH(FakeReply, reply);
        Fixture f;
        QVERIFY(f.ok);
        f.server.setReply("GET", "/b.jpg", reply);
        QVERIFY(f.addShow("TVDB", 81189, "en", "", f.server.url("/b.jpg"), ""));
        QVERIFY(!DownloadArtwork(f.store, akBanner, 2000000081189));
        QCOMPARE(filesIn(f.data("Banners")), QStringList());
        // A failure is not remembered: the second call sends at least one new request.
        const auto asked = f.server.requests().size();
        QVERIFY(asked > 0);
        QVERIFY(!DownloadArtwork(f.store, akBanner, 2000000081189));
        QVERIFY(f.server.requests().size() > asked);
    }

    // Only http and https addresses are fetched, whatever a provider stored.
    void fileAddressRefused() {
        Fixture f;
        QVERIFY(f.ok);
        // A real picture behind a file: address; refusing it leaves Banners empty.
        const QString secret = f.tmp.writeFile("secret.jpg", picture("JPG", 5));
        QVERIFY(f.addShow("TVDB", 81189, "en", "", QUrl::fromLocalFile(secret).toString(), ""));
        QVERIFY(!DownloadArtwork(f.store, akBanner, 2000000081189));
        QCOMPARE(filesIn(f.data("Banners")), QStringList());
    }

    // A kind folder that is missing (a file stands in its place) makes the download fail.
    void kindFolderMissing() {
        Fixture f;
        QVERIFY(f.ok);
        QVERIFY(QDir(f.data("Posters")).removeRecursively());
        // A plain file takes the place of the Posters folder; it must be left as it was.
        f.tmp.writeFile("data/Posters", "not a folder");
        f.server.setReply("GET", "/p.jpg", FakeReply::text(200, picture("JPG", 9), "image/jpeg"));
        QVERIFY(f.addShow("TVMAZE", 82, "en", "", "", f.server.url("/p.jpg")));
        QVERIFY(!DownloadArtwork(f.store, akPoster, 4000000000082));
        QCOMPARE(f.tmp.readFile(f.data("Posters")), QByteArray("not a folder"));
    }

    void downloadFileArguments() {
        TempFolder tmp;
        // An empty address or an empty target fails at once.
        QVERIFY(!DownloadFile(QString(), tmp.path("a.jpg")));
        QVERIFY(!DownloadFile("http://127.0.0.1:1/a.jpg", QString()));
        // An existing file is the cached picture: no request is made.
        QVERIFY(DownloadFile("http://127.0.0.1:1/a.jpg", tmp.writeFile("a.jpg", "old")));
        QCOMPARE(tmp.readFile(tmp.path("a.jpg")), QByteArray("old"));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestArtworkCache)
#include "test_artwork_cache.moc"
