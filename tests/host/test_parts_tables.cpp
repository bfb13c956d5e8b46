// Parts and assemblies (features, components, paths, parameters, edges and planes), drawing
// tables with their repeat regions and BOM-linked balloons, the selection buffer and the macro
// queue.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cwchar>

#include "helpers.h"
#include "host/drawing_session.h"
#include "host/relation_eval.h"
#include "host/session.h"
#include "host/tables_session.h"
#include "win/user.h"

namespace {

using json = nlohmann::ordered_json;

// Builds the header that every model file in these tests starts with. Callers add the
// type-specific fields (features, edges, sheets, tables) before writing the file.
json Model(const char* type, const char* name) {
  return json{{"format", "host-model"}, {"version", 1}, {"type", type}, {"name", name}};
}

// Describes a component feature of type 1000 that places the model in file. Status 1 makes it
// suppressed, which is read back as KIT_FEAT_SUPPRESSED below. Visible false hides it. Either one
// keeps the component out of the table region.
json Component(int id, const char* file, int status = 0, bool visible = true) {
  return json{{"id", id}, {"type", 1000}, {"status", status}, {"visible", visible}, {"model", file}};
}

// KIT.asm: A, B, A again, the skeleton S, C suppressed, D hidden, a datum (no component);
// A is a part with a line edge and two planes.
fs::path WriteKit(const fs::path& dir) {
  // A is the only part with geometry. Edge 101 is a straight line from the origin to (10, 0, 0).
  // FIXED is locked, so it cannot be deleted. Plane 201 has origin (0, 0, 5), u = (2, 0, 0) and v
  // = (0, 0, 3); the plane test works its numbers from these.
  json a = Model("part", "A");
  a["common_name"] = "beta";
  a["edges"] = json::array({{{"id", 101}, {"curve", {{"type", 2}, {"end1", {0, 0, 0}}, {"end2", {10, 0, 0}}}}}});
  a["parameters"] = json::array({{{"name", "FIXED"}, {"type", 51}, {"value", "x"}, {"locked", true}}});
  a["surfaces"] =
      json::array({{{"id", 201}, {"kind", "plane"}, {"origin", {0, 0, 5}}, {"u", {2, 0, 0}}, {"v", {0, 0, 3}}}});
  WriteFile(dir / "A.prt", a.dump());
  // Only B gets a common name, "alpha", which sorts before A's "beta". S, C and D stay bare parts.
  for (const char* p : {"B", "S", "C", "D"}) {
    json m = Model("part", p);
    if (std::string(p) == "B") m["common_name"] = "alpha";
    WriteFile(dir / (std::string(p) + ".prt"), m.dump());
  }
  json kit = Model("assembly", "KIT");
  // Features are visited in this order. A is placed twice (ids 10 and 12), so the region shows a
  // quantity of 2 for it. Feature 16 has another type and no model.
  kit["features"] = json::array({Component(10, "A.prt"),
                                 Component(11, "B.prt"),
                                 Component(12, "A.prt"),
                                 Component(13, "S.prt"),
                                 Component(14, "C.prt", 1),
                                 Component(15, "D.prt", 0, false),
                                 {{"id", 16}, {"type", 923}}});
  // The skeleton is named by feature id, so ProAsmSkeletonGet resolves 13 to S, and the region
  // leaves S out.
  kit["skeleton"] = 13;
  WriteFile(dir / "KIT.asm", kit.dump());
  return dir / "KIT.asm";
}

// KIT_DRW: a table whose region lists KIT's components by common name, a balloon of A in
// brackets, a note balloon of B, and a balloon on A's second placement.
fs::path WriteDrawing(const fs::path& dir, bool fixed, const json& index = json(nullptr)) {
  // The kit is written first because the drawing names KIT.asm as its solid and as its view's
  // model.
  WriteKit(dir);
  json d = Model("drawing", "KIT_DRW");
  d["solids"] = {"KIT.asm"};
  d["setup"] = {{"text_height", 2.5}};
  d["sheets"] = json::array(
      {{{"number", 1},
        {"views", json::array({{{"id", 5}, {"name", "MAIN"}, {"model", "KIT.asm"}, {"outline", {0, 0, 100, 100}}}})}}});
  // The definition's one note carries the prompt "index" between backslashes. Balloons fill it
  // through their vartexts named "index".
  json prompt = {{"id", 21}, {"attach", {{"type", 1}, {"at", {0, 0}}}}};
  prompt["lines"] = json::array({json::array({json{{"text", "\\index\\"}}})});
  json def = {{"id", 20}, {"name", "ball"}};
  def["notes"] = json::array({prompt});
  d["definitions"] = json::array({def});
  // Each balloon is an instance of definition 20, linked to table 40 by a one-element path holding
  // a component feature id. The vartext value given here is only a starting text, which the region
  // overwrites when the drawing opens.
  auto balloon = [](int id, const char* value, int component) {
    return json{{"id", id},
                {"def", 20},
                {"attach", {{"type", 1}, {"at", {50, 50}}}},
                {"vartexts", json::array({json::array({"index", value})})},
                {"bom", {{"table", 40}, {"path", {component}}}}};
  };
  // Balloon 30 sits on A's first placement with a bracketed placeholder. Balloon 31 sits on A's
  // second placement (12). Both are expected to show A's row number once the drawing is open.
  d["symbols"] = json::array({balloon(30, "(0)", 10), balloon(31, "0", 12)});
  // The note's line has two runs. After opening only one run remains: it holds B's index and keeps
  // the first run's height of 3.
  json line = json::array({json{{"text", "old"}, {"height", 3}}, json{{"text", "rest"}}});
  json note = {{"id", 32}, {"attach", {{"type", 1}, {"at", {60, 60}}}}};
  note["lines"] = json::array({line});
  note["bom"] = {{"table", 40}, {"path", {11}}};
  d["notes"] = json::array({note});
  // Tests read columns by position: 0 index, 1 name, 2 common name, 3 quantity, 4 the MAT
  // parameter, 5 free text. fixed keeps stored indexes instead of numbering rows by their sorted
  // position.
  json region = {{"columns", {"index", "name", "common_name", "qty", "param:MAT", "text"}},
                 {"records", "top_level"},
                 {"sort", "common_name"},
                 {"fixed", fixed}};
  // The stored index maps a component feature id, as a string key, to its number. It is written
  // only when a test passes one.
  if (!index.is_null()) region["index"] = index;
  // The widths and the single header row set the cell geometry checked in the selection test. The
  // second column starts at 10 + 10 = 20 and is 20 wide.
  d["tables"] = json::array({{{"id", 40},
                              {"at", {10, 200}},
                              {"col_widths", {10, 20, 20, 10, 10, 10}},
                              {"header", {{u8"序号", u8"代号", u8"名称", u8"数量", u8"材料", ""}}},
                              {"region", region}}});
  WriteFile(dir / "KIT_DRW.drw", d.dump());
  return dir / "KIT_DRW.drw";
}

// Uses EXPECT, not ASSERT, so it can return. A failed open gives nullptr, which callers that need
// the model check before going on.
ProMdl Open(const fs::path& path) {
  std::string error;
  ProMdl m = host::OpenModel(path.string(), &error);
  EXPECT_TRUE(m) << error;
  if (m) host::Activate(m);
  return m;
}

// Reads column c of the first table from the first body row on, skipping header_rows, so element 0
// is the first component row.
std::vector<std::string> Column(ProMdl d, int c) {
  std::vector<std::string> out;
  host::TableInfo t = host::Tables(d).at(0);
  for (size_t r = t.header_rows; r < t.cells.size(); ++r) out.push_back(t.cells[r][c]);
  return out;
}

// Returns the first vartext value of the symbol instance with this id. "?" for an unknown id makes
// a comparison fail with a readable value.
std::string IndexOf(ProMdl d, int id) {
  for (const auto& in : host::Instances(d))
    if (in.id == id) return in.vartexts.at(0).second;
  return "?";
}

TEST(Tables, RegionsListComponentsSortedOrFixedAndTheirBalloonsShowTheIndex) {
  fs::path dir = ScratchDir();
  ProMdl d = Open(WriteDrawing(dir, false));
  ASSERT_TRUE(d);
  // Shown, active first-level components, each model once with its quantity, sorted by common
  // name (GBK bytes, stable): B "alpha", A "beta", then the parts without one.
  EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"1", "2"}));
  // Quantity counts placements: A is placed twice, as features 10 and 12, and B once.
  EXPECT_EQ(Column(d, 3), (std::vector<std::string>{"1", "2"}));
  // Brackets stay; a balloon on a later placement shows the model's row; a note's first line.
  EXPECT_EQ(IndexOf(d, 30), "(2)");
  EXPECT_EQ(IndexOf(d, 31), "2");
  auto note = host::Notes(d).at(0);
  ASSERT_EQ(note.lines.size(), 1u);
  ASSERT_EQ(note.lines[0].size(), 1u);
  // The note linked to B shows B's index 1 in a single run. "rest" is gone, and the first run's
  // height survives.
  EXPECT_EQ(note.lines[0][0].text, "1");
  EXPECT_EQ(note.lines[0][0].height, 3);

  ProDwgtable t{KIT_TYPE_TABLE, 40, d};
  int rows = 0, columns = 0;
  ASSERT_EQ(ProDwgtableRowsCount(&t, &rows), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDwgtableColumnsCount(&t, &columns), PRO_TK_NO_ERROR);
  // The three rows are the header row plus the two component rows.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 6);
  ProBoolean comment = PRO_B_FALSE;
  // Cell arguments come as column then row, both 1-based. (1, 1) lies in the header row, which
  // counts as a comment cell. Column 7 lies past the six columns.
  EXPECT_EQ(ProDwgtableCellIsComment(&t, 1, 1, &comment), PRO_TK_NO_ERROR);
  EXPECT_TRUE(comment);
  EXPECT_EQ(ProDwgtableCellIsComment(&t, 7, 1, &comment), KIT_E_BAD_INPUTS);
  ProMdl m = nullptr;
  // Header cells have no model. (6, 3) is the free-text column of the third row, which is A's row,
  // and it still reports A.
  EXPECT_EQ(ProDwgtableCellRefmodelGet(&t, 1, 1, &m), KIT_E_NOT_FOUND);
  EXPECT_EQ(ProDwgtableCellRefmodelGet(&t, 6, 3, &m), PRO_TK_NO_ERROR);
  EXPECT_EQ(m, host::FindModel("A"));
  ProAsmcomppath path{};
  // The path of A's row names the first placement, feature 10 rather than 12, as a one-level path
  // owned by KIT.
  EXPECT_EQ(ProDwgtableCellComponentGet(&t, 2, 3, &path), PRO_TK_NO_ERROR);
  EXPECT_EQ(path.owner, host::FindModel("KIT"));
  EXPECT_EQ(path.table_num, 1);
  EXPECT_EQ(path.comp_id_table[0], 10);

  // A parameter column, and the region after a change of common names at a regeneration.
  ASSERT_TRUE(host::SetParameterValue(host::FindModel("A"), "MAT", host::DoubleValue(7.5)));
  // "a b" sorts before "alpha", so A should move to the first row. The next lines show the rows
  // move only after regeneration.
  ASSERT_EQ(ProMdlCommonnameSet(host::FindModel("A"), L"a b"), PRO_TK_NO_ERROR);
  // Cells show their models as they are; the rows move at the next refresh.
  EXPECT_EQ(Column(d, 2), (std::vector<std::string>{"alpha", "a b"}));
  ASSERT_EQ(ProDwgDraftRegenerate(d), PRO_TK_NO_ERROR);
  EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Column(d, 4), (std::vector<std::string>{"7.5", ""}));
  // The bracketed balloon follows A to row 1.
  EXPECT_EQ(IndexOf(d, 30), "(1)");
}

