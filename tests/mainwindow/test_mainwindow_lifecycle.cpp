/*
 * Tests what the main window and preferences dialog do at start-up and shutdown, as seen from
 * outside. This covers the globals set while creating, the store's SQLite file and the values
 * saved in it, the dialog's show and close, and the order of the create and destroy steps. Each
 * test makes a temporary folder with a build/tallowmere file and starts ProgramWindows from it
 * through portableStartup, and the store file ends up at build/data/LocalData.sqlite3.
 * CallRecorder collects the named lifecycle steps, so their order can be compared by index.
 * readValue reads saved values straight from the store file after the windows are gone.
 */
#include "app/bclabel.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "services/ffmpeg.h"
#include "services/ffprobe.h"
#include "services/theme.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// Records the handlers' steps and the store's statements of interest.
struct CallRecorder {
    // Step names in the order the observer reports them.
    QStringList calls;
    // The observer captures this, so the destructor clears it and no later step reaches a
    // destroyed recorder.
    CallRecorder() {
        SetLifecycleCallObserver([this](const QString& call) { calls << call; });
    }
    ~CallRecorder() { SetLifecycleCallObserver({}); }
    // Prefix matching is exact, and the prefix is removed from each result. For example, prefix
    // "TfmTLMR." turns "TfmTLMR.FormDestroy: CompactDatabase" into "FormDestroy: CompactDatabase".
    QStringList of(const QString& prefix) const {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c.mid(prefix.size());
        return out;
    }
};

// The inner block ends db and q before removeDatabase, since Qt needs the connection out of use
// when it is removed. If the file won't open, the query fails or no row comes back, the result is
// an invalid QVariant, and toInt gives 0.
QVariant readValue(const QString& file, const QString& sql) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lifecycle-check");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase("lifecycle-check");
    return value;
}

} // namespace

