// The host's main window and the end of add-in entries, for the session's own sources.
#pragma once

namespace host::detail {

// No main window (the session is being reset; the macro queue and buffer go with the session).
void ResetKeys();
// An add-in entry or a key event has ended with no other entry running: the queued macros run.
void EntryEnded();

}  // namespace host::detail
