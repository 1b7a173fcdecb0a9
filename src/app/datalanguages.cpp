/*
 * Finds a language's position in a list by its code, falling back to the position of English, and
 * gives -1 when neither code is present.
 */
#include "app/datalanguages.h"

namespace {
int indexOfCode(const TLanguages& languages, const QString& code)
{
    for (int i = 0; i < languages.size(); ++i)
        if (languages[i].Abbreviation == code)
            return i;
    return -1;
}
} // namespace

int FindLanguageIndex(const TLanguages& languages, const QString& abbreviation)
{
    const int exact = indexOfCode(languages, abbreviation);
    return exact >= 0 ? exact : indexOfCode(languages, QStringLiteral("en"));
}
