/*
 * Finds and runs external command-line tools. LocateExternalTool gives a path, which the caller
 * passes to RunExternalTool. RunExternalTool starts the tool with QProcess, blocks until the tool
 * ends or is killed, and reports the outcome in an ExternalToolRun.
 */
#include "services/externaltool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString LocateExternalTool(const QString& name, const QString& programFolder, const QString& searchPath) {
    const QString beside = QDir(programFolder).filePath(name);
    const QFileInfo fi(beside);
    if (fi.isFile() && fi.isExecutable())
        return beside;
    // Empty PATH entries are dropped, so ":/usr/bin" gives one folder.
    const QStringList folders = searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // QStandardPaths::findExecutable searches the system PATH when given no folders, so the call
    // is skipped for an empty searchPath.
    if (!folders.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(name, folders);
        if (!found.isEmpty())
            return found;
    }
    return beside;
}

QString LocateExternalTool(const QString& name) {
    return LocateExternalTool(name, QCoreApplication::applicationDirPath(), qEnvironmentVariable("PATH"));
}

ExternalToolRun RunExternalTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    ExternalToolRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // A program that cannot start leaves run with started false and all defaults.
    if (!process.waitForStarted(-1))
        return run;
    run.started = true;
    // QProcess drains the output pipe while waiting, so a chatty tool never stalls on a full pipe.
    if (!process.waitForFinished(timeoutMs > 0 ? timeoutMs : -1) && process.state() != QProcess::NotRunning) {
        run.timedOut = true;
        process.kill();
        // Waiting after kill() lets QProcess collect the exit status and any remaining output.
        process.waitForFinished(-1);
    }
    run.output = process.readAllStandardOutput();
    run.normalExit = !run.timedOut && process.exitStatus() == QProcess::NormalExit;
    // A crash or a timeout gives exitCode -1.
    run.exitCode = run.normalExit ? process.exitCode() : -1;
    return run;
}
