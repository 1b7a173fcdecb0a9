/*
 * Tests the show matcher at two levels. Directly, it checks the LIKE pattern built for each
 * widening step and the result-count text. End to end, it drives FindShowForTitle against a
 * MatchFixture, which holds shows, files, a window log, per-file logs and the recorded online
 * searches and fetches. Each end-to-end test builds a fresh fixture and checks ok() first. It then
 * adds shows and a file, calls FindShowForTitle, and compares the returned ShowMatch and the log
 * lines with what is expected. The from and widening helpers cut the window log at the
 * local-search header and format the line expected for each widening step.
 */
#include "catalogue/cache.h"
#include "catalogue/showcache.h"
#include "engine/showmatch.h"
#include "matchfixture.h"
#include "support/testmain.h"

#include <QTest>

Q_DECLARE_METATYPE(LikePatternOptions)

namespace {

// Header line written before the local search; from() and the indexOf/lastIndexOf lookups below
// use it as the anchor, so lines logged before it never affect a comparison.
const QString Local = QStringLiteral("LOCAL DATABASE SEARCH :");

// The window log from its line on.
QStringList from(const QStringList& log, const QString& line) {
    // When the anchor is absent, a one-element list naming it is returned instead of an empty
    // list, so the following QCOMPARE fails and its output shows which anchor was missing.
    const qsizetype at = log.indexOf(line);
    return at < 0 ? QStringList{QStringLiteral("no line ") + line} : log.mid(at);
}

// Formats the expected log line for a widening step; step 0 is the initial search and 13 the last,
// so widening(1, "Found: 1 TV Show") gives "  SEARCH: Widening criteria (Level 1) - Found: 1 TV
// Show". The array has 14 labels, so step must stay within 0 to 13.
QString widening(int step, const QString& result) {
    static const char* const labels[] = {"Initial search",
                                         "Widening criteria (Level 1)",
                                         "Widening criteria (Level 2)",
                                         "Widening criteria (Level 3)",
                                         "Widening criteria (Level 4)",
                                         "Widening criteria (Level 5)",
                                         "Widening criteria (Level 6)",
                                         "Widening criteria (Level 7)",
                                         "Widening criteria (Level 8)",
                                         "Widening criteria (Level 9)",
                                         "Widening criteria (Level 10)",
                                         "Widening criteria (Level 11)",
                                         "Widening criteria (Level 12)",
                                         "Widening criteria (Going nuts)"};
    return QStringLiteral("  SEARCH: %1 - %2").arg(QLatin1String(labels[step]), result);
}

} // namespace

class TestDetectMatch : public QObject {
    Q_OBJECT
private slots:
    void likePattern_data();
    void likePattern();
    void searchResultText_data();
    void searchResultText();
    void wideningOrderUntilGoingNuts();
    void yearOnlyTitle();
    void titleIsJustATitle();
    void charmed_data();
    void charmed();
    void noEpisodesEvenAfterUpdate();
    void onlineSearchAndSecondTry();
    void onlineFound();
    void noDataProviders();
    void storedLinkWinsWithoutRequest();
    void providerOrderTakesTVDBFirst();
    void memoSearchesEachTitleOnce();
};

