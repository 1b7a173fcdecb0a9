#pragma once

#include <QString>

namespace testsupport {

// How a test function ran again as an unprivileged user.
struct UnprivilegedRun {
    bool started = false; // false when no child of this executable could run as that user
    bool passed = false;
    QString output; // the child's output, or why it could not run
};

// Runs the named test function of this executable ("function" or "function:row") in a child process as
// the user nobody, with a temporary folder of its own. For root, whom file modes do not stop.
UnprivilegedRun runAsUnprivilegedUser(const QString& testFunction);

} // namespace testsupport
