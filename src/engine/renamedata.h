#pragma once

// The rename run's data from the local store: the rename data query of a Selected Files row and
// the update of its names after the move.

#include "engine/renamerun.h"

#include <memory>

class Store;
class StoreStatement;
struct TPrefs;

// The run's settings from the settings record, with the program's media file mask.
RenameSettings RenameSettingsFromPrefs(const TPrefs& prefs);

class StoreRenameData : public RenameData {
public:
    explicit StoreRenameData(Store& store);
    ~StoreRenameData() override;

    // SQLRenameRows, one query for all of them; without withTagData its columns less those of the tags.
    QList<std::optional<RenameRow>> renameRows(const QList<int>& fileIds, bool withTagData) override;
    // SQLUpdateMediaFile, without a commit of its own.
    QString updateMediaFile(int fileId, const QString& cleanFileName, const QString& fullFileName) override;

private:
    Store& m_store;
    std::unique_ptr<StoreStatement> m_update; // prepared on the first update
};
