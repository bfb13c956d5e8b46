// The bar-code and library symbols on a host drawing: the bars drawn as lines a pen step apart,
// the library symbol's rows as primitives, both placed and sized in sheet units; nothing is sized
// when nothing was placed.
#include <cstdio>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "host/session.h"
#include "symbols/user_symbols.h"
#include "usersym/user_symbol.h"
#include "win/debug.h"
#include "win/user.h"

namespace symtest {
namespace {

using UserSymbols = BuilderSession;

bool Sized() {
  for (const std::string& t : win::DebugTraces())
    if (t == "BollenXYposSet") return true;
  return false;
}

std::vector<std::string> MessageBoxTexts() {
  std::vector<std::string> texts;
  for (const auto& r : win::user::Records("msgbox")) texts.push_back(r.Get("text"));
  return texts;
}

// A one-module bar, a one-module space and a three-module bar, drawn with a pen of 0.05 times the
// factor: the first bar's lines at 0.025 ... 0.175 times the factor (covering 0 to 0.2), the wide
// bar's at 0.425 ... 0.975 (covering 0.4 to 1.0), all 10 high; the instance at the pick, as high
// as asked in the sheet's units.
TEST_F(UserSymbols, BarsAreLinesAPenApartCoveringTheirModulesAndSizedInSheetUnits) {
  struct Case {
    const char* drawing;
    double factor;
    double height;
    double scaled_height;
  };
  const Case cases[] = {{"SYMBOLS.drw", 1.0, 10.0, 10.0},
                        {"SYMBOLS.drw", 2.0, 25.0, 25.0},
                        {"SYMBOLS.drw", 0.5, 20.0, 20.0},
                        {"INCHES.drw", 1.0, 10.0, 10.0 / 25.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drawing) + " factor " + std::to_string(c.factor));
    host::ResetSession();
    SetUp();
    if (std::string(c.drawing) != "SYMBOLS.drw") drawing_ = OpenCurrent(c.drawing);
    sym_def::user_center_line_barcode barcode;
    barcode.m_colours = {1, 0, 1};
    barcode.m_widths = {1, 1, 3};
    barcode.m_width_factor = c.factor;
    barcode.m_height = c.height;
    barcode.m_pick_point[0] = 5;
    barcode.m_pick_point[1] = 7;
    ASSERT_TRUE(barcode._create(drawing_));

    std::vector<double> expected;
    for (int k = 0; k < 4; ++k) expected.push_back((0.025 + k * 0.05) * c.factor);
    for (int k = 0; k < 12; ++k) expected.push_back((0.425 + k * 0.05) * c.factor);
    const auto instances = Instances();
    ASSERT_EQ(instances.size(), 1u);
    const auto entities = host::DefinitionEntities(drawing_, instances[0].definition);
    ASSERT_EQ(entities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const KitCurvedata& e = entities[i].curve;
      ASSERT_EQ(e.type, KIT_CURVE_LINE);
      EXPECT_NEAR(e.d.line.end1[0], expected[i], 1e-12) << i;
      EXPECT_NEAR(e.d.line.end2[0], expected[i], 1e-12) << i;
      EXPECT_EQ(e.d.line.end1[1], 0.0);
      EXPECT_EQ(e.d.line.end2[1], 10.0);
      EXPECT_DOUBLE_EQ(entities[i].width, 0.05 * c.factor);
    }
    EXPECT_DOUBLE_EQ(instances[0].attach.at[0], 5.0);
    EXPECT_DOUBLE_EQ(instances[0].attach.at[1], 7.0);
    EXPECT_TRUE(instances[0].leaders.empty());
    EXPECT_DOUBLE_EQ(instances[0].scaled_height, c.scaled_height);
  }
}

// A bar code that cannot be placed (the current model is a part) is not sized.
TEST_F(UserSymbols, BarCodeThatWasNotPlacedIsNotSized) {
  ProMdl part = host::NewModel("BRACKET", KIT_MDL_PART);
  host::Activate(part);
  win::ClearDebugTraces();
  sym_def::user_center_line_barcode barcode;
  barcode.m_colours = {1};
  barcode.m_widths = {1};
  EXPECT_FALSE(barcode._create(part));
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"创建符号失败"});
  EXPECT_FALSE(Sized());
  EXPECT_TRUE(Instances().empty());
}

UserSymbolResult LibrarySymbol(std::int32_t placement, double scale) {
  UserSymbolResult r;
  r.m_lines.push_back({0.0, 0.0, 1.0, 0.0});
  r.m_arcs.push_back({0.5, 0.5, 0.0, 360.0, 0.25});
  UserSymbolText t{};
  t.x = 0.1;
  t.y = 0.6;
  std::snprintf(t.text, sizeof t.text, "%s", "标记A");
  t.height = 0.2;
  t.replace = true;
  std::snprintf(t.value, sizeof t.value, "%s", "unused");
  r.m_texts.push_back(t);
  r.m_name = "user_sym";
  r.m_scale = scale;
  r.m_placement = placement;
  return r;
}

