#pragma once

#include "engine/startup.h"
#include "support/tempfolder.h"

namespace testsupport {

// A start from a build tree inside tmp (portable: data in "build/data/"), with HOME in "home/".
inline StartupEnvironment portableStartup(const TempFolder& tmp) {
    return StartupEnvironment{tmp.writeFile(QStringLiteral("build/tallowmere")), QStringLiteral("/usr/local"),
                              homeEnvironment(tmp.path(QStringLiteral("home")))};
}

} // namespace testsupport
