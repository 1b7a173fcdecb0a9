/*
 * Builds the provider addresses and API keys from environment variables and keeps one process-wide
 * copy. LoadProviderConfig reads each address through baseUrl, which falls back to the public host
 * when a variable is blank or unusable, and reads the two keys as trimmed text.
 * CurrentProviderConfig fills the shared slot from the system environment on its first call, and
 * SetProviderConfig overwrites it.
 */
#include "catalogue/providerconfig.h"

#include "catalogue/https.h"

#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcProviderConfig, "tallowmere.providers")

namespace {

QString baseUrl(const QProcessEnvironment& env, const char* variable, const char* defaultUrl) {
    const QString name = QLatin1String(variable);
    const QString value = env.value(name).trimmed();
    if (value.isEmpty())
        return QLatin1String(defaultUrl);
    const QUrl url = RequestUrl(value);
    // A query or fragment is refused because the clients append paths to this text, and those
    // paths would land after them.
    if (!url.isValid() || url.hasQuery() || url.hasFragment()) {
        qCWarning(lcProviderConfig).noquote()
            << name << "is not a usable http or https address; default used";
        return QLatin1String(defaultUrl);
    }
    QString text = url.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// The slot is a function-local static, created on first use. References handed out by
// CurrentProviderConfig keep pointing into it, so they see later SetProviderConfig values.
std::optional<ProviderConfig>& configSlot() {
    static std::optional<ProviderConfig> slot;
    return slot;
}

} // namespace

ProviderConfig LoadProviderConfig(const QProcessEnvironment& env) {
    ProviderConfig config;
    config.tvdbApiUrl = baseUrl(env, "TALLOWMERE_TVDB_API_URL", "https://api.thetvdb.com");
    config.tvdbWebUrl = baseUrl(env, "TALLOWMERE_TVDB_WEB_URL", "https://thetvdb.com");
    config.tmdbApiUrl = baseUrl(env, "TALLOWMERE_TMDB_API_URL", "https://api.themoviedb.org");
    config.tmdbImageUrl = baseUrl(env, "TALLOWMERE_TMDB_IMAGE_URL", "https://image.tmdb.org");
    config.tmdbWebUrl = baseUrl(env, "TALLOWMERE_TMDB_WEB_URL", "https://www.themoviedb.org");
    config.tvmazeApiUrl = baseUrl(env, "TALLOWMERE_TVMAZE_API_URL", "https://api.tvmaze.com");
    config.tvdbApiKey = env.value(QStringLiteral("TALLOWMERE_TVDB_API_KEY")).trimmed();
    config.tmdbApiKey = env.value(QStringLiteral("TALLOWMERE_TMDB_API_KEY")).trimmed();
    return config;
}

QStringList ConfiguredApiKeys(const QProcessEnvironment& env) {
    QStringList keys;
    for (const char* name : {"TALLOWMERE_TVDB_API_KEY", "TALLOWMERE_TMDB_API_KEY"}) {
        const QString key = env.value(QLatin1String(name)).trimmed();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

const ProviderConfig& CurrentProviderConfig() {
    if (!configSlot())
        configSlot() = LoadProviderConfig();
    return *configSlot();
}

void SetProviderConfig(const ProviderConfig& config) {
    configSlot() = config;
}
