/*
 * Tests the pure helpers behind the episode list and its details popup. These cover building list
 * items from rows, with season headers and padded numbers, and loading those items from the cache
 * in aired, DVD or continuous order. They also cover finding an episode's season mates, captions,
 * filter counts, selection commands, context-menu visibility, details texts and popup placement.
 * Small converters turn compact strings such as "season|number|title", "text|id" and "x." marks
 * into rows, items and flags and back, so expectations read as plain lines. Store-backed cases
 * write episodes through the fixture's planned seasons and let PostProcessEpisodes derive their
 * numbers.
 */
#include "episodesfixture.h"

#include "catalogue/identities.h"
#include "engine/episodelist.h"
#include "engine/episodeloading.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// Rows written "season|number|title", ids 1, 2, 3 ... in that order.
QList<EpisodeListRow> rowsOf(const QStringList& lines) {
    // Ids come from the list size, so the first row gets 1. A line without a third field gets an
    // empty title.
    QList<EpisodeListRow> rows;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        rows.append({rows.size() + 1, fields[0].toLongLong(), fields[1].toLongLong(), fields.value(2)});
    }
    return rows;
}

// Items written "text|id", with "H" for a header's id and the TAB shown as ">".
QStringList texts(const QList<EpisodeListItem>& items) {
    // The text is copied before the TAB is replaced, so the items themselves are left unchanged.
    QStringList out;
    for (const EpisodeListItem& item : items)
        out << QString(item.Text).replace(QLatin1Char('\t'), QLatin1Char('>')) + QLatin1Char('|') +
                   (item.isHeader() ? QStringLiteral("H") : QString::number(item.ID));
    return out;
}

QList<EpisodeListItem> itemsOf(const QStringList& lines) {
    QList<EpisodeListItem> items;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        // The mark "H" becomes SeasonHeaderID. Any other id is parsed as a number.
        items.append({fields[0], fields[1] == QLatin1String("H") ? SeasonHeaderID : fields[1].toLongLong()});
    }
    return items;
}

QList<bool> flags(const QString& marks) {
    // Only 'x' is selected, and any other character is not. The list is as long as the string.
    QList<bool> out;
    for (QChar c : marks)
        out << (c == QLatin1Char('x'));
    return out;
}

QString marks(const QList<bool>& selected) {
    QString out;
    for (bool b : selected)
        out += b ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

// __Specials, 2 specials, __Season 1, 3 episodes, __Season 2, 2 episodes.
const QStringList SmallList{"__Specials|H", "1>Pilot promo|11", "2>Blooper reel|12", "__Season 1|H",
                            "1>One|1",      "2>Two|2",          "3>Three|3",         "__Season 2|H",
                            "1>Four|4",     "2>Part__2|5"};

} // namespace

class TestEpisodesList : public QObject {
    Q_OBJECT
private slots:
    void buildItems_data();
    void buildItems();
    void itemsFromStore();
    void seasonIDs();
    void captions();
    void filterMatches_data();
    void filterMatches();
    void selectionCommands_data();
    void selectionCommands();
    void menuVisibility();
    void detailsTexts();
    void detailsPlacement_data();
    void detailsPlacement();
};

// The season width pads header numbers, so with 12 seasons at width 2 the headers read "__Season
// 01". The episode width pads episode numbers, so 7 at width 3 reads "007". Season 0 becomes
// "__Specials". A blank or whitespace-only title drops its episode, and a season left with no
// episodes gets no header. A title with spaces around it, like " Three ", keeps them. Width 0 pads
// nothing.
void TestEpisodesList::buildItems_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("seasonWidth");
    QTest::addColumn<int>("episodeWidth");
    QTest::addColumn<QStringList>("expected");

    QStringList twelve, twelveHeaders, nine, nineHeaders;
    // Each season holds one titled episode, so every season has a header and one item with the
    // season's id.
    for (int s = 1; s <= 12; ++s) {
        twelve << QStringLiteral("%1|1|T%1").arg(s);
        twelveHeaders << QStringLiteral("__Season %1|H").arg(s, 2, 10, QLatin1Char('0'))
                      << QStringLiteral("1>T%1|%1").arg(s);
    }
    for (int s = 1; s <= 9; ++s) {
        nine << QStringLiteral("%1|1|T%1").arg(s);
        nineHeaders << QStringLiteral("__Season %1|H").arg(s) << QStringLiteral("1>T%1|%1").arg(s);
    }
    QTest::newRow("12 seasons, width 2") << twelve << 2 << 1 << twelveHeaders;
    QTest::newRow("9 seasons, width 1") << nine << 1 << 1 << nineHeaders;
    QTest::newRow("specials first, padded numbers")
        << QStringList{"0|1|Promo", "1|7|Seven", "1|10|Ten"} << 2 << 3
        << QStringList{"__Specials|H", "001>Promo|1", "__Season 01|H", "007>Seven|2", "010>Ten|3"};
    QTest::newRow("untitled left out; a season of them gets no header")
        << QStringList{"1|1|One", "1|2| \t ", "2|1|", "2|2|  ", "3|1| Three "} << 1 << 1
        << QStringList{"__Season 1|H", "1>One|1", "__Season 3|H", "1> Three |5"};
    QTest::newRow("a title with the header marks stays an episode")
        << QStringList{"1|1|__Season 9", "1|2|Part__2"} << 0 << 0
        << QStringList{"__Season 1|H", "1>__Season 9|1", "2>Part__2|2"};
    QTest::newRow("no rows") << QStringList{} << 1 << 1 << QStringList{};
}

