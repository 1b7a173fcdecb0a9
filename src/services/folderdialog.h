#pragma once

#include <QString>

#include <functional>

class QWidget;

// The folder picker: the chosen folder, or empty text when the user cancels. Goes through a
// replaceable handler, so tests choose a folder without a dialog.
QString SelectDirectory(QWidget* parent, const QString& caption, const QString& startFolder);

using SelectDirectoryHandler =
    std::function<QString(QWidget* parent, const QString& caption, const QString& startFolder)>;
// An empty handler restores the folder dialog; returns the handler it replaced.
SelectDirectoryHandler SetSelectDirectoryHandler(SelectDirectoryHandler handler);
