// Models in session, their files, windows and the current model; drawings from templates.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>

#include "json_fields.h"
#include "state.h"
#include "win/codepage.h"
#include "win/file.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

namespace host {
namespace {

// Returns null for any type other than these three, and callers then write the type as an integer.
const char* TypeWord(ProMdlType t) {
  switch (t) {
    case KIT_MDL_DRAWING: return "drawing";
    case KIT_MDL_PART: return "part";
    case KIT_MDL_ASSEMBLY: return "assembly";
  }
  return nullptr;
}

// Any integer is accepted as a type without a range check, next to the three words.
bool ParseType(const json& v, ProMdlType* out) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s == "drawing")
      *out = KIT_MDL_DRAWING;
    else if (s == "part")
      *out = KIT_MDL_PART;
    else if (s == "assembly")
      *out = KIT_MDL_ASSEMBLY;
    else
      return false;
    return true;
  }
  if (v.is_number_integer()) {
    *out = v.get<int>();
    return true;
  }
  return false;
}

// Names are at most 31 characters.
bool NameFits(const std::string& utf8) {
  // Length is counted in wide characters after converting UTF-8 to GBK to wide. A name GBK cannot
  // encode fails, and so does an empty one.
  std::wstring w;
  std::string gbk;
  return win::TryUtf8ToGbk(utf8, gbk) && win::TryGbkToWide(gbk, w) && !w.empty() && w.size() <= 31;
}

