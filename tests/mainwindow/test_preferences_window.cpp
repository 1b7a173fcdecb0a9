/*
 * Starts the program on temporary folders and checks the preferences window against what it reads
 * and writes: the default language, switches whose tool is missing, the provider set, the
 * replacement table, auto-detect links, history lines and window geometry. Several tests start the
 * program twice on one folder. Closing the first ProgramWindows at the end of its scope stores the
 * settings, and the second start shows what came back. readValue reads the SQLite file through a
 * separate connection, so the checks see what is on disk rather than what the program holds in
 * memory.
 */
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "catalogue/prefseditors.h"
#include "catalogue/store.h"
#include "services/ffprobe.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

namespace {

// Returns the first column of the first row that sql yields on file. The result is an invalid
// QVariant when the file does not open or the query yields no row.
QVariant readValue(const QString& file, const QString& sql) {
    QVariant value;
    {
        // The enclosing scope destroys the query and the database handle before removeDatabase
        // runs. Removing a connection that is still referenced makes Qt warn that it is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "prefs-check");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    // The fixed connection name is freed on every call, so readValue can run again under the same
    // name.
    QSqlDatabase::removeDatabase("prefs-check");
    return value;
}

} // namespace

class TestPreferencesWindow : public QObject {
    Q_OBJECT
private slots:
    // Clears the ffprobe path before each test, so the missing-tool path set in
    // missingToolKeepsTheSetting does not carry over.
    void init() { SetFFprobePath(QString()); }

