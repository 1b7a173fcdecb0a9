#include "catalogue/dispatch.h"

#include "catalogue/providerconfig.h"
#include "catalogue/store.h"

#include <optional>

// Placeholder until the provider clients land: nothing is asked, nothing is found.

namespace {
std::optional<ProviderConfig>& configSlot() {
    static std::optional<ProviderConfig> slot;
    return slot;
}
} // namespace

const ProviderConfig& CurrentProviderConfig() {
    if (!configSlot())
        configSlot() = LoadProviderConfig();
    return *configSlot();
}

void SetProviderConfig(const ProviderConfig& config) {
    configSlot() = config;
}

int SearchShows(Store&, const QString&, TProviderSet, const QString&, bool) {
    return 0;
}

bool FetchShowByLongID(Store&, const QString&, TFetchMode, qint64) {
    return false;
}

bool FetchShow(Store&, const QString&, const QString&, TFetchMode, qint64) {
    return false;
}

bool FetchFromProvider(Store& store, int, const QString&, TFetchMode, qint64) {
    store.commit();
    return false;
}