Model* AddModel(const std::string& name, ProMdlType type, const std::string& path, json doc) {
  Session& s = S();
  // Models live in a fixed arena whose slots are never reused. Erase only marks a model dead, so
  // model_count only grows, and once kModelArena slots are used every new model fails.
  if (s.model_count >= kModelArena) return nullptr;
  Model* m = &s.models[s.model_count++];
  m->alive = true;
  // session_id is the slot index plus one, so it starts at 1.
  m->session_id = s.model_count;
  m->type = type;
  m->name = name;
  m->path = path;
  m->doc = std::move(doc);
  // A newer model with the same name replaces the older one's entry in model_names.
  s.model_names[name] = m;
  return m;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  // Only regular files count; a directory with the name is not found.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  // Examples: "a/b.json" gives "a", "/b.json" gives "/", and "b.json" gives ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A file in the folder of the referring model's file, then in the search folders; "" when missing.
std::string FindModelFile(const std::string& file, const std::string& referrer_path) {
  if (file.empty()) return {};
  // An absolute path is returned only if that exact file exists, without searching any folder.
  if (file[0] == '/') return IsFile(file) ? file : std::string();
  std::vector<std::string> folders;
  if (!referrer_path.empty()) folders.push_back(FolderOf(referrer_path));
  for (const auto& f : S().search_folders) folders.push_back(f);
  // The referring model's folder is tried first, then the search folders in the order they were
  // added. The first existing file wins.
  for (const auto& f : folders)
    if (std::string path = (f + "/").append(file); IsFile(path)) return path;
  return {};
}

bool ReadJson(const std::string& path, json* doc, std::string* why) {
  if (!ReadJsonFile(path, doc, why)) return false;
  if (!doc->is_object()) {
    *why = "not a JSON model file: the file holds no object";
    return false;
  }
  return true;
}

bool CheckModelDoc(const json& doc, ProMdlType* type, std::string* name, std::string* why) {
  return ReadFields(
      [&] {
        if (StrAt(Need(doc, "format"), "\"format\"") != "host-model") FieldFail("\"format\" is not \"host-model\"");
        const json& version = Need(doc, "version");
        // Only a version equal to 1 is accepted, and any other value is quoted in the error.
        if (version != 1) {
          std::string value = version.dump();
          if (value.size() > 40) {
            // A version text over 40 bytes is cut to 37 and followed by "...". Bytes whose top
            // bits are 10 are UTF-8 continuation bytes, so the cut moves back until it no longer
            // splits a character.
            std::size_t cut = 37;  // on a character boundary
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
            value = value.substr(0, cut) + "...";
          }
          FieldFail("unsupported \"version\" " + value);
        }
        if (!ParseType(Need(doc, "type"), type))
          FieldFail("\"type\" is not \"drawing\", \"part\", \"assembly\" or an integer");
        *name = StrAt(Need(doc, "name"), "\"name\"");
        if (!NameFits(*name)) FieldFail("\"name\" must have 1 to 31 characters");
      },
      why);
}

// Sets up what the host parses of a new model's file; false with *why when it is malformed.
bool ParseModel(Model* m, std::string* why) {
  // Extdata and dimensions are parsed for every type, but the drawing only for drawings. It is
  // attached to m only after ParseDrawing succeeds.
  if (!CheckSolidFields(m->doc, why)) return false;
  if (!ParseExtdata(m->doc, &m->extdata, why)) return false;
  if (!ParseDimensions(m->doc, &m->dimensions, why)) return false;
  if (m->type != KIT_MDL_DRAWING) return true;
  auto d = std::make_shared<Drawing>();
  if (!ParseDrawing(m, m->doc, d.get(), why)) return false;
  m->drawing = d;
  return true;
}

void Erase(Model* m) {
  m->alive = false;
  auto named = S().model_names.find(m->name);
  // The name entry is removed only if it still points at this model, so a newer model of the same
  // name keeps its entry.
  if (named != S().model_names.end() && named->second == m) S().model_names.erase(named);
  m->drawing.reset();
  m->extdata = ExtData();
  m->dimensions = host::detail::Dimensions();
  DropViewsOf(m);
  Session& s = S();
  // Windows showing the model are removed. If one of them was current, no window is current
  // afterwards.
  for (auto it = s.windows.begin(); it != s.windows.end();)
    if (it->mdl == m) {
      if (s.current_window == it->id) s.current_window = 0;
      it = s.windows.erase(it);
    } else {
      ++it;
    }
}

int g_opening = 0;  // depth of nested opens (references of references)

// The listener receives each new line the host adds to the message area, already in GBK.
void (*g_message_listener)(const std::string&) = nullptr;

std::string LeafOf(const std::string& path) {
  auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A model file referenced by another that could not be read (path: where it was found, "" when
// it was not; referrer: the referring model's file, or its name when it has none): a warning each
// time, and once per file and reason a line of the host's own in the message area, handed to the
// listener.
void TellUnreadable(const std::string& file, const std::string& path, const std::string& referrer,
                    bool referrer_has_file, const std::string& reason) {
  Warn(path.empty() ? "referenced model not found: " + file : reason);
  Session& s = S();
  // A warning is issued on every call, but the message line is written only once for each pair of
  // file (or path, when found) and reason.
  if (!s.told_unreadable.insert((path.empty() ? file : path) + "\n" + reason).second) return;
  std::string why = reason;
  if (path.empty())
    why = referrer_has_file ? "no such file beside " + referrer + " or in the search folders"
                            : "no such file in the search folders";
  std::string line =
      LeafOf(file) + (referrer.empty() ? "" : ", referenced by " + referrer) + ", cannot be retrieved: " + why;
  line = win::Utf8ToGbk(line);
  s.message_history.push_back(line);
  if (g_message_listener) g_message_listener(line);
}

// Where the document holds a number that is not finite (a JSON pointer), "" when it holds none: JSON
// has no such numbers, and the writer would put null in their place, which no reader takes back.
std::string NonFiniteNumber(const json& v) {
  // Returns a JSON pointer to the first non-finite number, with "/" meaning the value itself. For
  // {"a":[1,NaN]} the NaN gives "/", the array makes it "/1", and the object makes it "/a/1".
  if (v.is_number_float()) return std::isfinite(v.get<double>()) ? std::string() : std::string("/");
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (std::string at = NonFiniteNumber(it.value()); !at.empty())
        return "/" + it.key() + (at == "/" ? std::string() : at);
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (std::string at = NonFiniteNumber(v[i]); !at.empty())
        return "/" + std::to_string(i) + (at == "/" ? std::string() : at);
  }
  return {};
}

Window* CurrentWindow() {
  Session& s = S();
  for (auto& w : s.windows)
    if (w.id == s.current_window) return &w;
  return nullptr;
}

}  // namespace

ProMdl FindModel(const std::string& name_utf8) {
  auto& names = S().model_names;
  auto it = names.find(name_utf8);
  // Models that have been erased are never returned, even if their entry is still present.
  return it != names.end() && it->second->alive ? it->second : nullptr;
}

ProMdl NewModel(const std::string& name_utf8, ProMdlType type) {
  // Returns null for a name that does not fit, a name already in session, or a full arena. The
  // model has no file path.
  if (!NameFits(name_utf8) || FindModel(name_utf8)) return nullptr;
  json doc = {{"format", "host-model"},
              {"version", 1},
              {"type", TypeWord(type) ? TypeWord(type) : "part"},
              {"name", name_utf8}};
  if (!TypeWord(type)) doc["type"] = type;
  Model* m = AddModel(name_utf8, type, "", std::move(doc));
  if (m && type == KIT_MDL_DRAWING) {
    m->drawing = std::make_shared<Drawing>();
    // A new drawing starts with one default sheet and no file behind it.
    AddDefaultSheet(m, m->drawing.get());
  }
  return m;
}

void AddSearchFolder(const std::string& folder_utf8) { S().search_folders.push_back(folder_utf8); }

void SetHostMessageListener(void (*listener)(const std::string& gbk)) { g_message_listener = listener; }

ProMdl OpenModel(const std::string& path_utf8, std::string* error) {
  auto fail = [&](const std::string& why) -> ProMdl {
    if (error) *error = path_utf8 + ": " + why;
    return nullptr;
  };
  json doc;
  std::string why, name;
  ProMdlType type = 0;
  if (!ReadJson(path_utf8, &doc, &why) || !CheckModelDoc(doc, &type, &name, &why)) return fail(why);
  // A model whose name is already in session is returned as it is, even when it was opened from
  // another file.
  if (ProMdl existing = FindModel(name)) return existing;
  // Opens nest through assembly components and drawing references. An open more than 16 levels
  // deep fails instead of recursing further.
  if (g_opening > 16) return fail("references nest too deep");
  // Referenced models come first: the components of an assembly here, the solids and view
  // models of a drawing while it is parsed.
  ++g_opening;
  struct Depth {
    ~Depth() { --g_opening; }
  } depth;
  if (type == KIT_MDL_ASSEMBLY && doc.contains("features") && doc["features"].is_array())
    for (const auto& f : doc["features"])
      if (f.is_object() && f.contains("model") && f["model"].is_string()) {
        const std::string model = f["model"].get<std::string>();
        std::string file = FindModelFile(model, path_utf8);
        std::string sub_error;
        // A component that cannot be found or opened is reported but does not stop the assembly
        // from opening.
        if (file.empty() || !OpenModel(file, &sub_error))
          TellUnreadable(model, file, LeafOf(path_utf8), true, sub_error);
      }
  // The names are checked again because the components just opened may have brought in a model
  // with this name.
  if (FindModel(name)) return fail("a model named " + name + " is already in session");
  Model* m = AddModel(name, type, path_utf8, std::move(doc));
  if (!m) return fail("too many models in session");
  if (!ParseModel(m, &why)) {
    // A model whose contents fail to parse is erased, leaving its arena slot dead, and the open
    // fails.
    Erase(m);
    return fail(why);
  }
  FireMdldata(41, m);
  return m;
}

bool SaveModel(ProMdl mdl, const std::string& path_utf8, std::string* error) {
  Model* m = LiveModel(mdl);
  if (!m) {
    if (error) *error = "no such model";
    return false;
  }
  // An empty path saves to the file the model was opened from. Saving elsewhere does not change
  // m->path.
  std::string path = path_utf8.empty() ? m->path : path_utf8;
  m->doc["name"] = m->name;
  // Drawings are written from their parsed state through DrawingDocument; other models from their
  // stored document. Extdata and dimensions are then written into this copy.
  json doc = m->drawing ? DrawingDocument(m, m->doc, *m->drawing) : m->doc;
  WriteExtdata(m->extdata, &doc);
  WriteDimensions(m->dimensions, &doc);
  // A model that could not be opened again is not written: the file keeps what it held.
  if (const std::string at = NonFiniteNumber(doc); !at.empty()) {
    if (error) *error = path + ": cannot write model file (a number that is not finite at " + at + ")";
    return false;
  }
  const std::string text = WriteModelText(doc);
  // The text goes to the temporary path that ReplaceFileWith supplies. A stream failure on writing
  // or closing makes the lambda return false, which counts as a failed save.
  bool ok = win::ReplaceFileWith(path, [&](const std::string& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
  });
  if (!ok && error) *error = path + ": cannot write model file (" + win::FileErrorText(path, errno) + ")";
  return ok;
}

std::string ModelName(ProMdl mdl) {
  Model* m = LiveModel(mdl);
  return m ? m->name : std::string();
}

std::vector<ProMdl> Models() {
  std::vector<ProMdl> out;
  Session& s = S();
  for (int i = 0; i < s.model_count; ++i)
    if (s.models[i].alive) out.push_back(&s.models[i]);
  return out;
}

bool Activate(ProMdl mdl) {
  if (!LiveModel(mdl)) return false;
  Session& s = S();
  Window* win = nullptr;
  // If several windows show the model, the last one found becomes current. Otherwise a new window
  // with the next id is added.
  for (auto& w : s.windows)
    if (w.mdl == mdl) win = &w;
  if (!win) {
    s.windows.push_back(Window{s.next_window++, mdl});
    win = &s.windows.back();
  }
  s.current_window = win->id;
  FireModel(18, mdl);
  return true;
}

void CloseWindows() {
  S().windows.clear();
  S().current_window = 0;
}

}  // namespace host

