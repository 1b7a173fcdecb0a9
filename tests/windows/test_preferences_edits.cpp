// The preferences editors write the user's own changes only: rows stored meanwhile by the main window,
// and rows the user did not touch, stay as they are.

#include "app/listgrid.h"
#include "catalogue/prefs.h"
#include "catalogue/showcache.h"
#include "support/testmain.h"
#include "windows/preferences.h"
#include "windowsfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

namespace {

QString cell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// Types text into the cell's editor and commits it, as a user does.
void editCell(QTableWidget* grid, int row, int col, const QString& text) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Picks a show for the link row from the grid's pick list, as a user does.
void pickShow(TfmPreferences* p, int row, const QString& text) {
    p->sgAutoDetectLinksSelectEditor(row, 1);
    p->sgAutoDetectCombobox->hidePopup();
    const int index = p->sgAutoDetectCombobox->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    p->sgAutoDetectCombobox->setCurrentIndex(index);
    emit p->sgAutoDetectCombobox->activated(index);
}

// A cached show with season 1, episode 1, fresh, so that auto-detection finds it without going online
// and the link editor offers it.
bool cacheShow(Store& store, const QString& provider, qint64 id, const QString& name,
               const QString& nameYear) {
    ShowRow show;
    show.provider = provider;
    show.providerid = id;
    show.language = QStringLiteral("en");
    show.name = name;
    show.nameyear = nameYear;
    EpisodeRow e;
    e.provider = provider;
    e.providerid = id;
    e.providerepisodeid = id * 100 + 1;
    e.language = show.language;
    e.airseason = e.dvdseason = 1;
    e.airepisode = e.dvdepisode = e.airepisode_cont = e.dvdepisode_cont = 1;
    e.airepisode_float = e.dvdepisode_float = 1;
    e.title = QStringLiteral("Pilot");
    return ReplaceTVShow(store, show) && ReplaceEpisodes(store, {e}) &&
           store.exec(QStringLiteral("UPDATE tvshows SET lastupdated_episodes=datetime('now')")) &&
           store.commit();
}

const QString InsertLink = QStringLiteral(
    "INSERT INTO autodetect_links (detectedshowtitle, linked_provider, linked_providerid, linked_showtitle) "
    "VALUES (?, ?, ?, ?)");

} // namespace

