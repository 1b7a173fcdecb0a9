#pragma once

// The tables that the preferences editors work on: replacements, auto-detection links, history and
// languages. Window-free; every value is bound.

#include <QList>
#include <QString>
#include <QStringList>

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

// Every cached show with at least one cached episode, as pick-list texts.
bool LoadAutoDetectPickList(Store& store, QStringList& items, QString* error = nullptr);
bool LoadAutoDetectLinkRows(Store& store, QList<AutoDetectLinkRow>& rows, QString* error = nullptr);
// Replaces the stored links by the rows that have a title, a linked show and an integer id, in one
// transaction.
bool SaveAutoDetectLinkRows(Store& store, const QList<AutoDetectLinkRow>& rows, QString* error = nullptr);

struct HistoryRow {
    QString nameYear;
    QString provider;
    qint64 providerId = 0;
};

bool LoadHistoryRows(Store& store, QList<HistoryRow>& rows, QString* error = nullptr);
// Removes the given entries, each matched by provider and provider id, in one transaction.
bool DeleteHistoryRows(Store& store, const QList<HistoryRow>& rows, QString* error = nullptr);