namespace host::detail {

Drawing* DrawingOf(ProMdl mdl) {
  Model* m = LiveModel(mdl);
  return m ? m->drawing.get() : nullptr;
}

std::string ModelFileName(ProMdl mdl) {
  Model* m = LiveModel(mdl);
  if (!m) return {};
  // Any type other than drawing or assembly gets ".prt".
  const char* ext = m->type == KIT_MDL_DRAWING ? ".drw" : m->type == KIT_MDL_ASSEMBLY ? ".asm" : ".prt";
  return m->name + ext;
}

ProMdl ResolveModelFile(const std::string& file, ProMdl referrer) {
  if (file.empty()) return nullptr;
  std::string leaf = host::LeafOf(file);
  // The stem is the leaf without its last extension: "parts/bolt.prt" gives "bolt". A leaf with no
  // dot is used whole.
  std::string stem = leaf.substr(0, leaf.rfind('.'));
  if (ProMdl m = host::FindModel(stem)) return m;
  Model* r = LiveModel(referrer);
  // Only the leaf is searched for, so any folder named in file is ignored. The referring model's
  // folder is used only when it has a file.
  std::string path = host::FindModelFile(leaf, r ? r->path : std::string());
  std::string error;
  ProMdl m = path.empty() ? nullptr : host::OpenModel(path, &error);
  if (!m) {
    // The referrer is shown as the leaf of its file, or as its name when it has no file.
    const std::string referrer = !r ? std::string() : r->path.empty() ? r->name : host::LeafOf(r->path);
    host::TellUnreadable(file, path, referrer, r && !r->path.empty(), error);
  }
  return m;
}

void FillMdldata(ProMdl mdl, KitMdldata* data) {
  *data = KitMdldata{};
  Model* m = LiveModel(mdl);
  if (!m) return;
  KitStringToWide(data->name, win::Utf8ToGbk(m->name).c_str(), 32);
  // Every type other than drawing and part is reported as "ASM".
  const wchar_t* t = m->type == KIT_MDL_DRAWING ? L"DRW" : m->type == KIT_MDL_PART ? L"PRT" : L"ASM";
  std::wcsncpy(data->type, t, 4);
  KitStringToWide(data->path, m->path.empty() ? "" : WindowsPath(m->path).c_str(), 261);
}

namespace {

// Where the parser stopped: the end of a file cut short, or the byte at fault with the reason.
std::string ParseErrorText(const std::string& text, const json::parse_error& e) {
  // An error byte past the end of the text means the file was cut short rather than wrong at some
  // byte.
  if (e.byte > text.size()) return "not a JSON model file: it ends early, after byte " + std::to_string(text.size());
  std::string reason = e.what();
  const auto colon = reason.find(": ");
  if (colon != std::string::npos) reason = reason.substr(colon + 2);
  return "not a JSON model file: error at byte " + std::to_string(e.byte) + " (" + reason + ")";
}

}  // namespace

bool ReadJsonFile(const std::string& path, json* doc, std::string* why) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *why = std::string("cannot open model file (") + std::strerror(errno) + ")";
    return false;
  }
  std::string text;
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  // The error number is taken before fclose, which could change errno.
  const int read_error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (read_error) {
    *why = std::string("cannot read model file (") + std::strerror(read_error) + ")";
    return false;
  }
  // Brackets outside strings: the parser itself needs no stack, but the copies and the writer of
  // a document recurse once a level.
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // A backslash skips the next character, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        *why = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  try {
    *doc = json::parse(text);
  } catch (const json::parse_error& e) {
    *why = ParseErrorText(text, e);
    return false;
  } catch (const json::exception& e) {  // a number out of range
    const std::string what = e.what();
    const auto bracket = what.find("] ");
    *why = "not a JSON model file: " + (bracket == std::string::npos ? what : what.substr(bracket + 2));
    return false;
  }
  return true;
}

}  // namespace host::detail

