/*
 * Tests the main window's layout, fonts, placement, styled buttons and language menus, each on a
 * fresh portable start. init makes a temporary folder, starts a ProgramWindows from it and keeps
 * its main window in w; cleanup drops the windows before the folder. Tests that need a different
 * start, with a chosen font or with geometry stored by an earlier run, reset m_windows themselves,
 * start new windows and fetch w again. Divider positions, header widths, centred rectangles and
 * scaled font heights are checked as plain arithmetic against fixed numbers. The rest is checked
 * on the shown window.
 */
#include "app/bclabel.h"
#include "app/fontscale.h"
#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "engine/layoutmath.h"
#include "services/styledcontrols.h"
#include "services/theme.h"
#include "support/layoutcheck.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testfonts.h"
#include "support/testmain.h"
#include "windows/preferences.h"

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>

#include <memory>

class TestMainWindowLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    // Owns the windows of the current test. cleanup resets it before m_tmp, so the windows shut
    // down and write their store while the folder they were started from still exists.
    std::unique_ptr<ProgramWindows> m_windows;
    // Points into m_windows, so it must be fetched again each time m_windows is replaced.
    TfmTLMR* w = nullptr;

    // Geometry is read only after the window is exposed and a further 20 ms have passed, so
    // pending resize and layout events have been handled.
    void showWindow() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(20);
    }

