// The rename run's dialogs, summary, log, closing steps and extras.

#include "renamefixtures.h"
#include "support/testmain.h"

#include "engine/companions.h"
#include "services/fileutils.h"
#include "services/programstop.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

using namespace testsupport;

namespace {

// One message dialog as handed to the handler: caption, body text, icon kind and the buttons
// offered.
struct Dialog {
    QString caption, text;
    TMessageKind kind;
    MsgDlgButtons buttons;
};

// Records the dialogs and answers them with answer.
struct Dialogs {
    QList<Dialog> shown;
    // Defaults to OK, so a run that asks for confirmation goes ahead unless the test sets another
    // answer.
    int answer = mrOK;
    Dialogs() {
        // The handler is global and captures this, so a Dialogs must live longer than every dialog
        // the run shows.
        SetMessageDialogHandler([this](const QString& c, const QString& t, TMessageKind k, MsgDlgButtons b) {
            shown << Dialog{c, t, k, b};
            return answer;
        });
    }
    // Removing the handler keeps later tests from calling into a destroyed object.
    ~Dialogs() { SetMessageDialogHandler({}); }
};

// Builds a file row paired with an episode, with EpisodeID 100 + id. CleanFileName is the new base
// name without extension, and the run keeps the source's extension. FirstAired is written as
// "2020-03-0" followed by id, so id 1 gives 2020-03-01, and only ids 1 to 9 give a real date.
RenameRow pairedRow(int id, const QString& file, const QString& newName, qint64 show = 2000000000001) {
    RenameRow row;
    row.HasEpisode = true;
    row.EpisodeID = 100 + id;
    row.FileID = id;
    row.CleanFileName = newName;
    row.FullFileName = file;
    row.FirstAired = QStringLiteral("2020-03-0%1").arg(id);
    row.LongShowID = show;
    return row;
}

QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified();
}

} // namespace

class TestRenameRun : public QObject {
    Q_OBJECT
private slots:
    // With no file ids, the run must not start, show a dialog or touch the view, even with the
    // warning and summary switched on.
    void emptyListDoesNothing() {
        Dialogs dialogs;
        TestRenameData data;
        TestRenameExtras extras;
        TestRenameView view;
        RenameSettings settings;
        settings.ShowRenameWarning = true;
        settings.ShowRenameSummary = true;
        const RenameRunOutcome outcome = RunRename({}, settings, data, extras, view);
        QVERIFY(!outcome.started);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(view.events.isEmpty());
    }

    void warningAsksFirst_data() {
        QTest::addColumn<int>("answer");
        // The test treats every answer other than mrOK as a refusal of the warning.
        QTest::newRow("OK") << int(mrOK);
        QTest::newRow("Cancel or closed") << int(mrCancel);
    }
    void warningAsksFirst() {
        QFETCH(int, answer);
        TempFolder tmp;
        Dialogs dialogs;
        dialogs.answer = answer;
        TestRenameData data;
        data.rows.insert(1, pairedRow(1, tmp.writeFile("a.mkv", "A"), "New"));
        data.rows.insert(2, pairedRow(2, tmp.writeFile("b.mkv", "B"), "Newer"));
        TestRenameExtras extras;
        TestRenameView view;
        RenameSettings settings;
        settings.ShowRenameWarning = true;
        // The warning text counts the requested ids, 2 here, and must come before any file is
        // touched.
        const RenameRunOutcome outcome = RunRename({1, 2}, settings, data, extras, view);
        QVERIFY(!dialogs.shown.isEmpty());
        const Dialog& d = dialogs.shown.first();
        QCOMPARE(d.caption, QStringLiteral("Tallowmere"));
        QCOMPARE(d.text,
                 QStringLiteral("You are about to rename (at least) 2 files.\r\n\r\nAre you sure you want to "
                                "continue?"));
        QCOMPARE(d.kind, mkWarning);
        QCOMPARE(d.buttons, MsgDlgButtons(mbOK | mbCancel));
        QCOMPARE(outcome.started, answer == mrOK);
        // On OK, a.mkv is gone and Newer.mkv exists, so both rows ran. On Cancel, the sources stay
        // and the store gets no update.
        QCOMPARE(QFile::exists(tmp.path("a.mkv")), answer != mrOK);
        QCOMPARE(QFile::exists(tmp.path("Newer.mkv")), answer == mrOK);
        if (answer == mrOK)
            QCOMPARE(view.events, QStringList({"busy 2", "file 1 of 2", "file 2 of 2", "idle", "reload"}));
        else
            QVERIFY(view.events.isEmpty() && data.updates.isEmpty());
    }

