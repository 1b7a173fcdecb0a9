/*
 * Completes a show's empty artwork URLs from TheTVDB's row for the same show.
 * FillMissingArtworkFromTVDB reads the show's own row, then the TVDB row for its tvdbid, fetching
 * that show with TVDBGetShow when the row is missing. It copies TVDB URLs only into the empty
 * slots, writes all three URLs back and commits.
 */
#include "catalogue/artworkfallback.h"

#include "catalogue/providerfailure.h"
#include "catalogue/store.h"
#include "catalogue/tvdb.h"

#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace {

struct Artwork {
    QString backdropurl;
    QString posterurl;
    QString bannerurl;
    qint64 tvdbid = -1;
};

// Stored as the empty text, never NULL, as the show writer does.
QString column(const QSqlQuery& q, int index) {
    const QString value = q.value(index).toString().trimmed();
    // A null result is replaced by a non-null empty string, so the value later bound to the UPDATE
    // is empty text rather than NULL.
    return value.isNull() ? QStringLiteral("") : value;
}

std::optional<Artwork> readArtwork(Store& store, const QString& provider, qint64 providerID,
                                   const QString& language) {
    QSqlQuery q = store.newQuery();
    q.prepare(QStringLiteral("SELECT backdropurl, posterurl, bannerurl, tvdbid FROM tvshows "
                             "WHERE provider=? AND providerid=? AND language=? LIMIT 1"));
    q.addBindValue(provider);
    q.addBindValue(providerID);
    q.addBindValue(language);
    if (!q.exec() || !q.next())
        return std::nullopt;
    Artwork a;
    a.backdropurl = column(q, 0);
    a.posterurl = column(q, 1);
    a.bannerurl = column(q, 2);
    bool ok = false;
    a.tvdbid = q.value(3).toLongLong(&ok);
    // A NULL or non-numeric tvdbid becomes -1, which the caller treats as no TheTVDB number.
    if (!ok)
        a.tvdbid = -1;
    return a;
}

void fillEmpty(QString& own, const QString& tvdb) {
    if (own.isEmpty())
        own = tvdb;
}

} // namespace

void FillMissingArtworkFromTVDB(Store& store, const QString& Provider, const QString& Language,
                                qint64 ProviderID) {
    const QString tvdb = QStringLiteral("TVDB");
    std::optional<Artwork> own = readArtwork(store, Provider, ProviderID, Language);
    // A tvdbid of 0 or below counts as no TheTVDB number, and nothing is written.
    if (!own || own->tvdbid <= 0)
        return;
    std::optional<Artwork> other = readArtwork(store, tvdb, own->tvdbid, Language);
    if (!other) {
        // Quiet: a failure of TheTVDB here is none of the show's own provider, whose note stays.
        const std::optional<QString> ownNote = TakeProviderFailure();
        const bool fetched = TVDBGetShow(store, Language, own->tvdbid);
        TakeProviderFailure();
        if (ownNote)
            NoteProviderFailure(*ownNote);
        if (!fetched)
            return;
        other = readArtwork(store, tvdb, own->tvdbid, Language);
        if (!other)
            return;
    }
    fillEmpty(own->backdropurl, other->backdropurl);
    fillEmpty(own->posterurl, other->posterurl);
    fillEmpty(own->bannerurl, other->bannerurl);
    // All three columns are written back, including those already filled, which keep their own
    // values.
    store.exec(QStringLiteral("UPDATE tvshows SET bannerurl=?, posterurl=?, backdropurl=? "
                              "WHERE provider=? AND providerid=? AND language=?"),
               {own->bannerurl, own->posterurl, own->backdropurl, Provider, ProviderID, Language});
    store.commit();
}
