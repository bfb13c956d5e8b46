/*
 * Turns a GBK, Windows-form path into a UTF-8 path with forward slashes.
 */
#include "pdf_os_path.h"

#include "win/codepage.h"

namespace pdf_layer {

std::string OsPath(const std::string& gbk_path) {
  std::string out = win::GbkToUtf8(gbk_path);
  // Done after conversion: a GBK trail byte can be 0x5C, but no UTF-8 multibyte byte can.
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace pdf_layer
