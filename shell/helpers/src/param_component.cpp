/*
 * Reads and writes item parameters, and builds a flat component list by a recursive feature visit.
 * CollectAsmComponents allocates the array and starts the visit. FilterAsmComponent decides which
 * features reach CollectAsmComponentVisit, which appends an entry, updates the counts of earlier
 * entries, then recurses into sub-assemblies. The list's m_current is state shared by the whole
 * walk: each visit pushes its feature id and pops it after its children, so m_current holds the
 * path of the assembly being walked.
 */
#include "helpers/param_component.h"

#include "win/debug.h"

namespace {

// True when a has exactly length ids and b has at least that many, with the first length ids
// equal. In other words, a is a prefix of b.
bool SamePath(const ProAsmcomppath& a, const ProAsmcomppath& b, int length) {
  if (a.table_num != length || b.table_num < length) return false;
  for (int i = 0; i < length; ++i)
    if (a.comp_id_table[i] != b.comp_id_table[i]) return false;
  return true;
}

}  // namespace

bool GetParamString(ProModelitem* item, const CString& name, CString* value) {
  KitName wide;
  if (KitStringToWide(wide, name, 32) != PRO_TK_NO_ERROR) return false;
  ProParameter param{};
  KitParamvalue v{};
  if (ProParameterInit(item, wide, &param) != PRO_TK_NO_ERROR || ProParameterValueGet(&param, &v) != PRO_TK_NO_ERROR ||
      v.type != KIT_PARAM_STRING)
    return false;
  char narrow[4 * 81];
  if (KitWideToString(narrow, v.v.s, sizeof narrow) != PRO_TK_NO_ERROR) return false;
  *value = narrow;
  return true;
}

bool SetUserIndex(ProModelitem* item, int value) {
  ProParameter param{};
  if (ProParameterInit(item, L"user_index", &param) != PRO_TK_NO_ERROR) return false;
  KitParamvalue v{};
  v.type = KIT_PARAM_INTEGER;
  v.v.i = value;
  return ProParameterValueSet(&param, &v) == PRO_TK_NO_ERROR;
}

ProError AddToProArray(void* item, ProError, void* array) {
  return ProArrayObjectAdd(static_cast<ProArray*>(array), -1, 1, item);
}

ProError CollectAsmComponents(ProMdl model, asm_component_list* list) {
  // The array is allocated before the type check, so even a non-assembly leaves an empty array
  // that the caller must free.
  ProArrayAlloc(0, sizeof(asm_component_entry), 1, reinterpret_cast<ProArray*>(&list->m_entries));
  list->m_count = 0;
  ProMdlType type = 0;
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR || type != KIT_MDL_ASSEMBLY) return -1;
  // The path starts with no ids, rooted at the top model; each visit pushes onto it.
  ProAsmcomppathInit(model, nullptr, 0, &list->m_current);
  return ProSolidFeatVisit(model, CollectAsmComponentVisit, FilterAsmComponent, list);
}

ProError FilterAsmComponent(ProFeature* feature, void*) {
  int type = 0, status = -1;
  ProBoolean visible = PRO_B_FALSE, skeleton = PRO_B_TRUE;
  ProMdl model = nullptr;
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != KIT_FEAT_COMPONENT) return KIT_CONTINUE;
  if (KitFeatureStatusGet(feature, &status) != PRO_TK_NO_ERROR || (status != 0 && status != 3)) return KIT_CONTINUE;
  if (ProFeatureVisibilityGet(feature, &visible) != PRO_TK_NO_ERROR || visible != PRO_B_TRUE) return KIT_CONTINUE;
  if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR || ProMdlIsSkeleton(model, &skeleton) != PRO_TK_NO_ERROR ||
      skeleton)
    return KIT_CONTINUE;
  return PRO_TK_NO_ERROR;
}

ProError CollectAsmComponentVisit(ProFeature* feature, ProError, void* data) {
  auto* list = static_cast<asm_component_list*>(data);
  ProAsmcomppath& current = list->m_current;
  // The path of a component holds at most 32 ids: one deeper is left out with what it holds.
  if (current.table_num >= 32) {
    CString trace;
    trace.Format("CollectAsmComponentVisit: component %d deeper than 32 levels left out", feature->id);
    OutputDebugStringA(trace);
    return PRO_TK_NO_ERROR;
  }
  asm_component_entry entry;
  entry.m_feature = *feature;
  // The parent model is read before the push, from the path of the assembly being visited.
  ProAsmcomppathMdlGet(&current, &entry.m_parent);
  // A copy of the parent path is kept for the parent and sibling tests below, because current is
  // about to grow.
  const ProAsmcomppath parent = current;
  current.comp_id_table[current.table_num++] = feature->id;
  ProAsmcomppathInit(current.owner, current.comp_id_table, current.table_num, &entry.m_path);
  ProAsmcompMdlGet(feature, &entry.m_model);

  asm_component_entry* entries = list->m_entries;
  int n = list->m_count;
  // The new entry counts itself plus every earlier entry of the same model, and that total is
  // written back to those entries. So after the walk, every entry of a model holds the final
  // total. Example: a third bolt gets 3 and raises the two earlier bolts from 2 to 3.
  entry.m_total_qty = 1;
  for (int i = 0; i < n; ++i)
    if (entries[i].m_model == entry.m_model) ++entry.m_total_qty;
  for (int i = 0; i < n; ++i)
    if (entries[i].m_model == entry.m_model) entries[i].m_total_qty = entry.m_total_qty;

  // A top-level component starts as leading. A deeper one takes 0 from its parent's entry, found
  // by an exact path match. That entry always precedes it, because entries are appended before
  // recursing.
  entry.m_leading = 1;
  int depth = entry.m_path.table_num;
  if (depth > 1)
    for (int i = 0; i < n; ++i)
      if (SamePath(entries[i].m_path, parent, parent.table_num)) {
        if (entries[i].m_leading == 0) entry.m_leading = 0;
        break;
      }
  entry.m_sibling_qty = 1;
  // An earlier entry at the same depth, under the same parent, with the same model, is a sibling.
  // Any sibling makes this entry non-leading and raises the count, which is then copied back to
  // every such sibling.
  for (int i = 0; i < n; ++i)
    if (entries[i].m_path.table_num == depth && SamePath(parent, entries[i].m_path, depth - 1) &&
        entries[i].m_model == entry.m_model) {
      entry.m_leading = 0;
      ++entry.m_sibling_qty;
    }
  for (int i = 0; i < n; ++i)
    if (entries[i].m_path.table_num == depth && SamePath(parent, entries[i].m_path, depth - 1) &&
        entries[i].m_model == entry.m_model)
      entries[i].m_sibling_qty = entry.m_sibling_qty;

  // The entry is appended before the recursion so that its children find their parent entry.
  // m_count is refreshed from the array size.
  ProArrayObjectAdd(reinterpret_cast<ProArray*>(&list->m_entries), -1, 1, &entry);
  ProArraySizeGet(list->m_entries, &list->m_count);

  ProMdlType type = 0;
  // Only assemblies are descended into, and the status of the nested visit is not used.
  if (entry.m_model && ProMdlTypeGet(entry.m_model, &type) == PRO_TK_NO_ERROR && type == KIT_MDL_ASSEMBLY)
    ProSolidFeatVisit(entry.m_model, CollectAsmComponentVisit, FilterAsmComponent, list);
  // Pops this component's id so the next sibling starts from the parent path.
  --current.table_num;
  return PRO_TK_NO_ERROR;
}
