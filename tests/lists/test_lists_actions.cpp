// Every action of the main window on the Selected lists, alone and in a seeded random order: after
// each, every stored name is the one a new build from the data gives, the grids show what a reload
// shows, every entry is paired with the file beside it, and the rename would give each file the
// name its row shows.

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "engine/episodenames.h"
#include "engine/listedits.h"
#include "engine/selectedlists.h"
#include "listsfixture.h"
#include "services/notify.h"
#include "support/mediafiles.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Sizes of the generated videos; the format shows them through the resolution code.
const QStringList VideoSizes = {"64x48", "96x54", "128x72"};
// Start format of the window's file names, restored before each case; the random steps also pick
// it among the first two formats.
const QString MediaFormat = QStringLiteral("%N %SZx%EZ %R - %T");

// Renders a result as one line per row with '|' between columns and NULL as "NULL"; an empty
// result gives an empty string, and a failed query gives a text that names the statement.
QString sqlText(Store& store, const QString& sql) {
    QSqlQuery q = store.newQuery();
    if (!q.exec(sql))
        return QStringLiteral("query failed: ") + sql;
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << values.join(u'|');
    }
    return rows.join(u'\n');
}

// Text, id and hint of every row, so two views compare equal only when all three match row by row.
QStringList shownRows(const SelectedListView& view) {
    QStringList rows;
    for (int i = 0; i < view.RowCount(); ++i)
        rows << view.RowText(i) + u'|' + QString::number(view.RowID(i)) + u'|' + view.RowHint(i);
    return rows;
}

} // namespace

