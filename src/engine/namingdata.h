#pragma once

// Loading of the naming engine's episode rows from the store, and the engine over the store.

#include "engine/naming.h"

#include <QHash>

#include <functional>
#include <optional>

class Store;
class StoreStatement;

// The rename data query: the Selected Episodes entry episodeId and the episodes merged into its
// file, numbered as stored with the entry, earliest first. Empty when the entry does not exist;
// nullopt when the store fails.
std::optional<QList<NamingRow>> LoadRenameData(Store& store, const QString& language, qint64 episodeId);

// The rename data query for every entry in one read: each entry's rows, the same as LoadRenameData
// gives for it but without FullFileName (and without media values unless media), handed to each
// with the statement on the entry's own row. entryColumns (SQL over the entry, "main", and the
// tables entryJoins add) are selected first, as columns 0, 1, ... of that row. False when the store
// fails.
bool ForEachEntryRenameData(Store& store, const QString& language, bool media, const QString& entryColumns,
                            const QString& entryJoins,
                            const std::function<void(const QList<NamingRow>&, const StoreStatement&)>& each);

// The preview data query: the cached episode in language (at most one row), numbered by the two
// order choices; media values and file stay empty.
std::optional<QList<NamingRow>> LoadPreviewData(Store& store, const QString& language, qint64 episodeId,
                                                bool dvdOrder, bool continuous);

// The name of format for episodeId (see BuildFileNameFromRows). Nothing is committed here: a
// single caller commits its pending work first, a batch of names once for the whole batch.
// When the store fails, ok (if given) becomes false and the name is "NAME BUILDING FAILED".
QString BuildFileName(Store& store, const QString& language, const NamingSettings& settings,
                      const QString& format, qint64 episodeId, bool renameMode, bool dvdOrder,
                      bool continuous, bool addExtension, bool pathMode, bool* ok = nullptr);
// The same with the engine's settings taken from the settings record.
QString BuildFileName(Store& store, const QString& language, const TPrefs& prefs, const QString& format,
                      qint64 episodeId, bool renameMode, bool dvdOrder, bool continuous, bool addExtension,
                      bool pathMode, bool* ok = nullptr);
