#pragma once

#include <span>

// One data language offered to the user: the code sent to the providers, its usual English name
// and its name in the language itself (UTF-8).
struct DefaultLanguageRow {
    const char* abbreviation;
    const char* english;
    const char* native;
};

// The 186 rows of the languages table of a new store, in their stored order: the two-letter codes
// of ISO 639-1 plus "es-mx" and "pt-br".
std::span<const DefaultLanguageRow> DefaultLanguages();
