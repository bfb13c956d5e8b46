#include "win/debug.h"

#include "win/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win {
namespace {

struct TraceState {
  std::vector<std::string> traces;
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

}  // namespace

const std::vector<std::string>& DebugTraces() { return State().traces; }
void ClearDebugTraces() { State().traces.clear(); }
void SetTraceEcho(bool on) { State().echo = on; }

}  // namespace win

void OutputDebugStringA(LPCSTR lpOutputString) {
  auto& state = win::State();
  state.traces.emplace_back(lpOutputString ? lpOutputString : "");
  if (state.echo) {
    std::string text = win::GbkToUtf8(state.traces.back());
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fputs(("[trace] " + text).c_str(), stderr);
  }
}
