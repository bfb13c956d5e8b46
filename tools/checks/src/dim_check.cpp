/*
 * Gathers dimensions into one array: the current model's dimensions and reference dimensions, plus
 * those of its current solid when one exists. Each collected dimension whose value-display setting
 * is 1 is then logged with its real and shown values to the status lines and highlighted. The
 * result line gives both the number collected and the number overridden.
 */
#include "checks/dim_check.h"

#include "overlay/direct_screen.h"

namespace {

// Colour index passed to KitSelectionHighlight for each overridden dimension.
constexpr int kHighlightColour = 19;

}  // namespace

// The visit status is ignored. The item is appended at the end (-1), and returning no error keeps
// the visit going.
ProError VisitOverriddenDimension(ProDimension* dimension, ProError, ProAppData list) {
  ProArrayObjectAdd(static_cast<ProArray*>(list), -1, 1, dimension);
  return PRO_TK_NO_ERROR;
}

bool FindOverriddenDimensions(CString* result) {
  ProArray array = nullptr;
  ProArrayAlloc(0, sizeof(ProModelitem), 1, &array);
  ProMdl drawing = nullptr;
  // When there is no current model the array stays empty, n is 0, and the result reports no
  // overridden dimensions.
  if (ProMdlCurrentGet(&drawing) == PRO_TK_NO_ERROR) {
    ProDrawingDimensionVisit(drawing, KIT_TYPE_DIMENSION, VisitOverriddenDimension, nullptr, &array);
    ProDrawingDimensionVisit(drawing, KIT_TYPE_REF_DIMENSION, VisitOverriddenDimension, nullptr, &array);
    ProSolid solid = nullptr;
    if (ProDrawingCurrentsolidGet(drawing, &solid) == PRO_TK_NO_ERROR)
      ProSolidDimensionVisit(solid, PRO_B_FALSE, VisitOverriddenDimension, nullptr, &array);
  }
  int n = 0;
  ProArraySizeGet(array, &n);
  const auto* items = static_cast<const ProModelitem*>(array);
  int overridden = 0;
  for (int i = 0; i < n; ++i) {
    ProModelitem collected = items[i];
    // Addressed with its own type, so that a reference dimension stays one.
    ProDimension dimension{};
    if (ProModelitemInit(collected.owner, collected.id, collected.type, &dimension) != PRO_TK_NO_ERROR) continue;
    int display = 0;
    if (ProDimensionValuedisplayGet(&dimension, &display) == PRO_TK_NO_ERROR && display == 1) {
      double real = 0, shown = 0;
      ProDimensionNomvalueGet(&collected, &real);
      ProDimensionOverridevalueGet(&collected, &shown);
      CString line;
      line.Format("id=%3d,真实值=%3.2f,显示值=%3.2f", collected.id, real, shown);
      StatusLines().Add(line);
      ProSelection selection = nullptr;
      if (ProSelectionAlloc(nullptr, &collected, &selection) == PRO_TK_NO_ERROR) {
        KitSelectionHighlight(selection, kHighlightColour);
        KitSelectionFree(selection);
      }
      ++overridden;
    }
    // Display is updated for every re-initialised dimension, not only overridden ones.
    ProDimensionDisplayUpdate(&dimension);
  }
  ProArrayFree(&array);
  // n counts every collected dimension, so for example 40 collected with 3 overridden reports 40
  // and 3.
  if (overridden > 0)
    result->Format("总共%d个尺寸，共有%d个假尺寸，已经高亮显示", n, overridden);
  else
    *result = "当前没有假尺寸";
  ProWindowRefresh(-1);
  return true;
}
