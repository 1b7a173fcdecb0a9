#pragma once

// Auto-detection of one added file: title, season and episode from its name, the show (hard link,
// local cache, then online), the episode in the cache (its episodes fetched once more when missing),
// and, unless the episode is listed already, a new Selected Episodes entry paired with the file.
// Each decision goes to the log window (context.WindowLog) and to the file's own log
// (rename_files.error). Every store change is committed before the call returns; a file without a
// match keeps no episode, and its log tells why.
//
// A file intake calls it once per added file with one AutoDetectMemo for the whole intake, the
// window's current data language, current show and order choices, and context.Lists and
// context.WindowLog set to the Selected lists and their AddAutoDetectLog hook.

#include "engine/showmatch.h"

void AutoDetectFile(AutoDetectContext& context, const QString& FileName, qint64 FileID);
