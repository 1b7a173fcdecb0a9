/*
 * Data-driven checks of the window-free text functions behind the show search: reading
 * "PROVIDER:number" searches into encoded show IDs, list and menu item texts with their
 * direction-isolated display forms, status captions, details-panel texts, the copy notice and
 * history menu captions. Each _data slot fills a table that QtTest runs row by row through the
 * slot of the same name without the suffix, where QFETCH pulls the columns and QCOMPARE checks one
 * function's result. Some cases cross-check two functions, such as a copied ID text parsing back
 * to the same show ID.
 */
#include "catalogue/identities.h"
#include "engine/cleantext.h"
#include "engine/historymenus.h"
#include "engine/showdetails.h"
#include "engine/showsearch.h"
#include "support/testmain.h"

#include <QTest>

// The window-free decisions of the show search, the details panel and the history menus.
class TestSearchTexts : public QObject {
    Q_OBJECT

private slots:
    // ParseProviderIDSearch returns the encoded ID, or -1 for a plain name search. The rows show
    // that the tag must be upper case and may follow other words, and that after it every digit
    // counts whatever lies between, so "12a3" reads as 123.
    void providerNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        QTest::newRow("TVDB number") << "TVDB:12345" << EncodeLongShowID(ProviderTVDB, 12345);
        QTest::newRow("lower case is a name search") << "tvdb:12345" << qint64(-1);
        QTest::newRow("words before, letters among the digits")
            << "Stargate TMDB:12a3" << EncodeLongShowID(ProviderTMDB, 123);
        // The first tag picks the provider and the 2 after the second tag is appended, giving TVDB
        // 12.
        QTest::newRow("TVDB first, every later digit counts")
            << "TVDB:1 TMDB:2" << EncodeLongShowID(ProviderTVDB, 12);
        QTest::newRow("no digits") << "TVDB:abc" << qint64(-1);
        // A number past the provider's range is refused with -1, not clipped.
        QTest::newRow("beyond the provider's range") << "TVDB:1500000000000" << qint64(-1);
        QTest::newRow("largest number")
            << "TMDB:999999999999" << EncodeLongShowID(ProviderTMDB, 999999999999);
        // Zero is not a show number, so it also yields -1.
        QTest::newRow("zero") << "TVDB:0" << qint64(-1);
        // Twenty-four digits overflow qint64; the parse must report -1 rather than a wrapped
        // value.
        QTest::newRow("too many digits for 64 bits") << "TVDB:123456789012345678901234" << qint64(-1);
        QTest::newRow("TVMaze") << "TVMAZE:82" << EncodeLongShowID(ProviderTVMAZE, 82);
        QTest::newRow("TVMaze, spaces and leading zeros")
            << "TVMAZE: 0 82" << EncodeLongShowID(ProviderTVMAZE, 82);
        QTest::newRow("plain title") << "Stargate SG-1" << qint64(-1);
    }
    void providerNumbers() {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        QCOMPARE(ParseProviderIDSearch(text), id);
    }

    // ShowListItemText adds " (year)" only for a non-empty year, and the " [provider]" tag only
    // when the provider count is above one, so one provider shows no tag; the title is kept as
    // given.
    void itemTexts_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("providers");
        QTest::addColumn<QString>("text");
        QTest::newRow("two providers") << "Stargate SG-1"
                                       << "1997" << 2 << "Stargate SG-1 (1997) [TVDB]";
        QTest::newRow("three providers") << "Stargate SG-1"
                                         << "1997" << 3 << "Stargate SG-1 (1997) [TVDB]";
        QTest::newRow("one provider") << "Stargate SG-1"
                                      << "1997" << 1 << "Stargate SG-1 (1997)";
        QTest::newRow("no year") << "Stargate SG-1"
                                 << "" << 2 << "Stargate SG-1 [TVDB]";
        QTest::newRow("no year, one provider") << "Stargate SG-1"
                                               << "" << 1 << "Stargate SG-1";
        // List texts keep a single ampersand; doubling it is left to HistoryMenuCaption.
        QTest::newRow("ampersand unchanged") << "Law & Order"
                                             << "1990" << 1 << "Law & Order (1990)";
    }
    void itemTexts() {
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(int, providers);
        QFETCH(QString, text);
        QCOMPARE(ShowListItemText(title, year, QStringLiteral("TVDB"), providers), text);
    }

    // Items opened by number or from the history carry the tag even with one provider; an empty
    // name still gets the leading space.
    void numberAndHistoryItemsAlwaysNameTheProvider() {
        QCOMPARE(ProviderShowItemText("Doctor Who (2005)", "TVMAZE"),
                 QStringLiteral("Doctor Who (2005) [TVMAZE]"));
        QCOMPARE(ProviderShowItemText("", "TMDB"), QStringLiteral(" [TMDB]"));
    }

    // What the lists and labels show of data: control characters out, each data text isolated for
    // direction, so that a title cannot reorder the year and provider beside it.
    void displayTexts_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("display");
        // U+2068 and U+2069 are the first-strong isolate and its closing pop; title and year are
        // isolated separately, while the parentheses and the tag stay outside.
        const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
        QTest::newRow("plain") << "Stargate SG-1"
                               << "1997"
                               << fsi + "Stargate SG-1" + pdi + " (" + fsi + "1997" + pdi + ") [TVDB]";
        QTest::newRow("right-to-left override")
            << QString::fromUtf8("Show \u202Ename") << "1002"
            << fsi + "Show name" + pdi + " (" + fsi + "1002" + pdi + ") [TVDB]";
        // The CR LF pair becomes one space, the tab a space, and the trailing control character is
        // dropped.
        QTest::newRow("line break and tab") << "Show\r\nname\there\x01"
                                            << "" << fsi + "Show name here" + pdi + " [TVDB]";
        // A pop and a right-to-left isolate inside the title are removed, so the data cannot close
        // the wrapping isolate before its end.
        QTest::newRow("an isolate of its own closed early")
            << QString::fromUtf8("Show \u2069\u2067name") << "" << fsi + "Show name" + pdi + " [TVDB]";
        QTest::newRow("right-to-left first word")
            << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD World") << "2003"
            << fsi + QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD World") + pdi + " (" + fsi + "2003" + pdi +
                   ") [TVDB]";
        QTest::newRow("right-to-left script") << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD") << "2001"
                                              << fsi + QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD") + pdi +
                                                     " (" + fsi + "2001" + pdi + ") [TVDB]";
    }
    void displayTexts() {
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, display);
        QCOMPARE(ShowListItemDisplay(title, year, "TVDB", 2), display);
        // The item text itself stays as the data came.
        QVERIFY(ShowListItemText(title, year, "TVDB", 2).startsWith(title));
        // The same for an item named by its number or from the history: the title isolated alone, so
        // that a title beginning right-to-left cannot take the year in between its words.
        const QString nameYear = year.isEmpty() ? title : title + " (" + year + ")";
        // Given only "title (year) [TVDB]", ProviderShowItemDisplay must split the year off again
        // to match the list's display.
        QCOMPARE(ProviderShowItemDisplay(ProviderShowItemText(nameYear, "TVDB"), "TVDB"), display);
    }

    void isolatedLines() {
        const QString fsi = QString(QChar(0x2068)), pdi = QString(QChar(0x2069));
        // Each line is wrapped on its own, the override inside line two is dropped, and the empty
        // line between Two and Three stays empty.
        QCOMPARE(IsolatedLines("One\r\nTwo\u202E\n\nThree"),
                 fsi + "One" + pdi + "\n" + fsi + "Two" + pdi + "\n\n" + fsi + "Three" + pdi);
        // Empty text yields a null string, not a bare isolate pair.
        QCOMPARE(IsolatedText(""), QString());
        // C1 controls (found in real overviews) are not drawn as boxes, while names keep them.
        const QString c1 = QString::fromUtf8("Caf\u0085e\u0080 \u009Fnoir");
        QCOMPARE(IsolatedText(c1), fsi + "Cafe noir" + pdi);
        QCOMPARE(IsolatedLines(c1 + "\n" + c1), fsi + "Cafe noir" + pdi + "\n" + fsi + "Cafe noir" + pdi);
        QCOMPARE(CleanProviderText(c1), c1);
    }

    // Each right-to-left run of a name is isolated from its first to its last right-to-left letter,
    // what lies between its letters included; what follows up to the next left-to-right letter stays
    // out of it, so that it reads left to right.
    void isolatedRightToLeftRuns_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown"); // [ and ] stand for U+2067 and U+2069
        const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
        const QString arabic = QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627");
        const QString adlam = QString::fromUcs4(U"\U0001E922\U0001E923"); // outside the BMP
        QTest::newRow("left to right only") << "Show (2019) - 01x01 - Title"
                                            << "Show (2019) - 01x01 - Title";
        QTest::newRow("empty") << ""
                               << "";
        // The space between the two Hebrew words lies inside the run; the space, parentheses and
        // digits after its last letter stay outside.
        QTest::newRow("numbers after a run") << hebrew + " " + hebrew + " (2019) - 01x01 - Title"
                                             << "[" + hebrew + " " + hebrew + "] (2019) - 01x01 - Title";
        QTest::newRow("numbers inside a run") << "Show - " + hebrew + " 2 " + hebrew + " - x"
                                              << "Show - [" + hebrew + " 2 " + hebrew + "] - x";
        // The trailing 2 follows the last right-to-left letter, so it stays outside the run.
        QTest::newRow("run at the end") << "Show - 01x01 - " + arabic + " 2"
                                        << "Show - 01x01 - [" + arabic + "] 2";
        QTest::newRow("two runs") << hebrew + " - 01x01 - " + arabic
                                  << "[" + hebrew + "] - 01x01 - [" + arabic + "]";
        // Each letter here is a surrogate pair, so the run must end after the second half of the
        // last pair.
        QTest::newRow("letters beyond 16 bits") << adlam + " 1x1"
                                                << "[" + adlam + "] 1x1";
        // Isolates and the override already in the name are removed before the new isolate is
        // placed, and the tab becomes a space.
        QTest::newRow("controls dropped")
            << QString::fromUtf8("\u2067") + hebrew + QString::fromUtf8("\u2069\u202E 1\tx")
            << "[" + hebrew + "] 1 x";
    }
    void isolatedRightToLeftRuns() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // Every bracket is replaced, so no row can expect a literal [ or ].
        shown.replace(u'[', QChar(0x2067)).replace(u']', QChar(0x2069));
        QCOMPARE(IsolatedRightToLeftRuns(name), shown);
    }

    // Status matching ignores case: a status with END gives (Ended) even when CONT is present too,
    // CONT alone gives (Running), and In Development, Running and an empty status give an empty
    // text.
    void statusTexts_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ended") << "Ended"
                               << "(Ended)";
        QTest::newRow("ended, any case") << "eNdEd"
                                         << "(Ended)";
        QTest::newRow("Continuing") << "Continuing"
                                    << "(Running)";
        QTest::newRow("END before CONT") << "Continuing (ended season)"
                                         << "(Ended)";
        QTest::newRow("In Development") << "In Development"
                                        << "";
        QTest::newRow("Running") << "Running"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void statusTexts() {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(ShowStatusText(status), text);
    }

    // The empty panel uses placeholders, one space as each link caption, disabled links, and empty
    // URL and ID texts.
    void emptyPanel() {
        const ShowDetailsTexts t = EmptyShowDetailsTexts();
        QCOMPARE(t.Title, QStringLiteral("Nothing Selected or Data Incomplete"));
        QCOMPARE(t.FirstAired, QStringLiteral("---"));
        QCOMPARE(t.Network, QStringLiteral("---"));
        QCOMPARE(t.Status, QStringLiteral("---"));
        QCOMPARE(t.Overview, QStringLiteral("(no overview)"));
        QVERIFY(t.OverviewIsPlaceholder);
        QCOMPARE(t.ProviderPageCaption, QStringLiteral(" "));
        QCOMPARE(t.CopyIDCaption, QStringLiteral(" "));
        QVERIFY(!t.LinksEnabled);
        QVERIFY(t.ShowPageURL.isEmpty() && t.ProviderIDText.isEmpty());
    }

    void filledPanel_data() {
        QTest::addColumn<bool>("strip");
        QTest::addColumn<QString>("title");
        QTest::newRow("colon kept") << false << "Star Trek: Discovery";
        QTest::newRow("colon stripped") << true << "Star Trek Discovery";
    }
    // The title comes from the row's first field, the name without its year; with strip set, the
    // colon goes and no double space is left. The overview markup is passed through untouched, for
    // plain-text labels to show.
    void filledPanel() {
        QFETCH(bool, strip);
        QFETCH(QString, title);
        const ShowDetailsRow row{"Star Trek: Discovery",
                                 "Star Trek: Discovery (2017)",
                                 "2017-09-24",
                                 "CBS",
                                 "Ended",
                                 "https://www.themoviedb.org/tv/67198",
                                 "<b>Not bold</b>"};
        const ShowDetailsTexts t = ShowDetailsTextsFor(row, "TMDB", 67198, strip);
        QCOMPARE(t.Title, title);
        QCOMPARE(t.FirstAired, QStringLiteral("2017-09-24"));
        QCOMPARE(t.Network, QStringLiteral("CBS"));
        QCOMPARE(t.Status, QStringLiteral("(Ended)"));
        QCOMPARE(t.Overview, QStringLiteral("<b>Not bold</b>"));
        QVERIFY(!t.OverviewIsPlaceholder);
        QCOMPARE(t.ProviderPageCaption, QStringLiteral("Open TMDB page"));
        QCOMPARE(t.CopyIDCaption, QStringLiteral("Copy TMDB ID"));
        QVERIFY(t.LinksEnabled);
        QCOMPARE(t.ShowPageURL, QStringLiteral("https://www.themoviedb.org/tv/67198"));
        QCOMPARE(t.ProviderIDText, QStringLiteral("TMDB:67198"));
        // The copied text opens the same show when searched for.
        QCOMPARE(ParseProviderIDSearch(t.ProviderIDText), EncodeLongShowID(ProviderTMDB, 67198));
    }

    void copyNotice() {
        // The title quotes the shown name and the message puts the ID text in parentheses.
        const CopiedIDNotice n = CopiedIDNotification("Game of Thrones", "TMDB:1399");
        QCOMPARE(n.Title, QStringLiteral("Copied the ID of \"Game of Thrones\" to your clipboard"));
        QCOMPARE(n.Message, QStringLiteral("(TMDB:1399)"));
    }

    // Every ampersand is doubled so that QMenu shows it literally instead of taking it as a
    // mnemonic; HistoryTextFromCaption halves them again.
    void historyCaptions() {
        QCOMPARE(HistoryMenuCaption("Law & Order (1990) [TVDB]"),
                 QStringLiteral("Law && Order (1990) [TVDB]"));
        QCOMPARE(HistoryMenuCaption("A && B"), QStringLiteral("A &&&& B"));
        for (const QString text : {"Law & Order (1990) [TVDB]", "A && B", "&", "No ampersand"})
            QCOMPARE(HistoryTextFromCaption(HistoryMenuCaption(text)), text);
    }

    // HistorySearchText drops an upper-case tag, and drops a four-digit year only when the year is
    // the first parenthesised group; otherwise the parentheses stay, as with (UK) or (101).
    void historySearchTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::newRow("year and provider") << "Law & Order (1990) [TVDB]"
                                           << "Law & Order";
        QTest::newRow("TVMaze") << "Doctor Who (2005) [TVMAZE]"
                                << "Doctor Who";
        QTest::newRow("first bracket no year") << "Show (UK) (2005) [TMDB]"
                                               << "Show (UK) (2005)";
        QTest::newRow("no year") << "Firefly [TVDB]"
                                 << "Firefly";
        QTest::newRow("three digits are no year") << "Room (101) [TMDB]"
                                                  << "Room (101)";
        QTest::newRow("tags in lower case stay") << "Show [tvdb]"
                                                 << "Show [tvdb]";
        // The surrounding tab and the newline before the tag are trimmed away too.
        QTest::newRow("control characters trimmed") << "\tShow (2001)\n [TVDB]"
                                                    << "Show";
    }
    void historySearchTexts() {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QCOMPARE(HistorySearchText(text), search);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestSearchTexts)
#include "test_search_texts.moc"
