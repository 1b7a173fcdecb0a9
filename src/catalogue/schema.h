#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

// The permanent tables of the local store "LocalData.sqlite3", their indexes and the rows a new
// store starts with. Constant strings in these statements use single quotes.

// PRAGMA user_version of this schema (shown as "2.1.1"); 210 is the same without ShowRenameSummary.
constexpr int DatabaseSchemaVersion = 211;
inline constexpr char DatabaseFileName[] = "LocalData.sqlite3";

// One column of the settings table `preferences`.
struct PreferenceColumn {
    const char* name;
    const char* type; // declared type, e.g. "Boolean", "BOOLEAN", "Integer", "Text"
    bool notNull;
    const char* tableDefault; // nullptr: none
    bool isText;              // Text columns take text, every other column an integer
    const char* defaultRow;   // value in the default row; nullptr for the window geometry
};

// The 58 columns of `preferences` in table order.
std::span<const PreferenceColumn> PreferenceColumns();

// CREATE TABLE statements, one per table, with the table's own indexes after it.
QString PreferencesTableSQL(bool withShowRenameSummary = true);
QString LanguagesTableSQL();
QStringList LanguagesIndexSQL();
QString SearchResultsTableSQL();
QString SearchResultsIndexSQL();

// The schema statements of a new store in their order of creation, without `languages` and
// `searchresults` (those are recreated by their own operations).
QStringList CreateSchemaStatements(bool withShowRenameSummary = true);

// The store's own indexes beside the schema's, for lookups made per row: the rename tables' rows by
// episode, file and position, and an episode by its aired number. Created at every open when missing.
QStringList LookupIndexSQL();

// The default settings row: the value of each column of PreferenceColumns() in table order, the
// window geometry taken from window (left, top, width, height).
QVariantList DefaultPreferenceValues(const QRect& window, bool withShowRenameSummary = true);

// The 11 default replacements in id order; a null replacement removes the text found.
struct DefaultReplacement {
    const char* original;
    const char* replacement; // nullptr: NULL
};
std::span<const DefaultReplacement> DefaultReplaceChars();
