// The one place where the layer turns a path it is given (GBK, Windows form) into the path of
// the operating system.
#pragma once

#include <string>

namespace pdf_layer {
std::string OsPath(const std::string& gbk_path);
}
