// File intake over real files: the folder scan, the batch with its duplicate test, notices and warning,
// auto-detection per file, the renumbering, the Selected Files popup's links and history, and the media
// facts scan with the real FFprobe.

#include "../detect/matchfixture.h"
#include "engine/autodetect.h"
#include "engine/fileintake.h"
#include "engine/mediascan.h"
#include "engine/selectedfilesmenu.h"
#include "services/ffprobe.h"
#include "support/mediafiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

using testsupport::TempFolder;

namespace {

// Removes a folder tree by its entries' bytes, relative to open folders, so that names that are not
// UTF-8 and paths longer than the system allows go too.
void removeTreeAt(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        if (DIR* dir = ::fdopendir(fd)) {
            while (const dirent* entry = ::readdir(dir))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    removeTreeAt(::dirfd(dir), entry->d_name);
            ::closedir(dir);
        } else {
            ::close(fd);
        }
    }
    if (::unlinkat(parent, name, 0) != 0)
        ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes its folder by bytes when the test ends, however it ends.
struct RemovedByBytes {
    QString folder;
    ~RemovedByBytes() { removeTreeAt(AT_FDCWD, QFile::encodeName(folder).constData()); }
};

bool rawLink(const TempFolder& tmp, const QByteArray& target, const QByteArray& link) {
    return ::symlink((QFile::encodeName(tmp.path()) + '/' + target).constData(),
                     (QFile::encodeName(tmp.path()) + '/' + link).constData()) == 0;
}

// Folders of 250-byte names nested below folder until the path is longer than 4096 bytes, and a media
// file at the bottom.
bool makeTooDeepFile(const QString& folder) {
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const QByteArray name(250, 'd');
    for (int depth = 0; fd >= 0 && depth < 17; ++depth) {
        const int next = ::mkdirat(fd, name.constData(), 0755) == 0
                             ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY)
                             : -1;
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    const int file = ::openat(fd, "Deep.S01E01.mkv", O_WRONLY | O_CREAT, 0644);
    ::close(fd);
    return file >= 0 && ::close(file) == 0;
}

} // namespace

class TestIntakeBatch : public QObject {
    Q_OBJECT
private slots:
    void cleanFileName_data();
    void cleanFileName();
    void notices_data();
    void notices();
    void folderScan();
    void droppedPaths();
    void linksKeepTheirOwnPath();
    void foldersThatCannotBeReadAreCounted();
    void onlyRegularFilesAreTaken();
    void batchCountsAndDuplicates();
    void warningBeforeAutoDetection();
    void autoDetectionPairsEachFile();
    void renumberingWithAShowInTwoLanguages();
    void renumberingAsTheOrderingStatementsGive_data();
    void renumberingAsTheOrderingStatementsGive();
    void popupLinksAndHistory();
    void probeFailuresAreCounted();
    void scanProbesOnlyFilesWithoutFacts();
};

void TestIntakeBatch::cleanFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clean");
    QTest::newRow("episode") << "/tv/Show.S01E02.mkv"
                             << "Show.S01E02";
    QTest::newRow("two extensions") << "/x/archive.tar.gz"
                                    << "archive.tar";
    QTest::newRow("no dot") << "/x/README"
                            << "README";
    QTest::newRow("dot in folder") << "/x.y/README"
                                   << "README";
}

void TestIntakeBatch::cleanFileName() {
    QFETCH(QString, path);
    QFETCH(QString, clean);
    QCOMPARE(IntakeCleanFileName(path), clean);
}

void TestIntakeBatch::notices_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<int>("noInfo");
    QTest::addColumn<int>("notRegular");
    QTest::addColumn<int>("notUtf8");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("three") << 3 << 0 << 0 << 0 << 0 << 0 << "3 files added."
                           << "";
    QTest::newRow("one") << 1 << 0 << 0 << 0 << 0 << 0 << "1 file added."
                         << "";
    QTest::newRow("mixed") << 3 << 2 << 0 << 0 << 0 << 0 << "1 file added, 2 duplicates skipped."
                           << "";
    QTest::newRow("only a duplicate") << 1 << 1 << 0 << 0 << 0 << 0 << "0 files added, 1 duplicate skipped."
                                      << "";
    QTest::newRow("no media info") << 2 << 0 << 2 << 0 << 0 << 0 << "2 files added."
                                   << "2 had no media info.";
    QTest::newRow("only skipped") << 0 << 0 << 0 << 1 << 2 << 0 << "0 files added."
                                  << "1 skipped: not a regular file.\n2 skipped: name is not valid UTF-8.";
    QTest::newRow("only unreadable") << 0 << 0 << 0 << 0 << 0 << 4 << "0 files added."
                                     << "4 skipped: could not be read.";
    QTest::newRow("every line") << 2 << 1 << 1 << 3 << 1 << 1 << "1 file added, 1 duplicate skipped."
                                << "1 had no media info.\n3 skipped: not a regular file.\n"
                                   "1 skipped: name is not valid UTF-8.\n1 skipped: could not be read.";
}