    void summary_data() {
        QTest::addColumn<TRenamedFiles>("results");
        QTest::addColumn<bool>("similar");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("kind");
        // Field order is old name, new name, failed flag, message, is-media-file; skipped is a
        // result that did not fail and carries the SameName message.
        const TRenamedFile renamed{"a", "b", false, "", true};
        const TRenamedFile skipped{"a", "a", false, RenameMessages::SameName, true};
        const TRenamedFile failed{"a", "b", true, "x", true};
        // Turns a result into an extra file, one that is not a media file, so the summary counts
        // it apart from the media files.
        auto extra = [](TRenamedFile r) {
            r.IsMediaFile = false;
            return r;
        };
        // The caption counts media and extra results together, with the singular "File" for
        // exactly 1.
        QTest::newRow("one renamed") << TRenamedFiles{renamed} << false << "Attempted to rename 1 File"
                                     << "1 Media File." << int(mkInformation);
        // Only with similar-name renaming on and no extras does the text add that no extra files
        // were found; the first row has it off, and the line is absent there.
        QTest::newRow("no extra files")
            << TRenamedFiles{renamed, renamed} << true << "Attempted to rename 2 Files"
            << "2 Media Files.\r\nNo extra files found." << int(mkInformation);
        // Any failure makes the kind an error, even when a skip is also present.
        QTest::newRow("failed and skipped")
            << TRenamedFiles{renamed, failed, skipped} << false << "Attempted to rename 3 Files"
            << "3 Media Files: 1 failed, 1 skipped." << int(mkError);
        // Three results split into 1 media file and 2 extra files; a skipped extra with no failure
        // lowers the kind to a warning.
        QTest::newRow("skipped extra")
            << TRenamedFiles{renamed, extra(renamed), extra(skipped)} << true << "Attempted to rename 3 Files"
            << "1 Media File.\r\n2 Extra Files: 1 skipped." << int(mkWarning);
        // A single failed extra is enough for an error, and the media line then has no failure
        // counts.
        QTest::newRow("failed extra only")
            << TRenamedFiles{renamed, extra(failed)} << true << "Attempted to rename 2 Files"
            << "1 Media File.\r\n1 Extra File: 1 failed." << int(mkError);
    }
    void summary() {
        QFETCH(TRenamedFiles, results);
        QFETCH(bool, similar);
        QFETCH(QString, caption);
        QFETCH(QString, lines);
        QFETCH(int, kind);
        const RenameCounts counts = CountRenameResults(results);
        QCOMPARE(RenameSummaryCaption(counts), caption);
        // The text is always "Summary:", the count lines, then a fixed note, whatever the counts.
        QCOMPARE(RenameSummaryText(counts, similar),
                 "Summary: \r\n" + lines +
                     "\r\n\r\nNOTE:\r\n- Skipped files, often indicate that a file already had the same "
                     "name.\r\n- Failed files can be triggered several reason (wrong access rights, adding "
                     "METADATA "
                     "to invalid video files, conflicting files, etc.).");
        QCOMPARE(int(RenameSummaryKind(counts)), kind);
    }

