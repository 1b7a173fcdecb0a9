/*
 * Provides a ready test harness over the Selected lists and the store. The constructor captures
 * notifications into a list and opens the store in a temporary folder. It then sets the name
 * settings and wires the lists' host callbacks to record counters, log lines and grid text, and
 * loads ShowFixture, with m_ok recording whether that load committed. The store must open before
 * any statement runs; when opening fails the constructor stops early and ok() stays false. The
 * remaining helpers read SQL results as text, render grid rows and add file entries the way the
 * intake does.
 */
#include "listsfixture.h"

#include "catalogue/storelifecycle.h"
#include "services/notify.h"

#include <QRect>
#include <QSqlQuery>

// Two statements, each a multi-row insert; the doubled quote in 'The Tok''ra' is SQL's escape for
// one quote, and episode 13 stores a NULL title on purpose.
const QStringList ShowFixture = {
    "INSERT INTO tvshows (providerid, provider, language, name, nameyear, firstairedyear, tvdbid) VALUES "
    "(72449, 'TVDB', 'en', 'Stargate SG-1', 'Stargate SG-1 (1997)', '1997', 72449), "
    "(72449, 'TVDB', 'de', 'Stargate SG-1', 'Stargate Kommando SG-1 (1997)', '1997', 72449), "
    "(204, 'TVMAZE', 'en', 'Stargate SG-1', 'Stargate SG-1 (1997)', '1997', 72449), "
    "(501, 'TVMAZE', 'en', 'Alpha', 'Alpha (2020)', '2020', -1), "
    "(502, 'TVMAZE', 'en', 'Beta', 'Beta (2021)', '2021', -1)",
    "INSERT INTO episodes (episodeid, providerepisodeid, providerid, language, provider, firstaired, "
    "airseason, "
    "airepisode, airepisode_cont, dvdseason, dvdepisode, dvdepisode_cont, title) VALUES "
    "(1, 1007, 72449, 'en', 'TVDB', '1998-08-07', 2, 7, 29, 2, 8, 30, 'Message in a bottle'), "
    "(2, 1008, 72449, 'en', 'TVDB', '1998-08-14', 2, 8, 30, 2, 9, 31, 'Family'), "
    "(3, 1009, 72449, 'en', 'TVDB', '1998-08-21', 2, 9, 31, 2, 10, 32, 'Secrets'), "
    "(4, 1010, 72449, 'en', 'TVDB', '1998-08-28', 2, 10, 32, 2, 11, 33, 'Bane'), "
    "(5, 1011, 72449, 'en', 'TVDB', '1998-09-04', 2, 11, 33, 2, 12, 34, 'The Tok''ra'), "
    "(6, 1007, 72449, 'de', 'TVDB', '1998-08-07', 2, 7, 29, 2, 8, 30, 'Die Flaschenpost'), "
    "(7, 9007, 204, 'en', 'TVMAZE', '1998-08-07', 2, 7, 29, 2, 7, 29, 'Message in a Bottle'), "
    "(11, 5101, 501, 'en', 'TVMAZE', '2020-01-01', 1, 1, 1, 1, 1, 1, 'Alpha Pilot'), "
    "(12, 5201, 502, 'en', 'TVMAZE', '2021-01-01', 1, 1, 1, 1, 1, 1, 'Beta Pilot'), "
    "(13, 5102, 501, 'en', 'TVMAZE', '2020-01-08', 1, 2, 2, 1, 2, 2, NULL)",
};

ListsFixture::ListsFixture() {
    SetNotificationHandler([this](const NotificationRequest& r) {
        notifications << r.title + QStringLiteral(" | ") + r.message;
    });
    // Returning here skips the callback wiring and the data load, so m_ok keeps its false default.
    if (OpenDatabase(store, folder.path(), QRect(0, 0, 1247, 628)) != StoreStatus::Ok)
        return;
    notifications.clear();
    prefs.FileNameFormatString = QStringLiteral("%NFY - %SZx%EZ[x%EZ] - %T");
    prefs.SeasonNrAtLeast2Chars = true;
    choices.Language = QStringLiteral("en");
    // Keeps only the last counters shown, while countersShown counts every call, so a test can
    // tell a repeat from a single refresh.
    lists.Host.ShowCounters = [this](const ListCounts& c, const ListCounterTexts& t, const QString& found) {
        counts = c;
        texts = t;
        foundMatches = found;
        ++countersShown;
    };
    lists.Host.AddAutoDetectLog = [this](const QString& line) { log << line; };
    // The lambda reads prefs and choices at call time, so changes a test makes to them after
    // construction take effect in the next refresh.
    lists.Host.UpdateEpisodeNames = [this](EpisodeNameScope scope) {
        UpdateEpisodeNames(store, prefs, choices, lists, scope);
    };
    // Stub grid text that ignores both flags: id 7 gives "new 7".
    lists.Host.BuildGridText = [](qint64 id, bool, bool) { return QStringLiteral("new %1").arg(id); };
    m_ok = run(ShowFixture);
}

ListsFixture::~ListsFixture() {
    SetNotificationHandler({});
}

bool ListsFixture::run(const QStringList& statements) {
    // Commit happens only after every statement succeeded; a failure returns before committing
    // anything this call ran.
    for (const QString& sql : statements)
        if (!store.exec(sql))
            return false;
    return store.commit();
}

QVariant ListsFixture::value(const QString& sql) {
    QSqlQuery q = store.newQuery();
    // A failed query and a query with no rows both give a null QVariant; only the first column of
    // the first row is read.
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

QStringList ListsFixture::column(const QString& sql) {
    QStringList values;
    QSqlQuery q = store.newQuery();
    if (!q.exec(sql))
        return {QStringLiteral("query failed")};
    while (q.next())
        values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
    return values;
}

QStringList ListsFixture::gridRows(const TStringGrid& grid) {
    QStringList rows;
    for (int row = 0; row < grid.rowCount(); ++row)
        rows << grid.Cells(0, row) + QLatin1Char('|') + QString::number(grid.GetID(0, row));
    return rows;
}

qint64 ListsFixture::addFile(const QString& fullFileName) {
    // The last '/' section is the file name and the first '.' section of that drops every
    // extension: "/x/f001.part.mkv" gives "f001".
    const QString clean = fullFileName.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    // The subquery places the file one past the highest row, or at row 0 when the table is empty.
    if (!store.exec(QStringLiteral("INSERT INTO rename_files (cleanfilename, fullfilename, row) VALUES "
                                   "(?, ?, (SELECT COALESCE(MAX(row) + 1, 0) FROM rename_files))"),
                    {clean, fullFileName}) ||
        !store.commit())
        return -1;
    // Takes the largest fileid as the new entry's id; -1 when the insert or the commit failed.
    return value(QStringLiteral("SELECT MAX(fileid) FROM rename_files")).toLongLong();
}
