/*
 * Drives the preferences dialog through the widgets a user touches (clicks, typed cell edits,
 * focus changes, closing) and checks both what the dialog shows and what the store holds once
 * committed. Each test builds its own WindowsFixture, seeds the store with SQL and commits it
 * before showing the dialog. The fixture records message boxes, notifications, beeps and the
 * folder each picker returns, so the tests can read them back. The helpers in the anonymous
 * namespace read grid cells, drive a table's line-edit editor and check shortened path labels.
 * Several tests add SQLite triggers that refuse certain inserts, to see what a failing save leaves
 * behind.
 */
#include "app/listgrid.h"
#include "catalogue/prefseditors.h"
#include "engine/startup.h"
#include "services/theme.h"
#include "support/layoutcheck.h"
#include "support/testfonts.h"
#include "support/testmain.h"
#include "windows/formathelp.h"
#include "windows/preferences.h"
#include "windowsfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

namespace {

// Returns an empty string for a cell with no item, so checks on unfilled cells compare with an
// empty QString instead of dereferencing a null item.
QString cell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// The text a replacement cell shows.
QString shown(QTableWidget* grid, int row, int col) {
    // The delegate formats the cell's raw data; this is where an empty or one-blank value becomes
    // its token, while the item text itself stays empty or a space.
    const QModelIndex index = grid->model()->index(row, col);
    // The cast expects the grid's delegate to be a QStyledItemDelegate, whose displayText gives
    // the shown text.
    return static_cast<QStyledItemDelegate*>(grid->itemDelegate())->displayText(index.data(), QLocale());
}

// Types text into the cell's editor and commits it, as a user does.
void editCell(QTableWidget* grid, int row, int col, const QString& text) {
    // Closed editors go first, so that the one found is the open one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The cell is made current first, so the edit happens where a user's click would put it.
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    // After the flush above, the first line edit under the viewport is the editor that editItem
    // just opened.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Selecting all makes typed text replace the old contents. For empty text a Delete clears the
    // selection, since keyClicks with an empty string would type nothing.
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    // Return ends the edit, which hands the text to the delegate to commit.
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from the event loop.
    QCoreApplication::processEvents();
}

// Opens the editor only to read its starting text, then cancels with Escape so the cell keeps its
// value. It returns a marker text when no editor appears, so a failed comparison prints something
// readable.
QString editorTextOf(QTableWidget* grid, int row, int col) {
    // Flushes editors closed by earlier edits, as editCell does, so findChild cannot return a
    // stale one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    const QString text = editor ? editor->text() : QStringLiteral("<no editor>");
    if (editor)
        QTest::keyClick(editor, Qt::Key_Escape);
    return text;
}

// A path label shows the whole path when it fits; otherwise a shorter text with "…" that fits the
// label and, shortened by folders, keeps the first folder and the last one.
void verifyPathLabel(const QLabel* label, const QString& path) {
    const QString text = label->text();
    const QFontMetrics metrics(label->font());
    // Fitting is measured with the label's own font against its current width, so which branch
    // runs depends on the test font and the window size.
    if (metrics.horizontalAdvance(path) <= label->width()) {
        QCOMPARE(text, path);
        return;
    }
    // The ellipsis marks shortened text, and the shortened text must still fit the label's width.
    QVERIFY2(text.contains(QString::fromUtf8("\u2026")), qPrintable(text));
    QVERIFY2(metrics.horizontalAdvance(text) <= label->width(), qPrintable(text));
    // The folder checks run only while the label's Tag property is 0. The other mode, reached by
    // clicking a path label, is held only to the ellipsis and width checks.
    if (label->property("Tag").toInt() == 0) {
        // Example: for /tmp/x/a/b the folders are tmp, x, a and b, so the text must start with
        // /tmp/ and end with /b.
        const QStringList folders = path.split(u'/', Qt::SkipEmptyParts);
        QVERIFY2(text.startsWith(u'/' + folders.first() + u'/'), qPrintable(text));
        QVERIFY2(text.endsWith(u'/' + folders.last()), qPrintable(text));
    }
}

} // namespace

// QtTest runs each private slot as a test function, and a slot ending in _data supplies the rows
// for the slot of the same name. Every slot builds a new fixture, so store rows and preference
// changes never carry from one test to the next.
class TestPreferencesPages : public QObject {
    Q_OBJECT
private slots:
    void formatMenusAndPreviews() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // The file-format menu holds 23 actions. Index 0 and index 12 are disabled headings for
        // the two groups, and every other action is enabled.
        const QList<QAction*> files = p->menuFileFormatExamples->actions();
        QCOMPARE(files.size(), 23);
        QCOMPARE(p->menuDirFormatExamples->actions().size(), 7);
        QCOMPARE(files[0]->text(), QString("-- SINGLE AND MULTIPLE EPISODES --"));
        QCOMPARE(files[12]->text(), QString("-- SINGLE EPISODE ONLY --"));
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(files[i]->isEnabled(), i != 0 && i != 12);
        for (QAction* a : p->menuDirFormatExamples->actions())
            QVERIFY(a->isEnabled());

        // The stored defaults.
        QCOMPARE(p->lblFormatExample->text(),
                 QString("Stargate SG-1 (1997) - 02x07 - Message in a bottle.mp4"));
        QCOMPARE(p->lblFormatExampleMulti->text(),
                 QString("Stargate SG-1 (1997) - 02x07x08 - Message in a bottle.mp4"));
        QCOMPARE(p->lblPathExample->text(), QString("[Base]/Stargate SG-1 (1997)/Season 02/"));

