/*
 * Auto-detects one added file. It parses show, season and episode from the file name, resolves the
 * show to a provider and id, and looks the episode up in the cached episodes, fetching once more
 * when it is missing. Unless the episode is already listed, it adds a Selected Episodes entry
 * paired with the file. PendingLogScope points the context's file log at a local buffer for the
 * whole call and writes it on every return path; FileLog sends lines to the window hook and to
 * that buffer. Each lookup statement is reset or finished before returning, so it can be reused
 * for the next file.
 */
#include "engine/autodetect.h"

#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "catalogue/storestatement.h"
#include "engine/asciicase.h"
#include "engine/cleantext.h"
#include "engine/detection.h"
#include "engine/namingdata.h"
#include "engine/selectedlists.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The 58-dash rule printed above and below the file name in the window log.
const QString Dashes = QString(58, QLatin1Char('-'));

class FileLog {
public:
    FileLog(AutoDetectContext& context, qint64 fileID) : m_context(context), m_fileID(fileID) {}
    // Window lines are dropped when no WindowLog hook is set.
    void window(const QString& text) const {
        if (m_context.WindowLog)
            m_context.WindowLog(text);
    }
    void file(const QString& text) const { LogFileLine(m_context, m_fileID, text); }

private:
    AutoDetectContext& m_context;
    qint64 m_fileID;
};

// Gathers the file's log lines for the time of its detection and writes them at the end.
class PendingLogScope {
public:
    PendingLogScope(AutoDetectContext& context, qint64 fileID)
        : m_context(context), m_previous(std::exchange(context.FileLog, &m_log)) {
        m_log.FileID = fileID;
    }
    // The buffer is written while context.FileLog still points at it, and only then is the
    // previous pointer restored.
    ~PendingLogScope() {
        WritePendingFileLog(m_context);
        m_context.FileLog = m_previous;
    }
    // Copying is forbidden because each copy's destructor would write the buffer and restore the
    // pointer a second time.
    PendingLogScope(const PendingLogScope&) = delete;
    PendingLogScope& operator=(const PendingLogScope&) = delete;

private:
    AutoDetectContext& m_context;
    PendingFileLog m_log;
    PendingFileLog* m_previous;
};

// Matches air order only and takes the first matching row; returns -1 when no episode matches.
qint64 findEpisode(AutoDetectContext& c, const QString& provider, qint64 providerID, int season,
                   int episode) {
    StoreStatement& q = c.store.kept(
        QStringLiteral("SELECT episodeid FROM episodes WHERE provider=:provider AND "
                       "providerid=:providerid AND language=:language AND airepisode=:airepisode AND "
                       "airseason=:airseason LIMIT 1;"));
    q.bind(":provider", provider);
    q.bind(":providerid", providerID);
    q.bind(":language", c.Language);
    q.bind(":airepisode", qint64(episode));
    q.bind(":airseason", qint64(season));
    const qint64 episodeID = q.next() ? q.integer(0) : -1;
    // Resetting keeps the kept statement usable for the next call.
    q.reset();
    return episodeID;
}

// The show's name in the data language, lower-cased; empty when it is not cached.
QString currentShowTitle(AutoDetectContext& c, const QString& provider, qint64 providerID, bool& found) {
    QSqlQuery& q = c.store.query(StoreQuery::SQLGetTVShowtitle);
    q.bindValue(QStringLiteral(":providerid"), providerID);
    q.bindValue(QStringLiteral(":provider"), provider);
    q.bindValue(QStringLiteral(":language"), c.Language);
    // found is false both when the query fails and when no row exists.
    found = q.exec() && q.next();
    const QString title = found ? AsciiLower(q.value(0).toString()) : QString();
    q.finish();
    return title;
}

// The episode details block of the file's log; a value that is not stored shows as empty.
QString episodeDetails(Store& store, qint64 episodeID) {
    // The show name comes from a subquery and is empty when the show has no row of its own.
    // COALESCE turns every NULL column into an empty string.
    StoreStatement& q = store.kept(QStringLiteral(
        "SELECT COALESCE((SELECT name FROM tvshows WHERE tvshows.provider=episodes.provider AND "
        "tvshows.providerid=episodes.providerid LIMIT 1), ''), COALESCE(title, ''), COALESCE(airseason, "
        "''), "
        "COALESCE(airepisode, ''), COALESCE(provider, ''), COALESCE(providerid, '') FROM episodes "
        "WHERE episodeid=?"));
    q.bind(0, episodeID);
    // An episode id that is not stored adds an empty block to the log.
    if (!q.next()) {
        q.reset();
        return QString();
    }
    std::array<QString, 6> v;
    for (int i = 0; i < 6; ++i)
        v[size_t(i)] = CleanProviderText(q.text(i));
    q.reset();
    return QStringLiteral("\r\nEPISODE DETAILS:\r\n     Show: '") + v[0] +
           QStringLiteral("'\r\n     Title: '") + v[1] + QStringLiteral("'\r\n     Season: ") + v[2] +
           QStringLiteral("\r\n     Episode: ") + v[3] + QStringLiteral("\r\n\r\n     Source: ") + v[4] +
           QStringLiteral("\r\n     ShowID: ") + v[5] + QStringLiteral("\r\n");
}

