// File intake driven through the program's windows: the folder dialog, drops, the busy window, the
// Selected Files popup, the three status labels and the media facts scan with the real FFprobe.

#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "engine/selectedlists.h"
#include "services/ffprobe.h"
#include "services/notify.h"
#include "support/dialogkeys.h"
#include "support/mediafiles.h"
#include "support/modalanswer.h"
#include "support/programstartup.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/autodetectlog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Receives the URLs the desktop opener is asked to open, so that no program starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Records every dialog that is shown and rejects it as soon as its event loop runs, so that a dialog
// that should not open fails the test at once instead of waiting for input.
class DialogCatcher : public QObject {
public:
    DialogCatcher() { qApp->installEventFilter(this); }
    ~DialogCatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                shown << dialog->windowTitle();
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        return false;
    }
};

// Records each new text of a label while the program pumps events (a zero timer runs at every pump).
class CaptionLog {
public:
    explicit CaptionLog(std::function<QString()> read) : m_read(std::move(read)) {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const QString text = m_read();
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        });
        m_timer.start(0);
    }
    QStringList texts;

private:
    std::function<QString()> m_read;
    QTimer m_timer;
};

// Records the text of a label at each of its paints, once while it stays the same.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != m_label->text()))
            texts << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
};

// A clock for the pacing of progress captions that moves on by step at each reading.
std::function<qint64()> steppingClock(qint64 step) {
    return [step, now = qint64(0)]() mutable { return now += step; };
}

} // namespace

class TestIntakeWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;
    QStringList m_notifications;

    QStringList column(const QString& sql) {
        QStringList values;
        QSqlQuery q = w->store().newQuery();
        if (!q.exec(sql))
            return {QStringLiteral("query failed: ") + sql};
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    int fileRows() const { return w->sgSelectedFiles->rowCount() - w->sgSelectedFiles->FixedRows(); }

    // "Harbour Lights" (2019) cached in English with season 1, episodes 1 to 6, fresh.
    void cacheShow() {
        Store& store = w->store();
        ShowRow show;
        show.provider = QStringLiteral("TVDB");
        show.providerid = 81189;
        show.language = QStringLiteral("en");
        show.name = QStringLiteral("Harbour Lights");
        show.nameyear = QStringLiteral("Harbour Lights (2019)");
        show.firstairedyear = QStringLiteral("2019");
        QList<EpisodeRow> episodes;
        for (int n = 1; n <= 6; ++n) {
            EpisodeRow e;
            e.provider = show.provider;
            e.providerid = show.providerid;
            e.providerepisodeid = 8118900 + n;
            e.language = show.language;
            e.airseason = e.dvdseason = 1;
            e.airepisode = e.dvdepisode = e.airepisode_cont = e.dvdepisode_cont = n;
            e.airepisode_float = e.dvdepisode_float = n;
            e.title = QStringLiteral("Chapter %1").arg(n);
            episodes << e;
        }
        QVERIFY(ReplaceTVShow(store, show) && ReplaceEpisodes(store, episodes));
        QVERIFY(store.exec(QStringLiteral("UPDATE tvshows SET lastupdated_episodes=datetime('now')")));
        QVERIFY(store.commit());
        m_windows->prefs().DataProviders = 4;
        SetDataProviders(m_windows->prefs(), 4);
        w->SetLanguageButton(w->FindLanguageIndex(QStringLiteral("en")));
    }

    // A small real video file, copied under the given names; each copy ends in its own marker.
    QStringList mediaFiles(const QStringList& names) {
        const QString master = m_tmp->path(QStringLiteral("master.mkv"));
        if (!QFile::exists(master) &&
            !testsupport::makeMedia(
                master, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=0.4", "-c:v", "mpeg4"}))
            return {};
        QFile source(master);
        if (!source.open(QIODevice::ReadOnly))
            return {};
        const QByteArray video = source.readAll();
        QStringList paths;
        for (const QString& name : names)
            paths << m_tmp->writeFile(name, video + name.toUtf8());
        return paths;
    }

    void drop(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        dropUrls(urls);
    }

    void dropUrls(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = w->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dropped);
    }

private slots:
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        TPrefs& p = m_windows->prefs();
        p.AutoDetectShow = false;
        p.AutoSortAddedFiles = false;
        p.EnableFFprobe = false;
        p.AutodetectAddToHistory = false;
        p.AutodetectAddToHardLinks = false;
        testsupport::plainRenameSettings(p, false);
        m_notifications.clear();
        SetNotificationHandler(
            [this](const NotificationRequest& r) { m_notifications << r.title + " | " + r.message; });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void cleanup() {
        testsupport::restoreNoticeHandlers();
        m_windows.reset();
        m_tmp.reset();
    }

    // Ctrl+Shift+O, a folder typed into the folder dialog: six episodes in sub-folders, taken in path
    // order, each beside its own episode; F9 gives them the default names on disk.
    void folderOfEpisodesRenamedByF9() {
        cacheShow();
        m_windows->prefs().AutoDetectShow = true;
        const QStringList files =
            mediaFiles({"tv/b/Harbour.Lights.S01E04.mkv", "tv/a/Harbour.Lights.S01E02.mkv",
                        "tv/a/Harbour.Lights.S01E06.mkv", "tv/b/harbour lights 1x01.mkv",
                        "tv/c/Harbour.Lights.S01E05.MKV", "tv/a/Harbour.Lights.S01E03.mkv"});
        QCOMPARE(files.size(), 6);
        CaptionLog header([this] { return w->HeaderSelectedFiles->text(); });

        QString title;
        const testsupport::ModalAnswer state([&](QWidget* dialog) {
            title = dialog->windowTitle();
            testsupport::typeAndEnter(dialog, m_tmp->path("tv"));
        });
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(state.answered, 1);
        QVERIFY(!state.stuck);
        QCOMPARE(title, QStringLiteral("Add Directory"));
        QVERIFY(!w->IsBusy());
        // The caption of each file shows at its pump; a busy machine may let a pump pass before the timer.
        const QStringList importing =
            header.texts.filter(QRegularExpression(QStringLiteral("^Importing File [1-6] of 6$")));
        QVERIFY2(!importing.isEmpty(), qPrintable(header.texts.join(", ")));
        QCOMPARE(w->HeaderSelectedFiles->text(), QStringLiteral("Selected Files"));
        QCOMPARE(m_notifications.value(0), "6 files added. | ");

        // Every file sits beside its own episode, in episode order.
        QCOMPARE(column("SELECT rename_files.row || ' ' || episodes.airepisode || ' ' || "
                        "rename_files.cleanfilename FROM rename_files JOIN rename_episodes ON "
                        "rename_episodes.fileid=rename_files.fileid AND rename_episodes.row=rename_files.row "
                        "JOIN episodes ON episodes.episodeid=rename_episodes.episodeid "
                        "ORDER BY rename_files.row"),
                 QStringList({"0 1 harbour lights 1x01", "1 2 Harbour.Lights.S01E02",
                              "2 3 Harbour.Lights.S01E03", "3 4 Harbour.Lights.S01E04",
                              "4 5 Harbour.Lights.S01E05", "5 6 Harbour.Lights.S01E06"}));
        QCOMPARE(fileRows(), 6);
        QCOMPARE(w->sgSelectedEpisodes->rowCount() - w->sgSelectedEpisodes->FixedRows(), 6);

        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F9);
        QVERIFY(!w->IsBusy());
        QCOMPARE(w->RenameResults.size(), 6);
        const QStringList from{"tv/b/harbour lights 1x01.mkv",   "tv/a/Harbour.Lights.S01E02.mkv",
                               "tv/a/Harbour.Lights.S01E03.mkv", "tv/b/Harbour.Lights.S01E04.mkv",
                               "tv/c/Harbour.Lights.S01E05.MKV", "tv/a/Harbour.Lights.S01E06.mkv"};
        for (int n = 1; n <= 6; ++n) {
            const QString folder = from[n - 1].section(u'/', 0, 1);
            const QString extension = from[n - 1].section(u'.', -1).toLower();
            const QString renamed =
                QStringLiteral("%1/Harbour Lights (2019) - 01x%2 - Chapter %3.%4")
                    .arg(folder, QString::number(n).rightJustified(2, u'0'), QString::number(n), extension);
            QVERIFY2(QFile::exists(m_tmp->path(renamed)),
                     qPrintable(renamed + " in " + QDir(m_tmp->path(folder)).entryList().join(", ")));
            QVERIFY(m_tmp->readFile(renamed).endsWith(from[n - 1].toUtf8()));
            QVERIFY(!QFile::exists(m_tmp->path(from[n - 1])));
        }
    }

    // A drop of a file, a folder and a text file; the same drop again gives only duplicates. While the
    // intake runs, a drop and another intake are refused.
    void dropOnTheWindow() {
        const QStringList files = {m_tmp->writeFile("in/a.mkv", "a"), m_tmp->writeFile("in/sub/b.MP4", "b"),
                                   m_tmp->writeFile("in/sub/deeper/c.webm", "c")};
        const QString single = m_tmp->writeFile("single.avi", "s");
        const QString text = m_tmp->writeFile("notes.txt", "t");
        const QString late = m_tmp->writeFile("late/late.mkv", "l");

        bool busy = false, refusedAdd = false;
        DialogCatcher dialogs;
        QTimer::singleShot(0, this, [&] {
            busy = w->IsBusy();
            drop({late});
            QTest::mouseClick(w->btnAddFile, Qt::LeftButton);
            QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
            refusedAdd = !w->AddFilesToList({late});
        });
        drop({single, m_tmp->path("in"), text});
        QVERIFY(busy);
        QCOMPARE(dialogs.shown, QStringList());
        QVERIFY(refusedAdd);
        QVERIFY(w->isVisible());
        QVERIFY(!w->IsBusy());
        QCOMPARE(m_notifications, QStringList{"4 files added. | "});
        QCOMPARE(column("SELECT fullfilename FROM rename_files ORDER BY row"),
                 QStringList({single, files[0], files[1], files[2]}));
        QCOMPARE(fileRows(), 4);

        m_notifications.clear();
        drop({text, single});
        QCOMPARE(m_notifications, QStringList{"0 files added, 1 duplicate skipped. | "});
        m_notifications.clear();
        drop({text});
        QVERIFY(m_notifications.isEmpty());
        QCOMPARE(fileRows(), 4);
    }

    // With probing on, a dropped folder holding a FIFO, a socket, two names that are not UTF-8 and a
    // video: only the video is listed, the notice counts the rest, and nothing waits on the FIFO. The
    // same names dropped one by one are counted, and nothing is stored under a name that does not
    // exist. Add Files with the FIFO chosen adds nothing, and the notice says why.
    void onlyRegularFilesWithUtf8NamesAreTaken() {
        const QString log = m_tmp->path("probed.txt");
        QVERIFY(SetFFprobePath(testsupport::writeLoggingFFprobe(m_tmp->path("bin/ffprobe"), log)));
        m_windows->prefs().EnableFFprobe = true;
        const QStringList video = mediaFiles({"in/Good.S01E01.mkv"});
        QCOMPARE(video.size(), 1);
        const QString pipe = m_tmp->makeFifo("in/Pipe.S01E03.mkv");
        QVERIFY(!pipe.isEmpty());
        QVERIFY(!m_tmp->makeSocket("in/Socket.S01E04.mkv").isEmpty());
        const QList<QByteArray> badNames{"in/bad\xff\xfe.S01E02.mkv", "in/bad\xfe\xff.S01E02.mkv"};
        QList<QUrl> urls;
        for (const QByteArray& name : badNames) {
            QVERIFY(m_tmp->writeRawName(name));
            const QByteArray path = QFile::encodeName(m_tmp->path()) + '/' + name;
            urls << QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
        }
        urls << QUrl::fromLocalFile(pipe);

        drop({m_tmp->path("in")});
        QCOMPARE(column("SELECT fullfilename FROM rename_files"), video);
        QCOMPARE(m_notifications, QStringList{"1 file added. | 2 skipped: not a regular file.\n"
                                              "2 skipped: name is not valid UTF-8."});

        m_notifications.clear();
        dropUrls(urls);
        QCOMPARE(column("SELECT fullfilename FROM rename_files"), video);
        QCOMPARE(m_notifications, QStringList{"0 files added. | 1 skipped: not a regular file.\n"
                                              "2 skipped: name is not valid UTF-8."});

        m_notifications.clear();
        const testsupport::ModalAnswer state(
            [&](QWidget* dialog) { testsupport::typeAndEnter(dialog, pipe); });
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(state.answered, 1);
        QVERIFY(!state.stuck);
        QCOMPARE(column("SELECT fullfilename FROM rename_files"), video);
        QCOMPARE(m_notifications, QStringList{"0 files added. | 1 skipped: not a regular file."});
        // FFprobe was asked about the video only.
        QCOMPARE(testsupport::loggedLines(log), video);
    }

    // Links in a library folder lead to files kept elsewhere: dropped, a link to a file and the files of
    // a link to a folder are listed under the links' paths (the loop and the second name inside stay
    // out, a dangling link is counted), and F9 renames the links, not what they lead to.
    void droppedLinksAreTakenAsDelivered() {
        cacheShow();
        m_windows->prefs().AutoDetectShow = true;
        const QStringList files =
            mediaFiles({"store/Harbour.Lights.S01E01.mkv", "store/s2/Harbour.Lights.S01E02.mkv"});
        QCOMPARE(files.size(), 2);
        QVERIFY(m_tmp->mkdir("library"));
        QVERIFY(QFile::link(m_tmp->path("store/s2"), m_tmp->path("store/s2/loop")));
        QVERIFY(QFile::link(files[0], m_tmp->path("store/s2/again.mkv")));
        QVERIFY(QFile::link(files[0], m_tmp->path("library/Harbour.Lights.S01E01.mkv")));
        QVERIFY(QFile::link(m_tmp->path("store/s2"), m_tmp->path("library/season")));
        QVERIFY(QFile::link(m_tmp->path("gone.mkv"), m_tmp->path("library/dangling.mkv")));
        drop({m_tmp->path("library/Harbour.Lights.S01E01.mkv"), m_tmp->path("library/season"),
              m_tmp->path("library/dangling.mkv")});
        QCOMPARE(column("SELECT fullfilename FROM rename_files ORDER BY row"),
                 QStringList({m_tmp->path("library/Harbour.Lights.S01E01.mkv"),
                              m_tmp->path("library/season/Harbour.Lights.S01E02.mkv")}));
        QCOMPARE(m_notifications.value(0), "2 files added. | 1 skipped: not a regular file.");

        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F9);
        QVERIFY(!w->IsBusy());
        const QFileInfo link(m_tmp->path("library/Harbour Lights (2019) - 01x01 - Chapter 1.mkv"));
        QVERIFY2(link.isSymLink(), qPrintable(QDir(m_tmp->path("library")).entryList().join(", ")));
        QCOMPARE(link.symLinkTarget(), files[0]);
        QVERIFY(QFile::exists(files[0]));
        QVERIFY(QFile::exists(m_tmp->path("library/season/Harbour Lights (2019) - 01x02 - Chapter 2.mkv")));
    }

    // The count of the intake is painted when a paint interval has passed since the last paint, and
    // for the last file whatever the clock says.
    void progressCaptionPacedByItsClock_data() {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QStringList>("painted");
        QStringList everyFile;
        for (int n = 1; n <= 8; ++n)
            everyFile << QStringLiteral("Importing File %1 of 8").arg(n);
        QTest::newRow("clock standing") << qint64(0) << QStringList{"Importing File 8 of 8"};
        QTest::newRow("an interval per reading") << TBCLabel::ProgressInterval << everyFile;
    }
    void progressCaptionPacedByItsClock() {
        QFETCH(qint64, step);
        QFETCH(QStringList, painted);
        for (int n = 1; n <= 8; ++n)
            m_tmp->writeFile(QStringLiteral("many/file %1.mkv").arg(n), QByteArray::number(n));
        w->HeaderSelectedFiles->Clock = steppingClock(step);
        const PaintedTexts header(w->HeaderSelectedFiles);
        drop({m_tmp->path("many")});
        QCOMPARE(header.texts.filter(QRegularExpression(QStringLiteral("^Importing File"))), painted);
        QCOMPARE(header.texts.first(), QStringLiteral("Importing Video File(s)"));
        QCOMPARE(header.texts.last(), QStringLiteral("Selected Files"));
        QCOMPARE(m_notifications, QStringList{"8 files added. | "});
        QCOMPARE(fileRows(), 8);
    }

    // Every line auto-detection writes reaches the log window, in order, whether the window is opened
    // after the intake (F3), was open all along or opens while the intake runs; the lines are put into
    // the text area together, never one change of the text per line, so a hidden log is not touched.
    void autoDetectLogShowsEveryLine_data() {
        QTest::addColumn<QString>("opened");
        QTest::newRow("after the intake") << "after";
        QTest::newRow("all along") << "before";
        QTest::newRow("during the intake") << "during";
    }
    void autoDetectLogShowsEveryLine() {
        QFETCH(QString, opened);
        cacheShow();
        m_windows->prefs().AutoDetectShow = true;
        for (const char* name : {"tv/Harbour.Lights.S01E03.mkv", "tv/Harbour.Lights.S01E01.mkv",
                                 "tv/holiday.mkv", "tv/b/harbour lights 1x02.mkv",
                                 "tv/b/Harbour.Lights.S01E03.mkv", "tv/c/Harbour.Lights.S01E06.mkv"})
            m_tmp->writeFile(QLatin1String(name), name);
        TfmAutoDetectLog* log = m_windows->fmAutoDetectLog();
        // Every file paints its count, so the intake handles events after each file.
        w->HeaderSelectedFiles->Clock = steppingClock(TBCLabel::ProgressInterval);
        if (opened == "before")
            w->ShowAutoDetectLog();
        int changes = 0;
        connect(log->MemoLog->document(), &QTextDocument::contentsChange, this, [&changes] { ++changes; });

        QStringList lines;
        QString shownWhenOpened;
        bool untouchedWhileHidden = true;
        w->selectedLists().Host.AddAutoDetectLog = [&](const QString& line) {
            lines << line;
            w->AddAutoDetectLog(line);
            if (opened == "during" && lines.size() == 12) {
                w->ShowAutoDetectLog();
                shownWhenOpened = log->MemoLog->toPlainText();
            }
            if (!log->isVisible() && !log->MemoLog->document()->isEmpty())
                untouchedWhileHidden = false;
        };
        drop({m_tmp->path("tv")});
        QCOMPARE(m_notifications, QStringList{"6 files added. | "});
        QVERIFY(untouchedWhileHidden);
        const auto shown = [](QStringList part) { return part.join(u'\n').replace("\r\n", "\n"); };
        if (opened == "during")
            QCOMPARE(shownWhenOpened, shown(lines.mid(0, 12)));
        if (opened == "after") {
            QVERIFY(log->MemoLog->document()->isEmpty());
            QTest::keyClick(w, Qt::Key_F3);
            QVERIFY(log->isVisible());
        }
        QTRY_COMPARE(log->MemoLog->toPlainText(), shown(lines));
        // Each file writes several lines; the text changed about once per file, not once per line.
        QVERIFY(lines.filter("FILE: ").size() == 6 && lines.size() > 6 * 4);
        QVERIFY2(changes < lines.size() / 4, qPrintable(QString::number(changes)));
        QCOMPARE(column("SELECT rename_files.cleanfilename || ' ' || COALESCE(episodes.airepisode, '-') FROM "
                        "rename_files "
                        "LEFT JOIN rename_episodes ON rename_episodes.fileid=rename_files.fileid "
                        "LEFT JOIN episodes ON episodes.episodeid=rename_episodes.episodeid "
                        "ORDER BY rename_files.row"),
                 QStringList({"Harbour.Lights.S01E01 1", "harbour lights 1x02 2", "Harbour.Lights.S01E03 3",
                              "Harbour.Lights.S01E06 6", "holiday -", "Harbour.Lights.S01E03 -"}));
    }

    // Each label's hint starts with what it toggles and its state now, then explains the setting.
    void statusLabelHints_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("AutoDetect") << "lblAutoDetectEnabled"
                                    << "AutoDetect" << QStringList{"\"*\"",
                                                                   "hard link",
                                                                   "stored locally",
                                                                   "online",
                                                                   "aired season and episode numbers",
                                                                   "disables AutoSort"};
        QTest::newRow("AutoSort") << "lblAutoSortEnabled"
                                  << "AutoSort"
                                  << QStringList{"season and episode numbers only", "disables AutoDetect"};
        QTest::newRow("CodecDetect") << "lblCodecDetect"
                                     << "CodecDetect" << QStringList{"FFprobe", "%R"};
    }

    void statusLabelHints() {
        QFETCH(QString, label);
        QFETCH(QString, setting);
        QFETCH(QStringList, mentions);
        auto* status = w->findChild<QLabel*>(label);
        QVERIFY(status);
        const auto lines = [status] { return status->toolTip().split(u'\n'); };
        QCOMPARE(lines().mid(0, 2), QStringList({"Toggle " + setting + " ON and OFF", setting + " is OFF"}));
        for (const QString& mention : mentions)
            QVERIFY2(status->toolTip().contains(mention), qPrintable(mention));
        QTest::mouseClick(status, Qt::LeftButton);
        QCOMPARE(lines().value(1), setting + " is ON");
        QVERIFY(lines().size() > 4);
    }

    // The popup exists only while auto-detection is on; its commands' enablement, the clipboard
    // commands and the opener, which gets a local-file URL of the selected file.
    void selectedFilesPopup() {
        cacheShow();
        const QStringList files =
            mediaFiles({"v/Harbour.Lights.S01E01.mkv", "v/Harbour.Lights.S01E02.mkv", "v/unknown.mkv"});
        QCOMPARE(files.size(), 3);
        m_windows->prefs().AutoDetectShow = true;
        drop(files);
        QCOMPARE(fileRows(), 3);

        // Off: no menu on a context click.
        QTest::mouseClick(w->lblAutoDetectEnabled, Qt::LeftButton);
        QVERIFY(!m_windows->prefs().AutoDetectShow);
        QCOMPARE(w->sgSelectedFiles->contextMenuPolicy(), Qt::NoContextMenu);
        emit w->sgSelectedFiles->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!w->menuSelectedFiles->isVisible());
        QTest::mouseClick(w->lblAutoDetectEnabled, Qt::LeftButton);
        QVERIFY(m_windows->prefs().AutoDetectShow);
        QCOMPARE(w->sgSelectedFiles->contextMenuPolicy(), Qt::CustomContextMenu);

        const auto popup = [this] {
            emit w->sgSelectedFiles->customContextMenuRequested(QPoint(5, 5));
            const bool shown = w->menuSelectedFiles->isVisible();
            w->menuSelectedFiles->hide();
            return shown;
        };
        const auto enabled = [this] {
            QStringList names;
            for (QAction* a : w->menuSelectedFiles->actions())
                if (a->isEnabled() && !a->isSeparator())
                    names << a->objectName();
            return names;
        };
        w->sgSelectedFiles->UnselectAll();
        QVERIFY(popup());
        QCOMPARE(enabled(),
                 QStringList({"menuFiles_AddAllCombosToHardlinks", "menuFiles_AddAllCombosToHistory"}));

        // Row 2 is the unknown file, without an episode beside it.
        QCOMPARE(w->sgSelectedFiles->Cells(0, 2), QStringLiteral("unknown"));
        w->sgSelectedFiles->SetSelected(2, true);
        QVERIFY(popup());
        QCOMPARE(enabled(), QStringList({"menuFiles_OpenFile", "menuFiles_AddAllCombosToHardlinks",
                                         "menuFiles_CopyDetectedTitle", "menuFiles_CopyLog",
                                         "menuFiles_AddComboToHistory", "menuFiles_AddAllCombosToHistory"}));
        w->sgSelectedFiles->SetSelected(2, false);
        w->sgSelectedFiles->SetSelected(1, true);
        QVERIFY(popup());
        QVERIFY2(enabled().contains("menuFiles_AddComboToHardlinks"), qPrintable(enabled().join(",")));

        // Row 1: episode 2, detected as "harbour lights".
        QGuiApplication::clipboard()->clear();
        w->menuFiles_CopyDetectedTitle->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("harbour lights"));
        w->menuFiles_CopyLog->trigger();
        const QString log = QGuiApplication::clipboard()->text();
        QVERIFY2(log.startsWith("FILE: \"Harbour.Lights.S01E02.mkv\"") && log.contains("AUTODETECT LOG:"),
                 qPrintable(log));
        QCOMPARE(log, log.trimmed());

        m_notifications.clear();
        w->menuFiles_AddComboToHardlinks->trigger();
        QCOMPARE(m_notifications, QStringList{"AutoDetect Hard Links | Added 1 AutoDetect hard link"});
        QCOMPARE(column("SELECT detectedshowtitle || '|' || linked_showtitle FROM autodetect_links"),
                 QStringList{"harbour lights|Harbour Lights (2019) - TVDB:81189"});
        w->menuFiles_AddAllCombosToHistory->trigger();
        QCOMPARE(column("SELECT nameyear FROM history"), QStringList{"Harbour Lights (2019) [TVDB]"});

        // Two selected rows: the single-row commands are off and the copy commands do nothing.
        w->sgSelectedFiles->SetSelected(0, true);
        QVERIFY(popup());
        QVERIFY(!enabled().contains("menuFiles_CopyLog"));
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        w->menuFiles_CopyLog->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

        UrlCatcher opener;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        w->sgSelectedFiles->UnselectAll();
        w->sgSelectedFiles->SetSelected(1, true);
        QVERIFY(popup());
        w->menuFiles_OpenFile->trigger();
        QCOMPARE(opener.urls, QList<QUrl>{QUrl::fromLocalFile(files[1])});
        // A file gone from the disk is not opened and not reported.
        QVERIFY(QFile::remove(files[1]));
        m_notifications.clear();
        w->menuFiles_OpenFile->trigger();
        QCOMPARE(opener.urls.size(), 1);
        QVERIFY(m_notifications.isEmpty());
    }

    // Clicks on the labels: AutoDetect and AutoSort exclude each other; CodecDetect switched on scans the
    // files without facts (the preferences window never opened shows the scan in its header), switched
    // off it scans nothing; both times the names are rebuilt.
    void statusLabelsAndScan() {
        const QString ffprobe = testsupport::findProgram(QStringLiteral("ffprobe"));
        QVERIFY(!ffprobe.isEmpty());
        QVERIFY(SetFFprobePath(ffprobe));
        TPrefs& p = m_windows->prefs();
        const auto state = [&p] {
            return QStringLiteral("%1%2%3")
                .arg(int(p.AutoDetectShow))
                .arg(int(p.AutoSortAddedFiles))
                .arg(int(p.EnableFFprobe));
        };
        QCOMPARE(state(), "000");
        QTest::mouseClick(w->lblAutoSortEnabled, Qt::LeftButton);
        QCOMPARE(state(), "010");
        QTest::mouseClick(w->lblAutoDetectEnabled, Qt::LeftButton);
        QCOMPARE(state(), "100");
        QTest::mouseClick(w->lblAutoDetectEnabled, Qt::LeftButton);
        QCOMPARE(state(), "000");
        QTest::mouseClick(w->lblAutoDetectEnabled, Qt::LeftButton);
        QTest::mouseClick(w->lblAutoSortEnabled, Qt::LeftButton);
        QCOMPARE(state(), "010");
        QTest::mouseClick(w->lblAutoSortEnabled, Qt::LeftButton);
        QCOMPARE(state(), "000");

        // Three files, the second with facts already.
        const QStringList files = mediaFiles({"v/one.mkv", "v/two.mkv", "v/three.mkv"});
        QCOMPARE(files.size(), 3);
        QVERIFY(w->AddFilesToList(files));
        QVERIFY(w->store().exec(
            QStringLiteral("UPDATE rename_files SET videocodec='H264' WHERE cleanfilename='two'")));
        QVERIFY(w->store().commit());

        // The preferences window's header shows the scan too, once that window is built.
        QVERIFY(!w->HeaderMetadataoptions);
        QVERIFY(m_windows->fmPreferences());
        QVERIFY(w->HeaderMetadataoptions);
        QVERIFY(!w->HeaderMetadataoptions->window()->isVisible());
        const QString idleHeader = w->HeaderMetadataoptions->text();
        CaptionLog label([this] { return w->lblCodecDetect->text(); });
        CaptionLog header([this] { return w->HeaderMetadataoptions->text(); });
        QTest::mouseClick(w->lblCodecDetect, Qt::LeftButton);
        QCOMPARE(state(), "001");
        QCOMPARE(label.texts, QStringList({"Scanning File 1/3", "Scanning File 2/3", "Scanning File 3/3"}));
        QCOMPARE(header.texts,
                 QStringList({"Scanning File 1/3 with FFprobe", "Scanning File 2/3 with FFprobe",
                              "Scanning File 3/3 with FFprobe"}));
        QCOMPARE(w->lblCodecDetect->text(), QStringLiteral("CodecDetect"));
        QCOMPARE(w->HeaderMetadataoptions->text(), idleHeader);
        QCOMPARE(column("SELECT cleanfilename || ' ' || videocodec || ' ' || COALESCE(videoresolution, '') "
                        "FROM rename_files ORDER BY row"),
                 QStringList({"one MPEG4 160x120", "two H264 ", "three MPEG4 160x120"}));

        // Off: no scan.
        QVERIFY(w->store().exec(
            QStringLiteral("UPDATE rename_files SET videocodec='' WHERE cleanfilename='two'")));
        QVERIFY(w->store().commit());
        label.texts.clear();
        QTest::mouseClick(w->lblCodecDetect, Qt::LeftButton);
        QCOMPARE(state(), "000");
        QVERIFY(label.texts.isEmpty());
        QCOMPARE(column("SELECT videocodec FROM rename_files WHERE cleanfilename='two'"), QStringList{""});

        // Quit before the scan's second file: the scan probes no more files and the window closes.
        bool busy = false;
        QTimer quit;
        QObject::connect(&quit, &QTimer::timeout, this, [&] {
            if (!w->lblCodecDetect->text().startsWith(QStringLiteral("Scanning File 2/")))
                return;
            quit.stop();
            busy = w->IsBusy();
            QTest::mouseClick(w->btnQuit, Qt::LeftButton);
        });
        quit.start(0);
        QTest::mouseClick(w->lblCodecDetect, Qt::LeftButton);
        QVERIFY(busy);
        QCOMPARE(column("SELECT videocodec FROM rename_files WHERE cleanfilename='two'"), QStringList{""});
        QVERIFY(!label.texts.contains(QStringLiteral("Scanning File 3/3")));
        QCOMPARE(w->lblCodecDetect->text(), QStringLiteral("CodecDetect"));
        QVERIFY(!w->IsBusy());
        QVERIFY(!w->isVisible());
    }

    // A Quit during the intake of many files ends it after the file it is on: the files taken so far
    // are listed and committed, no later one is, the header says so meanwhile and the window closes.
    void quitDuringIntake() {
        QStringList files;
        for (int n = 1; n <= 40; ++n)
            files << m_tmp->writeFile(QStringLiteral("many/file %1.mkv").arg(n, 2, 10, QLatin1Char('0')),
                                      QByteArray::number(n));
        int importingAtQuit = 0;
        QString captionAfterQuit;
        // Every file paints its count and handles events, however fast the files go.
        w->HeaderSelectedFiles->Clock = steppingClock(TBCLabel::ProgressInterval);
        QTimer quit;
        QObject::connect(&quit, &QTimer::timeout, this, [&] {
            static const QRegularExpression importing(QStringLiteral("^Importing File (\\d+) of 40$"));
            const QRegularExpressionMatch m = importing.match(w->HeaderSelectedFiles->text());
            if (!m.hasMatch() || m.captured(1).toInt() < 5)
                return;
            quit.stop();
            importingAtQuit = m.captured(1).toInt();
            QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
            captionAfterQuit = w->HeaderSelectedFiles->text();
        });
        quit.start(0);
        drop({m_tmp->path("many")});
        QVERIFY(importingAtQuit >= 5 && importingAtQuit < 40);
        // As committed on disk, read on a connection of its own.
        const QVariant committed = testsupport::queryValue(
            m_tmp->path(QStringLiteral("build/data/LocalData.sqlite3")),
            QStringLiteral(
                "SELECT group_concat(fullfilename, '|') FROM (SELECT fullfilename FROM rename_files "
                "ORDER BY row)"));
        QCOMPARE(committed.toString(), files.mid(0, importingAtQuit - 1).join(u'|'));
        QCOMPARE(captionAfterQuit, TBCLabel::QuittingCaption);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->IsBusy());
        QVERIFY(m_notifications.isEmpty());
    }
};

TALLOWMERE_TEST_MAIN(TestIntakeWindow)
#include "test_intake_window.moc"
