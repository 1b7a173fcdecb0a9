// The whole job as a user does it: a show searched by name and chosen, its episodes loaded, a folder
// of episode files added and paired by auto-detection, and F9 moving them into the library with
// information files, artwork and a log, against realistic replies of each provider.

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/providerconfig.h"
#include "engine/cleantext.h"
#include "jobfixture.h"
#include "providers/providerfixture.h"
#include "providers/tmdbreplies.h"
#include "providers/tvdbreplies.h"
#include "providers/tvmazereplies.h"
#include "support/filesizelimit.h"
#include "support/mediafiles.h"
#include "support/programstartup.h"
#include "support/testmain.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// SearchText is the start of ShowName and holds two accented letters and an ampersand, so each
// search request recorded at the end of wholeJob shows how that provider's query encodes them.
const QString ShowName = QStringLiteral("Zoë & Ünal: Nightfall");
const QString SearchText = QStringLiteral("Zoë & Ünal");
// Episode titles with characters no file name may carry as they are.
const QStringList EpisodeTitles = {QStringLiteral("Part 1/2: <Fire> & Ice"),
                                   QStringLiteral("Ça\nva \u202Eőrült"), QStringLiteral("Ünal's Return")};

// The same ids are spelled out in the served paths and in the expected requests, so a change here
// has to be made there as well.
const qint64 TvdbShow = 78804;
const qint64 TmdbShow = 57243;
const qint64 TvmazeShow = 210;

// readNext stops at the end or at the first malformed token, and hasError tells which, so text
// that is not well-formed XML gives false.
bool wellFormedXml(const QByteArray& text) {
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// The text of the first element of that name.
QString xmlElement(const QByteArray& text, const QString& name) {
    QXmlStreamReader xml(text);
    // readNextStartElement descends into children and returns false at an end element. The second
    // condition keeps the loop running past it, and readNext steps over that end element, so the
    // search goes on through the whole document.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == name)
            return xml.readElementText();
        if (!xml.isStartElement())
            xml.readNext();
    }
    // A missing element yields this placeholder naming it, which no expected title equals, so the
    // comparison fails and shows what was absent.
    return QStringLiteral("<no %1>").arg(name);
}

// Only the first column of each row is kept, the rows joined with '|'. No rows give an empty
// string, and a failed statement gives the statement after "failed: ", which no expected value
// equals.
QString runSql(Store& store, const QString& sql) {
    QSqlQuery q = store.newQuery();
    if (!q.exec(sql))
        return QStringLiteral("failed: ") + sql;
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows.join(u'|');
}

} // namespace

