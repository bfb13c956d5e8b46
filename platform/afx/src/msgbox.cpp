#include <dlfcn.h>

#include <string>

#include "afx/afx.h"
#include "win/msgbox.h"

namespace {

// File name of the module holding addr, without folder and extension ("" when unknown).
std::string ModuleBaseName(const void* addr) {
  Dl_info info{};
  if (!dladdr(addr, &info) || !info.dli_fname) return std::string();
  std::string name = info.dli_fname;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

int AfxMessageBox(LPCTSTR text, UINT type, UINT /*helpId*/) {
  std::string caption = ModuleBaseName(__builtin_return_address(0));
  return MessageBoxA(nullptr, text ? text : "", caption.c_str(), type);
}
