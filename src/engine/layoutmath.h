#pragma once

// Arithmetic of the main window's layout, kept apart from the widgets so that it can be checked
// without a window. All divisions are integer divisions.

#include <QRect>
#include <QSize>

// Design values of the main window.
constexpr int MainWindowMinWidth = 1247;
constexpr int MainWindowMinHeight = 628;
constexpr int MainWindowDesignWidth = 1277;
constexpr int MainWindowDesignHeight = 628;
constexpr int SplitterSideAllLeftMinWidth = 624;
constexpr int SplitterSideAllRightMinWidth = 600;
constexpr int SplitterAllMinWidth = 1000;
constexpr int ShowsEpisodesMinWidth = 624;
constexpr int ShowsSideMinWidth = 250;
constexpr int EpisodesSideMinWidth = 296;
constexpr int SelectedSideMinWidth = 120;
constexpr int BoxSelectedItemsInsetLeft = 12;
constexpr int BoxSelectedItemsInsetRight = 16;
constexpr int BoxSelectedItemsInsetBottom = 44;
constexpr int SplitterSelectedItemsInset = 8;

// Position of the list divider when the lists are reset: half the box less the divider's left offset
// and 2.
int DefaultListDividerPosition(int boxSelectedItemsWidth, int listDividerLeftOffset);

// Position of the shows/episodes divider when reset; it uses the list divider's offset too.
int DefaultShowsEpisodesPosition(int showsEpisodesWidth, int listDividerLeftOffset);

struct SelectedHeaderLayout {
    int episodesHeaderWidth = 0;
    int filesHeaderWidth = 0;
    int listDividerPosition = 0;
};

// The two list headers side by side over the box (the files header overlaps by one pixel) and the
// list divider under their border.
SelectedHeaderLayout SelectedHeadersForBox(int boxSelectedItemsWidth, int listDividerLeftOffset);

// Width of the episodes header that keeps it as wide as the episodes side.
int SelectedEpisodesHeaderWidth(int listDividerBorderSpacing, int episodesGridWidth);

// How far the list divider must move back so that no list side is narrower than its minimum: the
// files side first, then the episodes side; 0 when both fit.
int SelectedSidesShortfall(int filesSideWidth, int filesSideMinWidth, int episodesSideWidth,
                           int episodesSideMinWidth);

// A window of the given size centred within the screen's free area; one larger than that area keeps
// its top-left corner on it, so that its caption can be reached.
QRect CentredWindowRect(const QRect& available, const QSize& size);

// A control's font height after the start-up enlargement: 11 becomes 13, 13 becomes 17, any other
// height grows by 2.
int ScaledFontHeight(int height);
