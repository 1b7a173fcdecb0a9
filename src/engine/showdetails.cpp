/*
 * Reads a show's stored row for the details panel and turns it into the panel's texts.
 * LoadShowDetails decodes the long show id into provider and number and prefers the fresh row that
 * the store's shared select returns. It fetches the show data when no fresh row is stored or a
 * download is forced, and falls back to the row stored whatever its age when that fetch fails. The
 * remaining functions only build texts: ShowDetailsTextsFor fills the panel from a row,
 * EmptyShowDetailsTexts gives the placeholder state, and CopiedIDNotification words the notice
 * shown after the id is copied.
 */
#include "engine/showdetails.h"

#include "catalogue/dispatch.h"
#include "catalogue/identities.h"
#include "catalogue/store.h"
#include "engine/asciicase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Binds the three named values, runs the prepared query and takes only its first row. Columns are
// read by name, so the column order of the statement does not matter. The result is empty when
// execution fails or no row comes back.
std::optional<ShowDetailsRow> readShow(QSqlQuery& q, const QString& Provider, qint64 ProviderID,
                                       const QString& Language) {
    q.bindValue(QStringLiteral(":providerid"), ProviderID);
    q.bindValue(QStringLiteral(":provider"), Provider);
    q.bindValue(QStringLiteral(":language"), Language);
    std::optional<ShowDetailsRow> row;
    if (q.exec() && q.next()) {
        const QSqlRecord r = q.record();
        const auto column = [&](const char* name) { return r.value(QLatin1String(name)).toString(); };
        row =
            ShowDetailsRow{column("name"),   column("nameyear"),     column("firstaired"), column("network"),
                           column("status"), column("providerlink"), column("overview")};
    }
    // finish releases the result set so that the prepared query can be bound and run again;
    // ReadFreshShow takes this query from the store rather than making its own.
    q.finish();
    return row;
}

} // namespace

std::optional<ShowDetailsRow> ReadFreshShow(Store& store, const QString& Provider, qint64 ProviderID,
                                            const QString& Language) {
    // Whether a row counts as fresh is decided by the store's SQLTVShowSelect statement, not here.
    return readShow(store.query(StoreQuery::SQLTVShowSelect), Provider, ProviderID, Language);
}

std::optional<ShowDetailsRow> ReadStoredShow(Store& store, const QString& Provider, qint64 ProviderID,
                                             const QString& Language) {
    QSqlQuery q = store.newQuery();
    // Same parameters as the fresh select but with no freshness condition, so a stale row still
    // comes back; a failed prepare yields nothing.
    if (!q.prepare(QStringLiteral("SELECT * FROM tvshows WHERE providerid=:providerid AND provider=:provider "
                                  "AND language=:language")))
        return std::nullopt;
    return readShow(q, Provider, ProviderID, Language);
}

std::optional<ShowDetailsRow> LoadShowDetails(Store& store, qint64 LongShowID, const QString& Language,
                                              bool ForceDownload, QList<ProviderFailure>* Failures) {
    QString provider;
    qint64 number = -1;
    // A long id that does not decode gives nothing before the store is touched.
    if (!LongShowIDToProvider(LongShowID, provider, number))
        return std::nullopt;
    // Without ForceDownload a fresh row is returned with no fetch at all; the row is read a second
    // time for the return value.
    if (!ForceDownload && ReadFreshShow(store, provider, number, Language))
        return ReadFreshShow(store, provider, number, Language);
    // Only the show data is fetched (fetchShowOnly); on success the newly stamped row is read
    // through the fresh select.
    if (FetchShow(store, provider, Language, fetchShowOnly, number))
        return ReadFreshShow(store, provider, number, Language);
    // The failures are taken right after the failed fetch, before the fallback read.
    if (Failures)
        *Failures = LastProviderFailures();
    return ReadStoredShow(store, provider, number, Language);
}

QString ShowStatusText(const QString& Status) {
    // The match is on the ASCII upper-cased status, and END is tested first. So "Ended" gives
    // "(Ended)" and "Continuing" gives "(Running)", while any other status, or an empty one, gives
    // an empty text.
    const QString upper = AsciiUpper(Status);
    if (upper.contains(QLatin1String("END")))
        return QStringLiteral("(Ended)");
    if (upper.contains(QLatin1String("CONT")))
        return QStringLiteral("(Running)");
    return QString();
}

QString ShowTitleCaption(const QString& Name, bool StripColon) {
    // Removes from a copy, so Name itself is untouched: "Show: Part 2" becomes "Show Part 2".
    return StripColon ? QString(Name).remove(QLatin1Char(':')) : Name;
}

ShowDetailsTexts EmptyShowDetailsTexts() {
    ShowDetailsTexts t;
    t.Title = QStringLiteral("Nothing Selected or Data Incomplete");
    t.FirstAired = t.Network = t.Status = QStringLiteral("---");
    t.Overview = QStringLiteral("(no overview)");
    t.OverviewIsPlaceholder = true;
    // Both link captions get a single blank rather than an empty text; ShowPageURL and
    // ProviderIDText stay empty in the returned value.
    t.ProviderPageCaption = t.CopyIDCaption = QStringLiteral(" ");
    t.LinksEnabled = false;
    return t;
}

ShowDetailsTexts ShowDetailsTextsFor(const ShowDetailsRow& Row, const QString& ProviderName,
                                     qint64 ProviderID, bool StripColon) {
    ShowDetailsTexts t;
    t.Title = ShowTitleCaption(Row.name, StripColon);
    t.FirstAired = Row.firstaired;
    t.Network = Row.network;
    t.Status = ShowStatusText(Row.status);
    t.Overview = Row.overview;
    t.OverviewIsPlaceholder = false;
    t.ProviderPageCaption = QStringLiteral("Open ") + ProviderName + QStringLiteral(" page");
    t.CopyIDCaption = QStringLiteral("Copy ") + ProviderName + QStringLiteral(" ID");
    t.LinksEnabled = true;
    t.ShowPageURL = Row.providerlink;
    // With provider name P and id 42 this is "P:42", the text that CopiedIDNotification later
    // shows in parentheses.
    t.ProviderIDText = ProviderName + QLatin1Char(':') + QString::number(ProviderID);
    return t;
}

CopiedIDNotice CopiedIDNotification(const QString& TitleCaption, const QString& ProviderIDText) {
    return {QStringLiteral("Copied the ID of \"") + TitleCaption + QStringLiteral("\" to your clipboard"),
            QLatin1Char('(') + ProviderIDText + QLatin1Char(')')};
}
