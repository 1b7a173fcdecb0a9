/*
 * Tests how the search and fetch entry points send requests to the three fake provider servers. It
 * checks which provider set and language reach which host, and how missing keys, bad language
 * codes, unknown modes and unknown names stop a request before it is sent. It also checks that
 * duplicate hits collapse to one row and that the fuzzy title filter prunes stored search results.
 * Each test builds a fresh ProviderFixture, checks f.ok and installs canned replies. It then calls
 * the function and inspects both the requests each fake server recorded and the rows in the store.
 */
#include "catalogue/dispatch.h"
#include "providerfixture.h"
#include "support/storefixtures.h"
#include "support/testmain.h"
#include "tmdbreplies.h"
#include "tvdbreplies.h"
#include "tvmazereplies.h"

#include <QtTest>

using testsupport::FakeReply;

namespace {

// Each provider finds one show for "doctor".
void serveDoctor(ProviderFixture& f) {
    // Each provider's reply holds exactly one hit, so a search over any set yields one row per
    // provider asked, which providerSetDecidesHosts counts on.
    f.tvdb.setReply("GET", "/search/series?name=doctor",
                    ProviderFixture::json(tvdbreplies::search(
                        {tvdbreplies::searchHit(78804, "Doctor Who (2005)", "2005-03-26")})));
    // The TMDB target is built by the same helper module as the reply, so the request the client
    // sends for page 1 must match that helper's form.
    f.tmdb.setReply("GET", tmdbreplies::searchTarget("doctor", 1).toUtf8(),
                    ProviderFixture::json(tmdbreplies::searchPage(
                        1, 1, {tmdbreplies::searchHit(57243, "Doctor Who", "2005-03-26")})));
    // TVMaze answers with a bare array of scored hits; the show helper takes the fake server's own
    // url from f.tvmaze.url().
    f.tvmaze.setReply(
        "GET", "/search/shows?q=doctor",
        ProviderFixture::json(QJsonArray{QJsonObject{
            {"score", 17.9},
            {"show", tvmazereplies::show(f.tvmaze.url(), 210, "Doctor Who", "2005-03-26", 78804)}}}));
}

} // namespace

