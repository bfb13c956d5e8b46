// Command access functions and command-table registration.
#include "addin/addin_frame.h"

namespace {

// The type starts out as no model type, so a type that cannot be read offers nothing.
int AccessWith(bool (*offer)(ProMdlType)) {
  ProMdl mdl = nullptr;
  // Without a current model every access function refuses, AccessAnyModel included.
  if (ProMdlCurrentGet(&mdl) != PRO_TK_NO_ERROR || mdl == nullptr) return KIT_ACCESS_UNAVAILABLE;
  ProMdlType type = -1;
  // Its status is not read; the offer sees -1 when the call fails.
  ProMdlTypeGet(mdl, &type);
  return offer(type) ? KIT_ACCESS_AVAILABLE : KIT_ACCESS_UNAVAILABLE;
}

}  // namespace

int AccessPartOrAsm(int) {
  // Capture-free lambdas convert to the plain function pointer that AccessWith takes.
  return AccessWith([](ProMdlType t) { return t == KIT_MDL_ASSEMBLY || t == KIT_MDL_PART; });
}
int AccessAssembly(int) {
  return AccessWith([](ProMdlType t) { return t == KIT_MDL_ASSEMBLY; });
}
int AccessDrawing(int) {
  return AccessWith([](ProMdlType t) { return t == KIT_MDL_DRAWING; });
}
int AccessAnyModel(int) {
  return AccessWith([](ProMdlType) { return true; });
}

void RegisterCommandRows(const CommandRow* rows, int count, const wchar_t* msg_file) {
  for (int i = 0; i < count; ++i) {
    const CommandRow& row = rows[i];
    // A sub-menu row's action, help, icon and access are not used.
    if (row.submenu) {
      ProMenubarmenuMenuAdd(row.parent, row.name, row.label, row.neighbour, PRO_B_TRUE, msg_file);
      continue;
    }
    uiCmdCmdId id = 0;
    // The command id written here is what the push button, icon and designation refer to, so this
    // call comes first for each row.
    ProCmdActionAdd(row.name, row.action, 5, row.access, PRO_B_TRUE, PRO_B_TRUE, &id);
    ProMenubarmenuPushbuttonAdd(row.parent, row.name, row.label, row.help, row.neighbour, PRO_B_TRUE, id, msg_file);
    ProCmdIconSet(id, row.icon);
    ProCmdDesignate(id, row.label, row.help, row.help, msg_file);
  }
}
