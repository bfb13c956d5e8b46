/*
 * OutputDebugStringA keeps the latest traces, cut to kKeptTraceBytes, in a bounded deque that
 * DebugTraces copies out, and, when echo is on, prints each one to stderr as UTF-8. The state is
 * made on first use, when WIN_TRACE is read once; the setters then switch keeping and echo
 * independently.
 */
#include "win/debug.h"

#include "win/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace win {
namespace {

struct TraceState {
  std::deque<std::string> traces;  // at most kKeptTraces
  bool echo = false;
  bool log = true;
  TraceState() {
    const char* env = std::getenv("WIN_TRACE");
    // Any non-empty value but "0" turns echo on, e.g. "1" or "yes".
    echo = env && *env && std::strcmp(env, "0") != 0;
  }
};

TraceState& State() {
  static TraceState state;
  return state;
}

// The first kKeptTraceBytes bytes of a text, without a lead byte whose trail byte was cut off.
std::string Kept(const char* text) {
  std::size_t length = std::strlen(text);
  if (length <= kKeptTraceBytes) return std::string(text, length);
  // A cut never splits a GBK lead byte from its trail byte.
  return std::string(text, GbkCutLength(std::string_view(text, length), kKeptTraceBytes));
}

}  // namespace

std::vector<std::string> DebugTraces() {
  const auto& traces = State().traces;
  return std::vector<std::string>(traces.begin(), traces.end());
}
void ClearDebugTraces() { State().traces.clear(); }
void SetTraceEcho(bool on) { State().echo = on; }
void SetTraceLog(bool on) { State().log = on; }
bool TracesKept() { return State().log || State().echo; }

}  // namespace win

void OutputDebugStringA(LPCSTR lpOutputString) {
  auto& state = win::State();
  const char* text = lpOutputString ? lpOutputString : "";
  if (state.log) {
    // Full: the oldest trace goes first, so at most kKeptTraces stay.
    if (state.traces.size() == win::kKeptTraces) state.traces.pop_front();
    state.traces.push_back(win::Kept(text));
  }
  if (state.echo) {
    // Unconvertible bytes become '?', and a missing final newline is added so each trace ends its
    // own stderr line.
    std::string line = win::GbkToUtf8(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fputs(("[trace] " + line).c_str(), stderr);
  }
}
