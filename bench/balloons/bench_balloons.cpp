// The balloon tools on a drawing of n balloons (250, 500, 1,000, 2,000 and 4,000 unless the sizes
// are given on the command line) spread over four views, each with a leader to its own component
// of an assembly of n parts, and a BOM table of n rows. The assembly, the parts and the drawing's
// sheet, views and table are written as model files into a fresh temporary folder of the run (the
// host has no calls that make them), with the balloon definition; the balloons and their leaders
// are made through the C API. Processor time, best of five rounds:
// - collection: the own balloons of the sheet, the table's rows, the balloons' row models;
// - numbering of the four views with the balloons as collected, and the restore of the names;
// - the component index parameters.
// The traces go nowhere (no debugger listens). No other program does this work, so there is no
// reference beside it: the bench prints the times and the cost per balloon at each size, the ratio
// of the cost per balloon at the largest size to that at the smallest (goal at most 1.2: the work
// per balloon does not grow with the drawing), and the sum at 2,000 balloons against its goal.
// Then the stored record of the stacked balloons, read from a drawing and applied by the tools:
// on the drawing of 250 balloons with one stacked balloon standing for the first two, a record
// that also names stacks that are not there (as a damaged or hand-edited drawing may), 60,000 and
// 240,000 ids; processor time, best of five rounds, of the clean-up, the split and the sort's
// rewrite of the stacks' numbers, each reading the record, checking it against the drawing,
// showing the balloons of the stacks that are not there and writing back what is true; goal:
// each under 1 s at 240,000 ids.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "balloons/balloon_collect.h"
#include "balloons/balloon_numbering.h"
#include "balloons/balloon_stack.h"
#include "balloons/user_index.h"
#include "bench/cpu_clock.h"
#include "extdata/mervo_ext.h"
#include "host/drawing_session.h"
#include "host/kit.h"
#include "host/session.h"
#include "win/debug.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The add-in folder of the message output (none is shown here).
CString GetTextFolder() { return CString("/tmp/"); }

namespace {

using Clock = bench::CpuClock;
constexpr double kPi = 3.14159265358979323846;
const double kViews[4][2] = {{300, 250}, {850, 250}, {300, 600}, {850, 600}};
const char* const kViewNames[4] = {"FRONT", "TOP", "SIDE", "ISO"};

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

std::string PartName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "P%04d", i);
  return name;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

json Model(const char* type, const std::string& name) {
  return json{{"format", "host-model"}, {"version", 1}, {"type", type}, {"name", name}};
}

// Parts, the assembly, and the drawing with its views and table; with the definition of a
// stacked balloon of two (id 20, "ball_note_h_2") when asked.
fs::path WriteFiles(const fs::path& dir, int n, bool stack_definition = false) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  json features = json::array();
  for (int i = 0; i < n; ++i) {
    json part = Model("part", PartName(i));
    part["common_name"] = "part " + std::to_string(i);
    part["edges"] = json::array({{{"id", 101}, {"curve", {{"type", 2}, {"end1", {0, 0, 0}}, {"end2", {4, 0, 0}}}}}});
    WriteText(dir / (PartName(i) + ".prt"), part.dump());
    features.push_back({{"id", 1000 + i}, {"type", 1000}, {"model", PartName(i) + ".prt"}});
  }
  json assembly = Model("assembly", "PUMP");
  assembly["features"] = features;
  WriteText(dir / "PUMP.asm", assembly.dump());
  json drawing = Model("drawing", "PUMP_DRW");
  drawing["solids"] = {"PUMP.asm"};
  drawing["setup"] = {{"default_bom_balloon_type", "custom"}};
  json views = json::array();
  for (int v = 0; v < 4; ++v)
    views.push_back({{"id", 5 + v},
                     {"name", kViewNames[v]},
                     {"model", "PUMP.asm"},
                     {"transform", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {kViews[v][0], kViews[v][1], 0, 1}}}});
  drawing["sheets"] = json::array({{{"number", 1}, {"size", 9}, {"views", views}}});
  drawing["tables"] =
      json::array({{{"id", 40},
                    {"at", {20, 820}},
                    {"col_widths", {15, 60, 15}},
                    {"header", {{"No", "Name", "Qty"}}},
                    {"region", {{"columns", {"index", "common_name", "qty"}}, {"records", "top_level"}}}}});
  // The balloon definition: a circle and the variable text "\index\".
  json note = {{"id", 12}, {"attach", {{"type", 1}, {"at", {0, 0}}}}};
  note["lines"] = json::array({json::array({json{{"text", "\\index\\"}}})});
  json circle = {{"id", 11}, {"curve", {{"type", 10}, {"centre", {0, 0}}, {"radius", 4}}}};
  drawing["definitions"] = json::array({{{"id", 10},
                                         {"name", "ball_note"},
                                         {"height_type", 1},
                                         {"options", json::array({{{"type", 1}, {"at", {0, 0}}}})},
                                         {"entities", json::array({circle})},
                                         {"notes", json::array({note})}}});
  if (stack_definition) {
    json second = {{"id", 22}, {"attach", {{"type", 1}, {"at", {9, 0}}}}};
    second["lines"] = json::array({json::array({json{{"text", "\\index1\\"}}})});
    json stack = drawing["definitions"][0];
    stack["id"] = 20;
    stack["name"] = "ball_note_h_2";
    stack["entities"][0]["id"] = 21;
    stack["notes"] = json::array({note, second});
    stack["notes"][0]["id"] = 23;
    drawing["definitions"].push_back(stack);
  }
  WriteText(dir / "PUMP_DRW.drw", drawing.dump());
  return dir / "PUMP_DRW.drw";
}

