#pragma once

namespace folvir {

// Reads the configuration file and runs the merger on it. 1 when an output PDF was written,
// 0 otherwise.
int RunMerger(const char* configure_path);

}  // namespace folvir
