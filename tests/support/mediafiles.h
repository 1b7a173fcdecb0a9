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

} // namespace testsupport
