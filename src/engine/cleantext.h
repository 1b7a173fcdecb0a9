#pragma once

// Texts from outside (show databases, file names on disk) made fit for a name or a log line.

#include <QString>

// A provider value as it may enter a name: a line break (CR LF, CR or LF) or a tab becomes a blank;
// other C0 characters, DEL and the bidirectional controls U+202A..U+202E and U+2066..U+2069 are
// dropped. Everything else stays as it is.
QString CleanProviderText(const QString& text);

// A text from data as a label shows it alone (its own paragraph, its direction its own): cleaned as
// above and without C1 controls (U+0080..U+009F).
QString ShownText(const QString& text);
// A text from data as it is shown beside the program's own words: ShownText isolated for direction
// (U+2068 ... U+2069), so that it cannot reorder what stands around it. Empty stays empty.
// For labels and painting only: item texts, captions, the clipboard and notifications stay plain.
QString IsolatedText(const QString& text);
// The same for a text of several lines: each line cleaned and isolated, the line breaks kept.
QString IsolatedLines(const QString& text);
// A name as a left-to-right line shows it in the order it holds: ShownText with every right-to-left
// run (from a right-to-left letter to the last one before the next left-to-right letter) isolated
// right to left (U+2067 ... U+2069), so that numbers and brackets after the run stay out of it.
// For display only, never for the name itself.
QString IsolatedRightToLeftRuns(const QString& text);

// text with every control character (C0, DEL, C1) written as "\xNN", so that it stays on one line
// and shows what is really there.
QString EscapeControlCharacters(const QString& text);
