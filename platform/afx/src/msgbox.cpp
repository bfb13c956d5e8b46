#include <dlfcn.h>

#include <string>

#include "afx/afx.h"
#include "win/user.h"

namespace {

// File name of the module holding addr, without its folder ("" when unknown).
std::string ModuleFileName(const void* addr) {
  Dl_info info{};
  if (!dladdr(addr, &info) || !info.dli_fname) return std::string();
  std::string name = info.dli_fname;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return name;
}

}  // namespace

int AfxMessageBoxFrom(const void* moduleAddress, LPCTSTR text, UINT type, UINT /*helpId*/) {
  std::string module = ModuleFileName(moduleAddress);
  std::string caption = module.substr(0, module.find('.'));
  return win::user::MessageBoxFrom(module, nullptr, text ? text : "", caption.c_str(), type);
}