// A free library symbol at a left-button pick: its line, arc and text, sized to its scale in
// millimetres whatever the sheet's unit.
TEST_F(UserSymbols, FreeLibrarySymbolAtTheLeftPickSizedToItsScale) {
  struct Case {
    const char* drawing;
    double scaled_height;
  };
  for (const Case& c : {Case{"SYMBOLS.drw", 20.0}, Case{"INCHES.drw", 20.0 / 25.4}}) {
    SCOPED_TRACE(c.drawing);
    host::ResetSession();
    SetUp();
    if (std::string(c.drawing) != "SYMBOLS.drw") drawing_ = OpenCurrent(c.drawing);
    host::QueueMouse(1, 3, 4);
    ASSERT_TRUE(PlaceUserSymbol(LibrarySymbol(0, 20.0)));
    const auto instances = Instances();
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_DOUBLE_EQ(instances[0].attach.at[0], 3.0);
    EXPECT_DOUBLE_EQ(instances[0].attach.at[1], 4.0);
    EXPECT_TRUE(instances[0].leaders.empty());
    EXPECT_DOUBLE_EQ(instances[0].scaled_height, c.scaled_height);
    const auto entities = host::DefinitionEntities(drawing_, instances[0].definition);
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].curve.type, KIT_CURVE_LINE);
    EXPECT_EQ(entities[0].curve.d.line.end2[0], 1.0);
    EXPECT_EQ(entities[1].curve.type, KIT_CURVE_ARC);
    EXPECT_EQ(entities[1].curve.d.arc.radius, 0.25);
    const auto notes = host::DefinitionNotes(drawing_, instances[0].definition);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].lines.at(0).at(0).text, "标记A");
    EXPECT_DOUBLE_EQ(notes[0].attach.at[0], 0.1);
    EXPECT_DOUBLE_EQ(notes[0].attach.at[1], 0.6);
  }
}

// Any pick but the left button, or none, places nothing and sizes nothing.
TEST_F(UserSymbols, FreeLibrarySymbolWithoutALeftPickIsNeitherPlacedNorSized) {
  for (int button : {2, 4, 0}) {
    SCOPED_TRACE(button);
    win::ClearDebugTraces();
    if (button)
      host::QueueMouse(button, 3, 4);
    else
      host::QueueMouseCancel();
    EXPECT_FALSE(PlaceUserSymbol(LibrarySymbol(0, 20.0)));
    EXPECT_TRUE(Instances().empty());
    EXPECT_TRUE(Definitions().empty());
    EXPECT_FALSE(Sized());
  }
  EXPECT_TRUE(MessageBoxTexts().empty());
}

// A row flagged to use a model parameter shows the value of the drawing's text parameter of that
// name; a parameter that is missing or holds no text leaves the name; an unflagged row shows its
// own text.
TEST_F(UserSymbols, LibraryTextNamingAParameterShowsItsValue) {
  drawing_ = OpenCurrent("PARAMS.drw");
  UserSymbolResult r = LibrarySymbol(0, 10.0);
  r.m_texts.clear();
  struct Row {
    const char* text;
    bool use_param;
    const char* shown;
  };
  const Row rows[] = {{"PART_NO", true, "X-100 型"},
                      {"MISSING", true, "MISSING"},
                      {"MASS", true, "MASS"},
                      {"PART_NO", false, "PART_NO"}};
  for (const Row& row : rows) {
    UserSymbolText t{};
    std::snprintf(t.text, sizeof t.text, "%s", row.text);
    t.height = 0.2;
    t.use_param = row.use_param;
    r.m_texts.push_back(t);
  }
  host::QueueMouse(1, 3, 4);
  ASSERT_TRUE(PlaceUserSymbol(r));
  const auto notes = host::DefinitionNotes(drawing_, Instances().at(0).definition);
  ASSERT_EQ(notes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(notes[i].lines.at(0).at(0).text, rows[i].shown) << i;
}

// Placement 2: leaders to the items picked, the symbol at the middle-button click, no point
// pick; placement 1 with its leader pick cancelled is not sized.
TEST_F(UserSymbols, LibrarySymbolWithArrowsTakesItsLeadersFromThePicks) {
  host::QueueSelect({Entity(10, 150, 100), Entity(11, 100, 200)});
  host::QueueMouse(4, 250, 250);
  ASSERT_TRUE(PlaceUserSymbol(LibrarySymbol(2, 5.0)));
  auto instances = Instances();
  ASSERT_EQ(instances.size(), 1u);
  ASSERT_EQ(instances[0].leaders.size(), 2u);
  EXPECT_EQ(instances[0].leaders[0].item_id, 10);
  EXPECT_EQ(instances[0].leaders[1].item_id, 11);
  EXPECT_DOUBLE_EQ(instances[0].attach.at[0], 250.0);
  EXPECT_DOUBLE_EQ(instances[0].scaled_height, 5.0);

  win::ClearDebugTraces();
  EXPECT_FALSE(PlaceUserSymbol(LibrarySymbol(1, 5.0)));
  EXPECT_EQ(Instances().size(), 1u);
  EXPECT_FALSE(Sized());
}

}  // namespace
}  // namespace symtest
