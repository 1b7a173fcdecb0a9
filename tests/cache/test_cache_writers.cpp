/*
 * Tests the cache writers InsertSearchResults, ReplaceTVShow, ReplaceEpisodes and
 * UpdateFirstAiredFromEpisodes, and the two keyword counters. queryRows and queryValue read the
 * database file and see only committed data. c.rows and c.value go through the store and also see
 * its pending work, so tests compare the two to learn what each writer commits. A text full of
 * quotes and SQL punctuation goes through every writer and must come back unchanged. Triggers that
 * abort chosen writes check that a failure leaves both stored rows and the caller's pending rows
 * untouched.
 */
#include "cachestore.h"
#include "support/testmain.h"

#include "catalogue/identities.h"
#include "support/storefixtures.h"

#include <QTest>

using testsupport::queryRows;
using testsupport::queryValue;

namespace {

// Holds double and single quotes, a semicolon, a statement and a comment marker. Tests compare it
// back character for character after each writer stores it.
const QString Tricky = QStringLiteral(R"(He said "run"; it's '); DROP TABLE episodes; --)");

} // namespace

class TestCacheWriters : public QObject {
    Q_OBJECT
private slots:
    // An empty list returns true without committing. A non-empty list replaces earlier rows of the
    // same provider and id, adds to the table instead of clearing it, and commits.
    void searchResults() {
        CacheStore c;
        QVERIFY(c.open());
        const QString file = c.store.databaseName();

        // No rows: nothing happens, not even a commit of the caller's pending work.
        QVERIFY(c.store.exec("INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'x')"));
        // The history row inserted just before stays uncommitted, so the file still shows 0 rows.
        QVERIFY(InsertSearchResults(c.store, {}));
        QCOMPARE(queryValue(file, "SELECT count(*) FROM history").toInt(), 0);

        // TVDB 121361 appears twice, and the second row ("Same show again", 2012) is the one
        // stored. The null summary of TVMAZE 82 is stored as text "" instead of NULL.
        QList<SearchResultRow> rows{{121361, Tricky, "2011", "A summary with http://x", "TVDB"},
                                    {82, "Second", "", QString(), "TVMAZE"},
                                    {121361, "Same show again", "2012", "newer", "TVDB"}};
        QVERIFY(InsertSearchResults(c.store, rows));
        // Committed, the caller's pending row with it; the later row of a show replaced the earlier.
        QCOMPARE(queryValue(file, "SELECT count(*) FROM history").toInt(), 1);
        QCOMPARE(queryRows(file,
                           "SELECT provider, providerid, title, premiereyear, summary FROM searchresults "
                           "ORDER BY provider"),
                 (QList<QVariantList>{{"TVDB", 121361, "Same show again", "2012", "newer"},
                                      {"TVMAZE", 82, "Second", "", ""}}));
        QCOMPARE(queryValue(file, "SELECT typeof(summary) FROM searchresults WHERE providerid=82"),
                 QVariant("text"));

        // A later call keeps the rows already stored: 2 from before plus this one give 3.
        QVERIFY(InsertSearchResults(c.store, {{7, Tricky, "", "", "TMDB"}}));
        QCOMPARE(queryValue(file, "SELECT title FROM searchresults WHERE providerid=7"), QVariant(Tricky));
        QCOMPARE(queryValue(file, "SELECT count(*) FROM searchresults").toInt(), 3);
    }

