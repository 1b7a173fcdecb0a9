#pragma once

// Window tests that depend on how a real X server without a window manager hands out the keyboard
// (activation, focus) run on the xcb platform against a private Xvfb, started before the application
// object exists. Offscreen, every shown window is activated, which hides such faults.

#include "support/testmain.h"

#include <QList>

namespace testsupport {

// Starts a private Xvfb (its display number chosen by the server) and points DISPLAY and the Qt
// platform at it; the server ends with the process. Returns false, leaving the offscreen platform in
// place, when no server can be started.
bool startPrivateXServer();

// True when startPrivateXServer() succeeded; tests needing it skip otherwise.
bool onPrivateXServer();

// Presses the keys (X keysyms) together at the top-most viewable window of process pid on the X server
// of DISPLAY: the window gets the input focus, then key events sent to it, pressed in order and released
// in reverse. False when the process shows no window there yet or the server cannot be reached.
bool typeChordAtWindowOf(qint64 pid, const QList<quint32>& keysyms);

} // namespace testsupport

// A test main for tests on the private X server.
#define TALLOWMERE_TEST_MAIN_X(TestObject)                                                                   \
    int main(int argc, char** argv) {                                                                        \
        testsupport::isolateTestEnvironment(false);                                                          \
        testsupport::startPrivateXServer();                                                                  \
        QApplication app(argc, argv);                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
