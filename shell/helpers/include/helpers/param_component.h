// Helpers several tools share: a text parameter of a model item, the integer parameter
// "user_index", a visit action that collects into a kit array, and the list of every component
// of an assembly, depth first, with the counts the balloon and selection tools need.
#pragma once

#include "afx/cstring.h"
#include "host/kit.h"

// True, with the value (narrow), when the item has a parameter of that name holding a string.
bool GetParamString(ProModelitem* item, const CString& name, CString* value);
// Sets the item's existing parameter "user_index" to the integer value; false, with nothing
// created, when there is no such parameter.
bool SetUserIndex(ProModelitem* item, int value);
// A visit action: appends the visited item to the kit array whose address is the visit data
// (ProArray*); the status of that append.
ProError AddToProArray(void* item, ProError status, void* array);

// One component of the list.
struct asm_component_entry {
  ProFeature m_feature{};
  ProAsmcomppath m_path{};    // from the top assembly to this component
  ProMdl m_model = nullptr;   // the part or assembly placed
  ProMdl m_parent = nullptr;  // the assembly that holds the component
  int m_sibling_qty = 0;      // entries of the same model under the same parent
  int m_total_qty = 0;        // entries of the same model in the whole list
  int m_leading = 0;          // 1: first of its model among its siblings, under a leading parent
  int m_reserved = 0;         // not set by the walk
};

struct asm_component_list {
  asm_component_entry* m_entries = nullptr;  // kit array, visiting order; the caller frees it
  int m_count = 0;
  ProAsmcomppath m_current{};  // the sub-assembly being visited (work field)
};

// Fills the list with every shown, active component of the assembly and of its
// sub-assemblies, depth first. The array is allocated (empty) in every case; -1 when the model
// is not an assembly, else the status of the visit. A component deeper than the 32 levels of a
// path is left out (traced).
ProError CollectAsmComponents(ProMdl model, asm_component_list* list);
// Visits components (type 1000) whose status is 0 or 3, that are visible and whose model is
// not a skeleton; passes over (KIT_CONTINUE) every other feature.
ProError FilterAsmComponent(ProFeature* feature, void* list);
// Appends the component with its counts, then its own components when it is an assembly.
ProError CollectAsmComponentVisit(ProFeature* feature, ProError status, void* list);