    void logNameAndLines() {
        // The name uses zero-padded date and time fields, with dots in place of colons; 8:30:00
        // becomes 08.30.00.
        QCOMPARE(RenameLogName(QDateTime(QDate(2024, 3, 5), QTime(21, 7, 9))),
                 QStringLiteral("Tallowmere 2024-03-05 21.07.09.log"));
        QCOMPARE(RenameLogName(QDateTime(QDate(2024, 11, 25), QTime(8, 30, 0))),
                 QStringLiteral("Tallowmere 2024-11-25 08.30.00.log"));
        // Each record is one line. "FAILED:" is followed by two spaces, so its paths line up with
        // those after "RENAMED: " and "SKIPPED: ". A SameName skip has no arrow or target, and
        // other messages go in parentheses after the target.
        const TRenamedFiles results = {
            {"/v/a.mkv", "/v/b.mkv", false, "", true},
            {"/v/c.mkv", "/v/c.mkv", false, RenameMessages::SameName, true},
            {"/v/d.mkv", "/v/e.mkv", true, "Error: Destination File already exists", true},
            {"/v/d.srt", "/v/e.srt", true, RenameMessages::MainFailed, false},
            {QString("/v/line\nbreak\r\x1b[31m\x7f") + QChar(0x85) + "\t.mkv", "/v/f.mkv", false, "", true},
            {"/v/g.mkv", "/v/h.mkv", true, "Error:\nsecond line", true},
        };
        QCOMPARE(RenameLogLines(results),
                 QStringList({"RENAMED: /v/a.mkv -> /v/b.mkv",
                              "SKIPPED: /v/c.mkv - File skipped - Old Filename is the same as New Filename.",
                              "FAILED:  /v/d.mkv -> /v/e.mkv (Error: Destination File already exists)",
                              "SKIPPED: /v/d.srt -> /v/e.srt (File not renamed - Renaming original mediafile "
                              "failed.)",
                              "RENAMED: /v/line\\x0Abreak\\x0D\\x1B[31m\\x7F\\x85\\x09.mkv -> /v/f.mkv",
                              "FAILED:  /v/g.mkv -> /v/h.mkv (Error:\\x0Asecond line)"}));
    }

