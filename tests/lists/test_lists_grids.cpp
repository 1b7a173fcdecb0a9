// The Selected list grids of the real main window: merging episodes, moving rows, inline editing of an
// episode's text, and the export command.

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "engine/selectedlists.h"
#include "listsfixture.h"
#include "services/notify.h"
#include "support/filesizelimit.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

// Each slot runs against a fresh temp folder and fresh program windows, made in init and destroyed
// in cleanup. So the store, prefs and grids start from ShowFixture every time.
class TestListsGrids : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    // Built from a portable startup inside m_tmp. cleanup resets it before m_tmp, so the windows
    // go before the folder they were started in.
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;

    // Returns the first column of every result row as text. A failed query yields the single value
    // "query failed", so a comparison with any expected list, even an empty one, fails and shows
    // why.
    QStringList column(const QString& sql) {
        QStringList values;
        QSqlQuery q = w->store().newQuery();
        if (!q.exec(sql))
            return {QStringLiteral("query failed")};
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // Reads the ID in column 0 of every row. Rows that pair a file with no entry read -1, as in
    // mergeRowsTwoToFour.
    QStringList gridIDs(const TStringGrid* grid) {
        QStringList ids;
        for (int row = 0; row < grid->rowCount(); ++row)
            ids << QString::number(grid->GetID(0, row));
        return ids;
    }

    // count real files in v/ and the episodes 1..episodes of the fixture, each pair on one row.
    void fill(int files, int episodes) {
        Store& store = w->store();
        for (int i = 0; i < files; ++i) {
            // Each file holds its own index as content, so after a rename readFile tells which
            // file got which name ("0" for f0).
            const QString path = m_tmp->writeFile(QStringLiteral("v/f%1.mkv").arg(i), QByteArray::number(i));
            QVERIFY(store.exec(QStringLiteral("INSERT INTO rename_files (cleanfilename, fullfilename, row) "
                                              "VALUES (?, ?, ?)"),
                               {QStringLiteral("f%1").arg(i), path, i}));
        }
        // The file rows are committed before the episodes are added.
        QVERIFY(store.commit());
        QList<qint64> ids;
        for (int i = 1; i <= episodes; ++i)
            ids << i;
        // AddEpisodes must report that it added every id from 1 to episodes. When there are fewer
        // episodes than files, the extra grid rows are filler rows.
        QCOMPARE(w->selectedLists().AddEpisodes(ids, false, false), episodes);
    }

    void selectRows(TStringGrid* grid, const QList<int>& rows) {
        // Clears first, so rows replaces the selection instead of adding to it.
        grid->UnselectAll();
        for (int row : rows)
            grid->SetSelected(row, true);
    }

    // Return closes the editor through a queued call.
    void finishEditing(QLineEdit* editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_VERIFY waits for the queued close instead of checking at once.
        QTRY_VERIFY(!w->sgSelectedEpisodes->IsEditing());
    }

    // Mouse and keys on the episode grid: "c1" clicks row 1, "C1" Ctrl-clicks it, "d1" double-clicks
    // it; any other word is a key ("Down", "Up", "F2") for the widget with the focus.
    void play(const QString& steps) {
        TStringGrid* grid = w->sgSelectedEpisodes;
        for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
            bool isRow = false;
            // The rest of the word decides the branch. In "c1" it parses as 1 and in "Down" it
            // does not. "F2" also parses (as 2), so the first-letter check below sends it to the
            // key branch.
            const int row = step.mid(1).toInt(&isRow);
            if (isRow && QStringLiteral("cCd").contains(step[0])) {
                // Clicks at the centre of the cell's visible rectangle, which needs the window to
                // be shown and laid out, as init ensures.
                const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
                const Qt::KeyboardModifiers modifiers =
                    step[0] == u'C' ? Qt::ControlModifier : Qt::NoModifier;
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, at);
                if (step[0] == u'd') {
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, at);
                    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, at);
                }
            } else {
                QVERIFY(QApplication::focusWidget());
                // QKeySequence parses the word as a key name. Anything that is not exactly one key
                // fails the test, with the word as the message.
                const QKeySequence key(step);
                QVERIFY2(key.count() == 1, qPrintable(step));
                QTest::keyClick(QApplication::focusWidget(), key[0].key());
            }
        }
    }

    // The open inline editor, or nullptr.
    QLineEdit* editor() {
        TStringGrid* grid = w->sgSelectedEpisodes;
        // The line edit is looked up among the grid's children only while the grid reports an open
        // editor.
        return grid->IsEditing() ? grid->findChild<QLineEdit*>() : nullptr;
    }

    // Opens the inline editor on the row: a click on it, then F2.
    QLineEdit* openEditor(int row) {
        // The click selects the row, then F2 opens the editor on it through the edit triggers set
        // in init.
        play(QStringLiteral("c%1 F2").arg(row));
        return editor();
    }

    // Each entry as "episodeid|titleManual|gridtext", in list order.
    QStringList storedTexts() {
        // titleManual reads as 0 or 1, as the tests compare it, and gridtext is the stored name.
        return column("SELECT episodeid || '|' || titleManual || '|' || gridtext FROM rename_episodes "
                      "ORDER BY row");
    }

    // Runs the export and answers its dialog with target; returns the name the dialog proposed.
    QString exportTo(const QString& target) {
        QString proposed;
        // The export button opens a modal dialog and the click does not return until that dialog
        // closes. So the answer is queued first, and the timer fires inside the dialog's event
        // loop, before exportTo returns proposed.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), "Save Text Export as ...");
            // The first selected file is the name the export proposed, as a full path.
            proposed = dialog->selectedFiles().value(0);
            // The file name box of Qt's own dialog. Entering target and pressing Return accepts
            // the dialog.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(target);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(w->btnExportText, Qt::LeftButton);
        return proposed;
    }

    // Makes the listed show the current one and refreshes its cached date, so the export does not
    // treat it as stale. The episode width of 2 makes numbers print as 07, and the export folder
    // is created for the dialog's target.
    void selectShownShow() {
        w->lbSeriesFound->addItem("Stargate SG-1 (1997)");
        w->lbSeriesFound->item(0)->setSelected(true);
        w->CurrentShowID = 2 * 1000000000000LL + 72449;
        QVERIFY(w->store().exec("UPDATE tvshows SET lastupdated_local=date('now'), maxlen_airepisode=2"));
        QVERIFY(w->store().commit());
        QVERIFY(m_tmp->mkdir("export"));
    }

