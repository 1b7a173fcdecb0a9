/*
 * Tests the numbering pass over cached episodes for one provider, show id and language.
 * PostProcessEpisodes gives each episode a continuous number in aired and in DVD order and stores
 * per-order digit widths on the show row. When asked, it also stamps the show fresh;
 * UseLocalEpisodes then trusts the store and UpdateEpisodesIfNeeded combines both steps. Every
 * test opens its own CacheStore, stores a show row and episodes through fixture helpers, runs the
 * call under test and reads the results back with SQL. ForceRefreshEpisodes and WriteHistoryRow
 * are checked against the same show row.
 */
#include "episodesfixture.h"

#include "catalogue/identities.h"
#include "engine/episodeloading.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Pasted into every query so the helpers and checks read only TVDB show 72449; a TMDB show with
// the same id does not match.
const QString Show = QStringLiteral("provider='TVDB' AND providerid=72449");

// "season:number:continuous" of the show's English episodes in aired order.
QStringList airedNumbers(CacheStore& c) {
    // Sorting by airepisode_float and then episodeid puts ties in storage order, so a wrong
    // continuous number shows up as a break in the expected 1..n run.
    QStringList numbers;
    for (const QVariantList& r :
         c.rows("SELECT airseason, airepisode, airepisode_cont FROM episodes WHERE " + Show +
                " AND language='en' ORDER BY airseason, airepisode_float, episodeid"))
        numbers << QStringLiteral("%1:%2:%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    return numbers;
}

// Returns the six stored widths, aired then DVD, each as season, episode and continuous number;
// value(0) gives an empty list when the row for that language is missing, so the comparison fails
// instead of crashing.
QVariantList widths(CacheStore& c, const QString& language = QStringLiteral("en")) {
    const QList<QVariantList> rows =
        c.rows("SELECT maxlen_airseason, maxlen_airepisode, maxlen_airepisode_cont, maxlen_dvdseason, "
               "maxlen_dvdepisode, maxlen_dvdepisode_cont FROM tvshows WHERE " +
                   Show + " AND language=?",
               {language});
    return rows.value(0);
}

// A show stored by staleEpisodesShow reads "0" here until a run asked to stamp writes a date and
// time.
QString episodesStamp(CacheStore& c) {
    return c.value("SELECT lastupdated_episodes FROM tvshows WHERE " + Show + " AND language='en'")
        .toString();
}

} // namespace

class TestEpisodesNumbering : public QObject {
    Q_OBJECT
private slots:
    void continuousNumbersAndWidths();
    void fractionsTiesAndDvdOrder();
    void ignoreSeason0Widths();
    void stampOnlyWhenAsked();
    void firstAiredFilledFromEpisodes();
    void leftoverTemporaryTableIsHarmless();
    void loadUsesFreshStoreAndNumbersStaleShows();
    void forceRefreshAndHistory();
};

