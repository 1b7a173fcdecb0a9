/*
 * Checks that file names and naming rows built from the catalogue store follow the stored show,
 * episode, merge and file rows. init opens a fresh database in a temporary folder, runs every
 * Fixture statement and commits, so each test starts from the same committed data; cleanup
 * releases the store before its folder. names drives BuildFileName through data rows that combine
 * rename or preview reads with DVD, continuous, extension and probing flags. The other tests cover
 * column mapping and bulk reads, uncommitted work, settings taken from a preferences record,
 * reported store failures and ids beyond 32 bits.
 */
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "catalogue/storestatement.h"
#include "engine/namingdata.h"
#include "services/notify.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTest>

using testsupport::TempFolder;

namespace {

// Probing is chosen per data row; the two replacements turn "/" into "_" and drop ":" in built
// names.
NamingSettings settings(bool probing = false) {
    NamingSettings s;
    s.EnableFFprobe = probing;
    s.ReplaceChars = {{"/", "_"}, {":", ""}};
    return s;
}

// init runs these in order. Show 400 stores widths far outside any sane range (1099511627776,
// 4294967297, -3) to exercise clamping, and episode 4294967294 reads as -2 if cut to 32 bits.
const char* const Fixture[] = {
    // Show 100 in English and German; show 300 cached in German only; show 200 not cached.
    "INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstairedyear, maxlen_dvdseason, "
    "maxlen_dvdepisode, maxlen_dvdepisode_cont, maxlen_airseason, maxlen_airepisode, maxlen_airepisode_cont, "
    "NameYearDefault, tvdbid) VALUES "
    "(100, 'TVDB', 'en', 'Show', 'Show (2000)', '2000', 1, 2, 3, 1, 2, 3, 0, 100), "
    "(100, 'TVDB', 'de', 'Schau', 'Schau (2000)', '2000', 1, 2, 3, 1, 2, 3, 0, 100), "
    "(300, 'TVDB', 'de', 'Nur Deutsch', 'Nur Deutsch (2010)', '2010', 1, 1, 1, 1, 1, 1, 0, 300), "
    "(400, 'TVDB', 'en', 'Wide', 'Wide (2020)', '2020', 1099511627776, 4294967297, 12, 50, -3, 11, 0, 400)",
    "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, firstaired, "
    "airseason, "
    "airepisode, airepisode_cont, dvdseason, dvdepisode, dvdepisode_cont, title) VALUES "
    "(7, 1007, 100, 'en', 'TVDB', '2001-02-07', 2, 7, 107, 3, 1, 201, 'Seven'), "
    "(8, 1008, 100, 'en', 'TVDB', '2001-02-08', 2, 8, 108, 3, 2, 202, 'Eight'), "
    "(9, 1009, 100, 'en', 'TVDB', '2001-02-09', 2, 9, 109, 3, 3, 203, 'Nine'), "
    "(10, 1007, 100, 'de', 'TVDB', '2001-02-07', 2, 7, 107, 3, 1, 201, 'Sieben'), "
    "(20, 1020, 100, 'de', 'TVDB', '2000-01-01', 1, 1, 1, 1, 1, 1, 'Eins'), "
    "(21, 3001, 300, 'en', 'TVDB', '2010-01-01', 1, 2, 2, 1, 2, 2, 'Only'), "
    "(30, 2001, 200, 'en', 'TVDB', '2005-01-01', 4, 5, 45, 7, 9, 99, 'Orphan'), "
    "(40, 1040, 100, 'en', 'TVDB', '2004-01-01', 5, 1, 150, 6, 4, 260, 'Forty'), "
    "(50, 4050, 400, 'en', 'TVDB', '2020-01-01', 1, 2, 3, 4, 5, 6, 'Wide'), "
    "(4294967294, 1010, 100, 'en', 'TVDB', '2001-02-10', 2, 10, 110, 3, 4, 204, 'Ten')",
    "INSERT INTO rename_files (fileid, cleanfilename, fullfilename, audiocodec, audiochannels, audiolayout, "
    "videocodec, videoresolution, videoformat, row) VALUES "
    "(1, 'Show 8', '/videos/a.b/Show 8.MKV', 'AAC', '2ch', 'stereo', 'H264', '1920x1080', '1080p', 0), "
    "(2, 'Show 40', '/videos/Show 40', '', '', '', '', '', '', 3), "
    "(3, 'Wide', '/videos/Wide.mkv', '', '', '', '', '', '', 4)",
    // Entry 8 has 7 and 9 merged into its file; 20 was added in German; 30 and 40 keep DVD order.
    "INSERT INTO rename_episodes (episodeid, title, row, fileid, dvdorder, continiousnumbering) VALUES "
    "(8, 'Eight', 0, 1, 0, 0), (20, 'Eins', 1, 0, 0, 0), (30, 'Orphan', 2, 0, 1, 1), (40, 'Forty', 3, 2, 1, "
    "1), (50, 'Wide', 4, 3, 1, 0), (4294967294, 'Ten', 5, 0, 0, 0)",
    // A link of 40 to itself gives an identical row, which counts once.
    "INSERT INTO rename_linked (episodeid, linked_episodeid) VALUES (8, 9), (8, 7), (40, 40)",
};

} // namespace

class TestNamingStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void names_data();
    void names();
    void loadsRowsByColumn();
    void commitIsTheCallers();
    void settingsRecord();
    void storeFailureIsReported();
    void idAbove32Bits();

private:
    // Holds the database files, so it must outlive m_store.
    std::unique_ptr<TempFolder> m_tmp;
    std::unique_ptr<Store> m_store;
};

void TestNamingStore::init() {
    // A do-nothing handler, so any notification raised while the store is set up goes nowhere.
    SetNotificationHandler([](const NotificationRequest&) {});
    m_tmp = std::make_unique<TempFolder>();
    m_store = std::make_unique<Store>();
    // Opening must succeed before any fixture statement can run.
    QCOMPARE(OpenDatabase(*m_store, m_tmp->path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
    // Each statement must succeed; on failure the store's last error becomes the test message.
    for (const char* sql : Fixture)
        QVERIFY2(m_store->exec(QString::fromUtf8(sql)), qPrintable(m_store->lastError()));
    // Committing makes the fixture survive the close and reopen in commitIsTheCallers, unlike that
    // test's own uncommitted insert.
    QVERIFY(m_store->commit());
}

void TestNamingStore::cleanup() {
    // The store is released before the folder that holds its data.
    m_store.reset();
    m_tmp.reset();
    SetNotificationHandler({});
}

// Bits combined per data row and split again in names: Rename picks the rename read over the
// preview, and Probe turns probing on through settings.
enum Flags { None = 0, Rename = 1, Dvd = 2, Cont = 4, Ext = 8, Probe = 16 };

void TestNamingStore::names_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");

    // The bracketed group repeats once for each further episode merged into the file.
    const QString def = "%NFY - %SZx%EZ[x%EZ] - %T";
    // Entry 8 carries 7 and 9 through rename_linked; they are ordered by episode, so the name
    // starts at 07 with the title Seven, and the .MKV extension is written .mkv.
    QTest::newRow("merged file, earliest episode first")
        << def << 8 << "en" << int(Rename | Ext) << "Show (2000) - 02x07x08x09 - Seven.mkv";
    QTest::newRow("merged file, titles and dates")
        << "%T[, %T %D]" << 8 << "en" << int(Rename) << "Seven, Eight 2001-02-08, Nine 2001-02-09";
    // The bracket repeats for episodes 8 and 9, so the channel count appears twice after the
    // single video and audio codec.
    QTest::newRow("file's media facts")
        << "%T%.V%.A[%.C]" << 8 << "en" << int(Rename | Probe) << "Seven.H264.AAC.2ch.2ch";
    // Without probing the media placeholders add nothing, and only the extension remains.
    QTest::newRow("probing off") << "%T%.V%.A[%.C]" << 8 << "en" << int(Rename | Ext) << "Seven.mkv";
    // Entry 40 stores dvdorder 1 and continuous 1, so a rename uses DVD season 6 and continuous
    // episode 260 even though no flag asks for them.
    QTest::newRow("numbering stored with the entry")
        << "%SZx%EZ[x%EZ]" << 40 << "en" << int(Rename) << "06x260";
    // Empty media values drop their leading dot too, and "/videos/Show 40" has no extension to
    // append.
    QTest::newRow("empty media facts, file without extension")
        << "%T%.V" << 40 << "en" << int(Rename | Ext | Probe) << "Forty";
    // Episode 7 exists only as a link of entry 8, so asking for it alone yields the failure marker
    // while ok stays true.
    QTest::newRow("only merged, not an entry")
        << def << 7 << "en" << int(Rename | Ext) << "NAME BUILDING FAILED";
    // Entry 20 has only German rows, so in English the name and title are empty and season and
    // episode fall back to 00x00.
    QTest::newRow("added in another language") << "%N%T%SZx%EZ" << 20 << "en" << int(Rename | Ext) << "00x00";
    QTest::newRow("added language") << "%N - %SZx%EZ - %T" << 20 << "de" << int(Rename)
                                    << "Schau - 01x01 - Eins";
    // Show 200 has no tvshows row: the name is empty and the widths default to 1, so %E gives 99
    // unpadded while %S2 pads 7 to 07.
    QTest::newRow("show not cached, widths 1")
        << "%N-%S2-%E-%T" << 30 << "en" << int(Rename) << "-07-99-Orphan";

    // Previews take order and numbering from the flags, not the stored entry: episode 40 gives
    // aired 05x01, DVD 06x04, continuous 150 or 260.
    QTest::newRow("preview, aired") << "%SZx%EZ" << 40 << "en" << int(None) << "05x01";
    QTest::newRow("preview, DVD") << "%SZx%EZ" << 40 << "en" << int(Dvd) << "06x04";
    QTest::newRow("preview, aired continuous") << "%SZx%EZ" << 40 << "en" << int(Cont) << "05x150";
    QTest::newRow("preview, DVD continuous") << "%SZx%EZ" << 40 << "en" << int(Dvd | Cont) << "06x260";
    // Episode 7 has no file, so probing and extension come from built-in example values.
    QTest::newRow("preview, example media and extension")
        << "%N - %T%.V" << 7 << "en" << int(Ext | Probe) << "Show - Seven.H264.mp4";
    QTest::newRow("preview, other language") << "%N - %T" << 10 << "de" << int(None) << "Schau - Sieben";
    // Show 300 is cached only in German, yet the English episode 21 still gets its name.
    QTest::newRow("preview, show in another language")
        << "%N - %T" << 21 << "en" << int(None) << "Nur Deutsch - Only";
    // Episode 20 has no English row, so the preview fails.
    QTest::newRow("preview, not in the language") << def << 20 << "en" << int(Ext) << "NAME BUILDING FAILED";
    // Quote characters in the language stay part of the value and match no row.
    QTest::newRow("preview, language is a value")
        << def << 7 << "en' OR '1'='1" << int(Ext) << "NAME BUILDING FAILED";
    // Widths come from the store clamped to 0..10.
    QTest::newRow("stored widths clamped, rename")
        << "%SZ|%EZ" << 50 << "en" << int(Rename) << "0000000004|0000000005";
    // Aired season width 50 clamps to 10; the negative episode width gives the plain two digits,
    // repeated because no merged episodes exist.
    QTest::newRow("stored widths clamped, preview aired")
        << "%SZ|%EZ|%EZ" << 50 << "en" << int(None) << "0000000001|02|02";
    QTest::newRow("stored widths clamped, preview continuous")
        << "%SZ|%EZ" << 50 << "en" << int(Cont) << "0000000001|0000000003";
    // Negative ids name built-in examples; the language "xx" matches nothing in the store.
    QTest::newRow("example ids need no store") << def << -2 << "xx" << int(Rename | Ext)
                                               << "Stargate SG-1 (1997) - 02x07x08 - Message in a bottle.mp4";
}

// ok must stay true even for rows expecting the failure marker: missing data is not a store
// failure.
void TestNamingStore::names() {
    QFETCH(QString, format);
    QFETCH(int, id);
    QFETCH(QString, language);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    bool ok = false;
    QCOMPARE(BuildFileName(*m_store, language, settings(flags & Probe), format, id, flags & Rename,
                           flags & Dvd, flags & Cont, flags & Ext, false, &ok),
             expected);
    QVERIFY(ok);
}

// Entry 8 loads three rows, one per merged episode 7, 8 and 9, so index 1 is episode 8.
void TestNamingStore::loadsRowsByColumn() {
    const auto rows = LoadRenameData(*m_store, "en", 8);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    const NamingRow& r = rows->at(1);
    QCOMPARE(r.ShowTitle, "Show");
    QCOMPARE(r.NameYear, "Show (2000)");
    QCOMPARE(r.FirstAiredYear, "2000");
    QCOMPARE(r.TVDBID, "100");
    QCOMPARE(r.EpisodeTitle, "Eight");
    QCOMPARE(r.FirstAired, "2001-02-08");
    QCOMPARE(r.NameYearDefault, false);
    QCOMPARE(r.Season, 2);
    QCOMPARE(r.Episode, 8);
    QCOMPARE(r.MaxLenSeason, 1);
    QCOMPARE(r.MaxLenEpisode, 2);
    QCOMPARE(r.VideoResolution, "1920x1080");
    QCOMPARE(r.AudioLayout, "stereo");
    QCOMPARE(r.VideoFormat, "1080p");
    QCOMPARE(r.FullFileName, "/videos/a.b/Show 8.MKV");

    // With no show row the widths default to 1, the title is empty and the season is the stored
    // DVD season 7.
    const auto orphan = LoadRenameData(*m_store, "en", 30);
    QVERIFY(orphan);
    QCOMPARE(orphan->size(), 1);
    QCOMPARE(orphan->first().MaxLenSeason, 1);
    QCOMPARE(orphan->first().MaxLenEpisode, 1);
    QCOMPARE(orphan->first().Season, 7);
    QVERIFY(orphan->first().ShowTitle.isEmpty());

    // An unknown id is a success with no rows, unlike a failed read, which gives nothing.
    const auto missing = LoadRenameData(*m_store, "en", 999);
    QVERIFY(missing);
    QVERIFY(missing->isEmpty());
    // Every entry in one read: the same rows, merged episodes and order included.
    // Every entry in one read: the same rows, merged episodes, order and widths included, in the
    // data language and in another, without the file name and, when not asked for, the media values.
    for (const QString language : {"en", "de"}) {
        // Each bulk entry, keyed by column 0, must equal a single read once that read's file name
        // is cleared and, when media is off, its media values too.
        for (const bool media : {true, false}) {
            QHash<qint64, QList<NamingRow>> all;
            QVERIFY(
                ForEachEntryRenameData(*m_store, language, media, "main.episodeid", QString(),
                                       [&](const QList<NamingRow>& entryRows, const StoreStatement& entry) {
                                           all.insert(entry.integer(0), entryRows);
                                       }));
            QVERIFY(all.contains(8) && all.contains(30) && all.contains(40) && all.contains(50));
            QVERIFY(!all.contains(999));
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                auto one = LoadRenameData(*m_store, language, it.key());
                QVERIFY(one);
                for (NamingRow& r : *one) {
                    r.FullFileName.clear();
                    if (!media)
                        for (QString* value : {&r.AudioCodec, &r.AudioChannels, &r.AudioLayout, &r.VideoCodec,
                                               &r.VideoResolution, &r.VideoFormat})
                            value->clear();
                }
                QVERIFY2(
                    it.value() == *one,
                    qPrintable(
                        QStringLiteral("entry %1 in %2, media %3").arg(it.key()).arg(language).arg(media)));
            }
        }
    }
    // A preview of entry 8 gives one row, with no file name or media values.
    const auto preview = LoadPreviewData(*m_store, "en", 8, false, false);
    QVERIFY(preview);
    QCOMPARE(preview->size(), 1);
    QVERIFY(preview->first().FullFileName.isEmpty());
    QVERIFY(preview->first().VideoCodec.isEmpty());
}

