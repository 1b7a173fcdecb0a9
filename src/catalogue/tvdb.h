#pragma once

// The TheTVDB client (API v2): a login with the program's key gives a bearer token for the run;
// searches, show details and the paged episode list. Without TALLOWMERE_TVDB_API_KEY nothing is sent.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class Store;

// Logs in unless a token is held (or Force). True when a token is held afterwards. The token is
// refused when it holds a control character.
bool TVDBLogin(bool Force);
// The search text for the `name` query key: ASCII letters and digits stay, other ASCII characters
// become "%20" (runs of them one "%20"), and the bytes of other characters are percent-encoded.
QString TVDBEncodeQuery(const QString& Text);

// Searches shows by name; the rows go to `searchresults` (committed). The number of rows built.
int TVDBSearch(Store& store, const QString& SearchText, const QString& Language);
// Fetches the show's details into `tvshows` and downloads the missing pictures. False, with nothing
// written, when no token could be had or the reply is no show (a status other than 2xx, TheTVDB's
// error member, not the show asked for, no series name). Each client notes why it failed
// (NoteProviderFailure).
bool TVDBGetShow(Store& store, const QString& Language, qint64 ProviderID);
// Fetches the episode list page by page, each page stored in one statement with one commit. A page
// that fails (a status other than 2xx, no `data` list, an item that is no episode with an id) ends the
// fetch unstamped, nothing of it stored; the pages before it stay stored. True when the last page came
// and at least one episode was stored; the episodes are then stamped.
bool TVDBGetEpisodes(Store& store, const QString& Language, qint64 ProviderID);
// TVDBGetShow, then the episodes only when it succeeded; true when both did.
bool TVDBGetShowAndEpisodes(Store& store, const QString& Language, qint64 ProviderID);

// One episode page reply: its episodes stored (continuous numbers go on from Count, which grows by
// the page's items) and whether it was the last page.
struct TVDBPageResult {
    bool parsed = false;   // JSON with the expected shape
    bool stored = true;    // false when the store refused the page
    bool lastPage = false; // parsed, and no next link
    int episodes = 0;      // episodes of the page that were stored
};
TVDBPageResult StoreTVDBEpisodePage(Store& store, const QByteArray& Reply, const QString& Language,
                                    qint64 ProviderID, int& Count);
