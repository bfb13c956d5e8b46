/*
 * Gives each component of a drawing's top assembly a numbered user_index parameter when a drawing
 * is retrieved. NotifyDrwRetrieved hands each retrieved drawing to CollectAndWriteUserIndex. That
 * function resets the shared skeleton handle and the name map, takes the drawing's first solid
 * and, if it is an assembly, visits its component features. WriteUserIndexVisit skips the skeleton
 * and any model name already numbered, so a part used several times keeps the first number it got.
 */
#include "balloons/user_index.h"

#include "helpers/param_component.h"
#include "wrappers/pro_untity.h"
#include "win/debug.h"

namespace {

// The skeleton of the assembly being numbered, or null.
ProMdl g_skeleton = nullptr;

}  // namespace

// Returns 0 in every case. The type is upper-cased before the comparison, so drw and Drw also
// match.
int NotifyDrwRetrieved(KitMdldata* data) {
  CString name = sym_def::NarrowText(data->name), type = sym_def::NarrowText(data->type);
  OutputDebugStringA(name);
  OutputDebugStringA(type);
  type.MakeUpper();
  if (type == "DRW") {
    OutputDebugStringA("getmdl:");
    ProMdl drawing = nullptr;
    // A drawing that cannot be initialised by name is left unnumbered.
    if (ProMdlInit(data->name, KIT_MDL_DRAWING, &drawing) == PRO_TK_NO_ERROR)
      sym_def::pro_bom_merge_divide::CollectAndWriteUserIndex(drawing);
  }
  return 0;
}

namespace sym_def {

int pro_bom_merge_divide::CollectAndWriteUserIndex(ProDrawing drawing) {
  // Both shared states are reset first, so numbering restarts at 1 for each drawing and no
  // skeleton from an earlier assembly is skipped.
  g_skeleton = nullptr;
  OutputDebugStringA("clear");
  g_numbered_components.clear();
  ProSolid* solids = nullptr;
  int n = 0;
  if (ProDrawingSolidsCollect(drawing, &solids) != PRO_TK_NO_ERROR) return 0;
  ProArraySizeGet(solids, &n);
  if (n > 0) {
    OutputDebugStringA("sym_def::pro_bom_merge_divide::CollectAndWriteUserIndex");
    // Only the drawing's first solid is numbered, and only when it is an assembly.
    ProMdl first = solids[0];
    ProMdlType type = 0;
    if (ProMdlTypeGet(first, &type) == PRO_TK_NO_ERROR && type == KIT_MDL_ASSEMBLY) {
      if (ProAsmSkeletonGet(first, &g_skeleton) != PRO_TK_NO_ERROR) g_skeleton = nullptr;
      KitName name = {0};
      ProMdlNameGet(first, name);
      OutputDebugStringA(sym_def::NarrowText(name));
      // The counter lives in this frame and every visit gets its address; three distinct
      // components get 1, 2 and 3.
      int counter = 1;
      ProSolidFeatVisit(first, WriteUserIndexVisit, ComponentFeatureFilter, &counter);
    }
  }
  ProArray a = solids;
  ProArrayFree(&a);
  return 0;
}

}  // namespace sym_def

ProError ComponentFeatureFilter(ProFeature* feature, void*) {
  int type = 0;
  ProFeatureTypeGet(feature, &type);
  // Non-component features return KIT_CONTINUE, which skips them without ending the visit.
  return type == KIT_FEAT_COMPONENT ? PRO_TK_NO_ERROR : KIT_CONTINUE;
}

ProError WriteUserIndexVisit(ProFeature* feature, ProError, void* data) {
  int* counter = static_cast<int*>(data);
  ProMdl model = nullptr;
  if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR || !model) return PRO_TK_NO_ERROR;
  KitName wide = {0};
  ProMdlNameGet(model, wide);
  CString name = sym_def::NarrowText(wide);
  OutputDebugStringA("-------------------------------");
  OutputDebugStringA("开始进行序号检查");
  OutputDebugStringA(name);
  if (model == g_skeleton) return PRO_TK_NO_ERROR;
  // The lookup is by name, not by handle: a bolt placed four times is numbered once, with the
  // counter value of its first visit.
  if (g_numbered_components.count(name)) {
    OutputDebugStringA("find");
    return PRO_TK_NO_ERROR;
  }
  OutputDebugStringA("no find");
  ProModelitem item{};
  ProMdlToModelitem(model, &item);
  KitParamvalue zero{};
  zero.type = KIT_PARAM_DOUBLE;
  zero.v.d = 0.0;
  ProParameter param{};
  ProParameterCreate(&item, L"user_index", &zero, &param);  // exists already: passed over
  SetUserIndex(&item, *counter);
  g_numbered_components[name] = *counter;
  // The counter advances only after a new name is numbered, so skipped features leave no gap in
  // the numbers.
  ++*counter;
  return PRO_TK_NO_ERROR;
}
