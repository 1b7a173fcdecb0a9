#pragma once

// The Selected Files popup's lasting knowledge: auto-detection links and history entries made from the
// pairs of the lists, and the file facts its other commands read.

#include <QString>
#include <QtGlobal>

class Store;

// The linked show of an auto-detection link: "Name (2004) - TVDB:1234".
QString AutoDetectLinkText(const QString& nameYear, const QString& provider, qint64 providerId);

// Links from the detected title of the paired file (fileId), or of every paired file (fileId -1), to the
// show of its episode; an existing link of a title stays. The number of links added, -1 when the store
// fails. Committed.
int AddCombosToHardlinks(Store& store, qint64 fileId);
int AddAllCombosToHardlinks(Store& store);
// History entries of the shows of the paired file, or of every paired file; an existing entry stays.
int AddCombosToHistory(Store& store, qint64 fileId);
int AddAllCombosToHistory(Store& store);

// "Added 1 AutoDetect hard link", "Added 2 AutoDetect hard links".
QString HardLinksNotice(int count);
// "Added 1 AutoDetected Show to History", "Added 2 AutoDetected Shows to History".
QString HistoryNotice(int count);

// The file's detected title; empty for a negative id or no single row.
QString GetDetectedTitle(Store& store, qint64 fileId);
// The file's full name when it is listed and exists on disk; else empty.
QString ListedFileOnDisk(Store& store, qint64 fileId);
