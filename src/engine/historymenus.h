#pragma once

// The history menus: the shows whose episodes were loaded, as menu entries, and re-opening one of
// them without a search. Window-free.

#include <QList>
#include <QString>
#include <QtGlobal>

class Store;

// A menu caption shows Text unchanged: every "&" is doubled so that none underlines a letter.
QString HistoryMenuCaption(const QString& Text);
// The history text back from a caption.
QString HistoryTextFromCaption(const QString& Caption);

struct HistoryMenuEntry {
    QString Text; // e.g. "Stargate SG-1 (1997) [TVDB]"
    qint64 ShowID = -1;

    friend bool operator==(const HistoryMenuEntry&, const HistoryMenuEntry&) = default;
};

// The rows of `history` in the order of their texts, without rows of an unknown provider.
QList<HistoryMenuEntry> HistoryMenuEntries(Store& store);

// The search text of a history text: without "[TVDB]", "[TMDB]", "[TVMAZE]" and without the first
// "(YYYY)" when the first "(" opens a year; trimmed.
QString HistorySearchText(const QString& Text);

// Makes the show's stored rows the only search results (emptied and committed first; the copy is left
// pending), so that the list item of a re-opened show is found there later.
bool PrepareHistoryReopen(Store& store, qint64 LongShowID);
