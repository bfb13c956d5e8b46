// The session: add-ins, logs, paths, the caller lookup and the entry bookkeeping.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "keys_macros.h"
#include "state.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/user.h"

namespace host {

const char* const kHostVersion = "host 1.0";
const char* const kHostBuild = "1";  // the build code user_initialize is given

namespace detail {

// The model arena is allocated once with kModelArena entries, so model handles are fixed pointers
// into it; six top menus are made, each labelled by a key equal to its name.
Session::Session() : models(new Model[kModelArena]) {
  for (const char* name : {"File", "Edit", "View", "Utilities", "Window", "Help"}) {
    MenuRec m;
    m.name = name;
    m.label_key = name;
    menus.push_back(m);
  }
}

// The array of the last ProSelect is the host's: it goes with the session. Arrays handed to the
// add-ins are theirs to free.
Session::~Session() { FreeSessionArray(*this, select_array); }

namespace {
// Created on first use by S() and dropped by ResetSession, so the next S() starts a fresh session.
std::unique_ptr<Session> g_session;
}

Session& S() {
  if (!g_session) g_session.reset(new Session);
  return *g_session;
}

void Call(const std::string& line) { S().calls.push_back(line); }
void Warn(const std::string& line) { S().warnings.push_back(line); }

// Records stay in the list after unloading, so an unloaded add-in's id gives null.
Addin* FindAddin(int id) {
  for (auto& a : S().addins)
    if (a.id == id && a.alive) return &a;
  return nullptr;
}

// The caller is found in this order: the add-in whose library contains the return address, then
// the innermost open entry, then the only live add-in when there is exactly one; otherwise 0.
int CallerAddin(const void* return_address) {
  Session& s = S();
  Dl_info info{};
  if (return_address && dladdr(return_address, &info) && info.dli_fbase) {
    for (auto& a : s.addins)
      if (a.alive && a.base && a.base == info.dli_fbase) return a.id;
  }
  if (!s.entries.empty()) return s.entries.back();
  int only = 0, n = 0;
  for (auto& a : s.addins)
    if (a.alive) {
      only = a.id;
      ++n;
    }
  return n == 1 ? only : 0;
}

std::string LinuxPath(const std::string& win_gbk) { return win::ToLinuxPath(win_gbk); }

std::string WindowsPath(const std::string& linux_utf8) { return win::ToWindowsPath(linux_utf8); }

std::string WideToGbk(const wchar_t* s) { return s ? win::WideToGbk(s) : std::string(); }

// The text subfolder is tried before the folder itself, and the Linux path of the first regular
// file is returned. An unknown add-in, an empty name or no match gives an empty string.
std::string FindAddinFile(int addin, const std::wstring& file) {
  Addin* a = FindAddin(addin);
  if (!a || file.empty()) return {};
  std::string name = win::WideToGbk(file);
  // The host's own look-up keeps a separator even for a folder reported without one.
  std::string folder = a->folder;
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  for (const std::string& candidate : {(folder + "text\\").append(name), folder + name}) {
    std::string p = LinuxPath(candidate);
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return p;
  }
  return {};
}

Model* LiveModel(ProMdl mdl) {
  Session& s = S();
  Model* base = s.models.get();
  // A handle counts only when it points into the arena's first model_count slots; null or any
  // other pointer gives null, as does a model that is no longer alive.
  if (!mdl || mdl < base || mdl >= base + s.model_count) return nullptr;
  return mdl->alive ? mdl : nullptr;
}

Command* FindCommand(int id) {
  for (auto& c : S().commands)
    if (c.id == id && c.alive) return &c;
  return nullptr;
}

Command* FindCommand(const std::string& name) {
  for (auto& c : S().commands)
    if (c.name == name && c.alive) return &c;
  return nullptr;
}

// Entries nest: each scope pushes its add-in and pops it on leaving, and EntryEnded runs when the
// outermost scope ends.
EntryScope::EntryScope(int addin) { S().entries.push_back(addin); }

EntryScope::~EntryScope() {
  Session& s = S();
  s.entries.pop_back();
  if (s.entries.empty()) EntryEnded();
}

}  // namespace detail

using namespace detail;

void ResetSession() {
  // Live loaded add-ins are unloaded before the session is dropped; the key and win state are then
  // reset.
  for (auto& a : S().addins)
    if (a.alive && a.handle) UnloadAddin(a.id);
  detail::g_session.reset();
  ResetKeys();
  win::Reset();
}

static int AddAddin(const std::string& library, const std::string& folder_utf8, AddinOptions opt) {
  Session& s = S();
  Addin a;
  // Ids count from 1 in registration order and are not reused within a session, since records stay
  // after unloading.
  a.id = static_cast<int>(s.addins.size()) + 1;
  a.alive = true;
  a.library = library;
  a.folder = WindowsPath(folder_utf8);
  // A trailing backslash is added unless raw_folder keeps the folder as given.
  if (!opt.raw_folder && (a.folder.empty() || a.folder.back() != '\\')) a.folder += '\\';
  s.addins.push_back(a);
  return a.id;
}

int RegisterAddin(const std::string& name, const std::string& folder_utf8, AddinOptions options) {
  return AddAddin(name, folder_utf8, options);
}

int LoadAddin(const std::string& library_utf8, const std::string& folder_utf8, std::string* error,
              AddinOptions options) {
  struct stat st {};
  // The folder must be a directory and the library must export both user_initialize and
  // user_terminate. Otherwise 0 is returned with the reason, and a library already opened is
  // closed.
  if (stat(folder_utf8.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = "add-in folder not found: " + folder_utf8;
    return 0;
  }
  void* handle = dlopen(library_utf8.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) *error = std::string("cannot load add-in: ") + dlerror();
    return 0;
  }
  void* init = dlsym(handle, "user_initialize");
  void* term = dlsym(handle, "user_terminate");
  if (!init || !term) {
    if (error) *error = "add-in " + library_utf8 + " lacks user_initialize or user_terminate";
    dlclose(handle);
    return 0;
  }
  int id = AddAddin(library_utf8, folder_utf8, options);
  Addin* a = FindAddin(id);
  a->handle = handle;
  Dl_info info{};
  // base is the library's load address, which CallerAddin matches against return addresses.
  if (dladdr(init, &info)) a->base = info.dli_fbase;
  return id;
}

using InitFn = int (*)(int, char**, char*, char*, wchar_t*);
using TermFn = void (*)(void);

bool StartAddin(int addin, int* result, std::string* error) {
  Addin* a = FindAddin(addin);
  if (!a || !a->handle) {
    if (error) *error = "no such add-in";
    return false;
  }
  auto init = reinterpret_cast<InitFn>(dlsym(a->handle, "user_initialize"));
  if (!init) {
    if (error) *error = "user_initialize not found";
    return false;
  }
  // user_initialize gets argc 1, argv {"host"}, writable copies of the version and build strings
  // and a 512-character error buffer. Its result is passed back without being judged, so true
  // means only that it was called.
  std::string version = kHostVersion, build = kHostBuild;
  wchar_t err[512] = {0};
  char arg0[] = "host";
  char* argv[] = {arg0, nullptr};
  int r;
  {
    // The scope closes before the result is stored, so EntryEnded can run here when no other entry
    // is open.
    EntryScope scope(addin);
    r = init(1, argv, version.data(), build.data(), err);
  }
  if (result) *result = r;
  return true;
}

bool StopAddin(int addin, std::string* error) {
  Addin* a = FindAddin(addin);
  if (!a || !a->handle) {
    if (error) *error = "no such add-in";
    return false;
  }
  auto term = reinterpret_cast<TermFn>(dlsym(a->handle, "user_terminate"));
  if (!term) {
    if (error) *error = "user_terminate not found";
    return false;
  }
  EntryScope scope(addin);
  term();
  return true;
}

void UnloadAddin(int addin) {
  Session& s = S();
  Addin* a = FindAddin(addin);
  if (!a) return;
  auto& n = s.notifications;
  // Notifications, relation functions, buttons and menus the add-in registered are erased, while
  // its commands stay in the list marked dead.
  n.erase(std::remove_if(n.begin(), n.end(), [&](const Registration& r) { return r.addin == addin; }), n.end());
  auto& rf = s.relation_functions;
  rf.erase(std::remove_if(rf.begin(), rf.end(), [&](const RelationFunction& r) { return r.addin == addin; }), rf.end());
  for (auto& c : s.commands)
    if (c.addin == addin) c.alive = false;
  for (auto& m : s.menus) {
    auto& b = m.buttons;
    b.erase(std::remove_if(b.begin(), b.end(), [&](const Button& x) { return x.addin == addin; }), b.end());
  }
  auto& m = s.menus;
  m.erase(std::remove_if(m.begin(), m.end(), [&](const MenuRec& x) { return x.addin == addin; }), m.end());
  // The library's destructors still run as this add-in (its folder and message files).
  if (a->handle) dlclose(a->handle);
  // Looked up again after dlclose, since code run during it may add add-ins and move the records.
  a = FindAddin(addin);
  a->alive = false;
  a->handle = nullptr;
}

std::string AddinFolder(int addin) {
  Addin* a = FindAddin(addin);
  return a ? a->folder : std::string();
}

// The logs are returned as copies, so later calls do not change what the caller holds.
std::vector<std::string> CallLog() { return S().calls; }
std::vector<std::string> WarningLog() { return S().warnings; }
std::vector<std::string> LoadedRibbons() { return S().ribbons; }

}  // namespace host