// Drives one main window through its own actions and, after each, checks four rules in
// differences(): stored names equal a fresh build, grids equal a reload, entries pair with the
// file on their row, and the rename uses the shown text.
class TestListsActions : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    TPrefs m_prefs;
    TPrefs m_startPrefs;
    // Created in the first init() and kept for every case; only cleanupTestCase() destroys it.
    std::unique_ptr<TfmTLMR> w;
    testsupport::TempFolder m_mediaFolder;
    QStringList m_media; // one generated video per size
    // Never reset, so every generated file in the run gets a distinct name.
    int m_files = 0;
    // Warnings the message dialog handler answered in the current case.
    int m_dialogs = 0;
    QHash<qint64, QString> m_typed; // the texts the user typed, by episode id

    Store& store() { return w->store(); }

    // A new listed file: a copy of the video of size index kind.
    QString newFile(int kind) {
        // Zero-padded to three digits: counter 7 gives "v/f007.mkv". An empty path is returned
        // when the copy fails.
        const QString path = m_tmp->path(QStringLiteral("v/f%1.mkv").arg(m_files++, 3, 10, QChar(u'0')));
        return QFile::copy(m_media[kind], path) ? path : QString();
    }

    void selectRows(TStringGrid* grid, const QList<int>& rows) {
        // Rows past the end are skipped, so a random row 0 on an empty grid selects nothing.
        grid->UnselectAll();
        for (int row : rows)
            if (row < grid->rowCount())
                grid->SetSelected(row, true);
    }

    // COUNT always yields one row; a failed query's text converts to 0.
    int entryCount() { return sqlText(store(), "SELECT COUNT(*) FROM rename_episodes").toInt(); }
    int fileCount() { return sqlText(store(), "SELECT COUNT(*) FROM rename_files").toInt(); }

    // One action as the window runs it. words: the action's name and its values.
    void act(const QStringList& words) {
        const QString what = words.value(0);
        // Missing words read as 0, because QStringList::value returns an empty string past the
        // end.
        const auto number = [&](int i) { return words.value(i).toInt(); };
        const auto numbers = [&](int from) {
            QList<int> values;
            for (int i = from; i < words.size(); ++i)
                values << words[i].toInt();
            return values;
        };
        // Any second word other than "files" picks the episodes grid; only remove, drag, up and
        // down use the choice.
        TStringGrid* grid = words.value(1) == "files" ? w->sgSelectedFiles : w->sgSelectedEpisodes;
        if (what == "episodes") {
            QList<qint64> ids;
            for (int id : numbers(1))
                ids << id;
            // The two flags are passed as false for every "episodes" action.
            w->selectedLists().AddEpisodes(ids, false, false);
        } else if (what == "add") { // add <video kind>...: dropped on the window
            QStringList paths;
            for (int kind : numbers(1))
                paths << newFile(kind);
            w->FormDropFiles(paths);
        } else if (what == "addCancelled") { // auto-detection warning answered with Cancel
            // Auto-detection is on only for this drop, so the warning appears and the dialog
            // handler answers Cancel, raising m_dialogs by one.
            w->Prefs.AutoDetectShow = true;
            w->FormDropFiles({newFile(0)});
            w->Prefs.AutoDetectShow = false;
        } else if (what == "addSkipped") { // only a file that is not a regular one
            // Shares the file counter with newFile, so the pipe's name cannot collide with a
            // video.
            const QString fifo = m_tmp->path(QStringLiteral("v/pipe%1.mkv").arg(m_files++));
            // mkfifo makes a named pipe, which is not a regular file, so the drop has nothing it
            // can list.
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
            w->FormDropFiles({fifo});
        } else if (what == "remove") { // remove episodes|files <rows>
            selectRows(grid, numbers(2));
            if (grid == w->sgSelectedFiles)
                w->btnRemoveFileClick();
            else
                w->btnRemoveEpisodesClick();
        } else if (what == "merge") {
            selectRows(w->sgSelectedEpisodes, numbers(1));
            w->menuMergeEpisodes_MergeClick();
        } else if (what == "drag") { // drag episodes|files <first row> <count> <target row>
            QList<int> rows;
            // Selects count rows from the first: "drag files 1 1 0" selects row 1 of the files
            // grid and moves it to row 0.
            for (int i = 0; i < number(3); ++i)
                rows << number(2) + i;
            selectRows(grid, rows);
            grid->MoveSelectedRows(number(4), false);
        } else if (what == "up" || what == "down") { // up|down episodes|files <rows>
            selectRows(grid, numbers(2));
            TBCButton* button = grid == w->sgSelectedFiles
                                    ? (what == "up" ? w->btnMoveSelFilesUP : w->btnMoveSelFilesDOWN)
                                    : (what == "up" ? w->btnMoveSelEpisodesUP : w->btnMoveSelEpisodesDOWN);
            // Clicking the button runs the same handler the user's click would.
            button->click();
        } else if (what == "sortEpisodes") {
            w->CommonMenu_SortEpisodes->trigger();
        } else if (what == "sortFiles") {
            w->btnSortFilesClick();
        } else if (what == "edit") { // edit <row> [text]: F2, typing, Return (no text: cleared)
            const int row = number(1);
            // The grid has an editor only where the edit would stand.
            if (w->Prefs.DisplayEpisodeInListAs == 0 && w->Prefs.EnableInlineFilenameEditing &&
                row < w->sgSelectedEpisodes->rowCount()) {
                // Words after the row form the text: "edit 0 My name" types "My name" into row 0.
                const QString text = words.mid(2).join(u' ');
                // m_typed is updated before the edit so it already holds what the stored manual
                // text must equal when differences() runs.
                if (text.isEmpty())
                    m_typed.remove(w->sgSelectedEpisodes->GetID(0, row));
                else
                    m_typed.insert(w->sgSelectedEpisodes->GetID(0, row), text);
                w->sgSelectedEpisodesSetEditText(0, row, text);
                w->sgSelectedEpisodesEditingDone(0, row);
            }
        } else if (what == "ffprobe") { // the status label's switch
            // The label toggles the setting, so it is clicked only when the current state differs
            // from the one asked for.
            if (w->Prefs.EnableFFprobe != (number(1) != 0))
                w->lblAutoDetectEnabledClick(w->lblCodecDetect);
        } else if (what == "language") {
            for (QAction* item : w->LanguagesMenu()->actions())
                if (item->text() == words.mid(1).join(u' '))
                    w->menuItemsLanguageClick(item);
        } else if (what == "title") { // title <episode id> <text>: as a fetch stores it
            // Writes the title straight into the store and refreshes names, as a fetch that
            // changed an episode would.
            QVERIFY(store().exec("UPDATE episodes SET title=? WHERE episodeid=?",
                                 {words.mid(2).join(u' '), number(1)}));
            QVERIFY(store().commit());
            w->UpdateEpisodeNames();
        } else {
            // Settings as the preferences dialog leaves them when it closes.
            TPrefs& p = w->Prefs;
            if (what == "mode")
                p.DisplayEpisodeInListAs = number(1);
            else if (what == "inline")
                p.EnableInlineFilenameEditing = number(1) != 0;
            else if (what == "format")
                p.FileNameFormatString = words.mid(1).join(u' ');
            else if (what == "seasonWidth")
                p.SeasonNrAtLeast2Chars = number(1) != 0;
            else
                QFAIL(qPrintable("unknown action " + what));
            w->UpdateEpisodeNames();
        }
    }

    // What differs from the rules after an action; empty when nothing does.
    QString differences() {
        QStringList found;
        // The names a new build gives, without any cached state, on a copy of the store.
        const QString copyPath = m_tmp->path(QStringLiteral("copy.db"));
        // VACUUM INTO fails when its target already exists and is not empty, so the previous
        // step's copy is removed first.
        QFile::remove(copyPath);
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "copier");
            reader.setDatabaseName(store().databaseName());
            reader.open();
            QSqlQuery q(reader);
            if (!q.exec(QStringLiteral("VACUUM INTO '%1'").arg(copyPath)))
                found << "copy failed: " + q.lastError().text();
        }
        QSqlDatabase::removeDatabase("copier");
        const QString entries = QStringLiteral(
            "SELECT episodeid, cleanfilename, gridtext, titleManual FROM rename_episodes ORDER BY episodeid");
        {
            Store copy(QStringLiteral("copy"));
            copy.setDatabaseName(copyPath);
            // The same language and numbering choices the window holds, so the copy is built under
            // the settings the stored names should follow.
            const EpisodeNameChoices choices{w->DataLanguage(), w->rbDVDSortOrder->isChecked(),
                                             w->cbContinuousNumbering->isChecked()};
            // A negative result counts as a failed build.
            if (!copy.open() || RebuildEpisodeNames(copy, w->Prefs, choices) < 0)
                found << "build on the copy failed";
            // The whole entry table, manual flags included, must match row for row, ordered by
            // episodeid.
            const QString built = sqlText(copy, entries), stored = sqlText(store(), entries);
            if (built != stored)
                found << "stored names:\n" + stored + "\nbuilt anew:\n" + built;
        }

        // Only a text the user typed counts as the user's.
        QSqlQuery edited = store().newQuery();
        // Every entry marked manual must hold exactly the text typed for its episode; an id absent
        // from m_typed compares against an empty string.
        edited.exec("SELECT episodeid, gridtext FROM rename_episodes WHERE titleManual<>0");
        while (edited.next())
            if (edited.value(1).toString() != m_typed.value(edited.value(0).toLongLong()))
                found << "marked as typed: " + edited.value(1).toString();

        // The grids as a reload shows them.
        TStringGrid episodesGrid, filesGrid;
        TStringGridListView episodesView{episodesGrid}, filesView{filesGrid};
        TStringGridListView shownEpisodes{*w->sgSelectedEpisodes}, shownFiles{*w->sgSelectedFiles};
        // A fresh SelectedLists on the same store, with no state from the window's lists, gives
        // the reference grids.
        SelectedLists reloaded{store(), episodesView, filesView};
        reloaded.ReloadSelectedLists();
        if (shownRows(shownEpisodes) != shownRows(episodesView))
            found << "episodes grid:\n" + shownRows(shownEpisodes).join(u'\n') + "\nreloaded:\n" +
                         shownRows(episodesView).join(u'\n');
        if (shownRows(shownFiles) != shownRows(filesView))
            found << "files grid:\n" + shownRows(shownFiles).join(u'\n') + "\nreloaded:\n" +
                         shownRows(filesView).join(u'\n');

        // The pairing as re-pairing leaves it.
        const QString unpaired = sqlText(
            store(), "SELECT episodeid FROM rename_episodes WHERE fileid IS NOT COALESCE((SELECT fileid "
                     "FROM rename_files WHERE rename_files.row=rename_episodes.row), 0)");
        if (!unpaired.isEmpty())
            found << "not paired as re-pairing pairs them: " + unpaired;

        // The name the rename gives each listed file is the text of the row beside it.
        if (w->Prefs.DisplayEpisodeInListAs == 0) {
            // Renamed as the typed text only when the entry is manual and inline editing is on;
            // otherwise it gets the built clean file name.
            const QString renamed = sqlText(
                store(), QStringLiteral("SELECT row, CASE WHEN titleManual<>0 AND %1 THEN gridtext ELSE "
                                        "cleanfilename END FROM rename_episodes ORDER BY row")
                             .arg(w->Prefs.EnableInlineFilenameEditing ? 1 : 0));
            QStringList shown;
            // Filler rows are skipped but grid indexes are kept, so each stored row number must
            // equal the index of the row that shows it.
            for (int row = 0; row < shownEpisodes.RowCount(); ++row)
                if (shownEpisodes.RowID(row) != FillerRowID)
                    shown << QString::number(row) + u'|' + EditTextWithoutMark(shownEpisodes.RowText(row));
            if (renamed != shown.join(u'\n'))
                found << "renamed as:\n" + renamed + "\nshown:\n" + shown.join(u'\n');
        }
        return found.join(QStringLiteral("\n\n"));
    }

