#pragma once

#include <QString>

// Text helpers shared by the provider clients.

// The text as a double-quoted SQL literal: one leading and one trailing double quote are dropped,
// inner double quotes are doubled.
QString SQLQuote(const QString& text);

// Removes markup tags from the front while the first "<" comes before the first ">"; the rest of the
// text stays as it is. No entities are decoded.
QString StripHTMLTags(const QString& text);

// Percent-encodes every UTF-8 byte outside A-Z, a-z, 0-9 and "-./:_~" (upper-case hexadecimal).
QString PercentEncode(const QString& text);
