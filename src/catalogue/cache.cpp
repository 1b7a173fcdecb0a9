/*
 * Sets up the catalogue's part of the store and rebuilds its fixed tables. InitDatabaseHelper
 * creates the helper query, resets the TVDB fallback flag and token, and makes the three artwork
 * folders. The rebuild functions drop and recreate searchresults and languages inside a
 * StoreSavepoint, and return false on the first failing statement.
 */
#include "catalogue/cache.h"

#include "catalogue/identities.h"
#include "catalogue/languages.h"
#include "catalogue/schema.h"

#include <QDir>
#include <QFileInfo>

namespace {

void makeFolder(const QString& folder) {
    // QDir::mkdir creates only the last level, so DataFolder must already exist.
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
}

} // namespace

void InitDatabaseHelper(Store& store, const QString& DataFolder) {
    store.createHelperQuery();
    UseTVDBArtworkFallback = true;
    TVDBToken.clear();
    BannersPath = DataFolder + QStringLiteral("Banners");
    FanartPath = DataFolder + QStringLiteral("Fanart");
    PostersPath = DataFolder + QStringLiteral("Posters");
    makeFolder(BannersPath);
    makeFolder(FanartPath);
    makeFolder(PostersPath);
}

void DoneDatabaseHelper(Store& store) {
    store.freeHelperQuery();
}

bool RecreateSearchResultsTable(Store& store) {
    StoreSavepoint sp(store);
    if (!sp.isActive() || !store.exec(QStringLiteral(R"(DROP TABLE IF EXISTS "searchresults")")) ||
        !store.exec(SearchResultsTableSQL()) || !store.exec(SearchResultsIndexSQL()))
        return false;
    return sp.release() && store.commit();
}

bool WriteDefaultLanguages(Store& store) {
    StoreSavepoint sp(store);
    if (!sp.isActive() || !store.exec(QStringLiteral(R"(DROP TABLE IF EXISTS "languages")")) ||
        !store.exec(LanguagesTableSQL()))
        return false;
    for (const QString& sql : LanguagesIndexSQL())
        if (!store.exec(sql))
            return false;

    QStringList tuples;
    QVariantList values;
    for (const DefaultLanguageRow& l : DefaultLanguages()) {
        // Each row adds one "(?, ?, ?)" tuple and its three values in the same order, so the
        // single INSERT's placeholders and values line up.
        tuples << QStringLiteral("(?, ?, ?)");
        values << QString::fromUtf8(l.abbreviation) << QString::fromUtf8(l.english)
               << QString::fromUtf8(l.native);
    }
    const QString insert =
        QStringLiteral(R"(INSERT INTO "languages" ("abbreviation", "english", "native") VALUES )") +
        tuples.join(QStringLiteral(", "));
    if (!store.exec(insert, values))
        return false;
    // The savepoint is released but not committed; RecreateLanguagesTable commits afterwards.
    return sp.release();
}

bool RecreateLanguagesTable(Store& store) {
    return WriteDefaultLanguages(store) && store.commit() && SetLanguageProviderFlags(store);
}

bool SetLanguageProviderFlags(Store& store) {
    StoreSavepoint sp(store);
    if (!sp.isActive() ||
        !store.exec(
            QStringLiteral("UPDATE languages SET provider_moviedb=1, provider_tvdb=1, provider_tvmaze=0")) ||
        !store.exec(QStringLiteral("UPDATE languages SET provider_tvmaze=1 WHERE abbreviation='en'")))
        return false;
    return sp.release() && store.commit();
}
