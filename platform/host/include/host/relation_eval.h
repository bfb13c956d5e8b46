// The host's own side of relations: the relation lines of a model, their evaluation, the
// parameters they write, and direct calls of registered relation functions.
#pragma once

#include <string>
#include <vector>

#include "host/kit.h"

namespace host {

// The model's relation lines (UTF-8), in order.
std::vector<std::string> Relations(ProMdl mdl);
void SetRelations(ProMdl mdl, const std::vector<std::string>& lines_utf8);

// What became of one relation line.
struct RelationOutcome {
  std::string line;  // UTF-8
  bool ok = false;
  std::string error;  // why the line was skipped ("" when ok)
};
// Evaluates the model's relation lines in order. A line "NAME = f(args)" stores the result in
// parameter NAME; a line "f(args)" only calls. A line that fails is logged and skipped.
std::vector<RelationOutcome> EvaluateRelations(ProMdl mdl);
// A regeneration: the relations, then notification 22.
std::vector<RelationOutcome> Regenerate(ProMdl mdl);

// Calls a registered function as one relation line of mdl would, arguments checked as there.
// False, with *error set, when the function is unknown, the arguments do not match or the
// function fails.
bool CallRelationFunction(ProMdl mdl, const std::string& name, const std::vector<KitParamvalue>& args,
                          KitParamvalue* result, std::string* error);
// The descriptor types of a registered function; false when there is none of that name.
bool RelationFunctionArgs(const std::string& name, std::vector<int>* types);
// Registered function names, in registration order.
std::vector<std::string> RelationFunctionNames();

// A parameter of the model itself; false when it has none of that name (UTF-8).
bool ParameterValue(ProMdl mdl, const std::string& name_utf8, KitParamvalue* value);
bool SetParameterValue(ProMdl mdl, const std::string& name_utf8, const KitParamvalue& value);

// Value helpers: a value of each type (text is UTF-8; false when it does not fit one line).
KitParamvalue DoubleValue(double d);
KitParamvalue IntegerValue(int i);
KitParamvalue BooleanValue(bool b);
bool StringValue(const std::string& utf8, KitParamvalue* value);
// The text of a string value, UTF-8.
std::string StringOf(const KitParamvalue& value);

}  // namespace host