    // Replacing the "en" row leaves the "de" row exactly as it was. Nothing of the old "en" row
    // survives: its overview "old" and episode stamp 2020-01-01 become "" and "0". Its local stamp
    // becomes today, and NameYearDefault is stored as 1. An unset tvdbid reads back as -1.
    void showReplacedPerLanguage() {
        CacheStore c;
        QVERIFY(c.open());
        const QString file = c.store.databaseName();

        ShowRow first = show("TVDB", 121361, "en", "First name");
        first.overview = "old";
        first.lastupdated_episodes = "2020-01-01";
        first.tvdbid = 121361;
        QVERIFY(ReplaceTVShow(c.store, first));
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 121361, "de", "Deutsch")));
        // Both rows are backdated and committed so the compare below can show which row the second
        // write touched.
        QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_local='2001-01-01'"));
        QVERIFY(c.store.commit());

        ShowRow second = show("TVDB", 121361, "en", Tricky);
        second.nameyear = Tricky + " (2011)";
        second.firstaired = "2011-04-17";
        second.firstairedyear = "2011";
        second.lastupdated_provider = "2024-05-01";
        second.NameYearDefault = true;
        second.tvdbid = 121361;
        QVERIFY(ReplaceTVShow(c.store, second));

        const QVariant today = queryValue(file, "SELECT date('now')");
        QCOMPARE(queryRows(file,
                           "SELECT language, name, nameyear, firstaired, firstairedyear, overview, "
                           "lastupdated_provider, lastupdated_episodes, lastupdated_local, NameYearDefault, "
                           "tvdbid, maxlen_airepisode, bannerurl FROM tvshows ORDER BY language"),
                 (QList<QVariantList>{
                     {"de", "Deutsch", "Deutsch", "", "", "", "0", "0", "2001-01-01", 0, -1, 0, ""},
                     {"en", Tricky, Tricky + " (2011)", "2011-04-17", "2011", "", "2024-05-01", "0", today, 1,
                      121361, 0, ""}}));
    }

    // The four address columns keep what the transport would fetch; every other text stays as given.
    void addressColumns_data() {
        // Worked cases for the four address columns: an http or upper-case HTTP scheme becomes
        // lower-case https and an https address is kept. A loopback address keeps http, and a file
        // or ftp address, or text that is no address, is stored as "".
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("http address") << "http://images.example/p.jpg"
                                      << "https://images.example/p.jpg";
        QTest::newRow("upper-case scheme") << "HTTP://images.example/p.jpg"
                                           << "https://images.example/p.jpg";
        QTest::newRow("already https") << "https://images.example/p.jpg"
                                       << "https://images.example/p.jpg";
        QTest::newRow("loopback stays http") << "http://127.0.0.1:8080/p.jpg"
                                             << "http://127.0.0.1:8080/p.jpg";
        QTest::newRow("file address") << "file:///etc/passwd"
                                      << "";
        QTest::newRow("other scheme") << "ftp://images.example/p.jpg"
                                      << "";
        QTest::newRow("no address") << "the http protocol"
                                    << "";
    }
    void addressColumns() {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        CacheStore c;
        QVERIFY(c.open());
        ShowRow s = show("TMDB", 5, "en", given);
        // Every text column gets the same input, so the two compares below separate the address
        // columns from the columns stored verbatim.
        s.nameyear = s.backdropurl = s.posterurl = s.bannerurl = s.providerlink = s.network = s.overview =
            s.status = given;
        QVERIFY(ReplaceTVShow(c.store, s));
        QCOMPARE(c.rows("SELECT backdropurl, posterurl, bannerurl, providerlink FROM tvshows"),
                 (QList<QVariantList>{{stored, stored, stored, stored}}));
        QCOMPARE(c.rows("SELECT name, nameyear, network, overview, status FROM tvshows"),
                 (QList<QVariantList>{{given, given, given, given, given}}));

        // Episode and search texts are stored as given.
        EpisodeRow e = episode("TMDB", 5, 1, "en", 1, 1, given);
        // The episode title and overview and the search title and summary carry the same input, to
        // show that none of them goes through the address rule.
        e.overview = given;
        QVERIFY(ReplaceEpisodes(c.store, {e}));
        QVERIFY(InsertSearchResults(c.store, {{5, given, "", given, "TMDB"}}));
        QCOMPARE(c.rows("SELECT title, overview FROM episodes"), (QList<QVariantList>{{given, given}}));
        QCOMPARE(c.rows("SELECT title, summary FROM searchresults"), (QList<QVariantList>{{given, given}}));
    }

    void episodesKeepTheirIds() {
        CacheStore c;
        QVERIFY(c.open());
        const QString file = c.store.databaseName();

        // The first three episodes get episodeid 1 to 3 in list order.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 10, 501, "en", 1, 1, "Pilot", "2001-03-04"),
                                          episode("TVDB", 10, 502, "en", 1, 2, "Two"),
                                          episode("TVDB", 10, 503, "en", 1, 3, "Three")}));
        // Another show and another language of the same show in between take ids of their own.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TMDB", 10, 501, "en", 1, 1, "Other show")}));
        // A TMDB episode with the same provider episode id, and a "de" episode of the same show,
        // are separate rows with ids 4 and 5.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 10, 501, "de", 1, 1, "Pilot (de)")}));
        const QString ids = "SELECT episodeid, provider, language, providerepisodeid, title FROM episodes "
                            "ORDER BY episodeid";
        QCOMPARE(queryRows(file, ids), (QList<QVariantList>{{1, "TVDB", "en", 501, "Pilot"},
                                                            {2, "TVDB", "en", 502, "Two"},
                                                            {3, "TVDB", "en", 503, "Three"},
                                                            {4, "TMDB", "en", 501, "Other show"},
                                                            {5, "TVDB", "de", 501, "Pilot (de)"}}));

        // Fetched again with new titles, in another order, and one episode new at the provider.
        EpisodeRow pilot = episode("TVDB", 10, 501, "en", 1, 1, Tricky, "2001-03-05");
        pilot.overview = "now with an overview";
        // The list is in a new order and adds episode 504. Each row that matches a stored one in
        // provider, language and provider episode id keeps its episodeid and takes the new title.
        // Episode 504 gets 6, the next free id after 5.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 10, 504, "en", 1, 4, "Four"),
                                          episode("TVDB", 10, 503, "en", 1, 3, "Three again"), pilot,
                                          episode("TVDB", 10, 502, "en", 1, 2, "Two again")}));
        QCOMPARE(queryRows(file, ids), (QList<QVariantList>{{1, "TVDB", "en", 501, Tricky},
                                                            {2, "TVDB", "en", 502, "Two again"},
                                                            {3, "TVDB", "en", 503, "Three again"},
                                                            {4, "TMDB", "en", 501, "Other show"},
                                                            {5, "TVDB", "de", 501, "Pilot (de)"},
                                                            {6, "TVDB", "en", 504, "Four"}}));
        // Besides the title, the air date and overview of id 1 are rewritten. airepisode is stored
        // as an integer and airepisode_float as 1.0.
        QCOMPARE(queryRows(file, "SELECT firstaired, overview, airseason, airepisode, airepisode_float, "
                                 "typeof(airepisode) FROM episodes WHERE episodeid=1"),
                 (QList<QVariantList>{{"2001-03-05", "now with an overview", 1, 1, 1.0, "integer"}}));
    }

    // A write that fails part-way stores nothing of itself and keeps the caller's pending work.
    void failingWriteStoresNothing_data() {
        // "firstaired" is no table: it selects the UpdateFirstAiredFromEpisodes path, whose
        // trigger sits on searchresults.
        QTest::addColumn<QString>("table");
        QTest::newRow("search results") << "searchresults";
        QTest::newRow("show") << "tvshows";
        QTest::newRow("episodes") << "episodes";
        QTest::newRow("first-air update") << "firstaired";
    }
    void failingWriteStoresNothing() {
        QFETCH(QString, table);
        CacheStore c;
        QVERIFY(c.open());
        const QString file = c.store.databaseName();

        QVERIFY(InsertSearchResults(c.store, {{10, "Show", "1999", "", "TVDB"}}));
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 10, "en", "Show")));
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 10, 501, "en", 1, 1, "Pilot"),
                                          episode("TVDB", 10, 502, "en", 1, 2, "Two")}));
        QVERIFY(c.store.exec("UPDATE episodes SET firstaired='2001-03-04' WHERE providerepisodeid=501"));
        // The store refuses the last row of each write (or, for the update, its second statement).
        const QString refuse = table == "firstaired"
                                   ? "CREATE TRIGGER refuse BEFORE UPDATE ON searchresults "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                   : QString("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.%2='boom' "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                         .arg(table, table == "tvshows" ? "status" : "title");
        // In the insert trigger, %1 is the table and %2 is status for tvshows and title otherwise,
        // so only a row whose value is 'boom' aborts.
        QVERIFY(c.store.exec(refuse));
        // Committing puts the trigger and the seeded rows on file, so the snapshot below is taken
        // from committed state.
        QVERIFY(c.store.commit());
        const QString everything =
            "SELECT 'S', provider, providerid, title, premiereyear FROM searchresults "
            "UNION ALL SELECT 'T', language, providerid, name, firstaired FROM tvshows "
            "UNION ALL SELECT 'E', episodeid, providerepisodeid, title, firstaired "
            "FROM episodes ORDER BY 1, 2, 3";
        // The snapshot holds one search result, one show and two episodes, hence 4 rows.
        const QList<QVariantList> before = queryRows(file, everything);
        QCOMPARE(before.size(), 4);

        // This row is the caller's pending work. The failing writer must neither commit it nor
        // roll it back.
        QVERIFY(c.store.exec(
            "INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 10, 'pending')"));
        bool ok = true;
        if (table == "searchresults") {
            // TVDB 10 would replace the stored row before 'boom' aborts, so the rollback must also
            // restore the first row.
            ok = InsertSearchResults(c.store,
                                     {{10, "Show again", "2001", "", "TVDB"}, {20, "boom", "", "", "TVDB"}});
        } else if (table == "tvshows") {
            // The REPLACE removes the stored row before the insert fails; the row must come back.
            ShowRow again = show("TVDB", 10, "en", "Renamed");
            again.status = "boom";
            ok = ReplaceTVShow(c.store, again);
        } else if (table == "episodes") {
            // Episode 501 is rewritten and 503 added before 502 carrying 'boom' aborts, so both of
            // those changes must be undone.
            ok = ReplaceEpisodes(c.store, {episode("TVDB", 10, 501, "en", 1, 1, "Pilot again"),
                                           episode("TVDB", 10, 503, "en", 1, 3, "Three"),
                                           episode("TVDB", 10, 502, "en", 1, 2, "boom")});
        } else {
            // Episode 501 is 1x1 with air date 2001-03-04, so the show row would change before the
            // searchresults update is refused.
            ok = UpdateFirstAiredFromEpisodes(c.store, "TVDB", 10);
        }
        QVERIFY(!ok);

        // Through the store's own view, every stored row matches the snapshot.
        QCOMPARE(c.rows(everything), before);
        QCOMPARE(c.value("SELECT nameyear FROM history"), QVariant("pending"));
        // The pending history row is still visible through the store but absent from the file, so
        // the writer neither committed nor dropped it.
        QCOMPARE(queryValue(file, "SELECT count(*) FROM history").toInt(), 0);
        QVERIFY(c.store.commit());
        QCOMPARE(queryRows(file, everything), before);
        // Committing now writes the history row, and the stored rows still equal the snapshot.
        QCOMPARE(queryValue(file, "SELECT count(*) FROM history").toInt(), 1);
    }

    // The air date comes from episode 1 of season 1 and from no other episode. The 0x1 special
    // (1990) and 1x2 (2000-12-31) are both earlier and are ignored.
    void firstAiredFromEpisodes() {
        CacheStore c;
        QVERIFY(c.open());
        const QString file = c.store.databaseName();

        for (const char* language : {"en", "de"})
            QVERIFY(ReplaceTVShow(c.store, show("TVDB", 10, language, "Ten")));
        QVERIFY(ReplaceTVShow(c.store, show("TVDB", 30, "en", "Thirty")));
        QVERIFY(InsertSearchResults(c.store, {{10, "Ten", "1999", "", "TVDB"},
                                              {20, "Twenty", "", "", "TMDB"},
                                              {30, "Thirty", "1985", "", "TVDB"},
                                              {10, "Ten elsewhere", "1998", "", "TMDB"}}));
        // Show 10: the first episode 1 of season 1 has no air date, the next one (another language) has.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 10, 600, "en", 0, 1, "Special", "1990-01-01"),
                                          episode("TVDB", 10, 501, "en", 1, 1, "Pilot"),
                                          episode("TVDB", 10, 501, "de", 1, 1, "Pilot", "2001-03-04"),
                                          episode("TVDB", 10, 502, "en", 1, 2, "Two", "2000-12-31"),
                                          episode("TMDB", 20, 1, "en", 1, 1, "Pilot", "2010-06-07"),
                                          episode("TVDB", 30, 700, "en", 2, 1, "No first", "1984-01-01")}));

        // Both language rows of a show take the date, its year and the name with the year
        // appended.
        const QString shows =
            "SELECT providerid, language, firstaired, firstairedyear, nameyear FROM tvshows "
            "ORDER BY providerid, language";
        const QString results = "SELECT provider, providerid, premiereyear FROM searchresults "
                                "ORDER BY provider, providerid";

        // A show without an episode 1 of season 1 keeps its rows; the search results are refreshed anyway.
        QVERIFY(UpdateFirstAiredFromEpisodes(c.store, "TVDB", 30));
        QCOMPARE(queryRows(file, shows),
                 (QList<QVariantList>{
                     {10, "de", "", "", "Ten"}, {10, "en", "", "", "Ten"}, {30, "en", "", "", "Thirty"}}));
        // All search rows are refreshed, not just those of the show named. TVDB 10 goes from 1999
        // to 2001 and TMDB 20 gets 2010 from their 1x1 episodes. TMDB 10 (no episodes) keeps 1998,
        // and TVDB 30 (no 1x1) keeps 1985.
        const QList<QVariantList> refreshed{
            {"TMDB", 10, "1998"}, {"TMDB", 20, "2010"}, {"TVDB", 10, "2001"}, {"TVDB", 30, "1985"}};
        QCOMPARE(queryRows(file, results), refreshed);

        QVERIFY(UpdateFirstAiredFromEpisodes(c.store, "TVDB", 10));
        // The "en" 1x1 has no date, but the "de" 1x1 of the same provider episode id does, and
        // both language rows take 2001-03-04.
        QCOMPARE(queryRows(file, shows), (QList<QVariantList>{{10, "de", "2001-03-04", "2001", "Ten (2001)"},
                                                              {10, "en", "2001-03-04", "2001", "Ten (2001)"},
                                                              {30, "en", "", "", "Thirty"}}));
        QCOMPARE(queryRows(file, results), refreshed);

        // Episodes 1 of season 1 without any air date change nothing.
        QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 10, 501, "de", 1, 1, "Pilot")}));
        // Now no 1x1 of show 10 has a date, so the stored 2001-03-04 and the search years stay as
        // they were.
        QVERIFY(UpdateFirstAiredFromEpisodes(c.store, "TVDB", 10));
        QCOMPARE(queryRows(file, shows).first(),
                 (QVariantList{10, "de", "2001-03-04", "2001", "Ten (2001)"}));
        QCOMPARE(queryRows(file, results), refreshed);
    }

    void keywordCounts_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("episodes");

        // Texts: "axb", "a_b", "100% Pure", "1000 Pure", "ABC", "it's", "Äpfel", "say \"hi\"".
        QTest::newRow("empty") << "" << 0 << 0;
        // Keywords follow LIKE rules inside a match anywhere in the text. The file names carry
        // ".mkv" and still give the same counts as the episode texts. "a_b" matches "axb" and
        // "a_b", and "0%P" matches "100% Pure" and "1000 Pure". An empty keyword counts 0, even
        // though "%" alone counts all 8.
        QTest::newRow("underscore is one character") << "a_b" << 2 << 2;
        QTest::newRow("percent is any text") << "0%P" << 2 << 2;
        QTest::newRow("percent alone") << "%" << 8 << 8;
        QTest::newRow("ASCII case ignored") << "abc" << 1 << 1;
        // Case is ignored for ASCII only: "abc" finds "ABC", but "äpfel" does not find "Äpfel".
        QTest::newRow("other case kept") << "äpfel" << 0 << 0;
        QTest::newRow("same case") << "Äpfel" << 1 << 1;
        QTest::newRow("apostrophe") << "it's" << 1 << 1;
        QTest::newRow("double quote") << "\"hi\"" << 1 << 1;
        QTest::newRow("no match") << "zzz" << 0 << 0;
    }
    void keywordCounts() {
        QFETCH(QString, keyword);
        QFETCH(int, files);
        QFETCH(int, episodes);
        CacheStore c;
        QVERIFY(c.open());

        // Each text is inserted once as a file name with ".mkv" and a distinct full path, and once
        // as an episode's grid text, so both counters see the same 8 texts.
        const QStringList texts{"axb", "a_b", "100% Pure", "1000 Pure", "ABC", "it's", "Äpfel", "say \"hi\""};
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY(c.store.exec("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES (?, ?)",
                                 {texts[i] + ".mkv", QString("/v/%1.mkv").arg(i)}));
            QVERIFY(
                c.store.exec("INSERT INTO rename_episodes (title, gridtext) VALUES ('t', ?)", {texts[i]}));
        }
        QCOMPARE(CountRenameFileMatches(c.store, keyword), files);
        QCOMPARE(CountRenameEpisodeMatches(c.store, keyword), episodes);
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestCacheWriters)
#include "test_cache_writers.moc"
