// Parts and assemblies as the add-ins see them: model look-ups and common names, features and
// components, component paths, skeletons, parameters, part edges and surfaces. Included by
// host/kit.h.
#pragma once

#include "host/drawing.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- models ---------------------------------------------------------------------------------
// A model of the session by name and type. NF when there is none.
ProError ProMdlInit(const wchar_t* name, ProMdlType type, ProMdl* mdl);
// The model's own item: {model type, session id, model}; parameters belong to it.
ProError ProMdlToModelitem(ProMdl mdl, ProModelitem* item);
// The common name (at most 80 wide characters, empty by default). modifiable may be null.
ProError ProMdlCommonnameGet(ProMdl mdl, KitLine name, ProBoolean* modifiable);
// BI for a text longer than 80 wide characters.
ProError ProMdlCommonnameSet(ProMdl mdl, const wchar_t* name);

// ---- features and components ----------------------------------------------------------------
enum { KIT_FEAT_COMPONENT = 1000 };
// Feature statuses: 0 active, 1 suppressed, 2 excluded, 3 frozen.
enum { KIT_FEAT_ACTIVE = 0, KIT_FEAT_SUPPRESSED = 1, KIT_FEAT_EXCLUDED = 2, KIT_FEAT_FROZEN = 3 };

typedef ProError (*ProFeatureVisitAction)(ProFeature* feature, ProError status, void* data);
typedef ProError (*ProFeatureFilterAction)(ProFeature* feature, void* data);

// Visits the features of a part or an assembly in feature order. The filter answers 0 (visit)
// or KIT_CONTINUE (pass over); any other answer stops the visit and is returned. A non-zero
// action result stops the visit and is returned; a full visit returns 0. Visits may nest.
ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action, ProFeatureFilterAction filter, void* data);
ProError ProFeatureTypeGet(ProFeature* feature, int* type);
ProError KitFeatureStatusGet(ProFeature* feature, int* status);
ProError ProFeatureVisibilityGet(ProFeature* feature, ProBoolean* visible);
// The model a component places; NF for a feature that is not a component.
ProError ProAsmcompMdlGet(ProFeature* feature, ProMdl* model);
// True when an assembly of the session names the model as its skeleton.
ProError ProMdlIsSkeleton(ProMdl mdl, ProBoolean* is_skeleton);
// NF when the assembly names no skeleton.
ProError ProAsmSkeletonGet(ProMdl assembly, ProMdl* skeleton);
// Hides or shows a feature's geometry (display only; the component stays in the model and in
// visits). BI for an item that is no feature of a live part or assembly.
ProError ProModelitemHide(ProFeature* feature);
ProError ProModelitemUnhide(ProFeature* feature);
// The model's relations, then notification 22 (as host::Regenerate). BI for a model that is no
// part or assembly.
ProError ProSolidRegenerate(ProSolid solid, int flags);

// ---- component paths ------------------------------------------------------------------------
// BI when n is negative or above 32.
ProError ProAsmcomppathInit(ProSolid solid, const int* ids, int n, ProAsmcomppath* path);
// The model at the end of the path, the top for an empty path; NF when the path leads nowhere.
ProError ProAsmcomppathMdlGet(ProAsmcomppath* path, ProMdl* model);

// ---- parameters -----------------------------------------------------------------------------
// A parameter of a model's own item (ProMdlToModelitem).
typedef struct {
  ProModelitem owner;
  KitName name;
} ProParameter;

typedef ProError (*ProParameterAction)(ProParameter* param, ProError status, void* data);
typedef ProError (*ProParameterFilter)(ProParameter* param, void* data);

// NF when the item has no parameter of that name (names are matched exactly). "PTC_COMMON_NAME"
// of a part or an assembly always exists: it reads the common name.
ProError ProParameterInit(ProModelitem* item, const wchar_t* name, ProParameter* param);
ProError ProParameterValueGet(ProParameter* param, KitParamvalue* value);
// Replaces value and type; NP on "PTC_COMMON_NAME".
ProError ProParameterValueSet(ProParameter* param, KitParamvalue* value);
// FD when a parameter of that name exists.
ProError ProParameterCreate(ProModelitem* item, const wchar_t* name, KitParamvalue* value, ProParameter* param);
// NP when the parameter is locked or is "PTC_COMMON_NAME".
ProError ProParameterDelete(ProParameter* param);
// In creation order, "PTC_COMMON_NAME" never; stops like the feature visit; none gives 0.
ProError ProParameterVisit(ProModelitem* item, ProParameterFilter filter, ProParameterAction action, void* data);

// ---- part geometry --------------------------------------------------------------------------
typedef struct KitEdgeObj* ProEdge;
typedef struct KitSurfaceObj* ProSurface;

// NF when the part has no edge (surface) of that id.
ProError ProEdgeInit(ProSolid solid, int id, ProEdge* edge);
// The edge's curve in part coordinates, in a new curve freed with KitCurvedataFree.
ProError ProEdgeDataGet(ProEdge edge, ProCurvedata* curve);
ProError ProSurfaceInit(ProSolid solid, int id, ProSurface* surface);
// The parameters of the point of the plane nearest to xyz (part coordinates).
ProError ProSurfaceParamEval(ProSolid solid, ProSurface surface, const double xyz[3], double uv[2]);
// The point at uv, the two derivatives (may be null) and the normal u x v, not normalised.
ProError ProSurfaceXyzdataEval(ProSurface surface, const double uv[2], double point[3], double du[3], double dv[3],
                               double normal[3]);

#ifdef __cplusplus
}
#endif