bool addEpisode(AutoDetectContext& c, qint64 episodeID, qint64 fileID) {
    Store& store = c.store;
    // The clean file name uses the user's format string with the DVD-order and
    // continuous-numbering choices of the context.
    const QString cleanName =
        BuildFileName(store, c.Language, c.prefs, c.prefs.FileNameFormatString, episodeID, false, c.DVDOrder,
                      c.ContinuousNumbering, false, false);
    const std::optional<int> row = NextEntryRow(store);
    // Without a free row number nothing is inserted, and the function reports failure.
    if (!row)
        return false;
    StoreStatement& insert = store.kept(store.queryText(StoreQuery::SQLAddRenameEpisode));
    insert.bind(":episodeid", episodeID);
    insert.bind(":dvdorder", qint64(c.DVDOrder ? 1 : 0));
    insert.bind(":continiousnumbering", qint64(c.ContinuousNumbering ? 1 : 0));
    insert.bind(":gridtext", QStringLiteral(""));
    insert.bind(":cleanfilename", NonNullText(cleanName));
    insert.bind(":row", qint64(*row));
    insert.bind(":fileid", fileID);
    if (!insert.exec())
        return false;
    // The details end the file's log, which AutoDetectFile gathers.
    c.FileLog->Text += episodeDetails(store, episodeID);
    // Succeeds only when both the log write and the commit succeed.
    return WritePendingFileLog(c) && store.commit();
}

// Whether the show has a row of its own; a show reached through a stored link may have none yet.
bool showCached(Store& store, const QString& provider, qint64 providerID) {
    StoreStatement& q =
        store.kept(QStringLiteral("SELECT 1 FROM tvshows WHERE provider=? AND providerid=? LIMIT 1"));
    q.bind(0, provider);
    q.bind(1, providerID);
    const bool cached = q.next();
    q.reset();
    return cached;
}

} // namespace