TEST(Tables, FixedIndexesStayWithTheirComponentsAndNewOnesTakeTheNextNumbers) {
  fs::path dir = ScratchDir();
  // B was 7 when the index was fixed; A was not in the region then.
  ProMdl d = Open(WriteDrawing(dir, true, json{{"11", 7}, {"99", 9}}));
  ASSERT_TRUE(d);
  EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"7", "10"}));
  EXPECT_EQ(IndexOf(d, 30), "(10)");
  std::string error;
  ASSERT_TRUE(host::SaveModel(d, (dir / "saved.drw").string(), &error)) << error;
  json saved = json::parse(ReadFile(dir / "saved.drw"));
  // The saved index keeps B's 7, records A under its first placement id 10, and drops the entry
  // for 99.
  EXPECT_EQ(saved["tables"][0]["region"]["index"], (json{{"11", 7}, {"10", 10}}));
  // The saved balloon text already holds the new number inside its brackets.
  EXPECT_EQ(saved["symbols"][0]["vartexts"][0][1], "(10)");
}

TEST(Tables, ARegionWhoseSolidIsMissingKeepsItsIndexes) {
  fs::path dir = ScratchDir();
  fs::path drawing = WriteDrawing(dir, true, json{{"10", 3}, {"11", 4}});
  // With KIT.asm gone, the region has no components to list, and only the header row remains.
  fs::remove(dir / "KIT.asm");
  ProMdl d = Open(drawing);
  ASSERT_TRUE(d);
  EXPECT_EQ(host::Tables(d)[0].cells.size(), 1u);
  std::string error;
  ASSERT_TRUE(host::SaveModel(d, (dir / "saved.drw").string(), &error)) << error;
  // The stored index is written back as it was read, since there was no component to renumber.
  EXPECT_EQ(json::parse(ReadFile(dir / "saved.drw"))["tables"][0]["region"]["index"], (json{{"10", 3}, {"11", 4}}));
}

