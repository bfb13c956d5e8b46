/*
 * Builds the scenes of the balloon tests as JSON model files and runs a host session over them.
 * Scene::Write turns one Scene into a file per part plus PUMP.asm and PUMP_DRW.drw, and links them
 * through fixed ids: edge 101 in every part, definition ids from 10 in steps of three, table 40.
 * Session::SetUp resets the host, makes an empty folder for the current test, points g_folder
 * (read by GetTextFolder) at it, writes a message file and registers the add-in. Open then writes
 * a scene there and opens and activates its drawing. The remaining helpers read host state back
 * for assertions.
 */
#include "balloon_scene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "host/session.h"
#include "test_support/files.h"
#include "win/codepage.h"
#include "win/debug.h"
#include "win/user.h"

namespace {
// Set by Session::SetUp, with the trailing '/'; empty until the first SetUp.
std::string g_folder;  // the add-in folder, with its trailing '/'
}

// The add-in folder of the message output.
CString GetTextFolder() { return CString(g_folder.c_str()); }

namespace scene {

using json = nlohmann::ordered_json;

namespace {

// A row-major 4x4 identity whose last row carries the translation (x, y, 0).
json Matrix(double x, double y) {
  return json::array(
      {json::array({1, 0, 0, 0}), json::array({0, 1, 0, 0}), json::array({0, 0, 1, 0}), json::array({x, y, 0, 1})});
}

// The file name of a component's model, with .asm or .prt by its kind; empty when the id or its
// model is not in the scene.
std::string PartFile(const Scene& s, int component) {
  for (const auto& c : s.components)
    if (c.id == component) {
      for (const auto& p : s.parts)
        if (p.name == c.model) return p.name + (p.assembly ? ".asm" : ".prt");
    }
  return {};
}

// A line id gives type 2 on that drawing entity, component 0 gives type 1, and any other component
// gives type 2 on edge 101, the one edge Write gives every part, reached through the component's
// id.
json LeaderJson(const Scene& s, const Leader& l, const std::string& view) {
  json j = json::object();
  j["view"] = view;
  if (l.line) {
    j["type"] = 2;
    j["item"] = {{"kind", "entity"}, {"id", l.line}};
  } else if (l.component == 0) {
    j["type"] = 1;
  } else {
    // A component the assembly no longer holds leaves a path the assembly cannot follow.
    const std::string file = PartFile(s, l.component);
    j["type"] = 2;
    j["item"] = {{"kind", "edge"}, {"model", file.empty() ? "PUMP.asm" : file}, {"id", 101}, {"path", {l.component}}};
  }
  j["at"] = {l.at[0], l.at[1]};
  j["end"] = "arrow";
  return j;
}

// 0 means no BOM link, written as null; otherwise the link names table 40, the id Write gives the
// table.
json Bom(int component) { return component ? json{{"table", 40}, {"path", {component}}} : json(nullptr); }

}  // namespace

// Angle in degrees, counterclockwise from +x; angle 90 and radius 10 around (0, 0) gives about (0,
// 10), cos leaving a tiny residue.
void Around(double cx, double cy, double angle, double radius, double out[2]) {
  double a = angle * 3.14159265358979323846 / 180.0;
  out[0] = cx + radius * std::cos(a);
  out[1] = cy + radius * std::sin(a);
}

fs::path Scene::Write(const fs::path& dir) const {
  fs::create_directories(dir);
  auto model = [](const char* type, const std::string& name) {
    return json{{"format", "host-model"}, {"version", 1}, {"type", type}, {"name", name}};
  };
  for (const auto& p : parts) {
    json j = model(p.assembly ? "assembly" : "part", p.name);
    if (!p.common_name.empty()) j["common_name"] = p.common_name;
    // The straight edge 101 from (0,0,0) to (10,0,0) is what every edge leader points at.
    if (!p.assembly)
      j["edges"] = json::array({{{"id", 101}, {"curve", {{"type", 2}, {"end1", {0, 0, 0}}, {"end2", {10, 0, 0}}}}}});
    test_support::WriteFile(dir / (p.name + (p.assembly ? ".asm" : ".prt")), j.dump(2));
  }
  json assembly = model("assembly", "PUMP");
  json features = json::array();
  // Components sit 20 units apart along x in list order: the third one at 40.
  int n = 0;
  for (const auto& c : components) {
    std::string file;
    for (const auto& p : parts)
      if (p.name == c.model) file = p.name + (p.assembly ? ".asm" : ".prt");
    features.push_back({{"id", c.id},
                        {"type", 1000},
                        {"status", c.status},
                        {"visible", c.visible},
                        {"model", file},
                        {"placement", Matrix(20.0 * n++, 0)}});
  }
  assembly["features"] = features;
  assembly["skeleton"] = skeleton ? json(skeleton) : json(nullptr);
  test_support::WriteFile(dir / "PUMP.asm", assembly.dump(2));

  json d = model("drawing", "PUMP_DRW");
  d["solids"] = {"PUMP.asm"};
  d["setup"] = {{"default_bom_balloon_type", balloon_type}, {"text_height", 3.5}};
  json views = json::array();
  // Each view outline is a 200 x 200 square centred on its origin.
  for (const auto& v : this->views)
    views.push_back({{"id", v.id},
                     {"name", v.name},
                     {"model", "PUMP.asm"},
                     {"scale", 1},
                     {"transform", Matrix(v.origin[0], v.origin[1])},
                     {"outline", {v.origin[0] - 100, v.origin[1] - 100, v.origin[0] + 100, v.origin[1] + 100}}});
  d["sheets"] = json::array({{{"number", 1}, {"size", 9}, {"views", views}}});
  json defs = json::array();
  // Each definition takes three ids: its own, its circle (+1) and its note (+2); the second
  // definition is 13 with 14 and 15.
  int id = 10;
  for (const auto& name : definitions) {
    json circle = {{"id", id + 1}, {"curve", {{"type", 10}, {"centre", {0, 5}}, {"radius", 5}}}};
    json note = {{"id", id + 2},
                 {"attach", {{"type", 1}, {"view", nullptr}, {"at", {-3, 3}}}},
                 {"lines", json::array({json::array({{{"text", "\\index\\"}, {"height", 3.5}}})})}};
    defs.push_back({{"id", id},
                    {"name", name},
                    {"height_type", 1},
                    {"options", json::array({{{"type", 1}, {"at", {0, 5}}}})},
                    {"entities", json::array({circle})},
                    {"notes", json::array({note})}});
    id += 3;
  }
  d["definitions"] = defs;
  json notes = json::array();
  for (const auto& nt : this->notes) {
    json leaders = json::array();
    // A nonzero on_note adds a type 3 leader to that note ahead of the other leaders.
    if (nt.on_note)
      leaders.push_back({{"type", 3},
                         {"item", {{"kind", "note"}, {"id", nt.on_note}}},
                         {"at", {nt.at[0], nt.at[1]}},
                         {"end", "arrow"}});
    for (const auto& l : nt.leaders) leaders.push_back(LeaderJson(*this, l, nt.view));
    notes.push_back({{"id", nt.id},
                     {"sheet", 1},
                     {"attach", {{"type", 1}, {"view", nt.view}, {"at", {nt.at[0], nt.at[1]}}}},
                     {"leaders", leaders},
                     {"lines", json::array({json::array({{{"text", nt.text}, {"height", 3.5}}})})},
                     {"bom", Bom(nt.bom_component)}});
  }
  d["notes"] = notes;
  json entities = json::array();
  for (const auto& l : lines)
    entities.push_back(
        {{"id", l.id},
         {"sheet", 1},
         {"curve", {{"type", 2}, {"end1", {l.from[0], l.from[1], 0}}, {"end2", {l.to[0], l.to[1], 0}}}}});
  d["entities"] = entities;
  json symbols = json::array();
  for (const auto& b : balloons) {
    int def = 10;
    // Matches the numbering above: index i gives 10 + 3i; a name not among the definitions keeps
    // 10.
    for (size_t i = 0; i < definitions.size(); ++i)
      if (definitions[i] == b.definition) def = 10 + 3 * static_cast<int>(i);
    json leaders = json::array();
    for (const auto& l : b.leaders) leaders.push_back(LeaderJson(*this, l, b.view));
    json texts = json::array();
    // Each pair of b.texts becomes a two-element array, in the container's order.
    for (const auto& [p, v] : b.texts) texts.push_back({p, v});
    symbols.push_back({{"id", b.id},
                       {"sheet", 1},
                       {"def", def},
                       {"attach_type", 1},
                       {"attach", {{"type", 1}, {"view", b.view}, {"at", {b.at[0], b.at[1]}}}},
                       {"leaders", leaders},
                       {"vartexts", texts},
                       {"bom", Bom(b.bom_component)}});
  }
  d["symbols"] = symbols;
  if (table) {
    json header = json::array();
    // Only the first header row holds the column titles; any further rows are blank.
    for (int r = 0; r < header_rows; ++r)
      header.push_back(r == 0 ? json{u8"序号", u8"名称", u8"数量"} : json{"", "", ""});
    d["tables"] = json::array({{{"id", 40},
                                {"sheet", 1},
                                {"at", {20, 400}},
                                {"col_widths", {15, 60, 15}},
                                {"header", header},
                                {"region",
                                 {{"columns", {"index", "common_name", "qty"}},
                                  {"records", "top_level"},
                                  {"sort", region_sort.empty() ? json(nullptr) : json(region_sort)},
                                  {"fixed", fixed}}}}});
  }
  fs::path path = dir / "PUMP_DRW.drw";
  test_support::WriteFile(path, d.dump(2));
  return path;
}

void Session::SetUp() {
  host::ResetSession();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ =
      fs::path(SUITE_BINARY_DIR) / "scratch" / "balloons" / (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  g_folder = dir_.string() + "/";
  test_support::WriteFile(dir_ / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
  // RegisterAddin must return at least 1 for the add-in folder to be in use.
  ASSERT_GE(host::RegisterAddin("balloon_tests", dir_.string()), 1);
}

void Session::TearDown() { host::ResetSession(); }

ProMdl Session::Open(const Scene& s) { return OpenFile(s.Write(dir_ / "models")); }

ProMdl Session::OpenFile(const fs::path& path) {
  std::string error;
  // drawing_ is kept even when null; Activate runs only on a model that opened.
  drawing_ = host::OpenModel(path.string(), &error);
  EXPECT_NE(drawing_, nullptr) << error;
  if (drawing_) {
    EXPECT_TRUE(host::Activate(drawing_));
  }
  return drawing_;
}

std::string CommonName(ProMdl mdl) {
  KitLine name;
  // "?" when the host cannot give the common name; otherwise its wide text is converted to GBK.
  if (ProMdlCommonnameGet(mdl, name, nullptr) != PRO_TK_NO_ERROR) return "?";
  return win::WideToGbk(name);
}

ProMdl Model(const std::string& name) { return host::FindModel(name); }

std::vector<std::string> MessageBoxes() {
  std::vector<std::string> out;
  // The texts of recorded message boxes, in recorded order.
  for (const auto& r : win::user::Records("msgbox")) out.push_back(r.Get("text"));
  return out;
}

bool Traced(const std::string& gbk) {
  // Exact match against the recorded debug traces, in GBK.
  for (const auto& t : win::DebugTraces())
    if (t == gbk) return true;
  return false;
}

host::Pick TablePick(const char* kind, int row, int column) {
  host::Pick p;
  p.kind = kind;
  // 40 is the id Write gives the table.
  p.id = 40;
  p.row = row;
  p.column = column;
  return p;
}

// The key before the first blank must be zero or more 'z' and then one letter a..z, giving 26 *
// (length - 1) + letter: "c x" is 2, "zb x" is 27. No blank, a leading blank or any other letter
// gives -1.
int KeyNumber(const std::string& common_name) {
  size_t blank = common_name.find(' ');
  if (blank == std::string::npos || blank == 0) return -1;
  std::string key = common_name.substr(0, blank);
  for (size_t i = 0; i + 1 < key.size(); ++i)
    if (key[i] != 'z') return -1;
  char last = key.back();
  if (last < 'a' || last > 'z') return -1;
  return 26 * static_cast<int>(key.size() - 1) + (last - 'a');
}

}  // namespace scene
