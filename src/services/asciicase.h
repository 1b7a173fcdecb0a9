#pragma once

// Case changes of the letters A-Z only: every other character stays as it is, whatever the locale.

#include <QString>

inline char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

inline char16_t AsciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

inline QString AsciiLower(QString text) {
    for (QChar& c : text)
        c = QChar(AsciiLower(c.unicode()));
    return text;
}

inline QString AsciiUpper(QString text) {
    for (QChar& c : text)
        c = QChar(AsciiUpper(c.unicode()));
    return text;
}