// Every test slot gets a new temporary folder and fake server from init. The program windows are
// started inside the slot by startWindows and closed with m_windows.reset() before the files on
// disk are inspected; cleanup releases all three.
class TestWholeJob : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<ProgramWindows> m_windows;
    // The main window inside m_windows, set by startWindows. A failed QVERIFY there returns only
    // from startWindows, so the slots check w afterwards before using it.
    TfmTLMR* w = nullptr;
    // Three solid colours give three different JPEG byte strings, so each artwork file's bytes
    // show which served image it came from.
    QByteArray m_poster = jobfixture::jpeg(Qt::red);
    QByteArray m_fanart = jobfixture::jpeg(Qt::green);
    QByteArray m_banner = jobfixture::jpeg(Qt::blue);

    // The six addresses through the environment, as a user sets them.
    void pointProvidersAtServer() {
        // Each provider address variable gets its own path prefix on the one fake server. url()
        // turns a prefix into a full address on the server's port, and the replies below are keyed
        // on these prefixes.
        const QList<QPair<const char*, QString>> urls = {
            {"TALLOWMERE_TVDB_API_URL", "/tvdb"},    {"TALLOWMERE_TVDB_WEB_URL", "/tvdbweb"},
            {"TALLOWMERE_TMDB_API_URL", "/tmdb"},    {"TALLOWMERE_TMDB_IMAGE_URL", "/tmdbimg"},
            {"TALLOWMERE_TMDB_WEB_URL", "/tmdbweb"}, {"TALLOWMERE_TVMAZE_API_URL", "/tvmaze"}};
        QProcessEnvironment env;
        for (const auto& [name, path] : urls)
            env.insert(QLatin1String(name), m_server->url(path));
        env.insert(QStringLiteral("TALLOWMERE_TVDB_API_KEY"), ProviderFixture::TvdbKey);
        env.insert(QStringLiteral("TALLOWMERE_TMDB_API_KEY"), ProviderFixture::TmdbKey);
        // The loaded configuration is installed for the whole program, so the windows started
        // later send each provider request to the fake server.
        SetProviderConfig(LoadProviderConfig(env));
        SetHttpsTimeout(std::chrono::seconds(3));
        // The stored token is dropped so each test logs in again; wholeJob expects the login as
        // the first recorded request and looks for the key in its body.
        TVDBToken.clear();
    }

    // No provider but `provider` knows the show.
    void serveEmptySearches() {
        // wholeJob expects this token as the bearer header on every later request below the TVDB
        // prefix.
        m_server->setReply("POST", "/tvdb/login", ProviderFixture::tvdbLogin("job-token"));
        // A 404 with an error member for the name search. wholeJob still expects exactly one
        // listed show, from the provider whose serve function sets its search reply again with a
        // hit.
        m_server->setReply("GET", "/tvdb/search/series",
                           ProviderFixture::json(QJsonObject{{"Error", "Resource not found"}}, 404));
        m_server->setReply("GET", "/tmdb/3/search/tv",
                           ProviderFixture::json(tmdbreplies::searchPage(1, 1, QJsonArray{})));
        m_server->setReply("GET", "/tvmaze/search/shows", ProviderFixture::json(QJsonArray{}));
    }

    void serveTVDB() {
        QJsonObject hit = tvdbreplies::searchHit(TvdbShow, ShowName, "2005-03-26");
        m_server->setReply("GET", "/tvdb/search/series",
                           ProviderFixture::json(tvdbreplies::search(QJsonArray{hit})));
        m_server->setReply("GET", "/tvdb/series/78804",
                           ProviderFixture::json(tvdbreplies::series(TvdbShow, ShowName, "2005-03-26")));
        QJsonArray episodes;
        for (int i = 0; i < EpisodeTitles.size(); ++i)
            episodes.append(tvdbreplies::episode(500 + i, 1, i + 1, EpisodeTitles[i]));
        // Two pages, as the service pages its episode lists.
        const auto page = [&](int number, const QJsonArray& data) {
            // Page 1 links on to 2 and has no previous page; page 2 links back to 1 and has no
            // next. The client has to follow the links to get all three episodes: two on the first
            // page, one on the second.
            const QJsonValue next = number < 2 ? QJsonValue(number + 1) : QJsonValue(QJsonValue::Null);
            const QJsonValue prev = number > 1 ? QJsonValue(number - 1) : QJsonValue(QJsonValue::Null);
            return ProviderFixture::json(
                QJsonObject{{"links", QJsonObject{{"first", 1}, {"last", 2}, {"next", next}, {"prev", prev}}},
                            {"data", data}});
        };
        // pageTarget gives the target below the service root; the served path adds the /tvdb
        // prefix, giving the ?page=1 and ?page=2 targets that wholeJob expects.
        m_server->setReply("GET", tvdbreplies::pageTarget(TvdbShow, 1).prepend("/tvdb").toUtf8(),
                           page(1, QJsonArray{episodes[0], episodes[1]}));
        m_server->setReply("GET", tvdbreplies::pageTarget(TvdbShow, 2).prepend("/tvdb").toUtf8(),
                           page(2, QJsonArray{episodes[2]}));
        // The poster and fanart paths carry the red and green images and the graphical banner the
        // blue one; wholeJob expects one request for each of the three.
        m_server->setReply("GET", "/tvdbweb/banners/posters/78804-1.jpg", jobfixture::image(m_poster));
        m_server->setReply("GET", "/tvdbweb/banners/graphical/78804-g.jpg", jobfixture::image(m_banner));
        m_server->setReply("GET", "/tvdbweb/banners/fanart/original/78804-1.jpg",
                           jobfixture::image(m_fanart));
    }

    void serveTMDB() {
        m_server->setReply("GET", "/tmdb/3/search/tv",
                           ProviderFixture::json(tmdbreplies::searchPage(
                               1, 1, QJsonArray{tmdbreplies::searchHit(TmdbShow, ShowName, "2005-03-26")})));
        m_server->setReply("GET", "/tmdb/3/tv/57243",
                           ProviderFixture::json(tmdbreplies::details(TmdbShow, ShowName, "2005-03-26")));
        m_server->setReply("GET", "/tmdb/3/tv/57243/external_ids",
                           ProviderFixture::json(tmdbreplies::externalIds(TmdbShow, QJsonValue::Null)));
        QJsonObject season = tmdbreplies::season(1, int(EpisodeTitles.size()), 9000);
        QJsonArray episodes = season["episodes"].toArray();
        // The generated season's episodes get the test titles in order, so this provider lists the
        // same titles as the other two.
        for (int i = 0; i < EpisodeTitles.size(); ++i) {
            QJsonObject e = episodes[i].toObject();
            e["name"] = EpisodeTitles[i];
            episodes[i] = e;
        }
        season["episodes"] = episodes;
        // Seasons 0 and 2 answer not found on either side of the one real season; wholeJob expects
        // a request for each of the three, in order.
        m_server->setReply("GET", "/tmdb/3/tv/57243/season/0", tmdbreplies::notFound());
        m_server->setReply("GET", "/tmdb/3/tv/57243/season/1", ProviderFixture::json(season));
        m_server->setReply("GET", "/tmdb/3/tv/57243/season/2", tmdbreplies::notFound());
        // These two paths serve the poster's and the fanart's bytes; wholeJob expects one request
        // for each.
        m_server->setReply("GET", "/tmdbimg/t/p/original/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg",
                           jobfixture::image(m_poster));
        m_server->setReply("GET", "/tmdbimg/t/p/original/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg",
                           jobfixture::image(m_fanart));
    }

    void serveTVMaze() {
        // The show reply's image addresses point at this prefix on the same server, so the image
        // requests are answered here too.
        const QString base = m_server->url(QStringLiteral("/tvmazeimg"));
        const QJsonObject show =
            tvmazereplies::show(base, TvmazeShow, ShowName, "2005-03-26", QJsonValue::Null);
        m_server->setReply("GET", "/tvmaze/search/shows",
                           ProviderFixture::json(QJsonArray{QJsonObject{{"score", 17.9}, {"show", show}}}));
        m_server->setReply("GET", "/tvmaze/shows/210", ProviderFixture::json(show));
        QJsonArray episodes;
        for (int i = 0; i < EpisodeTitles.size(); ++i)
            episodes.append(tvmazereplies::episode(700 + i, 1, i + 1, EpisodeTitles[i]));
        m_server->setReply("GET", "/tvmaze/shows/210/episodes", ProviderFixture::json(episodes));
        // Two sizes of the same image; the expected requests contain only the o path.
        m_server->setReply("GET", "/tvmazeimg/o/210.jpg", jobfixture::image(m_poster));
        m_server->setReply("GET", "/tvmazeimg/m/210.jpg", jobfixture::image(m_poster));
    }

    void startWindows() {
        // Starts the program on the temporary folder. The data it writes lies below that folder,
        // where wholeJob leaves build/data and home out of its file check.
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // English is chosen so that the dialog titles compared by the tests, such as "Attempted to
        // rename 1 File", match.
        w->SetLanguageButton(w->FindLanguageIndex(QStringLiteral("en")));
    }

    // rowCount includes the fixed header rows, which hold no data.
    int dataRows(TStringGrid* grid) const { return grid->rowCount() - grid->FixedRows(); }

    // Uses the full target with its query, unlike searchWithoutNetwork, which lists paths only.
    QStringList requestLines() const {
        QStringList lines;
        for (const auto& r : m_server->requests())
            lines << QString::fromUtf8(r.method + ' ' + r.target);
        return lines;
    }

