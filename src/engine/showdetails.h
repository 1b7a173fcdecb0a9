#pragma once

// The show details panel: the stored show, the download decision and the panel's texts. Window-free.

#include "catalogue/providerfailure.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class Store;

// The columns of a fresh `tvshows` row that the panel and the show list use.
struct ShowDetailsRow {
    QString name;
    QString nameyear;
    QString firstaired;
    QString network;
    QString status;
    QString providerlink;
    QString overview;
};

// The show's row in the language while it is fresh (SQLTVShowSelect); nothing otherwise.
std::optional<ShowDetailsRow> ReadFreshShow(Store& store, const QString& Provider, qint64 ProviderID,
                                            const QString& Language);

// The show's row in the language whatever its age; nothing when none is stored.
std::optional<ShowDetailsRow> ReadStoredShow(Store& store, const QString& Provider, qint64 ProviderID,
                                             const QString& Language);

// The show's fresh row, downloaded first (one show fetch) when ForceDownload or when no fresh row is
// stored. When that fetch fails, the row stored before, whatever its age (its stamps as they are, so
// the next load asks again), and Failures, when given, receives the providers' failures. Nothing when
// the id does not decode or no row comes of it.
std::optional<ShowDetailsRow> LoadShowDetails(Store& store, qint64 LongShowID, const QString& Language,
                                              bool ForceDownload, QList<ProviderFailure>* Failures = nullptr);

// "(Ended)" when the upper-cased status holds "END", else "(Running)" when it holds "CONT", else "".
QString ShowStatusText(const QString& Status);

// The title as the panel shows it: with StripColon every ":" is removed (the blanks stay).
QString ShowTitleCaption(const QString& Name, bool StripColon);

// What the panel shows, filled or empty.
struct ShowDetailsTexts {
    QString Title;
    QString FirstAired;
    QString Network;
    QString Status;
    QString Overview;
    bool OverviewIsPlaceholder = false; // the empty state's text, in the lighter grey
    QString ProviderPageCaption;
    QString CopyIDCaption;
    bool LinksEnabled = false;
    // Only a filled panel sets these; the empty state keeps the previous values.
    QString ShowPageURL;
    QString ProviderIDText;
};

ShowDetailsTexts EmptyShowDetailsTexts();
ShowDetailsTexts ShowDetailsTextsFor(const ShowDetailsRow& Row, const QString& ProviderName,
                                     qint64 ProviderID, bool StripColon);

// The notification after the provider show number was copied (title and message).
struct CopiedIDNotice {
    QString Title;
    QString Message;
};
CopiedIDNotice CopiedIDNotification(const QString& TitleCaption, const QString& ProviderIDText);
