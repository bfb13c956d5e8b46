// Steps and callbacks of the frame whose work belongs to later features: the settings files,
// the notification callbacks,
// the selection, balloon, datum and parameter tools. Each does nothing yet; the feature that
// builds it replaces its body here (or moves it to its own folder).
#include "dravik.h"
#include "settings/global_configure.h"

namespace pending {

bool ReadGlobalConfigure() {
  ::ReadGlobalConfigure();
  return true;
}

int NotifyDrawPreviewList() { return 0; }
int NotifyLoadPmiInfo(ProMdl) { return 0; }
int NotifyUpdateDimTolerances() { return 0; }
int NotifyDrwRetrieved(KitMdldata*) { return 0; }
int NotifyDrawOverlay() { return 0; }

void SelectReverse() {}
void SelectReverseHide() {}
void SelectParent() {}
void SelectChildren() {}
void SetInstHorAlgin() {}
void SetInstVerAlgin() {}
int PlaceDatumSymbol() { return 0; }
bool DeleteAllParameters(ProMdl, CString*) { return false; }
bool FindOverriddenDimensions(CString*) { return false; }
void ClearSymbolPreviewList() {}

}  // namespace pending
