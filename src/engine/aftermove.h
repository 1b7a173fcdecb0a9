#pragma once

// Moving a renamed file to its new path, disposing of the source as the after-move setting says,
// and preparing the target folder of the move-to-folder option. Window-free; the rename run calls it.

#include <QString>

enum TAfterMoveAction : int {
    amMove = 0,
    amCopy = 1,
    amCopyAndPrefix = 2,
    amCopyAndMoveToSubfolder = 3,
    amCopyAndRecycle = 4,
};

inline const QString AlreadyMovedPrefix = QStringLiteral("Already moved - ");
inline const QString MovedOriginalsFolder = QStringLiteral("TLMR");

namespace AfterMoveErrors {
inline const QString TrashFailed = QStringLiteral("Failed to move to TrashCan");
inline const QString ActionInvalid = QStringLiteral("File move action invalid or undefined");
} // namespace AfterMoveErrors

// The settings the after-move handling reads (the fields of the settings record with these names).
struct AfterMoveSettings {
    int AfterFileMove = amMove;
    bool AllwaysOverwrite = false;
};

// Moves source to target and carries out the after-move action; errorText is empty on success,
// else the text of the step that failed. The copy actions make a real copy at target and then keep
// the source (amCopy), rename it with the prefix, move it into a "TLMR" folder beside it (created
// when missing) or send it to the trash. Only the copy at target may replace an existing file, and
// only with AllwaysOverwrite; the follow-ups never replace anything.
//
// setAsideOriginal: when metadata were written, source is the tagged copy and setAsideOriginal the
// untouched original under its ".original" name. The tagged copy is then moved to target for every
// action, and the original takes the source's place as the action says: deleted (amMove), renamed
// back to source (amCopy), to the prefixed name, into the "TLMR" folder, or renamed back and sent
// to the trash (amCopyAndRecycle). Once the tagged copy has moved, failures of these follow-ups are
// not reported (the original then stays under its ".original" name).
void ApplyAfterFileMove(const QString& source, const QString& target, QString& errorText,
                        const AfterMoveSettings& settings, const QString& setAsideOriginal = QString());
// The same follow-up for the original of a file tagged where it is (its name unchanged): the tagged
// copy stays at source and the original is treated as above; where the action would put it back at
// source, it stays under its ".original" name. Failures are not reported.
void DisposeOfSetAsideOriginal(const QString& source, const AfterMoveSettings& settings,
                               const QString& setAsideOriginal);

enum class MoveToFolderResult {
    Ready,      // target is the existing folder, with a trailing delimiter
    FileFailed, // no folder for this file: it lies outside the base or its name could not be built
    Aborted,    // the folder could not be created; the error box has been shown, the run ends
};

// Builds and creates the target folder basePath + folderName. folderName is the naming engine's
// path-mode name of the folder format ("\" separates levels). A folder that would lie outside
// basePath after cleaning, or the name "NAME BUILDING FAILED", creates nothing and fails the file.
// A folder that does not exist after the attempt to create it is put on the clipboard and reported
// in an error box. target is empty unless the result is Ready.
MoveToFolderResult PrepareMoveToFolder(const QString& basePath, const QString& folderName, QString& target);