void TestEpisodesNumbering::continuousNumbersAndWidths() {
    CacheStore c;
    QVERIFY(c.open());
    // Widths and stamps are kept on the tvshows row, so each test stores the show before its
    // episodes.
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVDB", 72449, "en", "Stargate SG-1")));
    // Stored out of order, so that only the numbering's own ordering can give 1..23.
    QVERIFY(
        ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 72449, "en", {{3, 1}, {1, 10}, {0, 2}, {2, 12}})));
    // Another language of the same show, and another show, are left alone.
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 72449, "de", {{1, 3}}, 5000)));
    // Both of these also get three episodes each, which are checked further down to keep -9 after
    // the English run.
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TMDB", 72449, "en", {{1, 3}}, 6000)));

    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {}));

    QStringList expected{"0:1:1", "0:2:2"}; // specials keep their own numbers
    // Builds 1:1:1 up to 3:1:23: the continuous number runs across regular seasons in season order
    // and skips season 0, so season 3's only episode gets 23 (10 + 12 + 1).
    int cont = 0;
    for (const SeasonPlan& p : {SeasonPlan{1, 10}, {2, 12}, {3, 1}})
        for (int n = 1; n <= p.episodes; ++n)
            expected << QStringLiteral("%1:%2:%3").arg(p.season).arg(n).arg(++cont);
    QCOMPARE(airedNumbers(c), expected);
    // Season 3 holds one episode in DVD order too, and its DVD continuous number must also reach
    // 23.
    QCOMPARE(
        c.value("SELECT group_concat(dvdepisode_cont) FROM (SELECT dvdepisode_cont FROM episodes WHERE " +
                Show + " AND language='en' AND dvdseason=3)"),
        QVariant("23"));
    // Seasons up to 3 (one digit), episodes up to 12, continuous up to 23.
    QCOMPARE(widths(c), (QVariantList{1, 2, 2, 1, 2, 2}));
    // German rows and the TMDB show fall outside the provider, id and language of the run, so all
    // three of each keep -9.
    QCOMPARE(c.value("SELECT count(*) FROM episodes WHERE language='de' AND airepisode_cont=-9").toInt(), 3);
    QCOMPARE(c.value("SELECT count(*) FROM episodes WHERE provider='TMDB' AND airepisode_cont=-9").toInt(),
             3);

    // A special numbered 100 widens the plain numbers only.
    EpisodeRow special = plannedEpisodes("TVDB", 72449, "en", {{0, 1}}, 9000).first();
    // Setting both orders to 100 makes this special the widest episode number in aired and DVD
    // order alike.
    special.airepisode_float = special.dvdepisode_float = 100;
    QVERIFY(ReplaceEpisodes(c.store, {special}));
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {}));
    // Specials keep their own number as continuous number (0:1:1 above), so 100 makes both episode
    // and continuous widths 3 in each order, while seasons stay one digit.
    QCOMPARE(widths(c), (QVariantList{1, 3, 3, 1, 3, 3}));
    // With IgnoreSeason0 the special no longer counts toward widths, and the regular maxima 12 and
    // 23 give two digits again.
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {/*IgnoreSeason0*/ true, false}));
    QCOMPARE(widths(c), (QVariantList{1, 2, 2, 1, 2, 2}));
}

void TestEpisodesNumbering::fractionsTiesAndDvdOrder() {
    CacheStore c;
    QVERIFY(c.open());
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVDB", 72449, "en", "Stargate SG-1")));
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 72449, "en", {{1, 4}});
    // 7.5 in aired order; the DVD order swaps the last two and puts the first into season 2.
    rows[0].airepisode_float = 7.5;
    rows[0].dvdseason = 2;
    rows[0].dvdepisode_float = 1;
    rows[2].dvdepisode_float = 4;
    rows[3].dvdepisode_float = 3;
    // Two episodes with the same number: the one stored first (smaller id) comes first, every run.
    rows[1].airepisode_float = 3;
    rows[2].airepisode_float = 3;
    QVERIFY(ReplaceEpisodes(c.store, rows));
    // A second run must number rows that are already numbered the same way.
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {}));
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {}));

    // Aired order is 1001 (3), 1002 (3, larger id), 1003 (4), 1000 (7.5 stored as 7), so the
    // continuous numbers are 1 to 4. DVD season 1 holds 1001 (2), 1003 (3) and 1002 (4), then
    // season 2 holds 1000. That gives DVD continuous numbers 1, 3, 2 and 4 for ids 1001, 1002,
    // 1003 and 1000.
    const QList<QVariantList> numbers = c.rows(
        "SELECT providerepisodeid, airepisode, airepisode_cont, dvdseason, dvdepisode, dvdepisode_cont "
        "FROM episodes WHERE " +
        Show + " ORDER BY providerepisodeid");
    QCOMPARE(
        numbers,
        (QList<QVariantList>{
            {1000, 7, 4, 2, 1, 4}, {1001, 3, 1, 1, 2, 1}, {1002, 3, 2, 1, 4, 3}, {1003, 4, 3, 1, 3, 2}}));
}

void TestEpisodesNumbering::ignoreSeason0Widths() {
    // A TheTVDB show without DVD numbers: with season 0 ignored no episode counts, so every width is 1.
    CacheStore c;
    QVERIFY(c.open());
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVDB", 72449, "en", "No DVD")));
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 72449, "en", {{1, 12}, {10, 1}});
    for (EpisodeRow& e : rows)
        e.dvdseason = 0;
    QVERIFY(ReplaceEpisodes(c.store, rows));
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {true, false}));
    QCOMPARE(widths(c), (QVariantList{1, 1, 1, 1, 1, 1}));
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {false, false}));
    // Without ignoring, season 10, episode 12 and continuous 13 need two digits in aired order.
    // DVD seasons are all 0, one digit, while DVD episodes and continuous numbers again reach two.
    QCOMPARE(widths(c), (QVariantList{2, 2, 2, 1, 2, 2}));
}