private slots:
    void initTestCase() {
        // Both programs are needed to make and probe the videos, so without them the whole test is
        // skipped.
        if (testsupport::findProgram("ffmpeg").isEmpty() || testsupport::findProgram("ffprobe").isEmpty())
            QSKIP("FFmpeg and FFprobe are needed");
        for (const QString& size : VideoSizes) {
            const QString file = m_mediaFolder.path(size + ".mkv");
            QString error;
            // One frame of a plain color at each size, H.264 encoded; a failure reports the tool's
            // error text.
            QVERIFY2(testsupport::makeMedia(file,
                                            {"-f", "lavfi", "-i", "color=size=" + size + ":rate=1:duration=1",
                                             "-frames:v", "1", "-c:v", "libx264", "-preset", "ultrafast",
                                             "-pix_fmt", "yuv420p"},
                                            &error),
                     qPrintable(error));
            m_media << file;
        }
    }

    // Only the first case creates the window and folders; every case then restores the start
    // settings and data.
    void init() {
        // The same window for every case, with the lists, the data and the settings of the start.
        if (!w) {
            m_tmp = std::make_unique<testsupport::TempFolder>();
            QDir().mkpath(m_tmp->path("v"));
            // Preferences are loaded into m_prefs first, then the fixed overrides are applied and
            // the result kept as m_startPrefs.
            w = std::make_unique<TfmTLMR>(testsupport::portableStartup(*m_tmp), m_prefs);
            QVERIFY(w->startedOk());
            QVERIFY(LoadPreferences(store(), m_prefs));
            w->BuildLanguageMenus();
            m_prefs.FileNameFormatString = MediaFormat;
            m_prefs.AutoDetectShow = false;
            m_prefs.AutoSortAddedFiles = false;
            m_prefs.ClearListsOnNewShow = false;
            m_prefs.EnableFFprobe = true;
            m_prefs.DisplayEpisodeInListAs = 0;
            m_prefs.EnableInlineFilenameEditing = true;
            m_startPrefs = m_prefs;
        }
        // Each case starts from the same settings, English as data language, freshly seeded shows
        // and episodes, and both lists empty.
        w->Prefs = m_startPrefs;
        w->SetLanguageButton(w->FindLanguageIndex("en"));
        QVERIFY(store().exec("DELETE FROM episodes") && store().exec("DELETE FROM tvshows"));
        for (const QString& sql : ShowFixture)
            QVERIFY(store().exec(sql));
        w->selectedLists().ClearEpisodeOrFileList(SelectedListsClear::Both);
        m_dialogs = 0;
        m_typed.clear();
        // Notifications are swallowed; every message dialog is counted and answered with Cancel.
        SetNotificationHandler([](const NotificationRequest&) {});
        SetMessageDialogHandler([this](const QString&, const QString&, TMessageKind, MsgDlgButtons) {
            ++m_dialogs;
            return int(mrCancel);
        });
    }

    void cleanup() {
        // Both handlers go back to their defaults between cases.
        SetMessageDialogHandler({});
        SetNotificationHandler({});
    }

    void cleanupTestCase() {
        // The window, which holds the store, is destroyed before its temporary folder is removed.
        w.reset();
        m_tmp.reset();
    }

    // One row per way the names, the grids or the pairing fell out of step.
    void eachAction_data() {
        QTest::addColumn<QStringList>("actions"); // separated by ";"
        QTest::addColumn<int>("dialogs");         // warnings the actions must show
        QTest::addColumn<bool>("lastKeeps");      // the last action leaves rows and pairing as they were

        // Two files of video kinds 0 and 1 paired with episodes 1 and 2, the start of the first
        // three rows.
        const QStringList ab = {"add 0 1", "episodes 1 2"};
        QTest::newRow("drag changes the pairing") << ab + QStringList{"drag files 1 1 0"} << 0 << false;
        QTest::newRow("move up changes the pairing") << ab + QStringList{"up files 1"} << 0 << false;
        QTest::newRow("move down changes the pairing") << ab + QStringList{"down episodes 0"} << 0 << false;
        // FFprobe is off during the drag and back on for the sort.
        QTest::newRow("sort files changes the pairing")
            << QStringList{"add 0",     "add 1",    "episodes 1 2", "ffprobe 0", "drag files 1 1 0",
                           "ffprobe 1", "sortFiles"}
            << 0 << false;
        QTest::newRow("sort episodes changes the pairing")
            << QStringList{"add 0 1", "episodes 2 1", "sortEpisodes"} << 0 << false;
        QTest::newRow("add episodes after a drag")
            << QStringList{"add 0 1 2",           "episodes 1 2", "ffprobe 0",
                           "drag episodes 1 1 2", "ffprobe 1",    "episodes 3"}
            << 0 << false;
        QTest::newRow("add files beside a gap")
            << QStringList{"add 0 1", "episodes 1 2 3", "ffprobe 0", "drag files 1 1 2", "ffprobe 1", "add 2"}
            << 0 << false;
        // One file and four episodes, with the file dragged from row 0 to row 3, so rows 0 to 2
        // have no file; the cancelled or skipped add must then leave every row as it was.
        const QStringList gap = {"ffprobe 0", "add 0", "episodes 1 2 3 4", "drag files 0 1 3"};
        QTest::newRow("add files cancelled") << gap + QStringList{"addCancelled"} << 1 << true;
        QTest::newRow("add files all skipped") << gap + QStringList{"addSkipped"} << 0 << true;
        QTest::newRow("display mode there and back after an edit")
            << QStringList{"add 0", "episodes 1", "edit 0 My name", "mode 1", "mode 0"} << 0 << false;
        QTest::newRow("inline editing off and on after an edit")
            << QStringList{"add 0", "episodes 1", "edit 0 My name", "inline 0", "inline 1", "format %T"} << 0
            << false;
        QTest::newRow("edit cleared after a format change")
            << QStringList{"add 0", "episodes 1", "edit 0 My name", "format %T", "edit 0"} << 0 << false;
        QTest::newRow("data language")
            << QStringList{"add 0 1", "episodes 1 6", "format %NFY %T", "language German"} << 0 << false;
    }

    void eachAction() {
        QFETCH(QStringList, actions);
        QFETCH(int, dialogs);
        QFETCH(bool, lastKeeps);
        // Lists entries as "episode id:row:fileid" and files as "file id:row", sorted as text, to
        // compare rows and pairing.
        const QString rows =
            QStringLiteral("SELECT 'episode ' || episodeid || ':' || row || ':' || fileid FROM "
                           "rename_episodes UNION ALL SELECT 'file ' || fileid || ':' || row "
                           "FROM rename_files ORDER BY 1");
        QString before;
        for (const QString& action : actions) {
            // Taken before each action, so after the loop it holds the state before the last one.
            before = sqlText(store(), rows);
            act(action.split(u' '));
            const QString wrong = differences();
            QVERIFY2(wrong.isEmpty(), qPrintable("after " + action + ":\n" + wrong));
        }
        if (lastKeeps)
            QCOMPARE(sqlText(store(), rows), before);
        QCOMPARE(m_dialogs, dialogs);
    }

    // Actions of every kind in a seeded random order, the rules checked after each.
    void randomActions() {
        // A fixed seed makes the 100 steps repeat from run to run, so the printed list can replay
        // a failure.
        QRandomGenerator random(20261213);
        // Mostly names that read the paired file.
        const QStringList formats = {MediaFormat, "%N %R %SZx%EZ", "%T", "%NFY - %SZx%EZ - %T"};
        const QStringList titles = {"Message in a bottle", "A new title", "Family", "Third"};
        QStringList done;
        for (int step = 0; step < 100; ++step) {
            const int episodes = w->sgSelectedEpisodes->rowCount();
            const int files = w->sgSelectedFiles->rowCount();
            // An empty grid still gives "0", because bounded needs a bound of at least 1.
            const auto row = [&](int count) { return QString::number(random.bounded(std::max(count, 1))); };
            const QString grid = random.bounded(2) ? "files" : "episodes";
            const int rows = grid == "files" ? files : episodes;
            QString action;
            // Twenty cases; episodes, add and drag each take two of them, and the default takes
            // only 19.
            switch (random.bounded(20)) {
            case 0:
            case 1:
                action =
                    QStringLiteral("episodes %1 %2").arg(1 + random.bounded(5)).arg(1 + random.bounded(5));
                break;
            case 2:
            case 3:
                action = QStringLiteral("add %1").arg(random.bounded(3));
                break;
            case 4:
                // Cancelling needs an entry without a file to warn about, so with no more entries
                // than files a skipped add is used instead.
                action = entryCount() > fileCount() ? "addCancelled" : "addSkipped";
                break;
            case 5:
                action = "remove " + grid + ' ' + row(rows);
                break;
            case 6:
                action = "merge " + row(episodes) + ' ' + row(episodes);
                break;
            case 7:
            case 8:
                action = "drag " + grid + ' ' + row(rows) + " 1 " + row(rows);
                break;
            case 9:
                action = (random.bounded(2) ? "up " : "down ") + grid + ' ' + row(rows);
                break;
            case 10:
                action = random.bounded(2) ? "sortEpisodes" : "sortFiles";
                break;
            case 11:
                action = "edit " + row(episodes) + (random.bounded(3) ? " Typed name" : "");
                break;
            case 12:
                // Mode 0 comes out with chance 7/9: 2/3 directly, plus 1/3 times 1/3 from the
                // inner draw.
                action = QStringLiteral("mode %1").arg(random.bounded(3) == 0 ? random.bounded(3) : 0);
                break;
            case 13:
                action = QStringLiteral("inline %1").arg(random.bounded(2));
                break;
            case 14:
                // With chance 2/3 one of the first two formats is used, otherwise one of the last
                // two.
                action = "format " + formats[random.bounded(3) ? random.bounded(2) : 2 + random.bounded(2)];
                break;
            case 15:
                action = QStringLiteral("seasonWidth %1").arg(random.bounded(2));
                break;
            case 16:
                // FFprobe is switched on with chance 3/4, so most steps read the paired files.
                action = QStringLiteral("ffprobe %1").arg(random.bounded(4) ? 1 : 0);
                break;
            case 17:
                action = QStringLiteral("title %1 ").arg(1 + random.bounded(5)) + titles[random.bounded(4)];
                break;
            case 18:
                action = random.bounded(2) ? "language German" : "language English";
                break;
            default:
                // Keeps the lists small: past six entries or six files, rows 0 to 2 of the chosen
                // grid are removed; otherwise one episode is added.
                if (entryCount() > 6 || fileCount() > 6)
                    action = "remove " + grid + " 0 1 2";
                else
                    action = "episodes " + QString::number(1 + random.bounded(5));
            }
            done << action;
            act(action.split(u' '));
            const QString wrong = differences();
            // Prints every action so far before failing, for replay.
            if (!wrong.isEmpty())
                qInfo().noquote() << "actions:" << done.join(" ; ");
            QVERIFY2(wrong.isEmpty(), qPrintable("after " + action + ":\n" + wrong));
        }
    }
};

TALLOWMERE_TEST_MAIN(TestListsActions)
#include "test_lists_actions.moc"
