#pragma once

#include "app/listgrid.h"
#include "app/listgridview.h"
#include "catalogue/identities.h"
#include "catalogue/prefs.h"
#include "catalogue/store.h"
#include "engine/episodenames.h"
#include "engine/selectedlists.h"
#include "support/tempfolder.h"

#include <QStringList>
#include <QVariant>

#include <memory>

// A store opened the program's way in a temporary data folder, the two list grids, the lists over
// them, and the name refresh wired in as the main window wires it.
struct ListsFixture {
    ListsFixture();
    ~ListsFixture();

    bool ok() const { return m_ok; }
    // Runs statements and commits; false at the first failure.
    bool run(const QStringList& statements);
    QVariant value(const QString& sql);
    // One column of every row of sql, as text.
    QStringList column(const QString& sql);
    // "text|id" of every grid row.
    static QStringList gridRows(const TStringGrid& grid);
    // Adds a file entry at the next row, as the file intake would; returns its fileid.
    qint64 addFile(const QString& fullFileName);

    testsupport::TempFolder folder;
    Store store;
    TPrefs prefs;
    EpisodeNameChoices choices;
    TStringGrid episodesGrid;
    TStringGrid filesGrid;
    TStringGridListView episodesView{episodesGrid};
    TStringGridListView filesView{filesGrid};
    SelectedLists lists{store, episodesView, filesView};

    // What the lists showed and logged.
    QStringList notifications;
    QStringList log;
    ListCounts counts;
    ListCounterTexts texts;
    QString foundMatches;
    int countersShown = 0;

private:
    bool m_ok = false;
};

// Shows and episodes of the tests. Stargate (TVDB 72449, TheTVDB number 72449) in English and German,
// the same show at TVMAZE (tvdbid 72449 too), and two TVMAZE shows without a TheTVDB number.
// Episode ids: 1..5 Stargate S2E7..S2E11 in English (1 is S2E7 "Message in a bottle"), 6 is S2E7 in
// German, 7 is S2E7 at TVMAZE, 11 and 12 are 1x01 of the two shows without a number, 13 has no title.
extern const QStringList ShowFixture;
