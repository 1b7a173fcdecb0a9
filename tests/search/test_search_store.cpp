#include "cache/cachestore.h"
#include "catalogue/identities.h"
#include "catalogue/storelifecycle.h"
#include "engine/historymenus.h"
#include "engine/showdetails.h"
#include "engine/showsearch.h"
#include "searchfixture.h"
#include "support/testmain.h"

#include <QTest>

// The show search, the details and the history over a real store file. Every provider address points
// at a fake server that answers nothing useful, so the stored rows are all there is.
class TestSearchStore : public QObject {
    Q_OBJECT

    testsupport::FakeHttpServer m_server;

    static SearchResultRow result(const QString& provider, qint64 id, const QString& title,
                                  const QString& year) {
        return {id, title, year, QStringLiteral("summary of ") + title, provider};
    }

    static ShowRow storedShow(const QString& provider, qint64 id, const QString& language,
                              const QString& name, const QString& year) {
        ShowRow s = show(provider, id, language, name);
        s.nameyear = year.isEmpty() ? name : name + " (" + year + ")";
        s.firstairedyear = year;
        s.overview = "About " + name;
        return s;
    }

private slots:
    void initTestCase() { QVERIFY(useFakeProviders(m_server)); }

    // Title, then year, then provider, in SQLite's text order; the years of season 1 episode 1 first
    // when asked for, from any language.
    void storedResultsToItems_data() {
        QTest::addColumn<bool>("yearFromEpisode");
        QTest::addColumn<int>("providers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("tvmaze");
        QTest::newRow("stored years, two providers")
            << false << 2
            << QStringList{"Lost (2004) [TMDB]", "Lost (2004) [TVDB]", "Lost (2005) [TVMAZE]",
                           "Stargate SG-1 (1997) [TMDB]", "lost [TVDB]"}
            << "Lost (2005) [TVMAZE]";
        QTest::newRow("stored years, one provider")
            << false << 1
            << QStringList{"Lost (2004)", "Lost (2004)", "Lost (2005)", "Stargate SG-1 (1997)", "lost"}
            << "Lost (2005)";
        QTest::newRow("years from episode 1 of season 1")
            << true << 2
            << QStringList{"Lost (2004) [TMDB]", "Lost (2004) [TVDB]", "Lost (2004) [TVMAZE]",
                           "Stargate SG-1 (1997) [TMDB]", "lost [TVDB]"}
            << "Lost (2004) [TVMAZE]";
    }
    void storedResultsToItems() {
        QFETCH(bool, yearFromEpisode);
        QFETCH(int, providers);
        QFETCH(QStringList, texts);
        QFETCH(QString, tvmaze);
        CacheStore c;
        QVERIFY(c.open());
        QVERIFY(InsertSearchResults(
            c.store, {result("TVDB", 73739, "Lost", "2004"), result("TVDB", 5, "lost", ""),
                      result("TVMAZE", 123, "Lost", "2005"), result("TMDB", 4607, "Lost", "2004"),
                      result("TMDB", 4629, "Stargate SG-1", "1997")}));
        // TVMaze's own year is wrong; its first episode says 2004. Season 2 episode 1 does not count.
        QVERIFY(
            ReplaceEpisodes(c.store, {episode("TVMAZE", 123, 1, "de", 1, 1, "Pilot", "2004-09-22"),
                                      episode("TVMAZE", 123, 2, "en", 2, 1, "Man of Science", "2005-09-21"),
                                      episode("TMDB", 4629, 3, "en", 1, 2, "Second", "1999-01-01")}));
        const QList<ShowListItem> items = SearchResultItems(c.store, yearFromEpisode, providers);
        QStringList got;
        for (const ShowListItem& item : items)
            got << item.Text;
        QCOMPARE(got, texts);
        QCOMPARE(items.first().ShowID, EncodeLongShowID(ProviderTMDB, 4607));
        QCOMPARE(items.last().ShowID, EncodeLongShowID(ProviderTVDB, 5));
        // The episode loading re-captions an item from the same rows.
        const auto reCaptioned = SearchResultListItem(c.store, "TVMAZE", 123, providers);
        QVERIFY(reCaptioned);
        QCOMPARE(reCaptioned->Text, tvmaze);
        QCOMPARE(reCaptioned->ShowID, EncodeLongShowID(ProviderTVMAZE, 123));
        QCOMPARE(SearchResultListItem(c.store, "TVMAZE", 124, providers), std::nullopt);
    }

    void noResultsNoItems() {
        CacheStore c;
        QVERIFY(c.open());
        QVERIFY(SearchResultItems(c.store, true, 3).isEmpty());
        QVERIFY(InsertSearchResults(c.store, {result("TVDB", 1, "One", "2001")}));
        QVERIFY(ClearSearchResults(c.store));
        QVERIFY(SearchResultItems(c.store, false, 3).isEmpty());
    }

    // A fresh stored show opens by its number without a request, whatever providers are enabled, and
    // leaves the search results alone.
    void numberOpensStoredShow() {
        CacheStore c;
        QVERIFY(c.open());
        QVERIFY(ReplaceTVShow(c.store, storedShow("TVDB", 72449, "en", "Stargate SG-1", "1997")));
        QVERIFY(ReplaceTVShow(c.store, storedShow("TVDB", 72449, "de", "Stargate Kommando SG-1", "1997")));
        m_server.clearRequests();
        const qint64 id = ParseProviderIDSearch("TVDB:72449");
        ShowListItem item = OpenShowByNumber(c.store, "en", id);
        QCOMPARE(item,
                 (ShowListItem{"Stargate SG-1 (1997) [TVDB]", id,
                               QString::fromUtf8("\u2068Stargate SG-1\u2069 (\u20681997\u2069) [TVDB]")}));
        item = OpenShowByNumber(c.store, "de", id);
        QCOMPARE(item.Text, QStringLiteral("Stargate Kommando SG-1 (1997) [TVDB]"));
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(c.value("SELECT count(*) FROM searchresults").toInt(), 0);
    }

    // A number the store does not know and the provider does not deliver: the item names only the
    // provider.
    void unknownNumberGivesEmptyName() {
        CacheStore c;
        QVERIFY(c.open());
        const ShowListItem item = OpenShowByNumber(c.store, "en", ParseProviderIDSearch("TMDB:99"));
        QCOMPARE(item.Text, QStringLiteral(" [TMDB]"));
        QCOMPARE(item.ShowID, EncodeLongShowID(ProviderTMDB, 99));
    }

    // The panel reads the fresh row of the data language; a stale row does not count.
    void detailsOfTheFreshRow() {
        CacheStore c;
        QVERIFY(c.open());
        ShowRow s = storedShow("TMDB", 1399, "en", "Game of Thrones", "2011");
        s.status = "Ended";
        s.network = "HBO";
        s.firstaired = "2011-04-17";
        s.providerlink = "https://www.themoviedb.org/tv/1399";
        QVERIFY(ReplaceTVShow(c.store, s));
        const qint64 id = EncodeLongShowID(ProviderTMDB, 1399);
        const std::optional<ShowDetailsRow> row = LoadShowDetails(c.store, id, "en", false);
        QVERIFY(row);
        QCOMPARE(row->name, QStringLiteral("Game of Thrones"));
        QCOMPARE(row->nameyear, QStringLiteral("Game of Thrones (2011)"));
        QCOMPARE(row->firstaired, QStringLiteral("2011-04-17"));
        QCOMPARE(row->network, QStringLiteral("HBO"));
        QCOMPARE(row->status, QStringLiteral("Ended"));
        QCOMPARE(row->providerlink, QStringLiteral("https://www.themoviedb.org/tv/1399"));
        QCOMPARE(row->overview, QStringLiteral("About Game of Thrones"));
        QVERIFY(!LoadShowDetails(c.store, id, "fr", false));
        QVERIFY(!LoadShowDetails(c.store, 5, "en", false));
        QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_local=date('now', '-30 days')"));
        SetCacheExpiration(c.store, 7);
        QVERIFY(!ReadFreshShow(c.store, "TMDB", 1399, "en"));
    }

    // Rows of an unknown provider get no entry; the order is that of the texts, then the provider.
    void historyEntries() {
        CacheStore c;
        QVERIFY(c.open());
        for (const QVariantList& row : QList<QVariantList>{{"TVDB", 72449, "Stargate SG-1 (1997) [TVDB]"},
                                                           {"tvdb", 1, "Lower Case (2000) [tvdb]"},
                                                           {"TMDB", 549, "Law & Order (1990) [TMDB]"},
                                                           {"TVDB", 72108, "Law & Order (1990) [TVDB]"},
                                                           {"TVMAZE", 210, "Doctor Who (2005) [TVMAZE]"}})
            QVERIFY(
                c.store.exec("INSERT INTO history (provider, providerid, nameyear) VALUES (?, ?, ?)", row));
        const QList<HistoryMenuEntry> expected{
            {"Doctor Who (2005) [TVMAZE]", EncodeLongShowID(ProviderTVMAZE, 210)},
            {"Law & Order (1990) [TMDB]", EncodeLongShowID(ProviderTMDB, 549)},
            {"Law & Order (1990) [TVDB]", EncodeLongShowID(ProviderTVDB, 72108)},
            {"Stargate SG-1 (1997) [TVDB]", EncodeLongShowID(ProviderTVDB, 72449)}};
        QCOMPARE(HistoryMenuEntries(c.store), expected);
    }

    // The re-opened show's stored rows become the only search results: one row however many languages.
    void historyReopenFillsSearchResults() {
        CacheStore c;
        QVERIFY(c.open());
        QVERIFY(InsertSearchResults(c.store, {result("TVDB", 1, "Other", "2001")}));
        QVERIFY(ReplaceTVShow(c.store, storedShow("TVDB", 72108, "en", "Law & Order", "1990")));
        QVERIFY(ReplaceTVShow(c.store, storedShow("TVDB", 72108, "de", "Law & Order", "1990")));
        QVERIFY(PrepareHistoryReopen(c.store, EncodeLongShowID(ProviderTVDB, 72108)));
        const QList<QVariantList> rows =
            c.rows("SELECT provider, providerid, title, premiereyear FROM searchresults");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), (QVariantList{"TVDB", 72108, "Law & Order", "1990"}));
        QCOMPARE(SearchResultListItem(c.store, "TVDB", 72108, 2)->Text, QString("Law & Order (1990) [TVDB]"));
        // A show no longer stored leaves the results empty; an id of no provider changes nothing.
        QVERIFY(PrepareHistoryReopen(c.store, EncodeLongShowID(ProviderTMDB, 5)));
        QCOMPARE(c.value("SELECT count(*) FROM searchresults").toInt(), 0);
        QVERIFY(InsertSearchResults(c.store, {result("TVDB", 1, "Other", "2001")}));
        QVERIFY(!PrepareHistoryReopen(c.store, 5));
        QCOMPARE(c.value("SELECT count(*) FROM searchresults").toInt(), 1);
    }
};

TALLOWMERE_TEST_MAIN(TestSearchStore)
#include "test_search_store.moc"