    // The log goes where the save dialog says; a cancelled dialog saves nothing. The summary comes
    // after it, and the lists are cleared when the setting says so.
    void logDialogSummaryAndLists_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("saved") << false;
        QTest::newRow("cancelled") << true;
    }
    void logDialogSummaryAndLists() {
        QFETCH(bool, cancel);
        TempFolder tmp;
        Dialogs dialogs;
        TestRenameData data;
        data.rows.insert(1, pairedRow(1, tmp.writeFile("v/a.mkv", "A"), "New"));
        TestRenameExtras extras;
        TestRenameView view;
        view.logFileName = cancel ? QString() : tmp.path("chosen.log");
        RenameSettings settings;
        settings.CreateLogFile = true;
        // AutoLog is on here but no AutoLogPath is set.
        settings.AutoLog = true; // without a path the dialog asks
        settings.ShowRenameSummary = true;
        settings.ClearListsAfterRename = true;
        const RenameRunOutcome outcome = RunRename({1}, settings, data, extras, view);
        // Five events: busy, one progress, the save dialog, idle, then clear in place of reload.
        // So the dialog comes before idle.
        QCOMPARE(view.events.size(), 5);
        // The default name offered to the dialog is the one RenameLogName builds from the time of
        // the run.
        QVERIFY(view.events[2].startsWith("ask Tallowmere "));
        QCOMPARE(view.events.mid(3), QStringList({"idle", "clear"}));
        // Only the summary dialog is shown, and it has a single OK button.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Attempted to rename 1 File"));
        QCOMPARE(dialogs.shown[0].kind, mkInformation);
        QCOMPARE(dialogs.shown[0].buttons, MsgDlgButtons(mbOK));
        // The outcome reports the name the dialog returned, which is empty when it was cancelled.
        QCOMPARE(outcome.logFileName, view.logFileName);
        QCOMPARE(
            tmp.readFile("chosen.log"),
            cancel ? QByteArray()
                   : ("RENAMED: " + tmp.path("v/a.mkv") + " -> " + tmp.path("v/New.mkv") + "\r\n").toUtf8());
    }

    // A Quit while the run is on its second file: that file and the ones after it stay as they are, the
    // first is renamed and stored; nobody is asked (no save dialog, no summary), and an automatic log
    // lists the file done.
    void quitFinishesTheCurrentFileOnly_data() {
        QTest::addColumn<bool>("autoLog");
        QTest::newRow("automatic log") << true;
        QTest::newRow("log asked for") << false;
    }
    void quitFinishesTheCurrentFileOnly() {
        QFETCH(bool, autoLog);
        // The view requests a stop while the second file's progress is shown (index 1), so the run
        // sees the request while working on that file.
        struct QuittingView : TestRenameView {
            void showProgress(int index, int count) override {
                TestRenameView::showProgress(index, count);
                if (index == 1)
                    RequestStop();
            }
        };
        // The stop request is process-wide; the guard clears it on every exit from the test, so
        // later tests are not stopped.
        const auto clear = qScopeGuard([] { ClearStopRequest(); });
        TempFolder tmp;
        Dialogs dialogs;
        TestRenameData data;
        for (int id = 1; id <= 3; ++id)
            data.rows.insert(id, pairedRow(id, tmp.writeFile(QStringLiteral("v/%1.mkv").arg(id), "x"),
                                           QStringLiteral("New %1").arg(id)));
        TestRenameExtras extras;
        QuittingView view;
        view.logFileName = tmp.path("chosen.log");
        RenameSettings settings;
        settings.CreateLogFile = true;
        settings.AutoLog = true;
        // An empty AutoLogPath leaves only the save dialog as a way to name the log, and a stopped
        // run must not show it.
        settings.AutoLogPath = autoLog ? tmp.path("logs") : QString();
        // The logs folder exists in both rows, so a log written where none is expected would be
        // counted.
        QVERIFY(QDir().mkpath(tmp.path("logs")));
        settings.ShowRenameSummary = true;
        const RenameRunOutcome outcome = RunRename({1, 2, 3}, settings, data, extras, view);
        // Progress reaches file 2 of 3 and no further, yet idle and reload still follow.
        QCOMPARE(view.events, QStringList({"busy 3", "file 1 of 3", "file 2 of 3", "idle", "reload"}));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(outcome.results.size(), 1);
        QCOMPARE(QDir(tmp.path("v")).entryList(QDir::Files), QStringList({"2.mkv", "3.mkv", "New 1.mkv"}));
        // Only file 1 reaches the store; the file whose progress triggered the stop is neither
        // renamed nor stored.
        QCOMPARE(data.updates.keys(), QList<int>{1});
        QVERIFY(!QFile::exists(tmp.path("chosen.log")));
        QVERIFY(outcome.stopped);
        const QStringList logs = QDir(tmp.path("logs")).entryList(QDir::Files);
        QCOMPARE(logs.size(), autoLog ? 1 : 0);
        if (autoLog)
            QCOMPARE(
                tmp.readFile("logs/" + logs[0]),
                ("RENAMED: " + tmp.path("v/1.mkv") + " -> " + tmp.path("v/New 1.mkv") + "\r\n").toUtf8());
    }

    // Show files once per change of show (A, A, B, A: three times), in the folder above the target,
    // upper-case extensions, an existing banner kept; file dates at noon of the first-aired day,
    // also for a skipped file under its real name and for the episode file.
    void extras() {
        TempFolder tmp;
        Dialogs dialogs;
        TestRenameData data;
        // Rows 1, 2 and 4 belong to show a and row 3 to show b, which gives the order A, A, B, A.
        const qint64 a = 2000000000001, b = 3000000000002;
        data.rows.insert(1, pairedRow(1, tmp.writeFile("TV/S/in/e1.mkv", "1"), "One", a));
        data.rows.insert(2, pairedRow(2, tmp.writeFile("TV/S/in/e2.mkv", "2"), "Two", a));
        data.rows.insert(3, pairedRow(3, tmp.writeFile("TV/S/in/e3.mkv", "3"), "Three", b));
        data.rows.insert(4, pairedRow(4, tmp.writeFile("TV/S/in/four.mkv", "4"), "FOUR", a));
        // e1.srt is a companion of e1.mkv and follows it under the new name.
        tmp.writeFile("TV/S/in/e1.srt", "s");
        // With NeverOverwriteNFOandIMG set, this existing banner must keep its content.
        tmp.writeFile("TV/S/banner.JPG", "mine");
        TestRenameExtras extras;
        extras.artworkFolder = tmp.path("cache");
        // The cache has a banner and a poster for show a but no fanart, so no fanart file may
        // appear.
        tmp.writeFile(QStringLiteral("cache/banner-%1.jpg").arg(a), "banner a");
        tmp.writeFile(QStringLiteral("cache/poster-%1.jpg").arg(a), "poster a");
        TestRenameView view;
        RenameSettings settings;
        // A value of 1 turns .mkv into .MKV and .srt into .SRT; the NFO files written below also
        // get .NFO.
        settings.SetCapsExtensions = 1;
        settings.SaveExtra_ShowBannerAndNFO = true;
        settings.SaveExtra_EpsiodeNFO = true;
        settings.NeverOverwriteNFOandIMG = true;
        settings.CreationDate_EspisodeFirstAired = true;
        settings.RenameSimilarNamedFiles = true;
        settings.MediaFileMask = QStringLiteral("*.mkv;");
        const RenameRunOutcome outcome = RunRename({1, 2, 3, 4}, settings, data, extras, view);

        const QString show = tmp.path("TV/S/tvshow.NFO");
        // The show NFO goes to TV/S, one level above in/. It is written three times under the same
        // path because the show changes three times.
        QCOMPARE(extras.showFiles, QStringList({show, show, show}));
        QCOMPARE(tmp.readFile("TV/S/banner.JPG"), QByteArray("mine"));
        // No poster existed in TV/S, so it is copied from the cache under the show folder with the
        // upper-case extension.
        QCOMPARE(tmp.readFile("TV/S/poster.JPG"), QByteArray("poster a"));
        QVERIFY(!QFile::exists(tmp.path("TV/S/fanart.JPG")));
        QCOMPARE(extras.episodeFiles,
                 QStringList({tmp.path("TV/S/in/One.NFO"), tmp.path("TV/S/in/Two.NFO"),
                              tmp.path("TV/S/in/Three.NFO"), tmp.path("TV/S/in/FOUR.NFO")}));

        // Five results: four media files plus e1.srt at index 1, right after its media file. Index
        // 4 is four.mkv, whose new name FOUR differs only in letter case.
        QCOMPARE(outcome.results.size(), 5);
        QCOMPARE(outcome.results[1].NewFileName, tmp.path("TV/S/in/One.SRT"));
        QCOMPARE(outcome.results[4].Message, RenameMessages::SameName);
        // Row 1's FirstAired of 2020-03-01 gives 12:00 local time on that day.
        QCOMPARE(modified(tmp.path("TV/S/in/One.MKV")), QDateTime(QDate(2020, 3, 1), QTime(12, 0)));
        QCOMPARE(modified(tmp.path("TV/S/in/One.SRT")), QDateTime(QDate(2020, 3, 1), QTime(12, 0)));
        QCOMPARE(modified(tmp.path("TV/S/in/One.NFO")), QDateTime(QDate(2020, 3, 1), QTime(12, 0)));
        QCOMPARE(modified(tmp.path("TV/S/in/four.mkv")), QDateTime(QDate(2020, 3, 4), QTime(12, 0)));
        // The store gets the name really on disk, four.mkv, not an upper-cased one.
        QCOMPARE(data.updates.value(4).second, tmp.path("TV/S/in/four.mkv"));
    }

    // "*" + extension + ";" in the mask, ignoring case.
    void mediaFileName_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("media");
        // The capital sharp s in the mask matches the lower-case ß in the name, so the case
        // folding reaches beyond ASCII.
        const QString mask = QStringLiteral("*.avi;*.MKV;*.mp4;*.ẞx;");
        QTest::newRow("listed") << "a.avi" << mask << true;
        QTest::newRow("other case") << "a.mkv" << mask << true;
        QTest::newRow("upper") << "a.MP4" << mask << true;
        // Only the text after the last dot counts as the extension.
        QTest::newRow("last dot counts") << "a.mkv.srt" << mask << false;
        QTest::newRow("dots before") << "a.srt.mkv" << mask << true;
        QTest::newRow("no dot") << "mkv" << mask << false;
        // The mask is searched for "*" + ".ext" + ";". For a.kv that is "*.kv;", which no entry
        // contains, though ".kv;" occurs inside "*.MKV;".
        QTest::newRow("end of an extension") << "a.kv" << mask << false;
        QTest::newRow("start of an extension") << "a.mk" << mask << false;
        QTest::newRow("longer") << "a.mkvx" << mask << false;
        QTest::newRow("dot only") << "a." << mask << false;
        QTest::newRow("folded letter") << "a.ßx" << mask << true;
        // Without the closing ";" after the entry, the searched text "*.mkv;" is not there.
        QTest::newRow("no closing ;") << "a.mkv"
                                      << "*.mkv" << false;
        QTest::newRow("no star") << "a.mkv"
                                 << ".mkv;" << false;
        // For a.b*.c the searched text is "*.c;", found at the end of "*.b*.c;". This shows a
        // substring search, not per-entry wildcard matching.
        QTest::newRow("second star") << "a.b*.c"
                                     << "*.b*.c;" << true;
        QTest::newRow("empty mask") << "a.mkv"
                                    << "" << false;
        // A name ending in a dot has "." as its extension, so "*.;" is searched for and found;
        // against the normal mask, "a." does not match.
        QTest::newRow("star ;") << "a."
                                << "*.;" << true;
    }
    void mediaFileName() {
        QFETCH(QString, fileName);
        QFETCH(QString, mask);
        QFETCH(bool, media);
        QCOMPARE(IsMediaFileName(fileName, mask), media);
    }

    // Noon of the date as QDate reads "yyyy-MM-dd", now for what it does not read as a date.
    void firstAiredDate_data() {
        QTest::addColumn<QString>("text");
        // Each text is judged against QDate's own parsing, so no expected value is listed. The
        // rows cover leap days, months 0 and 13, years 0, 1 and 9999, missing padding, surrounding
        // spaces, other separators, a time suffix and full-width digits.
        for (const char* text :
             {"2019-05-14", "", "14-05-2019", "unknown", "2019-02-29", "2020-02-29", "2019-13-01",
              "2019-00-10", "0000-01-01", "0001-01-01", "9999-12-31", "2019-5-14", "2019-05-1", "+019-05-14",
              "2019-05-14 ", " 2019-05-14", "2019/05/14", "2019-05-14T10:00", "２０１９-05-14"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void firstAiredDate() {
        QFETCH(QString, text);
        const LocalFileTimes times;
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // The fallback must be the current time. Two seconds of slack before the call and the
        // clock read after it bound the accepted value.
        const qint64 before = QDateTime::currentSecsSinceEpoch() - 2;
        const qint64 fileTime = FirstAiredFileTime(text, times);
        if (date.isValid())
            QCOMPARE(fileTime, QDateTime(date, QTime(12, 0)).toSecsSinceEpoch());
        else
            QVERIFY(fileTime >= before && fileTime <= QDateTime::currentSecsSinceEpoch());
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestRenameRun)
#include "test_rename_run.moc"
