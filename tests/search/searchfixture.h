#pragma once

#include "catalogue/dispatch.h"
#include "catalogue/providerconfig.h"
#include "support/fakehttpserver.h"

// Points every provider address at a fake server on 127.0.0.1, with keys, so that whatever a test
// makes the program fetch stays on this machine and is counted.
inline bool useFakeProviders(testsupport::FakeHttpServer& server) {
    if (!server.listen())
        return false;
    ProviderConfig config;
    config.tvdbApiUrl = server.url(QStringLiteral("/tvdb"));
    config.tvdbWebUrl = server.url(QStringLiteral("/tvdbweb"));
    config.tmdbApiUrl = server.url(QStringLiteral("/tmdb"));
    config.tmdbImageUrl = server.url(QStringLiteral("/tmdbimg"));
    config.tmdbWebUrl = server.url(QStringLiteral("/tmdbweb"));
    config.tvmazeApiUrl = server.url(QStringLiteral("/tvmaze"));
    config.tvdbApiKey = QStringLiteral("tvdb-key");
    config.tmdbApiKey = QStringLiteral("tmdb-key");
    SetProviderConfig(config);
    return true;
}
