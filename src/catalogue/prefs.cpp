/*
 * Loads and saves the single row of "preferences" by walking one list that pairs each column name
 * with a pointer to its TPrefs field. The SELECT list, the UPDATE assignments, the INSERT columns
 * and the bindings are all generated from that list. Loading reads each column by name into a
 * fresh record, brings out-of-range values back into range, rebuilds the provider set and only
 * then replaces the caller's record. Saving tries an UPDATE and falls back to an INSERT inside a
 * savepoint, then commits. The file also keeps the provider integer, set and count in step, holds
 * the media file masks and decodes replacement cells.
 */
#include "catalogue/prefs.h"

#include "catalogue/store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <type_traits>
#include <variant>

namespace {

using Field = std::variant<bool TPrefs::*, int TPrefs::*, QString TPrefs::*>;

// A column name with a pointer to the field of its type; visiting the variant chooses the bool,
// int or text conversion for each column.
struct Column {
    const char* name;
    Field field;
};

// Every column of "preferences" with its field; load and save are both built from this list.
#define TALLOWMERE_PREFERENCE_MEMBER(type, name, ...) Column{#name, &TPrefs::name},
// The entries follow the macro's table order, so a column added to the macro joins the load, the
// UPDATE and the INSERT together.
const Column Columns[] = {TALLOWMERE_PREFERENCE_COLUMNS(TALLOWMERE_PREFERENCE_MEMBER)};
#undef TALLOWMERE_PREFERENCE_MEMBER

// Quoted names for the INSERT column list; it pairs up with parameterList because both walk
// Columns in the same order.
QString columnList() {
    QStringList names;
    for (const Column& c : Columns)
        names << QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

// Qualified, so that a missing column is an error: SQLite reads an unknown double-quoted name
// as a text literal, which would load the column's name as its value.
QString selectList() {
    QStringList names;
    for (const Column& c : Columns)
        names << QStringLiteral("\"preferences\".\"%1\" AS \"%1\"").arg(QLatin1String(c.name));
    return names.join(QStringLiteral(", "));
}

// Named placeholders such as ":EnableFFprobe", the same names bindAll binds, so one binding serves
// both the UPDATE and the INSERT.
QString parameterList() {
    QStringList names;
    for (const Column& c : Columns)
        names << QLatin1Char(':') + QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}

// Gives text such as "EnableFFprobe" = :EnableFFprobe for every column. The UPDATE built from it
// has no WHERE, so it sets every row of the table.
QString assignmentList() {
    QStringList assignments;
    for (const Column& c : Columns)
        assignments << QStringLiteral("\"%1\" = :%1").arg(QLatin1String(c.name));
    return assignments.join(QStringLiteral(", "));
}

// Binds every field under its column's parameter name; the caller must have prepared a statement
// that uses all of these names.
void bindAll(QSqlQuery& query, const TPrefs& prefs) {
    for (const Column& c : Columns) {
        const QString parameter = QLatin1Char(':') + QLatin1String(c.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(prefs.*member)>;
                if constexpr (std::is_same_v<T, QString>) {
                    // A null QString binds as NULL, which the NOT NULL text columns refuse.
                    const QString& text = prefs.*member;
                    query.bindValue(parameter, text.isNull() ? QStringLiteral("") : text);
                } else {
                    // bool and int fields bind as plain QVariants.
                    query.bindValue(parameter, prefs.*member);
                }
            },
            c.field);
    }
}

// The error pointer is optional; a null one discards the text.
void setError(QString* error, const QSqlQuery& query) {
    if (error)
        *error = query.lastError().text();
}

// Out-of-range values fall back to a fixed value instead of the nearest bound: inRangeOr(7, 0, 4,
// 0) gives 0, where clamping would give 4.
int inRangeOr(int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
}

// Values the editors cannot produce are brought back to what the editors would show.
void normalise(TPrefs& prefs) {
    // Unlike the columns below, this one keeps the nearest bound: 400 becomes 365 and -5 becomes
    // -1.
    prefs.DateExpirationDays =
        std::clamp(prefs.DateExpirationDays, MinDateExpirationDays, MaxDateExpirationDays);
    prefs.DisplayEpisodeInListAs = inRangeOr(prefs.DisplayEpisodeInListAs, 0, 2, 0);
    prefs.OpenSettingsWith = inRangeOr(prefs.OpenSettingsWith, 0, 2, 0);
    prefs.SetCapsTitles = inRangeOr(prefs.SetCapsTitles, 0, 4, 0);
    // Any nonzero value counts as upper case.
    prefs.SetCapsExtensions = prefs.SetCapsExtensions == 0 ? 0 : 1;
    prefs.AfterFileMove = inRangeOr(prefs.AfterFileMove, 0, 4, 0);
    // Rebuilds the stored integer from its own set, so it holds only what IntToProviderSet keeps.
    prefs.DataProviders = ProviderSetToInt(IntToProviderSet(prefs.DataProviders));
}

} // namespace

