/*
 * Checks that SavePreferences and LoadPreferences carry the single row of the preferences table
 * intact, both in a new store and in one upgraded from version 210. Each test gets a fresh
 * temporary data folder from init and opens the store through openStore, and cleanup drops the
 * store before the folder. rowOnDisk and the testsupport query helpers open the file on a
 * connection of their own, so they see only committed data. m_store->exec and newQuery work on the
 * store's own connection and also see pending work. Further cases cover values clamped on load,
 * NULL and empty texts, a missing row or column, and a save refused by a trigger.
 */
#include "catalogue/prefs.h"
#include "catalogue/schema.h"
#include "catalogue/store.h"
#include "catalogue/storelifecycle.h"
#include "services/notify.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

// Geometry passed to every OpenDatabase call; defaultRowLoads expects the default row's window
// fields to equal it.
const QRect DefaultWindow(40, 30, 1247, 628);

// Every field differs from the default row of a new store; texts carry both kinds of quotes.
TPrefs nonDefaultPrefs() {
    TPrefs p;
    p.EnableFFprobe = true;
    p.AutoDetectShow = false;
    p.AutodetectAddToHistory = false;
    p.AutodetectAddToHardLinks = false;
    p.AutoDetectCurrentShowOnly = true;
    p.AllwaysOverwrite = true;
    p.NeverOverwriteNFOandIMG = true;
    p.EnableHints = false;
    p.ShowNotifications = false;
    p.EnhancedSearch = false;
    p.SaveWindowsSizePosition = true;
    p.WindowLeft = -17;
    p.WindowTop = 2160;
    p.WindowWidth = 1600;
    p.WindowHeight = 901;
    p.AutoSortAddedFiles = true;
    p.ClearListsOnNewShow = false;
    p.DefaultLanguage = "pt-br";
    p.AutoDownloadEpisodes = false;
    p.DefaultDVDSort = true;
    p.DefaultContinousNumbering = true;
    p.AllowAudioFiles = true;
    // Numbers here stay within what normalisedOnLoad shows being kept on load, so roundTrip can
    // demand exact equality after loading.
    p.DisplayEpisodeInListAs = 2;
    p.OpenSettingsWith = 1;
    p.EnableInlineFilenameEditing = true;
    p.AddMetaData = true;
    p.MetaDataTitleIsFilename = false;
    // Single and double quotes, a semicolon and a comment marker must all come back unchanged, as
    // the comparisons in roundTrip require.
    p.MetaDataTitleFormatString = "It's \"%T\"'); DROP TABLE preferences; --";
    p.FileNameFormatString = "%N - \"%T\" 's %SZx%EZ ''";
    p.TVShowYearFirstSeasonFirstEpisode = false;
    p.ShowRenameWarning = false;
    p.ShowRenameSummary = false;
    p.CreateLogFile = true;
    p.AutoLog = true;
    p.AutoLogPath = "/home/o'brien/\"logs\"/";
    p.AutoLogPath_ShortPathEfficient = true;
    p.RenameSimilarNamedFiles = false;
    p.SeasonNrAtLeast2Chars = false;
    p.NoZerosForSeason0 = true;
    p.IgnoreSeason0ForEpisodes = false;
    p.ReplaceH264 = true;
    p.ClearListsAfterRename = true;
    p.SetCapsTitles = 4;
    p.SetCapsExtensions = 1;
    p.CreationDate_EspisodeFirstAired = false;
    p.MoveToFolder = true;
    p.MoveToFolder_PathFormat = "%N\\'%Y'\\\"S%SZ\"\\";
    // Built from UTF-8 so the non-ASCII letter is stored and compared as the same characters.
    p.MoveToFolder_Base = QString::fromUtf8("/media/tv/Säsong \"1\" 'x'");
    p.MoveToFolder_ShortPathEfficient = false;
    p.SaveExtra_ShowBannerAndNFO = true;
    p.SaveExtra_EpsiodeNFO = true;
    // -1 is kept as it is on load (see the "days never" row), so it survives the round trip.
    p.DateExpirationDays = -1;
    p.ShowNameStripColon = true;
    p.CompactDBOnClose = true;
    p.AfterFileMove = 3;
    p.DataProviders = 12;
    // The derived provider set and count are rebuilt from 12 so that this record can equal a
    // loaded one, which defaultRowLoads shows carries both.
    SetDataProviders(p, p.DataProviders);
    p.CheckForUpdates = true;
    p.GrabMissingFromTVDB = false;
    return p;
}

