// The current model's parameters as the QR dialog offers them.
#include "qr_parameters.h"

#include <map>

#include "helpers/param_component.h"
#include "host/kit.h"

namespace {

// The item is filled only when a current model exists and converts to a model item.
bool CurrentModelItem(ProModelitem* item) {
  ProMdl model = nullptr;
  return ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR && model && ProMdlToModelitem(model, item) == PRO_TK_NO_ERROR;
}

}  // namespace

std::vector<CString> CurrentModelTextParameters() {
  std::vector<CString> names;
  ProModelitem item{};
  if (!CurrentModelItem(&item)) return names;
  ProParameter* params = nullptr;
  // An empty array that the visit grows through AddToProArray; it is freed below once the values
  // are read.
  ProArrayAlloc(0, sizeof(ProParameter), 1, reinterpret_cast<ProArray*>(&params));
  ProParameterVisit(&item, nullptr, reinterpret_cast<ProParameterAction>(AddToProArray), &params);
  int count = 0;
  ProArraySizeGet(params, &count);
  // Keyed by name, so the list comes out sorted and a repeated name keeps its last value;
  // parameters whose value or name cannot be read are left out.
  std::map<CString, KitParamvalue> by_name;
  for (int i = 0; i < count; ++i) {
    KitParamvalue value{};
    if (ProParameterValueGet(&params[i], &value) != PRO_TK_NO_ERROR) continue;
    char name[4 * 32];
    if (KitWideToString(name, params[i].name, sizeof name) != PRO_TK_NO_ERROR) continue;
    by_name[CString(name)] = value;
  }
  ProArrayFree(reinterpret_cast<ProArray*>(&params));
  for (const auto& [name, value] : by_name)
    if (value.type == KIT_PARAM_STRING) names.push_back(name);
  return names;
}

bool CurrentModelParameterText(const CString& name, CString* value) {
  // Emptied first, so a false return leaves the value empty.
  value->Empty();
  ProModelitem item{};
  KitName wide{};
  ProParameter param{};
  // Any failure here, including a model with no parameter of that name, gives false; the name is
  // converted to wide characters with a limit of 32.
  if (!CurrentModelItem(&item) || KitStringToWide(wide, name, 32) != PRO_TK_NO_ERROR ||
      ProParameterInit(&item, wide, &param) != PRO_TK_NO_ERROR)
    return false;
  GetParamString(&item, name, value);
  return true;
}