// Names are built from the pending work; committing it is left to the caller.
void TestNamingStore::commitIsTheCallers() {
    // The uncommitted row is visible until the store is reopened; then entry 9 fails while the
    // committed entry 8 still gives Seven.
    QVERIFY(m_store->exec(
        "INSERT INTO rename_episodes (episodeid, title, row, fileid) VALUES (9, 'Nine', 5, 0)"));
    QCOMPARE(BuildFileName(*m_store, "en", settings(), "%T", 9, true, false, false, false, false), "Nine");
    m_store->close();
    QVERIFY(m_store->open());
    QCOMPARE(BuildFileName(*m_store, "en", settings(), "%T", 9, true, false, false, false, false),
             "NAME BUILDING FAILED");
    QCOMPARE(BuildFileName(*m_store, "en", settings(), "%T", 8, true, false, false, false, false), "Seven");
}

// Every field the engine reads comes from the record: the stored minimum width, and the case,
// codec, probing, extension and replacement settings changed in memory.
void TestNamingStore::settingsRecord() {
    // Stored preferences are loaded, then changed in memory: the title becomes 7, H264 is written
    // x264, season 2 is padded to 02, and the extension stays .MKV.
    TPrefs prefs;
    QVERIFY(LoadPreferences(*m_store, prefs));
    prefs.SetCapsTitles = tcUpperCase;
    prefs.ReplaceH264 = true;
    prefs.EnableFFprobe = true;
    prefs.SetCapsExtensions = 1;
    prefs.ReplaceChars = {{"seven", "7"}};
    QCOMPARE(BuildFileName(*m_store, "en", prefs, "%T %V %SZ", 8, true, false, false, true, false),
             "7 x264 02.MKV");
}

