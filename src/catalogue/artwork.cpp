/*
 * Maps a show and artwork kind to its cached JPEG path, and fills that cache. kindInfo gives each
 * kind its folder, file word and tvshows column, and the file-name functions build the path from
 * the provider name and show number. DownloadArtwork reads the kind's URL from the show's first
 * tvshows row through the store's HelperQuery and passes it to DownloadFile, which downloads only
 * when the file is absent.
 */
#include "catalogue/artwork.h"

#include "catalogue/https.h"
#include "catalogue/identities.h"
#include "catalogue/store.h"
#include "services/fileutils.h"

#include <QSqlQuery>

namespace {

struct KindInfo {
    // Points at the global folder string, so the value InitDatabaseHelper sets later is the one
    // read here.
    const QString* folder;
    const char* word;
    const char* column;
};

bool kindInfo(TArtworkKind kind, KindInfo& info) {
    switch (kind) {
    case akFanart:
        info = {&FanartPath, "fanart", "backdropurl"};
        return true;
    case akBanner:
        info = {&BannersPath, "banner", "bannerurl"};
        return true;
    case akPoster:
        info = {&PostersPath, "poster", "posterurl"};
        return true;
    }
    // Reached for a value outside the three enumerators, which callers then treat as no file name.
    return false;
}

} // namespace

QString ArtworkFileNameFor(int ProviderNumber, TArtworkKind Kind, qint64 ProviderID) {
    KindInfo info;
    const QString provider = ProviderNumberToName(ProviderNumber);
    if (!kindInfo(Kind, info) || provider.isEmpty() || ProviderID < 0 || info.folder->isEmpty())
        return QString();
    // Example: provider name "TMDB", show 1399 and kind fanart, with the folder ".../Fanart", give
    // ".../Fanart/TMDB-1399-fanart.jpg".
    return AddTrailingPathDelimiter(*info.folder) + provider + u'-' + QString::number(ProviderID) + u'-' +
           QLatin1String(info.word) + QStringLiteral(".jpg");
}

QString ArtworkFileName(TArtworkKind Kind, qint64 LongShowID) {
    int provider = ProviderNone;
    qint64 id = -1;
    if (!DecodeLongShowID(LongShowID, provider, id))
        return QString();
    return ArtworkFileNameFor(provider, Kind, id);
}

bool DownloadArtwork(Store& store, TArtworkKind Kind, qint64 LongShowID) {
    QString provider;
    qint64 id = -1;
    KindInfo info;
    if (!LongShowIDToProvider(LongShowID, provider, id) || !kindInfo(Kind, info))
        return false;

    QSqlQuery& q = store.HelperQuery();
    // The query does not filter on language, so LIMIT 1 takes whichever language row comes first.
    // Only the kind's column is read.
    q.prepare(QStringLiteral("SELECT backdropurl, posterurl, bannerurl, tvdbid, language FROM tvshows "
                             "WHERE providerid=:providerid AND provider=:provider LIMIT 1;"));
    q.bindValue(QStringLiteral(":providerid"), id);
    q.bindValue(QStringLiteral(":provider"), provider);
    QString url;
    if (q.exec() && q.next())
        url = q.value(QLatin1String(info.column)).toString();
    q.finish();
    if (url.isEmpty())
        return false;
    return DownloadFile(url, ArtworkFileName(Kind, LongShowID));
}

void DownloadAllArtwork(Store& store, qint64 LongShowID) {
    for (TArtworkKind kind : {akFanart, akBanner, akPoster})
        DownloadArtwork(store, kind, LongShowID);
}

void DownloadShowArtwork(Store& store, int ProviderNumber, qint64 ProviderID) {
    DownloadAllArtwork(store, EncodeLongShowID(ProviderNumber, ProviderID));
}

bool DownloadFile(const QString& URL, const QString& FileName) {
    if (URL.isEmpty() || FileName.isEmpty())
        return false;
    if (FileExistsLong(FileName))
        return true;
    // Success needs both a non-empty reply and the file existing on disk afterwards.
    const QString reply = HttpsRequest(URL, QString(), QString(), QString(), false, FileName);
    return !reply.isEmpty() && FileExistsLong(FileName);
}