// An instance of the definition at a point, with a leader to the selection (none when null) and
// the variable texts; its id.
int PlaceInstance(ProMdl d, ProDtlsymdef def, const double at[3], ProSelection leader_end,
                  const std::vector<std::pair<std::wstring, std::wstring>>& texts) {
  ProDtlsyminstdata data = nullptr;
  ProDtlsyminstdataAlloc(d, &data);
  ProDtlsyminstdataDefSet(data, &def);
  ProDtlsyminstdataAttachtypeSet(data, leader_end ? KIT_SYMATTACH_LEFT_LEADER : KIT_SYMATTACH_FREE);
  ProDtlattach place = nullptr;
  ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, at, nullptr, &place);
  ProDtlsyminstdataAttachmentSet(data, place);
  ProDtlattachFree(place);
  if (leader_end) {
    ProDtlattach leader = nullptr;
    ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, leader_end, &leader);
    ProDtlattach* leaders = nullptr;
    ProArrayAlloc(0, sizeof(ProDtlattach), 1, reinterpret_cast<ProArray*>(&leaders));
    ProArrayObjectAdd(reinterpret_cast<ProArray*>(&leaders), -1, 1, &leader);
    ProDtlsyminstdataLeadersSet(data, leaders);
    ProDtlattachFree(leader);
    ProArrayFree(reinterpret_cast<ProArray*>(&leaders));
  }
  for (const auto& [prompt, value] : texts) {
    ProDtlvartext text = nullptr;
    ProDtlvartextAlloc(prompt.c_str(), value.c_str(), &text);
    ProDtlsyminstdataVartextAdd(data, text);
    KitDtlvartextFree(text);
  }
  ProDtlsyminst inst{};
  ProDtlsyminstCreate(d, data, &inst);
  ProDtlsyminstShow(&inst);
  ProDtlsyminstdataFree(data);
  return inst.id;
}

// Balloon i of view v sits on a circle of radius 200 about the view's centre; its leader ends on
// the edge of part i near the centre. Its "index" is its table row, i + 1.
void PlaceBalloons(ProMdl d, int n) {
  ProDtlsymdef def{};
  ProModelitemInit(d, 10, KIT_TYPE_SYMBOL_DEFINITION, &def);
  for (int v = 0; v < 4; ++v) {
    std::vector<int> parts;
    for (int i = v; i < n; i += 4) parts.push_back(i);
    std::vector<host::Pick> picks;
    for (int i : parts) {
      host::Pick p;
      p.kind = "edge";
      p.id = 101;
      p.model = PartName(i) + ".prt";
      p.path = {1000 + i};
      p.view = kViewNames[v];
      p.has_at = true;
      double a = 2 * kPi * i / n;
      p.at[0] = kViews[v][0] + 20 * std::cos(a);
      p.at[1] = kViews[v][1] + 20 * std::sin(a);
      picks.push_back(p);
    }
    host::QueueSelect(picks);
    ProSelection* sels = nullptr;
    int count = 0;
    ProSelect("edge", -1, nullptr, nullptr, nullptr, nullptr, &sels, &count);
    std::vector<ProSelection> selections(sels, sels + count);
    for (size_t k = 0; k < parts.size() && k < selections.size(); ++k) {
      int i = parts[k];
      double a = 2 * kPi * i / n;
      const double at[3] = {kViews[v][0] + 200 * std::cos(a), kViews[v][1] + 200 * std::sin(a), 0};
      PlaceInstance(d, def, at, selections[k], {{L"index", std::to_wstring(i + 1)}});
    }
  }
}