// Dropping rename_linked breaks every rename read: the marker comes back with ok false,
// LoadRenameData gives nothing and ForEachEntryRenameData fails.
void TestNamingStore::storeFailureIsReported() {
    QVERIFY(m_store->exec("DROP TABLE rename_linked"));
    bool ok = true;
    QCOMPARE(BuildFileName(*m_store, "en", settings(), "%T", 8, true, false, false, true, false, &ok),
             "NAME BUILDING FAILED");
    QVERIFY(!ok);
    QVERIFY(!LoadRenameData(*m_store, "en", 8));
    QVERIFY(!ForEachEntryRenameData(*m_store, "en", true, "main.rowid", QString(),
                                    [](const QList<NamingRow>&, const StoreStatement&) {}));
    // The preview query does not read the dropped table.
    QCOMPARE(BuildFileName(*m_store, "en", settings(), "%T", 8, false, false, false, false, false, &ok),
             "Eight");
    QVERIFY(ok);
}

// An id beyond 32 bits names its own episode, never the example that its lower half (-2) would pick.
void TestNamingStore::idAbove32Bits() {
    // Rename reads the stored aired order (02x10); the preview with the DVD flag gives 03x04; the
    // default TPrefs record still finds Ten.
    const qint64 id = 4294967294;
    const QString def = "%NFY - %SZx%EZ[x%EZ] - %T";
    QCOMPARE(BuildFileName(*m_store, "en", settings(), def, id, true, false, false, true, false),
             "Show (2000) - 02x10 - Ten");
    QCOMPARE(BuildFileName(*m_store, "en", settings(), def, id, false, true, false, false, false),
             "Show (2000) - 03x04 - Ten");
    TPrefs prefs;
    QCOMPARE(BuildFileName(*m_store, "en", prefs, "%T", id, false, false, false, false, false), "Ten");
}

TALLOWMERE_TEST_GUILESS_MAIN(TestNamingStore)
#include "test_naming_store.moc"
