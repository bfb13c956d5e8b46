// Session state shared by the host's sources.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dimension_model.h"
#include "drawing_model.h"
#include "extdata_model.h"
#include "solid_model.h"
#include "host/kit.h"
#include "host/session.h"

// A model in session. ProMdl points at one of these; handles come from one arena, so their
// values ascend in creation order.
struct KitMdlObj {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  bool alive = false;
  int session_id = 0;
  ProMdlType type = 0;
  std::string name;                                // UTF-8, as in the file
  std::string path;                                // UTF-8 Linux path of the file it came from ("" for new models)
  nlohmann::ordered_json doc;                      // the file as read: the keys the host does not parse survive from it
  std::shared_ptr<host::detail::Drawing> drawing;  // drawings: what the host parsed of the file
  std::shared_ptr<host::detail::Solid> solid;      // parts and assemblies: features, on first use
  host::detail::ExtData extdata;                   // external-data classes and slots (the file's "extdata")
  host::detail::Dimensions dimensions;             // the file's "dimensions"
};

namespace host::detail {

using Model = KitMdlObj;

struct Addin {
  int id = 0;
  bool alive = false;
  std::string library;         // UTF-8
  std::string folder;          // Windows form, GBK, as the add-in sees it
  void* handle = nullptr;      // dlopen handle, null for add-ins without a library
  const void* base = nullptr;  // load address of the library (for the caller lookup)
};

struct Command {
  int id = 0;
  int addin = 0;
  bool alive = true;
  std::string name;
  uiCmdCmdActFn action = nullptr;
  int priority = 0;
  uiCmdAccessFn access = nullptr;
  std::string icon;
  std::string label_key, help_key, desc_key;
  std::wstring msg_file;
  bool designated = false;
};

struct Button {
  std::string name;
  std::string label_key, help_key;
  int command = 0;
  int addin = 0;
  std::wstring msg_file;
};

struct MenuRec {
  std::string name;
  std::string label_key;
  std::wstring msg_file;  // empty for the host's own menus
  int addin = 0;
  std::string parent;  // a sub-menu: the menu it stands in; empty on the menu bar
  std::vector<Button> buttons;
};

struct Registration {
  int addin = 0;
  ProNotifyType type = 0;
  ProFunction callback = nullptr;
};

struct RelationFunction {
  int addin = 0;
  std::string name;
  std::vector<int> arg_types;  // descriptor types, in order
  ProRelationReadFunction read = nullptr;
  ProRelationWriteFunction write = nullptr;
  ProRelationArgscheckFunction check = nullptr;
  bool user_checks = false;
  void* appdata = nullptr;
};

struct Window {
  int id = 0;
  ProMdl mdl = nullptr;
  // Graphics: size in fractions of the screen, window and view matrices (row vectors).
  double size_x = 0.8, size_y = 0.8;
  double window_matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  double view_matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

struct MouseAnswer {
  int button = 0;  // 0: the user cancels
  double x = 0, y = 0;
};

constexpr int kModelArena = 4096;
constexpr int kViewArena = 16384;

// The base of the data objects behind the opaque handles (ProDtlnotedata, ProSelection ...).
// They are kept until the session ends, so a freed handle stays recognisable as freed.
struct KitObjBase {
  virtual ~KitObjBase() = default;
  bool alive = true;
};

struct Session {
  Session();
  ~Session();
  std::vector<Addin> addins;
  std::unique_ptr<Model[]> models;
  int model_count = 0;
  std::unordered_map<std::string, Model*> model_names;  // the live models by name
  std::vector<Window> windows;
  int current_window = 0;
  int next_window = 1;
  std::vector<MenuRec> menus;
  std::vector<Command> commands;
  std::vector<Registration> notifications;
  std::vector<RelationFunction> relation_functions;
  std::set<ProNotifyType> firing;
  std::vector<std::string> message_history;
  size_t message_start = 0;               // first line after the last clear
  std::set<std::string> told_unreadable;  // referenced model files told unreadable: file and reason
  std::vector<std::string> calls, warnings, notification_log;
  std::vector<std::string> ribbons;
  std::vector<int> entries;  // add-ins whose entry is running, innermost last
  bool repaint_pending = false;
  std::shared_ptr<void> last_pixels;  // host::WindowPixels of the last repaint (graphics.cpp)
  std::set<void*> arrays;
  std::set<wchar_t*> wstrings;
  std::unique_ptr<KitViewObj[]> views;
  int view_count = 0;
  std::vector<std::unique_ptr<KitObjBase>> objects;
  std::unordered_map<const void*, KitObjBase*> object_index;
  std::vector<std::string> search_folders;               // UTF-8 Linux paths
  std::vector<std::vector<double>> circles;              // temporary circles: x, y, radius
  void* select_array = nullptr;                          // the kit array of the last ProSelect
  std::vector<ProSelection> selbuffer;                   // the selection buffer: copies, in the order added
  std::vector<std::pair<ProSelection, int>> highlights;  // copies with their colours, in the order made
  std::deque<std::wstring> macros;                       // queued by ProMacroLoad
  std::vector<std::string> macro_log;                    // each macro run, whole (GBK)
  std::vector<std::string> macro_effects;                // what each macro run did (GBK)
};

Session& S();
void Call(const std::string& line);
void Warn(const std::string& line);

// The add-in whose code made the call (by the return address), else the add-in whose entry is
// running, else the only add-in; 0 when none.
int CallerAddin(const void* return_address);
Addin* FindAddin(int id);

// GBK Windows-form path -> UTF-8 Linux path.
std::string LinuxPath(const std::string& win_gbk);
// UTF-8 Linux path -> GBK Windows form.
std::string WindowsPath(const std::string& linux_utf8);
// Looks for a file of the add-in in folder + "text\", then in the folder; the Linux path, or "".
std::string FindAddinFile(int addin, const std::wstring& file);
std::string WideToGbk(const wchar_t* s);

// Model and .sym files nest no deeper than this; deeper ones are refused when read.
constexpr int kMaxJsonDepth = 100;
// Reads a JSON file (model or .sym); false with the reason in why when it cannot be opened, is
// not JSON or nests deeper than kMaxJsonDepth.
bool ReadJsonFile(const std::string& path, nlohmann::ordered_json* doc, std::string* why);

Model* LiveModel(ProMdl mdl);
// Name, type ("DRW", "PRT", "ASM") and file (Windows form, "" for a model never read) of a model.
void FillMdldata(ProMdl mdl, KitMdldata* data);
Command* FindCommand(int id);
Command* FindCommand(const std::string& name);

// One item of a visit: the filter answers 0 (visit), KIT_CONTINUE (pass over) or another status
// (stop, returned); then the action, whose answer other than 0 stops the visit and is returned.
// PRO_TK_NO_ERROR to go on.
template <typename Item, typename Filter, typename Action>
ProError VisitItem(Item* item, Filter filter, Action action, void* data) {
  if (filter) {
    ProError r = filter(item, data);
    if (r == KIT_CONTINUE) return PRO_TK_NO_ERROR;
    if (r != PRO_TK_NO_ERROR) return r;
  }
  return action(item, PRO_TK_NO_ERROR, data);
}

// Runs the queued macros; how many ran.
int RunMacroQueue();

// Marks the time an add-in entry runs; when the outermost one returns, the queued macros run,
// then a pending repaint.
class EntryScope {
 public:
  explicit EntryScope(int addin);
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
};

// Label text of a key in an add-in's message file ("" when missing).
bool LookupMessage(int addin, const std::wstring& file, const std::string& key, std::string* text);

// The next mouse answer of the scripted user; false when there is none.
bool TakeMouseAnswer(MouseAnswer* out);

// Size and element size of a live kit array; false for anything else.
bool ArrayInfo(const void* array, int* size, int* elem_size);
// A new kit array holding count elements copied from elems (null when out of memory).
void* NewArray(int elem_size, const void* elems, int count);
// Frees a kit array of the session being ended (it no longer answers S()).
void FreeSessionArray(Session& s, void* array);
// A new wide string, freed with ProWstringFree.
wchar_t* NewWstring(const std::wstring& text);

// A new data object, registered under its own address (the address its handle holds).
template <typename T>
T* NewObject() {
  auto obj = std::make_unique<T>();
  T* p = obj.get();
  S().object_index[static_cast<const void*>(p)] = p;
  S().objects.push_back(std::move(obj));
  return p;
}

// The live object behind a handle, of the expected type. Null (with a warning naming the call)
// for a null, freed, foreign or wrong-kind handle.
template <typename T>
T* LiveObject(const void* handle, const char* call) {
  if (!handle) return nullptr;
  auto& index = S().object_index;
  auto it = index.find(handle);
  if (it == index.end()) {
    Warn(std::string(call) + ": foreign handle");
    return nullptr;
  }
  if (!it->second->alive) {
    Warn(std::string(call) + ": freed handle");
    return nullptr;
  }
  T* p = dynamic_cast<T*>(it->second);
  if (!p) Warn(std::string(call) + ": handle of another kind");
  return p;
}

// Frees a data object: BI with a warning for a second free or a foreign handle.
template <typename T>
ProError FreeObject(const void* handle, const char* call) {
  T* p = LiveObject<T>(handle, call);
  if (!p) return KIT_E_BAD_INPUTS;
  p->alive = false;
  *p = T();  // its contents go now; the shell stays to recognise the handle
  p->alive = false;
  return PRO_TK_NO_ERROR;
}

}  // namespace host::detail
