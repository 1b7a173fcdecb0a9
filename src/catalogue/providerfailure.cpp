#include "catalogue/providerfailure.h"

namespace {

// The clients run on the GUI thread only, one operation at a time.
std::optional<QString> g_note;

} // namespace

void NoteProviderFailure(const QString& Reason) {
    g_note = Reason;
}

std::optional<QString> TakeProviderFailure() {
    std::optional<QString> note;
    note.swap(g_note);
    return note;
}