// Each row pairs a title and an index into WideningSteps with the pattern BuildLikePattern must
// return for that step.
void TestDetectMatch::likePattern_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("pattern");

    // Traced over the 14 steps: step 0 keeps the title as is, steps 1 to 7 join words with "%" and
    // sometimes drop "and" or add a leading "%", steps 8 to 12 drop the bracketed year, and step
    // 13 puts "%" after every remaining letter.
    const QStringList lawAndOrder = {"law and order (1990)",
                                     "law%and%order%1990%",
                                     "%law%and%order%1990%",
                                     "law%order (1990)",
                                     "law%order%1990%",
                                     "%law%order%1990%",
                                     "law%order%1990%",
                                     "%law%order%1990%",
                                     "law%order",
                                     "law%order",
                                     "%law%order",
                                     "law%order%",
                                     "%law%order%",
                                     "l%a%w%o%r%d%e%r%"};
    for (int step = 0; step < 14; ++step)
        QTest::addRow("law and order, step %d", step) << "law and order (1990)" << step << lawAndOrder[step];
    // A title that is only a bracketed year: steps 0 and 3 keep "(2010)", the other steps up to 7
    // give "%2010%", and from step 8, where the year goes, nothing is left, so the expected
    // pattern is the marker string.
    const QStringList yearOnly = {"(2010)", "%2010%", "%2010%", "(2010)",
                                  "%2010%", "%2010%", "%2010%", "%2010%"};
    for (int step = 0; step < 14; ++step)
        QTest::addRow("(2010), step %d", step)
            << "(2010)" << step << (step < 8 ? yearOnly[step] : "[[NO TITLE IN STRING LEFT]]");
    // Edge rows: a leading or trailing "and" is dropped only as a whole word, and "&" acts like
    // "and". "band" keeps its letters. In "café society" the non-ASCII letter and the blank fold
    // into one "%". A title that is only "and" is kept, while "& " leaves nothing and yields the
    // marker.
    QTest::newRow("and first, step 0") << "and then there were none" << 0 << "and then there were none";
    QTest::newRow("and first, step 3") << "and then there were none" << 3 << "%then there were none";
    QTest::newRow("and first, step 7") << "and then there were none" << 7 << "%then%there%were%none%";
    QTest::newRow("and last, step 8") << "rock and" << 8 << "rock%";
    QTest::newRow("ampersand, step 3") << "law & order" << 3 << "law%order";
    QTest::newRow("and inside words stays") << "band of brothers" << 3 << "band of brothers";
    QTest::newRow("non-ASCII, step 1") << "café society" << 1 << "caf%society";
    QTest::newRow("only blanks left") << "and" << 9 << "and";
    QTest::newRow("nothing left") << "& " << 12 << "[[NO TITLE IN STRING LEFT]]";
}

void TestDetectMatch::likePattern() {
    QFETCH(QString, title);
    QFETCH(int, step);
    // The int column is cast to size_t to index WideningSteps, so rows must use steps 0 to 13.
    QTEST(BuildLikePattern(title, WideningSteps[size_t(step)]), "pattern");
}

// Rows cover a count above maxCount, exactly one (singular "Show"), two (plural) and zero, each
// with the "> " prefix put in front.
void TestDetectMatch::searchResultText_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QString>("text");
    QTest::newRow("too many") << 4 << 3 << "> Too many results found (4)";
    QTest::newRow("one") << 1 << 3 << "> Found: 1 TV Show";
    QTest::newRow("two") << 2 << 3 << "> Found: 2 TV Shows";
    QTest::newRow("none") << 0 << 3 << "> NO TV Shows found";
}

void TestDetectMatch::searchResultText() {
    QFETCH(int, count);
    QFETCH(int, maxCount);
    QTEST(SearchResultText("> ", count, maxCount), "text");
}

// With online searching off, each step that finds nothing logs one line, so the expected log lists
// steps 0 to 12 as empty before step 13 finds the show.
void TestDetectMatch::wideningOrderUntilGoingNuts() {
    MatchFixture f;
    QVERIFY(f.ok());
    // Only the per-character pattern of the last step reaches this title.
    QVERIFY(f.addShow("TVDB", 900, "L.A.W. Order", "1990", false, {{1, 1}}));
    const qint64 file = f.addFile("/v/law.and.order.1990.s01e01.mkv");
    // "L.A.W. Order" lower-cased is matched by "l%a%w%o%r%d%e%r%", the step 13 pattern for this
    // title, while every earlier pattern still needs the word "law".
    const ShowMatch m = FindShowForTitle(f.context, "law and order (1990)", false, file);
    QVERIFY(m.Found);
    QCOMPARE(m.Provider, "TVDB");
    QCOMPARE(m.ProviderID, 900);
    QStringList expected = {Local};
    for (int step = 0; step < 13; ++step)
        expected << widening(step, "NO TV Shows found");
    expected << widening(13, "Found: 1 TV Show") << "FOUND - TVSHOW : Data from TVDB, ID = 900"
             << "UPDATE: No updates needed (already updated today)";
    QCOMPARE(from(f.log, Local), expected);
    // The per-file log records the preferred check, the search mode, the result and the update
    // decision, each line framed by "\r\n".
    QCOMPARE(f.fileLog(file), "\r\nPREFERRED CHECK - No preferred TV Show found\r\n"
                              "\r\n(LOCAL SEARCH WITH UPDATES)\r\n\r\n"
                              "Success: TV Show found\r\n"
                              "UPDATE - TV Show and Episodes have already been updated today\r\n");
    // A local match with no update due must neither fetch nor search online.
    QVERIFY(f.fetches.isEmpty());
    QVERIFY(f.searches.isEmpty());
}

