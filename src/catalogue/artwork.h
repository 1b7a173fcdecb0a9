#pragma once

// The artwork cache: one JPEG file per provider show and kind in the data folder's "Fanart",
// "Banners" and "Posters" folders, downloaded once from the addresses of the show's row.

#include <QString>
#include <QtGlobal>

class Store;

enum TArtworkKind : int {
    akFanart = 1,
    akBanner = 2,
    akPoster = 3,
};

// The kind's folder + "/" + provider name + "-" + show number + "-" + kind word + ".jpg". Empty for
// another kind, a number that names no provider, a negative show number, or a kind folder that has
// not been set.
QString ArtworkFileNameFor(int ProviderNumber, TArtworkKind Kind, qint64 ProviderID);
// ArtworkFileNameFor of the decoded long show id; empty for an id that does not decode.
QString ArtworkFileName(TArtworkKind Kind, qint64 LongShowID);

// Downloads the picture of the kind from the address stored for the show (its first row in any
// language) unless its file exists. True when the file exists afterwards.
bool DownloadArtwork(Store& store, TArtworkKind Kind, qint64 LongShowID);
// DownloadArtwork for fanart, banner and poster.
void DownloadAllArtwork(Store& store, qint64 LongShowID);
void DownloadShowArtwork(Store& store, int ProviderNumber, qint64 ProviderID);

// True when FileName exists (nothing is downloaded then) or the picture at URL was written to it.
bool DownloadFile(const QString& URL, const QString& FileName);
