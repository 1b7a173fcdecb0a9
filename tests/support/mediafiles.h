#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Full path of a program on PATH ("ffmpeg", "ffprobe"); empty when it is not installed.
QString findProgram(const QString& name);

// Runs "ffmpeg -hide_banner -v error -y <arguments> <output>"; true when it made a non-empty file.
// Inputs come from lavfi sources or small files, so every call finishes in well under a second.
bool makeMedia(const QString& output, const QStringList& arguments, QString* error = nullptr);

// Writes an executable "#!/bin/sh" script with the given body and returns its path.
QString writeScript(const QString& path, const QByteArray& body);

// Writes at path a program that notes the file each run is asked about (its last argument) as a
// line of log, then runs the real FFprobe with the same arguments; returns path.
QString writeLoggingFFprobe(const QString& path, const QString& log);
// The lines of log (none when it is missing).
QStringList loggedLines(const QString& log);

} // namespace testsupport
