#pragma once

// The episode list of a show as a plain text file: a title line, then the episodes grouped by season,
// each line the episode number and the title.

#include "catalogue/replacechars.h"

#include <QByteArray>
#include <QString>

class Store;

struct EpisodeExportChoices {
    QString Language;
    bool DVDOrder = false;
    bool ContinuousNumbering = false;
};

// The show's title and the text for its cached row in the language. False (nothing built) when the
// show has no fresh row in that language or the store fails.
bool ReadEpisodeExportShow(Store& store, const QString& provider, qint64 providerId,
                           const EpisodeExportChoices& choices, QString& nameYear);
// The whole file: lines ended by CR LF, UTF-8 without a byte-order mark. Untitled episodes are left out.
bool BuildEpisodeListExport(Store& store, const QString& provider, qint64 providerId,
                            const EpisodeExportChoices& choices, QByteArray& text);

// The proposed file name: the show's name and year after the user's replacements, with any folder
// separator left by them turned into "_", and ".txt".
QString EpisodeExportFileName(const QString& nameYear, const TReplaceCharsList& replaceChars);