TEST(Parts, FeaturesComponentsSkeletonsAndPaths) {
  fs::path dir = ScratchDir();
  ProMdl kit = Open(WriteKit(dir));
  ASSERT_TRUE(kit);
  // Collects visited ids in order. stop_at names the id whose action returns KIT_E_FOUND.
  struct Seen {
    std::vector<int> ids;
    int stop_at = 0;
  } seen;
  // The filter's KIT_CONTINUE skips feature 12 without calling the action. PRO_TK_NO_ERROR passes
  // the other features on.
  auto filter = [](ProFeature* f, void*) -> ProError { return f->id == 12 ? KIT_CONTINUE : PRO_TK_NO_ERROR; };
  auto action = [](ProFeature* f, ProError, void* data) -> ProError {
    auto* s = static_cast<Seen*>(data);
    s->ids.push_back(f->id);
    // Any other return value ends the visit and becomes the visit's result.
    return f->id == s->stop_at ? KIT_E_FOUND : PRO_TK_NO_ERROR;
  };
  EXPECT_EQ(ProSolidFeatVisit(kit, action, filter, &seen), PRO_TK_NO_ERROR);
  // Features come in file order with 12 skipped. The datum 16 is visited too.
  EXPECT_EQ(seen.ids, (std::vector<int>{10, 11, 13, 14, 15, 16}));
  // Without a filter every feature reaches the action, so stopping at 11 leaves 10 and 11 seen.
  seen = Seen{{}, 11};
  EXPECT_EQ(ProSolidFeatVisit(kit, action, nullptr, &seen), KIT_E_FOUND);
  EXPECT_EQ(seen.ids, (std::vector<int>{10, 11}));
  // A filter error other than KIT_CONTINUE also ends the visit and is returned.
  auto stop = [](ProFeature*, void*) -> ProError { return KIT_E_GENERAL; };
  EXPECT_EQ(ProSolidFeatVisit(kit, action, stop, &seen), KIT_E_GENERAL);

  ProFeature datum{KIT_TYPE_FEATURE, 16, kit}, c{KIT_TYPE_FEATURE, 14, kit}, hidden{KIT_TYPE_FEATURE, 15, kit};
  int type = 0, status = -1;
  ProBoolean visible = PRO_B_TRUE;
  ProMdl m = nullptr;
  EXPECT_EQ(ProFeatureTypeGet(&datum, &type), PRO_TK_NO_ERROR);
  EXPECT_EQ(type, 923);
  // The datum has no model, so it is not a component.
  EXPECT_EQ(ProAsmcompMdlGet(&datum, &m), KIT_E_NOT_FOUND);
  EXPECT_EQ(KitFeatureStatusGet(&c, &status), PRO_TK_NO_ERROR);
  EXPECT_EQ(status, KIT_FEAT_SUPPRESSED);
  EXPECT_EQ(ProFeatureVisibilityGet(&hidden, &visible), PRO_TK_NO_ERROR);
  EXPECT_FALSE(visible);
  ProFeature gone{KIT_TYPE_FEATURE, 99, kit};
  // An id that no feature has is refused as bad input, not reported as not found.
  EXPECT_EQ(ProFeatureTypeGet(&gone, &type), KIT_E_BAD_INPUTS);

  ProMdl skeleton = nullptr;
  ProBoolean is_skeleton = PRO_B_FALSE;
  EXPECT_EQ(ProAsmSkeletonGet(kit, &skeleton), PRO_TK_NO_ERROR);
  EXPECT_EQ(skeleton, host::FindModel("S"));
  EXPECT_EQ(ProMdlIsSkeleton(skeleton, &is_skeleton), PRO_TK_NO_ERROR);
  EXPECT_TRUE(is_skeleton);
  EXPECT_EQ(ProMdlIsSkeleton(host::FindModel("A"), &is_skeleton), PRO_TK_NO_ERROR);
  EXPECT_FALSE(is_skeleton);
  // A is a part, so asking it for a skeleton is bad input.
  EXPECT_EQ(ProAsmSkeletonGet(host::FindModel("A"), &skeleton), KIT_E_BAD_INPUTS);

  ProMdl a = nullptr;
  EXPECT_EQ(ProMdlInit(L"A", KIT_MDL_PART, &a), PRO_TK_NO_ERROR);
  EXPECT_EQ(a, host::FindModel("A"));
  // Models are looked up by name and type together, and A is not an assembly.
  EXPECT_EQ(ProMdlInit(L"A", KIT_MDL_ASSEMBLY, &a), KIT_E_NOT_FOUND);
  // Only the first entry, 12, matters below. A path length of 33 is refused, while 1 is accepted.
  const int ids[33] = {12};
  ProAsmcomppath path{};
  EXPECT_EQ(ProAsmcomppathInit(kit, ids, 33, &path), KIT_E_BAD_INPUTS);
  ASSERT_EQ(ProAsmcomppathInit(kit, ids, 1, &path), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProAsmcomppathMdlGet(&path, &m), PRO_TK_NO_ERROR);
  EXPECT_EQ(m, host::FindModel("A"));
  // A path of length 0 names its owner.
  path.table_num = 0;
  EXPECT_EQ(ProAsmcomppathMdlGet(&path, &m), PRO_TK_NO_ERROR);
  EXPECT_EQ(m, kit);
  // A path through an id that KIT does not have finds no model.
  path.comp_id_table[0] = 77;
  path.table_num = 1;
  EXPECT_EQ(ProAsmcomppathMdlGet(&path, &m), KIT_E_NOT_FOUND);
}

