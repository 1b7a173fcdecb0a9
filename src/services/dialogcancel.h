#pragma once

// The program ends with nobody there to answer it (a signal to end, at logout or from a terminal):
// the modal dialogs open now, and each one opened from now on, close as if cancelled. A question gets
// its "Cancel" or "No", a message its only button, a chooser its Cancel, so that nothing starts that
// the user did not confirm and the action that asked goes on to its end.
void CancelDialogsFromNowOn();
