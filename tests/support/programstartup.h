#pragma once

#include "catalogue/prefs.h"
#include "engine/startup.h"
#include "services/notify.h"
#include "support/tempfolder.h"

namespace testsupport {

// A start from a build tree inside tmp (portable: data in "build/data/"), with HOME in "home/".
inline StartupEnvironment portableStartup(const TempFolder& tmp) {
    return StartupEnvironment{tmp.writeFile(QStringLiteral("build/tallowmere")), QStringLiteral("/usr/local"),
                              homeEnvironment(tmp.path(QStringLiteral("home")))};
}

// Settings for a rename of the lists as they are: no warning, no log file, and nothing moved, tagged
// or written beside the files; the summary shown or not.
inline void plainRenameSettings(TPrefs& p, bool summary) {
    p.ShowRenameWarning = false;
    p.ShowRenameSummary = summary;
    p.CreateLogFile = false;
    p.MoveToFolder = false;
    p.AddMetaData = false;
    p.ClearListsAfterRename = false;
    p.RenameSimilarNamedFiles = false;
    p.SaveExtra_EpsiodeNFO = false;
    p.SaveExtra_ShowBannerAndNFO = false;
    p.CreationDate_EspisodeFirstAired = false;
}

// The program's own notifications, message boxes, dialogs and beeps again, after a test took them over.
inline void restoreNoticeHandlers() {
    SetNotificationHandler({});
    SetMessageBoxHandler({});
    SetMessageDialogHandler({});
    SetBeepHandler({});
}

} // namespace testsupport
