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
  TraceState() {
    const char* env = std::getenv("WIN_TRACE");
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
  std::size_t end = 0;
  while (end < kKeptTraceBytes) {
    const bool pair = IsGbkLeadByte(static_cast<unsigned char>(text[end])) && text[end + 1] != '\0';
    if (pair && end + 2 > kKeptTraceBytes) break;
    end += pair ? 2 : 1;
  }
  return std::string(text, end);
}

}  // namespace

std::vector<std::string> DebugTraces() {
  const auto& traces = State().traces;
  return std::vector<std::string>(traces.begin(), traces.end());
}
void ClearDebugTraces() { State().traces.clear(); }
void SetTraceEcho(bool on) { State().echo = on; }

}  // namespace win

void OutputDebugStringA(LPCSTR lpOutputString) {
  auto& state = win::State();
  const char* text = lpOutputString ? lpOutputString : "";
  if (state.traces.size() == win::kKeptTraces) state.traces.pop_front();
  state.traces.push_back(win::Kept(text));
  if (state.echo) {
    std::string line = win::GbkToUtf8(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fputs(("[trace] " + line).c_str(), stderr);
  }
}