void TestDetectMatch::yearOnlyTitle() {
    MatchFixture f;
    QVERIFY(f.ok());
    const qint64 file = f.addFile("/v/2010.s01e01.mkv");
    // The catalogue is still empty here, so every widening step fails and the failure is reported
    // as a widening error in both logs.
    QVERIFY(!FindShowForTitle(f.context, "(2010)", false, file).Found);
    QCOMPARE(f.log.last(), "  ERROR: Unable to determine correct TV Show after widening search criteria.");
    QVERIFY(f.fileLog(file).endsWith("Wide search: Unable to find local matches ...\r\n"));

    // The digits anywhere in a title, from the first widening step on.
    QVERIFY(f.addShow("TVDB", 901, "Sherlock", "2010", true, {{1, 1}}));
    // Clearing the window log makes from() find the header of the second run, not the first.
    f.log.clear();
    QVERIFY(FindShowForTitle(f.context, "(2010)", false, file).Found);
    // Step 0 searches "(2010)" literally and misses "Sherlock"; step 1's "%2010%" reaches the year
    // in the display title.
    QCOMPARE(from(f.log, Local).mid(1, 2),
             QStringList({widening(0, "NO TV Shows found"), widening(1, "Found: 1 TV Show")}));
}

void TestDetectMatch::titleIsJustATitle() {
    MatchFixture f;
    QVERIFY(f.ok());
    // If the title's "%" were a wildcard, "100% love" would also match "1000 Love" and step 0
    // would report two shows; the expected single result shows it is matched literally.
    QVERIFY(f.addShow("TVDB", 910, "It's \"Real\" 100% Love", "", false, {{1, 1}}));
    QVERIFY(f.addShow("TVDB", 911, "It's \"Real\" 1000 Love", "", false, {{1, 1}}));
    QVERIFY(f.addShow("TVDB", 912, "And Then There Were None", "", false, {{1, 1}}));
    const qint64 file = f.addFile("/v/x.mkv");
    // Quotes are data, and the title's own "%" matches only itself.
    const ShowMatch m = FindShowForTitle(f.context, "it's \"real\" 100% love", false, file);
    QVERIFY(m.Found);
    QCOMPARE(m.ProviderID, 910);
    QCOMPARE(f.log[f.log.indexOf(Local) + 1], widening(0, "Found: 1 TV Show"));
    // The leading "and" survives step 0, so the exact title is found without widening; lastIndexOf
    // picks this second call's header.
    QCOMPARE(FindShowForTitle(f.context, "and then there were none", false, file).ProviderID, 912);
    QCOMPARE(f.log[f.log.lastIndexOf(Local) + 1], widening(0, "Found: 1 TV Show"));
}

// Both rows match against two shows titled "Charmed" (1998 and 2018); the columns set whether the
// year is part of the display title, the log lines expected after the header, and the expected
// ProviderID, with -1 for no match.
void TestDetectMatch::charmed_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("yearInDisplayTitle");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<qint64>("found");
    QTest::newRow("year in the display title")
        << "charmed (2018)" << true << QStringList{widening(0, "Found: 1 TV Show")} << qint64(1018);
    // Without a year in the title or the display titles, both shows survive every narrowing step
    // until the one that drops multiple results from the same provider, which leaves none.
    QTest::newRow("no year anywhere")
        << "charmed" << false
        << QStringList{widening(0, "Too many results found (2)"),
                       "  SEARCH: Narrowing criteria (Eliminate missing premiere year)) - Too many results "
                       "found (2)",
                       "DETECT PREMIERE YEAR: charmed",
                       "  SEARCH: Narrowing criteria (Eliminate not matching premiere year from title, if "
                       "possible) - "
                       "Too many results found (2)",
                       "DETECT PREMIERE YEAR: charmed",
                       "  SEARCH: Narrowing criteria (Eliminate multiple results from same data provider) - "
                       "NO TV Shows found",
                       "  ERROR: Unable to determine correct TV Show after narrowing search criteria."}
        << qint64(-1);
    // With the year only in the file title, steps 0 to 7 still carry "2018" and find nothing. Step
    // 8 drops it and finds both shows. The title's premiere year then narrows them to ID 1018.
    QStringList unique;
    for (int step = 0; step < 8; ++step)
        unique << widening(step, "NO TV Shows found");
    unique << widening(8, "Too many results found (2)")
           << "  SEARCH: Narrowing criteria (Eliminate missing premiere year)) - Too many results found (2)"
           << "DETECT PREMIERE YEAR: charmed (2018)"
           << "HAS PREMIERE YEAR: charmed (2018) --> 2018"
           << "  SEARCH: Narrowing criteria (Eliminate not matching premiere year from title, if possible) - "
              "Found: 1 TV Show"
           << "FOUND - TVSHOW : Data from TVDB, ID = 1018";
    QTest::newRow("unique by the title's year") << "charmed (2018)" << false << unique << qint64(1018);
}

