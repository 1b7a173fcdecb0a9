#pragma once

// Every test executable starts through one of these mains, so that run from anywhere (CTest or
// build/tests directly) it reads and writes only its own temporary folders.

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

namespace testsupport {

// Points HOME, the XDG folders and the Qt platform at a temporary folder of this process (removed at
// exit) and cuts the session bus off, unless keepSessionBus (a test on its own private bus). Runs
// before the application object exists.
void isolateTestEnvironment(bool keepSessionBus = false);

} // namespace testsupport

#define TALLOWMERE_TEST_MAIN_IMPL(TestObject, AppClass, keepBus)                                             \
    int main(int argc, char** argv) {                                                                        \
        testsupport::isolateTestEnvironment(keepBus);                                                        \
        AppClass app(argc, argv);                                                                            \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#define TALLOWMERE_TEST_MAIN(TestObject) TALLOWMERE_TEST_MAIN_IMPL(TestObject, QApplication, false)
#define TALLOWMERE_TEST_GUILESS_MAIN(TestObject)                                                             \
    TALLOWMERE_TEST_MAIN_IMPL(TestObject, QCoreApplication, false)
#define TALLOWMERE_TEST_MAIN_OWN_BUS(TestObject) TALLOWMERE_TEST_MAIN_IMPL(TestObject, QApplication, true)
