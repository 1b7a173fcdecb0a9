#pragma once

// Why a provider operation failed, kept for the message that tells the user. A client notes the
// reason where it gives up; the search and fetch dispatch takes the note of each client it called.

#include <QString>

#include <optional>

struct ProviderFailure {
    QString Provider; // "TVDB", "TMDB", "TVMAZE"
    QString Reason;   // "HTTP 429", "unexpected reply", ...; empty when none is known

    friend bool operator==(const ProviderFailure&, const ProviderFailure&) = default;
};

// The reason of a 2xx reply that is not what was asked for.
inline const QString UnexpectedReplyReason = QStringLiteral("unexpected reply");

// Notes why the running client operation gives up; a later note replaces an earlier one.
void NoteProviderFailure(const QString& Reason);
// The note of the running operation, cleared; nothing when the operation noted no failure.
std::optional<QString> TakeProviderFailure();
