// The symbol part base: scaling of drawn primitives, the outer box, emission into a collector
// and translation of the last emission.
#include "symbols/sym_def_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using sym_def::g_draw_params;

// A part that draws one line, one arc and one text.
class Probe : public sym_def::sym_def_obj {
 public:
  // Category 4 with type 0 and the name "probe" only identify the part to the base class; the draw
  // calls in _build are what the tests measure.
  int _category() override { return 4; }
  CString _name() override { return "probe"; }
  int _type_id() override { return 0; }
  void _build() override {
    _add_line(0, 0, 1, 1);
    _add_arc(0.5, 0.5, 0.5, 0, 360);
    // A height of -1.0 is passed through to the emitted text as is; the creator tests treat a
    // negative height as the global text height.
    _add_text(text.c_str(), 1.0, 2.0, 7, -1.0);
  }
  std::string text = "A";
};

class SymDefObj : public ::testing::Test {
 protected:
  // The load-time drawing parameters are restored before each test, because SetDrawingParameters
  // in one test rewrites the shared g_draw_params for all later ones.
  void SetUp() override { sym_def::ResetDrawingParameters(); }
};

TEST_F(SymDefObj, LoadTimeParametersScaleAndPadThePrimitives) {
  Probe p;
  sym_draw_data out;
  p._emit(&out, 10, 20, 0, 0);
  ASSERT_EQ(p.lines.size(), 1u);
  const sym_draw_line& own = p.lines[0];
  // At load time local units scale by 3.5 and gain a 0.5 margin: 0 gives 0*3.5 + 0.5 = 0.5, and 1
  // gives 1*3.5 + 0.5 = 4.0.
  EXPECT_DOUBLE_EQ(own.x1, 0.5);
  EXPECT_DOUBLE_EQ(own.x2, 4.0);
  EXPECT_DOUBLE_EQ(own.y1, 0.5);
  EXPECT_DOUBLE_EQ(own.y2, 4.0);
  // The collector gets the part's own scaled line shifted by the emission point (10, 20): 0.5
  // becomes 10.5 and 4.0 becomes 24.0.
  const sym_draw_line& l = out.lines.at(0);
  EXPECT_DOUBLE_EQ(l.x1, 10.5);
  EXPECT_DOUBLE_EQ(l.x2, 14.0);
  EXPECT_DOUBLE_EQ(l.y1, 20.5);
  EXPECT_DOUBLE_EQ(l.y2, 24.0);
  const sym_draw_arc& own_arc = p.arcs.at(0);
  // The arc centre is scaled and padded like a point (0.5*3.5 + 0.5 = 2.25), while the radius is
  // only scaled (0.5*3.5 = 1.75).
  EXPECT_DOUBLE_EQ(own_arc.cx, 2.25);
  EXPECT_DOUBLE_EQ(own_arc.cy, 2.25);
  EXPECT_DOUBLE_EQ(own_arc.radius, 1.75);
  EXPECT_DOUBLE_EQ(own_arc.end, 360.0);
  const sym_draw_text& t = out.texts.at(0);
  EXPECT_DOUBLE_EQ(t.x, 11.0);  // text positions are not scaled
  EXPECT_DOUBLE_EQ(t.y, 22.0);
  EXPECT_EQ(t.align, 7);
  // No colour was set on the part, so 65280 is the value every primitive receives by default.
  EXPECT_EQ(t.colour, 65280);
}

TEST_F(SymDefObj, OuterBoxIsTheScaledLocalBoxWithAMarginAllRound) {
  Probe p;
  // The local box is 1 unit wide, so the outer box is 1*3.5 + 2*0.5 = 4.5.
  EXPECT_DOUBLE_EQ(p._width(), 4.5);
  EXPECT_DOUBLE_EQ(p._height(), 4.5);
  EXPECT_DOUBLE_EQ(p._half_width(), 2.25);
  sym_def::SetDrawingParameters();
  EXPECT_DOUBLE_EQ(g_draw_params.string_size, 12.526843235504654);
  EXPECT_DOUBLE_EQ(g_draw_params.gap, g_draw_params.margin);
  // After SetDrawingParameters the unit scale equals string_size (7 * 1.789549... = 12.526843...),
  // so _right is 1 scaled unit plus the margin on both sides.
  EXPECT_DOUBLE_EQ(p._right(), 12.526843235504654 + 2 * 1.789549033643522);
  EXPECT_NEAR(g_draw_params.margin / g_draw_params.unit_scale, 1.0 / 7.0, 1e-15);
}