void TestIntakeBatch::notices() {
    QFETCH(int, lines);
    QFETCH(int, duplicates);
    QFETCH(int, noInfo);
    QFETCH(int, notRegular);
    QFETCH(int, notUtf8);
    QFETCH(int, unreadable);
    SkippedFiles skipped;
    skipped.NotRegular = notRegular;
    skipped.NotUtf8 = notUtf8;
    skipped.Unreadable = unreadable;
    const IntakeNotice notice = MakeIntakeNotice(lines, duplicates, noInfo, skipped);
    QTEST(notice.Title, "title");
    QTEST(notice.Message, "message");
}

// Upper-case extensions and the mask's " *.webm" count; links, hidden folders and other files do not;
// a link loop cannot hang the scan; a line break in a name is just a character. A FIFO, a socket and
// names that are not UTF-8 are counted, not taken. A chosen folder that is a link is scanned under the
// link's own path.
void TestIntakeBatch::folderScan() {
    TempFolder tmp;
    const RemovedByBytes cleanup{tmp.path("tv")};
    const QString a = tmp.writeFile("tv/a/Show.S01E01.mkv", "1");
    const QString b = tmp.writeFile("tv/a/Show.S01E02.MKV", "2");
    const QString c = tmp.writeFile("tv/b/Show.S01E03.webm", "3");
    const QString d = tmp.writeFile("tv/c/Line\nbreak.S01E05.mkv", "5");
    tmp.writeFile("tv/.hidden/Show.S01E04.mkv", "4");
    tmp.writeFile("tv/notes.txt", "text");
    QVERIFY(QFile::link(tmp.path("tv"), tmp.path("tv/b/loop")));
    QVERIFY(QFile::link(tmp.path("tv/nowhere.mkv"), tmp.path("tv/dangling.mkv")));
    QVERIFY(QFile::link(a, tmp.path("tv/second link.mkv")));
    QVERIFY(!tmp.makeFifo("tv/a/Show.S01E06.mkv").isEmpty());
    QVERIFY(!tmp.makeSocket("tv/b/Show.S01E07.mkv").isEmpty());
    QVERIFY(tmp.writeRawName("tv/bad\xff\xfe.S01E02.mkv"));
    QVERIFY(tmp.writeRawName("tv/bad\xfe\xff.S01E02.mkv"));
    const IntakeBatch batch = CollectFolderFiles(tmp.path("tv"), MediaFileMask);
    QCOMPARE(batch.Files, QStringList({a, b, c, d}));
    QCOMPARE(batch.Skipped.NotRegular, 2);
    QCOMPARE(batch.Skipped.NotUtf8, 2);

    QVERIFY(QFile::link(tmp.path("tv/a"), tmp.path("chosen")));
    QCOMPARE(CollectFolderFiles(tmp.path("chosen"), MediaFileMask).Files,
             QStringList({tmp.path("chosen/Show.S01E01.mkv"), tmp.path("chosen/Show.S01E02.MKV")}));
}

// Dropped files are taken when the mask holds their extension, dropped folders are scanned; a dropped
// or chosen link keeps its own path (a folder link's files are listed under it), links inside a
// dropped folder stay out, and a dangling one is passed on (to be skipped as no regular file).
void TestIntakeBatch::droppedPaths() {
    TempFolder tmp;
    const QString a = tmp.writeFile("drop/sub/One.S01E01.mkv");
    const QString upper = tmp.writeFile("Two.S01E02.MP4");
    const QString text = tmp.writeFile("clip.txt");
    const QString bare = tmp.writeFile("README");
    QCOMPARE(CollectDroppedFiles({upper, text, tmp.path("drop"), bare, upper}, MediaFileMask).Files,
             QStringList({upper, a, upper}));

    const QString b = tmp.writeFile("shows/b.mkv");
    const QString c = tmp.writeFile("shows/c.mkv");
    const QString single = tmp.writeFile("other/d.avi");
    QVERIFY(QFile::link(tmp.path("shows"), tmp.path("shows/loop")));
    QVERIFY(QFile::link(b, tmp.path("shows/again.mkv")));
    QVERIFY(QFile::link(tmp.path("shows"), tmp.path("folder link")));
    QVERIFY(QFile::link(single, tmp.path("file link.mkv")));
    QVERIFY(QFile::link(tmp.path("gone.mkv"), tmp.path("dangling.mkv")));
    QVERIFY(QFile::link(single, tmp.path("link without extension")));
    const IntakeBatch dropped =
        CollectDroppedFiles({tmp.path("folder link"), tmp.path("file link.mkv"), tmp.path("dangling.mkv"),
                             tmp.path("link without extension")},
                            MediaFileMask);
    QCOMPARE(dropped.Files, QStringList({tmp.path("folder link/b.mkv"), tmp.path("folder link/c.mkv"),
                                         tmp.path("file link.mkv"), tmp.path("dangling.mkv")}));
    QCOMPARE(CollectChosenFiles({tmp.path("file link.mkv"), text}).Files,
             QStringList({tmp.path("file link.mkv"), text}));

    // A text no bytes stand for (a lone surrogate) is counted on every road.
    const QString noBytes = tmp.path(QString(QChar(0xD800)) + ".mkv");
    for (const IntakeBatch& batch :
         {CollectChosenFiles({noBytes, upper}), CollectDroppedFiles({noBytes, upper}, MediaFileMask),
          CollectFolderFiles(noBytes, MediaFileMask)}) {
        QCOMPARE(batch.Files, batch.Files.isEmpty() ? QStringList() : QStringList{upper});
        QCOMPARE(batch.Skipped.NotUtf8, 1);
    }
}

