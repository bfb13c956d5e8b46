// The symbol parts' behaviour beyond their drawings: text parts measured by the host against
// the drawn estimate, the factories' tables, layouts and their alignment, layer sides.
#include <cstring>
#include <memory>
#include <string>

#include "parts_fixture.h"
#include "symbols/sym_def_factory.h"
#include "symbols/sym_def_layout.h"
#include "symbols/sym_def_tolerance_parts.h"
#include "symbols/sym_def_weld_parts.h"

namespace symtest {
namespace {

using namespace sym_def;

// A part of a given box: width, half width and height in symbol units; draws one line.
class Box : public sym_def_obj {
 public:
  // The box sizes are returned exactly as given and are never scaled, which lets the layout tests
  // use plain numbers; _build still draws one line, so each emission point can be read from the
  // collector.
  Box(double w, double half, double h) : w_(w), half_(half), h_(h) {}
  int _category() override { return 4; }
  CString _name() override { return "box"; }
  int _type_id() override { return 0; }
  double _width() override { return w_; }
  double _half_width() override { return half_; }
  double _height() override { return h_; }
  void _build() override { _add_line(0, 0, 1, 0); }

 private:
  double w_, half_, h_;
};

using Parts = PartsSession;

TEST_F(Parts, TextIsMeasuredByTheHostAndPlacedByTheByteEstimate) {
  // "ABCD" at the drawing text height: the host's metric is 0.9 of the estimate per character.
  sym_def_obj_text top("ABCD", sym_def_obj_text::kTop);
  // h is the drawing's text height and m its margin once the session has set the drawing
  // parameters.
  const double h = 12.526843235504654, m = 1.789549033643522;
  // The host measures 0.9 of the estimate, and the estimate is 0.7 * h per byte, so four bytes
  // give 4 * 0.9 * h * 0.7.
  EXPECT_NEAR(top.width, 4 * 0.9 * h * 0.7, 1e-9);
  EXPECT_NEAR(top.text_height, h, 1e-9);
  // A top text gets one margin across and one margin above and below.
  EXPECT_NEAR(top._width(), top.width + m, 1e-12);
  EXPECT_NEAR(top._height(), h + 2 * m, 1e-12);
  const double e = h * 0.7 * 4;  // 35.075161...
  EXPECT_NE(top.width, e);

  sym_draw_data out;
  top._emit(&out, 100, 200, 0, 0);
  // The byte estimate e is centred in the text's box: x = 100 + m + (_width - e) / 2. Since e
  // exceeds the measured width here, the offset is negative, about -0.86.
  EXPECT_NEAR(out.texts[0].x, 100 + m + (top._width() - e) * 0.5, 1e-9);
  EXPECT_NEAR(out.texts[0].y, 200 + m, 1e-12);
  EXPECT_EQ(out.texts[0].align, 7);
  // The text keeps height -1.0, the global text height, because no size was set on it.
  EXPECT_EQ(out.texts[0].height, -1.0);
  EXPECT_EQ(out.texts[0].width, top.width);
  EXPECT_EQ(out.texts[0].text_height, top.text_height);

  // The left text ends where the estimate ends: at its width plus the margin. A GBK character
  // counts two bytes.
  sym_def_obj_text left("焊A", sym_def_obj_text::kLeft);
  // The two-byte character counts as 1.8 and "A" as 0.9, in units of h * 0.7.
  EXPECT_NEAR(left.width, (1.8 + 0.9) * h * 0.7, 1e-9);
  left._emit(&out, 0, 0, 0, 0);
  // For a left text, the byte estimate of 3 bytes * 0.7 * h is placed to end at _width.
  EXPECT_NEAR(out.texts[1].x, left._width() - h * 0.7 * 3, 1e-9);

  sym_def_obj_text free_text("Z", sym_def_obj_text::kFree);
  free_text.stacked = true;
  free_text._emit(&out, 3, 4, 1, 1);
  // A free text is placed at the emission point plus the margin, and the emit flags and stacked
  // reach the emitted text.
  EXPECT_NEAR(out.texts[2].x, 3 + m, 1e-12);
  EXPECT_EQ(out.texts[2].stacked, 1);
  EXPECT_EQ(out.texts[2].reversed, 1);
  EXPECT_EQ(out.texts[2].lower_side, 1);
}

TEST_F(Parts, SetSizeMeasuresAtItsHeightAndRestoresTheGlobalOne) {
  sym_def_obj_text text("MR", sym_def_obj_text::kRight);
  const double global = sym_def_obj_text::g_string_size;
  // _set_size measures at its own height without leaving g_string_size changed, so other texts
  // keep the global height.
  text._set_size(5.0);
  EXPECT_EQ(sym_def_obj_text::g_string_size, global);
  EXPECT_NEAR(text.width, 2 * 0.9 * 5.0 * 0.7, 1e-12);
  EXPECT_NEAR(text.text_height, 5.0, 1e-12);
  sym_draw_data out;
  text._emit(&out, 0, 0, 0, 0);
  EXPECT_EQ(out.texts[0].height, 5.0);
  // A negative size returns the text to the global height.
  text._set_size(-1.0);
  EXPECT_EQ(sym_def_obj_text::g_string_size, global);
  EXPECT_NEAR(text.text_height, global, 1e-12);
}

TEST_F(Parts, TextWithoutABuilderHasNoExtent) {
  g_current_builder = nullptr;
  sym_def_obj_text text("A", sym_def_obj_text::kFree);
  // With no current builder the host cannot measure the text, so both extents are 0.
  EXPECT_EQ(text.width, 0.0);
  EXPECT_EQ(text.text_height, 0.0);
}

TEST_F(Parts, FactoriesMakeTheirTablesAndNothingElse) {
  struct Case {
    int category, type;
    int want_category, want_type;  // 0, 0: null
  };
  // Category 2 adds 150 to its type and refuses 151 itself. Category 3 makes a text for any type,
  // reported as -1. Category 4 skips 53 and 58 to 99. Categories 0 and 7 make nothing.
  const Case cases[] = {
      {1, 1, 1, 1},     {1, 22, 1, 22},   {1, 0, 0, 0},     {1, 23, 0, 0},    {2, 1, 2, 151},   {2, 5, 2, 155},
      {2, 151, 0, 0},   {2, 0, 0, 0},     {3, 7, 3, -1},    {4, 51, 4, 51},   {4, 52, 4, 52},   {4, 53, 0, 0},
      {4, 54, 4, 54},   {4, 55, 4, 55},   {4, 56, 4, 56},   {4, 57, 4, 57},   {4, 58, 0, 0},    {4, 99, 0, 0},
      {4, 100, 4, 100}, {4, 104, 4, 104}, {4, 105, 0, 0},   {5, 299, 0, 0},   {5, 300, 5, 300}, {5, 313, 5, 313},
      {5, 314, 5, 314}, {5, 319, 5, 319}, {5, 320, 5, 320}, {5, 325, 5, 325}, {5, 326, 0, 0},   {6, 300, 0, 0},
      {6, 301, 6, 301}, {6, 308, 6, 308}, {6, 309, 0, 0},   {0, 1, 0, 0},     {7, 1, 0, 0},
  };
  for (const Case& c : cases) {
    auto part = CreatePart(c.category, c.type, "A", nullptr, 1);
    if (c.want_category == 0) {
      EXPECT_EQ(part, nullptr) << c.category << "/" << c.type;
      continue;
    }
    ASSERT_NE(part, nullptr) << c.category << "/" << c.type;
    EXPECT_EQ(part->_category(), c.want_category) << c.category << "/" << c.type;
    EXPECT_EQ(part->_type_id(), c.want_type) << c.category << "/" << c.type;
  }
  // The side reaches base parts only; a text takes its kind from the type.
  EXPECT_EQ(CreatePart(1, 8, "", nullptr, 0)->side, 0);
  // The last CreatePart argument is the side; a base part takes it, and a text gets side 0 even
  // when 1 is passed.
  EXPECT_EQ(CreatePart(1, 8, "", nullptr, 1)->side, 1);
  auto text = CreatePart(3, 2, "焊缝", nullptr, 1);
  // A text's kind is the type it was created with, here 2.
  EXPECT_EQ(static_cast<sym_def_obj_text*>(text.get())->kind, 2);
  EXPECT_EQ(text->side, 0);
  EXPECT_EQ(static_cast<sym_def_obj_text*>(text.get())->text, CString("焊缝"));
  // The modifier's index, the tail's text column.
  auto modifier = CreateGeomTorPart(320);
  // Modifier types 320 to 325 map to index type - 319, with the name postfix followed by that
  // index.
  EXPECT_EQ(static_cast<sym_def_geom_tor_post_*>(modifier.get())->index, 1);
  EXPECT_EQ(modifier->_name(), CString("postfix1"));
  EXPECT_EQ(CreateGeomTorPart(325)->_name(), CString("postfix6"));
  sym_def_layout_v column;
  auto tail = CreateDecorationPart(55, &column);
  // The tail keeps the column pointer it was given as its text column.
  EXPECT_EQ(static_cast<sym_def_obj_weibu*>(tail.get())->tail_texts, &column);
  EXPECT_EQ(static_cast<sym_def_obj_weibu*>(tail.get())->tail_kind, 0);
  auto base = CreateBasePart(8);
  auto aux = CreateAuxPart(3, base.get());
  // The auxiliary part records the base it was created for as its parent.
  EXPECT_EQ(static_cast<sym_def_weld_add*>(aux.get())->parent, base.get());
}

TEST_F(Parts, NamesThatShareATextAndTheEmptyOne) {
  // The names palettes show: a few classes share one, auxiliary 4 has none, base 22 begins with a
  // blank.
  const auto name = [](std::unique_ptr<sym_def_obj> p) { return std::string(static_cast<const char*>(p->_name())); };
  // These pairs of base types return the same palette name.
  EXPECT_EQ(name(CreateBasePart(9)), name(CreateBasePart(10)));
  EXPECT_EQ(name(CreateBasePart(17)), name(CreateBasePart(18)));
  EXPECT_EQ(name(CreateBasePart(19)), name(CreateBasePart(20)));
  EXPECT_EQ(name(CreateBasePart(22)), " 端焊缝");
  EXPECT_EQ(name(CreateAuxPart(4, nullptr)), "");
  EXPECT_EQ(name(CreateGeomTorPart(316)), "(|\\)");
  EXPECT_EQ(name(CreateGeomTorPart(317)), "(/|)");
  EXPECT_EQ(name(CreateSrfPart(301)), "粗糙度：不处理");
}

TEST_F(Parts, EmptyLayoutsMeasureNothingAndEmitNothing) {
  for (int type : {56, 57}) {
    auto layout = CreateDecorationPart(type, nullptr);
    // Decoration types 56 and 57 with no children report not present, measure 0 on every side and
    // emit nothing.
    EXPECT_FALSE(layout->_is_present());
    for (double v : {layout->_width(), layout->_height(), layout->_half_width(), layout->_half_height(),
                     layout->_left(), layout->_right(), layout->_top(), layout->_bottom()})
      EXPECT_EQ(v, 0.0) << layout->_type_id();
    sym_draw_data out;
    layout->_emit(&out, 1, 2, 0, 0);
    EXPECT_TRUE(out.lines.empty() && out.arcs.empty() && out.texts.empty());
  }
}

TEST_F(Parts, VerticalLayoutCentresOrAlignsItsChildren) {
  sym_def_layout_v column;
  column.Append(std::make_unique<Box>(6, 3, 2));
  column.Append(std::make_unique<Box>(10, 5, 4));
  // A column is as wide as its widest child and as high as its children summed (2 + 4); half_width
  // is the largest child half width.
  EXPECT_EQ(column._width(), 10.0);
  EXPECT_EQ(column._height(), 6.0);
  EXPECT_EQ(column._half_width(), 5.0);
  EXPECT_EQ(column._half_height(), 0.0);
  const struct {
    int mode;
    double first_x, second_x;
  } cases[] = {{0, 2, 0}, {1, 0, 0}, {2, 4, 0}};
  for (const auto& c : cases) {
    column.mode = c.mode;
    sym_draw_data out;
    column._emit(&out, 0, 10, 0, 0);
    // Mode 0 centres each child on the widest half width (5 - 3 = 2), mode 1 aligns children left
    // (0) and mode 2 aligns them right (10 - 6 = 4).
    EXPECT_EQ(column.children[0]->emit_x, c.first_x) << c.mode;
    EXPECT_EQ(column.children[1]->emit_x, c.second_x) << c.mode;
    // The second child sits above the first: 10 + 2 = 12.
    EXPECT_EQ(column.children[1]->emit_y, 12.0);  // stacked upwards
    EXPECT_EQ(out.lines.size(), 2u);
  }
  // Mode 3 is none of the aligned modes, so the column emits nothing.
  column.mode = 3;
  sym_draw_data none;
  column._emit(&none, 0, 0, 0, 0);
  EXPECT_TRUE(none.lines.empty());
}

TEST_F(Parts, HorizontalLayoutRunsLeftToRightOnlyInModeZero) {
  sym_def_layout_h row;
  row.Append(std::make_unique<Box>(6, 3, 2));
  row.Append(std::make_unique<Box>(10, 5, 4));
  // A row is as wide as its children summed and as high as its tallest child.
  EXPECT_EQ(row._width(), 16.0);
  EXPECT_EQ(row._height(), 4.0);
  sym_draw_data out;
  row._emit(&out, 1, 0, 0, 0);
  // The second child starts where the first ends: 1 + 6 = 7.
  EXPECT_EQ(row.children[1]->emit_x, 7.0);
  // The shorter child is raised by (4 - 2) / 2 = 1, so both middles are at the same height.
  EXPECT_EQ(row.children[0]->emit_y, 1.0);  // middles on one height
  EXPECT_EQ(row.children[1]->emit_y, 0.0);
  for (int mode : {1, 2}) {
    row.mode = mode;
    sym_draw_data none;
    row._emit(&none, 0, 0, 0, 0);
    EXPECT_TRUE(none.lines.empty()) << mode;
  }
}

TEST_F(Parts, LinkedChildrenMoveToTheHeightOfTheChildWithTheirIndex) {
  sym_def_layout_v sides, marks;
  sides.Append(std::make_unique<Box>(6, 3, 20));
  sides.Append(std::make_unique<Box>(6, 3, 30));
  marks.Append(std::make_unique<Box>(4, 2, 5));
  marks.Append(std::make_unique<Box>(4, 2, 5));
  marks.Append(std::make_unique<Box>(4, 2, 5));
  // Each child of sides drives the child of marks with the same index.
  sides.linked = {&marks};
  sym_draw_data out;
  sides._emit(&out, 0, 0, 0, 0);
  // Marks are emitted at heights 0, 5 and 10; its lines are entries 2 to 4 of the collector.
  marks._emit(&out, 10, 0, 0, 0);
  // _align_linked only works on children that have already been emitted, so both columns are
  // emitted before this call.
  sides._align_linked();
  // Each box drew one line at its emission height (plus the margin); marks 0 and 1 follow sides 0
  // and 1, mark 2 has no side and stays.
  const double m = g_draw_params.margin;
  EXPECT_NEAR(out.lines[2].y1, 0 + m, 1e-12);
  // Mark 1 moves from 5 to side 1's height of 20; mark 2 keeps 10 because sides has no third
  // child.
  EXPECT_NEAR(out.lines[3].y1, 20 + m, 1e-12);
  EXPECT_NEAR(out.lines[4].y1, 10 + m, 1e-12);
  sides.align_vertical = false;
  // With align_vertical off, the call leaves mark 1 where the first alignment put it.
  sides._align_linked();
  EXPECT_NEAR(out.lines[3].y1, 20 + m, 1e-12);
}

TEST_F(Parts, SetValueReachesEveryChildOfALayout) {
  sym_def_layout_v column;
  column.Append(std::make_unique<Box>(6, 3, 2));
  // The value is passed on to the children of the layout, not only stored on the layout.
  column._set_value(4.0);
  EXPECT_EQ(column.children[0]->value, 4.0);
}

TEST_F(Parts, LayerSideStandsOnItsBaseAxis) {
  hf_layer layer;
  layer.Init();
  const double m = g_draw_params.margin;
  // No texts: as wide as the base, as high as base and auxiliary symbol.
  auto bare = CreateLayerSide(layer, 2, 1, "", 1);
  // CreateLayerSide takes a layer, a base type, an auxiliary number, the left text and the side;
  // here base 2 and auxiliary 1 are built alone for comparison.
  auto base = CreateBasePart(2);
  auto aux = CreateAuxPart(1, base.get());
  EXPECT_NEAR(bare->_width(), base->_width(), 1e-12);
  EXPECT_NEAR(bare->_height(), base->_height() + aux->_height(), 1e-12);
  // The side's axis is the middle of the base alone, not of base plus auxiliary.
  EXPECT_NEAR(bare->_half_height(), base->_height() * 0.5, 1e-12);
  sym_draw_data out;
  bare->_emit(&out, 10, 20, 0, 0);
  // The base's drawing starts at the side's height; the auxiliary symbol stands on the base.
  EXPECT_NEAR(out.lines[0].y2, 20.0, 1e-9);
  // The auxiliary part is emitted at the side's height, less the margin, plus the base's height.
  EXPECT_NEAR(bare->_part_by_key("ADD")->emit_y, 20 - m + base->_height(), 1e-9);

  // A top text wider than base and left text puts the axis at half its width.
  SetRecordText(layer.up_up_text2, "WWWWWWWWWWWW");
  // Auxiliary 0 gives no auxiliary part. The top text is wider than base and left text, so the
  // axis is set by the top text's half width.
  auto wide = CreateLayerSide(layer, 2, 0, "s", 1);
  EXPECT_NEAR(wide->_half_width(), wide->top_text->_width() * 0.5, 1e-12);
  EXPECT_EQ(wide->aux, nullptr);
  wide->_emit(&out, 0, 0, 0, 0);
  // The base is centred on the axis, and the left text ends where the base begins.
  EXPECT_NEAR(wide->base->emit_x + wide->base->_width() * 0.5, wide->_half_width(), 1e-12);
  EXPECT_NEAR(wide->left_text->emit_x + wide->left_text->_width(), wide->base->emit_x, 1e-12);

  // Keys in any case; anything else is null.
  EXPECT_EQ(wide->_part_by_key("lt"), wide->left_text.get());
  EXPECT_EQ(wide->_part_by_key("Base"), wide->base.get());
  EXPECT_EQ(wide->_part_by_key("tt"), wide->top_text.get());
  EXPECT_EQ(wide->_part_by_key("RT"), nullptr);  // no right text
  EXPECT_EQ(wide->_part_by_key("X"), nullptr);
}

TEST_F(Parts, LayerSideTakesTheTextsOfItsOwnSide) {
  hf_layer layer;
  layer.Init();
  SetRecordText(layer.up_up_text1, "U1");
  SetRecordText(layer.up_up_text3, "U3");
  SetRecordText(layer.up_right_text2, "UR");
  SetRecordText(layer.down_up_text2, "D");
  SetRecordText(layer.down_right_text1, "DR");
  SetRecordText(layer.up_up_text, "plain texts are not drawn");
  // With side 1 the upper-side fields are read and with side 0 the lower-side ones; empty fields
  // are skipped when joining, and the plain up_up_text field is not used.
  auto upper = CreateLayerSide(layer, 1, 0, "L", 1);
  auto lower = CreateLayerSide(layer, 1, 0, "", 0);
  EXPECT_EQ(upper->top_text->text, CString("U1U3"));
  EXPECT_EQ(upper->right_text->text, CString("UR"));
  EXPECT_EQ(upper->left_text->kind, sym_def_obj_text::kLeft);
  EXPECT_EQ(upper->right_text->kind, sym_def_obj_text::kRight);
  EXPECT_EQ(upper->top_text->kind, sym_def_obj_text::kTop);
  EXPECT_EQ(lower->top_text->text, CString("D"));
  EXPECT_EQ(lower->right_text->text, CString("DR"));
  // An empty left text argument gives no left text part.
  EXPECT_EQ(lower->left_text, nullptr);
  EXPECT_EQ(upper->base->side, 1);
  EXPECT_EQ(lower->base->side, 0);
}

TEST_F(Parts, SideWithoutABaseSymbolIsNotBuilt) {
  hf_layer layer;
  layer.Init();
  // Base types outside the factory's table give no side at all.
  for (int type : {-1, 0, 23, 151, -100}) EXPECT_EQ(CreateLayerSide(layer, type, 1, "L", 1), nullptr) << type;
  // An auxiliary number outside 1..5 gives a side without one.
  for (int aux : {-1, 0, 6, 151}) EXPECT_EQ(CreateLayerSide(layer, 2, aux, "", 1)->aux, nullptr) << aux;
}

TEST_F(Parts, JoinedTextsAreCutToTheTextFieldOnACharacterBoundary) {
  hf_layer layer;
  layer.Init();
  // Three pieces of 199 bytes: "x" then 99 two-byte characters each, 597 bytes in all.
  std::string piece = "x";
  for (int i = 0; i < 99; ++i) piece += "焊";
  ASSERT_EQ(piece.size(), 199u);
  for (char* field : {layer.up_up_text1, layer.up_up_text2, layer.up_up_text3}) {
    std::memcpy(field, piece.data(), piece.size());
    field[199] = '\0';
  }
  auto side = CreateLayerSide(layer, 1, 0, "", 1);
  const CString& text = side->top_text->text;
  // 199 + 199 = 398, then "x" and 50 characters: 499 bytes; the 51st would end at 501.
  EXPECT_EQ(text.GetLength(), 499);
  EXPECT_EQ(std::string(static_cast<const char*>(text)), piece + piece + piece.substr(0, 101));
  sym_draw_data out;
  side->_emit(&out, 0, 0, 0, 0);
  EXPECT_EQ(std::string(out.texts.back().text), std::string(static_cast<const char*>(text)));

  // A piece that fills its field without a NUL is read within it.
  std::memset(layer.up_right_text1, 'r', sizeof layer.up_right_text1);
  // Each text field is read up to its own size, 200 bytes, even when no NUL ends it.
  auto unterminated = CreateLayerSide(layer, 1, 0, "", 1);
  EXPECT_EQ(unterminated->right_text->text.GetLength(), 200);
}

TEST_F(Parts, PlugWeldLetterMovesWithItsBase) {
  auto plug = CreatePart(1, 14, "", nullptr, 1);
  sym_draw_data out;
  plug->_emit(&out, 0, 0, 0, 0);
  ASSERT_EQ(out.texts.size(), 1u);
  const double x = out.texts[0].x;
  // The plug weld's letter is part of the last emission, so translating the part moves it by 5
  // along with the lines.
  plug->_translate(5, 7);
  EXPECT_NEAR(out.texts[0].x, x + 5, 1e-12);
  // The line moves from the margin by 7 in y.
  EXPECT_NEAR(out.lines[0].y1, 7 + g_draw_params.margin, 1e-12);
}

TEST_F(Parts, GlobalLayoutRecords) {
  auto globals = InitSymDefLayoutGlobals();
  // The column record starts at scale 1 and with no links; each tree has kind 2, size 5 and a root
  // of type 56 with three layouts, the first in mode 0 and the second in mode 1.
  EXPECT_EQ(globals->columns.scale, 1.0);
  for (const auto& column : globals->columns.columns) EXPECT_TRUE(column.linked.empty());
  for (const auto& tree : globals->trees) {
    EXPECT_EQ(tree.kind, 2);
    EXPECT_EQ(tree.size, 5.0);
    ASSERT_EQ(tree.root->children.size(), 3u);
    EXPECT_EQ(tree.root->_type_id(), 56);
    EXPECT_EQ(static_cast<sym_def_layout*>(tree.root->children[1].get())->mode, 1);
    EXPECT_EQ(static_cast<sym_def_layout*>(tree.root->children[0].get())->mode, 0);
  }
}

}  // namespace
}  // namespace symtest