void TestEpisodesNumbering::stampOnlyWhenAsked() {
    CacheStore c;
    QVERIFY(c.open());
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVDB", 72449, "en", "Stamped")));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 72449, "en", {{1, 2}})));

    // A failed download is numbered but not marked fresh.
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {false, false}));
    // A run without the stamp flag keeps "0", so UseLocalEpisodes still sees the show as stale.
    QCOMPARE(episodesStamp(c), QString("0"));
    QVERIFY(!UseLocalEpisodes(c.store, "TVDB", 72449, "en"));

    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {false, true}));
    const QString stamp = episodesStamp(c);
    // The stamp is a date with time to the second, 19 characters, and its date part must match
    // today's date as SQLite computes it.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(stamp).hasMatch(),
             qPrintable(stamp));
    QCOMPARE(stamp.left(10), c.value("SELECT date('now')").toString());
    // A date and time is newer than a provider change stamped the same day.
    QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_provider=date('now')"));
    QVERIFY(UseLocalEpisodes(c.store, "TVDB", 72449, "en"));
    // No German show row was stored, so that language is never fresh.
    QVERIFY(!UseLocalEpisodes(c.store, "TVDB", 72449, "de"));
}

void TestEpisodesNumbering::firstAiredFilledFromEpisodes() {
    CacheStore c;
    QVERIFY(c.open());
    ShowRow en = staleEpisodesShow("TVDB", 72449, "en", "Unknown start");
    en.firstaired = "unknown";
    ShowRow de = en;
    de.language = "de";
    ShowRow known = en;
    known.language = "fr";
    known.firstaired = "1999-09-09";
    // Three rows of one show: English and German lack a start date, French already has one.
    QVERIFY(ReplaceTVShow(c.store, en) && ReplaceTVShow(c.store, de) && ReplaceTVShow(c.store, known));
    QList<EpisodeRow> rows = plannedEpisodes("TVDB", 72449, "en", {{1, 3}});
    // Only the third English episode has a real date; "unknown" and empty dates must not be taken
    // as earliest.
    rows[0].firstaired = "unknown";
    rows[1].firstaired = "";
    rows[2].firstaired = "2004-03-02";
    QVERIFY(ReplaceEpisodes(c.store, rows));
    // The earliest date of any language counts.
    QVERIFY(ReplaceEpisodes(c.store, {episode("TVDB", 72449, 1002, "de", 1, 3, "Drei", "2004-02-29")}));

    // One run for English fills both rows that lack a date with 2004-02-29 and its year. The
    // French row keeps its own date, and its year stays empty.
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {}));
    QCOMPARE(c.rows("SELECT language, firstaired, firstairedyear FROM tvshows ORDER BY language"),
             (QList<QVariantList>{{"de", "2004-02-29", "2004"},
                                  {"en", "2004-02-29", "2004"},
                                  {"fr", "1999-09-09", QString()}}));
}