// A link is stored under its own path and judged by what it leads to: a link to a regular file is
// taken, one to a device, FIFO or folder is counted. Beside a look-alike whose name is the target's
// name read as UTF-8, the link still gives its own path, and a folder link lists the files of its
// real target, not of the look-alike folder.
void TestIntakeBatch::linksKeepTheirOwnPath() {
    MatchFixture f;
    QVERIFY(f.ok());
    TempFolder tmp;
    const RemovedByBytes cleanup{tmp.path("v")};
    QVERIFY(tmp.writeRawName("v/bad\xff.S01E05.mkv"));
    QVERIFY(tmp.writeRawName("v/bad\xef\xbf\xbd.S01E05.mkv"));
    QVERIFY(tmp.writeRawName("v/badsub\xfe/Real.S01E01.mkv"));
    QVERIFY(tmp.writeRawName("v/badsub\xef\xbf\xbd/LookAlike.S01E01.mkv"));
    QVERIFY(rawLink(tmp, "v/bad\xff.S01E05.mkv", "v/link.S01E05.mkv"));
    QVERIFY(rawLink(tmp, "v/badsub\xfe", "v/sublink"));
    QVERIFY(QFile::link("/dev/null", tmp.path("v/null.mkv")));
    const QString pipe = tmp.makeFifo("v/pipe");
    QVERIFY(!pipe.isEmpty());
    QVERIFY(QFile::link(pipe, tmp.path("v/pipe link.mkv")));
    QVERIFY(QFile::link(tmp.path("v/sublink"), tmp.path("v/folder.mkv")));

    IntakeBatch batch = CollectDroppedFiles({tmp.path("v/link.S01E05.mkv"), tmp.path("v/sublink"),
                                             tmp.path("v/null.mkv"), tmp.path("v/pipe link.mkv")},
                                            MediaFileMask);
    QCOMPARE(batch.Files, QStringList({tmp.path("v/link.S01E05.mkv"), tmp.path("v/sublink/Real.S01E01.mkv"),
                                       tmp.path("v/null.mkv"), tmp.path("v/pipe link.mkv")}));
    batch.Files += CollectChosenFiles({tmp.path("v/folder.mkv")}).Files;
    FileIntakeHost host;
    const FileIntakeResult r = AddFilesToList(f.store, f.prefs, f.lists, batch, host);
    QVERIFY(r.Result);
    QCOMPARE(f.column("SELECT fullfilename FROM rename_files ORDER BY row"),
             QStringList({tmp.path("v/link.S01E05.mkv"), tmp.path("v/sublink/Real.S01E01.mkv")}));
    QCOMPARE(f.notifications, QStringList{"2 files added. | 3 skipped: not a regular file."});
}

// Folders the scan cannot open, entries it cannot look at and paths longer than the system takes are
// counted, not passed over in silence. Run as another user when this one reads everything.
void TestIntakeBatch::foldersThatCannotBeReadAreCounted() {
    TempFolder tmp;
    const RemovedByBytes cleanup{tmp.path("tv")};
    const QString a = tmp.writeFile("tv/a/Show.S01E01.mkv");
    tmp.writeFile("tv/locked/Show.S01E02.mkv");
    tmp.writeFile("tv/listonly/Show.S01E03.mkv");
    tmp.writeFile("tv/listonly/notes.txt");
    tmp.writeFile("tv/.hidden/Show.S01E04.mkv");
    QVERIFY(makeTooDeepFile(tmp.path("tv/a")));
    QVERIFY(::chmod(QFile::encodeName(tmp.path("tv/locked")).constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(tmp.path("tv/listonly")).constData(), 0644) == 0);
    QVERIFY(::chmod(QFile::encodeName(tmp.path("tv/.hidden")).constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0755) == 0);

    QStringList lines;
    if (::geteuid() == 0) {
        // Modes do not stop root: scan as nobody, who has to reach the folder first; a temporary
        // folder inside one closed to others (a private TMPDIR) leaves nobody nothing to scan.
        const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        if (QProcess::execute("setpriv", asNobody + QStringList{"test", "-x", tmp.path("tv")}) != 0)
            QSKIP(qPrintable("the user nobody cannot enter " + tmp.path("tv") +
                             ": a folder above it is closed to others"));
        QProcess scan;
        scan.start("setpriv", asNobody + QStringList{INTAKE_SCAN_FOLDER, tmp.path("tv"), MediaFileMask});
        if (!scan.waitForFinished(60000) || scan.exitStatus() != QProcess::NormalExit || scan.exitCode() != 0)
            QSKIP(qPrintable("cannot scan as another user: " + scan.readAllStandardError()));
        lines = QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n');
    } else {
        const IntakeBatch batch = CollectFolderFiles(tmp.path("tv"), MediaFileMask);
        lines = batch.Files;
        lines << MakeIntakeNotice(0, 0, 0, batch.Skipped).Message << "";
    }
    QCOMPARE(lines, QStringList({a, "3 skipped: could not be read.", ""}));
}

