#pragma once

// The notification that tells the user a provider failed: one per failed action, a line per failed
// request with the provider and its reason. Window-free.

#include "catalogue/providerfailure.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class ProviderAction { Search, ShowDetails, EpisodeList, AutoDetectUpdate };

// For example "TMDB: the episode list could not be loaded (HTTP 429). Showing what was stored."
// ShowingStored adds the last sentence (not for a search); an update of auto-detection points to its
// log instead.
QStringList ProviderFailureLines(ProviderAction Action, const QList<ProviderFailure>& Failures,
                                 bool ShowingStored);

// The failures of one user action, gathered while it runs (a Force Refresh loads the show and then
// its episodes) and told together when it ends.
class ProviderFailureReport {
public:
    void add(ProviderAction Action, const QList<ProviderFailure>& Failures, bool ShowingStored);
    // One "Download failed" notification of the lines added since the last one; nothing without any.
    void notify();

private:
    QStringList m_lines;
};
