#include "engine/layoutmath.h"

int DefaultListDividerPosition(int boxSelectedItemsWidth, int listDividerLeftOffset) {
    return boxSelectedItemsWidth / 2 - listDividerLeftOffset - 2;
}

int DefaultShowsEpisodesPosition(int showsEpisodesWidth, int listDividerLeftOffset) {
    return showsEpisodesWidth / 2 - listDividerLeftOffset - 2;
}

SelectedHeaderLayout SelectedHeadersForBox(int boxSelectedItemsWidth, int listDividerLeftOffset) {
    SelectedHeaderLayout layout;
    layout.episodesHeaderWidth = boxSelectedItemsWidth / 2;
    layout.filesHeaderWidth = boxSelectedItemsWidth - layout.episodesHeaderWidth + 1;
    layout.listDividerPosition = layout.episodesHeaderWidth - listDividerLeftOffset - 2;
    return layout;
}

int SelectedEpisodesHeaderWidth(int listDividerBorderSpacing, int episodesGridWidth) {
    return listDividerBorderSpacing + episodesGridWidth + 2;
}

int SelectedSidesShortfall(int filesSideWidth, int filesSideMinWidth, int episodesSideWidth,
                           int episodesSideMinWidth) {
    if (filesSideWidth < filesSideMinWidth)
        return filesSideMinWidth - filesSideWidth;
    if (episodesSideWidth < episodesSideMinWidth)
        return episodesSideMinWidth - episodesSideWidth;
    return 0;
}

QRect DefaultWindowRect(const QSize& screenSize, const QSize& minimumSize) {
    return QRect((screenSize.width() - minimumSize.width()) / 2,
                 (screenSize.height() - minimumSize.height()) / 2, minimumSize.width(), minimumSize.height());
}

int ScaledFontHeight(int height) {
    if (height == 11)
        return 13;
    if (height == 13)
        return 17;
    return height + 2;
}