void TestEpisodesList::buildItems() {
    QFETCH(QStringList, rows);
    QFETCH(int, seasonWidth);
    QFETCH(int, episodeWidth);
    QFETCH(QStringList, expected);
    QCOMPARE(texts(BuildEpisodeListItems(rowsOf(rows), seasonWidth, episodeWidth)), expected);
}

void TestEpisodesList::itemsFromStore() {
    CacheStore c;
    QVERIFY(c.open());
    // The show is written with fresh details, so its widths apply: two digits for both seasons and
    // episodes, since there are 12 seasons and season 1 has ten episodes.
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TMDB", 1399, "en", "Twelve")));
    // Season 0 gets one episode, season 1 gets ten and seasons 2 to 12 get one each. That makes 22
    // episodes, listed with 13 headers for 35 items.
    QList<SeasonPlan> plan{{0, 1}};
    for (int s = 1; s <= 12; ++s)
        plan << SeasonPlan{s, s == 1 ? 10 : 1};
    QList<EpisodeRow> rows = plannedEpisodes("TMDB", 1399, "en", plan);
    // The DVD order puts season 1's first episode last.
    rows[1].dvdepisode_float = 11;
    QVERIFY(ReplaceEpisodes(c.store, rows));
    // German rows of the same show must not appear in the English lists.
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TMDB", 1399, "de", {{1, 2}}, 5000)));
    // Derives the integer and continuous numbers from the stored rows, replacing the -9 values the
    // fixture starts with.
    QVERIFY(PostProcessEpisodes(c.store, "TMDB", 1399, "en", {}));

    // The two flags select DVD order and continuous numbering, as the three loads below show.
    const QStringList aired = texts(LoadEpisodeListItems(c.store, {"TMDB", 1399, "en", false, false}));
    QCOMPARE(aired.size(), 13 + 22);
    QCOMPARE(aired.mid(0, 4), (QStringList{"__Specials|H", "01>S0E1|1", "__Season 01|H", "01>S1E1|2"}));
    QCOMPARE(aired.last(), QString("01>S12E1|22"));
    QCOMPARE(aired.filter("__Season ").size(), 12);

    const QStringList continuous = texts(LoadEpisodeListItems(c.store, {"TMDB", 1399, "en", false, true}));
    // Continuous numbering counts the non-special episodes: ten in season 1 plus eleven more, so
    // S12E1 is 21.
    QCOMPARE(continuous.last(), QString("21>S12E1|22"));
    const QStringList dvd = texts(LoadEpisodeListItems(c.store, {"TMDB", 1399, "en", true, false}));
    QCOMPARE(dvd.mid(3, 1), QStringList{"02>S1E2|3"});
    // In DVD order, S1E2 is the first episode of season 1, at index 3 after two header items and
    // the special. S1E1 closes the season at index 12 with number 11.
    QCOMPARE(dvd.at(12), QString("11>S1E1|2"));

    // A stale show row pads nothing; an unknown show lists nothing.
    QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_local='2000-01-01'"));
    // With the show row outdated, the numbers lose their padding: "Season 1" and "1".
    QCOMPARE(texts(LoadEpisodeListItems(c.store, {"TMDB", 1399, "en", false, false})).mid(2, 2),
             (QStringList{"__Season 1|H", "1>S1E1|2"}));
    QVERIFY(LoadEpisodeListItems(c.store, {"TVDB", 1399, "en", false, false}).isEmpty());
}

void TestEpisodesList::seasonIDs() {
    CacheStore c;
    QVERIFY(c.open());
    // The English episodes of show 7 get ids 1 and 2 for season 1 and ids 3, 4 and 5 for season 2.
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 7, "en", {{1, 2}, {2, 3}});
    rows[4].dvdseason = 1; // the last of aired season 2 is on the DVD of season 1
    QVERIFY(ReplaceEpisodes(c.store, rows));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 7, "de", {{2, 1}}, 5000)));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 8, "en", {{2, 1}}, 6000)));
    // The id passed is an episode's, and the result holds the ids of all episodes in its season.
    // Episode 3 gives {3, 4, 5} in aired order but {3, 4} on DVD, where episode 5 belongs to
    // season 1. Rows of the other language and the other show are never included.
    QCOMPARE(SeasonEpisodeIDs(c.store, 3, false), (QSet<qint64>{3, 4, 5}));
    QCOMPARE(SeasonEpisodeIDs(c.store, 3, true), (QSet<qint64>{3, 4}));
    QCOMPARE(SeasonEpisodeIDs(c.store, 1, true), (QSet<qint64>{1, 2, 5}));
    QVERIFY(SeasonEpisodeIDs(c.store, SeasonHeaderID, false).isEmpty());
}