void TestDetectMatch::charmed() {
    QFETCH(QString, title);
    QFETCH(bool, yearInDisplayTitle);
    QFETCH(QStringList, log);
    QFETCH(qint64, found);
    MatchFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.addShow("TVDB", 1998, "Charmed", "1998", yearInDisplayTitle, {{1, 1}}));
    QVERIFY(f.addShow("TVDB", 1018, "Charmed", "2018", yearInDisplayTitle, {{1, 1}}));
    const qint64 file = f.addFile("/v/charmed.mkv");
    const ShowMatch m = FindShowForTitle(f.context, title, false, file);
    // Mapping a miss to -1 lets one column describe both outcomes.
    QCOMPARE(m.Found ? m.ProviderID : -1, found);
    // Only as many lines after the header as the row lists are compared, so later lines do not
    // matter.
    QCOMPARE(from(f.log, Local).mid(1, log.size()), log);
    if (found < 0)
        QVERIFY(f.fileLog(file).endsWith("Narrow search: Unable to find local matches ...\r\n"));
}

void TestDetectMatch::noEpisodesEvenAfterUpdate() {
    MatchFixture f;
    QVERIFY(f.ok());
    // The show has no episodes ({}), so a match on the title cannot be completed with episodes.
    QVERIFY(f.addShow("TVDB", 930, "Lost", "2004", false, {}, true, true));
    const qint64 file = f.addFile("/v/lost.s01e01.mkv");
    const ShowMatch m = FindShowForTitle(f.context, "lost", false, file);
    QVERIFY(!m.Found);
    // ProviderID is still filled in even though Found is false, naming the show whose episodes
    // were missing.
    QCOMPARE(m.ProviderID, 930);
    QCOMPARE(f.log.last(), "ERROR: There are no local episodes available, even after update");
    QVERIFY(f.fileLog(file).endsWith(
        "ERROR - Unable to find proper Episodes for matching TV Show (after update)\r\n"));
}

// The fixture's default search answers nothing, so the online path runs and reports no results in
// both logs.
void TestDetectMatch::onlineSearchAndSecondTry() {
    MatchFixture f;
    QVERIFY(f.ok());
    const qint64 file = f.addFile("/v/law.and.order.1990.s01e01.mkv");
    QVERIFY(!FindShowForTitle(f.context, "law and order (1990)", true, file).Found);
    // Nothing found: exactly one more search, per character.
    QCOMPARE(f.searches, QStringList({"%law and order% en", "%law%order% en"}));
    QCOMPARE(f.log.mid(f.log.indexOf("ONLINE SEARCH :")),
             QStringList({"ONLINE SEARCH :", "No results found ..."}));
    QCOMPARE(f.fileLog(file), "\r\nPREFERRED CHECK - No preferred TV Show found\r\n"
                              "\r\n(ONLINE SEARCH)\r\n\r\n"
                              "ERROR - No online results found\r\n");
}

// The search hook answers only the second search text; any other text returns 0 results.
void TestDetectMatch::onlineFound() {
    MatchFixture f;
    QVERIFY(f.ok());
    f.setProviders(4 | 16);
    // The provider answers the second search; its show is fetched with its episodes.
    f.onSearch = [&f](const QString& text) {
        if (text != "%law%order%")
            return 0;
        // The search results table is recreated before inserting, so rows from an earlier search
        // do not add to the two returned.
        RecreateSearchResultsTable(f.store);
        InsertSearchResults(
            f.store, {{940, "Law & Order", "1990", "", "TVMAZE"}, {941, "Law & Order", "", "", "TVMAZE"}});
        return 2;
    };
    // The fetch hook stores the fetched show with two episodes locally, which lets the match
    // finish after the fetch.
    f.onFetch = [&f](const QString&, qint64 id, TFetchMode) {
        f.addShow("TVMAZE", id, "Law & Order", "1990", false, {{1, 1}, {1, 2}});
    };
    const qint64 file = f.addFile("/v/law.and.order.s01e01.mkv");
    const ShowMatch m = FindShowForTitle(f.context, "law and order (1990)", true, file);
    QVERIFY(m.Found);
    QCOMPARE(m.Provider, "TVMAZE");
    // ID 940 is the candidate with premiere year 1990, the year in the title; only it is fetched,
    // as the single entry in fetches shows.
    QCOMPARE(m.ProviderID, 940);
    QCOMPARE(f.searches.size(), 2);
    QCOMPARE(f.fetches, QStringList{"TVMAZE 940 0"});
    QVERIFY(f.log.contains(widening(8, "Found: 2 TV Shows")));
    QVERIFY(!f.log.contains("Found 2 possible matches online ..."));
}

