/*
 * Keeps one module state per module base, made on first request, and a current state that falls
 * back to the program's. An address maps to the state of the module holding it, or to the
 * program's if no base is found. Each CWinApp records itself in the state found from its own
 * address. CStringArray's insert and remove clamp their indices.
 */
#include "afx/afx.h"

#include <link.h>

#include <map>
#include <memory>

#include "afx_module.h"
#include "win/resources.h"

namespace {

// The load base of the program (the first object the dynamic linker lists).
const void* ProgramBase() {
  // Computed once: the callback returns 1 to stop after the first object, takes that object's
  // lowest PT_LOAD address plus dlpi_addr, and rounds down to a 4 KiB boundary, so 0x1234 becomes
  // 0x1000.
  static const void* base = [] {
    const void* found = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
          ElfW(Addr) lowest = ~ElfW(Addr)(0);
          for (int i = 0; i < info->dlpi_phnum; ++i)
            if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
              lowest = info->dlpi_phdr[i].p_vaddr;
          *static_cast<const void**>(data) =
              reinterpret_cast<const void*>((info->dlpi_addr + lowest) & ~ElfW(Addr)(0xFFF));
          return 1;
        },
        &found);
    return found;
  }();
  return base;
}

struct ModuleStates {
  std::map<const void*, std::unique_ptr<AFX_MODULE_STATE>> states;
  AFX_MODULE_STATE* current = nullptr;
};

ModuleStates& States() {
  static ModuleStates* states = new ModuleStates;  // never destroyed: modules unload after exit
  return *states;
}

AFX_MODULE_STATE* StateOfBase(const void* base) {
  // The state is created on first use. Its title is the file name up to the first dot, so
  // "tool.so" gives "tool", and a name without a dot stays whole.
  auto& s = States().states[base];
  if (!s) {
    s.reset(new AFX_MODULE_STATE);
    s->base = base;
    s->file = win::ModuleFileName(base);
    s->title = s->file.substr(0, s->file.find('.'));
  }
  return s.get();
}

}  // namespace

AFX_MODULE_STATE* AfxModuleStateOf(const void* address) {
  const void* base = win::ModuleBase(address);
  return StateOfBase(base ? base : ProgramBase());
}

AFX_MODULE_STATE* AfxGetModuleState() {
  auto& s = States();
  if (!s.current) s.current = StateOfBase(ProgramBase());
  return s.current;
}

AFX_MODULE_STATE* afx::SwapModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* old = AfxGetModuleState();
  // The old state comes from AfxGetModuleState, so it is never null, even before any state was
  // set.
  States().current = state ? state : StateOfBase(ProgramBase());
  return old;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->app; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->Instance(); }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->Instance(); }

void CStringArray::InsertAt(int index, const CString& text, int count) {
  if (count <= 0) return;
  if (index < 0) index = 0;
  // Clamps the index into 0..size, so index 7 on three items appends at the end.
  if (index > GetSize()) index = GetSize();
  items_.insert(items_.begin() + index, static_cast<size_t>(count), text);
}

void CStringArray::RemoveAt(int index, int count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  // Trims count to the items left: size 5, index 3, count 10 removes items 3 and 4.
  if (count > GetSize() - index) count = GetSize() - index;
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}

CWinApp::CWinApp(LPCTSTR appName) : app_name_(appName) { AfxModuleStateOf(this)->app = this; }

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* state = AfxModuleStateOf(this);
  // Clears the slot only if no later CWinApp has taken it.
  if (state->app == this) state->app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }
