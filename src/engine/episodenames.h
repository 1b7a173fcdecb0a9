#pragma once

// The name refresh of the Selected Episodes list: rebuilds every entry's file name (cleanfilename)
// and list text (gridtext) from the current settings.

#include "engine/naming.h"

#include <QHash>
#include <QString>

class SelectedLists;
class Store;
struct TPrefs;

// The main window's order choices and data language at the moment of the refresh.
struct EpisodeNameChoices {
    QString Language;
    bool DVDOrder = false;
    bool ContinuousNumbering = false;
};

// The season and episode columns of the episodes table for the order choices.
QString EpisodeSeasonColumn(bool dvdOrder);
QString EpisodeNumberColumn(bool dvdOrder, bool continuous);

// The names a refresh built, each with what it was built from: the next refresh builds again only
// the names whose rows, format or settings changed.
class EpisodeNameCache {
public:
    // The name BuildFileNameFromRows gives the entry (by rowid) in rename mode without extension.
    QString name(qint64 entry, qint64 episodeId, const QList<NamingRow>& rows, const QString& format,
                 const NamingSettings& settings);
    // Keeps only the names asked for since the last call.
    void keepAskedOnly();

private:
    struct Built {
        quint64 formatChanges = 0; // the format and settings it was built with (0: not built)
        quint64 refresh = 0;       // when it was last asked for
        qint64 episodeId = 0;
        QList<NamingRow> rows;
        QString name;
    };
    QString m_format;
    NamingSettings m_settings;
    quint64 m_formatChanges = 1;
    QHash<qint64, Built> m_names;
    quint64 m_refresh = 0;
};

// The entries a name refresh builds: all of them, or only those whose pairing changed since the
// last refresh (the names of the others do not read the pairing).
enum class EpisodeNameScope { All, RePaired };

// What a name refresh wrote: the list texts that changed, by entry rowid, and its row writes (the
// store's change count grows by as many).
struct EpisodeNamesWritten {
    QHash<qint64, QString> Texts;
    qint64 RowWrites = 0;
};

// Rebuilds both texts of every entry (of the entries with these episode ids, when given) and commits
// once for all of them; only the texts that changed are written. The file name is always rebuilt.
// In display mode 0 with inline editing on, an entry whose text the user edited (titleManual set,
// text not empty) keeps that text; any other entry gets the list text of the display mode and is no
// longer marked as edited. Returns the number of entries, -1 when the store fails (the rows already
// done stay uncommitted). cache (when given) holds the names of the last refresh and receives those
// of this one.
int RebuildEpisodeNames(Store& store, const TPrefs& prefs, const EpisodeNameChoices& choices,
                        EpisodeNamesWritten* written = nullptr, EpisodeNameCache* cache = nullptr,
                        const QList<qint64>* episodeIds = nullptr);

// When there is an entry: stores the rows and pairing that the grids show, rebuilds the names of
// scope and updates both lists.
bool UpdateEpisodeNames(Store& store, const TPrefs& prefs, const EpisodeNameChoices& choices,
                        SelectedLists& lists, EpisodeNameScope scope = EpisodeNameScope::All);