private slots:
    // Runs before every test function and every data row, so each starts from an empty folder with
    // no stored preferences or geometry.
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
    }

    void cleanup() {
        m_windows.reset();
        m_tmp.reset();
    }

    // The expected values fit half the width minus 10 (600 → 290, 624 → 302). This is the same
    // relation resizeResetsDividers checks on the shown window. A width of 601 gives 290 as well,
    // so an odd pixel does not move the divider.
    void dividerArithmetic() {
        QCOMPARE(DefaultListDividerPosition(600, 8), 290);
        QCOMPARE(DefaultListDividerPosition(601, 8), 290);
        QCOMPARE(DefaultShowsEpisodesPosition(624, 8), 302);
        // With an odd box width of 601, the two headers differ by two pixels and the files header
        // takes the larger share. The divider stays where the even width of 600 puts it.
        const SelectedHeaderLayout odd = SelectedHeadersForBox(601, 8);
        QCOMPARE(odd.episodesHeaderWidth, 300);
        QCOMPARE(odd.filesHeaderWidth, 302);
        QCOMPARE(odd.listDividerPosition, 290);
        // 8 + 280 + 2 = 290, the same sum resizeResetsDividers checks against the episodes grid's
        // width.
        QCOMPARE(SelectedEpisodesHeaderWidth(8, 280), 290);
        // The files side is looked at first; only one shortfall counts.
        QCOMPARE(SelectedSidesShortfall(100, 120, 90, 120), 20);
        // The files side (130) meets its 120, so the episodes side's shortfall of 120 − 90 = 30 is
        // returned.
        QCOMPARE(SelectedSidesShortfall(130, 120, 90, 120), 30);
        QCOMPARE(SelectedSidesShortfall(120, 120, 120, 120), 0);
        // The gain is not a fixed amount: 11 and 12 gain 2 pixels while 13 gains 4, and a height
        // of 0 still yields 2.
        QCOMPARE(ScaledFontHeight(11), 13);
        QCOMPARE(ScaledFontHeight(13), 17);
        QCOMPARE(ScaledFontHeight(12), 14);
        QCOMPARE(ScaledFontHeight(0), 2);
    }

    // Each control ends at the scaled height of its own font, whether it inherits it, carries one
    // of its own or sits under a parent that does; the rest of each font stays as it was.
    void controlFontsScaleOnce() {
        // The tree covers a label inheriting the frame's font, one two levels down, a button with
        // its own bold 11 px font and a child of it, and a frame with its own 13 px font and a
        // child of that.
        QWidget window;
        auto* frame = new QFrame(&window);
        auto* inherited = new QLabel("plain", frame);
        auto* deep = new QLabel("deeper", new QFrame(frame));
        auto* own = new QPushButton("bold", frame);
        QFont bold = own->font();
        bold.setBold(true);
        bold.setPixelSize(11);
        own->setFont(bold);
        auto* underOwn = new QLabel("under", own);
        auto* big = new QFrame(&window);
        QFont bigFont = big->font();
        bigFont.setPixelSize(13);
        big->setFont(bigFont);
        auto* underBig = new QLabel("under big", big);
        // The effective pixel size of every widget is taken before scaling. Each can then be
        // compared with ScaledFontHeight of its own starting size.
        QList<std::pair<QWidget*, int>> before;
        for (QWidget* w : window.findChildren<QWidget*>())
            before.append({w, QFontInfo(w->font()).pixelSize()});
        // A widget scaled both through its parent and on its own would end at ScaledFontHeight
        // applied twice, and the loop below would fail.
        ScaleControlFonts(window);
        for (const auto& [w, height] : before)
            QCOMPARE(QFontInfo(w->font()).pixelSize(), ScaledFontHeight(height));
        // The button's own 11 px becomes 13 while the bold weight is kept, and the child under it
        // takes that bold too.
        QCOMPARE(own->font().pixelSize(), 13);
        QVERIFY(own->font().bold());
        QVERIFY(underOwn->font().bold());
        // The big frame's 13 px gives 17 in the label under it.
        QCOMPARE(underBig->font().pixelSize(), 17);
        // Labels without a font of their own end with exactly their frame's font, not a separately
        // scaled copy.
        QCOMPARE(inherited->font(), frame->font());
        QCOMPARE(deep->font(), frame->font());
    }

    // The items of the show and episode lists are as high as a button in the controls' enlarged font,
    // which the buttons leave once the theme sets their own; also when first measured after the start.
    void listItemsAreAsHighAsAnEnlargedButton() {
        // The enlarged font is rebuilt from the quit button's font, with its pixel size passed
        // through ScaledFontHeight.
        QFont enlarged = w->btnQuit->font();
        enlarged.setPixelSize(ScaledFontHeight(QFontInfo(enlarged).pixelSize()));
        QPushButton button(w->btnQuit->text());
        button.setFont(enlarged);
        // A plain unthemed button with that font gives the height the list rows must match.
        const int height = button.sizeHint().height();
        // Without this difference the comparison below could not tell the themed button's font
        // from the enlarged one.
        QVERIFY(height != w->btnQuit->sizeHint().height());
        for (QListWidget* list : {w->lbSeriesFound, w->lbEpisodesFound}) {
            list->addItem(QStringLiteral("S01E01 Pilot"));
            // The row is measured right after the first item is added, which covers the case of a
            // first measurement after start-up.
            QCOMPARE(list->sizeHintForRow(0), height);
            list->clear();
        }
    }

    // Centred within the screen's free area; a window larger than that area keeps its top-left on it.
    void centredWindowRect_data() {
        // Worked: for "fits", (1920 − 1247) / 2 = 336 and (1080 − 628) / 2 = 226. With the panel,
        // 60 + 613 / 2 = 366 and 30 + 422 / 2 = 241.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("fits") << QRect(0, 0, 1920, 1080) << QSize(1247, 628) << QRect(336, 226, 1247, 628);
        QTest::newRow("panel on the left and top")
            << QRect(60, 30, 1860, 1050) << QSize(1247, 628) << QRect(366, 241, 1247, 628);
        // Both sides are too large, so both edges are clamped to the free area's top-left.
        QTest::newRow("wider than the screen")
            << QRect(0, 0, 800, 600) << QSize(1247, 628) << QRect(0, 0, 1247, 628);
        // Horizontally 1920 + (1280 − 1000) / 2 = 2060. The height of 628 exceeds 560, so the top
        // is clamped to 40.
        QTest::newRow("second screen, taller than its free area")
            << QRect(1920, 40, 1280, 560) << QSize(1000, 628) << QRect(2060, 40, 1000, 628);
    }
    void centredWindowRect() {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        QCOMPARE(CentredWindowRect(available, size), placed);
    }

    // Without stored geometry the first show centres the window on the screen's free area (the
    // offscreen screen is narrower than the window, so its left edge is clamped); a stored position
    // is kept.
    void firstShowPlacement_data() {
        QTest::addColumn<bool>("stored");
        QTest::newRow("centred") << false;
        QTest::newRow("stored position") << true;
    }
    void firstShowPlacement() {
        QFETCH(bool, stored);
        // The windows from init are dropped, so this test's start happens with or without stored
        // geometry.
        m_windows.reset();
        if (stored) {
            {
                ProgramWindows first(testsupport::portableStartup(*m_tmp));
                QVERIFY(first.startedOk());
                first.fmPreferences()->cbSaveWindowPosition->setChecked(true);
                first.fmTLMR()->move(40, 30);
            }
            m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        } else {
            m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        }
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        showWindow();
        const QRect available = w->screen()->availableGeometry();
        // This is a precondition of the expected values. The offscreen screen is narrower than the
        // minimum width but taller than the frame, so the centred case clamps only the left edge
        // and still centres vertically.
        QVERIFY(available.width() < MainWindowMinWidth && available.height() > w->frameGeometry().height());
        // Stored geometry is restored as the window position. The unstored case checks the frame
        // instead, since centring places the frame.
        if (stored)
            QCOMPARE(w->pos(), QPoint(40, 30));
        else
            QCOMPARE(w->frameGeometry().topLeft(),
                     QPoint(available.left(),
                            available.top() + (available.height() - w->frameGeometry().height()) / 2));
    }

    // The window is shrunk to its minimum width and then widened, and afterwards every divider
    // must be at its default.
    void resizeResetsDividers() {
        showWindow();
        w->resize(MainWindowMinWidth, 700);
        QTest::qWait(20);
        w->resize(1600, 700);
        QTest::qWait(20);
        // This polls rather than compares once, since the divider may only settle after queued
        // layout events.
        QTRY_COMPARE(TfmTLMR::SplitterPosition(w->splitterAll), SplitterSideAllLeftMinWidth);
        QCOMPARE(w->SplitterSelectedItems->geometry().left(), SplitterSelectedItemsInset);
        // The same half-width-minus-10 relation that dividerArithmetic checks, here on live
        // widths.
        QCOMPARE(TfmTLMR::SplitterPosition(w->SplitterSelectedItems), w->BoxSelectedItems->width() / 2 - 10);
        QCOMPARE(TfmTLMR::SplitterPosition(w->SplitterShowsEpisodes),
                 w->SplitterShowsEpisodes->width() / 2 - 10);
        // The episodes header is as wide as the episodes side, the files header reaches the box's end.
        QCOMPARE(w->HeaderSelectedEpisodes->width(), 8 + w->sgSelectedEpisodes->width() + 2);
        QCOMPARE(w->HeaderSelectedFiles->geometry().right(), w->BoxSelectedItems->geometry().right());
        // A moved divider goes back on "Reset Size".
        TfmTLMR::SetSplitterPosition(w->splitterAll, 800);
        QCOMPARE(TfmTLMR::SplitterPosition(w->splitterAll), 800);
        // Clicking the button puts the divider moved to 800 back at its default.
        w->btnResetListSize->click();
        QCOMPARE(TfmTLMR::SplitterPosition(w->splitterAll), SplitterSideAllLeftMinWidth);
    }

    // Resetting the size while maximized must leave the maximized state, take the minimum size and
    // centre the frame on the free area.
    void defaultWindowSizeRestoresMaximized() {
        showWindow();
        w->showMaximized();
        QTest::qWait(20);
        w->NotApple_ResetWindowSize->trigger();
        QVERIFY(!(w->windowState() & Qt::WindowMaximized));
        QCOMPARE(w->size(), QSize(MainWindowMinWidth, MainWindowMinHeight));
        QCOMPARE(w->frameGeometry(),
                 CentredWindowRect(w->screen()->availableGeometry(), w->frameGeometry().size()));
    }

    // Each test font gets two rows: the plain smallest window, and the same window with the
    // shows/episodes divider moved to 0.
    void rowButtonsKeepTheirCaption_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<bool>("narrowestShowsSide");
        for (const QFont& font : testsupport::TestFonts()) {
            const QByteArray name = testsupport::FontName(font).toUtf8();
            QTest::addRow("%s, smallest size", name.constData()) << font << false;
            QTest::addRow("%s, shows side at its narrowest", name.constData()) << font << true;
        }
    }

    // In each test font, at the window's smallest size: the labels of a row give way (cut with their
    // text as hint); the buttons keep their whole caption and nothing overlaps.
    void rowButtonsKeepTheirCaption() {
        QFETCH(QFont, font);
        QFETCH(bool, narrowestShowsSide);
        // The windows are dropped before the font line and started after it, so the new windows
        // are built while that font is in use.
        m_windows.reset();
        TALLOWMERE_USE_FONT(used, font);
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        showWindow();
        w->NotApple_ResetWindowSize->trigger();
        // After the reset the window is exactly its minimum size, which must not fall below the
        // fixed minimum constants.
        QCOMPARE(w->size(), w->minimumSize());
        QVERIFY(w->width() >= MainWindowMinWidth && w->height() >= MainWindowMinHeight);
        // Long captions are set, so the labels in each row have to give way.
        w->urlProviderShow->setText("Open TVMAZE page");
        w->lblCopyProviderIDToClipboard->setText("Copy TVMAZE ID");
        w->LabelSelectedEpisodes->setText("10 Episodes Selected");
        w->LabelSelectedItemsWarning->setText("1 Episode Missing");
        w->LabelSelectedItems->setText("(3 Episodes + 1 linked, 4 Files)");
        if (narrowestShowsSide)
            TfmTLMR::SetSplitterPosition(w->SplitterShowsEpisodes, 0);
        QTest::qWait(20);
        QVERIFY(testsupport::LaidOutWell(w));
        // A button at least as wide as its size hint shows its whole caption.
        for (QPushButton* b :
             {static_cast<QPushButton*>(w->btnForceRefresh), static_cast<QPushButton*>(w->btnExportText),
              static_cast<QPushButton*>(w->btnAddEpisodes), static_cast<QPushButton*>(w->btnResetListSize),
              static_cast<QPushButton*>(w->btnClearAllSelectedItems),
              static_cast<QPushButton*>(w->btnRename)})
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
    }

    // The list below is in sorted order, so it can be compared with the sorted object names.
    void componentsAndCaptions() {
        // The theme styles each of the window's graphic buttons, and those are exactly the listed ones.
        QStringList names;
        for (TBCButton* b : w->StyledButtons())
            names << b->objectName();
        names.sort();
        const QStringList designed{"btnAbout",
                                   "btnAddDir",
                                   "btnAddEpisodes",
                                   "btnAddFile",
                                   "btnChangeLanguage",
                                   "btnClearAllSelectedItems",
                                   "btnClearEpisodes",
                                   "btnClearFiles",
                                   "btnClearFind",
                                   "btnClearFindEpisode",
                                   "btnClearFindFile",
                                   "btnExportText",
                                   "btnForceRefresh",
                                   "btnGetEpisodes",
                                   "btnHistoryMenu",
                                   "btnMoveSelEpisodesDOWN",
                                   "btnMoveSelEpisodesUP",
                                   "btnMoveSelFilesDOWN",
                                   "btnMoveSelFilesUP",
                                   "btnQuit",
                                   "btnRemoveEpisodes",
                                   "btnRemoveFile",
                                   "btnRename",
                                   "btnResetListSize",
                                   "btnSearchSeries",
                                   "btnSettings",
                                   "btnSortEpisodes",
                                   "btnSortFiles",
                                   "btnWebsite"};
        QCOMPARE(names, designed);
        const QList<TBCButton*> all = w->findChildren<TBCButton*>();
        // Together with the checks in the loop, this ties every TBCButton in the window to the
        // styled list, not just the ones StyledButtons returns.
        QCOMPARE(all.size(), designed.size());
        // A standalone button styled with the window's DarkTheme gives the colours every window
        // button must match.
        TBCButton reference;
        StyleButton(reference, w->DarkTheme);
        for (const TBCButton* b : all) {
            QVERIFY2(names.contains(b->objectName()), qPrintable(b->objectName()));
            QCOMPARE(b->stateNormal.gradientStart, reference.stateNormal.gradientStart);
            QCOMPARE(b->stateHover.gradientStart, reference.stateHover.gradientStart);
            QCOMPARE(b->statePressed.borderColor, reference.statePressed.borderColor);
        }
        QCOMPARE(w->HeaderTVShows->text(), QString("TV Shows"));
        QCOMPARE(w->HeaderTVShows->BusyCaption, QString("Looking for TV Show(s)"));
        QCOMPARE(w->HeaderEpisodes->BusyCaption, QString("Retrieving TV Show Episode(s)"));
        QCOMPARE(w->HeaderSelectedEpisodes->BusyCaption, QString("Adding Episode(s)"));
        QCOMPARE(w->HeaderSelectedFiles->BusyCaption, QString("Importing Video File(s)"));
        QCOMPARE(w->HeaderTVShowDetails->IdleCaption, QString("TV Show Details"));
        QCOMPARE(w->LabelSelectedItemsWarning->text(), QString("Both lists are empty  "));
        QCOMPARE(w->btnResetListSize->text(), QString("Reset Size"));
        // -1 means no show has been chosen yet after start-up.
        QCOMPARE(w->CurrentShowID, qint64(-1));
    }

    // Matching is case-sensitive: "EN" and "PT-BR" miss and fall back to "en", like an unknown or
    // empty code.
    void findLanguageIndex_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact en") << "en"
                                  << "en";
        QTest::newRow("upper case falls back to en") << "EN"
                                                     << "en";
        QTest::newRow("pt-br") << "pt-br"
                               << "pt-br";
        QTest::newRow("PT-BR falls back to en") << "PT-BR"
                                                << "en";
        QTest::newRow("unknown code") << "xx"
                                      << "en";
        QTest::newRow("empty") << ""
                               << "en";
    }

    void findLanguageIndex() {
        QFETCH(QString, code);
        QFETCH(QString, found);
        // The table holds 186 languages, and menus built from it must have that many actions.
        QCOMPARE(w->Languages.size(), 186);
        const int index = w->FindLanguageIndex(code);
        // Where English is present the fallback makes the index non-negative for any code.
        QVERIFY(index >= 0);
        QCOMPARE(w->Languages[index].Abbreviation, found);
    }

    // A table without English has no fallback, so a missing code gives -1, as does an empty table.
    void findLanguageIndexWithoutEnglish() {
        const TLanguages noEnglish{{"Dutch", "Nederlands", "nl"}, {"German", "Deutsch", "de"}};
        QCOMPARE(FindLanguageIndex(noEnglish, "de"), 1);
        QCOMPARE(FindLanguageIndex(noEnglish, "en"), -1);
        QCOMPARE(FindLanguageIndex({}, "en"), -1);
        // The first of two equal codes wins.
        const TLanguages twice{{"A", "", "en"}, {"B", "", "en"}};
        QCOMPARE(FindLanguageIndex(twice, "en"), 0);
    }

    // Adjacent entries are compared by English name, so any out-of-order entry is named in the
    // failure message.
    void languagesInEnglishNameOrder() {
        for (int i = 1; i < w->Languages.size(); ++i)
            QVERIFY2(w->Languages[i - 1].English <= w->Languages[i].English,
                     qPrintable(w->Languages[i].English));
    }

    // Building the menus twice must not add a second set of actions.
    void languageMenusAreExclusive() {
        w->BuildLanguageMenus();
        w->BuildLanguageMenus();
        QCOMPARE(w->LanguagesMenu()->actions().size(), w->Languages.size());
        QCOMPARE(w->SearchLanguageMenu()->actions().size(), w->Languages.size());
        const int dutch = w->FindLanguageIndex("nl");
        // Action positions match indexes into Languages, so the index found for "nl" selects the
        // Dutch action.
        w->SearchLanguageMenu()->actions().at(dutch)->trigger();
        QCOMPARE(w->btnChangeLanguageTag(), dutch);
        QCOMPARE(w->btnChangeLanguage->text(), w->Languages[dutch].English);
        QCOMPARE(w->DataLanguage(), QString("nl"));
        // Choosing in one menu checks the same language in both, with exactly one checked action
        // in each.
        for (QMenu* menu : {w->LanguagesMenu(), w->SearchLanguageMenu()}) {
            int checked = 0;
            for (QAction* a : menu->actions())
                checked += a->isChecked();
            QCOMPARE(checked, 1);
            QVERIFY(menu->actions().at(dutch)->isChecked());
        }
        // Without a sender: English.
        w->menuItemsLanguageClick(nullptr);
        QCOMPARE(w->DataLanguage(), QString("en"));
        QVERIFY(w->LanguagesMenu()->actions().at(w->FindLanguageIndex("en"))->isChecked());
    }

    // Opened by the user, each menu lists every language, the chosen one checked.
    void languageMenusFillWhenShown() {
        // The default language is "de" only while the menus are rebuilt, then restored. The
        // nullptr call that follows must then move the check to English.
        const QString defaultLanguage = w->Prefs.DefaultLanguage;
        w->Prefs.DefaultLanguage = "de";
        w->BuildLanguageMenus();
        w->Prefs.DefaultLanguage = defaultLanguage;
        w->menuItemsLanguageClick(nullptr); // English, after the rebuild
        for (const char* name : {"menuLanguages", "CommonMenu_SearchLanguage"}) {
            // The menus are looked up by object name, as the user reaches them, rather than
            // through the window's accessors.
            QMenu* menu = w->findChild<QMenu*>(name);
            QVERIFY(menu);
            // Actions are counted after popup, so menus filled only when shown are checked at that
            // point.
            menu->popup(QPoint(0, 0));
            QCOMPARE(menu->actions().size(), w->Languages.size());
            QVERIFY(menu->actions().at(w->FindLanguageIndex("en"))->isChecked());
            menu->hide();
        }
    }

    void changingTheLanguageEmptiesTheEpisodeList() {
        w->BuildLanguageMenus();
        w->lbEpisodesFound->addItems({"Season 1", "1x01 Pilot"});
        const int english = w->FindLanguageIndex("en");
        // The language already chosen: nothing but the check marks.
        w->LanguagesMenu()->actions().at(english)->trigger();
        QCOMPARE(w->lbEpisodesFound->count(), 2);
        // A different language empties the episode list, since its rows belong to the previous
        // language.
        w->LanguagesMenu()->actions().at(w->FindLanguageIndex("de"))->trigger();
        QCOMPARE(w->lbEpisodesFound->count(), 0);
        QCOMPARE(w->DataLanguage(), QString("de"));
        // Without a sender (the preferences' reset), English is chosen and the list is left alone.
        w->lbEpisodesFound->addItem("1x01 Pilot");
        // With no sender, English is chosen without emptying the list, so the one row stays.
        w->menuItemsLanguageClick(nullptr);
        QCOMPARE(w->DataLanguage(), QString("en"));
        QCOMPARE(w->lbEpisodesFound->count(), 1);
    }
};

TALLOWMERE_TEST_MAIN(TestMainWindowLayout)
#include "test_mainwindow_layout.moc"
