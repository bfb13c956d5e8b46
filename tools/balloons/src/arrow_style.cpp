/*
 * Puts the drawing's symbol instances of the given ids into the selection buffer and runs the
 * filled-dot arrow style command on them; ids that cannot be initialized are skipped, and true is
 * always returned.
 */
#include "balloons/arrow_style.h"

bool SetArrowStyleFilledDot(ProDrawing drawing, std::vector<int> ids) {
  ProSelbufferClear();
  for (int id : ids) {
    ProModelitem item{};
    if (ProModelitemInit(drawing, id, KIT_TYPE_SYMBOL_INSTANCE, &item) != PRO_TK_NO_ERROR) continue;
    ProSelection selection = nullptr;
    if (ProSelectionAlloc(nullptr, &item, &selection) == PRO_TK_NO_ERROR) ProSelbufferSelectionAdd(selection);
  }
  ProMacroLoad(L"~ Command `ProCmdDtlArwStlFilledDot` ;");
  std::vector<int>().swap(ids);
  return true;
}
