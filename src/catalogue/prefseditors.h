#pragma once

// The tables that the preferences editors work on: replacements, auto-detection links, history and
// languages. Window-free; every value is bound.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class Store;
struct TPrefs;

// One row of "replacechars" as the editor shows it (tokens such as "[EMPTY]" kept as stored).
struct ReplaceCharRow {
    qint64 id = -1; // -1: a row made in the editor, not stored yet
    QString original;
    QString replacement;
};

bool LoadReplaceCharRows(Store& store, QList<ReplaceCharRow>& rows, QString* error = nullptr);

// Applies the editor's own changes, together with the settings row when prefs is given, in one
// transaction: either all is stored and committed, or nothing changes. A row without id is added
// (skipped when its first text is empty), a row with an id is rewritten by that id; stored rows not
// in edits are left as they are.
bool SaveReplaceCharEdits(Store& store, const QList<ReplaceCharRow>& edits, const TPrefs* prefs,
                          QString* error = nullptr);

// One row of "autodetect_links" as the link editor shows it.
struct AutoDetectLinkRow {
    QString detectedShowTitle;
    QString linkedShowTitle; // the pick-list text: nameyear " - " provider ":" provider id
    QString linkedProvider;
    QString linkedProviderId; // text as shown; a row whose id is not an integer is not stored
};

// A pick-list text read back by the marker that ends it (" - " provider ":" digits): the show's text
// before it, the provider and the show number. A show's own text may hold something like a marker.
struct PickListShow {
    bool hasMarker = false;
    QString display; // the text before the marker; "No show selected" for an empty text or "0"
    QString provider;
    QString providerId;
};
PickListShow ParsePickListText(const QString& text);

// Every cached show with at least one cached episode, as pick-list texts.
bool LoadAutoDetectPickList(Store& store, QStringList& items, QString* error = nullptr);
bool LoadAutoDetectLinkRows(Store& store, QList<AutoDetectLinkRow>& rows, QString* error = nullptr);

// A link the user added (loadedTitle empty) or changed (loadedTitle: the title it was loaded with).
struct AutoDetectLinkEdit {
    QString loadedTitle;
    AutoDetectLinkRow row;
};
// Why the row cannot be stored as a link; empty when it can.
QString AutoDetectLinkProblem(const AutoDetectLinkRow& row);
// Applies the editor's own changes in one transaction; stored links not in edits are left as they
// are. Titles are trimmed, and checked against the links the save ends with, so that renames may pass
// a title along (gamma to zeta, then beta to gamma). A row that cannot be stored, or whose title
// another link keeps, is not written: it goes to refused as its title and the reason. False (nothing
// changed) when a statement fails.
bool SaveAutoDetectLinkEdits(Store& store, const QList<AutoDetectLinkEdit>& edits, QStringList& refused,
                             QString* error = nullptr);

// Removes the stored links of one detected title, committed; false (nothing changed) on failure.
bool DeleteAutoDetectLink(Store& store, const QString& detectedShowTitle, QString* error = nullptr);
bool ClearAutoDetectLinks(Store& store, QString* error = nullptr);

// Removes the replacements with these ids, committed; false (nothing changed) on failure.
bool DeleteReplaceCharRows(Store& store, const QList<qint64>& ids, QString* error = nullptr);
bool ClearReplaceChars(Store& store, QString* error = nullptr);
// The default replacements in place of the stored ones, committed.
bool ResetReplaceChars(Store& store, QString* error = nullptr);

struct HistoryRow {
    QString nameYear;
    QString provider;
    qint64 providerId = 0;
};

bool LoadHistoryRows(Store& store, QList<HistoryRow>& rows, QString* error = nullptr);
// Removes the given entries, each matched by provider and provider id, in one transaction.
bool DeleteHistoryRows(Store& store, const QList<HistoryRow>& rows, QString* error = nullptr);
bool ClearHistory(Store& store, QString* error = nullptr);

// Drops every language that no cached show uses, except "en"; committed.
bool RemoveUnusedLanguages(Store& store, QString* error = nullptr);
// The language table rebuilt with its default rows, committed; a failure leaves the old table.
bool ResetLanguages(Store& store, QString* error = nullptr);
// The number of rows of "languages"; nullopt when it cannot be read.
std::optional<int> CountLanguages(Store& store);