// Column name -> value of the settings row as a connection of its own reads it from the file.
QMap<QString, QVariant> rowOnDisk(const QString& file) {
    QMap<QString, QVariant> row;
    // Column names in table order, which is also the order of the values that SELECT * returns, so
    // index i pairs each name with its value.
    const QList<QVariantList> names =
        testsupport::queryRows(file, "SELECT name FROM pragma_table_info('preferences')");
    const QList<QVariantList> rows = testsupport::queryRows(file, "SELECT * FROM preferences");
    // Anything but exactly one row of matching width gives an empty map, which the callers' size
    // checks of 58 then catch.
    if (rows.size() != 1 || rows.first().size() != names.size())
        return row;
    for (qsizetype i = 0; i < names.size(); ++i)
        row.insert(names[i].first().toString(), rows.first()[i]);
    return row;
}

} // namespace

// Each slot runs in its own temporary folder; openStore can be called again mid-test to read the
// same file through a new Store.
class TestPrefsStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<Store> m_store;

    QString dataFolder() const { return m_tmp->path("data/"); }
    // The file OpenDatabase creates in the data folder; the direct-connection helpers open this
    // path.
    QString storeFile() const { return dataFolder() + DatabaseFileName; }

    bool openStore() {
        // The old store is released first so its connection is closed before a new one opens the
        // same file.
        m_store.reset();
        m_store = std::make_unique<Store>();
        // True only for StoreStatus::Ok; any other status fails the caller's QVERIFY.
        return OpenDatabase(*m_store, dataFolder(), DefaultWindow) == StoreStatus::Ok;
    }

