/*
 * Computes the main window's divider positions, header widths, minimum-width shortfalls, centred
 * placement and enlarged font heights from plain integers. Every function is stateless; callers
 * pass in widths measured from widgets and apply the results.
 */
#include "engine/layoutmath.h"

#include <algorithm>

int DefaultListDividerPosition(int boxSelectedItemsWidth, int listDividerLeftOffset) {
    // Box width 601 with offset 10 gives 601/2 = 300, less 10 and 2, so 288.
    return boxSelectedItemsWidth / 2 - listDividerLeftOffset - 2;
}

int DefaultShowsEpisodesPosition(int showsEpisodesWidth, int listDividerLeftOffset) {
    return showsEpisodesWidth / 2 - listDividerLeftOffset - 2;
}

SelectedHeaderLayout SelectedHeadersForBox(int boxSelectedItemsWidth, int listDividerLeftOffset) {
    SelectedHeaderLayout layout;
    layout.episodesHeaderWidth = boxSelectedItemsWidth / 2;
    // The +1 makes the headers overlap by one pixel: box 601 gives episodes 300 and files 302,
    // together 602.
    layout.filesHeaderWidth = boxSelectedItemsWidth - layout.episodesHeaderWidth + 1;
    layout.listDividerPosition = layout.episodesHeaderWidth - listDividerLeftOffset - 2;
    return layout;
}

int SelectedEpisodesHeaderWidth(int listDividerBorderSpacing, int episodesGridWidth) {
    return listDividerBorderSpacing + episodesGridWidth + 2;
}

int SelectedSidesShortfall(int filesSideWidth, int filesSideMinWidth, int episodesSideWidth,
                           int episodesSideMinWidth) {
    // Only one shortfall is reported. When both sides are short, the files side wins: files 100
    // with a minimum of 120 gives 20 whatever the episodes side is.
    if (filesSideWidth < filesSideMinWidth)
        return filesSideMinWidth - filesSideWidth;
    if (episodesSideWidth < episodesSideMinWidth)
        return episodesSideMinWidth - episodesSideWidth;
    return 0;
}

QRect CentredWindowRect(const QRect& available, const QSize& size) {
    // max(0, …) stops an oversized window from starting left of or above the area: width 1000 in
    // an 800-wide area at left 0 gives left 0, not -100.
    const int left = available.left() + std::max(0, (available.width() - size.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - size.height()) / 2);
    return QRect(QPoint(left, top), size);
}

int ScaledFontHeight(int height) {
    if (height == 11)
        return 13;
    if (height == 13)
        return 17;
    return height + 2;
}
