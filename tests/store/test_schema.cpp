#include "catalogue/cache.h"
#include "catalogue/schema.h"
#include "catalogue/storelifecycle.h"
#include "services/notify.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <limits>

using namespace testsupport;

namespace {

// PRAGMA table_info of a table as "name|type|notnull|default|pk" lines. SQLite reports the
// standard type names INTEGER and TEXT in capitals whatever their declared spelling.
QStringList columns(const QString& file, const QString& table) {
    // Each table_info row is cid, name, type, notnull, default, pk. Fields 1 to 5 are kept and the
    // cid is dropped, so the declared column order alone carries position.
    QStringList out;
    for (const QVariantList& r : queryRows(file, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
        // Only these two capitalised spellings are rewritten to match the expectation lists. Any
        // other type text, such as Boolean, BOOLEAN, DateTime or LargeInt, is compared exactly as
        // returned.
        QString type = r[2].toString();
        if (type == u"INTEGER")
            type = QStringLiteral("Integer");
        else if (type == u"TEXT")
            type = QStringLiteral("Text");
        // A NULL default becomes "-", so a column with no default differs from one whose default
        // is an empty string. The last field is the column's position in the primary key, or 0
        // when it has none. Example: tvshows.providerid gives "providerid|Integer|1|-|2".
        out << QStringList{r[1].toString(), type, r[3].toString(),
                           r[4].isNull() ? QStringLiteral("-") : r[4].toString(), r[5].toString()}
                   .join(u'|');
    }
    // Rows keep the declared column order, and callers compare the list exactly, so a reordered
    // column fails.
    return out;
}

// Indexes of a table as "name:col,col" (named ones) or "unique:col,col" (from constraints).
QStringList indexes(const QString& file, const QString& table) {
    QStringList out;
    // index_list rows are seq, name, unique, origin, partial. Origin is c for CREATE INDEX, u for
    // a UNIQUE constraint and pk for a PRIMARY KEY.
    for (const QVariantList& idx : queryRows(file, QStringLiteral("PRAGMA index_list(\"%1\")").arg(table))) {
        const QString name = idx[1].toString();
        const QString origin = idx[3].toString();
        QStringList cols;
        // index_info gives one row per indexed column in key order, and field 2 is the column
        // name. The joined list therefore keeps the key's column order.
        for (const QVariantList& c : queryRows(file, QStringLiteral("PRAGMA index_info(\"%1\")").arg(name)))
            cols << c[2].toString();
        // Only indexes made by CREATE INDEX keep their name. Constraint indexes get names
        // generated by SQLite, so UNIQUE ones are tagged "unique" and the rest carry their origin
        // code, e.g. "pk:provider,providerid,language" for tvshows.
        if (origin == u"c")
            out << name + u':' + cols.join(u',');
        else if (origin == u"u")
            out << QStringLiteral("unique:") + cols.join(u',');
        else
            out << origin + u':' + cols.join(u',');
    }
    return out;
}

} // namespace

// Qt Test case whose private slots run in declaration order, between initTestCase and
// cleanupTestCase; the data-driven tables() takes one run per row from tables_data().
class TestSchema : public QObject {
    Q_OBJECT

    TempFolder m_tmp;
    // Path of the store file that initTestCase creates and most checks read; it is set only once
    // initTestCase has run.
    QString m_file;

private slots:
    // Opens the shared store once. The rectangle passed here later shows up in the preferences row
    // as WindowLeft 10, WindowTop 20, WindowWidth 1247 and WindowHeight 628.
    void initTestCase() {
        // An empty handler swallows any notification the store raises while the tests run.
        SetNotificationHandler([](const NotificationRequest&) {});
        Store store;
        // m_file below assumes OpenDatabase creates LocalData.sqlite3 inside the given data
        // folder; recreateSearchResultsTable makes the same assumption.
        QCOMPARE(OpenDatabase(store, m_tmp.path("data"), QRect(10, 20, 1247, 628)), StoreStatus::Ok);
        m_file = m_tmp.path("data/LocalData.sqlite3");
    }
    // Replaces the handler from initTestCase with an empty one once all slots have run.
    void cleanupTestCase() { SetNotificationHandler({}); }

    void userVersion() {
        QCOMPARE(ReadDatabaseUserVersion(m_file), qint64(211));
        QCOMPARE(queryValue(m_file, "PRAGMA user_version"), QVariant(211));
    }

    // Only the three seeded tables may hold rows in a new store; every other table must start
    // empty.
    void elevenTablesOtherRowsEmpty() {
        QStringList tables;
        // sqlite_sequence is SQLite's own table for AUTOINCREMENT columns and appears once such a
        // table exists, so it is left out of the expected set.
        for (const QVariantList& r : queryRows(
                 m_file, "SELECT name FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence' "
                         "ORDER BY name"))
            tables << r[0].toString();
        QCOMPARE(tables, (QStringList{"autodetect_links", "episodes", "history", "languages", "preferences",
                                      "rename_episodes", "rename_files", "rename_linked", "replacechars",
                                      "searchresults", "tvshows"}));
        // languages, preferences and replacechars are left out because a new store seeds them; the
        // tests below check their rows one by one.
        for (const char* t : {"history", "autodetect_links", "tvshows", "episodes", "searchresults",
                              "rename_episodes", "rename_files", "rename_linked"})
            QCOMPARE(queryValue(m_file, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)),
                     QVariant(0));
    }

