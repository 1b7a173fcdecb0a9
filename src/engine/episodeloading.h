#pragma once

// Loading a show's episodes: the local-use check, the fetch of stale episodes, the numbering of what
// is stored, the forced refresh and the history row written after a load.

#include "catalogue/providerfailure.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class Store;

struct NumberingOptions {
    // IgnoreSeason0ForEpisodes: only episodes whose aired and DVD seasons are both not 0 count for
    // the number widths.
    bool IgnoreSeason0 = false;
    // The episodes were just fetched completely: lastupdated_episodes gets the current UTC date and
    // time. Without it the stamp stays as it was, so a failed download is never marked fresh.
    bool StampEpisodes = false;
};

// Numbers the show's episodes in Language: integer aired and DVD numbers, continuous numbers across
// the seasons (specials keep their own), the six number widths of the show row and, for every row of
// the show whose first air date is "unknown", the earliest known date of its episodes. One
// transaction; equal numbers are ordered by episode id. False (nothing changed) on failure.
bool PostProcessEpisodes(Store& store, const QString& Provider, qint64 ProviderID, const QString& Language,
                         const NumberingOptions& Options);

// True when the show's stored episodes in Language are newer than the provider's last change.
bool UseLocalEpisodes(Store& store, const QString& Provider, qint64 ProviderID, const QString& Language);

struct EpisodeLoadSettings {
    QString Language;
    bool YearFromFirstEpisode = false; // TVShowYearFirstSeasonFirstEpisode
    bool IgnoreSeason0 = false;        // IgnoreSeason0ForEpisodes
};

struct EpisodeLoadOutcome {
    bool Valid = false;              // the show id split into a provider and a show number
    bool UsedLocal = false;          // the stored episodes were fresh: no fetch, no numbering
    bool FetchCompleted = false;     // the fetch got all the episodes
    QList<ProviderFailure> Failures; // why the fetch failed, when it did
    bool YearUpdated = false;        // the first air date was taken from season 1 episode 1
    bool Numbered = false;
    QString Provider;
    qint64 ProviderID = -1;
};

// The local-use check; when it fails, the fetch of the episodes (FetchShow, episodes only), the year
// from season 1 episode 1 when asked, and the numbering, also after a failed fetch.
EpisodeLoadOutcome UpdateEpisodesIfNeeded(Store& store, qint64 ShowID, const EpisodeLoadSettings& Settings);

// Marks the show's cached data in Language as outdated (all three stamps 0) and commits.
bool ForceRefreshEpisodes(Store& store, const QString& Provider, qint64 ProviderID, const QString& Language);

// Writes the show's history row (its name with year + " [" + provider + "]") and commits. False when
// the show has no stored row or the store fails; the callers ignore it.
bool WriteHistoryRow(Store& store, const QString& Provider, qint64 ProviderID);