// What is not a regular file is counted in the notice and never stored or probed, so the intake does
// not wait on a FIFO for the probe's time limit; a batch of skipped files only is still reported. The
// media facts scan does not open a listed file that became a FIFO either.
void TestIntakeBatch::onlyRegularFilesAreTaken() {
    MatchFixture f;
    QVERIFY(f.ok());
    TempFolder tmp;
    const QString log = tmp.path("probed.txt");
    QVERIFY(SetFFprobePath(testsupport::writeLoggingFFprobe(tmp.path("bin/ffprobe"), log)));
    f.prefs.EnableFFprobe = true;
    const QString pipe = tmp.makeFifo("v/pipe.mkv");
    const QString socket = tmp.makeSocket("v/socket.mkv");
    QVERIFY(!pipe.isEmpty() && !socket.isEmpty());
    QVERIFY(QFile::link(tmp.path("v/gone.mkv"), tmp.path("v/dangling.mkv")));
    const QString file = tmp.writeFile("v/file.mkv", "no media");
    FileIntakeHost host;
    FileIntakeResult r =
        AddFilesToList(f.store, f.prefs, f.lists,
                       IntakeBatch({pipe, file, socket, tmp.path("v/dangling.mkv"), tmp.path("v")}), host);
    QVERIFY(r.Result);
    QCOMPARE(r.Lines, 1);
    QCOMPARE(f.column("SELECT fullfilename FROM rename_files"), QStringList{file});
    QCOMPARE(f.notifications,
             QStringList{"1 file added. | 1 had no media info.\n4 skipped: not a regular file."});

    f.notifications.clear();
    SkippedFiles before;
    before.NotUtf8 = 2;
    r = AddFilesToList(f.store, f.prefs, f.lists, IntakeBatch({pipe}, before), host);
    QVERIFY(!r.Result);
    QCOMPARE(f.notifications, QStringList{"0 files added. | 1 skipped: not a regular file.\n"
                                          "2 skipped: name is not valid UTF-8."});

    QVERIFY(QFile::remove(file));
    QVERIFY(!tmp.makeFifo("v/file.mkv").isEmpty());
    QVERIFY(ScanMediaFacts(f.store, {}));
    QCOMPARE(f.column("SELECT error FROM rename_files"), QStringList{FFprobeFailedText});
    // FFprobe was asked about the regular file only, before it became a FIFO.
    QCOMPARE(testsupport::loggedLines(log), QStringList{file});
}

void TestIntakeBatch::batchCountsAndDuplicates() {
    MatchFixture f;
    QVERIFY(f.ok());
    TempFolder tmp;
    const QStringList files{tmp.writeFile("v/a.mkv"), tmp.writeFile("v/b.mkv"), tmp.writeFile("v/c.mkv")};
    FileIntakeHost host;
    QStringList progress;
    host.Progress = [&](int i, int n) { progress << QStringLiteral("%1/%2").arg(i).arg(n); };

    FileIntakeResult r = AddFilesToList(f.store, f.prefs, f.lists, files, host);
    QVERIFY(r.Result);
    QCOMPARE(r.Added, 3);
    QCOMPARE(progress, QStringList({"1/3", "2/3", "3/3"}));
    QCOMPARE(f.notifications.value(0), "3 files added. | ");
    QCOMPARE(f.column("SELECT row || '|' || cleanfilename || '|' || (error IS NOT NULL) FROM rename_files "
                      "ORDER BY row"),
             QStringList({"0|a|1", "1|b|1", "2|c|1"}));

    // Again, with a new file and a path spelled another way: the cleaned path is a duplicate.
    const QString d = tmp.writeFile("v/d.mkv");
    f.notifications.clear();
    r = AddFilesToList(f.store, f.prefs, f.lists, QStringList{files[0], tmp.path("v/./b.mkv"), d}, host);
    QVERIFY(r.Result);
    QCOMPARE(f.notifications.value(0), "1 file added, 2 duplicates skipped. | ");
    f.notifications.clear();
    r = AddFilesToList(f.store, f.prefs, f.lists, QStringList{d}, host);
    QVERIFY(r.Result);
    QCOMPARE(r.Added, 0);
    QCOMPARE(f.notifications.value(0), "0 files added, 1 duplicate skipped. | ");
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_files").toInt(), 4);

    // An empty batch does nothing at all.
    f.notifications.clear();
    QVERIFY(!AddFilesToList(f.store, f.prefs, f.lists, QStringList{}, host).Result);
    QVERIFY(f.notifications.isEmpty());
}

