// The process-wide objects of the balloon tools, defined in one place so that they are built at
// load in this order and destroyed in reverse at unload (the add-in's objects 3, 4, 5, 13, 14).
#include "balloons/balloon_numbering.h"
#include "balloons/balloon_records.h"
#include "balloons/user_index.h"

namespace {

std::vector<CString> MakeKeys() {
  std::vector<CString> keys;
  for (int i = 0; i < 156; ++i) {
    CString key('z', i / 26);
    key += static_cast<char>('a' + i % 26);
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

balloon_tool_state g_balloon_tool;
native_balloon_maps g_native_balloons;
symbol_balloon_maps g_symbol_balloons;
const std::vector<CString> g_balloon_keys = MakeKeys();
std::map<CString, int> g_numbered_components;