    // A language combo without a selection (no "en" row, an unknown code stored) keeps the record's
    // language; the language button keeps its choice.
    void languageWithoutSelectionIsKept() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            Store& store = windows.fmTLMR()->store();
            // With the "en" row gone and "xx" stored, no row matches, and the combo is left at
            // index -1 before the first program closes.
            QVERIFY(store.exec("DELETE FROM languages WHERE abbreviation = 'en'"));
            QVERIFY(store.commit());
            windows.prefs().DefaultLanguage = "xx";
            windows.fmPreferences()->cbDefaultLanguage->setCurrentIndex(-1);
        }
        // The second start reads what the first one stored when it closed.
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        QCOMPARE(windows.prefs().DefaultLanguage, QString("xx"));
        QCOMPARE(windows.fmPreferences()->cbDefaultLanguage->currentIndex(), -1);
        // FindLanguageIndex gives -1 for "xx", which is the same index the combo shows.
        QCOMPARE(windows.fmTLMR()->FindLanguageIndex("xx"), -1);
        // Collecting from a combo with no selection must not overwrite the stored code.
        windows.fmPreferences()->CollectPreferences();
        QCOMPARE(windows.prefs().DefaultLanguage, QString("xx"));
    }

    void languageFromTheRecord() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            // A fresh store starts in English. Choosing Dutch in the dialog's combo is stored when
            // the windows close at the end of the scope.
            QCOMPARE(windows.fmTLMR()->DataLanguage(), QString("en"));
            const int dutch = windows.fmTLMR()->FindLanguageIndex("nl");
            windows.fmPreferences()->cbDefaultLanguage->setCurrentIndex(dutch);
        }
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QCOMPARE(windows.prefs().DefaultLanguage, QString("nl"));
        QCOMPARE(windows.fmTLMR()->DataLanguage(), QString("nl"));
        QCOMPARE(windows.fmTLMR()->btnChangeLanguage->text(), QString("Dutch"));
        // The combo, the language menu and FindLanguageIndex share one index, so that index also
        // finds the checked menu action.
        const int checked = windows.fmTLMR()->FindLanguageIndex("nl");
        QVERIFY(windows.fmTLMR()->LanguagesMenu()->actions().at(checked)->isChecked());
    }

    // A box disabled because its tool is missing is not collected as "off".
    void missingToolKeepsTheSetting() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        TfmPreferences* p = windows.fmPreferences();
        windows.prefs().EnableFFprobe = true;
        // The setting is pushed into the box while the tool is still there, and only then is the
        // path pointed at a missing file.
        p->ApplyPreferences();
        SetFFprobePath(tmp.path("nowhere/ffprobe"));
        // Activating the dialog disables the box and prefixes its label, as the next two checks
        // show.
        p->FormActivate();
        QVERIFY(!p->cbEnableffProbe->isEnabled());
        QVERIFY(p->cbEnableffProbe->text().startsWith("[DISABLED - ffProbe is missing]"));
        // Unchecking the disabled box stands for the "off" state that collecting must not take
        // over.
        p->cbEnableffProbe->setChecked(false);
        p->CollectPreferences();
        QVERIFY(windows.prefs().EnableFFprobe);
    }

    // The dialog belongs to the main window's window (so it stays out of the task bar) without being
    // its child widget, whose fonts and palette it would take.
    void dialogIsTransientForTheMainWindow() {
        testsupport::TempFolder tmp;
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        TfmTLMR* w = windows.fmTLMR();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The dialog is opened through the settings button, as a user would open it.
        TfmPreferences* p = windows.fmPreferences();
        QTest::mouseClick(w->btnSettings, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(p));
        QVERIFY(p->isWindow());
        // The dialog has no parent widget, yet its native window is transient for the main
        // window's. windowHandle exists here because the main window has been shown.
        QCOMPARE(p->parentWidget(), nullptr);
        QVERIFY(w->windowHandle());
        QCOMPARE(p->windowHandle()->transientParent(), w->windowHandle());
        p->close();
    }

    // The main window's switches show in the dialog's boxes too, so the dialog's next close keeps them.
    void mainWindowSwitchSurvivesTheDialogsClose() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        const bool before = windows.prefs().EnhancedSearch;
        // Each menu switch is mirrored into the dialog's box at once, before the dialog is ever
        // opened.
        windows.fmTLMR()->menuHistory_OptionEnhancedSearch->trigger();
        QCOMPARE(windows.fmPreferences()->cbEnhancedSearch->isChecked(), !before);
        windows.fmTLMR()->menuMain_OptionTVMaze->trigger();
        QCOMPARE(windows.fmPreferences()->cbTVMaze->isChecked(),
                 windows.prefs().DataProviderSet.contains(ProviderTVMAZE));
        // The set is captured after both switches, so it already holds the menu's TVMaze change.
        const TProviderSet set = windows.prefs().DataProviderSet;
        windows.fmTLMR()->btnSettings->click();
        // Closing the dialog collects its boxes. Had the boxes not followed the menus, this close
        // would undo both switches.
        windows.fmPreferences()->close();
        QCOMPARE(windows.prefs().EnhancedSearch, !before);
        QCOMPARE(windows.prefs().DataProviderSet, set);
    }

    // Stored 31 (with the "all" bit) comes back as 28 after the first collect.
    void providerSetRebuiltFromTheBoxes() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        // A fresh store holds 31, with three providers counted.
        QCOMPARE(windows.prefs().DataProviders, 31);
        QCOMPARE(int(windows.prefs().DataProviderCount), 3);
        // Collecting rebuilds the value only from the provider boxes, so the stored value does not
        // survive unchanged.
        windows.fmPreferences()->CollectPreferences();
        QCOMPARE(windows.prefs().DataProviders, 28);
        // Unchecking a box updates both menus and the count at once, without a collect.
        windows.fmPreferences()->cbTheTVDB->setChecked(false);
        QVERIFY(!windows.fmTLMR()->menuHistory_OptionTVDB->isChecked());
        QVERIFY(!windows.fmTLMR()->menuMain_OptionTVDB->isChecked());
        QCOMPARE(int(windows.prefs().DataProviderCount), 2);
    }

    void replacementTokensAndSave() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            QTableWidget* grid = windows.fmPreferences()->sgReplaceChars;
            // The fresh grid has 11 rows. Selecting rows 2 to 10 (nine rows) and removing them
            // leaves rows 0 and 1.
            QCOMPARE(grid->rowCount(), 11);
            grid->setCurrentCell(2, 0);
            grid->setRangeSelected(QTableWidgetSelectionRange(2, 0, 10, 1), true);
            windows.fmPreferences()->btnRemoveChar->click();
            QCOMPARE(grid->rowCount(), 2);
            grid->item(0, 0)->setText("[SPACE]");
            grid->item(0, 1)->setText("[EMPTY]");
            grid->item(1, 0)->setText("\"quoted\"");
            grid->item(1, 1)->setText("'");
            // The tokens are expanded in the in-memory list: "[SPACE]" becomes a space and
            // "[EMPTY]" an empty string.
            windows.fmPreferences()->BuildReplaceCharsArray();
            QCOMPARE(windows.prefs().ReplaceChars, (TReplaceCharsList{{" ", ""}, {"\"quoted\"", "'"}}));
            // Spaces are dropped and "\"quoted\"" becomes "'", so "a b \"quoted\"" turns into
            // "ab'".
            QCOMPARE(windows.fmTLMR()->ApplyReplaceChars("a b \"quoted\"", false), QString("ab'"));
        }
        // The rows were saved when the windows closed. The stored rows keep the token text rather
        // than the expanded characters.
        const QString file = tmp.path("build/data/LocalData.sqlite3");
        QCOMPARE(readValue(file, "SELECT COUNT(*) FROM replacechars").toInt(), 2);
        QCOMPARE(readValue(file, "SELECT original FROM replacechars ORDER BY id LIMIT 1").toString(),
                 QString("[SPACE]"));
        QCOMPARE(readValue(file, "SELECT replacement FROM replacechars ORDER BY id DESC LIMIT 1").toString(),
                 QString("'"));
    }

    // The settings row and the replacement rows are one transaction: a failing replacement write
    // leaves the stored settings as they were, and the caller's earlier pending work stays pending.
    void settingsAndReplacementsAllOrNothing() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        Store& store = windows.fmTLMR()->store();
        const QString file = tmp.path("build/data/LocalData.sqlite3");
        TPrefs changed = windows.prefs();
        changed.FileNameFormatString = "%N changed";
        // Renaming the table makes every replacement write fail. The rename is committed, so it is
        // on disk when the failing save runs.
        QVERIFY(store.exec("ALTER TABLE replacechars RENAME TO replacechars_gone"));
        QVERIFY(store.commit());
        QString error;
        QVERIFY(!SaveReplaceCharEdits(store, {{-1, "a", "b"}}, &changed, &error));
        QVERIFY(!error.isEmpty());
        // The failed save left nothing pending for this commit to write, so the file still holds
        // the old format string.
        QVERIFY(store.commit());
        QVERIFY(readValue(file, "SELECT FileNameFormatString FROM preferences").toString() != "%N changed");
        // The rename back is not committed here, so it is still pending when the next save runs.
        QVERIFY(store.exec("ALTER TABLE replacechars_gone RENAME TO replacechars"));
        // A row with an empty original is skipped. The save succeeds and commits the pending
        // rename together with its own rows, as the read through replacechars shows.
        QVERIFY(SaveReplaceCharEdits(store, {{-1, "a", "b"}, {-1, "", "skipped"}}, &changed, &error));
        QCOMPARE(readValue(file, "SELECT FileNameFormatString FROM preferences").toString(),
                 QString("%N changed"));
        // 12 is the 11 rows a fresh store starts with plus the "a" row. The skipped row adds
        // nothing.
        QCOMPARE(readValue(file, "SELECT COUNT(*) FROM replacechars").toInt(), 12);
    }

    void linksSavedWithBoundValues() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        Store& store = windows.fmTLMR()->store();
        // The apostrophe and quotes in the first title must reach the database and come back
        // unchanged. The other two rows must be refused.
        const QList<AutoDetectLinkEdit> rows{
            {{}, {"it's \"quoted\"", "Show (2001) - TVDB:72449", "TVDB", "72449"}},
            {{}, {"", "Show (2001) - TVDB:1", "TVDB", "1"}},
            {{}, {"no id", "Show (2001) - TVDB:x", "TVDB", "x"}}};
        QString error;
        QStringList refused;
        QVERIFY2(SaveAutoDetectLinkEdits(store, rows, refused, &error), qPrintable(error));
        // Refused rows are reported by title with their reason, in input order. The empty title
        // shows as "".
        QCOMPARE(refused,
                 (QStringList{"\"\": it has no Show Title",
                              "\"no id\": the linked show \"Show (2001) - TVDB:x\" cannot be read"}));
        QList<AutoDetectLinkRow> back;
        QVERIFY(LoadAutoDetectLinkRows(store, back));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].detectedShowTitle, QString("it's \"quoted\""));
        QCOMPARE(back[0].linkedProviderId, QString("72449"));
        // Without any show that has episodes the grid shows its message rows and saving keeps the links.
        TfmPreferences* p = windows.fmPreferences();
        // The fresh store has no show with episodes, so the grid is disabled and holds only a
        // message row.
        p->LoadAutoDetectLinks();
        QVERIFY(!p->sgAutoDetectLinks->isEnabled());
        QCOMPARE(p->sgAutoDetectLinks->item(0, 0)->text(), QString("No TV Shows available"));
        // Saving from that grid returns true and leaves the stored link in place.
        QVERIFY(p->SaveAutoDetectLinks());
        QVERIFY(LoadAutoDetectLinkRows(store, back));
        QCOMPARE(back.size(), 1);
    }

    void buildFileNameUsesTheSettings() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        // Set before the call: two-digit season numbers, caps setting 3, and a "-" to "_"
        // replacement.
        windows.prefs().SeasonNrAtLeast2Chars = true;
        windows.prefs().SetCapsTitles = 3;
        windows.prefs().ReplaceChars = {{"-", "_"}};
        TfmTLMR* w = windows.fmTLMR();
        // The replacement acts on the whole result, so the pattern's " - " separators and "SG-1"
        // alike get "_". Season 2 and episode 7 come out as "02x07", and the text is in upper
        // case.
        QCOMPARE(w->BuildFileName("%N - %SZx%EZ - %T", -1, false, false, false, false, false),
                 QString("STARGATE SG_1 _ 02x07 _ MESSAGE IN A BOTTLE"));
        // These arguments yield the failure text instead of a name.
        QCOMPARE(w->BuildFileName("%N", 123456, true, false, false, false, false),
                 QString("NAME BUILDING FAILED"));
    }

    void historyEntriesRemoved() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        Store& store = windows.fmTLMR()->store();
        QVERIFY(
            store.exec("INSERT INTO history (provider, providerid, nameyear) VALUES "
                       "('TVDB', 72449, 'Stargate SG-1 (1997) [TVDB]'), "
                       "('TMDB', 1, 'Law & \"Order\" (1990) [TMDB]'), ('TVMAZE', 5, 'Zed (2001) [TVMAZE]')"));
        QVERIFY(store.commit());
        TfmPreferences* p = windows.fmPreferences();
        p->LoadHistoryList();
        // The list does not follow insert order: "Law..." is row 0, and removing rows 0 and 2
        // leaves "Stargate...", so "Zed..." was row 2.
        QCOMPARE(p->lbHistory->count(), 3);
        QCOMPARE(p->lbHistory->item(0)->text(), QString("Law & \"Order\" (1990) [TMDB]"));
        p->lbHistory->item(0)->setSelected(true);
        p->lbHistory->item(2)->setSelected(true);
        p->btnRemoveHistoryLines->click();
        QCOMPARE(p->lbHistory->count(), 1);
        QCOMPARE(p->lbHistory->item(0)->text(), QString("Stargate SG-1 (1997) [TVDB]"));
        p->btnClearHistory->click();
        QCOMPARE(p->lbHistory->count(), 0);
        // Clearing empties the table on disk as well as the list.
        QCOMPARE(readValue(tmp.path("build/data/LocalData.sqlite3"), "SELECT COUNT(*) FROM history").toInt(),
                 0);
    }

    void windowGeometryRestoredWhenAsked_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore") << true;
        // The same geometry is stored in both rows. Only the box decides whether the next start
        // applies it.
        QTest::newRow("designed placement") << false;
    }

    void windowGeometryRestoredWhenAsked() {
        QFETCH(bool, restore);
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        const QRect wanted(40, 30, 1300, 700);
        {
            ProgramWindows windows(testsupport::portableStartup(tmp));
            QVERIFY(windows.startedOk());
            // The box is set before the move and resize. The windows close at the end of the scope
            // and store what is there.
            windows.fmPreferences()->cbSaveWindowPosition->setChecked(restore);
            windows.fmTLMR()->move(wanted.topLeft());
            windows.fmTLMR()->resize(wanted.size());
        }
        const QString file = tmp.path("build/data/LocalData.sqlite3");
        // Width and left are stored whatever the box says.
        QCOMPARE(readValue(file, "SELECT WindowWidth FROM preferences").toInt(), wanted.width());
        QCOMPARE(readValue(file, "SELECT WindowLeft FROM preferences").toInt(), wanted.left());
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        if (restore) {
            QCOMPARE(windows.fmTLMR()->pos(), wanted.topLeft());
            QCOMPARE(windows.fmTLMR()->size(), wanted.size());
        } else {
            // Without restoring, the window does not come back at 1300 by 700.
            QVERIFY(windows.fmTLMR()->size() != wanted.size());
        }
    }

    void screenshot() {
        testsupport::TempFolder tmp;
        tmp.writeFile("build/tallowmere");
        ProgramWindows windows(testsupport::portableStartup(tmp));
        QVERIFY(windows.startedOk());
        windows.fmTLMR()->btnSettings->click();
        QVERIFY(QTest::qWaitForWindowExposed(windows.fmPreferences()));
        // The images are saved into the temporary folder: first the opening page, then the page at
        // index 2.
        QVERIFY(windows.fmPreferences()->grab().save(tmp.path("preferences.png")));
        windows.fmPreferences()->pcPreferences->setCurrentIndex(2);
        QVERIFY(windows.fmPreferences()->grab().save(tmp.path("preferences_renaming.png")));
    }
};

TALLOWMERE_TEST_MAIN(TestPreferencesWindow)
#include "test_preferences_window.moc"
