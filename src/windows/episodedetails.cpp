#include "windows/episodedetails.h"

TfmEpisodeDetails::TfmEpisodeDetails(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmEpisodeDetails"));
    setWindowTitle(QStringLiteral("Episode Details"));
}
