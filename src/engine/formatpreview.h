#pragma once

// The predefined naming formats the preferences offer, and the previews of a format built from the
// example episodes. Window-free.

#include "engine/naming.h"

#include <QString>

#include <array>

struct FormatExample {
    const char* caption; // the menu text: a name written by hand, not built by the engine
    const char* format;  // empty for a group header
};

// File-name formats; entries 0 and 12 are group headers.
extern const std::array<FormatExample, 23> FileNameFormatExamples;
// Folder formats, separators written as "\".
extern const std::array<FormatExample, 7> FolderFormatExamples;

// A menu caption that heads a group and cannot be chosen.
bool IsFormatGroupHeader(const QString& caption);

// The name format builds for the example episode (twoEpisodes: merged with the second example).
QString FormatPreview(const QString& format, bool pathMode, bool addExtension, bool twoEpisodes,
                      const NamingSettings& settings);

// The folder preview: "[Base]/" and the folder format built for the example episode, its folders
// separated by "/" as the move makes them.
QString FolderPreview(const QString& format, const NamingSettings& settings);
