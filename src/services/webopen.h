#pragma once

#include <QString>

// Opens an http or https address with a host in the user's web browser, through the desktop's
// opener. Any other address (a file, a program, a scheme of some other handler) is refused: false,
// and nothing is opened.
bool OpenWebAddress(const QString& address);
