/*
 * Picks a folder through one file-local handler and uses the Qt folder dialog only while that
 * handler is empty.
 */
#include "services/folderdialog.h"

#include <QFileDialog>

#include <utility>

namespace {
SelectDirectoryHandler selectDirectoryHandler;
} // namespace

QString SelectDirectory(QWidget* parent, const QString& caption, const QString& startFolder) {
    if (selectDirectoryHandler)
        return selectDirectoryHandler(parent, caption, startFolder);
    return QFileDialog::getExistingDirectory(parent, caption, startFolder);
}

SelectDirectoryHandler SetSelectDirectoryHandler(SelectDirectoryHandler handler) {
    // std::exchange returns the previous handler, so a caller can put it back later.
    return std::exchange(selectDirectoryHandler, std::move(handler));
}
