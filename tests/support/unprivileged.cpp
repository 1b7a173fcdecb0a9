/*
 * Runs one test function of this executable again in a child process, started through setpriv with
 * real user and group 65534 (the user the code calls nobody) and with all supplementary groups
 * dropped. The child gets a TMPDIR owned by that user. A first run with -functions must succeed
 * before the named function runs, so that a child that cannot even start is reported apart from a
 * failing test.
 */
#include "support/unprivileged.h"

#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace testsupport {

UnprivilegedRun runAsUnprivilegedUser(const QString& testFunction) {
    UnprivilegedRun run;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.output = QStringLiteral("setpriv is not installed");
        return run;
    }
    const uid_t nobody = 65534;
    // The child's TMPDIR, where its own HOME and temporary folders go.
    TempFolder tmp;
    // chown gives the folder to that user so the child can create its HOME and temporary folders
    // inside it; if this fails, started stays false.
    if (!tmp.isValid() || ::chown(QFile::encodeName(tmp.path()).constData(), nobody, nobody) != 0) {
        run.output = QStringLiteral("no folder for the user nobody");
        return run;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    const QStringList asNobody{QStringLiteral("--reuid=%1").arg(nobody),
                               QStringLiteral("--regid=%1").arg(nobody), QStringLiteral("--clear-groups"),
                               QStringLiteral("--"), QCoreApplication::applicationFilePath()};
    // Each run waits up to 90 s and kills a hung child, then waits again so that readAll gets the
    // whole merged output.
    const auto runChild = [&](const QString& argument) {
        child.start(setpriv, asNobody + QStringList{argument});
        if (!child.waitForFinished(90000))
            child.kill();
        child.waitForFinished();
        run.output = QString::fromLocal8Bit(child.readAll());
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    };
    // Listing the test functions shows that nobody can run this executable and write in its folder.
    if (!runChild(QStringLiteral("-functions"))) {
        run.output.prepend(QStringLiteral("this executable does not run as the user nobody: "));
        return run;
    }
    run.started = true;
    // A clean exit is not enough, since a QSKIP in the child still exits with 0, so a SKIP line in
    // its output counts as not passed.
    run.passed = runChild(testFunction) && !run.output.contains(QLatin1String("\nSKIP   :"));
    return run;
}

} // namespace testsupport
