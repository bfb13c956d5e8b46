/*
 * Deletes every parameter a model holds: for an assembly the top model first, then each component
 * model returned by CollectAsmComponents. Counts of found and deleted parameters accumulate in one
 * param_counts across models. The result heading is chosen by model type and followed by the
 * tally.
 */
#include "checks/param_clean.h"

#include "helpers/param_component.h"

namespace {

ProError CollectParameter(ProParameter* param, ProError status, void* array) {
  return AddToProArray(param, status, array);
}

}  // namespace

void DeleteModelParameters(ProMdl model, param_counts* counts) {
  ProModelitem item{};
  if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return;
  ProArray array = nullptr;
  if (ProArrayAlloc(0, sizeof(ProParameter), 1, &array) != PRO_TK_NO_ERROR) return;
  // A failed visit frees the array and leaves the counts untouched.
  if (ProParameterVisit(&item, nullptr, CollectParameter, &array) != PRO_TK_NO_ERROR) {
    ProArrayFree(&array);
    return;
  }
  int n = 0;
  ProArraySizeGet(array, &n);
  auto* params = static_cast<ProParameter*>(array);
  // total grows by every parameter found, including ones the delete refuses.
  counts->total += static_cast<unsigned>(n);
  for (int i = 0; i < n; ++i)
    if (ProParameterDelete(&params[i]) == PRO_TK_NO_ERROR) ++counts->deleted;
  ProArrayFree(&array);
}

bool DeleteAllParameters(ProMdl model, CString* result) {
  if (model == nullptr) return false;
  ProMdlType type = 0;
  ProMdlTypeGet(model, &type);
  param_counts counts;
  CString heading;
  if (type == KIT_MDL_ASSEMBLY) {
    heading = "成功删除装配模型所有参数（包括子模型）:";
    DeleteModelParameters(model, &counts);
    asm_component_list list;
    ProError status = CollectAsmComponents(model, &list);
    if (status == PRO_TK_NO_ERROR)
      for (int i = 0; i < list.m_count; ++i) DeleteModelParameters(list.m_entries[i].m_model, &counts);
    // The component array is freed whether or not collection succeeded. On failure the top model's
    // parameters are already deleted when false is returned.
    ProArray entries = list.m_entries;
    ProArrayFree(&entries);
    if (status != PRO_TK_NO_ERROR) return false;
  } else {
    heading = type == KIT_MDL_DRAWING ? "成功删除工程图所有参数:" : "成功删除部件模型所有参数:";
    DeleteModelParameters(model, &counts);
  }
  CString tally;
  // The locked note is added only when some deletes failed, for example 12 found with 10 deleted.
  if (counts.deleted == counts.total)
    tally.Format("总共%u个参数，成功删除%u个", counts.total, counts.deleted);
  else
    tally.Format("总共%u个参数，成功删除%u个，其他锁定", counts.total, counts.deleted);
  *result = heading + tally;
  return true;
}
