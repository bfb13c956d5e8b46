// Steps of the frame whose work belongs to later features: the datum tool. It does nothing yet;
// the feature that builds it replaces its body here (or moves it to its own folder).
// Where a tool's answer would become a command's result, the placeholder says in the trace that the
// tool is not built, and gives no answer the tool would not give.
#include "dravik.h"
#include "win/debug.h"

namespace pending {

namespace {

void NotBuiltYet(const char* tool) { OutputDebugStringA(CString(tool) + ": not built yet"); }

}  // namespace

int PlaceDatumSymbol() {
  NotBuiltYet("PlaceDatumSymbol");
  return 0;
}

}  // namespace pending