class TestPreferencesEdits : public QObject {
    Q_OBJECT
private slots:
    // A link that the main window adds (auto-detection during an intake, or the Selected Files popup)
    // after the dialog loaded its rows is still stored after the dialog closed and the program ended.
    void linksAddedByTheMainWindowAreKept_data() {
        QTest::addColumn<bool>("byPopup");
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("auto-detection, dialog shown and closed before") << false << false;
        QTest::newRow("auto-detection, dialog open during the intake") << false << true;
        QTest::newRow("popup, dialog shown and closed before") << true << false;
        QTest::newRow("popup, dialog open during the intake") << true << true;
    }
    void linksAddedByTheMainWindowAreKept() {
        QFETCH(bool, byPopup);
        QFETCH(bool, dialogOpen);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmTLMR& w = f.main();
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVDB", 81189, "Harbour Lights", "Harbour Lights (2019)"));
        QVERIFY(f.store().exec(InsertLink, {"earlier", "TVDB", 81189, "Harbour Lights (2019) - TVDB:81189"}));
        QVERIFY(f.store().commit());
        TPrefs& prefs = f.windows->prefs();
        prefs.AutoDetectShow = true;
        prefs.AutoSortAddedFiles = false;
        prefs.EnableFFprobe = false;
        prefs.AutodetectAddToHistory = false;
        prefs.AutodetectAddToHardLinks = !byPopup;
        prefs.DataProviders = 4;
        SetDataProviders(prefs, 4);
        w.SetLanguageButton(w.FindLanguageIndex("en"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        p->show();
        QCOMPARE(p->sgAutoDetectLinks->rowCount(), 1);
        // The dialog keeps the settings it shows; the test's switches go in through its boxes.
        p->cbAutoDetectShow->setChecked(true);
        p->cbAutodetectAddToHardLinks->setChecked(!byPopup);
        p->cbEnableffProbe->setChecked(false);
        if (!dialogOpen)
            p->close();

        const QString file = f.tmp.writeFile("v/Harbour.Lights.S01E01.mkv", "video");
        QVERIFY(w.AddFilesToList({file}));
        QCOMPARE(w.sgSelectedFiles->rowCount() - w.sgSelectedFiles->FixedRows(), 1);
        if (byPopup) {
            emit w.sgSelectedFiles->customContextMenuRequested(QPoint(5, 5));
            w.menuSelectedFiles->hide();
            QVERIFY(w.menuFiles_AddAllCombosToHardlinks->isEnabled());
            w.menuFiles_AddAllCombosToHardlinks->trigger();
        }
        const QString added =
            "SELECT linked_showtitle FROM autodetect_links WHERE detectedshowtitle='harbour lights'";
        QCOMPARE(f.committed(added).toString(), QString("Harbour Lights (2019) - TVDB:81189"));

        w.close();
        f.windows.reset();
        QCOMPARE(f.committed(added).toString(), QString("Harbour Lights (2019) - TVDB:81189"));
        QCOMPARE(f.committed("SELECT group_concat(detectedshowtitle, '|') FROM (SELECT detectedshowtitle "
                             "FROM autodetect_links ORDER BY detectedshowtitle)")
                     .toString(),
                 QString("earlier|harbour lights"));
        QVERIFY2(f.messageBoxes.isEmpty(), qPrintable(f.messageBoxes.join('\n')));
    }

    // Rows the user did not touch keep every byte (their row ids included); rows stored meanwhile by
    // others stay; the user's own changes are stored.
    void untouchedRowsSurvive() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVDB", 72449, "Stargate SG-1", "Stargate SG-1 (1997)"));
        QVERIFY(cacheShow(f.store(), "TVMAZE", 204, "Law", "Law (1990)"));
        QVERIFY(f.store().exec(InsertLink, {"kept", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().exec(InsertLink, {"edited", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        const QString keptLink =
            "SELECT rowid || '|' || detectedshowtitle || '|' || linked_showtitle || '|' || "
            "linked_provider || '|' || quote(linked_providerid) FROM autodetect_links "
            "WHERE detectedshowtitle='kept'";
        const QString keptReplacements =
            "SELECT group_concat(id || ':' || quote(original) || ':' || quote(replacement), ' ') FROM "
            "(SELECT * FROM replacechars WHERE id > 1 ORDER BY id)";
        const QString linkBefore = f.committed(keptLink).toString();
        const QString replacementsBefore = f.committed(keptReplacements).toString();
        QVERIFY(!linkBefore.isEmpty());
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 11);

        p->show();
        QTableWidget* links = p->sgAutoDetectLinks;
        QCOMPARE(links->rowCount(), 2);
        const int edited = cell(links, 0, 0) == "edited" ? 0 : 1;
        editCell(links, edited, 0, "renamed");
        pickShow(p, edited, "Law (1990) - TVMAZE:204");
        p->btnAddAutodetectRow->click();
        editCell(links, 2, 0, "new");
        pickShow(p, 2, "Stargate SG-1 (1997) - TVDB:72449");
        // The first replacement row changed, one row added in the grid, one stored by another path.
        QTableWidget* chars = p->sgReplaceChars;
        chars->item(0, 1)->setText("+");
        p->btnAddChar->click();
        chars->item(11, 0)->setText("#");
        QVERIFY(f.store().exec("INSERT INTO replacechars (original, replacement) VALUES ('~', 'elsewhere')"));
        QVERIFY(
            f.store().exec(InsertLink, {"elsewhere", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        p->close();

        QCOMPARE(f.committed(keptLink).toString(), linkBefore);
        QCOMPARE(f.committed("SELECT group_concat(detectedshowtitle || '>' || linked_provider || ':' || "
                             "linked_providerid, ' ') FROM (SELECT * FROM autodetect_links ORDER BY "
                             "detectedshowtitle)")
                     .toString(),
                 QString("elsewhere>TVDB:72449 kept>TVDB:72449 new>TVDB:72449 renamed>TVMAZE:204"));
        QCOMPARE(f.committed(keptReplacements).toString().left(replacementsBefore.size()),
                 replacementsBefore);
        QCOMPARE(f.committed("SELECT replacement FROM replacechars WHERE id=1").toString(), QString("+"));
        QCOMPARE(f.committed("SELECT group_concat(original || '>' || replacement, ' ') FROM (SELECT * FROM "
                             "replacechars WHERE id > 11 ORDER BY id)")
                     .toString(),
                 QString("~>elsewhere #>[EMPTY]"));
        QVERIFY2(f.messageBoxes.isEmpty(), qPrintable(f.messageBoxes.join('\n')));
    }

    // The only link, its title edited and then removed, is gone for good.
    void editedThenRemovedLinkStaysRemoved() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVDB", 72449, "Stargate SG-1", "Stargate SG-1 (1997)"));
        QVERIFY(f.store().exec(InsertLink, {"only", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        p->show();
        editCell(p->sgAutoDetectLinks, 0, 0, "renamed");
        p->sgAutoDetectLinks->setCurrentCell(0, 0);
        p->btnRemoveAutodetectRow->click();
        QCOMPARE(p->sgAutoDetectLinks->rowCount(), 0);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links").toInt(), 0);
        p->close();
        p->show();
        QCOMPARE(p->sgAutoDetectLinks->rowCount(), 0);
        p->close();
        f.windows.reset();
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links").toInt(), 0);
        QVERIFY(f.messageBoxes.isEmpty());
    }

    // A title that the main window stored meanwhile keeps that link; the user's row with the same
    // title (added, or renamed to it) is reported and not written.
    void titleStoredMeanwhileIsReported() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVDB", 72449, "Stargate SG-1", "Stargate SG-1 (1997)"));
        QVERIFY(cacheShow(f.store(), "TVMAZE", 204, "Law", "Law (1990)"));
        QVERIFY(f.store().exec(InsertLink, {"a", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        p->show();
        QTableWidget* links = p->sgAutoDetectLinks;
        editCell(links, 0, 0, "c");
        p->btnAddAutodetectRow->click();
        editCell(links, 1, 0, "b");
        pickShow(p, 1, "Law (1990) - TVMAZE:204");
        for (const char* title : {"b", "c"})
            QVERIFY(f.store().exec(InsertLink, {title, "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        p->close();
        QCOMPARE(f.committed("SELECT group_concat(detectedshowtitle || '>' || linked_providerid, ' ') FROM "
                             "(SELECT * FROM autodetect_links ORDER BY detectedshowtitle)")
                     .toString(),
                 QString("a>72449 b>72449 c>72449"));
        QCOMPARE(f.messageBoxes, QStringList{"These AutoDetect links were not saved:\n"
                                             "\"c\": another link has this Show Title\n"
                                             "\"b\": another link has this Show Title"});
    }

    // Titles are checked against the links the save ends with, not one edit at a time: a title another
    // edit of the same save gives up can be taken, unless that edit is refused and keeps it.
    void renamesCheckedAgainstTheFinalLinks_data() {
        QTest::addColumn<QStringList>("renames"); // "old>new", typed in this order
        QTest::addColumn<QString>("storedMeanwhile");
        QTest::addColumn<QString>("links");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("chain") << QStringList{"gamma>zeta", "beta>gamma"} << ""
                               << "gamma>204 zeta>72449" << QStringList{};
        QTest::newRow("swap through a third title")
            << QStringList{"beta>tmp", "gamma>beta", "tmp>gamma"} << ""
            << "beta>72449 gamma>204" << QStringList{};
        QTest::newRow("freed title's edit refused")
            << QStringList{"gamma>zeta", "beta>gamma"} << "zeta"
            << "beta>204 gamma>72449 zeta>1"
            << QStringList{"These AutoDetect links were not saved:\n"
                           "\"gamma\": another link has this Show Title\n"
                           "\"zeta\": another link has this Show Title"};
    }
    void renamesCheckedAgainstTheFinalLinks() {
        QFETCH(QStringList, renames);
        QFETCH(QString, storedMeanwhile);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVDB", 72449, "Stargate SG-1", "Stargate SG-1 (1997)"));
        QVERIFY(cacheShow(f.store(), "TVMAZE", 204, "Law", "Law (1990)"));
        // beta comes first in the grid, so its edit is met before gamma's.
        QVERIFY(f.store().exec(InsertLink, {"beta", "TVMAZE", 204, "Law (1990) - TVMAZE:204"}));
        QVERIFY(f.store().exec(InsertLink, {"gamma", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        p->show();
        QTableWidget* links = p->sgAutoDetectLinks;
        QCOMPARE(cell(links, 0, 0), QString("beta"));
        for (const QString& rename : renames) {
            const QString from = rename.section(u'>', 0, 0);
            const QString to = rename.section(u'>', 1);
            const QList<QTableWidgetItem*> found = links->findItems(from, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            editCell(links, found[0]->row(), 0, to);
            QCOMPARE(cell(links, found[0]->row(), 0), to);
        }
        if (!storedMeanwhile.isEmpty()) {
            QVERIFY(f.store().exec(InsertLink, {storedMeanwhile, "TVDB", 1, "Other - TVDB:1"}));
            QVERIFY(f.store().commit());
        }
        p->close();
        QTEST(f.committed("SELECT group_concat(detectedshowtitle || '>' || linked_providerid, ' ') FROM "
                          "(SELECT * FROM autodetect_links ORDER BY detectedshowtitle)")
                  .toString(),
              "links");
        QTEST(f.messageBoxes, "messages");
    }

    // Blanks around a typed title are dropped before it is compared and stored, as detection drops
    // them from the titles it finds.
    void titlesAreTrimmed() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVDB", 72449, "Stargate SG-1", "Stargate SG-1 (1997)"));
        QVERIFY(f.store().exec(InsertLink, {"alpha", "TVDB", 72449, "Stargate SG-1 (1997) - TVDB:72449"}));
        QVERIFY(f.store().commit());
        p->show();
        QTableWidget* links = p->sgAutoDetectLinks;
        p->btnAddAutodetectRow->click();
        editCell(links, 1, 0, "  Alpha");
        QCOMPARE(cell(links, 1, 0), QString());
        editCell(links, 1, 0, "beta ");
        QCOMPARE(cell(links, 1, 0), QString("beta"));
        pickShow(p, 1, "Stargate SG-1 (1997) - TVDB:72449");
        p->close();
        QCOMPARE(f.committed("SELECT group_concat(quote(detectedshowtitle), ' ') FROM (SELECT * FROM "
                             "autodetect_links ORDER BY detectedshowtitle)")
                     .toString(),
                 QString("'alpha' 'beta'"));
        QVERIFY2(f.messageBoxes.isEmpty(), qPrintable(f.messageBoxes.join('\n')));
    }

    // A show whose own name holds something like a provider marker is read by the marker that ends
    // the pick-list text; a row that cannot be read is reported and not stored.
    void linkedShowReadByTheEndingMarker() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(cacheShow(f.store(), "TVMAZE", 82, "Foo - TVDB: Edition", "Foo - TVDB: Edition (2001)"));
        p->show();
        QTableWidget* links = p->sgAutoDetectLinks;
        p->btnAddAutodetectRow->click();
        editCell(links, 0, 0, "foo");
        pickShow(p, 0, "Foo - TVDB: Edition (2001) - TVMAZE:82");
        QCOMPARE(cell(links, 0, 2), QString("TVMAZE"));
        QCOMPARE(cell(links, 0, 3), QString("82"));

        p->btnAddAutodetectRow->click();
        editCell(links, 1, 0, "unreadable");
        links->item(1, 1)->setText("Foo (2001) - TVDB:x");
        p->close();
        QCOMPARE(f.committed("SELECT group_concat(detectedshowtitle || '>' || linked_provider || ':' || "
                             "linked_providerid || '>' || linked_showtitle) FROM autodetect_links")
                     .toString(),
                 QString("foo>TVMAZE:82>Foo - TVDB: Edition (2001) - TVMAZE:82"));
        QCOMPARE(f.messageBoxes.size(), 1);
        QVERIFY2(f.messageBoxes[0].contains("\"unreadable\"") &&
                     f.messageBoxes[0].contains("Foo (2001) - TVDB:x"),
                 qPrintable(f.messageBoxes[0]));
    }

    // The program ends while the replacement grid has focus: the rows are saved once, by the window's
    // destroy handler, and nothing runs on the window after it is gone. A refusing store makes each
    // save attempt visible as an error box.
    void exitWithTheReplacementGridFocused_data() {
        QTest::addColumn<bool>("closeMainWindow");
        QTest::newRow("windows destroyed") << false;
        QTest::newRow("main window closed") << true;
    }
    void exitWithTheReplacementGridFocused() {
        QFETCH(bool, closeMainWindow);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(f.store().exec("CREATE TRIGGER refuse BEFORE INSERT ON replacechars "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(f.store().commit());
        p->show();
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        p->pcPreferences->setCurrentWidget(p->tsRenamingRules);
        p->btnAddChar->click();
        p->sgReplaceChars->item(11, 0)->setText("#");
        p->sgReplaceChars->setFocus();
        QVERIFY(p->sgReplaceChars->hasFocus());
        if (closeMainWindow)
            f.main().close();
        f.windows.reset();
        QCOMPARE(f.messageBoxes.size(), 1);
        QVERIFY2(f.messageBoxes[0].startsWith("Cannot save the settings:") &&
                     f.messageBoxes[0].contains("refused"),
                 qPrintable(f.messageBoxes[0]));
    }
};

TALLOWMERE_TEST_MAIN(TestPreferencesEdits)
#include "test_preferences_edits.moc"