TEST(Parts, ParametersOfAModelsOwnItem) {
  fs::path dir = ScratchDir();
  ProMdl kit = Open(WriteKit(dir));
  ProMdl a = host::FindModel("A");
  // The model item of A carries parameters. The assembly's feature item is refused as a parameter
  // owner.
  ProModelitem item{}, feature{KIT_TYPE_FEATURE, 10, kit};
  ASSERT_EQ(ProMdlToModelitem(a, &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(item.type, KIT_MDL_PART);
  KitParamvalue real{}, text{};
  real.type = KIT_PARAM_DOUBLE;
  real.v.d = 0;
  text.type = KIT_PARAM_STRING;
  std::wcscpy(text.v.s, L"钢");
  ProParameter p{};
  EXPECT_EQ(ProParameterCreate(&feature, L"X", &real, &p), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProParameterCreate(&item, L"user_index", &real, &p), PRO_TK_NO_ERROR);
  // Creating a name that already exists returns KIT_E_FOUND. PTC_COMMON_NAME already exists as the
  // common name.
  EXPECT_EQ(ProParameterCreate(&item, L"user_index", &real, &p), KIT_E_FOUND);
  EXPECT_EQ(ProParameterCreate(&item, L"PTC_COMMON_NAME", &text, &p), KIT_E_FOUND);
  // The out parameter may be null when the caller only needs the parameter created.
  EXPECT_EQ(ProParameterCreate(&item, L"MAT", &text, nullptr), PRO_TK_NO_ERROR);
  // Setting replaces the value's type.
  KitParamvalue seven{};
  seven.type = KIT_PARAM_INTEGER;
  seven.v.i = 7;
  ASSERT_EQ(ProParameterInit(&item, L"user_index", &p), PRO_TK_NO_ERROR);
  // user_index was created as a double. Setting an integer value makes the stored type integer.
  EXPECT_EQ(ProParameterValueSet(&p, &seven), PRO_TK_NO_ERROR);
  KitParamvalue v{};
  ASSERT_TRUE(host::ParameterValue(a, "user_index", &v));
  EXPECT_EQ(v.type, KIT_PARAM_INTEGER);
  // Parameter names are matched case-sensitively.
  EXPECT_EQ(ProParameterInit(&item, L"USER_INDEX", &p), KIT_E_NOT_FOUND);

  // The common name is a parameter that is read, never set, deleted or visited.
  ASSERT_EQ(ProParameterInit(&item, L"PTC_COMMON_NAME", &p), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProParameterValueGet(&p, &v), PRO_TK_NO_ERROR);
  EXPECT_EQ(v.type, KIT_PARAM_STRING);
  EXPECT_STREQ(v.v.s, L"beta");
  EXPECT_EQ(ProParameterValueSet(&p, &text), KIT_E_NO_PERMISSION);
  EXPECT_EQ(ProParameterDelete(&p), KIT_E_NO_PERMISSION);
  std::vector<std::wstring> names;
  auto collect = [](ProParameter* q, ProError, void* data) -> ProError {
    static_cast<std::vector<std::wstring>*>(data)->push_back(q->name);
    return PRO_TK_NO_ERROR;
  };
  EXPECT_EQ(ProParameterVisit(&item, nullptr, collect, &names), PRO_TK_NO_ERROR);
  // The visit gives parameters in the order they were added: FIXED from the file, then the two
  // created here. PTC_COMMON_NAME is left out.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"FIXED", L"user_index", L"MAT"}));
  // Locked parameters are not deleted.
  ASSERT_EQ(ProParameterInit(&item, L"FIXED", &p), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProParameterDelete(&p), KIT_E_NO_PERMISSION);
  ASSERT_EQ(ProParameterInit(&item, L"MAT", &p), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProParameterDelete(&p), PRO_TK_NO_ERROR);
  // After deletion the handle no longer reaches a value.
  EXPECT_EQ(ProParameterValueGet(&p, &v), KIT_E_NOT_FOUND);
}

TEST(Parts, EdgesAndPlanesInPartCoordinates) {
  fs::path dir = ScratchDir();
  Open(WriteKit(dir));
  ProMdl a = host::FindModel("A");
  ProEdge edge = nullptr;
  // A has only edge 101.
  EXPECT_EQ(ProEdgeInit(a, 102, &edge), KIT_E_NOT_FOUND);
  ASSERT_EQ(ProEdgeInit(a, 101, &edge), PRO_TK_NO_ERROR);
  ProCurvedata curve = nullptr;
  ASSERT_EQ(ProEdgeDataGet(edge, &curve), PRO_TK_NO_ERROR);
  EXPECT_EQ(curve->type, KIT_CURVE_LINE);
  EXPECT_EQ(curve->d.line.end2[0], 10);
  // The caller frees the curve data once it has been read.
  EXPECT_EQ(KitCurvedataFree(curve), PRO_TK_NO_ERROR);
  ProSurface plane = nullptr;
  ASSERT_EQ(ProSurfaceInit(a, 201, &plane), PRO_TK_NO_ERROR);
  const double xyz[3] = {4, 7, 11};
  double uv[2], p[3], du[3], n[3];
  // The point (4, 7, 11) less the origin is (4, 7, 6). Projected on u it gives 8 / 4 = 2, and on v
  // it gives 18 / 9 = 2. The expected uv match these values, and the 7 across the plane drops out.
  ASSERT_EQ(ProSurfaceParamEval(a, plane, xyz, uv), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(uv[0], 2);
  EXPECT_DOUBLE_EQ(uv[1], 2);
  // Evaluating back gives origin + 2u + 2v = (4, 0, 11), the point moved into the plane, and du
  // equals u.
  ASSERT_EQ(ProSurfaceXyzdataEval(plane, uv, p, du, nullptr, n), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{4, 0, 11}));
  EXPECT_EQ(du[0], 2);
  EXPECT_EQ(std::vector<double>(n, n + 3), (std::vector<double>{0, -6, 0}));  // u x v, not normalised
}

TEST(DrawingReads, SetupOptionsViewNamesSolidsAndCommonNames) {
  fs::path dir = ScratchDir();
  ProMdl d = Open(WriteDrawing(dir, false));
  KitLine value;
  ASSERT_EQ(ProDrawingSetupOptionGet(d, L"text_height", value), PRO_TK_NO_ERROR);
  EXPECT_STREQ(value, L"2.5");
  // This option was never written into the setup, yet it has a value. drawing_units has none and
  // is not found.
  ASSERT_EQ(ProDrawingSetupOptionGet(d, L"default_bom_balloon_type", value), PRO_TK_NO_ERROR);
  EXPECT_STREQ(value, L"simple_circle");
  EXPECT_EQ(ProDrawingSetupOptionGet(d, L"drawing_units", value), KIT_E_NOT_FOUND);
  ProView overlay = nullptr;
  // Overlay view 1 is named "overlay", separate from the sheet's view MAIN.
  ASSERT_EQ(ProDrawingOverlayviewGet(d, 1, &overlay), PRO_TK_NO_ERROR);
  KitName name;
  ASSERT_EQ(ProViewNameGet(overlay, name), PRO_TK_NO_ERROR);
  EXPECT_STREQ(name, L"overlay");
  ProSolid* solids = nullptr;
  // The solid list is a ProArray, which the caller frees.
  ASSERT_EQ(ProDrawingSolidsCollect(d, &solids), PRO_TK_NO_ERROR);
  EXPECT_EQ(solids[0], host::FindModel("KIT"));
  ProArray s = solids;
  ProArrayFree(&s);
  // A drawing with no solids reports not found and leaves the output null.
  ProMdl empty = host::NewModel("EMPTY", KIT_MDL_DRAWING);
  EXPECT_EQ(ProDrawingSolidsCollect(empty, &solids), KIT_E_NOT_FOUND);
  EXPECT_EQ(solids, nullptr);

  std::wstring long_name(81, L'x');
  // An 81-character common name is refused.
  EXPECT_EQ(ProMdlCommonnameSet(d, long_name.c_str()), KIT_E_BAD_INPUTS);
  ASSERT_EQ(ProMdlCommonnameSet(d, L"总图"), PRO_TK_NO_ERROR);
  std::string error;
  // An empty path saves to the file the drawing was opened from. The next lines read that file
  // back to find the new common name.
  ASSERT_TRUE(host::SaveModel(d, "", &error)) << error;
  EXPECT_NE(ReadFile(dir / "KIT_DRW.drw").find("\"common_name\": \"" + std::string(u8"总图") + "\""),
            std::string::npos);
}

TEST(Macros, BufferAndQueueRunAfterTheEntryWithTheirEffects) {
  fs::path dir = ScratchDir();
  ProMdl d = Open(WriteDrawing(dir, false));
  // Selections are equal by item and path; the buffer hands out copies.
  ProModelitem balloon{KIT_TYPE_SYMBOL_INSTANCE, 30, d}, note{KIT_TYPE_NOTE, 32, d};
  ProSelection s1 = nullptr, s2 = nullptr, s3 = nullptr;
  ASSERT_EQ(ProSelectionAlloc(nullptr, &balloon, &s1), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSelectionAlloc(nullptr, &balloon, &s2), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSelectionAlloc(nullptr, &note, &s3), PRO_TK_NO_ERROR);
  ProView view = nullptr;
  // A selection allocated without a path or view has no view.
  EXPECT_EQ(ProSelectionViewGet(s1, &view), KIT_E_NOT_FOUND);
  ProSelection* got = nullptr;
  // The buffer starts empty and reports not found.
  EXPECT_EQ(ProSelbufferSelectionsGet(&got), KIT_E_NOT_FOUND);
  for (ProSelection s : {s1, s2, s3}) ASSERT_EQ(ProSelbufferSelectionAdd(s), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSelbufferSelectionsGet(&got), PRO_TK_NO_ERROR);
  int n = 0;
  ProArraySizeGet(got, &n);
  // s1 and s2 hold the same item and path, so the buffer keeps one of them plus the note.
  EXPECT_EQ(n, 2);
  EXPECT_NE(got[0], s1);
  ProArray a = got;
  ProArrayFree(&a);

  // A command queues the arrow-style macro; it runs when the command returns.
  int addin = host::RegisterAddin("macros", dir.string());
  ASSERT_GE(addin, 1);
  uiCmdCmdId id = 0;
  auto action = []() -> int {
    // The log below keeps the macro text exactly as loaded, including the leading space, the tab
    // and the #DONE step.
    return ProMacroLoad(L" ~ Command `ProCmdDtlArwStlFilledDot` ;\t\\#DONE;~ Command `ProCmdOther` ;is;");
  };
  ASSERT_EQ(ProCmdActionAdd("FILLED", action, 5, nullptr, PRO_B_TRUE, PRO_B_TRUE, &id), PRO_TK_NO_ERROR);
  int result = -1;
  ASSERT_EQ(host::RunCommand("FILLED", &result), host::RunStatus::kRan);
  EXPECT_TRUE(host::PendingMacros().empty());
  EXPECT_EQ(
      host::MacroLog(),
      (std::vector<std::string>{" ~ Command `ProCmdDtlArwStlFilledDot` ;\t\\#DONE;~ Command `ProCmdOther` ;is;"}));
  // The filled-dot command acts on the two items in the selection buffer. Other commands are only
  // logged.
  EXPECT_EQ(host::MacroEffects(),
            (std::vector<std::string>{"ProCmdDtlArwStlFilledDot: 2 items", "ProCmdOther: logged only"}));

  // A pick the region macros take from the next item-selection answer; without one they stop.
  ASSERT_EQ(ProMacroLoad(L"~ Command `ProCmdDwgTblRepeatRegion` ;#FIX INDEX;@PAUSE_FOR_SCREEN_PICK;#UNFIX;"),
            PRO_TK_NO_ERROR);
  // A message-box answer is queued where the macro's screen pick needs an item selection. The
  // macro stops, the run still counts it, and the wrong answer is recorded as a mismatch.
  win::user::Queue(win::user::MsgBox(IDOK));
  EXPECT_EQ(host::RunMacros(), 1);
  EXPECT_EQ(host::MacroEffects().back(), "aborted: no pick");
  EXPECT_EQ(win::user::Mismatches().size(), 1u);
  // Clearing drops that answer before the table pick is queued.
  win::user::ClearQueue();
  host::Pick table;
  table.kind = "dwg_table";
  table.id = 40;
  host::QueueSelect({table});
  ASSERT_EQ(ProMacroLoad(L"~ Command `ProCmdDwgTblRepeatRegion` ;#SORT REGIONS;#FIX INDEX;@PAUSE_FOR_SCREEN_PICK;"),
            PRO_TK_NO_ERROR);
  EXPECT_EQ(host::RunMacros(), 1);
  EXPECT_EQ(host::MacroEffects().back(), "ProCmdDwgTblRepeatRegion: table 40 fixed");
  // The macro's effect reaches the table: its region is now fixed.
  EXPECT_TRUE(host::Tables(d)[0].fixed);
}

TEST(Select, TableCellAndViewPicks) {
  fs::path dir = ScratchDir();
  ProMdl d = Open(WriteDrawing(dir, false));
  ASSERT_TRUE(d);
  host::Pick cell;
  cell.kind = "table_cell";
  cell.id = 40;
  // Rows and columns here are 1-based with the header as row 1, so this is A's common-name cell.
  // Row 4 lies past the table's three rows.
  cell.row = 3;
  cell.column = 2;
  host::Pick outside = cell;
  outside.row = 4;
  host::QueueSelect({outside});
  ProSelection* sels = nullptr;
  int n = 0;
  // The out-of-range pick makes ProSelect abort, and the pick is still counted as pending
  // afterwards.
  EXPECT_EQ(ProSelect("table_cell", 1, nullptr, nullptr, nullptr, nullptr, &sels, &n), KIT_E_USER_ABORT);
  EXPECT_EQ(host::PendingSelectAnswers(), 1);
  win::user::ClearQueue();
  host::Pick view;
  view.kind = "dwg_view";
  view.id = 5;
  host::QueueSelect({cell, view});
  // A count of -1 lets one call take both queued picks.
  ASSERT_EQ(ProSelect("table_cell,dwg_view", -1, nullptr, nullptr, nullptr, nullptr, &sels, &n), PRO_TK_NO_ERROR);
  ASSERT_EQ(n, 2);
  int segment = -1, row = -1, column = -1;
  ASSERT_EQ(ProSelectionDwgtblcellGet(sels[0], &segment, &row, &column), PRO_TK_NO_ERROR);
  // The reported row and column are zero-based: the pick's 3 and 2 come back as 2 and 1, in
  // segment 0.
  EXPECT_EQ(std::vector<int>({segment, row, column}), (std::vector<int>{0, 2, 1}));
  // The cell's centre: 10 + 10 + 20 / 2 across, 200 - 2.5 rows of twice the text height down.
  KitPoint3d p;
  ASSERT_EQ(ProSelectionPoint3dGet(sels[0], p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p[0], 30);
  EXPECT_DOUBLE_EQ(p[1], 187.5);
  // The view selection is not a table cell.
  EXPECT_EQ(ProSelectionDwgtblcellGet(sels[1], &segment, &row, &column), KIT_E_NOT_FOUND);
  ProModelitem item{};
  ASSERT_EQ(ProSelectionModelitemGet(sels[1], &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(item.type, KIT_TYPE_VIEW);
  ProView v = nullptr;
  ASSERT_EQ(ProSelectionViewGet(sels[1], &v), PRO_TK_NO_ERROR);
  KitName name;
  ASSERT_EQ(ProViewNameGet(v, name), PRO_TK_NO_ERROR);
  EXPECT_STREQ(name, L"MAIN");
}

}  // namespace
