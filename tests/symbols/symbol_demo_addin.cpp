// A small add-in for the example session and the end-to-end test: its command SYMBOL_DEMO
// builds a weld-like symbol from primitives with the symbol-definition builder and places it
// with a leader the user picks, at the point the user clicks with the middle button.
#include <cstdio>

#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "host/kit.h"
#include "symbols/symdef_builder.h"

// The add-in folder of the binding: the text folder the host registered for this add-in.
CString GetTextFolder() {
  KitPath folder{};
  char narrow[sizeof(KitPath) / sizeof(wchar_t) * 2] = {};
  KitTextFolderGet(folder);
  KitWideToString(narrow, folder, sizeof narrow);
  return CString(narrow);
}

namespace {

// A reference line with the leader junction at its left end (the symbol's origin), a fillet
// triangle on it, the all-around circle at the junction, and the size and length texts.
void DrawSymbol(ug_symdef_builder& builder) {
  const double p[][3] = {{0, 0, 0}, {40, 0, 0}, {15, 0, 0}, {15, 8, 0}, {25, 0, 0}};
  builder.CreateLineEntity(p[0], p[1]);
  builder.CreateLineEntity(p[2], p[3]);
  builder.CreateLineEntity(p[3], p[4]);
  builder.CreateArcEntity(p[0], 3.0, 0.0, 2 * 3.14159);
  CStringArray size, length;
  size.Add("5");
  length.Add("100");
  builder.CreateNote(9, 1, size, 3.5, 0.0);
  builder.CreateNote(27, 1, length, 3.5, 0.0);
}

int SymbolDemo() {
  ProMdl model = nullptr;
  ProMdlCurrentGet(&model);
  ug_symdef_builder builder("");
  g_current_builder = &builder;
  if (!builder.SetTargetModel(model)) {
    DisplayUserMessage("创建符号失败");
    return -1;
  }
  DrawSymbol(builder);
  if (builder.CreateSymdef(0) != 0) return -1;
  const double provisional[3] = {0, 0, 0};
  int id = 0;
  if (!builder.PlaceWithPickedLeaders(provisional, &id, GetSymbolScale(), false, 0)) return -1;
  char text[64];
  std::snprintf(text, sizeof text, "symbol %d placed", id);
  DisplayUserMessage(text);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int user_initialize(int, char**, char*, char*, wchar_t*) {
  uiCmdCmdId id;
  ProCmdActionAdd("SYMBOL_DEMO", SymbolDemo, 5, nullptr, PRO_B_TRUE, PRO_B_TRUE, &id);
  return 0;
}

extern "C" __attribute__((visibility("default"))) void user_terminate() {}
