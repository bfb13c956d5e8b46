// The one place where tolerance tables are opened: Windows path in, lines out.
#pragma once

#include <string>
#include <vector>

namespace orsel::detail {

// Reads every line of the table at the GBK Windows path in text mode ("\r\n" reads as "\n";
// the line ends are removed). File names are found without regard to ASCII case, as on Windows.
// False when the file cannot be opened.
bool ReadTableLines(const std::string& windowsPath, std::vector<std::string>* lines);

}  // namespace orsel::detail
