// The MFC layer: CString, CStringArray, the application object and its load/unload hook,
// the module-state switch and AfxMessageBox.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "win/types.h"

// ---- Collections -------------------------------------------------------------------------

// Array of CString; indexes are not checked (as in MFC), RemoveAt and InsertAt clamp.
class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }

  const CString& GetAt(int index) const { return items_[static_cast<size_t>(index)]; }
  void SetAt(int index, LPCTSTR text) { items_[static_cast<size_t>(index)] = text; }
  CString& operator[](int index) { return items_[static_cast<size_t>(index)]; }
  const CString& operator[](int index) const { return items_[static_cast<size_t>(index)]; }

  // Index of the new element.
  int Add(const CString& text) {
    items_.push_back(text);
    return GetSize() - 1;
  }
  void InsertAt(int index, const CString& text, int count = 1);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<CString> items_;
};

// ---- Application object -------------------------------------------------------------------

// Base of the one application object of each deliverable. InitInstance and ExitInstance are run
// by the deliverable's load/unload hook (CAppLifetime below), never by the constructor or
// destructor, so the derived overrides are the ones that run.
class CWinApp {
 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();  // TRUE
  virtual int ExitInstance();   // 0

  LPCTSTR GetAppName() const { return app_name_; }
  // The icon of the module whose state is current (null when missing).
  HICON LoadIcon(UINT id) const;

 private:
  CString app_name_;
};

// The load/unload hook of a deliverable: built right after the application object at library
// load (or program start), it runs InitInstance; destroyed first at unload, it runs ExitInstance
// and then destroys the windows the module still has (so no timer fires into unloaded code),
// before any other global object of the deliverable goes.
class CAppLifetime {
 public:
  explicit CAppLifetime(CWinApp& app);
  ~CAppLifetime();
  CAppLifetime(const CAppLifetime&) = delete;
  CAppLifetime& operator=(const CAppLifetime&) = delete;

  BOOL InitResult() const { return init_result_; }

 private:
  CWinApp& app_;
  BOOL init_result_;
};

// Place right after the definition of the application object, in the same source file:
//   CDravikApp theApp;
//   IMPLEMENT_APP_LIFETIME(theApp);
#define IMPLEMENT_APP_LIFETIME(app) static CAppLifetime afx_app_lifetime_##app(app)

// ---- Module state ---------------------------------------------------------------------------

// One state per module (each deliverable, and the program itself): its load base, file name,
// title (the file name without extension) and application object. The shared runtime keeps
// the current state; resources are looked up in the current module only, and windows belong
// to the module whose state was current when they were made.
struct AFX_MODULE_STATE {
  const void* base = nullptr;  // load base of the module
  std::string file;            // "Dravik.so"
  std::string title;           // "Dravik"
  CWinApp* app = nullptr;
  HINSTANCE Instance() const { return reinterpret_cast<HINSTANCE>(const_cast<void*>(base)); }
};

// The state of the module holding an address (made on first use).
AFX_MODULE_STATE* AfxModuleStateOf(const void* address);
// The current state: at start the program's.
AFX_MODULE_STATE* AfxGetModuleState();
// Makes a state current; answers the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// Switches to a module state for its scope and back on exit, also when an exception leaves it.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(AfxSetModuleState(state)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(previous_); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 afx_manage_state_guard_(p)

// ---- Message boxes -------------------------------------------------------------------------

// A message box through the Windows layer (no owner), recorded for the module that calls: the
// file name of its shared library or program, and as caption that name without its extension.
// Answers the button the scripted user chose. The module is found from an anchor that every
// source file including this header holds, so inlining and tail calls do not change it.
int AfxMessageBoxFrom(const void* moduleAddress, LPCTSTR text, UINT type, UINT helpId);

namespace {
[[maybe_unused]] char afx_module_anchor;
// The state of the module this source is compiled into (each deliverable has its own).
[[maybe_unused]] AFX_MODULE_STATE* AfxGetStaticModuleState() { return AfxModuleStateOf(&afx_module_anchor); }
[[maybe_unused]] int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0) {
  return AfxMessageBoxFrom(&afx_module_anchor, text, type, helpId);
}
}  // namespace