void TestEpisodesNumbering::leftoverTemporaryTableIsHarmless() {
    // An earlier run that stopped half-way leaves nothing the next one trips over, and a failing run
    // leaves the store as it was.
    CacheStore c;
    QVERIFY(c.open());
    QVERIFY(ReplaceTVShow(c.store, staleEpisodesShow("TVDB", 72449, "en", "Leftover")));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 72449, "en", {{1, 3}})));
    // A temp table named Output, as an interrupted run would leave it, must not make the next run
    // fail.
    QVERIFY(c.store.exec("CREATE TEMP TABLE Output (episodeid Integer)"));
    QVERIFY(PostProcessEpisodes(c.store, "TVDB", 72449, "en", {}));
    QCOMPARE(airedNumbers(c), (QStringList{"1:1:1", "1:2:2", "1:3:3"}));

    QVERIFY(c.store.exec("UPDATE episodes SET airepisode_cont=-9"));
    // Committing first makes the -9 values the state a failed run has to leave in place.
    QVERIFY(c.store.commit());
    // The trigger aborts any change to the stamp, so a run asked to stamp fails.
    QVERIFY(c.store.exec("CREATE TRIGGER refuse BEFORE UPDATE OF lastupdated_episodes ON tvshows "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(!PostProcessEpisodes(c.store, "TVDB", 72449, "en", {false, true}));
    // Nothing of the failed run's numbering is kept: every continuous number is still -9.
    QCOMPARE(airedNumbers(c), (QStringList{"1:1:-9", "1:2:-9", "1:3:-9"}));
}

void TestEpisodesNumbering::loadUsesFreshStoreAndNumbersStaleShows() {
    CacheStore c;
    QVERIFY(c.open());
    // UpdateEpisodesIfNeeded takes the combined show id rather than provider and id.
    const qint64 showID = ProviderToLongShowID("TVDB", 72449);
    ShowRow fresh = staleEpisodesShow("TVDB", 72449, "en", "Fresh");
    fresh.lastupdated_episodes = "2020-05-01 10:00:00";
    QVERIFY(ReplaceTVShow(c.store, fresh));
    QVERIFY(ReplaceEpisodes(c.store, plannedEpisodes("TVDB", 72449, "en", {{1, 2}})));

    const EpisodeLoadOutcome local = UpdateEpisodesIfNeeded(c.store, showID, {"en", true, false});
    QVERIFY(local.Valid && local.UsedLocal);
    QVERIFY(!local.Numbered && !local.YearUpdated);
    // Reading from the store does not number, so the -9 values stored by plannedEpisodes remain.
    QCOMPARE(airedNumbers(c), (QStringList{"1:-9:-9", "1:-9:-9"}));

    // Stale: the fetch gets nothing here (no provider answers), the stored episodes are numbered, and
    // the stamp stays, so the next load tries again.
    QVERIFY(c.store.exec("UPDATE tvshows SET lastupdated_provider='2020-05-02'"));
    const EpisodeLoadOutcome stale = UpdateEpisodesIfNeeded(c.store, showID, {"en", true, false});
    QVERIFY(stale.Valid && !stale.UsedLocal && stale.Numbered && !stale.FetchCompleted && stale.YearUpdated);
    QCOMPARE(stale.Provider, QString("TVDB"));
    QCOMPARE(stale.ProviderID, qint64(72449));
    QCOMPARE(airedNumbers(c), (QStringList{"1:1:1", "1:2:2"}));
    // The stamp is left as it was because the fetch did not complete.
    QCOMPARE(episodesStamp(c), QString("2020-05-01 10:00:00"));

    // Each of these ids gives an outcome that is not Valid.
    for (const qint64 invalid : {qint64(-1), qint64(5), qint64(1000000000001)})
        QVERIFY(!UpdateEpisodesIfNeeded(c.store, invalid, {"en", false, false}).Valid);
}

void TestEpisodesNumbering::forceRefreshAndHistory() {
    CacheStore c;
    QVERIFY(c.open());
    ShowRow fresh = staleEpisodesShow("TVDB", 72449, "en", "Law & Order");
    fresh.nameyear = "Law & Order (1990)";
    fresh.lastupdated_episodes = "2020-05-01 10:00:00";
    QVERIFY(ReplaceTVShow(c.store, fresh));
    QVERIFY(UseLocalEpisodes(c.store, "TVDB", 72449, "en"));
    // ForceRefreshEpisodes zeroes all three stamps, so the next load can no longer use the store.
    QVERIFY(ForceRefreshEpisodes(c.store, "TVDB", 72449, "en"));
    QVERIFY(!UseLocalEpisodes(c.store, "TVDB", 72449, "en"));
    QCOMPARE(c.rows("SELECT lastupdated_episodes, lastupdated_local, lastupdated_provider FROM tvshows"),
             (QList<QVariantList>{{0, 0, 0}}));

    // Writing twice for the same show leaves one history row, holding the latest nameyear with the
    // provider appended in brackets.
    QVERIFY(WriteHistoryRow(c.store, "TVDB", 72449));
    QVERIFY(c.store.exec("UPDATE tvshows SET nameyear='Law & Order (1991)'"));
    QVERIFY(WriteHistoryRow(c.store, "TVDB", 72449));
    QCOMPARE(c.rows("SELECT provider, providerid, nameyear FROM history"),
             (QList<QVariantList>{{"TVDB", 72449, "Law & Order (1991) [TVDB]"}}));
    // No stored show: nothing written, and the caller is told.
    QVERIFY(!WriteHistoryRow(c.store, "TMDB", 5));
    QCOMPARE(c.value("SELECT count(*) FROM history").toInt(), 1);
}

TALLOWMERE_TEST_GUILESS_MAIN(TestEpisodesNumbering)
#include "test_episodes_numbering.moc"