void TestDetectMatch::noDataProviders() {
    MatchFixture f;
    QVERIFY(f.ok());
    // With no providers set, matching stops with an error before any online search.
    f.setProviders(0);
    const qint64 file = f.addFile("/v/lost.s01e01.mkv");
    QVERIFY(!FindShowForTitle(f.context, "lost", true, file).Found);
    QVERIFY(f.fileLog(file).endsWith("ERROR - No Data Providers defined [1]\r\n"));
    QVERIFY(f.searches.isEmpty());
}

void TestDetectMatch::storedLinkWinsWithoutRequest() {
    MatchFixture f;
    QVERIFY(f.ok());
    // A stored link maps the title "the office" to a display title, provider and ID; both the
    // offline and the online call return it.
    QVERIFY(f.run({"INSERT INTO autodetect_links VALUES ('the office', 'The Office (US)', 'TVMAZE', 526)"}));
    const qint64 file = f.addFile("/v/the.office.s01e01.mkv");
    for (const bool online : {false, true}) {
        const ShowMatch m = FindShowForTitle(f.context, "the office", online, file);
        QVERIFY(m.Found);
        QCOMPARE(m.Provider, "TVMAZE");
        QCOMPARE(m.ProviderID, 526);
    }
    // The last log line comes from the preferred check, and no search or fetch follows it.
    QCOMPARE(f.log.last(), "\r\nPREFERRED CHECK - A preferred TV Show was found (The Office (US))");
    QVERIFY(f.searches.isEmpty());
    QVERIFY(f.fetches.isEmpty());
}

void TestDetectMatch::providerOrderTakesTVDBFirst() {
    MatchFixture f;
    QVERIFY(f.ok());
    // The same show is stored by three providers, so step 0 finds all three and the chosen one
    // must come from the provider order.
    f.setProviders(4 | 8 | 16);
    QVERIFY(f.addShow("TVMAZE", 526, "The Office", "2005", false, {{1, 1}}));
    QVERIFY(f.addShow("TMDB", 2316, "The Office", "2005", false, {{1, 1}}));
    QVERIFY(f.addShow("TVDB", 73244, "The Office", "2005", false, {{1, 1}}));
    const ShowMatch m = FindShowForTitle(f.context, "the office", false, f.addFile("/v/o.mkv"));
    QCOMPARE(m.Provider, "TVDB");
    QVERIFY(f.log.contains(widening(0, "Found: 3 TV Shows")));
}

void TestDetectMatch::memoSearchesEachTitleOnce() {
    MatchFixture f;
    QVERIFY(f.ok());
    // Setting Memo makes the context remember results per title within this run.
    f.context.Memo = &f.memo;
    const qint64 first = f.addFile("/v/a.s01e01.mkv");
    const qint64 second = f.addFile("/v/a.s01e02.mkv");
    QVERIFY(!FindShowForTitle(f.context, "stalled show", true, first).Found);
    const QStringList firstLog = f.log;
    QVERIFY(!FindShowForTitle(f.context, "stalled show", true, second).Found);
    // The two searches both come from the first call; the second call for the same title adds no
    // search.
    QCOMPARE(f.searches.size(), 2);
    // The second call's window log and file log repeat the first call's lines exactly.
    QCOMPARE(f.log.mid(firstLog.size()), firstLog);
    QCOMPARE(f.fileLog(second), f.fileLog(first));

    // A fetch that fails is not asked again in this intake.
    QVERIFY(f.addShow("TVDB", 950, "Stale", "", false, {{1, 1}}, false, false));
    f.fetchSucceeds = false;
    // Only the first FetchShowOnce reaches the fetch hook; the second, with a different mode,
    // returns false for the same show without a new request.
    QVERIFY(!FetchShowOnce(f.context, "TVDB", 950, fetchShowAndEpisodes));
    QVERIFY(!FetchShowOnce(f.context, "TVDB", 950, fetchEpisodesOnly));
    QCOMPARE(f.fetches, QStringList{"TVDB 950 0"});
}

TALLOWMERE_TEST_MAIN(TestDetectMatch)
#include "test_detect_match.moc"