    void languages() {
        // Expected language codes in insertion order; two regional codes, es-mx and pt-br, sit
        // right after their base language.
        const QStringList expectedOrder =
            QStringLiteral("aa, ab, ae, af, ak, am, an, ar, as, av, ay, az, ba, be, bg, bh, bi, bm, bn, bo, "
                           "br, bs, ca, ce, ch, "
                           "co, cr, cs, cu, cv, cy, da, de, dv, dz, ee, el, en, eo, es, es-mx, et, eu, fa, "
                           "ff, fi, fj, fo, fr, "
                           "fy, ga, gd, gl, gn, gu, gv, ha, he, hi, ho, hr, ht, hu, hy, hz, ia, id, ie, ig, "
                           "ii, ik, io, is, it, "
                           "iu, ja, jv, ka, kg, ki, kj, kk, kl, km, kn, ko, kr, ks, ku, kv, kw, ky, la, lb, "
                           "lg, li, ln, lo, lt, "
                           "lu, lv, mg, mh, mi, mk, ml, mn, mr, ms, mt, my, na, nb, nd, ne, ng, nl, nn, no, "
                           "nr, nv, ny, oc, oj, "
                           "om, or, os, pa, pi, pl, ps, pt, pt-br, qu, rm, rn, ro, ru, rw, sa, sc, sd, se, "
                           "sg, si, sk, sl, sm, "
                           "sn, so, sq, sr, ss, st, su, sv, sw, ta, te, tg, th, ti, tk, tl, tn, to, tr, ts, "
                           "tt, tw, ty, ug, uk, "
                           "ur, uz, ve, vi, vo, wa, wo, xh, yi, yo, za, zh, zu")
                .split(QStringLiteral(", "));
        // Guards the literal list itself: a dropped or doubled code fails here, not as a
        // hard-to-read list diff further down.
        QCOMPARE(expectedOrder.size(), 186);
        QStringList order;
        // Ordering by rowid follows insertion order, so the store must insert the codes in exactly
        // the sequence listed above.
        for (const QVariantList& r : queryRows(m_file, "SELECT abbreviation FROM languages ORDER BY rowid"))
            order << r[0].toString();
        // Compares the whole ordered list, so a missing, extra or misplaced code fails this test.
        QCOMPARE(order, expectedOrder);

        // Each sample must match all three text columns exactly, including the non-ASCII native
        // names.
        const QList<QVariantList> samples{{"de", "German", "Deutsch"},
                                          {"en", "English", "English"},
                                          {"ja", "Japanese", "日本語"},
                                          {"es-mx", "Spanish (Mexico)", "Español (Mexico)"},
                                          {"pt-br", "Portuguese (Brazil)", "Português (Brasil)"}};
        // Each code is spliced into the SQL text; the codes come only from the fixed sample list
        // above.
        for (const QVariantList& s : samples)
            QCOMPARE(
                queryRows(m_file, "SELECT abbreviation, english, native FROM languages WHERE abbreviation='" +
                                      s[0].toString() + "'"),
                QList<QVariantList>{s});
        // No language may lack an English or native name, whether that name is NULL or an empty
        // string.
        QCOMPARE(queryValue(m_file, "SELECT COUNT(*) FROM languages WHERE english IS NULL OR english='' "
                                    "OR native IS NULL OR native=''"),
                 QVariant(0));
        // Exactly one language carries the tvmaze flag. The next check needs all 186 rows to carry
        // both of the other flags.
        QCOMPARE(queryRows(m_file, "SELECT abbreviation FROM languages WHERE provider_tvmaze=1"),
                 QList<QVariantList>{{"en"}});
        QCOMPARE(
            queryValue(m_file, "SELECT COUNT(*) FROM languages WHERE provider_tvdb=1 AND provider_moviedb=1"),
            QVariant(186));
    }

