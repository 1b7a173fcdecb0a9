#pragma once

#include "catalogue/store.h"

#include <QRect>
#include <QString>

#include <cstdint>

// Opening, creating and upgrading the local store. DataFolder is the data folder (a missing
// trailing "/" is added); DefaultWindow is the main window's left and top edge with its minimum
// size, taken into a new settings row. Notifications go through Notify (title "SQLite"), fatal
// failures through an error box, after which the caller ends the program with exit status 1.

// ReadDatabaseUserVersion results that are not a header value. They lie outside the header's 32-bit
// range, so that no version a store holds (a negative one included) is taken for them.
constexpr qint64 DatabaseFileMissing = qint64(INT32_MIN) - 1;    // no file, or an empty one
constexpr qint64 DatabaseFileUnreadable = qint64(INT32_MIN) - 2; // a file that is not an SQLite 3 file
// Neither a store to open nor a file to set aside or replace: one that cannot be read, an entry that
// is no regular file, a symbolic link that does not lead to a store.
constexpr qint64 DatabaseFileUnusable = qint64(INT32_MIN) - 3;

// The user version from the file header (big-endian signed 32 bits at offset 60), read without SQLite
// and without waiting on a FIFO. For DatabaseFileUnusable, error (when given) tells why.
qint64 ReadDatabaseUserVersion(const QString& fileName, QString* error = nullptr);

// Creates or upgrades the store when needed, opens it, empties the rename tables and sets the
// query texts. A store that fails to open, or that cannot be read or written, is never deleted or set
// aside: that is fatal.
StoreStatus OpenDatabase(Store& store, const QString& DataFolder, const QRect& DefaultWindow);

// Brings a store of UserVersion (a ReadDatabaseUserVersion result below 211) to version 211:
// creates one when missing, sets an unreadable file aside first, migrates version 0, adds the
// column of version 210. Any other version (1 to 209, or negative) is left alone.
StoreStatus UpgradeDatabase(Store& store, qint64 UserVersion, const QString& DataFolder,
                            const QRect& DefaultWindow);

// Creates the store file with the whole schema and the default rows, and commits. On failure the
// half-made file is removed, the error box is shown and Fatal returned.
StoreStatus CreateDatabase(Store& store, const QString& DataFolder, const QRect& DefaultWindow);

// Replace the settings row / the replacements by their defaults. No commit.
bool WriteDefaultPreferences(Store& store, const QRect& DefaultWindow);
bool WriteDefaultReplaceChars(Store& store);

// Empties the three rename tables and restarts their counters; commits. False (nothing changed)
// when a statement fails.
bool ClearRenameTables(Store& store);

// Rewrites the freshness clause of SQLTVShowSelect: -1 never stale, 0 fetched today, N within the
// last N days (today included). Always starts from the text the open set.
void SetCacheExpiration(Store& store, int Days);

// Texts of the fatal boxes; a blank line, the reason and the store's file follow them in the box.
extern const QString CannotConnectDatabaseText;
extern const QString CannotCreateDatabaseText;