        // Triggering an example copies its format into the edit box and refreshes the previews at
        // once. Index 8 is a multi-episode format whose bracketed part repeats for the extra
        // episode, so the second number and title appear.
        files[8]->trigger();
        QCOMPARE(p->edFilenameFormat->text(), QString("%N s%SZe%EZ-%T[-s%SZe%EZ-%T]"));
        QCOMPARE(p->lblFormatExampleMulti->text(),
                 QString("Stargate SG-1 s02e07-Message in a bottle-s02e08-Family.mp4"));
        // Index 18 is a single-episode format whose preview puts resolution and codec parts after
        // the title.
        files[18]->trigger();
        QCOMPARE(p->lblFormatExample->text(),
                 QString("Stargate SG-1 - 02x07 - Message in a bottle.720p.H264.AC3.mp4"));
        // The folder example's format separates folders with a backslash, yet the preview shows
        // forward slashes.
        p->menuDirFormatExamples->actions()[4]->trigger();
        QCOMPARE(p->edMoveToFolderFormat->text(), QString("%N\\Season %SZ (%F)"));
        QCOMPARE(p->lblPathExample->text(), QString("[Base]/Stargate SG-1/Season 02 (720p)"));

        // Every control that shapes a name shows at once, before anything is stored.
        p->cbCapsTitles->setCurrentIndex(3);
        // Caps index 3 upper-cases the show and episode titles but leaves the quality parts and
        // the extension unchanged.
        QCOMPARE(p->lblFormatExample->text(),
                 QString("STARGATE SG-1 - 02x07 - MESSAGE IN A BOTTLE.720p.H264.AC3.mp4"));
        // The H264 replacement and the upper-case extension both show in the next preview.
        p->cbReplaceH264->setChecked(true);
        p->cbExtAllUpperCase->setChecked(true);
        QCOMPARE(p->lblFormatExample->text(),
                 QString("STARGATE SG-1 - 02x07 - MESSAGE IN A BOTTLE.720p.x264.AC3.MP4"));
        // Flipping the numbering radio leaves this single-episode preview as it was.
        p->rbDefaultContEpisodeNumbering->setChecked(!p->rbDefaultContEpisodeNumbering->isChecked());
        QCOMPARE(p->lblFormatExample->text(),
                 QString("STARGATE SG-1 - 02x07 - MESSAGE IN A BOTTLE.720p.x264.AC3.MP4"));
        // The record still holds the old values, so the previews come from the controls and not
        // from stored settings.
        QCOMPARE(f.windows->prefs().SetCapsTitles, 0);
        QVERIFY(!f.windows->prefs().ReplaceH264);
        // Typing a format refreshes the previews too.
        p->edFilenameFormat->setText("%T");
        // With only the title token left, the preview keeps the upper-case title and the
        // upper-case extension.
        QCOMPARE(p->lblFormatExample->text(), QString("MESSAGE IN A BOTTLE.MP4"));
        // An empty format gives an empty preview, not the extension alone.
        p->edFilenameFormat->clear();
        QCOMPARE(p->lblFormatExample->text(), QString());
    }

    void replacementEditor() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        p->show();
        QTableWidget* grid = p->sgReplaceChars;
        // The default store holds 11 replacement rows.
        QCOMPARE(grid->rowCount(), 11);

        // A new row starts with the literal token [EMPTY] in both cells.
        p->btnAddChar->click();
        const int added = grid->rowCount() - 1;
        QCOMPARE(cell(grid, added, 0), QString("[EMPTY]"));
        QCOMPARE(cell(grid, added, 1), QString("[EMPTY]"));
        // The tokens edit as the texts they stand for, and come back as tokens.
        QCOMPARE(editorTextOf(grid, added, 0), QString());
        // A single typed space is stored in the cell as the [SPACE] token, and it opens again as a
        // space.
        editCell(grid, added, 0, " ");
        QCOMPARE(cell(grid, added, 0), QString("[SPACE]"));
        QCOMPARE(editorTextOf(grid, added, 0), QString(" "));
        editCell(grid, added, 1, "_");
        // Clearing row 0's replacement turns that cell into the [EMPTY] token.
        editCell(grid, 0, 1, "");
        QCOMPARE(cell(grid, 0, 1), QString("[EMPTY]"));
        // A stored empty or one-blank text shows as its token.
        grid->item(1, 1)->setText(QString());
        QCOMPARE(shown(grid, 1, 1), QString("[EMPTY]"));
        grid->item(1, 1)->setText(" ");
        QCOMPARE(shown(grid, 1, 1), QString("[SPACE]"));
        grid->item(1, 1)->setText("[EMPTY]");

        // Leaving the grid for another control saves it; its own editor does not count.
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        // Focus on the grid itself triggers no save, so the committed count is still the default
        // 11.
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 11);
        p->edFilenameFormat->setFocus();
        // QTRY_COMPARE polls, which gives the save started by the focus change time to finish.
        QTRY_COMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 12);
        QCOMPARE(f.committed("SELECT replacement FROM replacechars ORDER BY id DESC LIMIT 1").toString(),
                 QString("_"));
        // The [SPACE] token is stored as a real blank, and the new rule at once turns every space
        // in the preview into an underscore.
        QCOMPARE(f.windows->prefs().ReplaceChars.last().Original, QString(" "));
        QCOMPARE(p->lblFormatExample->text(),
                 QString("Stargate_SG-1_(1997)_-_02x07_-_Message_in_a_bottle.mp4"));

        // Remove drops the selected stored rows.
        grid->selectRow(grid->rowCount() - 1);
        // Remove deletes the selected row from the grid and from the table in the same click.
        p->btnRemoveChar->click();
        QCOMPARE(grid->rowCount(), 11);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 11);

        // Clear empties the grid, the in-memory list and the table. Default then refills all three
        // with the 11 rows.
        p->btnClearCharGrid->click();
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(f.windows->prefs().ReplaceChars.isEmpty());
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 0);
        p->btnDefaultChar->click();
        QCOMPARE(grid->rowCount(), 11);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 11);
        QCOMPARE(f.windows->prefs().ReplaceChars.size(), 11);
        // None of these steps may raise a message box.
        QVERIFY(f.messageBoxes.isEmpty());
        p->close();
    }

    // A failing save keeps the stored rows and the user's grid, and says so.
    void replacementSaveFailure() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // The trigger aborts any insert whose original is 'bad', so SaveReplaceChars fails on that
        // row alone.
        QVERIFY(
            f.store().exec("CREATE TRIGGER refuse BEFORE INSERT ON replacechars WHEN NEW.original = 'bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(f.store().commit());
        p->btnAddChar->click();
        // The text is set directly on the new row, without going through the editor.
        p->sgReplaceChars->item(p->sgReplaceChars->rowCount() - 1, 0)->setText("bad");
        // The save returns false and reports the database's error text in one message box.
        QVERIFY(!p->SaveReplaceChars());
        QCOMPARE(f.messageBoxes.size(), 1);
        QVERIFY(f.messageBoxes[0].contains("refused"));
        // The table still counts its 11 stored rows, and the grid keeps the user's 12, the added
        // row included.
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 11);
        QCOMPARE(p->sgReplaceChars->rowCount(), 12);
    }

    void linksWithoutShows() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // A link is stored but no show is cached; that is the case the message rows cover.
        QVERIFY(f.store().exec(
            "INSERT INTO autodetect_links (detectedshowtitle, linked_provider, linked_providerid, "
            "linked_showtitle) VALUES ('kept', 'TVDB', 1, 'Kept - TVDB:1')"));
        QVERIFY(f.store().commit());
        p->show();
        // With no cached shows the grid holds two message rows in place of links, and the grid and
        // its three buttons are disabled.
        QCOMPARE(p->sgAutoDetectLinks->rowCount(), 2);
        QCOMPARE(cell(p->sgAutoDetectLinks, 0, 0), QString("No TV Shows available"));
        QCOMPARE(cell(p->sgAutoDetectLinks, 1, 0), QString("Download at least one Show First"));
        QVERIFY(!p->sgAutoDetectLinks->isEnabled());
        for (QWidget* w : {p->btnAddAutodetectRow, p->btnRemoveAutodetectRow, p->btnClearAutodetectRow})
            QVERIFY(!w->isEnabled());
        p->close();
        // Closing does not replace the stored link with the message rows; the one inserted row is
        // still there.
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links").toInt(), 1);
    }

    void linksEditor() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(f.addCachedShow("TVDB", 72449, "Stargate SG-1 (1997)"));
        // The quotes and ampersand here, and the apostrophe and quotes in the stored title, check
        // that such texts go through display and save unchanged.
        QVERIFY(f.addCachedShow("TVMAZE", 204, "Law & \"Order\" (1990)"));
        // In SQL a doubled apostrophe stands for one, so the stored title reads it's "x".
        QVERIFY(f.store().exec(
            "INSERT INTO autodetect_links (detectedshowtitle, linked_provider, linked_providerid, "
            "linked_showtitle) VALUES ('it''s \"x\"', 'TVDB', 72449, "
            "'Stargate SG-1 (1997) - TVDB:72449')"));
        QVERIFY(f.store().commit());
        p->show();
        QTableWidget* grid = p->sgAutoDetectLinks;
        QVERIFY(grid->isEnabled());
        // The provider and id columns are fixed at 100 pixels, and the two title columns split the
        // rest equally, give or take a pixel of rounding.
        QCOMPARE(grid->columnWidth(2), 100);
        QCOMPARE(grid->columnWidth(3), 100);
        QVERIFY(qAbs(grid->columnWidth(0) - grid->columnWidth(1)) <= 1);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(cell(grid, 0, 1), QString("Stargate SG-1 (1997) - TVDB:72449"));
        // The combo holds one entry per cached show, two here.
        QCOMPARE(p->sgAutoDetectCombobox->count(), 2);

        // A new row: title typed with capitals is kept lower-cased; the show is picked from the list.
        p->btnAddAutodetectRow->click();
        QCOMPARE(grid->currentRow(), 1);
        editCell(grid, 1, 0, "Stargate");
        QCOMPARE(cell(grid, 1, 0), QString("stargate"));
        // The select-editor slot for row 1, column 1 places the show combo over that cell and
        // shows it. Its popup is closed so the test can pick an entry directly.
        p->sgAutoDetectLinksSelectEditor(1, 1);
        QVERIFY(p->sgAutoDetectCombobox->isVisible());
        p->sgAutoDetectCombobox->hidePopup();
        const int pick = p->sgAutoDetectCombobox->findText("Stargate SG-1 (1997) - TVDB:72449");
        QVERIFY(pick >= 0);
        p->sgAutoDetectCombobox->setCurrentIndex(pick);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // code that fills the row from the pick.
        emit p->sgAutoDetectCombobox->activated(pick);
        QVERIFY(!p->sgAutoDetectCombobox->isVisible());
        // The pick fills the title cell, and its provider and id land in columns 2 and 3.
        QCOMPARE(cell(grid, 1, 1), QString("Stargate SG-1 (1997) - TVDB:72449"));
        QCOMPARE(cell(grid, 1, 2), QString("TVDB"));
        QCOMPARE(cell(grid, 1, 3), QString("72449"));

        // A title that another row has, in any letter case, is refused for a second; the notice is
        // never stored.
        p->btnAddAutodetectRow->click();
        // A first title is typed so the refused edit can be seen to keep it.
        editCell(grid, 2, 0, "zed");
        // Lower-cased, 'STARGATE' equals row 1's title, so the edit is refused with one beep and
        // the cell keeps 'zed'.
        editCell(grid, 2, 0, "STARGATE");
        QCOMPARE(f.beeps, 1);
        QCOMPARE(cell(grid, 2, 0), QString("zed"));
        // The refused cell carries a true flag under UserRole + 7 and the warning label turns red.
        // Both clear later without further input, which QTRY_VERIFY waits for.
        QCOMPARE(grid->item(2, 0)->data(Qt::UserRole + 7).toBool(), true);
        QCOMPARE(p->lblAutoDetectDupsWarning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QTRY_VERIFY(!grid->item(2, 0)->data(Qt::UserRole + 7).toBool());
        QVERIFY(p->lblAutoDetectDupsWarning->palette().color(QPalette::WindowText) != QColor(255, 0, 0));

        // Remove drops the stored link of the current row only; unsaved rows stay.
        grid->setCurrentCell(0, 0);
        // Row 0 is the stored link loaded when the dialog was shown.
        QCOMPARE(cell(grid, 0, 0), QString("it's \"x\""));
        // Remove deletes the current row's stored link at once, so the committed count drops to
        // zero while the two unsaved rows stay in the grid.
        p->btnRemoveAutodetectRow->click();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cell(grid, 0, 0), QString("stargate"));
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links").toInt(), 0);

        // Closing saves the grid: 'stargate', which has a show, is written; 'zed' has none and is
        // reported in the message box.
        p->close();
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links").toInt(), 1);
        QCOMPARE(f.committed("SELECT detectedshowtitle || '|' || linked_provider || '|' || linked_providerid "
                             "FROM autodetect_links")
                     .toString(),
                 QString("stargate|TVDB|72449"));
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links WHERE detectedshowtitle LIKE 'ERROR%'")
                     .toInt(),
                 0);
        // The row without a show is reported, not dropped without a word.
        QCOMPARE(f.messageBoxes,
                 QStringList{"These AutoDetect links were not saved:\n\"zed\": no show is linked to it"});
    }

    void linksSaveFailureKeepsTheStoredRows() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(f.addCachedShow("TVDB", 72449, "Stargate SG-1 (1997)"));
        QVERIFY(f.store().exec(
            "INSERT INTO autodetect_links (detectedshowtitle, linked_provider, linked_providerid, "
            "linked_showtitle) VALUES ('old', 'TVDB', 72449, 'Stargate SG-1 (1997) - TVDB:72449')"));
        // The trigger refuses only the title 'bad'.
        QVERIFY(f.store().exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON autodetect_links WHEN NEW.detectedshowtitle = "
            "'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(f.store().commit());
        p->show();
        p->btnAddAutodetectRow->click();
        // Title, show and id are set directly on the added row, bypassing the cell editor and the
        // combo.
        p->sgAutoDetectLinks->item(1, 0)->setText("bad");
        p->sgAutoDetectLinks->item(1, 1)->setText("Stargate SG-1 (1997) - TVDB:72449");
        p->sgAutoDetectLinks->item(1, 3)->setText("72449");
        p->close();
        // Closing runs the save. One message box appears, and the table holds only 'old', not a
        // mix of old and new rows.
        QCOMPARE(f.messageBoxes.size(), 1);
        QCOMPARE(f.committed("SELECT group_concat(detectedshowtitle) FROM autodetect_links").toString(),
                 QString("old"));
    }

    void historyClear() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(
            f.store().exec("INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'A')"));
        QVERIFY(f.store().commit());
        p->show();
        QCOMPARE(p->lbHistory->count(), 1);
        // The items are as high as the main window's list items.
        QCOMPARE(p->lbHistory->item(0)->sizeHint().height(), f.main().ListItemHeight());
        // Clear empties both the list and the history table at once, before the dialog closes.
        p->btnClearHistory->click();
        QCOMPARE(p->lbHistory->count(), 0);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM history").toInt(), 0);
        p->close();
    }

    void autoDetectAndAutoSortExcludeEachOther() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // Checking either box unchecks the other, and the add-to-history box is enabled only while
        // auto-detection is checked.
        p->cbAutoSortFiles->setChecked(true);
        p->cbAutoDetectShow->setChecked(true);
        QVERIFY(!p->cbAutoSortFiles->isChecked());
        QVERIFY(p->cbAutodetectAddToHistory->isEnabled());
        p->cbAutoSortFiles->setChecked(true);
        QVERIFY(!p->cbAutoDetectShow->isChecked());
        QVERIFY(!p->cbAutodetectAddToHistory->isEnabled());
    }

    // Controls enabled by another control follow its stored value from the start, also when that
    // value equals the control's initial state.
    void dependentControlsFollowTheStoredValues_data() {
        QTest::addColumn<bool>("logFile");
        QTest::addColumn<bool>("autoDetect");
        QTest::newRow("both off") << false << false;
        QTest::newRow("log file on") << true << false;
        QTest::newRow("auto-detection on") << false << true;
        QTest::newRow("both on") << true << true;
    }
    void dependentControlsFollowTheStoredValues() {
        QFETCH(bool, logFile);
        QFETCH(bool, autoDetect);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        // The values are set on the widgets only, never on the record; the restart below shows
        // that they reach storage.
        f.windows->fmPreferences()->cbRenameLog->setChecked(logFile);
        f.windows->fmPreferences()->cbAutoDetectShow->setChecked(autoDetect);
        // Saved when the program ends, loaded at the next start.
        f.windows.reset();
        f.windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(f.tmp));
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // Each check runs twice, right after start (before the dialog was ever shown) and after
        // showing it, so both paths must set the enabled states.
        for (const char* when : {"at start", "shown"}) {
            if (QByteArray(when) == "shown")
                p->show();
            QCOMPARE(p->cbRenameLog->isChecked(), logFile);
            QCOMPARE(p->cbAutoDetectShow->isChecked(), autoDetect);
            QVERIFY2(p->cbDefaultLogDir->isEnabled() == logFile, when);
            QVERIFY2(p->btnSelectLogDir->isEnabled() == logFile, when);
            QVERIFY2(p->cbAutodetectAddToHistory->isEnabled() == autoDetect, when);
        }
        p->close();
    }

    void toolsMissing() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // Both options start on, in the record and in the box, so the disabling can be seen to
        // override them.
        f.windows->prefs().AddMetaData = true;
        p->cbEnableffProbe->setChecked(true);
        // The tool paths point into a folder that was never created, so the next FormActivate
        // finds both tools missing.
        SetFFmpegPath(f.tmp.path("nowhere/ffmpeg"));
        SetFFprobePath(f.tmp.path("nowhere/ffprobe"));
        p->FormActivate();
        QCOMPARE(p->cbAddMetaData->text(),
                 QString("[DISABLED - ffMPEG is missing] Update or Add MetaData in video file"));
        // The metadata box is disabled and unchecked, while the probe box is disabled but stays
        // checked.
        QVERIFY(!p->cbAddMetaData->isEnabled() && !p->cbAddMetaData->isChecked());
        QCOMPARE(p->cbEnableffProbe->text(), QString("[DISABLED - ffProbe is missing] Enable FFprobe"));
        QVERIFY(!p->cbEnableffProbe->isEnabled() && p->cbEnableffProbe->isChecked());
        // With empty paths both tools are reported available, and FormActivate brings back the
        // plain labels and the record's tick.
        SetFFmpegPath(QString());
        SetFFprobePath(QString());
        QVERIFY(FFmpegAvailable() && FFprobeAvailable());
        p->FormActivate();
        QCOMPARE(p->cbAddMetaData->text(), QString("Update or Add MetaData in video file"));
        QVERIFY(p->cbAddMetaData->isEnabled() && p->cbAddMetaData->isChecked());
        QCOMPARE(p->cbEnableffProbe->text(),
                 QString("Enable FFprobe (slower, required for Audio/Video detection)"));

        // While the dialog is open an unsaved tick survives the program coming back to the front.
        f.windows->prefs().AddMetaData = false;
        p->show();
        QVERIFY(!p->cbAddMetaData->isChecked());
        p->cbAddMetaData->setChecked(true);
        // FormActivate does not reload the box from the record while the dialog is open.
        p->FormActivate();
        QVERIFY(p->cbAddMetaData->isChecked());
        p->close();
        // Closing writes the unsaved tick back into the record.
        QVERIFY(f.windows->prefs().AddMetaData);
    }

    void languageButtons() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        // The only cached show uses German, so reducing the list keeps German plus English.
        QVERIFY(f.addCachedShow("TVDB", 1, "Ein Fall (2001)", "de"));
        const int dutch = f.main().FindLanguageIndex("nl");
        // Dutch is chosen in both the combo and the main window, so the reduction has to replace a
        // choice that no longer exists.
        p->cbDefaultLanguage->setCurrentIndex(dutch);
        f.main().SetLanguageButton(dutch);
        f.notifications.clear();
        p->btnRemoveUnusedLanguages->click();
        QCOMPARE(f.notifications, QStringList{"Language list reduced to 2 languages."});
        // The combo is refilled from the new list and shows English.
        QCOMPARE(p->cbDefaultLanguage->count(), 2);
        QCOMPARE(p->cbDefaultLanguage->currentText(), QString("English"));
        QCOMPARE(f.main().DataLanguage(), QString("en"));
        QCOMPARE(f.main().LanguagesMenu()->actions().size(), 2);
        // CollectPreferences copies the controls into the record, where the fallback to English
        // can be read.
        p->CollectPreferences();
        QCOMPARE(f.windows->prefs().DefaultLanguage, QString("en"));
        QCOMPARE(f.committed("SELECT COUNT(*) FROM languages").toInt(), 2);

        // Reset restores the full 186-entry list in the table and the combo, with English still
        // selected.
        p->btnResetLanguages->click();
        QCOMPARE(f.notifications.last(), QString("Language list Reset to default list (186 languages)."));
        QCOMPARE(p->cbDefaultLanguage->count(), 186);
        QCOMPARE(p->cbDefaultLanguage->currentText(), QString("English"));
        QCOMPARE(f.committed("SELECT COUNT(*) FROM languages").toInt(), 186);
    }

    // "Only Used Languages" keeps English even when no cached show uses it.
    void onlyUsedLanguagesKeepsEnglish() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        f.notifications.clear();
        f.windows->fmPreferences()->btnRemoveUnusedLanguages->click();
        // No show is cached, so English alone remains and the message counts 1.
        QCOMPARE(f.notifications, QStringList{"Language list reduced to 1 languages."});
        QCOMPARE(f.committed("SELECT abbreviation FROM languages").toString(), QString("en"));
    }

    // A reset that fails half-way leaves the old language table.
    void languageResetIsAllOrNothing() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        p->btnRemoveUnusedLanguages->click();
        // The index name is moved onto an unrelated table, which makes the reset fail after it has
        // started.
        QVERIFY(f.store().exec("DROP INDEX index_provider_tvmaze"));
        QVERIFY(f.store().exec("CREATE TABLE squatter (a)"));
        QVERIFY(f.store().exec("CREATE INDEX index_provider_tvmaze ON squatter (a)"));
        QVERIFY(f.store().commit());
        p->btnResetLanguages->click();
        // One message box reports the failure, and the table and the combo keep the single
        // language left by the earlier reduction.
        QCOMPARE(f.messageBoxes.size(), 1);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM languages").toInt(), 1);
        QCOMPARE(p->cbDefaultLanguage->count(), 1);
    }

    void resetAll() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QVERIFY(f.addCachedShow("TVDB", 72449, "Stargate SG-1 (1997)"));
        QVERIFY(f.store().exec(
            "INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 72449, 'S')"));
        QVERIFY(f.store().exec(
            "INSERT INTO autodetect_links (detectedshowtitle, linked_provider, linked_providerid, "
            "linked_showtitle) VALUES ('s', 'TVDB', 72449, 'Stargate SG-1 (1997) - TVDB:72449')"));
        // Only the first three replacement rows are kept, so a count of 11 after reset shows that
        // reset refilled the table.
        QVERIFY(f.store().exec("DELETE FROM replacechars WHERE id > 3"));
        QVERIFY(f.store().commit());
        // The record is copied before any edit, to serve as the default values compared after
        // reset.
        const TPrefs defaults = f.windows->prefs();
        p->show();
        p->cbCapsTitles->setCurrentIndex(4);
        p->edFilenameFormat->setText("%T");
        // Closing saves the edits, as the committed format confirms.
        p->close();
        QCOMPARE(f.committed("SELECT FileNameFormatString FROM preferences").toString(), QString("%T"));
        // The main window is moved before the reset; afterwards its size must equal its minimum.
        f.main().move(40, 30);
        p->show();
        // Reset writes the defaults to the controls, the record and the store while the dialog
        // stays open.
        p->btnResetToDefault->click();
        QCOMPARE(p->edFilenameFormat->text(), defaults.FileNameFormatString);
        QCOMPARE(p->cbCapsTitles->currentIndex(), defaults.SetCapsTitles);
        QCOMPARE(f.windows->prefs().FileNameFormatString, defaults.FileNameFormatString);
        QCOMPARE(f.committed("SELECT FileNameFormatString FROM preferences").toString(),
                 defaults.FileNameFormatString);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM replacechars").toInt(), 11);
        QCOMPARE(p->sgReplaceChars->rowCount(), 11);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM languages").toInt(), 186);
        // History and links stay; both windows are back at their smallest size: the designed one, or
        // larger where the font in use needs more.
        QCOMPARE(f.committed("SELECT COUNT(*) FROM history").toInt(), 1);
        QCOMPARE(f.committed("SELECT COUNT(*) FROM autodetect_links").toInt(), 1);
        QCOMPARE(p->size(), p->minimumSize());
        // 1247 by 670 is the designed smallest size; a font can make it larger.
        QVERIFY(p->width() >= 1247 && p->height() >= 670);
        QVERIFY(testsupport::LaidOutWell(p));
        QCOMPARE(f.main().size(), f.main().minimumSize());
        QVERIFY(f.messageBoxes.isEmpty());
        p->close();
    }

    void pathLabelsAndFolderPickers() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        p->show();
        // A deep path gives the label something to shorten; verifyPathLabel also accepts the full
        // text when it fits.
        const QString deep =
            f.tmp.path("a-rather-long-folder-name/another-long-folder-name/yet-another-folder/"
                       "and-one-more-folder/and-the-last-one-here");
        // pickedFolder is the answer the fixture gives to the next folder picker.
        f.pickedFolder = deep;
        p->btnMoveToFolderBasePath->click();
        QCOMPARE(f.windows->prefs().MoveToFolder_Base, deep);
        verifyPathLabel(p->lblBasePath, deep);
        // A cancelled picker changes nothing.
        f.pickedFolder.clear();
        p->btnMoveToFolderBasePath->click();
        QCOMPARE(f.windows->prefs().MoveToFolder_Base, deep);

        // Clicking the folder preview toggles the shortening of both labels; the preview is built
        // from the format being edited.
        p->edMoveToFolderFormat->setText("%N\\Edited %SZ");
        // The starting Tag is read rather than assumed; each click must flip it between tag and 1
        // - tag.
        const int tag = p->lblBasePath->property("Tag").toInt();
        const QString byFolders = p->lblBasePath->text();
        // Clicking the path preview flips the base-path label's shortening mode, and clicking the
        // base-path label flips it back to the same text.
        QTest::mouseClick(p->lblPathExample, Qt::LeftButton);
        QCOMPARE(p->lblBasePath->property("Tag").toInt(), 1 - tag);
        QVERIFY(p->lblBasePath->text() != byFolders);
        verifyPathLabel(p->lblBasePath, deep);
        QVERIFY(p->lblPathExample->text().startsWith("[Base]/"));
        // The preview follows the edited format without any save.
        QVERIFY(p->lblPathExample->text().endsWith("Edited 02"));
        QTest::mouseClick(p->lblBasePath, Qt::LeftButton);
        QCOMPARE(p->lblBasePath->property("Tag").toInt(), tag);
        QCOMPARE(p->lblBasePath->text(), byFolders);

        // Default sets the base to the literal (currentdir), and the label shows it as it is.
        p->btnMoveToFolderDefault->click();
        QCOMPARE(f.windows->prefs().MoveToFolder_Base, QString("(currentdir)"));
        QCOMPARE(p->lblBasePath->text(), QString("(currentdir)"));
        QCOMPARE(p->lblPathExample->text(), QString("[Base]/Stargate SG-1/Edited 02"));

        p->cbRenameLog->setChecked(true);
        f.pickedFolder = f.tmp.path("logs");
        p->btnSelectLogDir->click();
        QCOMPARE(f.windows->prefs().AutoLogPath, f.tmp.path("logs"));
        verifyPathLabel(p->lblRenameLogDir, f.tmp.path("logs"));
        f.windows->prefs().AutoLogPath.clear();
        QTest::mouseClick(p->lblRenameLogDir, Qt::LeftButton);
        QCOMPARE(p->lblRenameLogDir->text(), QString("<none>"));
        p->close();
        QCOMPARE(f.committed("SELECT MoveToFolder_Base FROM preferences").toString(),
                 QString("(currentdir)"));
    }

    // A display mode other than the file name with inline editing stored on: the box shows checked
    // and disabled, grid editing stays off, and the mode is kept.
    void displayModeWithInlineEditing() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        f.windows->prefs().DisplayEpisodeInListAs = 1;
        f.windows->prefs().EnableInlineFilenameEditing = true;
        p->show();
        // The box shows checked and disabled, and the mode stays 1 both in the combo and in the
        // record.
        QVERIFY(p->cbEnableInlineFilenameEditing->isChecked());
        QVERIFY(!p->cbEnableInlineFilenameEditing->isEnabled());
        QCOMPARE(p->cbDisplayNewFilename->currentIndex(), 1);
        QCOMPARE(f.windows->prefs().DisplayEpisodeInListAs, 1);
        // The main window's episode grid takes no edits in this mode, although the stored flag is
        // on.
        QCOMPARE(f.main().sgSelectedEpisodes->editTriggers(), QAbstractItemView::NoEditTriggers);
        p->close();
        QCOMPARE(f.committed("SELECT DisplayEpisodeInListAs FROM preferences").toInt(), 1);
        QCOMPARE(f.committed("SELECT EnableInlineFilenameEditing FROM preferences").toInt(), 1);
        // The user's own tick still switches the mode back to the file name.
        p->show();
        // Unticking, moving to mode 0 and ticking again is allowed; moving to mode 2 afterwards
        // clears the tick.
        p->cbEnableInlineFilenameEditing->setChecked(false);
        p->cbDisplayNewFilename->setCurrentIndex(0);
        p->cbEnableInlineFilenameEditing->setChecked(true);
        p->cbDisplayNewFilename->setCurrentIndex(2);
        QVERIFY(!p->cbEnableInlineFilenameEditing->isChecked());
        // Ticking again puts the mode back to 0, and the record follows at once.
        p->cbEnableInlineFilenameEditing->setChecked(true);
        QCOMPARE(p->cbDisplayNewFilename->currentIndex(), 0);
        QCOMPARE(f.windows->prefs().DisplayEpisodeInListAs, 0);
        p->close();
    }

    void createSizes() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        p->show();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(p->pcPreferences->tabBar()->tabRect(i).height(), 30);
        // A doubled ampersand in a tab text is Qt's escape for a literal ampersand, so the tab
        // shows one.
        QCOMPARE(p->pcPreferences->tabText(0), QString("  Generic && AutoDetect Settings  "));
        QCOMPARE(p->windowTitle(), QString("Tallowmere - Preferences"));
        QVERIFY(p->width() >= 1247 && p->height() >= 670);
        // The dialog opens centred over the main window.
        QCOMPARE(p->frameGeometry().center(), f.main().frameGeometry().center());
        p->close();
    }

    // Closing runs the codec scan only when the probe box changed, and takes a new cache age at once.
    void closeRunsItsConditionalSteps() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        QStringList calls;
        // The observer records each lifecycle call name; the test counts the codec-scan entries
        // among them.
        SetLifecycleCallObserver([&](const QString& call) { calls << call; });
        const auto scans = [&] { return calls.count("TfmPreferences.FormClose: CodecDetectAll"); };
        p->show();
        // An unchanged probe box gives no scan; each toggle followed by a close gives one,
        // toggling back included.
        p->close();
        QCOMPARE(scans(), 0);
        p->show();
        p->cbEnableffProbe->setChecked(!p->cbEnableffProbe->isChecked());
        p->close();
        QCOMPARE(scans(), 1);
        p->show();
        p->cbEnableffProbe->setChecked(!p->cbEnableffProbe->isChecked());
        p->close();
        QCOMPARE(scans(), 2);
        SetLifecycleCallObserver({});

        // A show fetched ten days ago is stale under 7 days and fresh under 14, from the close on.
        QVERIFY(
            f.store().exec("INSERT INTO tvshows (providerid, provider, language, name, lastupdated_local) "
                           "VALUES (5, 'TVDB', 'en', 'Old', datetime('now', '-10 days'))"));
        QVERIFY(f.store().commit());
        // Runs the shared show-select query for the inserted row and reports whether a row comes
        // back, which the checks below tie to the current expiry age.
        const auto fresh = [&] {
            QSqlQuery& q = f.store().query(StoreQuery::SQLTVShowSelect);
            q.bindValue(":providerid", 5);
            q.bindValue(":provider", "TVDB");
            q.bindValue(":language", "en");
            const bool found = q.exec() && q.next();
            // finish releases the shared query so it can run again.
            q.finish();
            return found;
        };
        QCOMPARE(f.windows->prefs().DateExpirationDays, 7);
        QVERIFY(!fresh());
        p->show();
        // Changing the spin box alone leaves freshness as it was; the new 14-day age applies from
        // the close.
        p->seCacheExpiresDays->setValue(14);
        QVERIFY(!fresh());
        p->close();
        QVERIFY(fresh());
        QCOMPARE(f.committed("SELECT DateExpirationDays FROM preferences").toInt(), 14);
    }

    // The record reaches the main window when it is applied.
    void applyReachesTheMainWindow() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        TPrefs& prefs = f.windows->prefs();
        // These values are set on the record directly; showing the dialog applies them to the main
        // window.
        prefs.AutoDetectCurrentShowOnly = true;
        prefs.AllowAudioFiles = true;
        prefs.OpenSettingsWith = 2;
        prefs.EnableHints = false;
        f.main().btnSettings->setToolTip("settings hint");
        p->show();
        QCOMPARE(f.main().lblAutoDetectEnabled->text(), QString("AutoDetect*"));
        QVERIFY(f.main().AddFilesDialog()->nameFilters().first().startsWith("Audio or Video Files"));
        // OpenSettingsWith 2 opens the dialog on the renaming page and 1 on the data page.
        QCOMPARE(p->pcPreferences->currentWidget(), p->tsRenamingRules);
        // A tooltip event is sent to the settings button; with hints off it is handled and no text
        // appears.
        QHelpEvent hidden(QEvent::ToolTip, QPoint(2, 2), f.main().btnSettings->mapToGlobal(QPoint(2, 2)));
        QVERIFY(QApplication::sendEvent(f.main().btnSettings, &hidden));
        QVERIFY(QToolTip::text().isEmpty());
        p->close();

        prefs.AutoDetectCurrentShowOnly = false;
        prefs.AllowAudioFiles = false;
        prefs.OpenSettingsWith = 1;
        prefs.EnableHints = true;
        p->show();
        QCOMPARE(f.main().lblAutoDetectEnabled->text(), QString("AutoDetect"));
        QVERIFY(f.main().AddFilesDialog()->nameFilters().first().startsWith("Video Files"));
        QCOMPARE(p->pcPreferences->currentWidget(), p->tsDataSettings);
        // The main window is shown before the tooltip check that expects the text.
        f.main().show();
        QHelpEvent shown(QEvent::ToolTip, QPoint(2, 2), f.main().btnSettings->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(f.main().btnSettings, &shown);
        // QTRY polls until the tooltip text appears.
        QTRY_COMPARE(QToolTip::text(), QString("settings hint"));
        QToolTip::hideText();
        p->close();
    }

    // Esc closes the help and leaves the preferences open; the preferences' Close closes both.
    void formatHelpFromThePreferences() {
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        TfmFormatHelp* help = f.windows->fmFormatHelp();
        p->show();
        p->btnShowFormatHelp->click();
        QVERIFY(help->isVisible() && p->isVisible());
        // Escape on the help window hides it alone.
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        QVERIFY(p->isVisible());
        p->btnShowFormatHelp->click();
        QVERIFY(help->isVisible());
        // The preferences' Close hides the help as well.
        p->btnClose->click();
        QVERIFY(!help->isVisible() && !p->isVisible());
    }

    // Each page at the dialog's smallest size and enlarged: every label, button and check box shows its
    // whole text, nothing of one layout overlaps, each box's header tops its box, and every note named
    // for the accent colour is there, in that colour, under its option. First without shows (the link
    // grid shows its two messages), then with some.
    // In each test font; the smallest size is the designed one, or larger where the font needs more.
    void pagesAtBothSizes_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withShows");
        // Each test font gets three rows: smallest size without shows, smallest with shows, and
        // 1600 by 1000 with shows. An empty QSize stands for the smallest size.
        for (const QFont& font : testsupport::TestFonts()) {
            const QByteArray name = testsupport::FontName(font).toUtf8();
            QTest::addRow("%s, smallest, no shows", name.constData()) << font << QSize() << false;
            QTest::addRow("%s, smallest, shows", name.constData()) << font << QSize() << true;
            QTest::addRow("%s, enlarged, shows", name.constData()) << font << QSize(1600, 1000) << true;
        }
    }
    void pagesAtBothSizes() {
        QFETCH(QFont, font);
        QFETCH(QSize, size);
        QFETCH(bool, withShows);
        // The font is put in use before the fixture builds the windows.
        TALLOWMERE_USE_FONT(used, font);
        WindowsFixture f;
        QVERIFY(f.windows->startedOk());
        TfmPreferences* p = f.windows->fmPreferences();
        if (withShows) {
            QVERIFY(f.addCachedShow("TVDB", 72449, "Stargate SG-1 (1997)"));
            QVERIFY(f.store().exec(
                "INSERT INTO history (provider, providerid, nameyear) VALUES "
                "('TVDB', 72449, 'Stargate SG-1 (1997)'), ('TMDB', 4629, 'Stargate SG-1 (1997)')"));
            QVERIFY(f.store().exec(
                "INSERT INTO autodetect_links (detectedshowtitle, linked_provider, linked_providerid, "
                "linked_showtitle) VALUES ('stargate sg1', 'TVDB', 72449, "
                "'Stargate SG-1 (1997) - TVDB:72449')"));
            QVERIFY(f.store().commit());
        }
        p->show();
        // An empty size means the dialog's minimum, which must reach at least the designed 1247 by
        // 670.
        if (size.isEmpty()) {
            size = p->minimumSize();
            QVERIFY(size.width() >= 1247 && size.height() >= 670);
        }
        p->resize(size);
        // QTRY waits until the resize has taken effect.
        QTRY_COMPARE(p->size(), size);
        const char* names[] = {"preferences-generic", "preferences-data", "preferences-renaming"};
        for (int i = 0; i < 3; ++i) {
            p->pcPreferences->setCurrentIndex(i);
            // Pending events are processed so the new page is laid out before it is checked.
            QCoreApplication::processEvents();
            QVERIFY2(testsupport::LaidOutWell(p), names[i]);
            // A box is a direct child frame of the page whose name starts with Box. Its header
            // takes the same suffix, e.g. BoxLog pairs with HeaderLog, and must sit within 1 pixel
            // of the box's top.
            for (QFrame* box : p->pcPreferences->currentWidget()->findChildren<QFrame*>(
                     QRegularExpression("^Box"), Qt::FindDirectChildrenOnly)) {
                auto* header = box->findChild<QWidget*>("Header" + box->objectName().mid(3));
                QVERIFY2(header && header->y() <= 1, qPrintable(box->objectName()));
            }
            // A screenshot name joins the page, the size, an -empty mark when there are no shows,
            // and the font name with spaces turned to dashes.
            QVERIFY(f.screenshot(
                p, QStringLiteral("%1-%2x%3%4-%5")
                       .arg(names[i])
                       .arg(size.width())
                       .arg(size.height())
                       .arg(withShows ? "" : "-empty", testsupport::FontName(font).replace(u' ', u'-'))));
        }
        // The empty link grid's messages span the grid and fit it.
        if (!withShows) {
            QCOMPARE(p->sgAutoDetectLinks->columnSpan(1, 0), p->sgAutoDetectLinks->columnCount());
            const QString message = p->sgAutoDetectLinks->item(1, 0)->text();
            QCOMPARE(message, QString("Download at least one Show First"));
            // The message cell must be wider than its text plus 8 pixels.
            QVERIFY(p->sgAutoDetectLinks->visualItemRect(p->sgAutoDetectLinks->item(1, 0)).width() >
                    p->sgAutoDetectLinks->fontMetrics().horizontalAdvance(message) + 8);
        }
        // AccentNoteNames lists the object names of notes that must exist, carry text and be drawn
        // in AccentColor.
        for (const char* name : TfmPreferences::AccentNoteNames) {
            auto* note = p->findChild<QLabel*>(name);
            QVERIFY2(note, name);
            QVERIFY2(!note->text().trimmed().isEmpty(), name);
            QCOMPARE(note->palette().color(QPalette::WindowText), AccentColor);
        }
        p->close();
    }
};

// Builds the test program's main function for this class.
TALLOWMERE_TEST_MAIN(TestPreferencesPages)
#include "test_preferences_pages.moc"
