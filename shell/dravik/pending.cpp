// Steps and callbacks of the frame whose work belongs to later features: the notification callbacks,
// the selection, balloon and parameter tools. Each does nothing yet; the feature that builds it
// replaces its body here (or moves it to its own folder).
// Where a tool's answer would become a command's result, the placeholder says in the trace that the
// tool is not built, and gives no answer the tool would not give.
#include "dravik.h"
#include "win/debug.h"

namespace pending {

namespace {

void NotBuiltYet(const char* tool) { OutputDebugStringA(CString(tool) + ": not built yet"); }

}  // namespace

int NotifyDrawPreviewList() { return 0; }
int NotifyDrawOverlay() { return 0; }

void SelectReverse() {}
void SelectReverseHide() {}
void SelectParent() {}
void SelectChildren() {}
void SetInstHorAlgin() {}
void SetInstVerAlgin() {}

std::optional<bool> DeleteAllParameters(ProMdl mdl, CString*) {
  if (mdl == nullptr) return false;  // the tool's own answer for no model
  NotBuiltYet("DeleteAllParameters");
  return std::nullopt;
}

std::optional<bool> FindOverriddenDimensions(CString*) {
  NotBuiltYet("FindOverriddenDimensions");
  return std::nullopt;
}

void ClearSymbolPreviewList() {}

}  // namespace pending
