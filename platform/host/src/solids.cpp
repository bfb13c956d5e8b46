// Parts and assemblies: model look-ups and common names, the feature index, features and
// components, component paths, skeletons, part edges and surfaces.
#include <cmath>
#include <cstring>
#include <cwchar>

#include "drawing_objects.h"
#include "host/relation_eval.h"
#include "json_fields.h"
#include "host/session.h"
#include "win/codepage.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

// Made by ProEdgeInit, which copies the curve in, so ProEdgeDataGet returns that copy rather than
// re-reading the file.
struct KitEdgeObj : host::detail::KitObjBase {
  ProMdl part = nullptr;
  int id = 0;
  KitCurvedata curve{};
};

// A plane as an origin plus two direction vectors: a point is origin + a·u + b·v. The defaults
// describe the XY plane.
struct KitSurfaceObj : host::detail::KitObjBase {
  ProMdl part = nullptr;
  int id = 0;
  double origin[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
};

namespace {

constexpr ProError kBI = KIT_E_BAD_INPUTS;
constexpr ProError kOK = PRO_TK_NO_ERROR;

bool IsSolidType(ProMdlType t) { return t == KIT_MDL_PART || t == KIT_MDL_ASSEMBLY; }

// Builds the index from the "features" array; entries without an "id" are skipped. type defaults
// to component when "model" is set and to 0 otherwise. For a duplicate id, both entries stay in
// features, but emplace keeps by_id pointing at the first.
Solid BuildSolid(const json& doc) {
  Solid s;
  for (const auto& j : Array(doc, "features")) {
    if (!Find(j, "id")) continue;
    Feature f;
    f.id = Int(j, "id", 0);
    f.model_file = Str(j, "model");
    f.type = Int(j, "type", f.model_file.empty() ? 0 : KIT_FEAT_COMPONENT);
    f.status = Int(j, "status", 0);
    f.visible = Bool(j, "visible", true);
    f.hidden = Bool(j, "hidden", false);
    // Placement is read only when present. A malformed one leaves placement_ok false.
    if (const json* placement = Find(j, "placement")) f.placement_ok = ReadMatrix(*placement, f.placement);
    s.by_id.emplace(f.id, s.features.size());
    s.features.push_back(std::move(f));
  }
  // A skeleton id of 0 means the assembly has none.
  s.skeleton = Int(doc, "skeleton", 0);
  return s;
}

// Labels a parameter in field errors by its name when that name is a string.
std::string ParameterWhere(const json& p) {
  const json* name = Find(p, "name");
  return name && name->is_string() ? "parameter " + name->get<std::string>() : std::string("a parameter");
}

// A point or vector of a model file: two or three numbers.
void CheckPoint(const json& j, const char* key) {
  const json* v = Find(j, key);
  if (!v) return;
  if (!v->is_array() || v->size() < 2 || v->size() > 3) FieldFail(std::string("\"") + key + "\" is not a point");
  for (const auto& x : *v) NumAt(x, (std::string("\"") + key + "\"").c_str());
}

}  // namespace

namespace host::detail {

// The typed readers run here only for their type checks, and their values are discarded. Within
// labels a failure with the item it came from, and ReadFields turns it into the false result and
// the text in why.
bool CheckSolidFields(const json& doc, std::string* why) {
  return ReadFields(
      [&] {
        for (const auto& j : Array(doc, "features"))
          Within(ItemWhere("feature", j), [&] {
            Object(j, "a feature");
            Int(j, "id", 0);
            Str(j, "model");
            Int(j, "type", 0);
            Int(j, "status", 0);
            Bool(j, "visible", true);
            Bool(j, "hidden", false);
            // Scratch matrix, used only to test that the placement parses.
            KitMatrix m;
            if (const json* p = Find(j, "placement"); p && !ReadMatrix(*p, m))
              FieldFail("\"placement\" is not a 4x4 matrix");
          });
        Int(doc, "skeleton", 0);
        for (const auto& j : Array(doc, "edges"))
          Within(ItemWhere("edge", j), [&] {
            Object(j, "an edge");
            Int(j, "id", 0);
            if (const json* c = Find(j, "curve")) Within("\"curve\"", [&] { ParseCurve(*c); });
          });
        for (const auto& j : Array(doc, "surfaces"))
          Within(ItemWhere("surface", j), [&] {
            Object(j, "a surface");
            Int(j, "id", 0);
            Str(j, "kind");
            for (const char* key : {"origin", "u", "v"}) CheckPoint(j, key);
          });
        for (const auto& p : Array(doc, "parameters"))
          Within(ParameterWhere(p), [&] {
            Object(p, "a parameter");
            Str(p, "name");
            Int(p, "type", 0);
            Bool(p, "locked", false);
          });
        for (const auto& line : Array(doc, "relations")) StrAt(line, "a line of \"relations\"");
        Str(doc, "common_name");
      },
      why);
}

}  // namespace host::detail

namespace {

// The feature behind a feature item; BI (with a warning for a dead owner) otherwise.
Feature* FeatureOf(const ProFeature* item, const char* call) {
  // A null or non-feature item gives null without a warning. An owner that is not a live model
  // also warns.
  if (!item || item->type != KIT_TYPE_FEATURE) return nullptr;
  if (!LiveModel(item->owner)) {
    Warn(std::string(call) + ": item of a dead or foreign model");
    return nullptr;
  }
  return FindFeature(item->owner, item->id);
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

namespace host {

// False for an unknown model or feature as well as for a visible one.
bool FeatureHidden(ProMdl model, int feature_id) {
  detail::Feature* f = detail::FindFeature(model, feature_id);
  return f && f->hidden;
}

}  // namespace host

namespace host::detail {

// The index is built from the model's document on first use and cached in m->solid. Feature
// pointers handed out point into that cached vector.
Solid* SolidOf(ProMdl mdl) {
  Model* m = LiveModel(mdl);
  if (!m || !IsSolidType(m->type)) return nullptr;
  if (!m->solid) m->solid = std::make_shared<Solid>(BuildSolid(m->doc));
  return m->solid.get();
}

Feature* FindFeature(ProMdl mdl, int id) {
  Solid* s = SolidOf(mdl);
  if (!s) return nullptr;
  auto it = s->by_id.find(id);
  return it == s->by_id.end() ? nullptr : &s->features[it->second];
}

// Resolution is cached per feature. It is repeated when the cached model is no longer live, for
// example after that model was closed.
ProMdl ComponentModel(ProMdl owner, Feature* f) {
  if (!f || f->model_file.empty()) return nullptr;
  if (!f->resolved || !LiveModel(f->model)) {
    // Resolving may read the file into the session; the feature stays where it is, since the
    // index of a model is never rebuilt.
    ProMdl m = ResolveModelFile(f->model_file, owner);
    f->model = m;
    f->resolved = true;
  }
  return LiveModel(f->model) ? f->model : nullptr;
}

// Walks the ids one level at a time. Path {5, 12} takes feature 5 of top to its model, then
// feature 12 of that model. Any missing feature or unresolved component gives null.
ProMdl PathModel(ProMdl top, const std::vector<int>& path) {
  ProMdl level = LiveModel(top) ? top : nullptr;
  for (int id : path) {
    if (!level) return nullptr;
    level = ComponentModel(level, FindFeature(level, id));
  }
  return level;
}

// Reads the document directly, not the index, and the first surface with a matching id decides. A
// 2-element vector leaves its third coordinate 0, elements past the third are ignored, and a
// non-number fails.
bool SurfacePlane(ProMdl part, int id, double origin[3], double u[3], double v[3]) {
  Model* m = LiveModel(part);
  if (!m) return false;
  auto surfaces = m->doc.find("surfaces");
  if (surfaces == m->doc.end() || !surfaces->is_array()) return false;
  for (const auto& j : *surfaces) {
    if (Int(j, "id", 0) != id) continue;
    auto vec = [&](const char* key, double* p) {
      auto it = j.find(key);
      if (it == j.end() || !it->is_array()) return false;
      p[0] = p[1] = p[2] = 0;
      for (size_t i = 0; i < it->size() && i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        p[i] = (*it)[i].get<double>();
      }
      return true;
    };
    return vec("origin", origin) && vec("u", u) && vec("v", v);
  }
  return false;
}

// Empty when the model is not live or has no string common name.
std::string CommonNameGbk(ProMdl mdl) {
  Model* m = LiveModel(mdl);
  if (!m) return {};
  auto it = m->doc.find("common_name");
  if (it == m->doc.end() || !it->is_string()) return {};
  return win::Utf8ToGbk(it->get<std::string>());
}

}  // namespace host::detail

extern "C" {

// ---- models ---------------------------------------------------------------------------------

ProError ProMdlInit(const wchar_t* name, ProMdlType type, ProMdl* mdl) {
  // Names longer than 31 characters are refused. The first live model in host::Models order with
  // the same UTF-8 name and type is returned.
  if (!name || !mdl || std::wcslen(name) > 31) return kBI;
  *mdl = nullptr;
  std::string utf8 = WideToUtf8(name);
  for (ProMdl m : host::Models())
    if (LiveModel(m)->name == utf8 && LiveModel(m)->type == type) {
      *mdl = m;
      return kOK;
    }
  return KIT_E_NOT_FOUND;
}

ProError ProMdlToModelitem(ProMdl mdl, ProModelitem* item) {
  Model* m = LiveModel(mdl);
  if (!m || !item) {
    if (mdl && !m) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  *item = ProModelitem{m->type, m->session_id, mdl};
  return kOK;
}

// KitLine holds 81 wide characters. A missing common name reads as empty, and modifiable, when
// asked for, is always true.
ProError ProMdlCommonnameGet(ProMdl mdl, KitLine name, ProBoolean* modifiable) {
  Model* m = LiveModel(mdl);
  if (!m || !name) {
    if (mdl && !m) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  auto it = m->doc.find("common_name");
  std::wstring w = it != m->doc.end() && it->is_string() ? Utf8ToWide(it->get<std::string>()) : std::wstring();
  if (!CopyWide(name, w, 81)) return kBI;
  if (modifiable) *modifiable = PRO_B_TRUE;
  return kOK;
}

// The 80-character limit keeps the name readable back into a KitLine. The change goes into the
// in-memory document only.
ProError ProMdlCommonnameSet(ProMdl mdl, const wchar_t* name) {
  Model* m = LiveModel(mdl);
  if (!m || !name || std::wcslen(name) > 80) {
    if (mdl && !m) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  m->doc["common_name"] = WideToUtf8(name);
  return kOK;
}

// ---- features and components ----------------------------------------------------------------

ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action, ProFeatureFilterAction filter, void* data) {
  // A null index means the handle is dead or not a part or assembly; only the dead case is warned.
  Solid* s = SolidOf(solid);
  if (!s || !action) {
    if (solid && !LiveModel(solid)) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  // The ids first: an action may read further models (and their indexes) into the session.
  std::vector<int> ids;
  for (const auto& f : s->features) ids.push_back(f.id);
  for (int id : ids) {
    // If an action closed the solid, the visit ends with success.
    if (!LiveModel(solid)) return kOK;
    ProFeature item{KIT_TYPE_FEATURE, id, solid};
    // Any result other than kOK from VisitItem ends the visit and is returned as is.
    if (ProError r = VisitItem(&item, filter, action, data); r != kOK) return r;
  }
  return kOK;
}

ProError ProFeatureTypeGet(ProFeature* feature, int* type) {
  Feature* f = FeatureOf(feature, __func__);
  if (!f || !type) return kBI;
  *type = f->type;
  return kOK;
}

ProError KitFeatureStatusGet(ProFeature* feature, int* status) {
  Feature* f = FeatureOf(feature, __func__);
  if (!f || !status) return kBI;
  *status = f->status;
  return kOK;
}

ProError ProFeatureVisibilityGet(ProFeature* feature, ProBoolean* visible) {
  Feature* f = FeatureOf(feature, __func__);
  if (!f || !visible) return kBI;
  *visible = f->visible ? PRO_B_TRUE : PRO_B_FALSE;
  return kOK;
}

// *model is cleared first, so a caller sees null on every failure after the input check. Only the
// type marks a component; one without a model file is still not found.
ProError ProAsmcompMdlGet(ProFeature* feature, ProMdl* model) {
  Feature* f = FeatureOf(feature, __func__);
  if (!f || !model) return kBI;
  *model = nullptr;
  if (f->type != KIT_FEAT_COMPONENT) return KIT_E_NOT_FOUND;
  ProMdl m = ComponentModel(feature->owner, f);
  if (!m) return KIT_E_NOT_FOUND;
  *model = m;
  return kOK;
}

// The flag is kept in the model file's feature entry as well, so a save keeps it.
static ProError SetHidden(ProFeature* item, bool hidden, const char* call) {
  // Updates both the cached index and every document entry with that id, duplicates included. m is
  // live because FeatureOf checked the owner.
  Feature* f = FeatureOf(item, call);
  if (!f) return kBI;
  f->hidden = hidden;
  Model* m = LiveModel(item->owner);
  for (auto& j : m->doc["features"])
    if (j.is_object() && Int(j, "id", 0) == f->id) j["hidden"] = hidden;
  return kOK;
}

ProError ProModelitemHide(ProFeature* feature) { return SetHidden(feature, true, __func__); }
ProError ProModelitemUnhide(ProFeature* feature) { return SetHidden(feature, false, __func__); }

// Only parts and assemblies regenerate; other models are bad input.
ProError ProSolidRegenerate(ProSolid solid, int flags) {
  Model* m = LiveModel(solid);
  if (!m || !IsSolidType(m->type)) return kBI;
  Call("ProSolidRegenerate " + win::Utf8ToGbk(m->name) + " " + std::to_string(flags));
  host::Regenerate(solid);
  return kOK;
}

// Checks every session assembly, with no early exit, for a skeleton feature that resolves to this
// model. The resolving can read further component files into the session.
ProError ProMdlIsSkeleton(ProMdl mdl, ProBoolean* is_skeleton) {
  if (!LiveModel(mdl) || !is_skeleton) {
    if (mdl && !LiveModel(mdl)) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  *is_skeleton = PRO_B_FALSE;
  for (ProMdl a : host::Models()) {
    Solid* s = LiveModel(a)->type == KIT_MDL_ASSEMBLY ? SolidOf(a) : nullptr;
    if (s && s->skeleton && ComponentModel(a, FindFeature(a, s->skeleton)) == mdl) *is_skeleton = PRO_B_TRUE;
  }
  return kOK;
}

// s is non-null here because the model is a live assembly. A skeleton id that does not resolve to
// a live model is not found.
ProError ProAsmSkeletonGet(ProMdl assembly, ProMdl* skeleton) {
  Model* m = LiveModel(assembly);
  if (!m || m->type != KIT_MDL_ASSEMBLY || !skeleton) {
    if (assembly && !m) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  *skeleton = nullptr;
  Solid* s = SolidOf(assembly);
  ProMdl k = s->skeleton ? ComponentModel(assembly, FindFeature(assembly, s->skeleton)) : nullptr;
  if (!k) return KIT_E_NOT_FOUND;
  *skeleton = k;
  return kOK;
}

// ---- component paths ------------------------------------------------------------------------

ProError ProAsmcomppathInit(ProSolid solid, const int* ids, int n, ProAsmcomppath* path) {
  // At most 32 ids are accepted. The rest of the table stays zeroed from the value-initialisation
  // below.
  if (!path || n < 0 || n > 32 || (n > 0 && !ids)) return kBI;
  if (!LiveModel(solid)) {
    if (solid) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  *path = ProAsmcomppath{};
  path->owner = solid;
  path->table_num = n;
  if (n > 0) std::memcpy(path->comp_id_table, ids, sizeof(int) * n);
  return kOK;
}

ProError ProAsmcomppathMdlGet(ProAsmcomppath* path, ProMdl* model) {
  // The path is filled in by the caller, so its count and owner are checked again here.
  if (!path || !model || path->table_num < 0 || path->table_num > 32) return kBI;
  if (!LiveModel(path->owner)) {
    if (path->owner) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  *model = nullptr;
  ProMdl m = PathModel(path->owner, std::vector<int>(path->comp_id_table, path->comp_id_table + path->table_num));
  if (!m) return KIT_E_NOT_FOUND;
  *model = m;
  return kOK;
}

// ---- part geometry --------------------------------------------------------------------------

ProError ProEdgeInit(ProSolid solid, int id, ProEdge* edge) {
  if (!LiveModel(solid) || !edge) {
    if (solid && !LiveModel(solid)) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  KitCurvedata c{};
  // An id that EdgeCurve cannot find in the part is not found, and no object is made.
  if (!EdgeCurve(solid, id, &c)) return KIT_E_NOT_FOUND;
  KitEdgeObj* o = NewObject<KitEdgeObj>();
  o->part = solid;
  o->id = id;
  o->curve = c;
  *edge = o;
  return kOK;
}

ProError ProEdgeDataGet(ProEdge edge, ProCurvedata* curve) {
  auto* o = LiveObject<KitEdgeObj>(edge, __func__);
  if (!o || !curve) return kBI;
  // Each call allocates a new curve data object holding a copy of the stored curve.
  ProError r = ProCurvedataAlloc(curve);
  if (r != kOK) return r;
  **curve = o->curve;
  return kOK;
}

ProError ProSurfaceInit(ProSolid solid, int id, ProSurface* surface) {
  if (!LiveModel(solid) || !surface) {
    if (solid && !LiveModel(solid)) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  double origin[3], u[3], v[3];
  // The plane is read once, here; later changes to the file are not seen by this object.
  if (!SurfacePlane(solid, id, origin, u, v)) return KIT_E_NOT_FOUND;
  KitSurfaceObj* o = NewObject<KitSurfaceObj>();
  o->part = solid;
  o->id = id;
  std::copy_n(origin, 3, o->origin);
  std::copy_n(u, 3, o->u);
  std::copy_n(v, 3, o->v);
  *surface = o;
  return kOK;
}

// Solves the normal equations [uu uvp; uvp vv]·[a b] = [d·u d·v] by Cramer's rule. With origin 0,
// u (1,0,0), v (0,1,0) and xyz (2,3,5): det 1, du 2, dv 3, giving uv (2,3), and the off-plane 5 is
// dropped.
ProError ProSurfaceParamEval(ProSolid, ProSurface surface, const double xyz[3], double uv[2]) {
  auto* o = LiveObject<KitSurfaceObj>(surface, __func__);
  if (!o || !xyz || !uv) return kBI;
  // Least squares: xyz - origin = a u + b v.
  double d[3] = {xyz[0] - o->origin[0], xyz[1] - o->origin[1], xyz[2] - o->origin[2]};
  double uu = Dot(o->u, o->u), uvp = Dot(o->u, o->v), vv = Dot(o->v, o->v);
  double det = uu * vv - uvp * uvp;
  // Parallel or zero u and v make det about 0. The negated comparison also rejects NaN.
  if (!(std::fabs(det) > 1e-300)) return KIT_E_GENERAL;
  double du = Dot(d, o->u), dv = Dot(d, o->v);
  uv[0] = (du * vv - dv * uvp) / det;
  uv[1] = (dv * uu - du * uvp) / det;
  return kOK;
}

// Each output is optional. du and dv are constant because the surface is a plane, and the normal
// is u × v, not normalised: u (1,0,0) with v (0,1,0) gives (0,0,1).
ProError ProSurfaceXyzdataEval(ProSurface surface, const double uv[2], double point[3], double du[3], double dv[3],
                               double normal[3]) {
  auto* o = LiveObject<KitSurfaceObj>(surface, __func__);
  if (!o || !uv) return kBI;
  for (int i = 0; i < 3; ++i) {
    if (point) point[i] = o->origin[i] + uv[0] * o->u[i] + uv[1] * o->v[i];
    if (du) du[i] = o->u[i];
    if (dv) dv[i] = o->v[i];
  }
  if (normal) {
    normal[0] = o->u[1] * o->v[2] - o->u[2] * o->v[1];
    normal[1] = o->u[2] * o->v[0] - o->u[0] * o->v[2];
    normal[2] = o->u[0] * o->v[1] - o->u[1] * o->v[0];
  }
  return kOK;
}

}  // extern "C"