void TestEpisodesList::captions() {
    // Only a count of 1 takes the singular. An empty filter gives an empty match caption whatever
    // the count.
    QCOMPARE(EpisodesSelectedCaption(0), QString("0 Episodes Selected"));
    QCOMPARE(EpisodesSelectedCaption(1), QString("1 Episode Selected"));
    QCOMPARE(EpisodesSelectedCaption(2), QString("2 Episodes Selected"));
    QCOMPARE(MatchingEpisodesCaption("bottle", 1), QString("1 match"));
    QCOMPARE(MatchingEpisodesCaption("bottle", 2), QString("2 matches"));
    QCOMPARE(MatchingEpisodesCaption("bottle", 0), QString("0 matches"));
    QCOMPARE(MatchingEpisodesCaption("", 5), QString());
}

// The counter counts what the list highlights: titles of episode items, the filter as plain text, ASCII
// letters in either case.
void TestEpisodesList::filterMatches_data() {
    // The items below give these worked cases. "bottle" matches items 1 and 2 but not the header
    // "Season 2 bottle". "_" and "%" match only Part__2 and 100% Pure. "02" appears only in a
    // number. "äpfel" does not match "Äpfel". "t T" matches "Part\nTwo" once the line break is
    // read as a blank.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("matches");
    QTest::newRow("two titles") << "bottle" << 2;
    QTest::newRow("ASCII case ignored") << "BOTTLE" << 2;
    QTest::newRow("underscore is itself") << "_" << 1;
    QTest::newRow("percent is itself") << "%" << 1;
    QTest::newRow("headers not counted") << "Season" << 0;
    QTest::newRow("numbers not counted") << "02" << 0;
    QTest::newRow("other case kept") << "äpfel" << 0;
    QTest::newRow("no filter") << "" << 0;
    QTest::newRow("a line break as the blank the list draws") << "t T" << 1;
}

void TestEpisodesList::filterMatches() {
    QFETCH(QString, filter);
    QFETCH(int, matches);
    const QList<EpisodeListItem> items{{"__Season 1", SeasonHeaderID},
                                       {"01\tMessage in a Bottle", 1},
                                       {"02\tBottle Rocket", 2},
                                       {"03\tPart__2", 3},
                                       {"04\t100% Pure", 4},
                                       {"__Season 2 bottle", SeasonHeaderID},
                                       {"01\tÄpfel", 5},
                                       {"02\tPart\nTwo", 6}};
    QCOMPARE(CountFilterMatches(items, filter), matches);
}

void TestEpisodesList::selectionCommands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The command travels through the data table as an int and is converted back in the test.
    const auto row = [](const char* name, EpisodeSelectionCommand c, const char* before, const char* after) {
        QTest::newRow(name) << int(c) << QString(before) << QString(after);
    };
    // Items: H s s H e e e H e e
    row("select all leaves headers out", EpisodeSelectionCommand::SelectAll, "x.........", ".xx.xxx.xx");
    row("select all normal skips the specials", EpisodeSelectionCommand::SelectAllNormal, ".xx.......",
        "....xxx.xx");
    // Before the command, headers at 0 and 3 and the episode at 5 are selected. Inverse flips
    // every episode item and leaves both headers unselected.
    row("inverse never selects a header", EpisodeSelectionCommand::Inverse, "x..x.x....", ".xx.x.x.xx");
    row("deselect all", EpisodeSelectionCommand::DeselectAll, "xxxxxxxxxx", "..........");
}

