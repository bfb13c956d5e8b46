// Models in session, their files, windows and the current model.
#include <fstream>
#include <sstream>

#include "state.h"
#include "win/codepage.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

namespace host {
namespace {

const char* TypeWord(ProMdlType t) {
  switch (t) {
    case KIT_MDL_DRAWING: return "drawing";
    case KIT_MDL_PART: return "part";
    case KIT_MDL_ASSEMBLY: return "assembly";
  }
  return nullptr;
}

bool ParseType(const json& v, ProMdlType* out) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s == "drawing") *out = KIT_MDL_DRAWING;
    else if (s == "part") *out = KIT_MDL_PART;
    else if (s == "assembly") *out = KIT_MDL_ASSEMBLY;
    else return false;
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
  std::wstring w;
  std::string gbk;
  return win::TryUtf8ToGbk(utf8, gbk) && win::TryGbkToWide(gbk, w) && !w.empty() && w.size() <= 31;
}

Model* AddModel(const std::string& name, ProMdlType type, const std::string& path, json doc) {
  Session& s = S();
  if (s.model_count >= kModelArena) return nullptr;
  Model* m = &s.models[s.model_count++];
  m->alive = true;
  m->session_id = s.model_count;
  m->type = type;
  m->name = name;
  m->path = path;
  m->doc = std::move(doc);
  return m;
}

Window* CurrentWindow() {
  Session& s = S();
  for (auto& w : s.windows)
    if (w.id == s.current_window) return &w;
  return nullptr;
}

}  // namespace

ProMdl FindModel(const std::string& name_utf8) {
  Session& s = S();
  for (int i = 0; i < s.model_count; ++i)
    if (s.models[i].alive && s.models[i].name == name_utf8) return &s.models[i];
  return nullptr;
}

ProMdl NewModel(const std::string& name_utf8, ProMdlType type) {
  if (!NameFits(name_utf8) || FindModel(name_utf8)) return nullptr;
  json doc = {{"format", "host-model"}, {"version", 1}, {"type", TypeWord(type) ? TypeWord(type) : "part"},
              {"name", name_utf8}};
  if (!TypeWord(type)) doc["type"] = type;
  return AddModel(name_utf8, type, "", std::move(doc));
}

ProMdl OpenModel(const std::string& path_utf8, std::string* error) {
  auto fail = [&](const std::string& why) -> ProMdl {
    if (error) *error = path_utf8 + ": " + why;
    return nullptr;
  };
  std::ifstream in(path_utf8, std::ios::binary);
  if (!in) return fail("cannot open model file");
  std::stringstream text;
  text << in.rdbuf();
  json doc = json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON model file");
  if (doc.value("format", std::string()) != "host-model") return fail("\"format\" is not \"host-model\"");
  if (!doc.contains("version") || doc["version"] != 1) return fail("unsupported \"version\"");
  ProMdlType type = 0;
  if (!doc.contains("type") || !ParseType(doc["type"], &type)) return fail("bad or missing \"type\"");
  if (!doc.contains("name") || !doc["name"].is_string()) return fail("missing \"name\"");
  std::string name = doc["name"].get<std::string>();
  if (!NameFits(name)) return fail("\"name\" must have 1 to 31 characters");
  if (ProMdl existing = FindModel(name)) return existing;
  Model* m = AddModel(name, type, path_utf8, std::move(doc));
  if (!m) return fail("too many models in session");
  FireMdldata(41, m);
  return m;
}

bool SaveModel(ProMdl mdl, const std::string& path_utf8, std::string* error) {
  Model* m = LiveModel(mdl);
  if (!m) {
    if (error) *error = "no such model";
    return false;
  }
  std::string path = path_utf8.empty() ? m->path : path_utf8;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = path + ": cannot write model file";
    return false;
  }
  m->doc["name"] = m->name;
  out << m->doc.dump(2) << "\n";
  out.close();
  if (!out) {
    if (error) *error = path + ": write failed";
    return false;
  }
  return true;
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
  if (w.size() > 31) return KIT_E_BAD_INPUTS;
  std::wmemcpy(name, w.c_str(), w.size() + 1);
  return PRO_TK_NO_ERROR;
}

ProError ProWindowRefresh(int window_id) {
  Session& s = S();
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
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
