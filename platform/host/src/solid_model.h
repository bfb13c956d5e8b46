// Parts and assemblies: an index of a model's features, built from its file on first use, and
// the look-ups of components, paths and parameters the kit calls share. The file stays the
// source: features are read, never written, by the calls built here.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kit.h"

namespace host::detail {

struct Feature {
  int id = 0;
  int type = 0;    // 1000 component; from the file, 1000 when it names a model
  int status = 0;  // 0 active, 1 suppressed, 2 excluded, 3 frozen
  bool visible = true;
  bool hidden = false;  // ProModelitemHide: display only, kept in the file's "hidden"
  KitMatrix placement = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // component to parent
  bool placement_ok = true;  // false when the file's placement is not a 4x4 matrix
  std::string model_file;    // components: the file of the model placed ("" for none)
  ProMdl model = nullptr;    // resolved on first use
  bool resolved = false;
};

struct Solid {
  std::vector<Feature> features;          // feature order
  std::unordered_map<int, size_t> by_id;  // feature id -> index
  int skeleton = 0;                       // the skeleton's feature id, 0 for none
};

// Checks the types of what the calls here read from a model's file when asked: features,
// skeleton, edges, surfaces, parameters, relations and common name. False with the field named
// in *why for one of the wrong type; the model is then refused.
bool CheckSolidFields(const nlohmann::ordered_json& doc, std::string* why);

// The feature index of a part or an assembly; null for other models.
Solid* SolidOf(ProMdl mdl);
// The feature of that id, null when the model has none.
Feature* FindFeature(ProMdl mdl, int id);
// The model a component places (null for none).
ProMdl ComponentModel(ProMdl owner, Feature* f);
// The model at the end of a component path from top (top itself for an empty path).
ProMdl PathModel(ProMdl top, const std::vector<int>& path);

// A plane surface of a part's file ({origin, u, v}); false when the part has none of that id.
bool SurfacePlane(ProMdl part, int id, double origin[3], double u[3], double v[3]);

// ---- parameters of a model (its file's "parameters") --------------------------------------------
using ordered_json = nlohmann::ordered_json;
ordered_json* ParameterList(KitMdlObj* m, bool create);
ordered_json* FindParameter(KitMdlObj* m, const std::string& name_utf8);
bool ReadParameter(const ordered_json& p, KitParamvalue* v);
ordered_json ParameterJsonValue(const KitParamvalue& v);

// ---- common names (the file's "common_name") ------------------------------------------------------
std::string CommonNameGbk(ProMdl mdl);

}  // namespace host::detail
