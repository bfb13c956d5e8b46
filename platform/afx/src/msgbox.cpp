// AfxMessageBox: a box of the Windows layer for the module that calls.
#include <string>

#include "afx/afx.h"
#include "win/resources.h"
#include "win/user.h"

int AfxMessageBoxFrom(const void* moduleAddress, LPCTSTR text, UINT type, UINT /*helpId*/) {
  std::string module = win::ModuleFileName(moduleAddress);
  std::string caption = module.substr(0, module.find('.'));
  return win::user::MessageBoxFrom(module, nullptr, text ? text : "", caption.c_str(), type);
}
