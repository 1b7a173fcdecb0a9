/*
 * Turns provider failures into notification text. ProviderFailureLines builds one line per
 * failure. ProviderFailureReport gathers the lines of several calls, posts them as one
 * notification, and then starts empty again.
 */
#include "engine/providernotice.h"

#include "engine/cleantext.h"
#include "services/notify.h"

QStringList ProviderFailureLines(ProviderAction Action, const QList<ProviderFailure>& Failures,
                                 bool ShowingStored) {
    // The last branch also covers AutoDetectUpdate, so each of the four actions gets exactly one
    // phrase.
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
        // When the cleaned reason is empty the parentheses are left out; provider "P" with no
        // reason on a search gives "P: the search failed."
        QString line = f.Provider + QStringLiteral(": ") + what +
                       (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')) +
                       QLatin1Char('.');
        // For an AutoDetect update the pointer to its log replaces the ShowingStored sentence,
        // whatever ShowingStored says.
        if (Action == ProviderAction::AutoDetectUpdate)
            line += QStringLiteral(" The AutoDetect log (F3) names the files.");
        else if (ShowingStored && Action != ProviderAction::Search)
            line += QStringLiteral(" Showing what was stored.");
        lines << line;
    }
    return lines;
}

void ProviderFailureReport::add(ProviderAction Action, const QList<ProviderFailure>& Failures,
                                bool ShowingStored) {
    m_lines << ProviderFailureLines(Action, Failures, ShowingStored);
}

void ProviderFailureReport::notify() {
    if (m_lines.isEmpty())
        return;
    Notify(QStringLiteral("Download failed"), m_lines.join(QLatin1Char('\n')));
    // Clearing after posting keeps the next notify from repeating these lines.
    m_lines.clear();
}
