// The one place where tolerance tables are opened: Windows path in, lines out.
#pragma once

#include <string>
#include <vector>

namespace orsel::detail {

// Reads every line of the table at the GBK Windows path in text mode (line ends removed).
// False when the file cannot be opened.
bool ReadTableLines(const char* windowsPath, std::vector<std::string>* lines);

// C atof in the C locale.
double AtofC(const std::string& text);

}  // namespace orsel::detail