// Qt Test runs each slot once per row added by its _data companion; QFETCH reads that row's
// columns by name and type.
class TestProvidersDispatch : public QObject {
    Q_OBJECT
private slots:
    // The provider set decides which services are asked; ProviderAll asks all three whatever the
    // other bits say, and TVMaze is asked in English only.
    void providerSetDecidesHosts_data() {
        QTest::addColumn<int>("providers"); // bits of the set
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("found");
        // Provider numbers are bit positions: for example, tvdb | tvmaze sets the two bits 1 <<
        // ProviderTVDB and 1 << ProviderTVMAZE, and IntToProviderSet turns the int back into a
        // set.
        const int tvdb = 1 << ProviderTVDB, tmdb = 1 << ProviderTMDB, tvmaze = 1 << ProviderTVMAZE;
        QTest::newRow("TheTVDB only") << tvdb << "en" << QStringList{"tvdb"} << QStringList{"TVDB"};
        QTest::newRow("TMDB only") << tmdb << "en" << QStringList{"tmdb"} << QStringList{"TMDB"};
        QTest::newRow("TVMaze only") << tvmaze << "en" << QStringList{"tvmaze"} << QStringList{"TVMAZE"};
        QTest::newRow("TheTVDB and TVMaze")
            << (tvdb | tvmaze) << "en" << QStringList{"tvdb", "tvmaze"} << QStringList{"TVDB", "TVMAZE"};
        // Only the ProviderAll bit is set, yet all three hosts are expected to be asked.
        QTest::newRow("all bit alone") << (1 << ProviderAll) << "en" << QStringList{"tvdb", "tmdb", "tvmaze"}
                                       << QStringList{"TVDB", "TMDB", "TVMAZE"};
        // Zero is an empty set: no host is asked, no row is stored and SearchShows returns 0.
        QTest::newRow("empty set") << 0 << "en" << QStringList{} << QStringList{};
        // Same mask as the TheTVDB and TVMaze row, but with "de" only TheTVDB is asked and found.
        QTest::newRow("TVMaze in German")
            << (tvdb | tvmaze) << "de" << QStringList{"tvdb"} << QStringList{"TVDB"};
    }
    void providerSetDecidesHosts() {
        QFETCH(int, providers);
        QFETCH(QString, language);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, found);
        ProviderFixture f;
        QVERIFY(f.ok);
        serveDoctor(f);
        // The last argument false turns off the fuzzy pruning, so every hit stays; the return
        // value is the number of stored rows.
        const int rows = SearchShows(f.store, "doctor", IntToProviderSet(providers), language, false);
        QStringList hosts;
        // A host counts as asked if its fake server recorded any request at all, not only the
        // search target.
        if (!f.tvdb.requests().isEmpty())
            hosts << "tvdb";
        if (!f.tmdb.requests().isEmpty())
            hosts << "tmdb";
        if (!f.tvmaze.requests().isEmpty())
            hosts << "tvmaze";
        QCOMPARE(hosts, asked);
        QStringList providersFound;
        // The expected lists fix the order in which the providers' rows are written, read back by
        // ID.
        for (const QVariantList& row : f.rows("SELECT provider FROM searchresults ORDER BY ID"))
            providersFound << row.first().toString();
        QCOMPARE(providersFound, found);
        QCOMPARE(rows, found.size());
        // Committed: another connection sees the rows.
        QCOMPARE(
            testsupport::queryValue(f.store.databaseName(), "SELECT count(*) FROM searchresults").toInt(),
            found.size());
    }

    // A provider without its key sends nothing; the search goes on with the others.
    void missingKeys() {
        ProviderFixture f;
        QVERIFY(f.ok);
        serveDoctor(f);
        // Only the two keys are cleared in the config the fixture set up; TVMaze's row alone
        // remains, so the all-providers search returns 1.
        ProviderConfig config = CurrentProviderConfig();
        config.tvdbApiKey.clear();
        config.tmdbApiKey.clear();
        SetProviderConfig(config);
        QCOMPARE(SearchShows(f.store, "doctor", {ProviderAll}, "en", false), 1);
        QCOMPARE(f.tvdb.requests().size(), 0);
        QCOMPARE(f.tmdb.requests().size(), 0);
        // Fetching by name also stops before sending; the final sum shows neither server was
        // reached by the search or the fetches.
        QVERIFY(!FetchShow(f.store, "TVDB", "en", fetchShowAndEpisodes, 78804));
        QVERIFY(!FetchShow(f.store, "TMDB", "en", fetchShowAndEpisodes, 57243));
        QCOMPARE(f.tvdb.requests().size() + f.tmdb.requests().size(), 0);
    }

    // A language code that could change a request's query or headers is refused before any request.
    void languageCodes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("asked");
        // Accepted codes here are letters, optionally with a hyphenated region as in pt-BR.
        QTest::newRow("en") << "en" << true;
        QTest::newRow("pt-BR") << "pt-BR" << true;
        QTest::newRow("empty") << "" << false;
        // An ampersand would add a query parameter, CR LF would start a new header line, and a
        // blank or a non-ASCII letter is refused too.
        QTest::newRow("query splice") << "en&api_key=other" << false;
        QTest::newRow("line break") << "en\r\nX-Injected: 1" << false;
        QTest::newRow("blank") << "en US" << false;
        QTest::newRow("non-ASCII letter") << QStringLiteral("\u00e9n") << false;
    }
    void languageCodes() {
        QFETCH(QString, language);
        QFETCH(bool, asked);
        ProviderFixture f;
        QVERIFY(f.ok);
        serveDoctor(f);
        // The results are ignored; only whether any request reached TheTVDB or TMDB across these
        // three calls is compared.
        SearchShows(f.store, "doctor", {ProviderTVDB, ProviderTMDB}, language, false);
        FetchShow(f.store, "TVDB", language, fetchShowAndEpisodes, 78804);
        FetchShow(f.store, "TMDB", language, fetchShowAndEpisodes, 57243);
        QCOMPARE(!f.tvdb.requests().isEmpty(), asked);
        QCOMPARE(!f.tmdb.requests().isEmpty(), asked);
    }

    // A show that comes twice from one provider keeps one row, the last.
    void duplicateShowsOneRow() {
        ProviderFixture f;
        QVERIFY(f.ok);
        const QString base = f.tvmaze.url();
        // The third hit repeats id 210 under another title.
        f.tvmaze.setReply(
            "GET", "/search/shows?q=doctor",
            ProviderFixture::json(QJsonArray{
                QJsonObject{{"score", 17.9},
                            {"show", tvmazereplies::show(base, 210, "Doctor Who", "2005-03-26", 1)}},
                QJsonObject{
                    {"score", 9.1},
                    {"show", tvmazereplies::show(base, 211, "Doctor Who Confidential", "2005-03-26", 2)}},
                QJsonObject{{"score", 3.0},
                            {"show", tvmazereplies::show(base, 210, "Doctor Who Again", "2005-03-26", 1)}},
            }));
        // Three hits with two distinct ids give two rows, and id 210 keeps the later title "Doctor
        // Who Again".
        QCOMPARE(SearchShows(f.store, "doctor", {ProviderTVMAZE}, "en", false), 2);
        QCOMPARE(f.rows("SELECT providerid, title FROM searchresults ORDER BY providerid"),
                 (QList<QVariantList>{{210, "Doctor Who Again"}, {211, "Doctor Who Confidential"}}));
    }

    // Modes and names outside the table give false without a request; the fetch still commits.
    void unknownModesAndNames() {
        ProviderFixture f;
        QVERIFY(f.ok);
        QVERIFY(
            f.store.exec("INSERT INTO tvshows (provider, providerid, language) VALUES ('TVMAZE', 1, 'en')"));
        // TFetchMode(3) is a mode the dispatcher does not handle, so it answers false without a
        // request.
        QVERIFY(!FetchFromProvider(f.store, ProviderTVMAZE, "en", TFetchMode(3), 210));
        QCOMPARE(testsupport::queryValue(f.store.databaseName(), "SELECT count(*) FROM tvshows").toInt(), 1);
        // ProviderAll is refused as a fetch source, as is the number 5.
        QVERIFY(!FetchFromProvider(f.store, ProviderAll, "en", fetchShowOnly, 210));
        QVERIFY(!FetchFromProvider(f.store, 5, "en", fetchShowOnly, 210));
        // Names match case-sensitively: "tvmaze" fails where "TVMAZE" works elsewhere, and an
        // empty name fails as well.
        QVERIFY(!FetchShow(f.store, "tvmaze", "en", fetchShowOnly, 210));
        QVERIFY(!FetchShow(f.store, "", "en", fetchShowOnly, 210));
        // Both long ids are refused without a request.
        QVERIFY(!FetchShowByLongID(f.store, "en", fetchShowOnly, -1));
        QVERIFY(!FetchShowByLongID(f.store, "en", fetchShowOnly, 1000000000210));
        QCOMPARE(f.tvdb.requests().size() + f.tmdb.requests().size() + f.tvmaze.requests().size(), 0);

        // A long id reaches its provider.
        f.tvmaze.setReply("GET", "/shows/210",
                          ProviderFixture::json(tvmazereplies::show(f.tvmaze.url(), 210, "Doctor Who",
                                                                    "2005-03-26", QJsonValue::Null)));
        // Here 4000000000210 is routed to TVMaze's /shows/210, and the show's name is written to
        // tvshows.
        QVERIFY(FetchShowByLongID(f.store, "en", fetchShowOnly, 4000000000210));
        QCOMPARE(
            testsupport::queryValue(f.store.databaseName(), "SELECT name FROM tvshows WHERE providerid=210"),
            QVariant("Doctor Who"));
    }

    // The fuzzy filter: the characters of the search text in order, at most one other character
    // between two of them, A-Z without regard to case; the text's characters are taken literally.
    void fuzzyFilter_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("kept");
        // The hyphen is the one character allowed between r and M.
        QTest::newRow("hyphen between") << "spiderman"
                                        << "Spider-Man" << true;
        QTest::newRow("upper case and more") << "spiderman"
                                             << "SPIDERMAN 2099" << true;
        // More than one character lies between r and M, so the title is dropped.
        QTest::newRow("two between") << "spiderman"
                                     << "Spider - Man" << false;
        QTest::newRow("letters missing") << "spiderman"
                                         << "Superman" << false;
        // Stars are matched as stars, so "MASH" below fails.
        QTest::newRow("stars") << "M*A*S*H"
                               << "M*A*S*H" << true;
        QTest::newRow("stars are not a wildcard") << "M*A*S*H"
                                                  << "MASH" << false;
        // The apostrophe is the one extra character between y and s.
        QTest::newRow("apostrophe missing from search") << "greys anatomy"
                                                        << "Grey's Anatomy" << true;
        // A lone parenthesis must appear literally in the title.
        QTest::newRow("parenthesis") << "("
                                     << "Doctor Who (2005)" << true;
        QTest::newRow("parenthesis absent") << "("
                                            << "Doctor Who" << false;
        QTest::newRow("plus signs") << "C++"
                                    << "C++ Lessons" << true;
        QTest::newRow("dot is a dot") << "a.b"
                                      << "axb" << false;
        QTest::newRow("one character") << "x"
                                       << "The X-Files" << true;
        // Case folding covers A-Z only, so é and É differ.
        QTest::newRow("accent case not folded")
            << QStringLiteral("\u00e9lite") << QStringLiteral("\u00c9LITE") << false;
        QTest::newRow("accent same case")
            << QStringLiteral("\u00e9lite") << QStringLiteral("\u00e9lite") << true;
        // A character outside the BMP, two UTF-16 units in QString, still matches as one.
        QTest::newRow("character beyond the BMP")
            << QStringLiteral("\U0001F600") << QStringLiteral("a \U0001F600 b") << true;
    }
    void fuzzyFilter() {
        QFETCH(QString, search);
        QFETCH(QString, title);
        QFETCH(bool, kept);
        // FuzzyTitleMatch is called directly; no fixture or server is needed.
        QCOMPARE(FuzzyTitleMatch(search, title), kept);
    }

    // The enhanced search prunes the stored rows and returns what is left; off, every row stays.
    void enhancedSearch() {
        ProviderFixture f;
        QVERIFY(f.ok);
        const QString base = f.tvmaze.url();
        QJsonArray hits;
        qint64 id = 1;
        // The four titles get ids 1 to 4 and are the same titles as the fuzzyFilter rows.
        for (const char* title : {"Spider-Man", "SPIDERMAN 2099", "Spider - Man", "Superman"})
            hits.append(QJsonObject{{"score", 1.0},
                                    {"show", tvmazereplies::show(base, id++, title, "1994-11-19", 1)}});
        f.tvmaze.setReply("GET", "/search/shows?q=spiderman", ProviderFixture::json(hits));
        // With the filter off, all four hits are stored and counted.
        QCOMPARE(SearchShows(f.store, "spiderman", {ProviderTVMAZE}, "en", false), 4);
        // With the filter on, only Spider-Man and SPIDERMAN 2099 pass, and another connection sees
        // just those two rows stored.
        QCOMPARE(SearchShows(f.store, "spiderman", {ProviderTVMAZE}, "en", true), 2);
        QCOMPARE(
            testsupport::queryRows(f.store.databaseName(), "SELECT title FROM searchresults ORDER BY ID"),
            (QList<QVariantList>{{"Spider-Man"}, {"SPIDERMAN 2099"}}));
        // A search text that would not form a pattern of its own neither fails nor empties the list.
        f.tvmaze.setReply(
            "GET", "/search/shows?q=%2A%28",
            ProviderFixture::json(QJsonArray{QJsonObject{
                {"score", 1.0}, {"show", tvmazereplies::show(base, 9, "*(Star)", "2001-01-01", 1)}}}));
        // The target's %2A%28 is "*(" percent-encoded; "*(Star)" contains it literally, so the one
        // hit is kept.
        QCOMPARE(SearchShows(f.store, "*(", {ProviderTVMAZE}, "en", true), 1);
    }
};

// The macro supplies main for a test that runs without a GUI.
TALLOWMERE_TEST_GUILESS_MAIN(TestProvidersDispatch)
#include "test_providers_dispatch.moc"
