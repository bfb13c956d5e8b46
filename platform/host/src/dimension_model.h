// Dimensions of a model (drawing, part or assembly), parsed from and written to the model file's
// "dimensions" key.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host::detail {

struct Dimension {
  int id = 0;
  int type = 8;      // 8, or 28 for a reference dimension
  double value = 0;  // nominal, model units
  double override_value = 0;
  int display = 0;  // 0 the value is shown, 1 the override
  int decimals = 2;
  std::vector<std::wstring> text = {L"@D"};
  bool shown = true;
  int display_updates = 0;  // ProDimensionDisplayUpdate calls (not saved)
  nlohmann::ordered_json raw;
};

struct Dimensions {
  std::map<int, Dimension> items;  // ascending id
  bool in_file = false;            // the file had the key
};

// Parses the "dimensions" key of a model file; false with *why when it is malformed.
bool ParseDimensions(const nlohmann::ordered_json& doc, Dimensions* out, std::string* why);
// Writes the dimensions into doc's "dimensions" key (left out when the file had none and there
// are none). Keys the file did not have are written only when their value is not the default.
void WriteDimensions(const Dimensions& x, nlohmann::ordered_json* doc);

}  // namespace host::detail