TEST_F(SymDefObj, EmissionAppendsArcsLinesTextsWithTheCallersFlags) {
  Probe p;
  p.colour = 255;
  sym_draw_data out;
  out.lines.resize(3);  // earlier entries of other parts
  p._emit(&out, 0, 0, 1, 1);
  // The first_* and end_* fields form a half-open range of indices into the collector; the three
  // lines already present put this part's line at index 3.
  EXPECT_EQ(p.first_line, 3);
  EXPECT_EQ(p.end_line, 4);
  EXPECT_EQ(p.first_arc, 0);
  EXPECT_EQ(p.end_arc, 1);
  EXPECT_EQ(p.first_text, 0);
  EXPECT_EQ(p.end_text, 1);
  // The last two _emit arguments become the reversed and lower_side flags on every emitted line,
  // arc and text.
  for (const auto* flags : {&out.lines[3].reversed, &out.lines[3].lower_side, &out.arcs[0].reversed,
                            &out.arcs[0].lower_side, &out.texts[0].reversed, &out.texts[0].lower_side})
    EXPECT_EQ(*flags, 1);
  EXPECT_EQ(out.lines[3].colour, 255);
  EXPECT_EQ(out.arcs[0].colour, 255);
  EXPECT_EQ(out.texts[0].colour, 255);
}

TEST_F(SymDefObj, TranslateMovesOnlyTheLastEmission) {
  Probe p;
  sym_draw_data out;
  p._emit(&out, 0, 0, 0, 0);
  p._emit(&out, 100, 0, 0, 0);
  ASSERT_EQ(out.lines.size(), 2u);
  // Only the ranges recorded by the second emission are moved: 100.5 + 1 = 101.5, 4.0 + 2 = 6.0,
  // 102.25 + 1 = 103.25, and the text's y 2 + 2 = 4.
  p._translate(1, 2);
  EXPECT_DOUBLE_EQ(out.lines[0].x1, 0.5);
  EXPECT_DOUBLE_EQ(out.lines[1].x1, 101.5);
  EXPECT_DOUBLE_EQ(out.lines[1].y2, 6.0);
  EXPECT_DOUBLE_EQ(out.arcs[0].cx, 2.25);
  EXPECT_DOUBLE_EQ(out.arcs[1].cx, 103.25);
  EXPECT_DOUBLE_EQ(out.texts[1].y, 4.0);
  EXPECT_DOUBLE_EQ(p.emit_x, 100.0);  // the emission point stays
  // A collector emptied since then holds nothing of the part.
  out.clear();
  // The recorded ranges now lie past the end of the emptied collector, so this translate has
  // nothing to move.
  p._translate(1, 1);
  EXPECT_TRUE(out.lines.empty());
}

TEST_F(SymDefObj, PartFlagsAndValueReachEveryPrimitive) {
  Probe p;
  p.follow_offset = 0;
  p._set_value(37.9);
  sym_draw_data out;
  p._emit(&out, 0, 0, 0, 0);
  EXPECT_EQ(out.lines[0].follow_offset, 0);
  EXPECT_EQ(out.arcs[0].follow_offset, 0);
  EXPECT_EQ(out.texts[0].follow_offset, 0);
  // The value 37.9 becomes the text angle 37, with the fraction dropped.
  EXPECT_EQ(out.texts[0].angle, 37);
  Probe q;
  q._emit(&out, 0, 0, 0, 0);
  EXPECT_EQ(out.lines[1].follow_offset, 1);
  EXPECT_TRUE(q._is_present());
}

TEST_F(SymDefObj, LongTextsAreCutOnACharacterBoundary) {
  Probe p;
  // A GBK character takes two bytes, so 498 + 2 = 500 bytes would not fit in the 499 bytes a text
  // holds before its NUL, and the whole character is dropped.
  p.text = std::string(498, 'x') + "焊";  // the character would end at byte 500
  sym_draw_data out;
  p._emit(&out, 0, 0, 0, 0);
  EXPECT_EQ(std::string(out.texts[0].text), std::string(498, 'x'));
  p.text = std::string(497, 'x') + "焊";
  p._emit(&out, 0, 0, 0, 0);
  // Here 497 + 2 = 499 bytes fit, so the character is kept whole.
  EXPECT_EQ(std::strlen(out.texts[1].text), 499u);
}

}  // namespace
