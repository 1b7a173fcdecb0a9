// The main window's auto-detection of added files: the window's choices handed to the engine.

#include "app/mainwindow.h"
#include "engine/autodetect.h"
#include "engine/selectedlists.h"

#include <QCheckBox>
#include <QRadioButton>

void TfmTLMR::AutoDetectFile(const QString& FileName, qint64 FileID, AutoDetectMemo* Memo) {
    SelectedLists& lists = selectedLists();
    AutoDetectContext context{m_store, Prefs, DataLanguage()};
    context.WindowLog = lists.Host.AddAutoDetectLog;
    context.Memo = Memo;
    context.CurrentShowID = CurrentShowID;
    context.DVDOrder = rbDVDSortOrder->isChecked();
    context.ContinuousNumbering = cbContinuousNumbering->isChecked();
    context.Lists = &lists;
    ::AutoDetectFile(context, FileName, FileID);
}
