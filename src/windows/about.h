#pragma once

#include "engine/startup.h"

#include <QDialog>

class QLabel;
class TBCButton;
class TfmTLMR;

// The about box: program, system and store versions, the credits with their links, and a short
// report for problem reports on the clipboard.
class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(TfmTLMR& mainWindow, QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* imgApp = nullptr;
    QLabel* LogosLightTheme = nullptr;
    QLabel* LogosDarktheme = nullptr;
    QLabel* lblAppVersion = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblYourSystem = nullptr;
    QLabel* lblOSInfo = nullptr;
    QLabel* lblSQLiteVersionCaption = nullptr;
    QLabel* lblSQLiteVersion = nullptr;
    QLabel* LabelCopyright = nullptr;
    QLabel* lblDescriptionApp = nullptr;
    QLabel* lblParticipation = nullptr;
    QLabel* urlTVDB = nullptr;
    QLabel* urlMovieDB = nullptr;
    QLabel* urlTVMaze = nullptr;
    QLabel* urlSQlite = nullptr;
    QLabel* urlFFmpeg = nullptr;
    QLabel* urlFFmpegLicense = nullptr;
    QLabel* urlFFmpegSources = nullptr;
    QLabel* urlToolkit = nullptr;
    QLabel* urlBrindlecove = nullptr;
    TBCButton* btnCopyInfo = nullptr;
    TBCButton* btnOK = nullptr;

    // The nine link labels, in the order the theme colours them.
    QList<QLabel*> LinkLabels() const;

public slots:
    void btnOKClick();
    void btnCopyInfoClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ApplyTheme();
    void createControls();

    WindowLifecycleReport m_lifecycle{QStringLiteral("TfmAbout")};
    TfmTLMR& fmTLMR;
};
