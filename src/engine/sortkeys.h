#pragma once

// Sort keys of the Selected Files list and the sort by them. A key holds two numbers of 10 digits,
// zero-padded and separated by one blank, so that plain text order is numeric order: the season and
// episode read from the name, or else up to two numbers left after release noise (resolutions,
// codecs, bit depths, tags, the current show's own digits) is removed.

#include <QString>

#include <functional>

class SelectedLists;
class Store;
struct TPrefs;

constexpr int SortTextNumberWidth = 10;
constexpr int SortTextLength = 2 * SortTextNumberWidth + 1;

// The key of a file name without folder and extension. currentShowOnly is the detection setting of
// the same name; currentShowName gives the name of the show last shown in the details panel (empty
// for none) and is asked only when the name has no season and episode.
QString MakeSortText(const QString& CleanFileName, bool currentShowOnly,
                     const std::function<QString()>& currentShowName);

// The name of the show the details query last looked up, when that query (run again with the values
// it was last given) returns exactly one row: a fresh row of the cache; else empty.
QString CurrentShowNameForSort(Store& store);

// MakeSortText with the settings record and the store's current show.
QString MakeSortText(Store& store, const TPrefs& prefs, const QString& CleanFileName);

// Renumbers the Selected Files by key, then detected title, then clean name (texts compared byte by
// byte, missing values first, ties keeping their order); pairs every episode with the file now in
// its row (none when there is none); commits and reloads both grids. Episodes keep their rows.
bool SortFilesByText(Store& store, SelectedLists& lists);
