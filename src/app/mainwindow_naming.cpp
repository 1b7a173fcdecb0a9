// The naming routines of the main window: the engine with the settings and the chosen data language.

#include "app/mainwindow.h"
#include "catalogue/prefs.h"
#include "engine/naming.h"
#include "engine/namingdata.h"

QString TfmTLMR::ApplyReplaceChars(const QString& Text, bool PathMode) const {
    return ::ApplyReplaceChars(Text, PathMode, Prefs.ReplaceChars);
}

QString TfmTLMR::ExpandFormatCodes(const QString& Format, const EpisodeValues& Values, bool PathMode) const {
    return ::ExpandFormatCodes(Format, Values, PathMode, NamingSettingsFrom(Prefs));
}

QString TfmTLMR::BuildFileName(const QString& Format, qint64 EpisodeID, bool RenameMode, bool DVDOrder,
                               bool Continuous, bool AddExtension, bool PathMode) {
    // A single name reads what the caller changed just before.
    m_store.commit();
    return ::BuildFileName(m_store, DataLanguage(), Prefs, Format, EpisodeID, RenameMode, DVDOrder,
                           Continuous, AddExtension, PathMode);
}