void TestIntakeBatch::warningBeforeAutoDetection() {
    MatchFixture f;
    QVERIFY(f.ok());
    TempFolder tmp;
    QCOMPARE(f.lists.AddEpisodes({1, 2, 3}, false, false), 3);
    f.addFile(tmp.writeFile("v/old.mkv"));
    f.prefs.AutoDetectShow = true;
    int asked = 0;
    FileIntakeHost host;
    host.ConfirmClearLists = [&] {
        ++asked;
        return false;
    };
    f.notifications.clear();
    FileIntakeResult r =
        AddFilesToList(f.store, f.prefs, f.lists, QStringList{tmp.writeFile("v/new.mkv")}, host);
    QVERIFY(!r.Result);
    QVERIFY(r.Cancelled);
    QCOMPARE(asked, 1);
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_files").toInt(), 1);
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes").toInt(), 3);
    QVERIFY(f.notifications.isEmpty());

    host.ConfirmClearLists = [&] {
        ++asked;
        return true;
    };
    r = AddFilesToList(f.store, f.prefs, f.lists, QStringList{tmp.path("v/new.mkv")}, host);
    QVERIFY2(r.Result, qPrintable(r.Error));
    QCOMPARE(asked, 2);
    // Both lists and their counters start again.
    QCOMPARE(f.column("SELECT fileid || '|' || cleanfilename FROM rename_files"), QStringList{"1|new"});
    QCOMPARE(f.value("SELECT COUNT(*) FROM rename_episodes").toInt(), 0);

    // Equal counts: no warning.
    QCOMPARE(f.lists.AddEpisodes({1}, false, false), 1);
    r = AddFilesToList(f.store, f.prefs, f.lists, QStringList{tmp.writeFile("v/other.mkv")}, host);
    QCOMPARE(asked, 2);
    QVERIFY(r.Result);
}

// Each file gets its own episode, the rows of both lists run from 0 and every file sits beside its
// episode, whatever order the files came in.
void TestIntakeBatch::autoDetectionPairsEachFile() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.addShow("TVDB", 73244, "The Office", "2005", true, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}));
    f.prefs.AutoDetectShow = true;
    TempFolder tmp;
    const QStringList files{
        tmp.writeFile("v/The.Office.S02E03.mkv"), tmp.writeFile("v/The.Office.S02E01.mkv"),
        tmp.writeFile("v/notes-without-episode.mkv"), tmp.writeFile("v/The.Office.S02E04.mkv")};
    FileIntakeHost host;
    host.AutoDetectFile = [&f](const QString& name, qint64 id) { AutoDetectFile(f.context, name, id); };
    const FileIntakeResult r = AddFilesToList(f.store, f.prefs, f.lists, files, host);
    QVERIFY2(r.Result, qPrintable(r.Error));
    QCOMPARE(
        f.column("SELECT rename_files.row || '|' || rename_files.cleanfilename || '|' || "
                 "COALESCE((SELECT episodes.airepisode || '@' || rename_episodes.row FROM rename_episodes "
                 "JOIN episodes USING (episodeid) WHERE rename_episodes.fileid=rename_files.fileid), '-') "
                 "FROM rename_files ORDER BY rename_files.row"),
        QStringList({"0|The.Office.S02E01|1@0", "1|The.Office.S02E03|3@1", "2|The.Office.S02E04|4@2",
                     "3|notes-without-episode|-"}));
    QVERIFY(f.searches.isEmpty());
}

// The order must not depend on how many languages a show is cached in: files 1, 2, 3 detected as
// episodes 10, 20, 21 each stay beside their own episode.
void TestIntakeBatch::renumberingWithAShowInTwoLanguages() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.run(
        {"INSERT INTO tvshows (providerid, provider, language, name, nameyear) VALUES "
         "(9, 'TVDB', 'en', 'Zeta', 'Zeta'), (9, 'TVDB', 'de', 'Alpha', 'Alpha')",
         "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, airseason, "
         "airepisode, title) VALUES (10, 10, 9, 'en', 'TVDB', 1, 10, 'Ten'), "
         "(20, 20, 9, 'en', 'TVDB', 2, 20, 'Twenty'), (21, 21, 9, 'de', 'TVDB', 2, 21, 'Einundzwanzig')",
         "INSERT INTO rename_files (fileid, cleanfilename, fullfilename, sorttext, row) VALUES "
         "(1, 'one', '/v/1', '', 5), (2, 'two', '/v/2', '', 6), (3, 'three', '/v/3', '', 7), "
         "(4, 'alone', '/v/4', '', 1)",
         "INSERT INTO rename_episodes (episodeid, title, row, fileid) VALUES "
         "(21, 'x', 3, 3), (10, 'x', 9, 1), (20, 'x', 4, 2)"}));
    QString error;
    QVERIFY2(RenumberListsAfterAutoDetect(f.store, error), qPrintable(error));
    QCOMPARE(f.column("SELECT fileid || '@' || row FROM rename_files ORDER BY row"),
             QStringList({"3@0", "1@1", "2@2", "4@3"}));
    // Episode 21 is listed under its own language's show name.
    QCOMPARE(f.column("SELECT episodeid || '@' || row || '>' || fileid FROM rename_episodes ORDER BY row"),
             QStringList({"21@0>3", "10@1>1", "20@2>2"}));
}

