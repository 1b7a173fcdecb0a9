#pragma once

#include <QList>
#include <QString>

// One character replacement applied to built names; an empty Replacement removes the found text.
struct TReplaceChars {
    QString Original;
    QString Replacement;

    friend bool operator==(const TReplaceChars&, const TReplaceChars&) = default;
};

using TReplaceCharsList = QList<TReplaceChars>;
