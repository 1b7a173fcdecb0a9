#pragma once

// The found-episodes list without its widget: the items built from the stored episodes, the captions
// of its labels, the selection commands, its menu and the texts of the episode details.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

class Store;

// One item of the list. Season headers carry SeasonHeaderID and are told by it, never by their text.
struct EpisodeListItem {
    QString Text;
    qint64 ID = 0;
    bool isHeader() const;
    friend bool operator==(const EpisodeListItem&, const EpisodeListItem&) = default;
};

// One stored episode in the chosen order and numbering.
struct EpisodeListRow {
    qint64 EpisodeID = 0;
    qint64 Season = 0;
    qint64 Number = 0;
    QString Title;
};

// Number with at least Width digits, leading zeros added.
QString ZeroPadded(qint64 Number, int Width);
// "__Specials" for season 0, else "__Season " + the zero-padded season.
QString SeasonHeaderText(qint64 Season, int SeasonWidth);
// A header before each season's first titled episode, then "number TAB title" per titled episode
// (the title as stored). Episodes whose title is blank after trimming are left out.
QList<EpisodeListItem> BuildEpisodeListItems(const QList<EpisodeListRow>& Rows, int SeasonWidth,
                                             int EpisodeWidth);

struct EpisodeListChoice {
    QString Provider;
    qint64 ProviderID = -1;
    QString Language;
    bool DVDOrder = false;
    bool Continuous = false;
};

// The show's items from the store: its episodes in the chosen order (ties by episode id), padded to
// the widths of its show row while that row is fresh (no padding otherwise). Empty on failure.
QList<EpisodeListItem> LoadEpisodeListItems(Store& store, const EpisodeListChoice& Choice);

// The episode ids of the season of EpisodeID (aired or DVD season) in the same show and language.
QSet<qint64> SeasonEpisodeIDs(Store& store, qint64 EpisodeID, bool DVDOrder);

// The episode items (not the season headers) whose title the filter highlights: the match counter.
int CountFilterMatches(const QList<EpisodeListItem>& Items, const QString& Filter);

// "N Episode(s) Selected" and "M match(es)" (empty without a filter).
QString EpisodesSelectedCaption(int Selected);
QString MatchingEpisodesCaption(const QString& Filter, int Matches);

enum class EpisodeSelectionCommand { SelectAll, SelectAllNormal, Inverse, DeselectAll };

// The selection after Command over Items, given the current one (same length).
QList<bool> ApplyEpisodeSelection(EpisodeSelectionCommand Command, const QList<EpisodeListItem>& Items,
                                  const QList<bool>& Selected);
// The current selection plus every item whose id is in Season.
QList<bool> SelectSeasonItems(const QList<EpisodeListItem>& Items, const QList<bool>& Selected,
                              const QSet<qint64>& Season);

// Which items of the list's right-click menu show.
struct EpisodeMenuVisibility {
    bool Add = false;
    bool Line1 = false;
    bool Details = false;
    bool Line2 = false;
    bool SelectThisSeason = false;
    bool SelectAllNormal = false;
    bool SelectAll = false;
    bool SelectInverse = false;
    bool Line3 = true;
    bool DeselectAll = false;
    bool EmptyList = false;
};
EpisodeMenuVisibility EpisodeMenuFor(int ItemCount, int SelectedCount);

// The texts of the details pop-up for one stored episode.
struct EpisodeDetailsTexts {
    QString Title;
    QString Aired;
    QString AiredSeason;
    QString AiredEpisode;
    QString DVDSeason;
    QString DVDEpisode;
    QString Plot;
};
// Nothing when the episode is not stored (or the store fails).
std::optional<EpisodeDetailsTexts> LoadEpisodeDetails(Store& store, qint64 EpisodeID);

// Where the details pop-up of Size goes: its left edge 20 pixels right of the mouse, its top at the
// mouse; moved up to end 4 pixels above MainBottom (the main window's bottom edge) when it would
// reach below it; then kept inside Screen (the available area), shrunk to it when larger.
QRect EpisodeDetailsPlacement(const QSize& Size, const QPoint& Mouse, int MainBottom, const QRect& Screen);
