#include "engine/providernotice.h"

#include "engine/cleantext.h"
#include "services/notify.h"

#include <QStringList>

ProviderFailureNotice ProviderFailureNotification(ProviderAction Action,
                                                  const QList<ProviderFailure>& Failures,
                                                  bool ShowingStored) {
    const QString what = Action == ProviderAction::Search ? QStringLiteral("the search failed")
                         : Action == ProviderAction::ShowDetails
                             ? QStringLiteral("the show details could not be loaded")
                         : Action == ProviderAction::EpisodeList
                             ? QStringLiteral("the episode list could not be loaded")
                             : QStringLiteral("a TV Show could not be updated for AutoDetect");
    QStringList lines;
    for (const ProviderFailure& f : Failures) {
        // The reason may quote a server's own words.
        const QString reason = CleanProviderText(f.Reason);
        QString line = f.Provider + QStringLiteral(": ") + what +
                       (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')) +
                       QLatin1Char('.');
        if (Action == ProviderAction::AutoDetectUpdate)
            line += QStringLiteral(" The AutoDetect log (F3) names the files.");
        else if (ShowingStored && Action != ProviderAction::Search)
            line += QStringLiteral(" Showing what was stored.");
        lines << line;
    }
    return {QStringLiteral("Download failed"), lines.join(QLatin1Char('\n'))};
}

void NotifyProviderFailures(ProviderAction Action, const QList<ProviderFailure>& Failures,
                            bool ShowingStored) {
    if (Failures.isEmpty())
        return;
    const ProviderFailureNotice notice = ProviderFailureNotification(Action, Failures, ShowingStored);
    Notify(notice.Title, notice.Message);
}
