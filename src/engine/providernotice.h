#pragma once

// The notification that tells the user a provider failed: one per failed action, a line per provider
// with its reason. Window-free.

#include "catalogue/providerfailure.h"

#include <QList>
#include <QString>

enum class ProviderAction { Search, ShowDetails, EpisodeList, AutoDetectUpdate };

struct ProviderFailureNotice {
    QString Title;
    QString Message;
};

// For example "TMDB: the episode list could not be loaded (HTTP 429). Showing what was stored."
// ShowingStored adds the last sentence (not for a search); an update of auto-detection points to its
// log instead.
ProviderFailureNotice ProviderFailureNotification(ProviderAction Action,
                                                  const QList<ProviderFailure>& Failures, bool ShowingStored);

// Notifies the failures of one action; nothing when there are none.
void NotifyProviderFailures(ProviderAction Action, const QList<ProviderFailure>& Failures,
                            bool ShowingStored);
