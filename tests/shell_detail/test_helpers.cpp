// Parameter, component and geometry helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "balloon_scene.h"
#include "geometry/draw_geometry.h"
#include "helpers/param_component.h"
#include "host/relation_eval.h"
#include "host/session.h"
#include "test_support/files.h"
#include "win/debug.h"

namespace {

// Fixture directory holding GEARBOX.asm and the models it refers to.
const scene::fs::path kComponents = scene::fs::path(TEST_FIXTURE_DIR) / "fixtures" / "components";

std::string NameOf(ProMdl m) { return host::ModelName(m); }

// Copies the first table_num ids of the component path. For the second PIN inside the first
// SHAFTSUB this gives {11, 22}.
std::vector<int> PathOf(const asm_component_entry& e) {
  return std::vector<int>(e.m_path.comp_id_table, e.m_path.comp_id_table + e.m_path.table_num);
}

using Components = scene::Session;

// The counts are checked per entry. sibling counts the same model under the same parent model,
// total counts it across the whole list, and leading is 1 only for the first entry of a given
// parent-and-model pair. PIN has sibling 2 under SHAFTSUB and total 5 (two under each SHAFTSUB
// plus 12). It is leading at {11,21} and at {12}, the first PIN directly under GEARBOX, but not at
// {16,21}.
TEST_F(Components, WalkDepthFirstWithSiblingTotalAndLeadingCounts) {
  ASSERT_NE(OpenFile(kComponents / "GEARBOX.asm"), nullptr);
  ProMdl gearbox = scene::Model("GEARBOX");
  asm_component_list list;
  EXPECT_EQ(CollectAsmComponents(gearbox, &list), PRO_TK_NO_ERROR);
  struct Want {
    std::vector<int> path;
    const char* model;
    const char* parent;
    int sibling, total, leading;
  };
  // The skeleton (13), the suppressed sub-assembly (14) with its part, the hidden cover (15),
  // the excluded part of SHAFTSUB (24) and the feature that is no component (18) are absent.
  const Want want[] = {
      {{10}, "HOUSING", "GEARBOX", 1, 1, 1},    {{11}, "SHAFTSUB", "GEARBOX", 2, 2, 1},
      {{11, 21}, "PIN", "SHAFTSUB", 2, 5, 1},   {{11, 22}, "PIN", "SHAFTSUB", 2, 5, 0},
      {{11, 23}, "SHAFT", "SHAFTSUB", 1, 2, 1}, {{12}, "PIN", "GEARBOX", 1, 5, 1},
      {{16}, "SHAFTSUB", "GEARBOX", 2, 2, 0},   {{16, 21}, "PIN", "SHAFTSUB", 2, 5, 0},
      {{16, 22}, "PIN", "SHAFTSUB", 2, 5, 0},   {{16, 23}, "SHAFT", "SHAFTSUB", 1, 2, 0},
      {{17}, "FROZEN", "GEARBOX", 1, 1, 1},
  };
  ASSERT_EQ(list.m_count, static_cast<int>(std::size(want)));
  int n = 0;
  // m_count must agree with the size the kit array itself reports.
  ASSERT_EQ(ProArraySizeGet(list.m_entries, &n), PRO_TK_NO_ERROR);
  EXPECT_EQ(n, list.m_count);
  for (int i = 0; i < list.m_count; ++i) {
    const asm_component_entry& e = list.m_entries[i];
    const Want& w = want[i];
    EXPECT_EQ(PathOf(e), w.path) << i;
    EXPECT_EQ(e.m_path.owner, gearbox) << i;
    // The entry's feature id is the last id of its path.
    EXPECT_EQ(e.m_feature.id, w.path.back()) << i;
    EXPECT_EQ(NameOf(e.m_model), w.model) << i;
    EXPECT_EQ(NameOf(e.m_parent), w.parent) << i;
    EXPECT_EQ(e.m_sibling_qty, w.sibling) << i;
    EXPECT_EQ(e.m_total_qty, w.total) << i;
    EXPECT_EQ(e.m_leading, w.leading) << i;
  }
  // ProArrayFree takes the address of a ProArray, so the entries pointer is copied into one first.
  ProArray a = list.m_entries;
  EXPECT_EQ(ProArrayFree(&a), PRO_TK_NO_ERROR);

  asm_component_list part;
  // A part has no components, so the call returns -1. It still allocates an empty array, which has
  // to be freed.
  EXPECT_EQ(CollectAsmComponents(scene::Model("PIN"), &part), -1);
  ASSERT_NE(part.m_entries, nullptr);
  EXPECT_EQ(ProArraySizeGet(part.m_entries, &n), PRO_TK_NO_ERROR);
  EXPECT_EQ(n, 0);
  a = part.m_entries;
  ProArrayFree(&a);
}

// Feature 100+i of Li places L(i+1) at depth i+1, so depths 1 to 32 fill the 32-entry list ending
// with L32. Feature 132 would place L33 at depth 33, so it is traced and left out, and END is
// never reached.
TEST_F(Components, AComponentDeeperThanAPathHoldsIsLeftOut) {
  // L0 holds L1, ... L33 holds the part END: 34 levels below L0.
  for (int i = 0; i <= 33; ++i) {
    std::string child = i < 33 ? "L" + std::to_string(i + 1) + ".asm" : "END.prt";
    test_support::WriteFile(dir_ / ("L" + std::to_string(i) + ".asm"),
                            "{\"format\":\"host-model\",\"version\":1,\"type\":\"assembly\",\"name\":\"L" +
                                std::to_string(i) + "\",\"features\":[{\"id\":" + std::to_string(100 + i) +
                                ",\"type\":1000,\"model\":\"" + child + "\"}]}");
  }
  test_support::WriteFile(dir_ / "END.prt",
                          "{\"format\":\"host-model\",\"version\":1,\"type\":\"part\",\"name\":\"END\"}");
  ASSERT_NE(OpenFile(dir_ / "L0.asm"), nullptr);
  asm_component_list list;
  EXPECT_EQ(CollectAsmComponents(scene::Model("L0"), &list), PRO_TK_NO_ERROR);
  ASSERT_EQ(list.m_count, 32);
  EXPECT_EQ(list.m_entries[31].m_path.table_num, 32);
  EXPECT_EQ(NameOf(list.m_entries[31].m_model), "L32");
  EXPECT_TRUE(scene::Traced("CollectAsmComponentVisit: component 132 deeper than 32 levels left out"));
  ProArray a = list.m_entries;
  ProArrayFree(&a);
}

using Parameters = scene::Session;

// GetParamString returns only string parameters whose name matches exactly, case included.
// PTC_COMMON_NAME yields the part's common name, while the numeric MASS and the lower-case
// "material" are not found.
TEST_F(Parameters, TextParametersAndTheComponentIndex) {
  scene::Scene s;
  s.parts = {{"BODY", u8"泵体"}};
  s.components = {{10, "BODY"}};
  ASSERT_NE(Open(s), nullptr);
  ProMdl body = scene::Model("BODY");
  KitParamvalue material{};
  ASSERT_TRUE(host::StringValue(u8"铸铁", &material));
  ASSERT_TRUE(host::SetParameterValue(body, "MATERIAL", material));
  ASSERT_TRUE(host::SetParameterValue(body, "MASS", host::DoubleValue(2.5)));
  ProModelitem item{};
  ASSERT_EQ(ProMdlToModelitem(body, &item), PRO_TK_NO_ERROR);
  struct Case {
    const char* name;
    bool found;
    const char* value;
  };
  const Case cases[] = {{"MATERIAL", true, "铸铁"},
                        {"PTC_COMMON_NAME", true, "泵体"},
                        {"MASS", false, ""},
                        {"material", false, ""},
                        {"MISSING", false, ""}};
  for (const Case& c : cases) {
    // The preset value shows that a lookup that fails leaves the output untouched.
    CString value = "unchanged";
    EXPECT_EQ(GetParamString(&item, c.name, &value), c.found) << c.name;
    EXPECT_EQ(value, c.found ? c.value : "unchanged") << c.name;
  }

  // user_index must exist before it is set; setting replaces the value's type with integer.
  KitParamvalue v{};
  // SetUserIndex does not create user_index. It fails, and the parameter stays absent.
  EXPECT_FALSE(SetUserIndex(&item, 3));
  EXPECT_FALSE(host::ParameterValue(body, "user_index", &v));
  // Once user_index exists as a double, setting it succeeds and turns its type into integer.
  ASSERT_TRUE(host::SetParameterValue(body, "user_index", host::DoubleValue(0)));
  EXPECT_TRUE(SetUserIndex(&item, 3));
  ASSERT_TRUE(host::ParameterValue(body, "user_index", &v));
  EXPECT_EQ(v.type, KIT_PARAM_INTEGER);
  EXPECT_EQ(v.v.i, 3);

  // AddToProArray collects a visit into a kit array.
  ProParameter* params = nullptr;
  // The array starts empty and grows one element at a time as the visit appends parameters.
  ASSERT_EQ(ProArrayAlloc(0, sizeof(ProParameter), 1, reinterpret_cast<ProArray*>(&params)), PRO_TK_NO_ERROR);
  // A lambda with no captures converts to the plain function pointer that the visit takes.
  // AddToProArray appends each visited parameter to the array passed as data.
  auto action = [](ProParameter* p, ProError status, void* data) { return AddToProArray(p, status, data); };
  EXPECT_EQ(ProParameterVisit(&item, nullptr, action, &params), PRO_TK_NO_ERROR);
  int n = 0;
  ProArraySizeGet(params, &n);
  // The three parameters set in this test come back, with user_index, created last, in third
  // place.
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(params[2].name, L"user_index");
  ProArray a = params;
  ProArrayFree(&a);
}

TEST(Geometry, PolarAngleWithTheTruncatedConstants) {
  struct Case {
    double x, y, want;
  };
  // The expected angles are slightly off exact multiples of 45 degrees, so the test pins the
  // function's own constants. The centre itself gives 0.
  const Case cases[] = {{15, 5, 0.0},
                        {5, 5, 0.0},  // the centre itself
                        {-5, 5, 180.0},
                        {5, 15, 90.0000015352345},
                        {5, -5, 269.9999984647655},
                        {15, 15, 45.00000076761725}};
  for (const Case& c : cases) EXPECT_NEAR(PolarAngleDeg(5, 5, c.x, c.y), c.want, 1e-9) << c.x << "," << c.y;
  // Just below the positive x direction the angle would round to a full turn: it is 0.
  double below = PolarAngleDeg(0, 0, 1, -1e-18);
  EXPECT_EQ(below, 0.0);
  for (double dy : {-1e-9, -1e-12, -1e-15, -1e-17}) {
    double a = PolarAngleDeg(0, 0, 1, dy);
    EXPECT_TRUE(a >= 0 && a < 360) << dy << ": " << a;
  }
}

TEST(Geometry, NormalizeFromOrigin) {
  double v[3] = {3, 4, 0};
  // (3,4,0) has length 5 and is scaled in place to (0.6, 0.8, 0).
  EXPECT_TRUE(NormalizeFromOrigin(v));
  EXPECT_NEAR(v[0], 0.6, 1e-7);
  EXPECT_NEAR(v[1], 0.8, 1e-7);
  double tiny[3] = {0.0003, 0.0004, 0};  // length 0.0005
  // A vector this short is refused, and its components stay as they were.
  EXPECT_FALSE(NormalizeFromOrigin(tiny));
  EXPECT_EQ(tiny[0], 0.0003);
}

}  // namespace
