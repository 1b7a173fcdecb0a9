#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where the three providers are reached, and the program's API keys. The keys come only from the
// environment; they are never stored, shown or logged.
struct ProviderConfig {
    // Base addresses without a trailing "/"; the clients append their paths.
    QString tvdbApiUrl;
    QString tvdbWebUrl;
    QString tmdbApiUrl;
    QString tmdbImageUrl;
    QString tmdbWebUrl;
    QString tvmazeApiUrl;

    QString tvdbApiKey; // empty: TheTVDB is not asked
    QString tmdbApiKey; // empty: TMDB is not asked
};

// The public hosts, each replaced by its TALLOWMERE_*_URL variable when that holds an http or https
// address (http only for a loopback host, else it becomes https); an unusable value leaves the
// default. The keys are TALLOWMERE_TVDB_API_KEY and TALLOWMERE_TMDB_API_KEY.
ProviderConfig LoadProviderConfig(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The non-empty API keys of the environment, for redaction.
QStringList ConfiguredApiKeys(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The addresses and keys the clients use: loaded from the environment at first use; tests replace it.
const ProviderConfig& CurrentProviderConfig();
void SetProviderConfig(const ProviderConfig& config);
