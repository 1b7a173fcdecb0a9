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

// Replaces the stored replacements by rows (text to find, replacement; a row with an empty first text
// is skipped), together with the settings row when prefs is given, in one transaction: either all
// is stored and committed, or nothing changes.
bool SaveReplaceCharRows(Store& store, const QList<std::pair<QString, QString>>& rows, const TPrefs* prefs,
                         QString* error = nullptr);

// One row of "autodetect_links" as the link editor shows it.
struct AutoDetectLinkRow {
    QString detectedShowTitle;
    QString linkedShowTitle; // the pick-list text: nameyear " - " provider ":" provider id
    QString linkedProvider;
    QString linkedProviderId; // text as shown; a row whose id is not an integer is not stored
};

// A pick-list text read back: the show's text before its provider marker (" - TMDB:", " - TVDB:",
// " - TVMAZE:", the first of them found in that order), the provider and the show number after it.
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
// Replaces the stored links by the rows that have a title, a linked show and an integer id, in one
// transaction.
bool SaveAutoDetectLinkRows(Store& store, const QList<AutoDetectLinkRow>& rows, QString* error = nullptr);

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
