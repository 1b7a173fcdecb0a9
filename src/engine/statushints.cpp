/*
 * Builds the hint text of a status label. It starts with a shared heading that names the setting
 * and its present state, followed by a fixed plain-text explanation for that label, with "\n" line
 * breaks.
 */
#include "engine/statushints.h"

QString StatusLabelHint(StatusLabel label, bool on) {
    // For "AutoSort" and on false the heading reads "Toggle AutoSort ON and OFF", then "AutoSort
    // is OFF", then a blank line. Both %1 are replaced by the name, because one arg call fills
    // every occurrence of a placeholder.
    const auto head = [on](const char* name) {
        return QStringLiteral("Toggle %1 ON and OFF\n%1 is %2\n\n")
            .arg(QLatin1String(name), on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    };
    switch (label) {
    case StatusLabel::AutoDetect:
        return head("AutoDetect") +
               QStringLiteral(
                   "With AutoDetect ON, TLMR reads the show title, season and episode number from the\n"
                   "name of every file you add (for example \"The.Office.S02E05.720p.mkv\"), looks for\n"
                   "the show and puts the matching episode beside the file.\n\n"
                   "The show is looked for:\n"
                   "  1. in your AutoDetect hard links (a detected title linked to one show),\n"
                   "  2. in the shows stored locally,\n"
                   "  3. online, with the data providers you enabled.\n"
                   "\"AutoDetect*\" (with a \"*\") searches only the currently selected show; the file\n"
                   "names then only need season and episode numbers.\n\n"
                   "Typical difficulties: a title written other than the provider writes it, several\n"
                   "shows of the same title (a year in the name helps: \"Doctor.Who.2005.S01E01\"), and\n"
                   "names without season and episode numbers. A hard link (the \"Selected Files\"\n"
                   "right-click menu, or the Preferences) makes a title always find the same show.\n\n"
                   "AutoDetect relies on aired season and episode numbers, not on DVD order.\n"
                   "Enabling AutoDetect disables AutoSort.");
    // The text says AutoSort and AutoDetect exclude each other. This function only describes that
    // and changes no setting.
    case StatusLabel::AutoSort:
        return head("AutoSort") +
               QStringLiteral("With AutoSort ON, added files are sorted in the \"Selected Files\" list by\n"
                              "their season and episode numbers only (the show title is ignored).\n\n"
                              "Enabling AutoSort disables AutoDetect.");
    // %A, %C and the other codes stay literal. The arg call applies only to the heading, and this
    // text is appended after it, so nothing substitutes them.
    case StatusLabel::CodecDetect:
        return head("CodecDetect") +
               QStringLiteral(
                   "With CodecDetect ON, FFprobe reads the media facts of every file you add (audio\n"
                   "and video codecs, audio channels and layout, resolution) for the media codes of\n"
                   "the name formats (%A, %C, %L, %V, %R, %F).\n\n"
                   "Switching it ON also scans the listed files that have no media facts yet.\n"
                   "FFprobe is looked for beside the program, then on the PATH.");
    }
    // Reached only for a value outside the enumeration, since every case returns. The hint is then
    // empty.
    return QString();
}