private slots:
    void initTestCase() {
        // Notifications are dropped and message box texts go to the test log as warnings, so none
        // of them interrupts a run.
        SetNotificationHandler([](const NotificationRequest&) {});
        SetMessageBoxHandler(
            [](const QString& text, TMessageKind) { qWarning("box: %s", qPrintable(text)); });
    }

    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        // OpenDatabase is given this folder, so it must exist before openStore.
        QVERIFY(m_tmp->mkdir("data"));
    }

    void cleanup() {
        // The store goes first so its connection is closed before the folder and its file are
        // removed.
        m_store.reset();
        m_tmp.reset();
    }

    void roundTrip_data() {
        QTest::addColumn<int>("version");
        // 211 is the user_version checked below after opening; the 210 row starts from an older
        // file that opening has to upgrade.
        QTest::newRow("new store") << 211;
        QTest::newRow("upgraded from 210") << 210;
    }
    void roundTrip() {
        QFETCH(int, version);
        if (version == 210)
            QVERIFY(testsupport::makeVersion210Store(storeFile(), DefaultWindow));
        QVERIFY(openStore());
        QCOMPARE(testsupport::queryValue(storeFile(), "PRAGMA user_version").toInt(), 211);
        // With 58 columns, cid 57 is the last one, so in the upgraded table the columns are not in
        // the record's order, and the round trip checks that values still land in their named
        // columns.
        if (version == 210) // the added column comes last, out of the record's order
            QCOMPARE(testsupport::queryValue(storeFile(), "SELECT cid FROM pragma_table_info('preferences') "
                                                          "WHERE name = 'ShowRenameSummary'")
                         .toInt(),
                     57);

        const QMap<QString, QVariant> before = rowOnDisk(storeFile());
        // The table has 58 columns; an empty map here would mean rowOnDisk found no single row of
        // the right width.
        QCOMPARE(before.size(), 58);

        const TPrefs saved = nonDefaultPrefs();
        QString error;
        QVERIFY2(SavePreferences(*m_store, saved, &error), qPrintable(error));

        // Committed: another connection sees the row, with the texts exactly as given.
        const QMap<QString, QVariant> after = rowOnDisk(storeFile());
        QCOMPARE(after.size(), 58);
        QCOMPARE(after.value("FileNameFormatString").toString(), saved.FileNameFormatString);
        QCOMPARE(after.value("MetaDataTitleFormatString").toString(), saved.MetaDataTitleFormatString);
        QCOMPARE(after.value("MoveToFolder_PathFormat").toString(), saved.MoveToFolder_PathFormat);
        QCOMPARE(after.value("MoveToFolder_Base").toString(), saved.MoveToFolder_Base);
        QCOMPARE(after.value("DataProviders").toInt(), 12);
        // The false flag is stored as 0.
        QCOMPARE(after.value("ShowRenameSummary").toInt(), 0);
        // Still exactly one row, so the save replaced the row rather than adding a second one.
        QCOMPARE(testsupport::queryValue(storeFile(), "SELECT count(*) FROM preferences").toInt(), 1);
        // Only the new store's row holds the defaults that nonDefaultPrefs differs from in every
        // field; there, any column still equal to its old value was not written.
        if (version == 211) {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QVERIFY2(after.value(it.key()) != it.value(), qPrintable("column not written: " + it.key()));
        }

        // Reopened so the load goes through a new Store on the same file.
        QVERIFY(openStore());
        TPrefs loaded;
        // Preset so the load can be checked to leave ReplaceChars alone; it is cleared afterwards
        // so the comparison with saved covers only the table's fields.
        loaded.ReplaceChars = {{"a", "b"}};
        QVERIFY2(LoadPreferences(*m_store, loaded, &error), qPrintable(error));
        QCOMPARE(loaded.ReplaceChars, (QList<TReplaceChars>{{"a", "b"}})); // not the table's business
        loaded.ReplaceChars.clear();
        QVERIFY(loaded == saved);
    }

    void defaultRowLoads() {
        QVERIFY(openStore());
        TPrefs p;
        QVERIFY(LoadPreferences(*m_store, p));
        QVERIFY(p.AutoDetectShow && p.EnhancedSearch && p.ShowRenameSummary && p.GrabMissingFromTVDB);
        QVERIFY(!p.EnableFFprobe && !p.SaveWindowsSizePosition && !p.CheckForUpdates);
        QCOMPARE(p.DateExpirationDays, 7);
        QCOMPARE(p.DefaultLanguage, QString("en"));
        QCOMPARE(p.FileNameFormatString, QString("%NFY - %SZx%EZ[x%EZ] - %T"));
        QCOMPARE(p.MoveToFolder_PathFormat, QString("%N (%Y)\\Season %SZ\\"));
        QCOMPARE(p.MoveToFolder_Base, QString("(currentdir)"));
        QCOMPARE(p.AutoLogPath, QString(""));
        QCOMPARE(QRect(p.WindowLeft, p.WindowTop, p.WindowWidth, p.WindowHeight), DefaultWindow);
        QCOMPARE(p.DataProviders, 31);
        // 31 gives a count of 3 because bits 0 and 1 add nothing to it, as the provider tests in
        // test_prefs_values show.
        QCOMPARE(p.DataProviderCount, quint8(3));
        QCOMPARE(p.DataProviderSet, IntToProviderSet(31));
    }

    void emptyTextsAreSavedAsEmpty() {
        // A record with no text set: the NOT NULL text columns get '' rather than NULL.
        QVERIFY(openStore());
        const TPrefs empty;
        // A default-constructed QString is null, not just empty, so this save starts from null
        // texts.
        QVERIFY(empty.FileNameFormatString.isNull());
        QString error;
        QVERIFY2(SavePreferences(*m_store, empty, &error), qPrintable(error));
        const QMap<QString, QVariant> row = rowOnDisk(storeFile());
        for (const char* column :
             {"FileNameFormatString", "MetaDataTitleFormatString", "MoveToFolder_PathFormat",
              "MoveToFolder_Base", "DefaultLanguage", "AutoLogPath"}) {
            // Both checks are needed: a NULL cell would also read as an empty string.
            QVERIFY2(!row.value(column).isNull(), column);
            QCOMPARE(row.value(column).toString(), QString());
        }
        // Loaded into a record full of other values, so equality with empty proves that every
        // table field was overwritten.
        TPrefs loaded = nonDefaultPrefs();
        // ReplaceChars is not loaded from the table, so it has to match empty's beforehand.
        loaded.ReplaceChars.clear();
        QVERIFY(LoadPreferences(*m_store, loaded));
        QVERIFY(loaded == empty);
    }

    // Each row writes a raw value straight into one column and names the value LoadPreferences is
    // expected to give back; for example 1000 days becomes 365 and -5 becomes -1, 1279 (255 +
    // 1024) for DataProviders loads as 31, and text or NULL in a number column loads as 0.
    void normalisedOnLoad_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("days above") << "DateExpirationDays" << QVariant(1000) << 365;
        QTest::newRow("days below") << "DateExpirationDays" << QVariant(-5) << -1;
        QTest::newRow("days never") << "DateExpirationDays" << QVariant(-1) << -1;
        QTest::newRow("days top") << "DateExpirationDays" << QVariant(365) << 365;
        QTest::newRow("list text above") << "DisplayEpisodeInListAs" << QVariant(3) << 0;
        QTest::newRow("list text below") << "DisplayEpisodeInListAs" << QVariant(-1) << 0;
        QTest::newRow("list text top") << "DisplayEpisodeInListAs" << QVariant(2) << 2;
        QTest::newRow("settings page") << "OpenSettingsWith" << QVariant(7) << 0;
        QTest::newRow("caps above") << "SetCapsTitles" << QVariant(5) << 0;
        QTest::newRow("caps top") << "SetCapsTitles" << QVariant(4) << 4;
        QTest::newRow("extension case") << "SetCapsExtensions" << QVariant(2) << 1;
        QTest::newRow("after move above") << "AfterFileMove" << QVariant(5) << 0;
        QTest::newRow("after move top") << "AfterFileMove" << QVariant(4) << 4;
        QTest::newRow("providers high bits") << "DataProviders" << QVariant(255 + 1024) << 31;
        QTest::newRow("text in a number column") << "SetCapsTitles" << QVariant("three") << 0;
        QTest::newRow("NULL geometry") << "WindowLeft" << QVariant() << 0;
    }
    void normalisedOnLoad() {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(int, loaded);
        QVERIFY(openStore());
        // The column name is spliced into the statement; the value is bound, so text and NULL
        // reach the row without any quoting.
        QVERIFY(m_store->exec(QStringLiteral("UPDATE preferences SET \"%1\" = ?").arg(column), {stored}));
        TPrefs p;
        QVERIFY(LoadPreferences(*m_store, p));
        // Maps each column to the field it loads into, so a single lookup serves every data row.
        const QMap<QString, int> fields{{"DateExpirationDays", p.DateExpirationDays},
                                        {"DisplayEpisodeInListAs", p.DisplayEpisodeInListAs},
                                        {"OpenSettingsWith", p.OpenSettingsWith},
                                        {"SetCapsTitles", p.SetCapsTitles},
                                        {"SetCapsExtensions", p.SetCapsExtensions},
                                        {"AfterFileMove", p.AfterFileMove},
                                        {"DataProviders", p.DataProviders},
                                        {"WindowLeft", p.WindowLeft}};
        // -100 is returned for a column that is not in the map, so a misspelt column name fails
        // instead of matching.
        QCOMPARE(fields.value(column, -100), loaded);
        // Dropping the high bits still leaves the three provider bits set in 31, so the count is
        // 3.
        if (column == "DataProviders")
            QCOMPARE(p.DataProviderCount, quint8(3));
    }

    void nullTextsLoadEmpty() {
        QVERIFY(openStore());
        QVERIFY(m_store->exec(
            "UPDATE preferences SET DefaultLanguage = NULL, AutoLogPath = NULL, WindowTop = NULL"));
        // Loaded over non-default values, so empty texts and a zero prove that the NULL cells were
        // read.
        TPrefs p = nonDefaultPrefs();
        QVERIFY(LoadPreferences(*m_store, p));
        QVERIFY(p.DefaultLanguage.isEmpty() && p.AutoLogPath.isEmpty());
        // A NULL number loads as 0.
        QCOMPARE(p.WindowTop, 0);
        // Saved back, the empty texts stay loadable.
        QVERIFY(SavePreferences(*m_store, p));
        // Saving back writes '' for the empty text, not NULL.
        QCOMPARE(rowOnDisk(storeFile()).value("AutoLogPath"), QVariant(QString("")));
    }

    void tableWithoutRow() {
        QVERIFY(openStore());
        QVERIFY(m_store->exec("DELETE FROM preferences"));
        TPrefs p = nonDefaultPrefs();
        p.ReplaceChars = {{"*", "x"}};
        // With no row, loading still succeeds and gives a default-constructed record, keeping only
        // the ReplaceChars set above.
        QVERIFY(LoadPreferences(*m_store, p));
        TPrefs expected;
        expected.ReplaceChars = {{"*", "x"}};
        QVERIFY(p == expected);

        // Saving into the empty table must not vanish: the row is written again.
        const TPrefs saved = nonDefaultPrefs();
        QVERIFY(SavePreferences(*m_store, saved));
        // Exactly one row afterwards, so the save inserted the row instead of updating nothing.
        QCOMPARE(testsupport::queryValue(storeFile(), "SELECT count(*) FROM preferences").toInt(), 1);
        TPrefs loaded;
        QVERIFY(LoadPreferences(*m_store, loaded));
        QVERIFY(loaded == saved);
    }

    void missingColumnFailsLoad() {
        // Not read as the text of its own name, which SQLite makes of an unknown quoted name.
        QVERIFY(openStore());
        QVERIFY(m_store->exec("ALTER TABLE preferences DROP COLUMN ShowRenameSummary"));
        TPrefs p = nonDefaultPrefs();
        QString error;
        // Loading fails and names the column in the error.
        QVERIFY(!LoadPreferences(*m_store, p, &error));
        QVERIFY(error.contains("ShowRenameSummary"));
        // The record is left exactly as it was on failure, not partly filled.
        QVERIFY(p == nonDefaultPrefs());
    }

    void failedSaveIsUndoneAndKeepsPendingWork() {
        QVERIFY(openStore());
        // Any UPDATE of the preferences table now aborts with this message.
        QVERIFY(m_store->exec("CREATE TRIGGER refuse BEFORE UPDATE ON preferences "
                              "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END"));
        // The trigger is committed first, so the row read next from disk is the committed state
        // the failed save must keep.
        QVERIFY(m_store->commit());
        const QMap<QString, QVariant> before = rowOnDisk(storeFile());

        // The caller's pending, uncommitted work.
        QVERIFY(
            m_store->exec("INSERT INTO history (provider, providerid, nameyear) VALUES ('TVDB', 1, 'A')"));
        QString error;
        QVERIFY(!SavePreferences(*m_store, nonDefaultPrefs(), &error));
        QVERIFY2(error.contains("refused by trigger"), qPrintable(error));
        // The row on disk is unchanged.
        QCOMPARE(rowOnDisk(storeFile()), before);
        // Another connection still sees no history row, so the failed save did not commit the
        // pending insert.
        QCOMPARE(testsupport::queryValue(storeFile(), "SELECT count(*) FROM history").toInt(), 0);

        QSqlQuery q = m_store->newQuery();
        // The store's own connection still sees the insert, so the failure undid only the save's
        // own work.
        QVERIFY(q.exec("SELECT count(*) FROM history") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Ends the read before the commit so the statement is not left active.
        q.finish();
        QVERIFY(m_store->commit());
        // Committing now makes the pending insert visible to another connection.
        QCOMPARE(testsupport::queryValue(storeFile(), "SELECT count(*) FROM history").toInt(), 1);
    }
};

TALLOWMERE_TEST_MAIN(TestPrefsStore)
#include "test_prefs_store.moc"