bool LoadPreferences(Store& store, TPrefs& prefs, QString* error) {
    QSqlQuery query = store.newQuery();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM \"preferences\"").arg(selectList()))) {
        setError(error, query);
        return false;
    }
    // Every field starts at false, 0 or empty text, so a table without a row, or a NULL cell,
    // loads as those values. The caller's record is untouched until the final move, so any early
    // return leaves it as it was.
    TPrefs loaded;
    // ReplaceChars has no column, so it is carried over; otherwise the move at the end would clear
    // it.
    loaded.ReplaceChars = prefs.ReplaceChars;
    // Only the first row is read; any further rows are ignored.
    if (query.next()) {
        const QSqlRecord row = query.record();
        for (const Column& c : Columns) {
            // Read by name, so the physical column order of an upgraded table does not matter.
            const QVariant value = row.value(QLatin1String(c.name));
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(loaded.*member)>;
                    if constexpr (std::is_same_v<T, bool>)
                        loaded.*member = value.toBool();
                    else if constexpr (std::is_same_v<T, int>)
                        loaded.*member = value.toInt();
                    else
                        loaded.*member = value.toString();
                },
                c.field);
        }
    } else if (query.lastError().isValid()) {
        // next() returning false together with a valid error means a failed step rather than an
        // empty table.
        setError(error, query);
        return false;
    }
    // Normalising first means SetDataProviders derives the set and the count from the cleaned
    // integer.
    normalise(loaded);
    SetDataProviders(loaded, loaded.DataProviders);
    prefs = std::move(loaded);
    return true;
}

bool UpdatePreferencesRow(Store& store, const TPrefs& prefs, QString* error) {
    QSqlQuery query = store.newQuery();
    query.prepare(QStringLiteral("UPDATE \"preferences\" SET %1").arg(assignmentList()));
    bindAll(query, prefs);
    if (!query.exec()) {
        setError(error, query);
        return false;
    }
    // One or more changed rows means the row existed; zero means the table is empty.
    if (query.numRowsAffected() > 0)
        return true;
    // Without a row the UPDATE changes nothing and the settings would be lost silently.
    query.prepare(
        QStringLiteral("INSERT INTO \"preferences\" (%1) VALUES (%2)").arg(columnList(), parameterList()));
    // Binds again for the newly prepared INSERT, which uses the same parameter names as the
    // UPDATE.
    bindAll(query, prefs);
    if (!query.exec()) {
        setError(error, query);
        return false;
    }
    return true;
}

bool SavePreferences(Store& store, const TPrefs& prefs, QString* error) {
    {
        // The inner block makes the savepoint's lifetime end before the commit below. Early
        // returns inside it leave the savepoint unreleased.
        StoreSavepoint savepoint(store);
        if (!savepoint.isActive()) {
            if (error)
                *error = store.lastError();
            return false;
        }
        if (!UpdatePreferencesRow(store, prefs, error))
            return false;
        if (!savepoint.release()) {
            if (error)
                *error = store.lastError();
            return false;
        }
    }
    // Commits only after the savepoint has been released.
    if (!store.commit()) {
        if (error)
            *error = store.lastError();
        return false;
    }
    return true;
}

