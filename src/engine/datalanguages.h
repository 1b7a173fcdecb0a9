#pragma once

// The data languages the user can choose for shows and episodes. Window-free.

#include <QList>
#include <QString>

class Store;

struct TLanguage {
    QString English;
    QString Native;
    QString Abbreviation; // the code sent to the providers and stored with the data, e.g. "pt-br"

    friend bool operator==(const TLanguage&, const TLanguage&) = default;
};

using TLanguages = QList<TLanguage>;

// The first entry whose code equals abbreviation exactly; else the first "en"; else -1.
int FindLanguageIndex(const TLanguages& languages, const QString& abbreviation);

// The rows of "languages" in the order of their English names; empty when the table cannot be read.
TLanguages LoadLanguageList(Store& store);
