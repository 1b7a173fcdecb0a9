// The real program with a user scripted in, for tests that start it as a process of their own and need
// it a few steps past its start. Arguments: <case> <signal number> <media folder>.
//
// Once the main window shows, the user switches AutoDetect (the store's setting flips), readies the
// Selected lists and the settings for the case and starts its action; when the action's first modal
// dialog shows, the program is sent the signal. Every modal dialog seen is written to stdout, a line
// each: its window title, then its text for a message box. The case "at start" sends the signal while
// the application object is being made, before any window exists.

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "support/programstartup.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

QString g_case;
int g_signal = SIGTERM;
QString g_media;

void sendSignal() {
    ::kill(::getpid(), g_signal);
}

QString mediaFile(int n) {
    return QDir(g_media).filePath(QStringLiteral("e%1.mkv").arg(n));
}

bool run(Store& store, const QString& sql, const QVariantList& values = {}) {
    if (store.exec(sql, values))
        return true;
    std::fprintf(stderr, "script: %s\n", qPrintable(store.lastError()));
    return false;
}

// Media files e1.mkv and e2.mkv in the Selected Files list, each paired with an episode.
void pairedFiles(TfmTLMR& w) {
    for (int i = 1; i <= 2; ++i) {
        run(w.store(),
            QStringLiteral(
                "INSERT INTO rename_files (fileid, cleanfilename, fullfilename, row) VALUES (?, ?, ?, ?)"),
            {i, QStringLiteral("e%1").arg(i), mediaFile(i), i - 1});
        run(w.store(),
            QStringLiteral("INSERT INTO rename_episodes (episodeid, episode, season, title, row, fileid, "
                           "cleanfilename) VALUES (?, ?, 1, 'T', ?, ?, ?)"),
            {i, i, i - 1, i, QStringLiteral("Episode %1").arg(i)});
    }
}

// A rename of the lists as it is, with no file but the media files written.
void plainRename(TPrefs& p) {
    testsupport::plainRenameSettings(p, true);
    p.AutoLog = false;
}

struct Case {
    const char* name;
    std::function<void(TfmTLMR&)> prepare;
    std::function<void(TfmTLMR&)> act;
};

const Case cases[] = {
    {"Add Files chooser", {}, [](TfmTLMR& w) { w.btnAddFile->click(); }},
    {"Add Directory chooser", {}, [](TfmTLMR& w) { w.btnAddDir->click(); }},
    {"AutoDetect warning",
     [](TfmTLMR& w) {
         // More episodes than files.
         for (int i = 1; i <= 2; ++i)
             run(w.store(),
                 QStringLiteral("INSERT INTO rename_episodes (episodeid, title, row) VALUES (?, 'T', ?)"),
                 {i, i - 1});
     },
     [](TfmTLMR& w) { w.FormDropFiles({mediaFile(1)}); }},
    {"rename warning",
     [](TfmTLMR& w) {
         pairedFiles(w);
         plainRename(w.Prefs);
         w.Prefs.ShowRenameWarning = true;
     },
     [](TfmTLMR& w) { w.btnRename->click(); }},
    {"rename summary",
     [](TfmTLMR& w) {
         pairedFiles(w);
         plainRename(w.Prefs);
     },
     [](TfmTLMR& w) { w.btnRename->click(); }},
    {"rename log chooser",
     [](TfmTLMR& w) {
         pairedFiles(w);
         plainRename(w.Prefs);
         w.Prefs.CreateLogFile = true;
     },
     [](TfmTLMR& w) { w.btnRename->click(); }},
    {"error box",
     [](TfmTLMR& w) {
         // On the program's own connection only; gone with it.
         run(w.store(), QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON rename_files "
                                       "BEGIN SELECT RAISE(ABORT, 'refused by the script'); END"));
     },
     [](TfmTLMR& w) { w.FormDropFiles({mediaFile(1)}); }},
};

TfmTLMR* shownMainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<TfmTLMR*>(window); w && w->isVisible())
            return w;
    return nullptr;
}

void report(QWidget& dialog) {
    QString line = dialog.windowTitle();
    if (const auto* box = qobject_cast<QMessageBox*>(&dialog))
        line += QStringLiteral(": ") + box->text();
    std::printf("%s\n",
                qPrintable(line.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), u' ')));
    std::fflush(stdout);
}

void scriptUser() {
    if (g_case == QLatin1String("at start")) {
        sendSignal();
        return;
    }
    const Case* chosen = nullptr;
    for (const Case& c : cases)
        if (g_case == QLatin1String(c.name))
            chosen = &c;
    if (!chosen) {
        std::fprintf(stderr, "script: no case \"%s\"\n", qPrintable(g_case));
        return;
    }
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout,
                     [chosen, started = false, signalled = false, last = QPointer<QWidget>()]() mutable {
                         if (!started) {
                             TfmTLMR* w = shownMainWindow();
                             if (!w)
                                 return;
                             started = true;
                             w->lblAutoDetectEnabledClick(w->lblAutoDetectEnabled);
                             if (chosen->prepare) {
                                 chosen->prepare(*w);
                                 w->store().commit();
                                 w->ReloadSelectedLists();
                             }
                             // From the event loop: the action waits in its dialog, while this timer goes on.
                             QTimer::singleShot(0, w, [w, chosen] { chosen->act(*w); });
                             return;
                         }
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || modal == last || !modal->isVisible())
                             return;
                         last = modal;
                         report(*modal);
                         if (!signalled) {
                             signalled = true;
                             sendSignal();
                         }
                     });
    poll->start(10);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scriptUser)

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <case> <signal number> <media folder>\n", argv[0]);
        return 2;
    }
    g_case = QString::fromLocal8Bit(argv[1]);
    g_signal = std::atoi(argv[2]);
    g_media = QString::fromLocal8Bit(argv[3]);
    int programArgc = 1;
    return ProgramMain(programArgc, argv);
}
