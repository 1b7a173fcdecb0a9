// Scans a folder as the intake does and prints what it found, for scans run as another user.
// Arguments: the folder and the mask. Prints each file on a line, then the notice's message.

#include "engine/fileintake.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const IntakeBatch batch = CollectFolderFiles(args[1], args[2]);
    for (const QString& file : batch.Files)
        std::printf("%s\n", file.toUtf8().constData());
    std::printf("%s\n", MakeIntakeNotice(0, 0, 0, batch.Skipped).Message.toUtf8().constData());
    return 0;
}
