#pragma once

// Edits of the Selected Episodes list beyond adding and removing: merging entries into one file, and
// the text the user types over an entry.

#include <QList>
#include <QString>

class Store;

struct MergeMenuState {
    QString Caption;
    bool Enabled = false;
};

// The merge item for the number of selected grid rows (filler rows count).
MergeMenuState MergeMenuFor(int selectedCount);

// Makes the first entry the main episode of one file: every other entry, and every episode already
// merged into one of them, becomes a linked episode of it, and their own entries go. The linked
// counts are recounted. All or nothing, then committed. Fewer than two ids change nothing.
bool MergeEpisodes(Store& store, const QList<qint64>& episodeIds);

// The text the inline editor starts from: the cell text without its merge mark.
QString EditTextWithoutMark(const QString& cellText);

// Stores an edit of an entry's text (not committed): a non-empty text becomes the list text, marked
// manual unless it equals the built name; an empty text brings the built name back.
bool StoreEpisodeEditText(Store& store, qint64 episodeId, const QString& value);

// Ends an edit: commits the stored text and gives the entry's cell text (its merge mark and list text);
// false when there is no such entry.
bool FinishEpisodeEdit(Store& store, qint64 episodeId, QString& text);