void TestEpisodesList::selectionCommands() {
    QFETCH(int, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(
        marks(ApplyEpisodeSelection(EpisodeSelectionCommand(command), itemsOf(SmallList), flags(before))),
        after);

    // Select this season adds its items and keeps the rest; an unknown season adds nothing.
    QCOMPARE(marks(SelectSeasonItems(itemsOf(SmallList), flags(".x........"), {4, 5})), ".x......xx");
    QCOMPARE(marks(SelectSeasonItems(itemsOf(SmallList), flags("..x......."), {})), "..x.......");
    // Without specials, select all normal starts at the first header.
    QCOMPARE(marks(ApplyEpisodeSelection(EpisodeSelectionCommand::SelectAllNormal, itemsOf(SmallList.mid(3)),
                                         flags("......."))),
             ".xxx.xx");
}

void TestEpisodesList::menuVisibility() {
    // Lists the names of the visible entries in menu order, with "-" for each separator line.
    const auto shown = [](const EpisodeMenuVisibility& v) {
        QStringList out;
        const std::pair<bool, const char*> items[] = {{v.Add, "add"},
                                                      {v.Line1, "-"},
                                                      {v.Details, "details"},
                                                      {v.Line2, "-"},
                                                      {v.SelectThisSeason, "season"},
                                                      {v.SelectAllNormal, "normal"},
                                                      {v.SelectAll, "all"},
                                                      {v.SelectInverse, "inverse"},
                                                      {v.Line3, "-"},
                                                      {v.DeselectAll, "none"},
                                                      {v.EmptyList, "empty"}};
        for (const auto& [visible, name] : items)
            if (visible)
                out << name;
        return out.join(' ');
    };
    // With a zero first argument, only a separator and the empty-list entry show. With 5 and 0,
    // only the select entries and a separator show. With 5 and 1, every entry except the empty one
    // shows. With 5 and 2, details is hidden but its separators stay.
    QCOMPARE(shown(EpisodeMenuFor(0, 0)), QString("- empty"));
    QCOMPARE(shown(EpisodeMenuFor(5, 0)), QString("season normal all -"));
    QCOMPARE(shown(EpisodeMenuFor(5, 1)), QString("add - details - season normal all inverse - none"));
    QCOMPARE(shown(EpisodeMenuFor(5, 2)), QString("add - - season normal all inverse - none"));
}

void TestEpisodesList::detailsTexts() {
    CacheStore c;
    QVERIFY(c.open());
    // Episode id 1 is the special and ids 2 and 3 are S3E1 and S3E2. The special is given DVD
    // season 2 and an overview containing HTML.
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 7, "en", {{0, 1}, {3, 2}});
    rows[0].dvdseason = 2;
    rows[0].overview = "<b>not bold</b>";
    QVERIFY(ReplaceEpisodes(c.store, rows));
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 7, "en", {}));
    const std::optional<EpisodeDetailsTexts> special = LoadEpisodeDetails(c.store, 1);
    QVERIFY(special);
    QCOMPARE(special->Title, QString("S0E1"));
    QCOMPARE(special->Aired, QString("2001-01-01"));
    // Season 0 reads "Specials", while the DVD season stays a number. The overview comes back as
    // the same text, tags included.
    QCOMPARE(special->AiredSeason, QString("Specials"));
    QCOMPARE(special->AiredEpisode, QString("1"));
    QCOMPARE(special->DVDSeason, QString("2"));
    QCOMPARE(special->Plot, QString("<b>not bold</b>"));
    QCOMPARE(LoadEpisodeDetails(c.store, 3)->DVDEpisode, QString("2"));
    // An unknown episode id gives no details at all.
    QVERIFY(!LoadEpisodeDetails(c.store, 99));
}

void TestEpisodesList::detailsPlacement_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<int>("mainBottom");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1920, 1080);
    // The popup is placed 20 pixels right of the mouse at the mouse's height, so the mouse at
    // 100,200 puts it at 120,200. If its bottom would pass 4 pixels above the window's bottom, it
    // moves up: 896 minus 250 gives y 646. It is also kept on the screen: on an 800 by 600 screen,
    // 600 by 300 moves to 200,300. A popup larger than the screen is shrunk to the screen.
    // Placement also works on a screen that does not start at the origin.
    QTest::newRow("right of the mouse")
        << QSize(486, 250) << QPoint(100, 200) << 900 << screen << QRect(120, 200, 486, 250);
    QTest::newRow("up to end 4 above the window's bottom")
        << QSize(486, 250) << QPoint(100, 800) << 900 << screen << QRect(120, 646, 486, 250);
    QTest::newRow("kept on a small screen")
        << QSize(600, 300) << QPoint(700, 500) << 700 << QRect(0, 0, 800, 600) << QRect(200, 300, 600, 300);
    QTest::newRow("shrunk to a tiny screen")
        << QSize(900, 700) << QPoint(10, 10) << 2000 << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("screen not at the origin") << QSize(486, 250) << QPoint(1900, 50) << 900
                                              << QRect(1920, 0, 1280, 1024) << QRect(1920, 50, 486, 250);
}

void TestEpisodesList::detailsPlacement() {
    QFETCH(QSize, size);
    QFETCH(QPoint, mouse);
    QFETCH(int, mainBottom);
    QFETCH(QRect, screen);
    QFETCH(QRect, expected);
    QCOMPARE(EpisodeDetailsPlacement(size, mouse, mainBottom, screen), expected);
}

TALLOWMERE_TEST_GUILESS_MAIN(TestEpisodesList)
#include "test_episodes_list.moc"
