/*
 * Carries out the file move of a rename, then deals with the source as the after-move action says,
 * and prepares the move-to-folder target. ApplyAfterFileMove checks the action, moves or copies
 * the file to the target, and hands the source or the set-aside original to disposeOfSource.
 * disposeOfSource maps each action onto one delete, rename, move or trash step and returns that
 * step's error text. PrepareMoveToFolder keeps the folder inside the base path, creates it, and
 * shows a message box only when the folder still does not exist afterwards.
 */
#include "engine/aftermove.h"

#include "engine/companions.h"
#include "engine/naming.h"
#include "services/fileutils.h"
#include "services/notify.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace {

// Gives the file at current the place that the action gives a source named sourceName; returns
// the error text of the step that failed.
QString disposeOfSource(int action, const QString& current, const QString& sourceName) {
    const SplitPath source = SplitFolderAndName(sourceName);
    QString error;
    switch (action) {
    case amMove:
        if (!DeleteFileLong(current))
            error = FileOperationErrors::RemoveFailed + QString::number(errno);
        break;
    case amCopy:
        // In a plain call current equals sourceName, so nothing happens and the source stays. For
        // a set-aside original, the original is moved back to the source name without overwriting.
        if (current != sourceName)
            MoveFileWithFallback(current, sourceName, false, false, error);
        break;
    case amCopyAndPrefix:
        MoveFileWithFallback(current, source.folder + AlreadyMovedPrefix + source.name, false, false, error);
        break;
    case amCopyAndMoveToSubfolder: {
        const QString folder = source.folder + MovedOriginalsFolder;
        // mkdir's result is ignored because a missing folder makes the following move fail and
        // report its own error.
        QDir().mkdir(folder); // a failure shows as the move's error
        MoveFileWithFallback(current, folder + u'/' + source.name, false, false, error);
        break;
    }
    case amCopyAndRecycle: {
        QString toTrash = current;
        // The file is renamed back first so the trash holds it under the source name. If that
        // rename fails, the file goes to the trash under its current name.
        if (current != sourceName && RenameFileLong(current, sourceName))
            toTrash = sourceName;
        if (!MoveToRecycleBin(toTrash))
            error = AfterMoveErrors::TrashFailed;
        break;
    }
    }
    return error;
}

} // namespace

void ApplyAfterFileMove(const QString& source, const QString& target, QString& errorText,
                        const AfterMoveSettings& settings, const QString& setAsideOriginal) {
    errorText.clear();
    const int action = settings.AfterFileMove;
    // Any value outside the enum's range stops the call before any file is touched.
    if (action < amMove || action > amCopyAndRecycle) {
        errorText = AfterMoveErrors::ActionInvalid;
        return;
    }

    if (!setAsideOriginal.isEmpty()) {
        // The tagged copy is always moved rather than copied, because the untouched original is
        // kept separately. disposeOfSource's error text is dropped.
        MoveFileWithFallback(source, target, false, settings.AllwaysOverwrite, errorText);
        if (errorText.isEmpty())
            disposeOfSource(action, setAsideOriginal, source);
        return;
    }

    // Every action except amMove copies, so the source remains for disposeOfSource. For amCopy
    // nothing follows and the source simply stays.
    MoveFileWithFallback(source, target, action != amMove, settings.AllwaysOverwrite, errorText);
    if (errorText.isEmpty() && action != amMove && action != amCopy)
        errorText = disposeOfSource(action, source, source);
}

void DisposeOfSetAsideOriginal(const QString& source, const AfterMoveSettings& settings,
                               const QString& setAsideOriginal) {
    // Neither a move nor a rename back replaces the tagged copy at source.
    disposeOfSource(settings.AfterFileMove, setAsideOriginal, source);
}

MoveToFolderResult PrepareMoveToFolder(const QString& basePath, const QString& folderName, QString& target) {
    target.clear();
    if (folderName == NameBuildingFailed)
        return MoveToFolderResult::FileFailed;

    QString levels = folderName;
    // Backslashes become slashes first, so cleanPath treats each level as a path component.
    levels.replace(u'\\', u'/');
    const QString base = QDir::cleanPath(basePath);
    const QString folder = QDir::cleanPath(AddTrailingPathDelimiter(base) + levels);
    const QString baseWithDelimiter = AddTrailingPathDelimiter(base);
    // For example, base "/tv" and folderName "..\x" clean to "/x", which does not start with
    // "/tv/" and so fails the file. A NUL character is refused as well.
    if (base.isEmpty() || levels.contains(QChar(0)) ||
        (folder != base && !folder.startsWith(baseWithDelimiter)))
        return MoveToFolderResult::FileFailed;

    const QString wanted = AddTrailingPathDelimiter(folder);
    // mkpath's result is ignored; the existence check below decides the outcome, so a folder that
    // already existed also counts as Ready.
    QDir().mkpath(LongPath(wanted));
    if (DirectoryExistsLong(wanted)) {
        target = wanted;
        return MoveToFolderResult::Ready;
    }

    // The clipboard is only touched when the application is a GUI application; otherwise the
    // message box is still shown.
    if (auto* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::clipboard()
                              : nullptr)
        clipboard->setText(wanted);
    const QString crlf = QStringLiteral("\r\n");
    ShowMessageBox(
        QStringLiteral("Destination path for \"Move to\" option does not exist and could not be created!") +
            crlf + QStringLiteral("Please verify the path and base path in Settings.") + crlf + crlf +
            QStringLiteral("The path I've been looking for is:") + crlf + crlf + wanted + crlf + crlf +
            QStringLiteral("I've copied this path to the clipboard for your convenience.") + crlf +
            QStringLiteral("Aborting rename procedure now."),
        mkError);
    return MoveToFolderResult::Aborted;
}