private slots:
    // QtTest runs init before each test function and each data row, so nothing from one row
    // reaches the next.
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_server = std::make_unique<FakeHttpServer>();
        QVERIFY(m_server->listen());
        // Any request without a planned reply gets a 404 error body, so an unplanned request shows
        // up in the recorded list instead of stalling.
        m_server->setDefaultReply(ProviderFixture::json(QJsonObject{{"Error", "unexpected"}}, 404));
        // Notifications go to an empty handler, so none appears during a test.
        SetNotificationHandler([](const NotificationRequest&) {});
        pointProvidersAtServer();
    }

    // The windows go first, while the server and the folder they use still exist.
    void cleanup() {
        m_windows.reset();
        m_server.reset();
        m_tmp.reset();
        TVDBToken.clear();
    }

    // A file whose title no search finds is paired through the stored link of its detected title: no
    // search is made, only the linked show and its episodes are fetched. A file already at the target
    // is never replaced; the source then stays where it was.
    // Variants: the media codes of FFprobe in the name, metadata written into the file, a library on
    // another file system (/dev/shm).
    void storedAutoDetectLink_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("ffprobe");
        QTest::addColumn<bool>("metadata");
        QTest::addColumn<bool>("otherDevice");
        QTest::addColumn<bool>("sizeLimit");
        QTest::newRow("free target") << false << false << false << false << false;
        QTest::newRow("target exists") << true << false << false << false << false;
        QTest::newRow("FFprobe codes") << false << true << false << false << false;
        QTest::newRow("metadata") << false << false << true << false << false;
        QTest::newRow("other device") << false << false << false << true << false;
        QTest::newRow("other device, size limit") << false << false << false << true << true;
    }
    void storedAutoDetectLink() {
        QFETCH(bool, targetExists);
        QFETCH(bool, ffprobe);
        QFETCH(bool, metadata);
        QFETCH(bool, otherDevice);
        QFETCH(bool, sizeLimit);
        if (testsupport::findProgram(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        serveEmptySearches();
        serveTVMaze();
        QVERIFY(m_tmp->mkdir(QStringLiteral("in")));
        const QString in = m_tmp->path(QStringLiteral("in"));
        // Under the size limit the episode is large enough to be cut short.
        const QString video =
            sizeLimit ? QStringLiteral("testsrc=size=320x240:rate=25:duration=6,noise=alls=100:allf=t")
                      : QStringLiteral("testsrc=size=64x48:rate=5:duration=0.3");
        // The name yields the detected title stored in the link row below, and episode 2 of season
        // 1.
        QVERIFY(testsupport::makeMedia(in + QStringLiteral("/ZN.Nightfall.S01E02.720p.mkv"),
                                       {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i",
                                        "sine=frequency=440:duration=0.3", "-c:v", "mpeg4", "-b:v", "2M",
                                        "-c:a", "aac"}));
        // Relative to the temporary root: the library folder, then show, season and file. The
        // title is EpisodeTitles[1] with its line break turned into a blank and its U+202E
        // character gone; mid(3) later drops TV/ to compare against a snapshot of the library.
        QString target = QStringLiteral(
            "TV/Zoë & Ünal Nightfall (2005)/Season 01/Zoë & Ünal Nightfall (2005) - 01x02 - Ça va őrült.mkv");
        QString library = m_tmp->path(QStringLiteral("TV"));
        std::unique_ptr<QTemporaryDir> shm;
        if (otherDevice) {
            if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
                QSKIP("no /dev/shm");
            // A rename cannot cross file systems, so a library in /dev/shm makes the move copy the
            // file instead.
            shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tallowmere-test-XXXXXX"));
            library = shm->path();
        }
        // Another file at the exact target; this row expects it and every other file to keep their
        // bytes.
        if (targetExists)
            m_tmp->writeFile(target, "someone else's episode");
        // inputs is compared with the source folder after the job; before covers the whole
        // temporary folder for the target-exists row.
        const QMap<QString, QByteArray> inputs = jobfixture::snapshot(in);
        const QMap<QString, QByteArray> before = jobfixture::snapshot(m_tmp->path());
        startWindows();
        if (!w)
            return;
        // Links the detected title to the TVMaze show 210, so pairing uses the link instead of
        // searching; the check at the end expects no search request at all.
        QVERIFY(w->store().exec(
                    QStringLiteral("INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, "
                                   "linked_provider, linked_providerid) VALUES (?, ?, 'TVMAZE', 210)"),
                    {QStringLiteral("zn nightfall"), ShowName + QStringLiteral(" (2005) - TVMAZE:210")}) &&
                w->store().commit());
        TPrefs& p = m_windows->prefs();
        p.MoveToFolder = true;
        p.MoveToFolder_Base = library;
        p.EnableFFprobe = ffprobe;
        if (ffprobe)
            p.FileNameFormatString += QStringLiteral("%.F%.V%.A");
        p.AddMetaData = metadata;

        jobfixture::ModalScript dialogs;
        // The folder path is typed into the Add Directory dialog that the click below opens; the
        // script's timer keeps polling while that dialog runs its own event loop.
        dialogs.type(in);
        QTest::mouseClick(w->btnAddDir, Qt::LeftButton);
        // Only the S01E02 file is listed, paired with the second title.
        QCOMPARE(runSql(w->store(), "SELECT e.title FROM rename_files f JOIN rename_episodes e "
                                    "ON e.fileid = f.fileid ORDER BY f.row"),
                 EpisodeTitles[1]);
        // Two more steps for F9: Return on the warning titled with the program name, then Return
        // on the summary.
        dialogs.enter();
        dialogs.enter();
        // The F9 key goes to the window, so it has to be the active one again after the dialogs.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        {
            // Half the episode fits: the copy to the other device fails part way.
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (sizeLimit) {
                const qint64 size = QFileInfo(in + QStringLiteral("/ZN.Nightfall.S01E02.720p.mkv")).size();
                QVERIFY(size > 1000000);
                // The limit lives only inside this block, so it no longer applies when the
                // snapshots below are read.
                limit = std::make_unique<testsupport::FileSizeLimit>(rlim_t(size / 2));
                QVERIFY(limit->ok());
            }
            QTest::keyClick(w, Qt::Key_F9);
            // QTRY_COMPARE processes events while it waits, which lets the job and the dialog
            // script run until every step is used.
            QTRY_COMPARE(dialogs.pending(), 0);
        }
        QVERIFY2(dialogs.problems.isEmpty(), qPrintable(dialogs.problems.join(u'\n')));
        QCOMPARE(dialogs.titles, (QStringList{"Add Directory", "Tallowmere", "Attempted to rename 1 File"}));
        // Closes the program before the disk is read, so nothing it still does changes the files
        // being compared.
        m_windows.reset();

        // A failed copy leaves the source untouched and nothing at all in the library.
        if (sizeLimit) {
            QCOMPARE(jobfixture::snapshot(in), inputs);
            QCOMPARE(jobfixture::snapshot(library).keys(), QStringList());
            return;
        }
        // Both the existing target and the source keep their bytes: every file present before the
        // job has its old digest.
        if (targetExists) {
            const QMap<QString, QByteArray> after = jobfixture::snapshot(m_tmp->path());
            for (const QString& file : before.keys())
                QCOMPARE(after.value(file), before.value(file));
            return;
        }
        if (ffprobe)
            target.replace(QStringLiteral(".mkv"), QStringLiteral(".480p.MPEG4.AAC.mkv"));
        const QMap<QString, QByteArray> moved = jobfixture::snapshot(library);
        // Exactly one file is in the library, at the new name.
        QCOMPARE(moved.keys(), QStringList{target.mid(3)});
        if (metadata) {
            // Writing metadata rewrites the file, so its digest differs from the source's.
            QVERIFY(moved.first() != inputs.value("ZN.Nightfall.S01E02.720p.mkv"));
            const auto tag = [&](const QString& name) {
                QProcess probe;
                probe.start(testsupport::findProgram(QStringLiteral("ffprobe")),
                            {"-v", "error", "-show_entries", "format_tags=" + name, "-of",
                             "default=nw=1:nk=1", library + u'/' + target.mid(3)});
                // An ffprobe run that does not finish within ten seconds gives an empty tag, which
                // fails the comparison.
                return probe.waitForFinished(10000)
                           ? QString::fromUtf8(probe.readAllStandardOutput()).trimmed()
                           : QString();
            };
            // The title is the new name, as the settings have it by default; the show's tag comes from
            // the show's row of the store.
            QCOMPARE(tag(QStringLiteral("title")), QFileInfo(target).completeBaseName());
            QCOMPARE(tag(QStringLiteral("SHOW")), ShowName + QStringLiteral(" (2005)"));
        } else {
            // Without metadata the move keeps every byte.
            QCOMPARE(moved.first(), inputs.value("ZN.Nightfall.S01E02.720p.mkv"));
        }
        // The source folder ends empty: the file was moved, not copied.
        QVERIFY(jobfixture::snapshot(in).isEmpty());
        // Only the linked show, its poster and its episodes are fetched; no search request was
        // made.
        QCOMPARE(requestLines(), (QStringList{"GET /tvmaze/shows/210", "GET /tvmazeimg/o/210.jpg",
                                              "GET /tvmaze/shows/210/episodes"}));
    }

    // Two episodes in one file: both paired, merged in the Selected Episodes list, the second file
    // taken off; F9 names the one file after both episodes.
    void mergedFile() {
        if (testsupport::findProgram(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        serveEmptySearches();
        serveTVMaze();
        QVERIFY(m_tmp->mkdir(QStringLiteral("in")));
        const QString in = m_tmp->path(QStringLiteral("in"));
        // Durations of 0.2 and 0.3 seconds make the two files differ, so the digest check below
        // tells which one was kept.
        for (int i = 1; i <= 2; ++i)
            QVERIFY(testsupport::makeMedia(
                in + QStringLiteral("/ZN.Nightfall.S01E0%1.mkv").arg(i),
                {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=64x48:rate=5:duration=0.%1").arg(i + 1),
                 "-c:v", "mpeg4"}));
        const QMap<QString, QByteArray> inputs = jobfixture::snapshot(in);
        startWindows();
        if (!w)
            return;
        QVERIFY(w->store().exec(
                    QStringLiteral("INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, "
                                   "linked_provider, linked_providerid) VALUES (?, ?, 'TVMAZE', 210)"),
                    {QStringLiteral("zn nightfall"), ShowName + QStringLiteral(" (2005) - TVMAZE:210")}) &&
                w->store().commit());
        TPrefs& p = m_windows->prefs();
        p.MoveToFolder = true;
        p.MoveToFolder_Base = m_tmp->path(QStringLiteral("TV"));

        jobfixture::ModalScript dialogs;
        dialogs.type(in);
        QTest::mouseClick(w->btnAddDir, Qt::LeftButton);
        // Each file is first paired with its own episode.
        QCOMPARE(dataRows(w->sgSelectedEpisodes), 2);
        w->sgSelectedEpisodes->SelectAll();
        w->menuMergeEpisodes_Merge->trigger();
        // The merge stores episode 2 as linked to episode 1.
        QCOMPARE(runSql(w->store(), "SELECT episodeid || ':' || linked_episodeid FROM rename_linked"), "1:2");
        const int first = w->sgSelectedEpisodes->FixedRows();
        // The merged row shows the ⑵ mark, the numbers 01x01x02 and the first title cleaned for a
        // file name: the slash becomes an underscore, the angle brackets and colon are dropped.
        QCOMPARE(w->sgSelectedEpisodes->item(first, 0)->text(),
                 QStringLiteral("⑵ Zoë & Ünal Nightfall (2005) - 01x01x02 - Part 1_2 Fire & Ice"));
        w->sgSelectedFiles->UnselectAll();
        // Selects only the second data row, so the S01E02 file leaves the list and stays on disk.
        w->sgSelectedFiles->SetSelected(w->sgSelectedFiles->FixedRows() + 1, true);
        QTest::mouseClick(w->btnRemoveFile, Qt::LeftButton);
        QCOMPARE(dataRows(w->sgSelectedFiles), 1);

        dialogs.enter();
        dialogs.enter();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F9);
        QTRY_COMPARE(dialogs.pending(), 0);
        QVERIFY2(dialogs.problems.isEmpty(), qPrintable(dialogs.problems.join(u'\n')));
        QCOMPARE(dialogs.titles, (QStringList{"Add Directory", "Tallowmere", "Attempted to rename 1 File"}));
        m_windows.reset();

        const QMap<QString, QByteArray> moved = jobfixture::snapshot(m_tmp->path(QStringLiteral("TV")));
        QCOMPARE(moved.keys(),
                 QStringList{QStringLiteral("Zoë & Ünal Nightfall (2005)/Season 01/Zoë & Ünal "
                                            "Nightfall (2005) - 01x01x02 - Part 1_2 Fire & Ice.mkv")});
        // The one moved file has the first episode's bytes, and the second file is still in the
        // input folder.
        QCOMPARE(moved.first(), inputs.value("ZN.Nightfall.S01E01.mkv"));
        QCOMPARE(jobfixture::snapshot(in).keys(), QStringList{"ZN.Nightfall.S01E02.mkv"});
    }

    // Without a network (a server that never answers, a closed port) a search asks each provider once,
    // so that it ends within the time limit per request, with an empty list and the header idle.
    void searchWithoutNetwork() {
        // Every request stalls, the login included, so only the time limit per request ends them.
        m_server->setDefaultReply(FakeReply::stall());
        m_server->setReply("POST", "/tvdb/login", FakeReply::stall());
        ProviderConfig config = CurrentProviderConfig();
        // A closed port, so the TVMaze request fails on connecting and never reaches the fake
        // server.
        config.tvmazeApiUrl = QStringLiteral("http://127.0.0.1:9");
        SetProviderConfig(config);
        startWindows();
        if (!w)
            return;
        // Set after startup, so the one-second limit applies to this search.
        SetHttpsTimeout(std::chrono::seconds(1));
        testsupport::typeText(w->edSearchSeries, SearchText);
        QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
        QStringList asked;
        for (const auto& r : m_server->requests())
            asked << QString::fromUtf8(r.method + ' ' + r.path());
        // One login and one TMDB search: the TVDB search is never sent once its login has timed
        // out, and nothing is retried.
        QCOMPARE(asked, QStringList({"POST /tvdb/login", "GET /tmdb/3/search/tv"}));
        QCOMPARE(w->lbSeriesFound->count(), 0);
        // The header is back to its idle text and no longer busy.
        QCOMPARE(w->HeaderTVShows->text(), QStringLiteral("TV Shows"));
        QVERIFY(!w->HeaderTVShows->Busy);
        QVERIFY(!w->IsBusy());
    }

    // While a search waits for a provider the window goes on handling events, its header busy: the
    // server holds its reply until a call queued on the window has run, and the show it names is listed.
    void windowHandlesEventsDuringSearch() {
        serveEmptySearches();
        // Only this reply is held; the other searches answer at once.
        m_server->setReply(
            "GET", "/tvmaze/search/shows",
            ProviderFixture::json(
                QJsonArray{QJsonObject{{"score", 17.9},
                                       {"show", tvmazereplies::show(m_server->url(), TvmazeShow, ShowName,
                                                                    "2005-03-26", QJsonValue::Null)}}})
                .held());
        startWindows();
        if (!w)
            return;
        // The reply is meant to arrive: a limit far beyond any delay of a busy machine.
        SetHttpsTimeout(std::chrono::minutes(1));
        bool busyWhileHeld = false;
        // Queued on the window, the lambda runs only when the window's event loop processes events
        // while the search waits. It records the header state and then releases the reply; a
        // window that stopped handling events would never get this reply.
        QObject::connect(
            m_server.get(), &FakeHttpServer::held, w,
            [&] {
                busyWhileHeld = w->HeaderTVShows->Busy;
                m_server->releaseHeld();
            },
            Qt::QueuedConnection);
        testsupport::typeText(w->edSearchSeries, SearchText);
        QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
        QVERIFY(busyWhileHeld);
        QCOMPARE(w->lbSeriesFound->count(), 1);
        QVERIFY(w->lbSeriesFound->item(0)->text().startsWith(ShowName));
        QVERIFY(!w->HeaderTVShows->Busy);
    }

    void wholeJob_data() {
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("autoLog");
        QTest::addColumn<bool>("clearLists");
        QTest::addColumn<QStringList>("artwork");
        // Each provider serves a different artwork set. Only the TVMaze row turns off the
        // automatic log, which adds the save dialog, and only the TMDB row clears the lists after
        // renaming.
        QTest::newRow("TheTVDB") << int(ProviderTVDB) << true << false
                                 << QStringList{"banner.jpg", "fanart.jpg", "poster.jpg"};
        QTest::newRow("TMDB") << int(ProviderTMDB) << true << true << QStringList{"fanart.jpg", "poster.jpg"};
        QTest::newRow("TVMaze") << int(ProviderTVMAZE) << false << false << QStringList{"poster.jpg"};
    }
    void wholeJob() {
        QFETCH(int, provider);
        QFETCH(bool, autoLog);
        QFETCH(bool, clearLists);
        QFETCH(QStringList, artwork);
        if (testsupport::findProgram(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");

        serveEmptySearches();
        if (provider == ProviderTVDB)
            serveTVDB();
        else if (provider == ProviderTMDB)
            serveTMDB();
        else
            serveTVMaze();

        // The folder of a user's downloads: two episodes, a subtitle of the first, a note.
        const QString in = m_tmp->path(QStringLiteral("in"));
        // logs receives the automatic log or, for the TVMaze row, the one saved through the
        // dialog.
        QVERIFY(m_tmp->mkdir(QStringLiteral("in")) && m_tmp->mkdir(QStringLiteral("logs")));
        const QString base = in + QStringLiteral("/Zoë & Ünal Nightfall S01E0");
        for (int i = 1; i <= 2; ++i)
            QVERIFY(testsupport::makeMedia(
                base + QString::number(i) + QStringLiteral(".mkv"),
                {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=64x48:rate=5:duration=0.%1").arg(i + 1),
                 "-c:v", "mpeg4"}));
        m_tmp->writeFile(QStringLiteral("in/Zoë & Ünal Nightfall S01E01.srt"),
                         "1\n00:00:01,000 --> 00:00:02,000\nHi\n");
        m_tmp->writeFile(QStringLiteral("in/notes.txt"), "not an episode");
        const QMap<QString, QByteArray> inputs = jobfixture::snapshot(in);
        // The real home folder and the startup home below the temporary folder are recorded before
        // the job, to show afterwards that the program wrote nothing into either.
        const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
        QMap<QString, QByteArray> homeBefore = jobfixture::snapshot(home);
        const QMap<QString, QByteArray> startupHomeBefore = jobfixture::snapshot(m_tmp->path("home"));

        startWindows();
        if (!w)
            return;
        // The settings the windows use, changed after start and before any job step.
        TPrefs& p = m_windows->prefs();
        p.MoveToFolder = true;
        p.MoveToFolder_Base = m_tmp->path(QStringLiteral("TV"));
        p.SaveExtra_EpsiodeNFO = true;
        p.SaveExtra_ShowBannerAndNFO = true;
        p.CreateLogFile = true;
        p.AutoLog = autoLog;
        p.AutoLogPath = m_tmp->path(QStringLiteral("logs"));
        p.ClearListsAfterRename = clearLists;

        // Search by name and choose the show.
        testsupport::typeText(w->edSearchSeries, SearchText);
        // Return runs the search on all three providers; serveEmptySearches leaves only the chosen
        // provider with a hit.
        QTest::keyClick(w->edSearchSeries, Qt::Key_Return);
        QCOMPARE(w->lbSeriesFound->count(), 1);
        const QString providerName = ProviderNumberToName(provider);
        // The list text is the name, the year and the provider in brackets.
        QCOMPARE(w->lbSeriesFound->item(0)->text(),
                 ShowName + QStringLiteral(" (2005) [") + providerName + u']');
        QListWidgetItem* item = w->lbSeriesFound->item(0);
        QTest::mouseClick(w->lbSeriesFound->viewport(), Qt::LeftButton, {},
                          w->lbSeriesFound->visualItemRect(item).center());
        // The long show id packs the provider and its own id; decoding it checks that the click
        // chose the served provider's show.
        const qint64 showId = w->CurrentShowID;
        int showProvider = 0;
        qint64 providerId = 0;
        QVERIFY(DecodeLongShowID(showId, showProvider, providerId));
        QCOMPARE(showProvider, provider);

        // Get Episodes lists the three episodes.
        QTest::mouseClick(w->btnGetEpisodes, Qt::LeftButton);
        // A season header plus one line per episode makes four items; each episode line is its
        // number, a tab and its title.
        QCOMPARE(w->lbEpisodesFound->count(), 4);
        QCOMPARE(w->lbEpisodesFound->item(0)->text(), QStringLiteral("__Season 1"));
        QCOMPARE(w->lbEpisodesFound->item(1)->text(), QStringLiteral("1\t") + EpisodeTitles[0]);
        QCOMPARE(w->lbEpisodesFound->item(3)->text(), QStringLiteral("3\t") + EpisodeTitles[2]);

        // Add Dirs: the folder typed into the folder dialog.
        jobfixture::ModalScript dialogs;
        dialogs.type(in);
        QTest::mouseClick(w->btnAddDir, Qt::LeftButton);
        QCOMPARE(dialogs.titles, QStringList{"Add Directory"});
        // Two files and two paired episodes: the note and the subtitle are not listed as episode
        // files.
        QCOMPARE(dataRows(w->sgSelectedFiles), 2);
        QCOMPARE(dataRows(w->sgSelectedEpisodes), 2);
        QCOMPARE(runSql(w->store(), "SELECT e.title FROM rename_files f JOIN rename_episodes e "
                                    "ON e.fileid = f.fileid ORDER BY f.row"),
                 EpisodeTitles.mid(0, 2).join(u'|'));

        // F9: the warning, the log's save dialog when it is not automatic, the summary.
        dialogs.enter();
        // For the TVMaze row the log's save dialog comes between the warning and the summary, and
        // the log path is typed into it.
        if (!autoLog)
            dialogs.type(m_tmp->path(QStringLiteral("logs/job.log")));
        dialogs.enter();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F9);
        QTRY_COMPARE(dialogs.pending(), 0);
        QVERIFY2(dialogs.problems.isEmpty(), qPrintable(dialogs.problems.join(u'\n')));
        QStringList expectedTitles{"Add Directory", "Tallowmere"};
        if (!autoLog)
            expectedTitles << "Save Rename Log File";
        // Three files: the two episodes and the subtitle that goes with the first.
        expectedTitles << "Attempted to rename 3 Files";
        QCOMPARE(dialogs.titles, expectedTitles);
        QVERIFY(!w->IsBusy());

        // The store: lists cleared or kept, the show in the history.
        QCOMPARE(runSql(w->store(), "SELECT count(*) FROM rename_files"), clearLists ? "0" : "2");
        QCOMPARE(runSql(w->store(), "SELECT count(*) FROM rename_episodes"), clearLists ? "0" : "2");
        // The chosen show is in the history with its provider, its provider id and its listed
        // name.
        QCOMPARE(runSql(w->store(), "SELECT provider || ' ' || providerid || ' ' || nameyear FROM history"),
                 providerName + u' ' + QString::number(providerId) + u' ' + ShowName +
                     QStringLiteral(" (2005) [") + providerName + u']');
        m_windows.reset();

        // On disk: the episodes and the subtitle at their new names with their bytes, the note where
        // it was, the information files, the artwork and the log; nothing else anywhere.
        const QString show = QStringLiteral("TV/Zoë & Ünal Nightfall (2005)/");
        const QString e1 =
            show + QStringLiteral("Season 01/Zoë & Ünal Nightfall (2005) - 01x01 - Part 1_2 Fire & Ice");
        const QString e2 =
            show + QStringLiteral("Season 01/Zoë & Ünal Nightfall (2005) - 01x02 - Ça va őrült");
        const QString source = QStringLiteral("Zoë & Ünal Nightfall S01E0");
        QString logName = QStringLiteral("logs/job.log");
        const QMap<QString, QByteArray> after = jobfixture::snapshot(m_tmp->path());
        // The program names the automatic log itself, so the single file in logs is taken whatever
        // its name, as long as it ends in .log.
        if (autoLog) {
            const QStringList logs = QDir(m_tmp->path("logs")).entryList(QDir::Files);
            QCOMPARE(logs.size(), 1);
            logName = QStringLiteral("logs/") + logs.first();
            QVERIFY2(logs.first().endsWith(".log"), qPrintable(logs.first()));
        }
        // Everything in the temporary folder outside build/data and home: each episode with its
        // information file, the subtitle beside the first, tvshow.nfo, the untouched note, the
        // log, build/tallowmere and the provider's artwork.
        QStringList expected{e1 + ".mkv",         e1 + ".nfo",    e1 + ".srt", e2 + ".mkv",       e2 + ".nfo",
                             show + "tvshow.nfo", "in/notes.txt", logName,     "build/tallowmere"};
        for (const QString& a : artwork)
            expected << show + a;
        QStringList found;
        for (const QString& file : after.keys())
            if (!file.startsWith("build/data/") && !file.startsWith("home/"))
                found << file;
        expected.sort();
        QCOMPARE(found, expected);
        // No backup, trash, temporary or journal file is left anywhere, including in the folders
        // left out above.
        for (const QString& file : after.keys())
            QVERIFY2(!file.contains(".original") && !file.contains(".trashinfo") && !file.endsWith(".tmp") &&
                         !file.endsWith("-journal") && !file.contains("/.Trash"),
                     qPrintable(file));
        QCOMPARE(after.value(e1 + ".mkv"), inputs.value(source + "1.mkv"));
        QCOMPARE(after.value(e2 + ".mkv"), inputs.value(source + "2.mkv"));
        QCOMPARE(after.value(e1 + ".srt"), inputs.value(source + "1.srt"));
        QCOMPARE(after.value("in/notes.txt"), inputs.value("notes.txt"));
        const QMap<QString, QByteArray> images{
            {"poster.jpg", m_poster}, {"fanart.jpg", m_fanart}, {"banner.jpg", m_banner}};
        for (const QString& a : artwork)
            QCOMPARE(m_tmp->readFile(show + a), images.value(a));

        const QByteArray showInfo = m_tmp->readFile(show + "tvshow.nfo");
        // Each information file must parse as XML; on failure its text is printed.
        QVERIFY2(wellFormedXml(showInfo), showInfo.constData());
        QCOMPARE(xmlElement(showInfo, "title"), ShowName + QStringLiteral(" (2005)"));
        for (const QString& e : {e1, e2}) {
            const QByteArray info = m_tmp->readFile(e + ".nfo");
            QVERIFY2(wellFormedXml(info), info.constData());
            // The title element keeps the episode's original characters, unlike the file name.
            QCOMPARE(xmlElement(info, "title"), EpisodeTitles[e == e1 ? 0 : 1]);
        }
        const QString log = QString::fromUtf8(m_tmp->readFile(logName));
        // The log records at least the first episode's source path and the second episode's new
        // path.
        QVERIFY2(log.contains(in + u'/' + source + QStringLiteral("1.mkv")) &&
                     log.contains(m_tmp->path(e2 + ".mkv")),
                 qPrintable(log));

        // Qt's own file dialog keeps its last folder and view in ~/.config/QtProject.conf; nothing of the
        // program's may appear there.
        QMap<QString, QByteArray> homeAfter = jobfixture::snapshot(home);
        homeAfter.remove(QStringLiteral(".config/QtProject.conf"));
        homeBefore.remove(QStringLiteral(".config/QtProject.conf"));
        // Apart from that one file, every file in the real home has the same digest as before the
        // job.
        QCOMPARE(homeAfter, homeBefore);
        QCOMPARE(jobfixture::snapshot(m_tmp->path("home")), startupHomeBefore);

        // Every request: the three searches, then the chosen provider's show, episodes and artwork.
        const QString key =
            QStringLiteral("?api_key=") + ProviderFixture::TmdbKey + QStringLiteral("&language=en");
        // The TVDB query drops the ampersand and keeps one blank, while TMDB and TVMaze send it as
        // %26; é and Ü go as their UTF-8 bytes.
        QStringList requests{"POST /tvdb/login", "GET /tvdb/search/series?name=Zo%C3%AB%20%C3%9Cnal",
                             "GET /tmdb/3/search/tv" + key + "&query=Zo%C3%AB%20%26%20%C3%9Cnal&page=1",
                             "GET /tvmaze/search/shows?q=Zo%C3%AB%20%26%20%C3%9Cnal"};
        // TVDB fetches the show, its three images, then both episode pages. TMDB asks for external
        // ids first, then the details, two images and seasons 0 to 2. TVMaze fetches the show, the
        // poster and the episodes.
        if (provider == ProviderTVDB)
            requests << "GET /tvdb/series/78804"
                     << "GET /tvdbweb/banners/fanart/original/78804-1.jpg"
                     << "GET /tvdbweb/banners/graphical/78804-g.jpg"
                     << "GET /tvdbweb/banners/posters/78804-1.jpg"
                     << "GET /tvdb/series/78804/episodes/query?page=1"
                     << "GET /tvdb/series/78804/episodes/query?page=2";
        else if (provider == ProviderTMDB)
            requests << "GET /tmdb/3/tv/57243/external_ids" + key << "GET /tmdb/3/tv/57243" + key
                     << "GET /tmdbimg/t/p/original/sRmE9N2ZzSUHbUnEhqaxvxF1Ptv.jpg"
                     << "GET /tmdbimg/t/p/original/4edFyasCrkH4MKs6H4mHqlrxA6b.jpg"
                     << "GET /tmdb/3/tv/57243/season/0" + key << "GET /tmdb/3/tv/57243/season/1" + key
                     << "GET /tmdb/3/tv/57243/season/2" + key;
        else
            requests << "GET /tvmaze/shows/210"
                     << "GET /tvmazeimg/o/210.jpg"
                     << "GET /tvmaze/shows/210/episodes";
        QCOMPARE(requestLines(), requests);
        const QList<testsupport::RecordedRequest> recorded = m_server->requests();
        // The first request, the login, carries the TVDB key in its body.
        QVERIFY(recorded.first().body.contains(ProviderFixture::TvdbKey.toUtf8()));
        for (const auto& r : recorded) {
            // Every TVDB request after the login carries the token from the login reply.
            if (r.path().startsWith("/tvdb/") && r.path() != "/tvdb/login")
                QCOMPARE(r.header("Authorization"), QByteArray("Bearer job-token"));
            // No key travels to a host it is not meant for.
            if (!r.path().startsWith("/tmdb/"))
                QVERIFY(!r.target.contains(ProviderFixture::TmdbKey.toUtf8()));
            if (!r.path().startsWith("/tvdb/"))
                QVERIFY(!r.body.contains(ProviderFixture::TvdbKey.toUtf8()) &&
                        r.header("Authorization").isEmpty());
        }

        // A restart on the same data folder opens the show from the history, out of the cache alone.
        m_server->clearRequests();
        // The same temporary folder, so the store and the cache of the first run are found again.
        startWindows();
        if (!w)
            return;
        w->BuildHistoryMenus();
        QAction* entry = nullptr;
        // Action texts write & as && for Qt's mnemonics, so they are turned back before the match
        // against the show name.
        for (QAction* a : w->menuHistoryList->actions())
            if (a->text().replace(QStringLiteral("&&"), QStringLiteral("&")).contains(ShowName))
                entry = a;
        QVERIFY2(entry, qPrintable(w->menuHistoryList->actions().value(0)->text()));
        entry->trigger();
        QCOMPARE(w->lbSeriesFound->count(), 1);
        QCOMPARE(w->lbSeriesFound->item(0)->text(),
                 ShowName + QStringLiteral(" (2005) [") + providerName + u']');
        // The title label shows the name passed through IsolatedText rather than as it is.
        QCOMPARE(w->LabelSeriesTitle->text(), IsolatedText(ShowName));
        QCOMPARE(requestLines(), QStringList());
    }
};

TALLOWMERE_TEST_MAIN(TestWholeJob)
#include "test_wholejob.moc"
