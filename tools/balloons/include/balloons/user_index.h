// Component index parameters: when a drawing is retrieved, the first-level components of its
// assembly are numbered in feature order and each number is written into the component model's
// integer parameter "user_index".
#pragma once

#include <map>

#include "afx/cstring.h"
#include "host/kit.h"

namespace sym_def {

class pro_bom_merge_divide {
 public:
  // Numbers the components of the drawing's first model when it is an assembly (skeleton and
  // repeated models take no number). Returns 0.
  static int CollectAndWriteUserIndex(ProDrawing drawing);
};

}  // namespace sym_def

// The notification 41 callback: numbers the components of a retrieved drawing ("DRW"). 0.
int NotifyDrwRetrieved(KitMdldata* data);
// The feature visit of the numbering: components only (0), others passed over (KIT_CONTINUE).
ProError ComponentFeatureFilter(ProFeature* feature, void* data);
// Writes the counter into the component's model unless it is the skeleton or already numbered;
// data is the run counter (int*).
ProError WriteUserIndexVisit(ProFeature* feature, ProError status, void* data);

// The components numbered by the last run: model name -> number.
extern std::map<CString, int> g_numbered_components;