// ---- our code ---------------------------------------------------------------------------------

struct Collected {
  balloon_tool_state tool;
  std::map<int, ProMdl> rows;
  balloon_views wrapped;
};

double Collect(Collected* out) {
  auto t = Clock::now();
  out->tool = balloon_tool_state();
  out->rows.clear();
  // One read of every balloon, passed on to the lookup and the numbering.
  CollectUserBalloons(out->tool, &out->wrapped);
  host::Pick table;
  table.kind = "dwg_table";
  table.id = 40;
  host::QueueSelect({table});
  ReadBomTableModels(&out->rows);
  FindRefMdl(out->tool, out->rows, out->wrapped);
  return Ms(t);
}

double Number(Collected& c, int* next) {
  auto t = Clock::now();
  int n = 1;
  balloon_numbering_run run;
  for (const auto& [view, balloons] : c.wrapped)
    n = UserBalloenSort(n, balloons.front()->m_id, false, c.tool.m_saved_common_names, view, balloons,
                        c.tool.m_balloon_models, run);
  RestoreCommonNames(c.tool.m_saved_common_names);
  *next = n;
  return Ms(t);
}

double Index(ProMdl d) {
  auto t = Clock::now();
  sym_def::pro_bom_merge_divide::CollectAndWriteUserIndex(d);
  return Ms(t);
}

struct Row {
  int n;
  double collect, number, index;
  double PerBalloonUs() const { return (collect + number + index) * 1000 / n; }
};

// ---- the stored record of the stacked balloons ------------------------------------------------------

constexpr int kRecordBalloons = 250;

// The stacked balloon and the two balloons it stands for (hidden) in the saved drawing of the
// record's figure.
struct StackScene {
  fs::path drawing;
  int stack = 0, first = 0, second = 0;
};