private slots:
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        TPrefs& p = m_windows->prefs();
        // This format gives names such as "Stargate SG-1 (1997) - 02x08 - Family", with extra
        // numbers for merged entries, as in 02x08x09x10.
        p.FileNameFormatString = QStringLiteral("%NFY - %SZx%EZ[x%EZ] - %T");
        p.SeasonNrAtLeast2Chars = true;
        testsupport::plainRenameSettings(p, false);
        p.DisplayEpisodeInListAs = 0;
        p.EnableInlineFilenameEditing = true;
        // The play steps rely on double click and F2 to open the inline editor.
        w->sgSelectedEpisodes->setEditTriggers(QAbstractItemView::DoubleClicked |
                                               QAbstractItemView::EditKeyPressed);
        w->SetLanguageButton(w->FindLanguageIndex("en"));
        for (const QString& sql : ShowFixture)
            QVERIFY(w->store().exec(sql));
        QVERIFY(w->store().commit());
        w->show();
        // Mouse steps need mapped geometry, so the window must be exposed before any slot clicks.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void cleanup() {
        // The windows are dropped before the folder they were started in.
        m_windows.reset();
        m_tmp.reset();
    }

    void mergeMenuCaptions() {
        fill(5, 5);
        selectRows(w->sgSelectedEpisodes, {1});
        w->menuMergeEpisodesPopup();
        // With one row selected, the entry is disabled and its caption says why.
        QCOMPARE(w->menuMergeEpisodes_Merge->text(),
                 "Merge Episodes - You need to select at least 2 episodes");
        QVERIFY(!w->menuMergeEpisodes_Merge->isEnabled());
        selectRows(w->sgSelectedEpisodes, {1, 2, 3});
        w->menuMergeEpisodesPopup();
        QCOMPARE(w->menuMergeEpisodes_Merge->text(), "Merge 3 Episodes");
        QVERIFY(w->menuMergeEpisodes_Merge->isEnabled());
    }

    // Rows 2 to 4 of 5 become one entry at row 2; the fifth moves up beside the third file.
    void mergeRowsTwoToFour() {
        // Five files and five episodes, so rows 1 to 3 hold episodes 2, 3 and 4.
        fill(5, 5);
        selectRows(w->sgSelectedEpisodes, {1, 2, 3});
        w->menuMergeEpisodes_Merge->trigger();
        // Episodes 3 and 4 leave the grid and episode 5 rises to row 2. The two rows left beside
        // files 4 and 5 are filler rows.
        QCOMPARE(gridIDs(w->sgSelectedEpisodes), QStringList({"1", "2", "5", "-1", "-1"}));
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1),
                 QString::fromUtf8("\u2476 Stargate SG-1 (1997) - 02x08x09x10 - Family"));
        QCOMPARE(w->LabelSelectedItems->text(), "(3 Episodes + 2 linked, 5 Files)");
        QCOMPARE(column("SELECT episodeid || '>' || linked_episodeid FROM rename_linked ORDER BY 1"),
                 QStringList({"2>3", "2>4"}));
        // Only the main entry counts its linked episodes.
        QCOMPARE(column("SELECT linked_episode_count FROM rename_episodes ORDER BY row"),
                 QStringList({"0", "2", "0"}));
        // The files keep their positions; the fifth episode now pairs with the third file.
        QCOMPARE(column("SELECT fileid FROM rename_episodes ORDER BY row"), QStringList({"1", "2", "3"}));
    }

    // A group merged into a new main entry: every episode of it is linked once to the new main.
    void mergeIntoExistingMain() {
        fill(5, 5);
        selectRows(w->sgSelectedEpisodes, {1, 2, 3});
        w->menuMergeEpisodes_Merge->trigger();
        selectRows(w->sgSelectedEpisodes, {0, 1});
        // Rows 0 and 1 are episode 1 and the merged entry of episode 2.
        w->menuMergeEpisodes_Merge->trigger();
        // Episodes 3 and 4 are relinked to 1 directly rather than through 2, and the old links
        // from 2 are gone.
        QCOMPARE(column("SELECT episodeid || '>' || linked_episodeid FROM rename_linked ORDER BY 1"),
                 QStringList({"1>2", "1>3", "1>4"}));
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0),
                 QString::fromUtf8("\u2477 Stargate SG-1 (1997) - 02x07x08x09x10 - Message in a bottle"));
        QCOMPARE(gridIDs(w->sgSelectedEpisodes).mid(0, 2), QStringList({"1", "5"}));
    }

    void mergeWithOnlyOneEntryChangesNothing() {
        fill(3, 2);
        selectRows(w->sgSelectedEpisodes, {1, 2}); // an entry and a filler row
        w->menuMergeEpisodesPopup();
        // The caption counts the selected rows, filler included. The merge needs two real entries,
        // so it leaves the grid and the links alone.
        QCOMPARE(w->menuMergeEpisodes_Merge->text(), "Merge 2 Episodes");
        w->menuMergeEpisodes_Merge->trigger();
        QCOMPARE(gridIDs(w->sgSelectedEpisodes), QStringList({"1", "2", "-1"}));
        QCOMPARE(column("SELECT COUNT(*) FROM rename_linked"), QStringList{"0"});
    }

    // The second and fourth episodes move up as a block; the files stay, so the pairing changes.
    void moveSelectedRows() {
        fill(5, 5);
        selectRows(w->sgSelectedEpisodes, {1, 3});
        // Up with rows 1 and 3 selected gathers them at the top in their order: 2, 4, then the
        // rest.
        QTest::mouseClick(w->btnMoveSelEpisodesUP, Qt::LeftButton);
        QCOMPARE(gridIDs(w->sgSelectedEpisodes), QStringList({"2", "4", "1", "3", "5"}));
        QCOMPARE(gridIDs(w->sgSelectedFiles), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(column("SELECT episodeid FROM rename_episodes ORDER BY fileid"),
                 QStringList({"2", "4", "1", "3", "5"}));
        // The selection follows the moved rows to rows 0 and 1.
        QVERIFY(w->sgSelectedEpisodes->IsSelected(0) && w->sgSelectedEpisodes->IsSelected(1));
        QCOMPARE(w->sgSelectedEpisodes->SelectedCount(), 2);

        // Up from the first row, down from the last: nothing moves.
        QTest::mouseClick(w->btnMoveSelEpisodesUP, Qt::LeftButton);
        QCOMPARE(gridIDs(w->sgSelectedEpisodes), QStringList({"2", "4", "1", "3", "5"}));
        // Row 4 is the last file row, so Down does nothing.
        selectRows(w->sgSelectedFiles, {4});
        QTest::mouseClick(w->btnMoveSelFilesDOWN, Qt::LeftButton);
        QCOMPARE(gridIDs(w->sgSelectedFiles), QStringList({"1", "2", "3", "4", "5"}));
        // A file moved down pairs with the next episode; the episodes stay.
        selectRows(w->sgSelectedFiles, {0});
        QTest::mouseClick(w->btnMoveSelFilesDOWN, Qt::LeftButton);
        QCOMPARE(gridIDs(w->sgSelectedFiles), QStringList({"2", "1", "3", "4", "5"}));
        QCOMPARE(gridIDs(w->sgSelectedEpisodes), QStringList({"2", "4", "1", "3", "5"}));
        // Episode 4, at row 1, now sits beside file 1.
        QCOMPARE(column("SELECT fileid FROM rename_episodes WHERE episodeid=4"), QStringList{"1"});
    }

    void filterBoxes() {
        fill(2, 2);
        // Typing filters as it goes: the text becomes the grid's highlight, and the label counts
        // the matching episodes.
        QTest::keyClicks(w->edFindEpisode, "bottle");
        QCOMPARE(w->sgSelectedEpisodes->HighlightText, "bottle");
        QCOMPARE(w->lblFoundMatches->text(), "Matches: 1 episode");
        QTest::keyClicks(w->edFindFile, "zzz");
        // With both boxes in use the label lists both counts. Clearing the episode box drops its
        // part.
        QCOMPARE(w->lblFoundMatches->text(), "Matches: 1 episode, 0 files");
        QTest::mouseClick(w->btnClearFindEpisode, Qt::LeftButton);
        QCOMPARE(w->edFindEpisode->text(), "");
        QCOMPARE(w->lblFoundMatches->text(), "Matches: 0 files");
    }

    void selectionCommands() {
        fill(3, 2);
        // Three files give the episode grid three rows, so selecting all episodes below counts the
        // filler row too.
        w->CommonMenu_SelectAllFiles->trigger();
        QCOMPARE(w->sgSelectedFiles->SelectedCount(), 3);
        w->sgSelectedFiles->SetSelected(1, false);
        // Inverting after clearing row 1 leaves only row 1 selected.
        w->CommonMenu_SelectInverseFiles->trigger();
        QVERIFY(w->sgSelectedFiles->IsSelected(1));
        QCOMPARE(w->sgSelectedFiles->SelectedCount(), 1);
        w->CommonMenu_DeselectAllFiles->trigger();
        QCOMPARE(w->sgSelectedFiles->SelectedCount(), 0);
        w->CommonMenu_SelectAllEpisodes->trigger();
        QCOMPARE(w->sgSelectedEpisodes->SelectedCount(), 3);
        w->CommonMenu_DeselectAllEpisodes->trigger();
        QCOMPARE(w->sgSelectedEpisodes->SelectedCount(), 0);
    }

    void deleteKeyAndJointScrolling() {
        // A hundred files make both grids scroll.
        fill(100, 5);
        selectRows(w->sgSelectedFiles, {0});
        // Delete on the focused grid removes its selected rows from the store.
        QTest::keyClick(w->sgSelectedFiles, Qt::Key_Delete);
        QCOMPARE(column("SELECT COUNT(*) FROM rename_files"), QStringList{"99"});
        selectRows(w->sgSelectedEpisodes, {0, 1});
        QTest::keyClick(w->sgSelectedEpisodes, Qt::Key_Delete);
        QCOMPARE(column("SELECT COUNT(*) FROM rename_episodes"), QStringList{"3"});

        // The scroll range is set after layout, so the test waits for it before scrolling.
        QTRY_VERIFY(w->sgSelectedEpisodes->verticalScrollBar()->maximum() > 12);
        // Scrolling either grid moves the other to the same value.
        w->sgSelectedEpisodes->verticalScrollBar()->setValue(12);
        QCOMPARE(w->sgSelectedFiles->verticalScrollBar()->value(), 12);
        w->sgSelectedFiles->verticalScrollBar()->setValue(3);
        QCOMPARE(w->sgSelectedEpisodes->verticalScrollBar()->value(), 3);
    }

    // An edited text is stored at once, kept by the name refresh and by moves, and used by the rename.
    void inlineEditKeptAndRenamed() {
        fill(2, 2);
        QLineEdit* editor = openEditor(0);
        QVERIFY(editor);
        editor->selectAll();
        // Typing is stored at once, before the editor closes: titleManual becomes 1 and gridtext
        // becomes the typed text.
        QTest::keyClicks(editor, "My own title");
        QCOMPARE(column("SELECT titleManual || '|' || gridtext FROM rename_episodes WHERE episodeid=1"),
                 QStringList{"1|My own title"});
        // Delete while the editor is open edits the text and removes no row.
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(w->sgSelectedEpisodes->rowCount(), 2);
        finishEditing(editor);
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), "My own title");

        // Rebuilding the names keeps the edited text.
        w->UpdateEpisodeNames();
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), "My own title");
        selectRows(w->sgSelectedEpisodes, {0});
        // Moving the entry down and back up carries its text with it and restores the order before
        // the rename.
        QTest::mouseClick(w->btnMoveSelEpisodesDOWN, Qt::LeftButton);
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1), "My own title");
        selectRows(w->sgSelectedEpisodes, {1});
        QTest::mouseClick(w->btnMoveSelEpisodesUP, Qt::LeftButton);

        // F9 renames: f0 (content "0") takes the typed text, and f1 takes the built name of
        // episode 2.
        QTest::keyClick(w, Qt::Key_F9);
        QCOMPARE(m_tmp->readFile("v/My own title.mkv"), QByteArray("0"));
        QCOMPARE(m_tmp->readFile("v/Stargate SG-1 (1997) - 02x08 - Family.mkv"), QByteArray("1"));
    }

    void emptiedEditRestoresTheBuiltName() {
        fill(2, 2);
        QLineEdit* editor = openEditor(1);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Other");
        finishEditing(editor);
        editor = openEditor(1);
        QVERIFY(editor);
        editor->selectAll();
        // Clearing the text and closing ends the manual name. The built name comes back and
        // titleManual returns to 0.
        QTest::keyClick(editor, Qt::Key_Backspace);
        finishEditing(editor);
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1), "Stargate SG-1 (1997) - 02x08 - Family");
        QCOMPARE(column("SELECT titleManual FROM rename_episodes WHERE episodeid=2"), QStringList{"0"});
    }

    void editingAMergedEntryKeepsItsMark() {
        fill(2, 2);
        selectRows(w->sgSelectedEpisodes, {0, 1});
        w->menuMergeEpisodes_Merge->trigger();
        QLineEdit* editor = openEditor(0);
        QVERIFY(editor);
        // The editor starts on the name without the merge mark.
        QCOMPARE(editor->text(), "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle");
        // Moves the cursor to the end without selecting, so the typing appends.
        editor->end(false);
        QTest::keyClicks(editor, " (double)");
        finishEditing(editor);
        // The mark is put back in front of the edited text.
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0),
                 QString::fromUtf8("\u2475 Stargate SG-1 (1997) - 02x07x08 - Message in a bottle (double)"));
    }

    // The editor opens on the row the user pressed, whatever row the keyboard was on before.
    void pressedRowIsEdited_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("list no key has touched") << "c1" << QList<int>{1};
        QTest::newRow("keyboard on another row") << "c0 Down Up c1" << QList<int>{1};
        QTest::newRow("row added with Ctrl") << "c0 C1" << QList<int>{0, 1};
    }
    void pressedRowIsEdited() {
        QFETCH(QString, steps);
        QFETCH(QList<int>, selected);
        fill(2, 2);
        play(steps + " F2");
        QLineEdit* line = editor();
        QVERIFY2(line, "F2 opened no editor");
        // Ctrl+A selects the editor's text, so the typing replaces it.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, "Name for row 1");
        finishEditing(line);

        const QString first = QStringLiteral("Stargate SG-1 (1997) - 02x07 - Message in a bottle");
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), first);
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1), "Name for row 1");
        // Only row 1 is stored as manual (titleManual 1). Row 0 keeps its built name.
        QCOMPARE(storedTexts(), QStringList({"1|0|" + first, "2|1|Name for row 1"}));
        for (int row = 0; row < 2; ++row) // the press left the selection to the grid's own clicks
            QCOMPARE(w->sgSelectedEpisodes->IsSelected(row), selected.contains(row));
        // The rename uses both stored names: the built one for f0 and the typed one for f1.
        QTest::keyClick(w, Qt::Key_F9);
        QCOMPARE(m_tmp->readFile("v/" + first + ".mkv"), QByteArray("0"));
        QCOMPARE(m_tmp->readFile("v/Name for row 1.mkv"), QByteArray("1"));
    }

    // Escape takes back what the typing stored: the list, the store and the rename are as before.
    void escapeAbandonsTheEdit_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QString>("earlierEdit");
        QTest::addColumn<bool>("deleteText"); // else "Escaped text" replaces it
        QTest::newRow("built name, double click") << "d0" << false << "" << false;
        QTest::newRow("built name, F2") << "c0 F2" << false << "" << false;
        QTest::newRow("earlier edit") << "c0 F2" << false << "My title" << false;
        QTest::newRow("earlier edit deleted") << "d0" << false << "My title" << true;
        QTest::newRow("merged entry") << "d0" << true << "" << false;
    }
    void escapeAbandonsTheEdit() {
        QFETCH(QString, open);
        QFETCH(bool, merged);
        QFETCH(QString, earlierEdit);
        QFETCH(bool, deleteText);
        fill(merged ? 1 : 2, 2); // as many entries as files, so that F9 renames
        if (merged) {
            selectRows(w->sgSelectedEpisodes, {0, 1});
            w->menuMergeEpisodes_Merge->trigger();
        }
        if (!earlierEdit.isEmpty()) {
            QLineEdit* line = openEditor(0);
            QVERIFY(line);
            line->selectAll();
            QTest::keyClicks(line, earlierEdit);
            finishEditing(line);
        }
        // The shown text, the stored rows and row 0's stored name are taken after any earlier
        // edit, as the state Escape must bring back.
        const QString shown = w->sgSelectedEpisodes->Cells(0, 0);
        const QStringList stored = storedTexts();
        const QString name = stored.value(0).section(u'|', 2);

        play(open);
        QLineEdit* line = editor();
        QVERIFY2(line, "no editor opened");
        line->selectAll();
        // The typing is either an emptied text, which would otherwise restore the built name, or a
        // replacement text.
        if (deleteText)
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, "Escaped text");
        QVERIFY(storedTexts() != stored); // the typing is stored as it happens
        // Escape undoes the stored typing as well as closing the editor.
        QTest::keyClick(line, Qt::Key_Escape);
        QTRY_VERIFY(!w->sgSelectedEpisodes->IsEditing());

        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 0), shown);
        QCOMPARE(storedTexts(), stored);
        QTest::keyClick(w, Qt::Key_F9);
        // The rename still uses the name stored before the edit.
        QCOMPARE(m_tmp->readFile("v/" + name + ".mkv"), QByteArray("0"));
        QVERIFY(!QFile::exists(m_tmp->path("v/Escaped text.mkv")));
    }

    // A filler row beside a file without an entry takes no typing.
    void fillerRowOpensNoEditor_data() {
        QTest::addColumn<QString>("steps");
        QTest::newRow("double click") << "d1";
        QTest::newRow("click and F2") << "c1 F2";
        QTest::newRow("keyboard and F2") << "c0 Down F2";
    }
    void fillerRowOpensNoEditor() {
        QFETCH(QString, steps);
        // Two files and one episode, so row 1 is a filler row.
        fill(2, 1);
        const QStringList stored = storedTexts();
        play(steps);
        QVERIFY2(!w->sgSelectedEpisodes->IsEditing(), "an editor opened on the filler row");
        // The typing goes to whichever widget has the focus. With no editor open, it must change
        // nothing.
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!w->sgSelectedEpisodes->IsEditing());
        QCOMPARE(w->sgSelectedEpisodes->Cells(0, 1), "");
        // The row stays a filler row and the stored rows are unchanged.
        QCOMPARE(w->sgSelectedEpisodes->GetID(0, 1), FillerRowID);
        QCOMPARE(storedTexts(), stored);
    }

    // A stored edit that is no valid file name is refused by the rename and stays as typed.
    void invalidEditedNameIsRefused() {
        fill(1, 1);
        QLineEdit* editor = openEditor(0);
        QVERIFY(editor);
        editor->selectAll();
        // A relative path that would lead out of the files' folder.
        QTest::keyClicks(editor, "../escape");
        finishEditing(editor);
        QTest::keyClick(w, Qt::Key_F9);
        // f0 keeps its name and nothing appears at the temp root, while the stored text stays as
        // typed.
        QCOMPARE(m_tmp->readFile("v/f0.mkv"), QByteArray("0"));
        QVERIFY(!QFile::exists(m_tmp->path("escape.mkv")));
        QCOMPARE(column("SELECT gridtext FROM rename_episodes"), QStringList{"../escape"});
    }

    // The export asks for a file through its dialog and writes the list there.
    void exportThroughTheDialog() {
        selectShownShow();
        const QString proposed = exportTo(m_tmp->path("export/list.txt"));
        // The proposed name is the selected show's name plus .txt, in whatever folder the dialog
        // opens in.
        QVERIFY(proposed.endsWith("/Stargate SG-1 (1997).txt"));
        // The list holds the ShowFixture episodes of season 2, numbered at width 2.
        QCOMPARE(m_tmp->readFile("export/list.txt"),
                 QByteArray("TV Show: Stargate SG-1 (1997)\r\n\r\n\r\n-- Season 2 --\r\n\r\n"
                            "07\tMessage in a bottle\r\n08\tFamily\r\n09\tSecrets\r\n10\tBane\r\n"
                            "11\tThe Tok'ra\r\n"));
    }

    // A failed write leaves no partial file and says which file and why.
    void failedExportWriteIsReported() {
        selectShownShow();
        QStringList boxes;
        // Message boxes are captured instead of shown. The handler is cleared again after the
        // export.
        SetMessageBoxHandler([&](const QString& text, TMessageKind) { boxes << text; });
        {
            // The limit holds only inside this block and is lower than the export's length, so the
            // write fails partway.
            testsupport::FileSizeLimit limit(40);
            QVERIFY(limit.ok());
            exportTo(m_tmp->path("export/list.txt"));
        }
        SetMessageBoxHandler({});
        // The half-written file must be gone. If it is not, its content becomes the failure
        // message.
        QVERIFY2(!QFile::exists(m_tmp->path("export/list.txt")),
                 m_tmp->readFile("export/list.txt").constData());
        QCOMPARE(boxes.size(), 1);
        // The single message names the target file and contains "large" as the reason.
        QVERIFY2(boxes.value(0).contains(m_tmp->path("export/list.txt")), qPrintable(boxes.value(0)));
        QVERIFY2(boxes.value(0).contains("large"), qPrintable(boxes.value(0)));
    }
};

TALLOWMERE_TEST_MAIN(TestListsGrids)
#include "test_lists_grids.moc"