// The renumbering as plain statements: each list numbered in one window-function pass, each entry
// and file taking the number of its episode or file id. The fast renumbering must leave the same rows.
const QStringList OrderingStatements = {
    "UPDATE rename_episodes SET fileid=0 WHERE fileid<>0 AND (NOT EXISTS (SELECT 1 FROM rename_files "
    "WHERE rename_files.fileid=rename_episodes.fileid) OR EXISTS (SELECT 1 FROM rename_episodes AS other "
    "WHERE other.fileid=rename_episodes.fileid AND (other.row<rename_episodes.row OR "
    "(other.row=rename_episodes.row AND other.episodeid<rename_episodes.episodeid))))",
    "UPDATE rename_episodes SET row=ordered.n FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY paired DESC, "
    "showname, airseason, airepisode, oldrow, id) - 1 AS n FROM (SELECT listed.episodeid AS id, "
    "listed.fileid<>0 AS paired, listed.row AS oldrow, episodes.airseason AS airseason, "
    "episodes.airepisode AS airepisode, COALESCE((SELECT tvshows.name FROM tvshows WHERE "
    "tvshows.provider=episodes.provider AND tvshows.providerid=episodes.providerid AND "
    "tvshows.language=episodes.language), (SELECT MIN(tvshows.name) FROM tvshows WHERE "
    "tvshows.provider=episodes.provider AND tvshows.providerid=episodes.providerid)) AS showname "
    "FROM rename_episodes AS listed LEFT JOIN episodes ON episodes.episodeid=listed.episodeid)) AS ordered "
    "WHERE ordered.id=rename_episodes.episodeid",
    "UPDATE rename_files SET row=ordered.n FROM (SELECT files.fileid AS id, ROW_NUMBER() OVER (ORDER BY "
    "paired.row IS NOT NULL DESC, paired.row, files.sorttext, files.cleanfilename, files.fileid) - 1 AS n "
    "FROM rename_files AS files LEFT JOIN (SELECT fileid, row FROM rename_episodes WHERE fileid<>0) AS "
    "paired ON paired.fileid=files.fileid) AS ordered WHERE ordered.id=rename_files.fileid"};

void TestIntakeBatch::renumberingAsTheOrderingStatementsGive_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("oddLists");
    // Orderly lists: every entry has its own episode and file; odd ones add entries that share an
    // episode, a file or a row, files that are gone, episodes that are not stored and rows that are
    // not numbers.
    for (const quint32 seed : {1u, 2u, 3u}) {
        QTest::addRow("orderly %u", seed) << seed << false;
        QTest::addRow("odd %u", seed) << seed << true;
    }
}

