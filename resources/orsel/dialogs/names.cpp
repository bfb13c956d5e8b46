/*
 * Stores each name in a static deque so the returned pointers stay valid.
 */
#include "names.h"

#include <deque>

namespace orsel_res {

const char* KeepName(std::string name) {
  static std::deque<std::string> names;
  names.push_back(std::move(name));
  return names.back().c_str();
}

}  // namespace orsel_res
