// External data of a model: classes of numbered slots, parsed from and written to the model
// file's "extdata" key (slot bytes in base64).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host::detail {

struct ExtSlot {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int id = 0;
  std::wstring name;
  int type = 0;  // 0: never written; 1 int, 2 double, 3 wide string, 4 stream
  std::vector<unsigned char> bytes;
  nlohmann::ordered_json raw;
};

struct ExtClass {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  std::wstring name;
  std::vector<ExtSlot> slots;  // ascending id
  int next_id = 1;             // ids are never reused while the model is in session
  nlohmann::ordered_json raw;
};

struct ExtData {
  std::vector<ExtClass> classes;  // registration order
};

// Parses the "extdata" key of a model file; false with *why when it is malformed.
bool ParseExtdata(const nlohmann::ordered_json& doc, ExtData* out, std::string* why);
// Writes the classes into doc's "extdata" key (left out when the file had none and there are none).
void WriteExtdata(const ExtData& x, nlohmann::ordered_json* doc);

// Base64 (RFC 4648, with padding) of the slot bytes in model files.
std::string Base64Encode(const std::vector<unsigned char>& bytes);
// False for anything but canonical padded base64.
bool Base64Decode(const std::string& text, std::vector<unsigned char>* out);

}  // namespace host::detail
