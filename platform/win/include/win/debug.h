// Debugger output. Each OutputDebugStringA call is kept as one entry of a trace log that tests
// read; with the environment variable WIN_TRACE set to a value other than "" or "0", each entry
// is also written to stderr (converted to UTF-8, one line each).
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

void OutputDebugStringA(LPCSTR lpOutputString);

namespace win {

// The traces written so far, in order, as the GBK texts passed (a null text is kept as "").
const std::vector<std::string>& DebugTraces();
void ClearDebugTraces();
// Turns the echo to stderr on or off, overriding WIN_TRACE.
void SetTraceEcho(bool on);

}  // namespace win
