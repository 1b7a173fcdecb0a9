#pragma once

// The TVMaze client: English data only, no key. Every operation answers 0 or false at once, without
// a request, for any language but "en".

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class Store;

// Searches shows by name; the rows go to `searchresults` (committed). The number of rows built.
int TVMazeSearch(Store& store, const QString& SearchText, const QString& Language);
// Fetches the show's details into `tvshows`, fills missing artwork from TheTVDB when the fallback is
// on, and downloads the missing pictures. False, with nothing written, when the reply is no show: a
// status other than 2xx, not the show asked for (an error object of TVMaze's, say), or no name.
bool TVMazeGetShow(Store& store, const QString& Language, qint64 ProviderID);
// Fetches the whole episode list in one request. True when at least one episode was stored (they are
// stamped when there is more than one); a reply other than a 2xx JSON list, or a list of items none of
// which is an episode with an id, writes nothing. Items that are no episode are skipped.
bool TVMazeGetEpisodes(Store& store, const QString& Language, qint64 ProviderID);
// TVMazeGetShow, then the episodes only when it succeeded; true when both did.
bool TVMazeGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID);

// Stores an episode list reply of the show in one statement with one commit, and stamps the show's
// episodes as fetched (no commit) when the reply was a list and its episodes were stored. parsed is
// false when nothing was stored: the reply was no list, its items held no episode, or the store
// refused the rows.
struct TVMazeEpisodeResult {
    bool parsed = false;
    int stored = 0;
};
TVMazeEpisodeResult StoreTVMazeEpisodes(Store& store, const QByteArray& Reply, qint64 ProviderID);
