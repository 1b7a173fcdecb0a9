// Episode loading of the main window.

#include "app/mainwindow.h"

// Loading comes with the found-episodes list; until then the request is only announced.
void TfmTLMR::btnGetEpisodesClick(QObject* Sender) {
    Q_UNUSED(Sender);
    emit episodesRequested(CurrentShowID);
}