void TestIntakeBatch::renumberingAsTheOrderingStatementsGive() {
    QFETCH(quint32, seed);
    QFETCH(bool, oddLists);
    MatchFixture f;
    QVERIFY(f.ok());
    // Zeta is cached in two languages under two names; Mid in one; Nameless has no name in English
    // and one in French; Uncached has episodes but no show row. Episodes in Spanish find no show row
    // in their own language.
    QVERIFY(f.run({"DELETE FROM rename_episodes", "DELETE FROM rename_files", "DELETE FROM rename_linked",
                   "INSERT INTO tvshows (providerid, provider, language, name, nameyear) VALUES "
                   "(901, 'TVDB', 'en', 'Zeta', 'Zeta'), (901, 'TVDB', 'de', 'Alpha', 'Alpha'), "
                   "(902, 'TVMAZE', 'en', 'Mid', 'Mid'), (903, 'TMDB', 'en', NULL, NULL), "
                   "(903, 'TMDB', 'fr', 'Gamma', 'Gamma')"}));
    QRandomGenerator random(seed);
    const QList<std::pair<QString, int>> shows{{"TVDB", 901}, {"TVMAZE", 902}, {"TMDB", 903}, {"TVDB", 904}};
    const QStringList languages{"en", "de", "fr", "es"};
    constexpr int Episodes = 120, Files = 150;
    for (int id = 1000; id < 1000 + Episodes; ++id) {
        const auto& [provider, providerId] = shows[random.bounded(int(shows.size()))];
        QVERIFY(f.store.exec("INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, "
                             "provider, airseason, airepisode, title) VALUES (?, ?, ?, ?, ?, ?, ?, 't')",
                             {id, id, providerId, languages[random.bounded(int(languages.size()))], provider,
                              random.bounded(1, 4), random.bounded(1, 6)}));
    }
    const QStringList sortTexts{"a", "b", "b", "c", QString()};
    for (int id = 1; id <= Files; ++id)
        QVERIFY(f.store.exec(
            "INSERT INTO rename_files (fileid, cleanfilename, fullfilename, sorttext, row) "
            "VALUES (?, ?, ?, ?, ?)",
            {id, QStringLiteral("name %1").arg(random.bounded(20)), QStringLiteral("/v/%1.mkv").arg(id),
             sortTexts[random.bounded(5)],
             oddLists && random.bounded(10) == 0 ? QVariant("x") : QVariant(random.bounded(Files))}));
    // The entries as auto-detection appends them (episode ids in any order, each file paired once),
    // with entries of no file among them.
    QList<int> episodeIds;
    for (int id = 1000; id < 1000 + Episodes; ++id)
        episodeIds.insert(random.bounded(int(episodeIds.size()) + 1), id);
    for (int i = 0; i < episodeIds.size(); ++i) {
        int episodeId = episodeIds[i];
        qint64 fileId = random.bounded(4) == 0 ? 0 : i + 1;
        int row = i;
        if (oddLists) {
            if (random.bounded(8) == 0)
                episodeId = episodeIds[random.bounded(i + 1)];
            if (random.bounded(8) == 0)
                episodeId = 5000 + random.bounded(3);
            if (random.bounded(6) == 0)
                fileId = random.bounded(Files + 10);
            if (random.bounded(6) == 0)
                row = random.bounded(i + 1);
        }
        QVERIFY(
            f.store.exec("INSERT INTO rename_episodes (episodeid, title, row, fileid) VALUES (?, 't', ?, ?)",
                         {episodeId, row, fileId}));
        if (random.bounded(10) == 0)
            QVERIFY(f.store.exec("INSERT OR IGNORE INTO rename_linked VALUES (?, ?)",
                                 {episodeId, 1000 + random.bounded(Episodes)}));
    }
    QVERIFY(f.run({"CREATE TEMP TABLE entries_before AS SELECT rowid AS id, row, fileid FROM rename_episodes",
                   "CREATE TEMP TABLE files_before AS SELECT fileid, row FROM rename_files"}));
    const QString entries =
        "SELECT rowid || '|' || episodeid || '@' || row || '>' || fileid FROM rename_episodes "
        "ORDER BY rowid";
    const QString files = "SELECT fileid || '@' || quote(row) FROM rename_files ORDER BY fileid";
    QVERIFY(f.run(OrderingStatements));
    const QStringList expectedEntries = f.column(entries), expectedFiles = f.column(files);

    QVERIFY(f.run(
        {"UPDATE rename_episodes SET row=(SELECT row FROM entries_before WHERE id=rename_episodes.rowid), "
         "fileid=(SELECT fileid FROM entries_before WHERE id=rename_episodes.rowid)",
         "UPDATE rename_files SET row=(SELECT row FROM files_before WHERE "
         "files_before.fileid=rename_files.fileid)"}));
    QString error;
    QVERIFY2(RenumberListsAfterAutoDetect(f.store, error), qPrintable(error));
    QCOMPARE(f.column(entries), expectedEntries);
    QCOMPARE(f.column(files), expectedFiles);
}