void AutoDetectFile(AutoDetectContext& context, const QString& FileName, qint64 FileID) {
    AutoDetectContext& c = context;
    // The scope is created first, so every return below, including the empty-name one, ends by
    // writing the gathered log.
    const PendingLogScope pending(c, FileID);
    const FileLog log(c, FileID);
    QString provider;
    qint64 providerID = -1;
    QString title;
    int season = 0;
    int episode = 0;
    if (FileName.isEmpty())
        return;

    const bool detected =
        DetectShowSeasonEpisode(FileName, title, season, episode, c.prefs.AutoDetectCurrentShowOnly);

    // In selected-show-only mode the show comes from CurrentShowID, and the detected title is
    // replaced by the cached show's lower-cased title. With no usable current show, provider and
    // id are cleared, so the title search below runs instead.
    if (detected && c.prefs.AutoDetectCurrentShowOnly) {
        if (c.CurrentShowID == -1 || !LongShowIDToProvider(c.CurrentShowID, provider, providerID)) {
            provider.clear();
            providerID = -1;
            log.file(QStringLiteral("\r\nSEARCH SELECTED SHOW ONLY: No Show Selected"));
        } else {
            bool found = false;
            title = currentShowTitle(c, provider, providerID, found);
            log.file(found ? QStringLiteral("SEARCH SELECTED SHOW ONLY: Found '") + CleanProviderText(title) +
                                 QLatin1Char('\'')
                           : QStringLiteral("SEARCH SELECTED SHOW ONLY: Error Finding Show"));
        }
    }

    // Both separators count; the later one wins. When neither is found, max is -1 and mid(0) keeps
    // the whole name.
    const qsizetype slash =
        std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    log.window(QStringLiteral("\r\n") + Dashes + QStringLiteral("\r\nFILE: ") +
               CleanProviderText(FileName.mid(slash + 1)) + QStringLiteral("\r\n") + Dashes);
    log.file(QStringLiteral("\r\nAUTODETECT LOG:\r\n"));

    if (!detected) {
        log.window(QStringLiteral("DETECTION : FAILED to Detect TV Show."));
        log.file(QStringLiteral("ERROR - AutoDetect could not determine Show, Season, or Episode"));
        return;
    }
    const QString shownTitle = CleanProviderText(title);
    log.window(QStringLiteral("DETECTION : Possible TV Show, Season and Episode Detected\r\n  Show    : ") +
               shownTitle + QStringLiteral("\r\n  Season  : ") + QString::number(season) +
               QStringLiteral("\r\n  Episode : ") + QString::number(episode));
    log.file(QStringLiteral("DETECTION:\r\n    Show : '") + shownTitle +
             QStringLiteral("'\r\n    Season : ") + QString::number(season) +
             QStringLiteral("\r\n    Episode : ") + QString::number(episode));
    // Stored with the file's log.
    c.FileLog->DetectedTitle = NonNullText(title);

    if (provider.isEmpty() || providerID == -1) {
        // A second pass with the flag set runs only when the first pass finds nothing.
        ShowMatch match = FindShowForTitle(c, title, false, FileID);
        if (!match.Found)
            match = FindShowForTitle(c, title, true, FileID);
        if (!match.Found) {
            log.file(QStringLiteral("ERROR - Could not find TV Show and/or Episode info"));
            log.window(QStringLiteral(">> FAIL -- Could not find needed Season+Episode info"));
            return;
        }
        provider = match.Provider;
        providerID = match.ProviderID;
    }
    // This guards against a match that came back with an empty provider or a negative id.
    if (provider.isEmpty() || providerID < 0) {
        log.file(QStringLiteral("ERROR - AutoDetect did not find a valid Data Provider or Show ID"));
        return;
    }

    qint64 episodeID = findEpisode(c, provider, providerID, season, episode);
    if (episodeID < 0) {
        log.window(
            QStringLiteral("OHOH - Unable to find particular Season/Episode for this Show - Trying to update "
                           "local info"));
        QString failure;
        // No request is repeated within one intake. A show whose fetch already failed gets its
        // earlier failure line again, and a show whose episodes were already updated gets a note
        // instead. Only otherwise is the show fetched, episodes only when its row is cached.
        if (FetchFailedInIntake(c, provider, providerID)) {
            failure = FetchFailedBeforeLine(c, provider, providerID);
        } else if (EpisodesUpdatedInIntake(c, provider, providerID)) {
            log.window(EpisodesUpdatedBeforeText());
            log.file(EpisodesUpdatedBeforeText());
        } else {
            FetchShowOnce(c, provider, providerID,
                          // Without the show's row the file would be named without its show.
                          showCached(c.store, provider, providerID) ? fetchEpisodesOnly
                                                                    : fetchShowAndEpisodes,
                          &failure);
        }
        if (!failure.isEmpty()) {
            log.window(failure);
            log.file(failure);
        }
        // The lookup runs again whichever branch was taken, since another file of the intake may
        // have filled the cache already.
        episodeID = findEpisode(c, provider, providerID, season, episode);
        if (episodeID < 0) {
            log.window(QStringLiteral(
                "FAIL - After update, still unable to find particular Season/Episode for this Show"));
            log.file(
                QStringLiteral("EPISODE MISSING - Found show, but we could not find this particular episode "
                               "(Season ") +
                QString::number(season) + QStringLiteral(", Episode ") + QString::number(episode) +
                QLatin1Char(')'));
            return;
        }
    }

    // Without the Selected lists the file gets no entry, and no line about it is logged.
    if (!c.Lists)
        return;
    const EpisodeInLists listed = c.Lists->CountEpisodeInLists(episodeID);
    // When counting fails the call ends with no entry and no extra log line.
    if (!listed.Ok)
        return;
    // Direct entries and entries linked through a merge both count as duplicates; the suffix marks
    // the merged case.
    if (listed.Direct + listed.Linked > 0) {
        const QString merged = listed.Linked > 0 ? QStringLiteral(" (merged to another episode)") : QString();
        log.window(
            QStringLiteral(
                "FAIL - DUPLICATE EPISODE - This episode is already in the \"Selected Episodes\" list") +
            merged);
        log.file(QStringLiteral("DUPLICATE - This episode (Season ") + QString::number(season) +
                 QStringLiteral(", Episode ") + QString::number(episode) +
                 QStringLiteral(") is already in your list") + merged);
        return;
    }
    // A failed insert or commit adds no window line; only success is announced.
    if (addEpisode(c, episodeID, FileID))
        log.window(QStringLiteral(">> SUCCESS -- Episode added and linked to file"));
}
