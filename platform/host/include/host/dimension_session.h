// The host's own side of dimensions: what the host program and the tests use to read and change
// the dimensions of a model. Texts are GBK.
#pragma once

#include <string>
#include <vector>

#include "host/kit.h"

namespace host {

struct DimensionInfo {
  int id = 0;
  int type = 8;  // 8, or 28 for a reference dimension
  double value = 0;
  double override_value = 0;
  int display = 0;  // 0 the value, 1 the override
  int decimals = 2;
  std::vector<std::string> text = {"@D"};  // GBK lines
  bool shown = true;
  int display_updates = 0;  // ProDimensionDisplayUpdate calls since the model was read
};

// The model's own dimensions, ascending id.
std::vector<DimensionInfo> Dimensions(ProMdl mdl);
bool FindDimension(ProMdl mdl, int id, DimensionInfo* out);
// A new dimension (tests and benchmarks): the id is taken from info, or made when it is 0 (a
// drawing's id counter, else the highest id + 1). Answers the id, 0 when the model is dead, the
// id is in use, a line is over 80 wide characters or not GBK.
int AddDimension(ProMdl mdl, const DimensionInfo& info);
// Changes the nominal value, as a change of the model does; false for an unknown dimension.
bool SetDimensionValue(ProMdl mdl, int id, double value);
// Sets the override value and what is shown (0 the value, 1 the override).
bool SetDimensionOverride(ProMdl mdl, int id, double override_value, int display);

}  // namespace host
