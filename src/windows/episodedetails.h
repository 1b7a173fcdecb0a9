#pragma once

#include "engine/startup.h"

#include <QDialog>

class QFrame;
class QLabel;
class QScrollArea;

// A frameless pop-up with the details of one episode of the found-episodes list. The main window
// fills the labels, shows it and places it; the pop-up sizes itself to the filled labels when shown
// and closes on Esc or as soon as it loses the focus (a click anywhere outside it).
class TfmEpisodeDetails : public QDialog {
    Q_OBJECT
public:
    explicit TfmEpisodeDetails(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblAiredLabel = nullptr;
    QLabel* lblAired = nullptr;
    QLabel* lblAiredSeasonLabel = nullptr;
    QLabel* lblAiredSeason = nullptr;
    QLabel* lblAiredEpisodeLabel = nullptr;
    QLabel* lblAiredEpisode = nullptr;
    QLabel* lblDVDSeasonLabel = nullptr;
    QLabel* lblDVDSeason = nullptr;
    QLabel* lblDVDEpisodeLabel = nullptr;
    QLabel* lblDVDEpisode = nullptr;
    QLabel* lblPlotLabel = nullptr;
    QLabel* lblPlot = nullptr;
    // Holds lblPlot: a pop-up cut to the screen scrolls the overview and keeps the name in view.
    QScrollArea* plotScroll = nullptr;
    QLabel* lblProjectedFilenameLabel = nullptr;
    QLabel* lblProjectedFilename = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* shapeFrame = nullptr;

    // The narrowest the pop-up gets, and its margin right of and below the projected file name.
    static constexpr int MinimumWidth = 486;
    static constexpr int EdgeMargin = 16;

    void ApplyTheme();

protected:
    void FormCreate();
    void FormShow();
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the labels under each other from the filled texts, within width; with a height given,
    // the overview gives up what the labels need beyond it.
    void arrangeLabels(int width, int height = QWIDGETSIZE_MAX);

    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmEpisodeDetails")};
};
