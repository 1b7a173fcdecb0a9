#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Finds an external program: name in programFolder first, then in the folders of searchPath (the
// PATH syntax). When neither has it, the programFolder candidate comes back, so that the caller
// reports the tool as missing under the name where it was expected.
QString LocateExternalTool(const QString& name, const QString& programFolder, const QString& searchPath);

// The same beside this executable and on the PATH of the environment.
QString LocateExternalTool(const QString& name);

struct ExternalToolRun {
    bool started = false;
    bool timedOut = false; // killed after the time limit
    bool normalExit = false;
    int exitCode = -1;
    QByteArray output; // standard output
};

// Runs program with arguments (never through a shell), standard input empty and standard error
// discarded, and waits for it to end; a run still going after timeoutMs (when > 0) is killed.
ExternalToolRun RunExternalTool(const QString& program, const QStringList& arguments, int timeoutMs);