void TestIntakeBatch::popupLinksAndHistory() {
    QCOMPARE(AutoDetectLinkText("Name (2004)", "TVDB", 1234), "Name (2004) - TVDB:1234");
    QCOMPARE(HardLinksNotice(1), "Added 1 AutoDetect hard link");
    QCOMPARE(HardLinksNotice(2), "Added 2 AutoDetect hard links");
    QCOMPARE(HistoryNotice(1), "Added 1 AutoDetected Show to History");
    QCOMPARE(HistoryNotice(2), "Added 2 AutoDetected Shows to History");

    MatchFixture f;
    QVERIFY(f.ok());
    // Two files of Stargate (cached in two languages) and one of Alpha, all paired.
    QCOMPARE(f.lists.AddEpisodes({1, 2, 11}, false, false), 3);
    for (int i = 0; i < 3; ++i)
        f.addFile(QStringLiteral("/v/f%1.mkv").arg(i));
    QVERIFY(f.lists.RePair());
    QVERIFY(f.run({"UPDATE rename_files SET detectedtitle='stargate' WHERE row=0",
                   "UPDATE rename_files SET detectedtitle='stargate sg1' WHERE row=1",
                   "UPDATE rename_files SET detectedtitle='alpha' WHERE row=2",
                   "INSERT INTO autodetect_links VALUES ('alpha', 'Old - TVMAZE:1', 'TVMAZE', 1)"}));
    f.notifications.clear();
    QCOMPARE(AddAllCombosToHardlinks(f.store), 2);
    QCOMPARE(f.notifications, QStringList{"AutoDetect Hard Links | Added 2 AutoDetect hard links"});
    QCOMPARE(
        f.column("SELECT detectedshowtitle || '|' || linked_showtitle || '|' || linked_provider || '|' || "
                 "linked_providerid FROM autodetect_links ORDER BY 1"),
        QStringList({"alpha|Old - TVMAZE:1|TVMAZE|1",
                     "stargate sg1|Stargate SG-1 (1997) - TVDB:72449|TVDB|72449",
                     "stargate|Stargate SG-1 (1997) - TVDB:72449|TVDB|72449"}));
    f.notifications.clear();
    QCOMPARE(AddAllCombosToHardlinks(f.store), 0);
    QVERIFY(f.notifications.isEmpty());

    QCOMPARE(AddAllCombosToHistory(f.store), 2);
    QCOMPARE(f.notifications, QStringList{"AutoDetect History | Added 2 AutoDetected Shows to History"});
    QCOMPARE(f.column("SELECT provider || '|' || providerid || '|' || nameyear FROM history ORDER BY 1"),
             QStringList({"TVDB|72449|Stargate SG-1 (1997) [TVDB]", "TVMAZE|501|Alpha (2020) [TVMAZE]"}));
    QCOMPARE(GetDetectedTitle(f.store, f.value("SELECT fileid FROM rename_files WHERE row=2").toLongLong()),
             "alpha");
    QCOMPARE(GetDetectedTitle(f.store, -1), "");

    // Only a listed file that exists is offered for opening.
    TempFolder tmp;
    const QString onDisk = tmp.writeFile("v/here.mkv");
    const qint64 here = f.addFile(onDisk);
    QCOMPARE(ListedFileOnDisk(f.store, here), onDisk);
    QCOMPARE(ListedFileOnDisk(f.store, f.value("SELECT fileid FROM rename_files WHERE row=0").toLongLong()),
             "");
    QCOMPARE(ListedFileOnDisk(f.store, -1), "");
}

void TestIntakeBatch::probeFailuresAreCounted() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(SetFFprobePath(testsupport::findProgram("ffprobe")));
    f.prefs.EnableFFprobe = true;
    TempFolder tmp;
    FileIntakeHost host;
    const FileIntakeResult r = AddFilesToList(
        f.store, f.prefs, f.lists,
        QStringList{tmp.writeFile("v/a.mkv", "not media"), tmp.writeFile("v/b.mkv", "nor this")}, host);
    QCOMPARE(r.NoMediaInfo, 2);
    QCOMPARE(f.notifications.value(0), "2 files added. | 2 had no media info.");
    QCOMPARE(f.column("SELECT error FROM rename_files"), QStringList({FFprobeFailedText, FFprobeFailedText}));
}

// Only files without codec facts are probed; a probe's old failure text goes, the auto-detection log stays.
void TestIntakeBatch::scanProbesOnlyFilesWithoutFacts() {
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(SetFFprobePath(testsupport::findProgram("ffprobe")));
    TempFolder tmp;
    const QString first = tmp.path("v/first.mkv");
    const QString third = tmp.path("v/third.mkv");
    QVERIFY(tmp.mkdir("v"));
    for (const QString& file : {first, third})
        QVERIFY(testsupport::makeMedia(
            file, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=5:duration=0.4", "-c:v", "mpeg4"}));
    const qint64 one = f.addFile(first);
    const qint64 two = f.addFile(tmp.writeFile("v/second.mkv", "not probed again"));
    const qint64 three = f.addFile(third);
    QVERIFY(f.run({QString("UPDATE rename_files SET videocodec='H264' WHERE fileid=%1").arg(two),
                   QString("UPDATE rename_files SET error='%1\r\nAUTODETECT LOG:\r\nkept' WHERE fileid=%2")
                       .arg(FFprobeFailedText)
                       .arg(three)}));
    QStringList progress;
    QVERIFY(
        ScanMediaFacts(f.store, [&](int i, int n) { progress << QStringLiteral("%1/%2").arg(i).arg(n); }));
    QCOMPARE(progress, QStringList({"1/3", "2/3", "3/3"}));
    QCOMPARE(f.column(QString("SELECT videocodec || '|' || COALESCE(videoresolution, '') || '|' || "
                              "COALESCE(error, '') FROM rename_files "
                              "WHERE fileid IN (%1, %2, %3) ORDER BY row")
                          .arg(one)
                          .arg(two)
                          .arg(three)),
             QStringList({"MPEG4|320x240|", "H264||", "MPEG4|320x240|\r\nAUTODETECT LOG:\r\nkept"}));
}

TALLOWMERE_TEST_MAIN(TestIntakeBatch)
#include "test_intake_batch.moc"