// The drawing of 250 balloons with a stacked balloon of the first two numbers, saved.
bool WriteStackScene(const fs::path& dir, StackScene* scene) {
  host::ResetSession();
  win::SetTraceLog(false);
  const fs::path file = WriteFiles(dir, kRecordBalloons, true);
  std::string error;
  ProMdl d = host::OpenModel(file.string(), &error);
  if (!d) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  host::RegisterAddin("bench", dir.string());
  host::Activate(d);
  PlaceBalloons(d, kRecordBalloons);
  for (const auto& in : host::Instances(d)) {
    const std::string number = in.vartexts.empty() ? "" : in.vartexts.front().second;
    if (number != "1" && number != "2") continue;
    (number == "1" ? scene->first : scene->second) = in.id;
    ProDtlsyminst single{KIT_TYPE_SYMBOL_INSTANCE, in.id, d};
    ProDtlsyminstRemove(&single);
  }
  ProDtlsymdef def{};
  ProModelitemInit(d, 20, KIT_TYPE_SYMBOL_DEFINITION, &def);
  const double at[3] = {100, 100, 0};
  scene->stack = PlaceInstance(d, def, at, nullptr, {{L"index", L"1"}, {L"index1", L"2"}});
  scene->drawing = dir / "STACKS.drw";
  if (!scene->first || !scene->second || !scene->stack || !host::SaveModel(d, scene->drawing.string(), &error)) {
    std::fprintf(stderr, "the stacked balloon's drawing: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The record of the stacked balloon and of `missing` stacks that are not there, each standing for
// the first balloon and one that is not there either: 4 * missing + 4 ids.
std::string RecordText(const StackScene& scene, int missing) {
  std::string text = "made " + std::to_string(scene.stack);
  for (int i = 0; i < missing; ++i) text += " " + std::to_string(1000000 + i);
  text += "\nstack " + std::to_string(scene.stack) + " " + std::to_string(scene.first) + " " +
          std::to_string(scene.second) + "\n";
  for (int i = 0; i < missing; ++i)
    text += "stack " + std::to_string(1000000 + i) + " " + std::to_string(scene.first) + " " +
            std::to_string(2000000 + i) + "\n";
  return text;
}

// The drawing's stored record (empty when none).
std::string StoredRecord(ProMdl d) {
  Mervo_ext_mdl ext(d);
  Mervo_ext_class* cls = ext.LoadClasses() ? ext.FindClass("BALLOON_STACKS") : nullptr;
  if (!cls || cls->SoltsVector.empty()) return {};
  int length = 0;
  const unsigned char* payload = cls->SoltsVector.back()->GetPayload(&length);
  return payload ? std::string(reinterpret_cast<const char*>(payload), length) : std::string();
}

// The scene's drawing with the record stored (written past the tools' own limit on a value they
// write, as a drawing edited elsewhere may hold it), saved as file.
bool WriteRecord(const StackScene& scene, const std::string& text, const fs::path& file) {
  host::ResetSession();
  std::string error;
  ProMdl d = host::OpenModel(scene.drawing.string(), &error);
  if (!d || ProExtdataInit(d) != PROEXTDATA_TK_NO_ERROR) return false;
  Mervo_ext_class cls(d, "BALLOON_STACKS");
  Mervo_ext_solt* slot = cls.AddSolt();
  const std::vector<unsigned char> value =
      slot->FormatData(kStreamDataType, static_cast<int>(text.size()), text.data());
  return slot->WriteSoltData(value.data(), static_cast<int>(value.size())) &&
         host::SaveModel(d, file.string(), &error) && StoredRecord(d) == text;
}

enum class StackTool { clean, split, rewrite };

// One run of the tool on the drawing as saved: processor ms of the tool alone. The first round
// checks what it did: the clean-up and the split delete the stacked balloon, show its two
// balloons and leave an empty record; the rewrite keeps them and a record of the stacked balloon
// alone.
double RunStackTool(const StackScene& scene, const fs::path& file, StackTool tool, const fs::path& dir, bool check,
                    bool* ok) {
  host::ResetSession();
  std::string error;
  ProMdl d = host::OpenModel(file.string(), &error);
  host::RegisterAddin("bench", dir.string());
  host::Activate(d);
  balloon_tool_state state;
  if (tool == StackTool::split) {
    host::Pick pick;
    pick.kind = "dtl_symbol";
    pick.id = scene.stack;
    host::QueueSelect({pick});
  }
  auto t = Clock::now();
  switch (tool) {
    case StackTool::clean: DeleteMadeInstances(state); break;
    case StackTool::split: DivideBalloon(state); break;
    case StackTool::rewrite: RewriteStackNumbers(state, balloon_numbering_run()); break;
  }
  const double ms = Ms(t);
  if (check) {
    const bool kept = tool == StackTool::rewrite;
    bool stack = false, shown = false;
    for (const auto& in : host::Instances(d)) {
      stack = stack || in.id == scene.stack;
      shown = shown || ((in.id == scene.first || in.id == scene.second) && in.shown);
    }
    const std::string s = std::to_string(scene.stack);
    const std::string expected = kept ? "made " + s + "\nstack " + s + " " + std::to_string(scene.first) + " " +
                                            std::to_string(scene.second) + "\n"
                                      : std::string();
    *ok = stack == kept && shown == !kept && StoredRecord(d) == expected;
  }
  return ms;
}

// The figure of the stored record: false when a tool did not do its work.
bool StackRecordFigure(const fs::path& root) {
  StackScene scene;
  if (!WriteStackScene(root / "stacks", &scene)) return false;
  std::printf("\nstored stack record read and applied (a drawing of %d balloons), processor time, best of 5 rounds\n",
              kRecordBalloons);
  std::printf("%8s | %8s | %12s | %12s | %12s\n", "ids", "MB", "clean-up ms", "split ms", "rewrite ms");
  double slowest = 0;
  int largest = 0;
  for (int ids : {60000, 240000}) {
    const std::string text = RecordText(scene, (ids - 4) / 4);
    const fs::path file = root / "stacks" / ("record_" + std::to_string(ids) + ".drw");
    if (!WriteRecord(scene, text, file)) {
      std::fprintf(stderr, "the record of %d ids could not be stored\n", ids);
      return false;
    }
    double best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < 5; ++round)
      for (StackTool tool : {StackTool::clean, StackTool::split, StackTool::rewrite}) {
        bool ok = true;
        const double ms = RunStackTool(scene, file, tool, root, round == 0, &ok);
        if (!ok) {
          std::fprintf(stderr, "%d ids: tool %d did not release the balloons or write back the record\n", ids,
                       static_cast<int>(tool));
          return false;
        }
        double& b = best[static_cast<int>(tool)];
        b = std::min(b, ms);
      }
    std::printf("%8d | %8.2f | %12.2f | %12.2f | %12.2f\n", ids, text.size() / 1e6, best[0], best[1], best[2]);
    slowest = *std::max_element(best, best + 3);
    largest = ids;
  }
  host::ResetSession();
  std::printf("at %d ids: the slowest tool %.2f ms, goal under 1 s: %s\n", largest, slowest,
              slowest < 1000 ? "met" : "missed");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The sizes: 250, 500, 1,000, 2,000 and 4,000 unless given on the command line.
  std::vector<int> sizes = {250, 500, 1000, 2000, 4000};
  if (argc > 1) sizes.clear();
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  // A folder of this run alone: runs side by side never share files.
  std::string pattern = (fs::temp_directory_path() / "bench_balloons.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  struct RemoveRoot {
    fs::path root;
    ~RemoveRoot() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } remove_root{root};
  std::vector<Row> rows;
  std::printf("processor time, best of 5 rounds\n%6s | %12s | %12s | %12s | %14s\n", "n", "collect ms", "number ms",
              "index ms", "us per balloon");
  for (int n : sizes) {
    host::ResetSession();
    // No debugger listens: the traces go nowhere, as in a user's session.
    win::SetTraceLog(false);
    fs::path drawing_file = WriteFiles(root / std::to_string(n), n);
    std::string error;
    ProMdl d = host::OpenModel(drawing_file.string(), &error);
    if (!d) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    host::RegisterAddin("bench", root.string());
    host::Activate(d);
    PlaceBalloons(d, n);
    host::SaveModel(d, "", &error);
    Row r{n, 1e9, 1e9, 1e9};
    for (int round = 0; round < 5; ++round) {
      Collected c;
      int next = 0;
      r.collect = std::min(r.collect, Collect(&c));
      r.number = std::min(r.number, Number(c, &next));
      r.index = std::min(r.index, Index(d));
      if (round == 0 && (c.tool.m_balloon_models.size() != static_cast<size_t>(n) || next != n + 1 ||
                         g_numbered_components.size() != static_cast<size_t>(n))) {
        std::fprintf(stderr, "n=%d: %zu models, next number %d, %zu numbered\n", n, c.tool.m_balloon_models.size(),
                     next, g_numbered_components.size());
        return 1;
      }
    }
    std::printf("%6d | %12.2f | %12.2f | %12.2f | %14.2f\n", n, r.collect, r.number, r.index, r.PerBalloonUs());
    rows.push_back(r);
  }
  host::ResetSession();
  const Row& a = rows.front();
  const Row& b = rows.back();
  std::printf("growth from %d to %d (linear: %.2f): collect %.2f, number %.2f, index %.2f\n", a.n, b.n,
              static_cast<double>(b.n) / a.n, b.collect / a.collect, b.number / a.number, b.index / a.index);
  const double ratio = b.PerBalloonUs() / a.PerBalloonUs();
  std::printf("cost per balloon at %d / at %d: %.2f, goal at most 1.2: %s\n", b.n, a.n, ratio,
              ratio <= 1.2 ? "met" : "missed");
  for (const Row& r : rows)
    if (r.n == 2000) {
      const double total = r.collect + r.number + r.index;
      std::printf("at 2000: collect + number + index = %.2f ms, goal under 50 ms: %s\n", total,
                  total < 50 ? "met" : "missed");
    }
  return StackRecordFigure(root) ? 0 : 1;
}