extern "C" {

ProError ProMdlCurrentGet(ProMdl* p_mdl) {
  if (!p_mdl) return KIT_E_BAD_INPUTS;
  *p_mdl = nullptr;
  Window* w = host::CurrentWindow();
  if (!w || !LiveModel(w->mdl)) return KIT_E_NOT_FOUND;
  *p_mdl = w->mdl;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlTypeGet(ProMdl mdl, ProMdlType* p_type) {
  Model* m = LiveModel(mdl);
  if (!m || !p_type) {
    if (mdl && !m) Warn("ProMdlTypeGet: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  *p_type = m->type;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlNameGet(ProMdl mdl, KitName name) {
  Model* m = LiveModel(mdl);
  if (!m || !name) {
    if (mdl && !m) Warn("ProMdlNameGet: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  std::wstring w = win::GbkToWide(win::Utf8ToGbk(m->name));
  // The name is copied with its terminator, so it takes at most 32 wide characters.
  if (w.size() > 31) return KIT_E_BAD_INPUTS;
  std::wmemcpy(name, w.c_str(), w.size() + 1);
  return PRO_TK_NO_ERROR;
}

ProError ProWindowRefresh(int window_id) {
  Session& s = S();
  // A window id of -1 stands for the current window. The refresh itself only marks a repaint as
  // pending.
  int id = window_id == -1 ? s.current_window : window_id;
  bool found = false;
  for (auto& w : s.windows)
    if (w.id == id) found = true;
  if (!found) return KIT_E_NOT_VALID;
  s.repaint_pending = true;
  return PRO_TK_NO_ERROR;
}

ProError ProWindowRepaint(int window_id) { return ProWindowRefresh(window_id); }

ProError ProDwgDraftRegenerate(ProMdl drawing) {
  Model* m = LiveModel(drawing);
  if (!m || m->type != KIT_MDL_DRAWING) return KIT_E_BAD_INPUTS;
  Call("ProDwgDraftRegenerate " + win::Utf8ToGbk(m->name));
  // Regenerating refreshes every repeat region of the drawing.
  if (m->drawing) RefreshRegions(m, m->drawing.get());
  return PRO_TK_NO_ERROR;
}

}  // extern "C"

extern "C" {

ProError ProMdlDataGet(ProMdl mdl, KitMdldata* data) {
  if (!LiveModel(mdl) || !data) {
    if (mdl && !LiveModel(mdl)) Warn("ProMdlDataGet: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  FillMdldata(mdl, data);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlDelete(ProMdl mdl) {
  Model* m = LiveModel(mdl);
  if (!m) {
    if (mdl) Warn("ProMdlDelete: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  Call("ProMdlDelete " + win::Utf8ToGbk(m->name));
  // The model is marked dead and its windows closed, but its arena slot is not freed.
  host::Erase(m);
  return PRO_TK_NO_ERROR;
}

ProError ProFilenameParse(const wchar_t* path, KitPath dir, KitName name, KitName ext, int* version) {
  if (!path || std::wcslen(path) > 260) return KIT_E_BAD_INPUTS;
  std::wstring p = path;
  size_t slash = p.find_last_of(L"\\/");
  std::wstring d = slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1);
  std::wstring leaf = slash == std::wstring::npos ? p : p.substr(slash + 1);
  int ver = 0;
  size_t dot = leaf.rfind(L'.');
  // An all-digit last extension is read as the version. "bolt.prt.3" gives name "bolt", ext "prt"
  // and version 3, while "a.12" gives name "a", an empty ext and version 12.
  if (dot != std::wstring::npos && dot + 1 < leaf.size() &&
      leaf.find_first_not_of(L"0123456789", dot + 1) == std::wstring::npos) {
    std::wstring digits = leaf.substr(dot + 1);
    // More than nine digits give version 0, which keeps stoi from overflowing.
    ver = digits.size() > 9 ? 0 : std::stoi(digits);
    leaf.resize(dot);
    dot = leaf.rfind(L'.');
  }
  std::wstring e = dot == std::wstring::npos ? std::wstring() : leaf.substr(dot + 1);
  std::wstring n = dot == std::wstring::npos ? leaf : leaf.substr(0, dot);
  // Name and extension may each have at most 31 characters.
  if (n.size() > 31 || e.size() > 31) return KIT_E_BAD_INPUTS;
  if (dir) std::wmemcpy(dir, d.c_str(), d.size() + 1);
  if (name) std::wmemcpy(name, n.c_str(), n.size() + 1);
  if (ext) std::wmemcpy(ext, e.c_str(), e.size() + 1);
  if (version) *version = ver;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingFromTmpltCreate(const wchar_t* name, const wchar_t* template_name, KitMdldata* data, int,
                                   ProDrawing* drawing) {
  if (!name || !template_name || !drawing || !*name || std::wcslen(name) > 31 || std::wcslen(template_name) > 260)
    return KIT_E_BAD_INPUTS;
  *drawing = nullptr;
  std::string gbk_name, gbk_template;
  if (!win::TryWideToGbk(name, gbk_name) || !win::TryWideToGbk(template_name, gbk_template)) return KIT_E_BAD_INPUTS;
  std::string utf8_name = win::GbkToUtf8(gbk_name);
  if (host::FindModel(utf8_name)) return KIT_E_FOUND;
  // A name without a folder is looked up beside the current model, then in the search folders.
  std::string leaf = gbk_template.substr(
      gbk_template.find_last_of("\\/") == std::string::npos ? 0 : gbk_template.find_last_of("\\/") + 1);
  // ".drw" is added only when the leaf has no dot, so a dot in a folder name does not count.
  if (leaf.find('.') == std::string::npos) gbk_template += ".drw";
  std::string path;
  // A template with a folder is taken as a Windows path and converted. A bare name is looked up
  // beside the current model's file, then in the search folders.
  if (gbk_template.find_first_of("\\/") != std::string::npos) {
    path = LinuxPath(gbk_template);
    if (!host::IsFile(path)) path.clear();
  } else {
    ProMdl current = nullptr;
    ProMdlCurrentGet(&current);
    Model* c = LiveModel(current);
    path = host::FindModelFile(win::GbkToUtf8(gbk_template), c ? c->path : std::string());
  }
  // The call is logged before the lookup result is checked, so a template that is not found is
  // still recorded.
  Call("ProDrawingFromTmpltCreate " + gbk_name + " " + gbk_template);
  if (path.empty()) return KIT_E_NOT_FOUND;
  json doc;
  std::string why, tname;
  ProMdlType type = 0;
  if (!host::ReadJson(path, &doc, &why) || !host::CheckModelDoc(doc, &type, &tname, &why) || type != KIT_MDL_DRAWING) {
    Warn("ProDrawingFromTmpltCreate: " + path + ": " + (why.empty() ? "not a drawing" : why));
    return KIT_E_GENERAL;
  }
  // The new drawing takes the given name in place of the template's. Its solids become the one
  // model named in data, or none.
  doc["name"] = utf8_name;
  json solids = json::array();
  if (data && data->name[0]) {
    std::string model_name;
    // A model name that cannot be converted to GBK leaves the solids list empty without an error.
    if (win::TryWideToGbk(data->name, model_name)) {
      std::string t = win::WideToGbk(data->type);
      const char* ext = t == "ASM" ? ".asm" : t == "DRW" ? ".drw" : ".prt";
      solids.push_back(win::GbkToUtf8(model_name) + ext);
    }
  }
  doc["solids"] = solids;
  // The new drawing has no file path until it is saved.
  Model* m = host::AddModel(utf8_name, KIT_MDL_DRAWING, "", std::move(doc));
  if (!m) return KIT_E_GENERAL;
  if (!host::ParseModel(m, &why)) {
    host::Erase(m);
    Warn("ProDrawingFromTmpltCreate: " + path + ": " + why);
    return KIT_E_GENERAL;
  }
  *drawing = m;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
