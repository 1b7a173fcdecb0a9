#pragma once

#include <QString>

namespace testsupport {

// Makes a font that holds nothing but the direction isolates U+2066..U+2069 (empty, no width) and
// stands taller than any usual text font, and adds it to the application's fonts. Text in a font that
// lacks the isolates then takes them from this one, as it takes them from a fuller font on many
// desktops. Returns false when the font could not be added.
bool AddTallIsolateFont();

} // namespace testsupport