class TestMainWindowLifecycle : public QObject {
    Q_OBJECT
private slots:
    // What the create and destroy handlers leave behind, seen from outside. The globals they set hold
    // stale values first, so that a skipped step shows.
    void startUpAndShutDown() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        const QString file = tmp.path("build/data/LocalData.sqlite3");
        // Every global the create handlers set is first given a wrong value, so a step they skip
        // shows as a failed comparison.
        ScreenPPI = 1;
        DataPath = "stale/";
        SetFFprobePath("/nonexistent/ffprobe");
        SetFFmpegPath("/nonexistent/ffmpeg");
        QPalette tips = QToolTip::palette();
        tips.setColor(QPalette::ToolTipBase, Qt::magenta);
        QToolTip::setPalette(tips);
        CallRecorder rec;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            TfmTLMR* w = windows.fmTLMR();
            // The handler stores the primary screen's logical DPI rounded to an integer.
            QCOMPARE(ScreenPPI, qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
            QCOMPARE(DataPath, tmp.path("build/data/"));
            QVERIFY(w->updatesEnabled());
            for (TStringGrid* grid : {w->sgSelectedEpisodes, w->sgSelectedFiles}) {
                QCOMPARE(grid->EvenRowColor, AltRowColor);
                QCOMPARE(grid->OddRowColor, RowColor);
                QCOMPARE(grid->SelectedColor, AccentColor);
                // Both grids start with only their fixed rows, no data rows.
                QCOMPARE(grid->rowCount(), grid->FixedRows());
            }
            QCOMPARE(w->LabelSelectedItemsWarning->palette().color(QPalette::WindowText), AccentColor);
            QVERIFY(w->store().isOpen());
            QVERIFY(QFileInfo(file).isFile());
            QVERIFY(w->FindLanguageIndex("de") >= 0);
            QVERIFY(w->AddFilesDialog()->nameFilters().value(0).startsWith("Video Files (*."));
            QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), HintColor);
            QCOMPARE(w->LabelSelectedItems->text(), QString("(0 Episodes, 0 Files)"));
            // Both paths must equal what a PATH search finds now, not the nonexistent paths set
            // before.
            QCOMPARE(FFprobePath(), QStandardPaths::findExecutable("ffprobe"));
            QCOMPARE(FFmpegPath(), QStandardPaths::findExecutable("ffmpeg"));
            TfmPreferences* p = windows.fmPreferences();
            QCOMPARE(p->windowTitle(), QString("Tallowmere - Preferences"));
            QCOMPARE(p->pcPreferences->tabText(0), QString("  Generic && AutoDetect Settings  "));
            // This position is what the destroy handlers write to the store, read back below as 33
            // and 44.
            w->move(33, 44);
        }
        // The store is closed, with the last geometry in it.
        QVERIFY(!QSqlDatabase::contains(Store::DefaultConnectionName));
        QCOMPARE(readValue(file, "SELECT WindowLeft FROM preferences").toInt(), 33);
        QCOMPARE(readValue(file, "SELECT WindowTop FROM preferences").toInt(), 44);
        // The main window is created first, so the settings can be applied to it; the preferences save
        // before the main window's destroy handler closes the store.
        const int mainCreate = rec.calls.indexOf("TfmTLMR.FormCreate: SetFFmpegPath");
        const int prefsCreateFirst = rec.calls.indexOf("TfmPreferences.FormCreate: Caption");
        const int prefsSave = rec.calls.indexOf("TfmPreferences.FormDestroy: SavePreferences");
        const int mainDestroy = rec.calls.indexOf("TfmTLMR.FormDestroy: SaveWindowGeometry");
        QVERIFY(mainCreate >= 0 && mainCreate < prefsCreateFirst);
        QVERIFY(prefsSave >= 0 && prefsSave < mainDestroy);
    }

    // Showing the dialog puts the record, the history and the chosen page into it; closing it saves.
    void showAndCloseOfThePreferences() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        TPrefs& prefs = windows.prefs();
        QVERIFY(windows.startedOk());
        TfmPreferences* p = windows.fmPreferences();
        // The history row is inserted and committed directly, so the dialog's history list shows
        // one entry when opened.
        QVERIFY(windows.fmTLMR()->store().exec("INSERT INTO history (provider, providerid, nameyear) VALUES "
                                               "('TVDB', 72449, 'Stargate SG-1 (1997) [TVDB]')"));
        QVERIFY(windows.fmTLMR()->store().commit());
        prefs.EnhancedSearch = !prefs.EnhancedSearch;
        // Value 2 opens the dialog on the renaming rules page, as checked below.
        prefs.OpenSettingsWith = 2;
        windows.fmTLMR()->btnSettings->click();
        QVERIFY(p->isVisible());
        QCOMPARE(p->cbEnhancedSearch->isChecked(), prefs.EnhancedSearch);
        QCOMPARE(p->pcPreferences->currentWidget(), p->tsRenamingRules);
        QCOMPARE(p->lbHistory->count(), 1);
        QVERIFY(p->sgAutoDetectLinks->rowCount() > 0);

        p->cbEnhancedSearch->setChecked(!prefs.EnhancedSearch);
        p->cbAutoDetectCurrentShowOnly->setChecked(true);
        const bool wanted = p->cbEnhancedSearch->isChecked();
        // Escape closes the dialog, and closing must both update prefs and write the store file.
        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(!p->isVisible());
        QCOMPARE(prefs.EnhancedSearch, wanted);
        QCOMPARE(readValue(tmp.path("build/data/LocalData.sqlite3"), "SELECT EnhancedSearch FROM preferences")
                     .toBool(),
                 wanted);
        // The asterisk appears once current-show-only autodetect has been checked and the dialog
        // closed.
        QCOMPARE(windows.fmTLMR()->lblAutoDetectEnabled->text(), QString("AutoDetect*"));
    }

    // The setting is changed in the dialog and only saved by its destroy handler; the main window's
    // destroy handler, which runs later, must see it.
    void settingsSavedBeforeMainWindowReadsThem() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        CallRecorder rec;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            TPrefs& prefs = windows.prefs();
            QVERIFY(windows.startedOk());
            QVERIFY(!prefs.CompactDBOnClose);
            // This is set only in the dialog, and nothing saves it until the dialog's destroy
            // handler runs.
            windows.fmPreferences()->cbCompactDB->setChecked(true);
        }
        // Compaction runs only if the main window's destroy handler sees the setting, which needs
        // the preferences saved first.
        QVERIFY(rec.calls.contains("TfmTLMR.FormDestroy: CompactDatabase"));
        QVERIFY(rec.calls.indexOf("TfmPreferences.FormDestroy: SavePreferences") <
                rec.calls.indexOf("TfmTLMR.FormDestroy: CompactDatabase"));
        QCOMPARE(
            readValue(tmp.path("build/data/LocalData.sqlite3"), "SELECT CompactDBOnClose FROM preferences")
                .toBool(),
            true);
    }

    void mainWindowSwitchSurvivesRestart() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        bool before = false;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            TPrefs& prefs = windows.prefs();
            QVERIFY(windows.startedOk());
            before = prefs.EnhancedSearch;
            // Clicked in the main window's history menu; the preferences window is never shown.
            windows.fmTLMR()->menuMain_OptionEnhancedSearch->trigger();
            QCOMPARE(prefs.EnhancedSearch, !before);
            QCOMPARE(windows.fmTLMR()->menuHistory_OptionEnhancedSearch->isChecked(), !before);
            // And a provider switched off in the popup's options.
            QVERIFY(prefs.DataProviderSet.contains(ProviderTVDB));
            // Unchecking TVDB in the history popup also unchecks the main menu's TVDB option.
            windows.fmTLMR()->menuHistory_OptionTVDB->trigger();
            QVERIFY(!prefs.DataProviderSet.contains(ProviderTVDB));
            QVERIFY(!windows.fmTLMR()->menuMain_OptionTVDB->isChecked());
        }
        // The second start reads only what the first run stored at shutdown.
        ProgramWindows windows(testsupport::portableStartup(tmp));
        TPrefs& prefs = windows.prefs();
        QVERIFY(windows.startedOk());
        QCOMPARE(prefs.EnhancedSearch, !before);
        QVERIFY(!prefs.DataProviderSet.contains(ProviderTVDB));
        // Only TVDB was switched off, so TMDB stays in the set.
        QVERIFY(prefs.DataProviderSet.contains(ProviderTMDB));
        QCOMPARE(windows.fmTLMR()->menuMain_OptionEnhancedSearch->isChecked(), !before);
        QVERIFY(!windows.fmTLMR()->menuMain_OptionTVDB->isChecked());
    }

    void compactionShrinksTheStore_data() {
        QTest::addColumn<bool>("compact");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void compactionShrinksTheStore() {
        QFETCH(bool, compact);
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        const QString file = tmp.path("build/data/LocalData.sqlite3");
        qint64 filled = 0;
        CallRecorder rec;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            windows.fmPreferences()->cbCompactDB->setChecked(compact);
            Store& store = windows.fmTLMR()->store();
            QVERIFY(store.exec("CREATE TABLE filler (x Text)"));
            // 400 rows of 2000 characters grow the file enough that compaction clearly shrinks it.
            for (int i = 0; i < 400; ++i)
                QVERIFY(store.exec("INSERT INTO filler VALUES (?)", {QString(2000, QChar('a' + i % 26))}));
            QVERIFY(store.commit());
            filled = QFileInfo(file).size();
            QVERIFY(store.exec("DELETE FROM filler"));
            QVERIFY(store.commit());
            // SQLite keeps freed pages in the file, so deleting the rows does not change its size.
            QCOMPARE(QFileInfo(file).size(), filled);
        }
        QCOMPARE(rec.calls.contains("TfmTLMR.FormDestroy: CompactDatabase"), compact);
        const qint64 after = QFileInfo(file).size();
        if (compact)
            QVERIFY2(after < filled / 4, qPrintable(QString("%1 -> %2").arg(filled).arg(after)));
        else
            QCOMPARE(after, filled);
        // The store still opens and holds its settings.
        ProgramWindows windows(testsupport::portableStartup(tmp));
        // A fresh start on the same folder must open the store and read back the compaction
        // setting.
        TPrefs& prefs = windows.prefs();
        QVERIFY(windows.startedOk());
        QCOMPARE(prefs.CompactDBOnClose, compact);
    }
};

// The moc output is included because the Q_OBJECT test class is declared in this .cpp file.
TALLOWMERE_TEST_MAIN(TestMainWindowLifecycle)
#include "test_mainwindow_lifecycle.moc"