    // Checks the seeded character replacement table: ids 1 to 11 in order, each original character
    // and its replacement or NULL.
    void replacements() {
        // Entries with QVariant() expect NULL in the replacement column, meaning that character
        // has no replacement text.
        const QList<QVariantList> expected{{1, "*", "x"},         {2, "\"", "`"},       {3, "'", "`"},
                                           {4, "/", "_"},         {5, "\\", "_"},       {6, "#", QVariant()},
                                           {7, "?", QVariant()},  {8, "<", QVariant()}, {9, ">", QVariant()},
                                           {10, ":", QVariant()}, {11, "|", "."}};
        QList<QVariantList> rows =
            queryRows(m_file, "SELECT id, original, replacement FROM replacechars ORDER BY id");
        // Row counts are compared first, so the index loop below never reads past the end of
        // either list.
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i][0], expected[i][0]);
            QCOMPARE(rows[i][1], expected[i][1]);
            // NULL-ness is compared on its own, and values only when one is expected. That way a
            // NULL read back matches the untyped QVariant() in the table, whatever type the driver
            // gives it.
            QCOMPARE(rows[i][2].isNull(), expected[i][2].isNull());
            if (!expected[i][2].isNull())
                QCOMPARE(rows[i][2], expected[i][2]);
        }
    }

    // Every column of the settings table with its declared type, NOT NULL, table default and the
    // value of the row a new store holds.
    void preferences() {
        // One expected column: its name, its declared type, NOT NULL as 0 or 1, the table default
        // as text or "-" for none, and the value held by the seeded row.
        struct Col {
            const char* name;
            const char* type;
            int notNull;
            const char* tableDefault;
            QVariant row;
        };
        const QList<Col> expected{
            {"EnableFFprobe", "Boolean", 1, "0", 0},
            {"AutoDetectShow", "Boolean", 1, "1", 1},
            {"AutodetectAddToHistory", "Boolean", 1, "1", 1},
            {"AutodetectAddToHardLinks", "Boolean", 1, "1", 1},
            {"AutoDetectCurrentShowOnly", "Boolean", 1, "0", 0},
            {"AllwaysOverwrite", "BOOLEAN", 1, "0", 0},
            {"NeverOverwriteNFOandIMG", "BOOLEAN", 1, "0", 0},
            {"AutoSortAddedFiles", "Boolean", 1, "0", 0},
            {"ClearListsOnNewShow", "Boolean", 1, "1", 1},
            {"EnableHints", "Boolean", 1, "1", 1},
            {"ShowNotifications", "Boolean", 1, "1", 1},
            {"EnhancedSearch", "Boolean", 1, "1", 1},
            {"DateExpirationDays", "Integer", 1, "7", 7},
            {"ShowNameStripColon", "Boolean", 1, "0", 0},
            {"SaveWindowsSizePosition", "Boolean", 1, "1", 0},
            {"WindowLeft", "Integer", 0, "-", 10},
            {"WindowTop", "Integer", 0, "-", 20},
            {"WindowWidth", "Integer", 0, "-", 1247},
            {"WindowHeight", "Integer", 0, "-", 628},
            {"DefaultLanguage", "Text", 0, "-", "en"},
            {"AutoDownloadEpisodes", "Boolean", 1, "1", 1},
            {"DefaultDVDSort", "Boolean", 1, "0", 0},
            {"DefaultContinousNumbering", "Boolean", 1, "0", 0},
            {"AllowAudioFiles", "Boolean", 1, "0", 0},
            {"DisplayEpisodeInListAs", "Integer", 1, "0", 0},
            {"OpenSettingsWith", "Integer", 1, "0", 0},
            {"EnableInlineFilenameEditing", "Boolean", 1, "0", 0},
            {"FileNameFormatString", "Text", 1, "-", "%NFY - %SZx%EZ[x%EZ] - %T"},
            {"MetaDataTitleFormatString", "Text", 1, "-", "%NFY - %SZx%EZ[x%EZ] - %T"},
            {"MetaDataTitleIsFilename", "Boolean", 1, "1", 1},
            {"AddMetaData", "Boolean", 1, "0", 0},
            {"ShowRenameWarning", "Boolean", 1, "1", 1},
            {"ShowRenameSummary", "Boolean", 1, "1", 1},
            {"CreateLogFile", "Boolean", 1, "0", 0},
            {"AutoLog", "Boolean", 1, "0", 0},
            {"AutoLogPath", "Text", 0, "-", ""},
            {"AutoLogPath_ShortPathEfficient", "Boolean", 1, "0", 0},
            {"TVShowYearFirstSeasonFirstEpisode", "Boolean", 1, "1", 1},
            {"RenameSimilarNamedFiles", "Boolean", 1, "1", 1},
            {"SeasonNrAtLeast2Chars", "Boolean", 1, "1", 1},
            {"NoZerosForSeason0", "Boolean", 1, "0", 0},
            {"IgnoreSeason0ForEpisodes", "Boolean", 1, "1", 1},
            {"ReplaceH264", "Boolean", 1, "0", 0},
            {"ClearListsAfterRename", "Boolean", 1, "0", 0},
            {"SetCapsTitles", "Integer", 1, "0", 0},
            {"SetCapsExtensions", "Integer", 1, "0", 0},
            {"CreationDate_EspisodeFirstAired", "Boolean", 1, "1", 1},
            {"MoveToFolder", "Boolean", 1, "0", 0},
            {"MoveToFolder_PathFormat", "Text", 1, "-", "%N (%Y)\\Season %SZ\\"},
            {"MoveToFolder_Base", "Text", 1, "-", "(currentdir)"},
            {"CheckForUpdates", "Boolean", 1, "0", 0},
            {"MoveToFolder_ShortPathEfficient", "Boolean", 1, "1", 1},
            {"CompactDBOnClose", "Boolean", 1, "0", 0},
            {"DataProviders", "Integer", 1, "31", 31},
            {"AfterFileMove", "Integer", 1, "0", 0},
            {"SaveExtra_ShowBannerAndNFO", "Boolean", 1, "0", 0},
            {"GrabMissingFromTVDB", "Boolean", 1, "1", 1},
            {"SaveExtra_EpsiodeNFO", "Boolean", 1, "0", 0},
        };
        // Keeps the table above at 58 columns, so adding a column means updating this list and the
        // CREATE text in preferencesCreateText together.
        QCOMPARE(expected.size(), 58);
        QStringList wantColumns;
        for (const Col& c : expected)
            wantColumns
                << QStringLiteral("%1|%2|%3|%4|0").arg(c.name, c.type).arg(c.notNull).arg(c.tableDefault);
        QCOMPARE(columns(m_file, "preferences"), wantColumns);
        // preferences has no index at all, not even one that a constraint would create.
        QCOMPARE(indexes(m_file, "preferences"), QStringList());

        const QList<QVariantList> rows = queryRows(m_file, "SELECT * FROM preferences");
        // A new store holds exactly one settings row; every cell check below indexes into rows[0].
        QCOMPARE(rows.size(), 1);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Cells are matched by position, so SELECT * must return the columns in the same order
            // as the expected list.
            QVERIFY2(rows[0][i] == expected[i].row, expected[i].name);
            // Every cell must also be non-NULL, AutoLogPath included, whose expected value is the
            // empty string.
            QVERIFY2(!rows[0][i].isNull(), expected[i].name);
        }
    }

    // The settings table as SQLite keeps its definition: the migration of older stores looks for each
    // column's name in double quotes, and a version 210 store lacks ShowRenameSummary alone.
    void preferencesCreateText() {
        // SQLite keeps the CREATE statement text as it was run, so spacing, quoting and type
        // spelling must all match character for character.
        const QString create = QStringLiteral(
            R"(CREATE TABLE "preferences" ()"
            R"("EnableFFprobe" Boolean NOT NULL DEFAULT 0, )"
            R"("AutoDetectShow" Boolean NOT NULL DEFAULT 1, )"
            R"("AutodetectAddToHistory" Boolean NOT NULL DEFAULT 1, )"
            R"("AutodetectAddToHardLinks" Boolean NOT NULL DEFAULT 1, )"
            R"("AutoDetectCurrentShowOnly" Boolean NOT NULL DEFAULT 0, )"
            R"("AllwaysOverwrite" BOOLEAN NOT NULL DEFAULT 0, )"
            R"("NeverOverwriteNFOandIMG" BOOLEAN NOT NULL DEFAULT 0, )"
            R"("AutoSortAddedFiles" Boolean NOT NULL DEFAULT 0, )"
            R"("ClearListsOnNewShow" Boolean NOT NULL DEFAULT 1, )"
            R"("EnableHints" Boolean NOT NULL DEFAULT 1, )"
            R"("ShowNotifications" Boolean NOT NULL DEFAULT 1, )"
            R"("EnhancedSearch" Boolean NOT NULL DEFAULT 1, )"
            R"("DateExpirationDays" Integer NOT NULL DEFAULT 7, )"
            R"("ShowNameStripColon" Boolean NOT NULL DEFAULT 0, )"
            R"("SaveWindowsSizePosition" Boolean NOT NULL DEFAULT 1, "WindowLeft" Integer, )"
            R"("WindowTop" Integer, "WindowWidth" Integer, "WindowHeight" Integer, )"
            R"("DefaultLanguage" Text, "AutoDownloadEpisodes" Boolean NOT NULL DEFAULT 1, )"
            R"("DefaultDVDSort" Boolean NOT NULL DEFAULT 0, )"
            R"("DefaultContinousNumbering" Boolean NOT NULL DEFAULT 0, )"
            R"("AllowAudioFiles" Boolean NOT NULL DEFAULT 0, )"
            R"("DisplayEpisodeInListAs" Integer NOT NULL DEFAULT 0, )"
            R"("OpenSettingsWith" Integer NOT NULL DEFAULT 0, )"
            R"("EnableInlineFilenameEditing" Boolean NOT NULL DEFAULT 0, )"
            R"("FileNameFormatString" Text NOT NULL, "MetaDataTitleFormatString" Text NOT NULL, )"
            R"("MetaDataTitleIsFilename" Boolean NOT NULL DEFAULT 1, )"
            R"("AddMetaData" Boolean NOT NULL DEFAULT 0, )"
            R"("ShowRenameWarning" Boolean NOT NULL DEFAULT 1, )"
            R"("ShowRenameSummary" Boolean NOT NULL DEFAULT 1, )"
            R"("CreateLogFile" Boolean NOT NULL DEFAULT 0, "AutoLog" Boolean NOT NULL DEFAULT 0, )"
            R"("AutoLogPath" Text, "AutoLogPath_ShortPathEfficient" Boolean NOT NULL DEFAULT 0, )"
            R"("TVShowYearFirstSeasonFirstEpisode" Boolean NOT NULL DEFAULT 1, )"
            R"("RenameSimilarNamedFiles" Boolean NOT NULL DEFAULT 1, )"
            R"("SeasonNrAtLeast2Chars" Boolean NOT NULL DEFAULT 1, )"
            R"("NoZerosForSeason0" Boolean NOT NULL DEFAULT 0, )"
            R"("IgnoreSeason0ForEpisodes" Boolean NOT NULL DEFAULT 1, )"
            R"("ReplaceH264" Boolean NOT NULL DEFAULT 0, )"
            R"("ClearListsAfterRename" Boolean NOT NULL DEFAULT 0, )"
            R"("SetCapsTitles" Integer NOT NULL DEFAULT 0, )"
            R"("SetCapsExtensions" Integer NOT NULL DEFAULT 0, )"
            R"("CreationDate_EspisodeFirstAired" Boolean NOT NULL DEFAULT 1, )"
            R"("MoveToFolder" Boolean NOT NULL DEFAULT 0, "MoveToFolder_PathFormat" Text NOT NULL, )"
            R"("MoveToFolder_Base" Text NOT NULL, "CheckForUpdates" Boolean NOT NULL DEFAULT 0, )"
            R"("MoveToFolder_ShortPathEfficient" Boolean NOT NULL DEFAULT 1, )"
            R"("CompactDBOnClose" Boolean NOT NULL DEFAULT 0, )"
            R"("DataProviders" Integer NOT NULL DEFAULT 31, )"
            R"("AfterFileMove" Integer NOT NULL DEFAULT 0, )"
            R"("SaveExtra_ShowBannerAndNFO" Boolean NOT NULL DEFAULT 0, )"
            R"("GrabMissingFromTVDB" Boolean NOT NULL DEFAULT 1, )"
            R"("SaveExtra_EpsiodeNFO" Boolean NOT NULL DEFAULT 0))");
        QCOMPARE(queryValue(m_file, "SELECT sql FROM sqlite_master WHERE name='preferences'").toString(),
                 create);
        // Removing that one column definition, with its trailing comma and space, gives the
        // version 210 layout that PreferencesTableSQL(false) must return.
        QString without = create;
        // Checked first so a change in the fragment's spelling fails here, not by leaving the text
        // unchanged and comparing against the full definition.
        QVERIFY(without.contains(QLatin1String(R"("ShowRenameSummary" Boolean NOT NULL DEFAULT 1, )")));
        without.remove(QLatin1String(R"("ShowRenameSummary" Boolean NOT NULL DEFAULT 1, )"));
        QCOMPARE(PreferencesTableSQL(false), without);
    }

    // Each row gives a table, its exact column list in declared order, and indexes that must
    // appear among the table's indexes.
    void tables_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("indexes");

        // id is the primary key (pk 1) and is declared without NOT NULL; its constraint index
        // shows up as unique:id.
        QTest::newRow("replacechars")
            << "replacechars"
            << QStringList{"original|Text|1|-|0", "replacement|Text|0|-|0", "id|Integer|0|-|1"}
            << QStringList{"unique:id"};
        // Defaults come back as their SQL text, so a string default keeps its single quotes, as in
        // 'not defined'.
        QTest::newRow("history") << "history"
                                 << QStringList{"provider|Text|1|'not defined'|0", "providerid|Integer|1|-|0",
                                                "nameyear|Text|1|-|0"}
                                 << QStringList{"byname:nameyear,provider,providerid",
                                                "unique:provider,providerid"};
        // Only detectedshowtitle is unique, so one detected title maps to at most one linked show.
        QTest::newRow("autodetect_links")
            << "autodetect_links"
            << QStringList{"detectedshowtitle|Text|1|-|0", "linked_showtitle|Text|1|-|0",
                           "linked_provider|Text|1|-|0", "linked_providerid|Integer|0|-|0"}
            << QStringList{"unique:detectedshowtitle"};
        // The primary key spans three columns. The pk field gives each one's position (provider 1,
        // providerid 2, language 3), and indexes() lists the key's index in that same order.
        QTest::newRow("tvshows") << "tvshows"
                                 << QStringList{"providerid|Integer|1|-|2",
                                                "provider|Text|1|'not defined'|1",
                                                "language|Text|1|-|3",
                                                "name|Text|0|-|0",
                                                "nameyear|Text|0|-|0",
                                                "firstaired|Text|0|-|0",
                                                "firstairedyear|Text|0|-|0",
                                                "backdropurl|Text|0|-|0",
                                                "posterurl|Text|0|-|0",
                                                "bannerurl|Text|0|-|0",
                                                "providerlink|Text|0|-|0",
                                                "network|Text|0|-|0",
                                                "overview|Text|0|-|0",
                                                "status|Text|0|-|0",
                                                "maxlen_dvdseason|Integer|0|1|0",
                                                "maxlen_dvdepisode|Integer|0|1|0",
                                                "maxlen_dvdepisode_cont|Integer|0|1|0",
                                                "maxlen_airseason|Integer|0|1|0",
                                                "maxlen_airepisode|Integer|0|1|0",
                                                "maxlen_airepisode_cont|Integer|0|1|0",
                                                "lastupdated_provider|DateTime|0|0|0",
                                                "lastupdated_episodes|DateTime|0|0|0",
                                                "lastupdated_local|DateTime|1|CURRENT_TIMESTAMP|0",
                                                "NameYearDefault|Boolean|1|0|0",
                                                "tvdbid|LargeInt|1|-1|0"}
                                 << QStringList{"index_name:name", "pk:provider,providerid,language"};
        // episodes has a single-column primary key on episodeid and a wider UNIQUE over provider,
        // show, provider episode and language; constraintBehaviour exercises the wider one.
        QTest::newRow("episodes") << "episodes"
                                  << QStringList{"episodeid|Integer|1|-|1",
                                                 "providerepisodeid|LargeInt|1|-|0",
                                                 "providerid|Integer|1|-|0",
                                                 "language|Text|1|-|0",
                                                 "provider|Text|1|'not defined'|0",
                                                 "firstaired|Text|0|-|0",
                                                 "airseason|Integer|1|0|0",
                                                 "airepisode_float|Double|1|0|0",
                                                 "airepisode|Integer|1|0|0",
                                                 "airepisode_cont|Integer|1|0|0",
                                                 "dvdseason|Integer|1|0|0",
                                                 "dvdepisode_float|Double|1|0|0",
                                                 "dvdepisode|Integer|1|0|0",
                                                 "dvdepisode_cont|Integer|1|0|0",
                                                 "overview|Text|0|-|0",
                                                 "title|Text|0|-|0"}
                                  << QStringList{"index_aired:provider,providerid,airseason,airepisode_float",
                                                 "index_dvd:provider,providerid,dvdseason,dvdepisode_float",
                                                 "index_provider:provider",
                                                 "index_id:provider,providerid",
                                                 "index_language:language,provider",
                                                 "unique:episodeid",
                                                 "unique:provider,providerid,providerepisodeid,language"};
        // ID is the primary key, and a second UNIQUE covers provider and providerid;
        // constraintBehaviour shows what a collision on that pair does.
        QTest::newRow("searchresults")
            << "searchresults"
            << QStringList{"ID|Integer|1|-|1", "providerid|Integer|1|-|0", "provider|Text|1|'not defined'|0",
                           "title|Text|1|-|0", "premiereyear|Text|0|-|0",  "summary|Text|0|-|0"}
            << QStringList{"index_title:title", "unique:ID", "unique:provider,providerid"};
        // abbreviation is the primary key. The three provider flags default to 0, the state
        // WriteDefaultLanguages leaves them in.
        QTest::newRow("languages")
            << "languages" << QStringList{"english|Text|0|-|0",          "native|Text|0|-|0",
                                          "abbreviation|Text|0|-|1",     "provider_tvmaze|Boolean|1|0|0",
                                          "provider_tvdb|Boolean|1|0|0", "provider_moviedb|Boolean|1|0|0"}
            << QStringList{"englishname:english,native", "index_provider_moviedb:provider_moviedb",
                           "index_provider_thetvdb:provider_tvdb", "index_provider_tvmaze:provider_tvmaze",
                           "pk:abbreviation"};
        // An empty index list checks nothing for this table; the lookup indexes of rename_episodes
        // are checked in lookupIndexes.
        QTest::newRow("rename_episodes") << "rename_episodes"
                                         << QStringList{"episodeid|Integer|1|0|0",
                                                        "episode|Integer|1|-1|0",
                                                        "season|Integer|1|-1|0",
                                                        "firstaired|Date|0|-|0",
                                                        "title|Text|1|-|0",
                                                        "titleManual|Boolean|1|0|0",
                                                        "gridtext|Text|0|-|0",
                                                        "row|Integer|1|0|0",
                                                        "fileid|Integer|1|0|0",
                                                        "cleanfilename|Text|0|-|0",
                                                        "dvdorder|Boolean|1|0|0",
                                                        "continiousnumbering|Boolean|1|0|0",
                                                        "linked_episode_count|Integer|1|0|0"}
                                         << QStringList{};
        // fileid is the primary key, and fullfilename is unique on its own, so one path can be
        // listed only once.
        QTest::newRow("rename_files")
            << "rename_files"
            << QStringList{"cleanfilename|Text|1|-|0", "fullfilename|Text|1|-|0",    "sorttext|Text|0|-|0",
                           "audiocodec|Text|0|-|0",    "audiochannels|Text|0|-|0",   "audiolayout|Text|0|-|0",
                           "videocodec|Text|0|-|0",    "videoresolution|Text|0|-|0", "videoformat|Text|0|-|0",
                           "error|Text|0|-|0",         "detectedtitle|Text|0|-|0",   "row|Integer|0|0|0",
                           "fileid|Integer|1|-|1"}
            << QStringList{"unique:fileid", "unique:fullfilename"};
        // rename_linked has no primary key; the pair of episode ids is unique, and two plain
        // indexes cover lookups.
        QTest::newRow("rename_linked")
            << "rename_linked" << QStringList{"episodeid|Integer|1|-|0", "linked_episodeid|Integer|1|-|0"}
            << QStringList{"index_episodeid1:episodeid", "index_both:episodeid,linked_episodeid",
                           "unique:episodeid,linked_episodeid"};
    }
    void tables() {
        // QFETCH declares locals named columns and indexes, which hide the helper functions; the
        // :: prefix below reaches the helpers again.
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, indexes);
        // Columns are compared exactly, order included, unlike the indexes below.
        QCOMPARE(::columns(m_file, table), columns);
        // The listed indexes must be there; the store may add lookup indexes of its own.
        const QStringList present = ::indexes(m_file, table);
        // The failure message lists every index present, so a renamed index is easy to spot.
        for (const QString& idx : indexes)
            QVERIFY2(present.contains(idx), qPrintable(idx + " missing from " + present.join(' ')));
    }

    // A UNIQUE constraint on the primary key's columns shares its index, so names are checked here.
    void namedConstraints() {
        // Pairs of table name and the constraint name its CREATE text must carry.
        const QList<std::pair<const char*, const char*>> named{
            {"replacechars", "unique_id"},
            {"history", "unique_id"},
            {"autodetect_links", "unique_detectedshowtitle"},
            {"tvshows", "unique_tvid_lang"},
            {"episodes", "unique_episodeid"},
            {"episodes", "unique_episode_language"},
            {"searchresults", "unique_ID"},
            {"searchresults", "unique_Provider_and_Title"},
            {"languages", "unique_abbreviation"},
            {"rename_files", "unique_mediaid"},
            {"rename_files", "unique_fullfilename"},
            {"rename_linked", "uniquecombo"}};
        for (const auto& [table, constraint] : named) {
            const QString sql =
                queryValue(m_file, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(table))
                    .toString();
            // Matches the constraint name as written in the stored CREATE text, double quotes
            // included.
            QVERIFY2(sql.contains(QStringLiteral("CONSTRAINT \"%1\" UNIQUE").arg(constraint)), constraint);
        }
    }

    void lookupIndexes() {
        // These are indexes the store adds beyond those in tables_data, so tables() alone would
        // not catch their absence.
        QVERIFY(::indexes(m_file, "rename_episodes").contains("index_rename_episodes_episodeid:episodeid"));
        QVERIFY(::indexes(m_file, "rename_episodes").contains("index_rename_episodes_fileid:fileid"));
        QVERIFY(::indexes(m_file, "rename_episodes").contains("index_rename_episodes_row:row"));
        QVERIFY(::indexes(m_file, "rename_files").contains("index_rename_files_row:row"));
        QVERIFY(::indexes(m_file, "episodes")
                    .contains("index_aired_number:provider,providerid,airseason,airepisode"));
    }

    // What the constraints do when rows collide.
    void constraintBehaviour() {
        // A private store in its own folder, so no row written here reaches the shared file
        // m_file.
        TempFolder tmp;
        Store store(QStringLiteral("constraints"));
        QCOMPARE(OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
        // Reads through store.newQuery() rather than the file helpers, since nothing written in
        // this test is committed. A failed query returns its error text as a single cell, which
        // QCOMPARE then prints.
        auto rows = [&](const QString& sql) {
            QList<QVariantList> out;
            QSqlQuery q = store.newQuery();
            if (!q.exec(sql))
                return QList<QVariantList>{{q.lastError().text()}};
            while (q.next()) {
                QVariantList r;
                // Copies every column of the current row, using the result's column count from
                // record().
                for (int i = 0; i < q.record().count(); ++i)
                    r << q.value(i);
                out << r;
            }
            return out;
        };

        // searchresults: the second row of a show replaces the first and takes a new ID.
        QVERIFY(
            store.exec("INSERT INTO searchresults (providerid, title, provider) VALUES (5, 'Old', 'TVDB')"));
        QVERIFY(store.exec(
            "INSERT INTO searchresults (providerid, title, provider) VALUES (6, 'Other', 'TVDB')"));
        // Traced: the first two rows get IDs 1 and 2. This insert collides on provider and
        // providerid with row 1, which is replaced, and the new row takes ID 3, one past the
        // highest in use.
        QVERIFY(
            store.exec("INSERT INTO searchresults (providerid, title, provider) VALUES (5, 'New', 'TVDB')"));
        QCOMPARE(rows("SELECT ID, title FROM searchresults WHERE providerid=5"),
                 (QList<QVariantList>{{3, "New"}}));

        // history: a plain INSERT of an existing pair is dropped, REPLACE INTO replaces.
        QVERIFY(
            store.exec("INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'first')"));
        // The insert still reports success because the collision is ignored, not raised, so the
        // first row stays.
        QVERIFY(
            store.exec("INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'second')"));
        QCOMPARE(rows("SELECT nameyear FROM history"), QList<QVariantList>{{"first"}});
        // REPLACE INTO with the same pair swaps the row for the new one, unlike the plain insert
        // above.
        QVERIFY(
            store.exec("REPLACE INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'third')"));
        QCOMPARE(rows("SELECT nameyear FROM history"), QList<QVariantList>{{"third"}});

        // autodetect_links: the first link of a title stays.
        const QString link =
            "INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, linked_provider, "
            "linked_providerid) VALUES ('show', ?, 'TVDB', 1)";
        // A second link for the same detectedshowtitle is dropped without an error, so the earlier
        // link wins.
        QVERIFY(store.exec(link, {"first"}));
        QVERIFY(store.exec(link, {"second"}));
        QCOMPARE(rows("SELECT linked_showtitle FROM autodetect_links"), QList<QVariantList>{{"first"}});

        // rename_files: a file is in the list once.
        QVERIFY(store.exec("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('a', '/a')"));
        // Unlike history and autodetect_links, a duplicate fullfilename makes the insert fail, and
        // the driver's error text names the UNIQUE constraint.
        QVERIFY(!store.exec("INSERT INTO rename_files (cleanfilename, fullfilename) VALUES ('b', '/a')"));
        QVERIFY(store.lastError().contains("UNIQUE"));

        // tvshows: one row per (provider, providerid, language), with the column defaults.
        QVERIFY(store.exec("INSERT INTO tvshows (providerid, language) VALUES (9, 'en')"));
        // length(lastupdated_local) is 19 because CURRENT_TIMESTAMP gives the form YYYY-MM-DD
        // HH:MM:SS. The other cells are the declared defaults, tvdbid -1 among them.
        QCOMPARE(rows("SELECT provider, maxlen_airepisode, lastupdated_provider, lastupdated_episodes, "
                      "NameYearDefault, tvdbid, length(lastupdated_local) FROM tvshows"),
                 (QList<QVariantList>{{"not defined", 1, 0, 0, 0, -1, 19}}));
        // Same key as the row above, so REPLACE swaps that row for one carrying the new name.
        QVERIFY(store.exec(
            "REPLACE INTO tvshows (providerid, provider, language, name) VALUES (9, 'not defined', "
            "'en', 'again')"));
        QCOMPARE(rows("SELECT name FROM tvshows"), QList<QVariantList>{{"again"}});
        // A plain INSERT with a key already present fails instead of being ignored.
        QVERIFY(!store.exec(
            "INSERT INTO tvshows (providerid, provider, language) VALUES (9, 'not defined', 'en')"));

        // episodes: one row per provider episode and language; ids count up.
        const QString episode = "INSERT INTO episodes (providerepisodeid, providerid, language, provider) "
                                "VALUES (?, 9, ?, 'TVDB')";
        // The same provider episode id may appear once per language.
        QVERIFY(store.exec(episode, {100, "en"}));
        QVERIFY(store.exec(episode, {100, "de"}));
        // Repeating an episode and language pair fails and leaves no row behind, so the ids stay 1
        // and 2.
        QVERIFY(!store.exec(episode, {100, "en"}));
        QCOMPARE(rows("SELECT episodeid FROM episodes ORDER BY episodeid"), (QList<QVariantList>{{1}, {2}}));
    }

    void recreateSearchResultsTable() {
        TempFolder tmp;
        Store store(QStringLiteral("recreate"));
        QCOMPARE(OpenDatabase(store, tmp.path("data"), QRect(0, 0, 1247, 628)), StoreStatus::Ok);
        // Path of this test's own store file, read through the file helpers below.
        const QString file = tmp.path("data/LocalData.sqlite3");
        QVERIFY(
            store.exec("INSERT INTO searchresults (providerid, title, provider) VALUES (5, 'Old', 'TVDB')"));
        // Committed so the row is in the file before the table is rebuilt.
        QVERIFY(store.commit());
        QVERIFY(RecreateSearchResultsTable(store));
        // The rebuild leaves the table empty.
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM searchresults"), QVariant(0));
        QVERIFY(
            store.exec("INSERT INTO searchresults (providerid, title, provider) VALUES (5, 'New', 'TVDB')"));
        QVERIFY(store.commit());
        // The new row gets ID 1, not 2, so rebuilding restarts the numbering as well as clearing
        // the rows.
        QCOMPARE(queryValue(file, "SELECT ID FROM searchresults"), QVariant(1));
        // The rebuilt table gets its title index back.
        QVERIFY(::indexes(file, "searchresults").contains("index_title:title"));

        // The language list is rebuilt whole: rows removed by the user come back with their flags.
        QVERIFY(store.exec("DELETE FROM languages WHERE abbreviation<>'en'"));
        QVERIFY(store.exec("UPDATE languages SET provider_tvmaze=0"));
        // Rebuilding brings the list back to 186 rows, with en flagged again for tvmaze.
        QVERIFY(RecreateLanguagesTable(store));
        QCOMPARE(queryValue(file, "SELECT COUNT(*) FROM languages"), QVariant(186));
        QCOMPARE(queryValue(file, "SELECT abbreviation FROM languages WHERE provider_tvmaze=1"),
                 QVariant("en"));
        // The reset without the flags leaves every flag at its column default.
        QVERIFY(WriteDefaultLanguages(store));
        QVERIFY(store.commit());
        QCOMPARE(
            queryValue(file, "SELECT SUM(provider_tvmaze + provider_tvdb + provider_moviedb) FROM languages"),
            QVariant(0));
    }

    // Batched row writes pass their numbers as one JSON object: SQLite reads back every key and value.
    void batchedNumbersReadBack() {
        // Opens another store on the shared folder; this test only runs a SELECT through it.
        Store store;
        QVERIFY(OpenDatabase(store, m_tmp.path("data"), QRect(10, 20, 1247, 628)) == StoreStatus::Ok);
        JsonValues values;
        // The extreme qint64 values check that keys and values pass through the JSON text without
        // losing precision.
        values.insert(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        values.insert(-1, 0);
        // 4294967294 lies beyond the 32-bit signed range, so any cut to 32 bits would show in the
        // readback.
        values.insert(4294967294, -20);
        QSqlQuery q = store.newQuery();
        // json_each yields each object key as text, so CAST turns the keys back into integers;
        // values come back as JSON numbers.
        QVERIFY(q.prepare("SELECT CAST(key AS INTEGER), value FROM json_each(?)"));
        q.addBindValue(values.text());
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QList<QVariantList> rows;
        while (q.next())
            rows.append({q.value(0), q.value(1)});
        // Rows come back in insertion order, which here is also ascending key order.
        QCOMPARE(rows, (QList<QVariantList>{
                           {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
                           {qint64(-1), qint64(0)},
                           {qint64(4294967294), qint64(-20)}}));
        // An empty set writes an empty JSON object, not an empty string.
        QCOMPARE(JsonValues().text(), "{}");
    }
};

// Expands to the test program's main function that runs TestSchema's slots.
TALLOWMERE_TEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
