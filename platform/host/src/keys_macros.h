// Session state of the keyboard, the macro queue and the selection buffer, for the session's
// own sources.
#pragma once

namespace host::detail {

// Back to an empty queue, log and buffer, and no main window (the session is being reset).
void ResetKeysAndMacros();
// An add-in entry or a key event has ended with no other entry running: the queued macros run.
void EntryEnded();

}  // namespace host::detail
