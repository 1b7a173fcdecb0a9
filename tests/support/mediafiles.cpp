/*
 * Helpers for tests that need real media or a traced FFprobe: an installed ffmpeg renders files on
 * demand, small sh scripts are written and made executable, and one such script appends the last
 * argument of each run to a log that loggedLines reads back.
 */
#include "support/mediafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

QString findProgram(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

bool makeMedia(const QString& output, const QStringList& arguments, QString* error) {
    const QString ffmpeg = findProgram(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        if (error)
            *error = QStringLiteral("ffmpeg is not installed");
        return false;
    }
    QProcess p;
    // With no input attached, ffmpeg cannot stall waiting on the terminal.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(ffmpeg, QStringList{"-hide_banner", "-v", "error", "-y"} + arguments + QStringList{output});
    // Waits at most 60 seconds; a run still going then is killed and counts as failed.
    const bool done = p.waitForFinished(60000);
    if (!done)
        p.kill();
    // A zero exit alone is not enough: the output must exist and hold at least one byte.
    const bool ok =
        done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFileInfo(output).size() > 0;
    if (!ok && error)
        *error = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

QString writeScript(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                         QFileDevice::ExeOther);
    }
    return path;
}

QString writeLoggingFFprobe(const QString& path, const QString& log) {
    // The empty loop leaves the last argument in last; exec then replaces the shell, so the real
    // program's exit status reaches the caller.
    return writeScript(path, "for last; do :; done\nprintf '%s\\n' \"$last\" >> '" + QFile::encodeName(log) +
                                 "'\nexec '" + QFile::encodeName(findProgram(QStringLiteral("ffprobe"))) +
                                 "' \"$@\"\n");
}

QStringList loggedLines(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
