#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Records the handlers' steps and the store's statements of interest.
struct CallRecorder {
    QStringList calls;
    CallRecorder() {
        SetLifecycleCallObserver([this](const QString& call) { calls << call; });
    }
    ~CallRecorder() { SetLifecycleCallObserver({}); }
    QStringList of(const QString& prefix) const {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c.mid(prefix.size());
        return out;
    }
};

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
    void startUpAndShutDownInOrder() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        CallRecorder rec;
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
        }
        const QStringList create{"ScreenPPI",
                                 "BeginFormUpdate",
                                 "SetBeepHandler",
                                 "GetDataFolder",
                                 "IsDarkTheme",
                                 "ApplyTheme",
                                 "ScaleFontsAndHeaders",
                                 "GetTitleLine",
                                 "ClearTVShowDetails",
                                 "ApplyTheme",
                                 "InstallMenuKeyHook",
                                 "DetachMainMenu",
                                 "OpenDatabase",
                                 "LoadLanguages",
                                 "sgSelectedFiles.ClearRows",
                                 "sgSelectedEpisodes.ClearRows",
                                 "AddFilesDialogFilter",
                                 "Hints",
                                 "Labels",
                                 "HideAppleMenu",
                                 "Shortcuts",
                                 "MenuVisibility",
                                 "RowsMovedHandlers",
                                 "btnResetListSizeClick",
                                 "UpdateEpisodesSelectedLabel",
                                 "EndFormUpdate",
                                 "SetFFprobePath",
                                 "SetFFmpegPath"};
        QCOMPARE(rec.of("TfmTLMR.FormCreate: "), create);
        const QStringList prefsCreate{"Caption",
                                      "ControlSizes",
                                      "Fonts",
                                      "ApplyTheme",
                                      "LoadPreferences",
                                      "FillLanguageCombo",
                                      "ApplyPreferences",
                                      "LoadReplaceChars",
                                      "BuildFileFormatMenu",
                                      "BuildFolderFormatMenu",
                                      "RegisterActivation",
                                      "GenericCaption"};
        QCOMPARE(rec.of("TfmPreferences.FormCreate: "), prefsCreate);
        QCOMPARE(rec.of("TfmPreferences.FormDestroy: "),
                 (QStringList{"CollectPreferences", "SaveAutoDetectLinks", "SavePreferences"}));
        QCOMPARE(
            rec.of("TfmTLMR.FormDestroy: "),
            (QStringList{"SaveWindowGeometry", "sgSelectedEpisodes.ClearRows", "sgSelectedFiles.ClearRows",
                         "DoneDatabaseHelper", "CloseConnection", "RemoveMenuKeyHook"}));
        // The main window is created first; the preferences' destroy handler runs before the main window's.
        const int mainCreate = rec.calls.indexOf("TfmTLMR.FormCreate: SetFFmpegPath");
        const int prefsCreateFirst = rec.calls.indexOf("TfmPreferences.FormCreate: Caption");
        const int prefsSave = rec.calls.indexOf("TfmPreferences.FormDestroy: SavePreferences");
        const int mainDestroy = rec.calls.indexOf("TfmTLMR.FormDestroy: SaveWindowGeometry");
        QVERIFY(mainCreate >= 0 && mainCreate < prefsCreateFirst);
        QVERIFY(prefsSave >= 0 && prefsSave < mainDestroy);
    }

    void showAndCloseOfThePreferences() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        TPrefs& prefs = windows.prefs();
        QVERIFY(windows.startedOk());
        CallRecorder rec;
        windows.fmTLMR()->btnSettings->click();
        QVERIFY(windows.fmPreferences()->isVisible());
        QCOMPARE(rec.of("TfmPreferences.FormShow: "),
                 (QStringList{"FormActivate", "ApplyPreferences", "LoadHistoryList", "LoadAutoDetectLinks",
                              "ActivePage"}));
        windows.fmPreferences()->cbEnhancedSearch->setChecked(!prefs.EnhancedSearch);
        const bool wanted = windows.fmPreferences()->cbEnhancedSearch->isChecked();
        QTest::keyClick(windows.fmPreferences(), Qt::Key_Escape);
        QVERIFY(!windows.fmPreferences()->isVisible());
        QCOMPARE(rec.of("TfmPreferences.FormClose: "),
                 (QStringList{"CollectPreferences", "SaveAutoDetectLinks", "SavePreferences",
                              "UpdateEpisodeNames", "UpdateListCounters"}));
        QCOMPARE(prefs.EnhancedSearch, wanted);
        QCOMPARE(readValue(tmp.path("build/data/LocalData.sqlite3"), "SELECT EnhancedSearch FROM preferences")
                     .toBool(),
                 wanted);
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
            windows.fmPreferences()->cbCompactDB->setChecked(true);
        }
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
            windows.fmTLMR()->menuHistory_OptionTVDB->trigger();
            QVERIFY(!prefs.DataProviderSet.contains(ProviderTVDB));
            QVERIFY(!windows.fmTLMR()->menuMain_OptionTVDB->isChecked());
        }
        ProgramWindows windows(testsupport::portableStartup(tmp));
        TPrefs& prefs = windows.prefs();
        QVERIFY(windows.startedOk());
        QCOMPARE(prefs.EnhancedSearch, !before);
        QVERIFY(!prefs.DataProviderSet.contains(ProviderTVDB));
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
            for (int i = 0; i < 400; ++i)
                QVERIFY(store.exec("INSERT INTO filler VALUES (?)", {QString(2000, QChar('a' + i % 26))}));
            QVERIFY(store.commit());
            filled = QFileInfo(file).size();
            QVERIFY(store.exec("DELETE FROM filler"));
            QVERIFY(store.commit());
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
        TPrefs& prefs = windows.prefs();
        QVERIFY(windows.startedOk());
        QCOMPARE(prefs.CompactDBOnClose, compact);
    }
};

TALLOWMERE_TEST_MAIN(TestMainWindowLifecycle)
#include "test_mainwindow_lifecycle.moc"
