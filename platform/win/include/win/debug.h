// Debugger output. The recent OutputDebugStringA calls are kept, one entry each, in a bounded log
// that tests read; with the environment variable WIN_TRACE set to a value other than "" or "0",
// every call is also written whole to stderr (converted to UTF-8, one line each).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win/types.h"

void OutputDebugStringA(LPCSTR lpOutputString);

namespace win {

// The log keeps the most recent traces, each cut to its first bytes (never inside a GBK pair);
// older ones are dropped. Only the echo sees every trace whole.
constexpr std::size_t kKeptTraces = 1024;
constexpr std::size_t kKeptTraceBytes = 4096;

// The kept traces, oldest first, as the GBK texts passed (a null text is kept as "").
std::vector<std::string> DebugTraces();
void ClearDebugTraces();
// Turns the echo to stderr on or off, overriding WIN_TRACE.
void SetTraceEcho(bool on);
// Turns the log on (as it starts, and after Reset) or off, as on a machine where no debugger
// listens: with both the log and the echo off a trace goes nowhere.
void SetTraceLog(bool on);
// Whether a trace goes anywhere (the log or the echo is on): code that formats a trace for every
// item of a long loop asks first.
bool TracesKept();

}  // namespace win