// Only the three named providers are counted; any other member of the set adds nothing.
quint8 CountDataProviders(const TProviderSet& set) {
    quint8 count = 0;
    for (int provider : {ProviderTVDB, ProviderTMDB, ProviderTVMAZE})
        if (set.contains(provider))
            ++count;
    return count;
}

// Setting the set and the count from one integer keeps the two consistent with each other.
void SetDataProviders(TPrefs& prefs, int value) {
    prefs.DataProviderSet = IntToProviderSet(value);
    prefs.DataProviderCount = CountDataProviders(prefs.DataProviderSet);
}

void SetDataProvider(TPrefs& prefs, quint8 provider, bool on) {
    if (on)
        prefs.DataProviderSet.insert(provider);
    else
        prefs.DataProviderSet.remove(provider);
    // Stores the edited set back as an integer and then derives the set and count from that
    // integer, so all three fields agree afterwards.
    prefs.DataProviders = ProviderSetToInt(prefs.DataProviderSet);
    SetDataProviders(prefs, prefs.DataProviders);
}

const QString VideoFileMask = QStringLiteral(
    "*.avi;*.m4v;*.mp4;*.mp2;*.mkv;*.mpg;*.3gp;*.ts;*.dvb; *.webm;*.mov;*.flv;*.divx;*.mjpeg;*.qt;"
    "*.wmv;*.asf;*.xvid;*.ogg;*.ogm;*.ogv;*.vob;*.vid;*.wma;*.raw;*.rmvb; *.mpeg;");

const QString VideoAndAudioFileMask = QStringLiteral(
    "*.avi;*.m4v;*.mp4;*.mp2;*.mkv;*.mpg;*.3gp;*.ts;*.dvb; *.webm;*.mov;*.flv;*.divx;*.mjpeg;*.qt;"
    "*.wmv;*.asf;*.xvid;*.ogg;*.ogm;*.ogv;*.vob;*.vid;*.wma;*.raw;*.rmvb; *.mpeg;*.m4v;*.m4a;*.m4r;"
    "*.m4b;*.m4p;*.mp4;*.mp3;*.mp2;*.mkv;*.mpg;*.3gp;*.ts;*.dvb;*.mka;*.mpa;*.wav;*.pcm;*.aaif;"
    "*.aac;*.wma;*.flac;*.alac;*.ac3;*.dts;*.aif;*.ape;*.iff;*.mov;*.flv;*.divx;*.mjpeg;*.qt;*.wmv;"
    "*.asf;*.xvid;*.ogg;*.ogm;*.ogv;*.vob;*.vid;*.wma;*.raw;*.rmvb;");

// Starts as the video-only mask and is not mutable through anything defined here.
QString MediaFileMask = VideoFileMask;

const QString& MediaFileMaskFor(bool allowAudioFiles) {
    return allowAudioFiles ? VideoAndAudioFileMask : VideoFileMask;
}

// The order of replacements matters: "[SPACE]" is replaced first, then "[EMPTY]" is removed, so
// "a[SPACE][EMPTY]b" becomes "a b".
QString DecodeReplaceCharsCell(const QString& cell) {
    QString text = cell;
    text.replace(QStringLiteral("[SPACE]"), QStringLiteral(" "));
    text.replace(QStringLiteral("[EMPTY]"), QString());
    return text;
}

// Decodes every row in order, keeping rows with empty cells; the result has exactly as many
// entries as rows.
QList<TReplaceChars> BuildReplaceCharsArray(const QList<std::pair<QString, QString>>& rows) {
    QList<TReplaceChars> result;
    result.reserve(rows.size());
    for (const auto& [original, replacement] : rows) {
        TReplaceChars item;
        item.Original = DecodeReplaceCharsCell(original);
        item.Replacement = DecodeReplaceCharsCell(replacement);
        result.append(item);
    }
    return result;
}
