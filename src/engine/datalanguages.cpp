/*
 * Loads the language list from the store and finds a language in it by code, falling back to
 * English.
 */
#include "engine/datalanguages.h"

#include "catalogue/store.h"

#include <QSqlQuery>

namespace {
int indexOfCode(const TLanguages& languages, const QString& code) {
    for (int i = 0; i < languages.size(); ++i)
        if (languages[i].Abbreviation == code)
            return i;
    return -1;
}
} // namespace

int FindLanguageIndex(const TLanguages& languages, const QString& abbreviation) {
    const int exact = indexOfCode(languages, abbreviation);
    // An unknown code falls back to "en"; if neither is present, the result is -1.
    return exact >= 0 ? exact : indexOfCode(languages, QStringLiteral("en"));
}

TLanguages LoadLanguageList(Store& store) {
    TLanguages languages;
    QSqlQuery q = store.newQuery();
    q.setForwardOnly(true);
    // A failed query gives an empty list rather than an error.
    if (!q.exec(QStringLiteral("SELECT english, native, abbreviation FROM languages ORDER BY english")))
        return languages;
    while (q.next())
        languages.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return languages;
}
