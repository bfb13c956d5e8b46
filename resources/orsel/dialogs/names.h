// Control names made at start-up for the rows of generated grids ("IDC_GC_H7"); they live as
// long as the module.
#pragma once

#include <string>

namespace orsel_res {

const char* KeepName(std::string name);

}  // namespace orsel_res
