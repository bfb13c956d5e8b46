// DXF import through the real Curvon_64.dll beside the program, aspect and copy-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "test_support.h"
#include "usersym/dxf_binding.h"

using namespace usersym_test;

namespace {

const std::string kDxf = DXF_FIXTURES;

std::string Dxf(const char* name) { return WinPath(kDxf + "/" + name); }

TEST(ImportDxf, MapsTheLargerExtentOntoOne) {
  for (const char* file : {"r12_gbk.dxf", "r2010_utf8.dxf"}) {
    SCOPED_TRACE(file);
    DrawingLibBinding binding;
    ASSERT_TRUE(binding.IsUsable());
    UserSymbol s;
    s.m_placement = 2;
    std::strcpy(s.m_name, "mine");
    ASSERT_TRUE(s.ImportDxf(Dxf(file).c_str(), binding));
    EXPECT_NE(binding.m_drawing, nullptr);

    // The 100 x 50 rectangle from (10, 20) becomes 0..1 x 0..0.5.
    ASSERT_EQ(s.m_lines.size(), 4u);
    const double ends[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 0.5}, {1, 0.5, 0, 0.5}, {0, 0.5, 0, 0}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(s.m_lines[i].x1, ends[i][0]);
      EXPECT_DOUBLE_EQ(s.m_lines[i].y1, ends[i][1]);
      EXPECT_DOUBLE_EQ(s.m_lines[i].x2, ends[i][2]);
      EXPECT_DOUBLE_EQ(s.m_lines[i].y2, ends[i][3]);
    }
    // Arcs first, then circles as full arcs.
    ASSERT_EQ(s.m_arcs.size(), 2u);
    EXPECT_DOUBLE_EQ(s.m_arcs[0].cx, 0.2);
    EXPECT_DOUBLE_EQ(s.m_arcs[0].cy, 0.2);
    EXPECT_DOUBLE_EQ(s.m_arcs[0].radius, 0.05);
    EXPECT_DOUBLE_EQ(s.m_arcs[0].start_angle, 0);
    EXPECT_DOUBLE_EQ(s.m_arcs[0].end_angle, 90);
    EXPECT_DOUBLE_EQ(s.m_arcs[1].cx, 0.5);
    EXPECT_DOUBLE_EQ(s.m_arcs[1].cy, 0.25);
    EXPECT_DOUBLE_EQ(s.m_arcs[1].radius, 0.1);
    EXPECT_DOUBLE_EQ(s.m_arcs[1].end_angle, 360);
    ASSERT_EQ(s.m_texts.size(), 1u);
    EXPECT_DOUBLE_EQ(s.m_texts[0].x, 0.1);
    EXPECT_DOUBLE_EQ(s.m_texts[0].y, 0.1);
    EXPECT_DOUBLE_EQ(s.m_texts[0].height, 0.05);
    EXPECT_FALSE(s.m_texts[0].replace);
    EXPECT_FALSE(s.m_texts[0].use_param);
    EXPECT_STREQ(s.m_texts[0].value, "");
    EXPECT_STREQ(s.m_texts[0].text, std::strcmp(file, "r12_gbk.dxf") == 0 ? "中文字" : "中文é");
    // Names and numbers stay; the script follows the new geometry.
    EXPECT_STREQ(s.m_name, "mine");
    EXPECT_EQ(s.m_placement, 2);
    EXPECT_EQ(std::string(s.m_script).rfind("line(0.000,0.000,1.000,0.000)\r\n", 0), 0u);
    EXPECT_NE(std::strstr(s.m_script, "arc(0.500,0.250,0.000,360.000,0.100)\r\n"), nullptr);
  }
}

// A 2 x 1 symbol a million units out keeps its shape: 0..1 x 0..0.5, the circle in its place.
// A rectangle drawn as one closed polyline comes in as its four lines.
TEST(ImportDxf, FarAwayAndPolylineSymbolsKeepTheirShape) {
  DrawingLibBinding binding;
  UserSymbol s;
  ASSERT_TRUE(s.ImportDxf(Dxf("far.dxf").c_str(), binding));
  ASSERT_EQ(s.m_lines.size(), 4u);
  const double ends[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 0.5}, {1, 0.5, 0, 0.5}, {0, 0.5, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.m_lines[i].x1, ends[i][0], 1e-9) << i;
    EXPECT_NEAR(s.m_lines[i].y1, ends[i][1], 1e-9) << i;
    EXPECT_NEAR(s.m_lines[i].x2, ends[i][2], 1e-9) << i;
    EXPECT_NEAR(s.m_lines[i].y2, ends[i][3], 1e-9) << i;
  }
  ASSERT_EQ(s.m_arcs.size(), 1u);
  EXPECT_NEAR(s.m_arcs[0].cx, 0.265, 1e-9);
  EXPECT_NEAR(s.m_arcs[0].cy, 0.235, 1e-9);
  EXPECT_NEAR(s.m_arcs[0].radius, 0.125, 1e-9);

  ASSERT_TRUE(s.ImportDxf(Dxf("rect_pline.dxf").c_str(), binding));
  ASSERT_EQ(s.m_lines.size(), 4u);
  EXPECT_TRUE(s.m_arcs.empty());
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(s.m_lines[i].x1, ends[i][0]) << i;
    EXPECT_DOUBLE_EQ(s.m_lines[i].y1, ends[i][1]) << i;
    EXPECT_DOUBLE_EQ(s.m_lines[i].x2, ends[i][2]) << i;
    EXPECT_DOUBLE_EQ(s.m_lines[i].y2, ends[i][3]) << i;
  }
}

// A drawing whose extent is beyond the largest double (-1e308 to 1e308) still fills the unit
// square.
TEST(ImportDxf, ExtentBeyondTheLargestDoubleFillsTheUnitSquare) {
  DrawingLibBinding binding;
  UserSymbol s;
  const std::string file = std::string(SUITE_SOURCE_DIR) + "/fuzz/corpus/dxf/extent_beyond_double.dxf";
  ASSERT_TRUE(s.ImportDxf(WinPath(file).c_str(), binding));
  ASSERT_EQ(s.m_lines.size(), 1u);
  EXPECT_DOUBLE_EQ(s.m_lines[0].x1, 0);
  EXPECT_DOUBLE_EQ(s.m_lines[0].x2, 1);
  EXPECT_DOUBLE_EQ(s.m_lines[0].y1, 0.5);
  EXPECT_DOUBLE_EQ(s.m_lines[0].y2, 0.5);
  ASSERT_EQ(s.m_arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].cx, 0.5);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].cy, 0.5);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].radius, 0.5);
}

bool InUnitSquare(double x, double y) { return x >= -1e-12 && x <= 1 + 1e-12 && y >= -1e-12 && y <= 1 + 1e-12; }

// Arcs and circles of a block inserted far out, where a radius is below the precision of the
// coordinates (1e20, 1.4e306) or near it (8.6e9), count in the extent as they are mapped: every
// element lies in the unit square and the larger extent is 1. ASCII and binary files alike.
TEST(ImportDxf, FarOutArcsOfInsertedBlocksLieInTheUnitSquare) {
  const std::string corpus = std::string(SUITE_SOURCE_DIR) + "/fuzz/corpus/dxf/";
  for (const std::string& file : {Dxf("far_block.dxf"), Dxf("far_block_bin.dxf"),
                                  WinPath(corpus + "binary_dxf_insert_arc_outside_unit_square.dxf"),
                                  WinPath(corpus + "binary_dxf_insert_arc_outside_unit_square_2.dxf")}) {
    SCOPED_TRACE(file);
    DrawingLibBinding binding;
    UserSymbol s;
    ASSERT_TRUE(s.ImportDxf(file.c_str(), binding));
    ASSERT_FALSE(s.m_arcs.empty());
    double max_x = 0, max_y = 0;
    for (const UserSymbolArc& a : s.m_arcs) {
      EXPECT_TRUE(InUnitSquare(a.cx - a.radius, a.cy - a.radius)) << a.cx << " " << a.cy << " " << a.radius;
      EXPECT_TRUE(InUnitSquare(a.cx + a.radius, a.cy + a.radius)) << a.cx << " " << a.cy << " " << a.radius;
      max_x = std::max(max_x, a.cx + a.radius);
      max_y = std::max(max_y, a.cy + a.radius);
    }
    for (const UserSymbolLine& l : s.m_lines) {
      EXPECT_TRUE(InUnitSquare(l.x1, l.y1) && InUnitSquare(l.x2, l.y2));
      max_x = std::max({max_x, l.x1, l.x2});
      max_y = std::max({max_y, l.y1, l.y2});
    }
    for (const UserSymbolText& t : s.m_texts) EXPECT_TRUE(InUnitSquare(t.x, t.y));
    EXPECT_NEAR(std::max(max_x, max_y), 1, 1e-12);
  }
  // The block drawn by ezdxf: both round things about one centre, the arc's circle filling the
  // square.
  for (const char* file : {"far_block.dxf", "far_block_bin.dxf"}) {
    DrawingLibBinding binding;
    UserSymbol s;
    ASSERT_TRUE(s.ImportDxf(Dxf(file).c_str(), binding));
    ASSERT_EQ(s.m_arcs.size(), 2u);
    for (const UserSymbolArc& a : s.m_arcs) {
      EXPECT_NEAR(a.cx, 0.5, 1e-12) << file;
      EXPECT_NEAR(a.cy, 0.5, 1e-12) << file;
    }
    EXPECT_NEAR(s.m_arcs[0].radius, 0.5, 1e-12) << file;
    EXPECT_NEAR(s.m_arcs[1].radius, 0.25, 1e-12) << file;
  }
}

// Each import reads into a new drawing; the one before is destroyed.
TEST(ImportDxf, ReplacesTheBindingsDrawing) {
  DrawingLibBinding binding;
  UserSymbol s;
  ASSERT_TRUE(s.ImportDxf(Dxf("r12_gbk.dxf").c_str(), binding));
  DRW_HANDLE first = binding.m_drawing;
  ASSERT_TRUE(s.ImportDxf(Dxf("r2010_utf8.dxf").c_str(), binding));
  EXPECT_NE(binding.m_drawing, first);
  EXPECT_EQ(binding.drwDestroy(first), FALSE);
  DrwEntityList list{};
  ASSERT_EQ(binding.drwExportEntities(binding.m_drawing, &list), TRUE);
  EXPECT_EQ(list.LineCount, 4);
  binding.drwExportEntitiesFree(binding.m_drawing, &list);
}

TEST(ImportDxf, CutsLongTextsOnACharacterBoundary) {
  DrawingLibBinding binding;
  UserSymbol s;
  ASSERT_TRUE(s.ImportDxf(Dxf("long_text.dxf").c_str(), binding));
  ASSERT_EQ(s.m_texts.size(), 1u);
  std::string expected;
  for (int i = 0; i < 249; ++i) expected += "字";
  EXPECT_EQ(std::string(s.m_texts[0].text), expected);
}

TEST(ImportDxf, RefusesTextsOnlyJunkAndMissingFiles) {
  DrawingLibBinding binding;
  UserSymbol s;
  s.ResetToNew();
  // A drawing of texts alone: refused, the geometry already emptied.
  EXPECT_FALSE(s.ImportDxf(Dxf("texts_only.dxf").c_str(), binding));
  EXPECT_TRUE(s.m_lines.empty() && s.m_arcs.empty() && s.m_texts.empty());
  // Not DXF, or no file: refused with the record unchanged.
  for (const char* bad : {"junk.dxf", "missing.dxf"}) {
    s.ResetToNew();
    EXPECT_FALSE(s.ImportDxf(Dxf(bad).c_str(), binding)) << bad;
    EXPECT_EQ(s.m_lines.size(), 1u) << bad;
    EXPECT_EQ(s.m_arcs.size(), 1u) << bad;
  }
}

UserSymbol OneByHalf() {
  UserSymbol s;
  s.m_lines = {{0, 0, 1, 0}, {1, 0, 1, 0.5}};
  s.m_arcs = {{0.5, 0.25, 0, 360, 0.25}};
  UserSymbolText t{};
  t.x = 0.25;
  t.y = 0.5;
  t.height = 0.1;
  std::strcpy(t.text, "T");
  s.m_texts = {t};
  s.m_arrow_x = 0.5;
  s.m_arrow_y = 0.5;
  s.m_scale = 7;
  s.m_placement = 2;
  std::strcpy(s.m_name, "sym");
  return s;
}

TEST(CopyOut, MovesTheArrowPositionToTheOrigin) {
  UserSymbol s = OneByHalf();
  UserSymbolResult r;
  r.m_lines.assign(5, UserSymbolLine{9, 9, 9, 9});
  r.m_arcs.assign(3, UserSymbolArc{});
  r.m_texts.assign(2, UserSymbolText{});
  r.m_name = "old";
  ASSERT_TRUE(s.CopyOut(r));
  EXPECT_DOUBLE_EQ(s.m_aspect, 2.0);
  ASSERT_EQ(r.m_lines.size(), 2u);
  ASSERT_EQ(r.m_arcs.size(), 1u);
  ASSERT_EQ(r.m_texts.size(), 1u);
  EXPECT_DOUBLE_EQ(r.m_lines[0].x1, -0.5);
  EXPECT_DOUBLE_EQ(r.m_lines[0].y1, -0.25);
  EXPECT_DOUBLE_EQ(r.m_lines[1].x2, 0.5);
  EXPECT_DOUBLE_EQ(r.m_lines[1].y2, 0.25);
  EXPECT_DOUBLE_EQ(r.m_arcs[0].cx, 0.0);
  EXPECT_DOUBLE_EQ(r.m_arcs[0].cy, 0.0);
  EXPECT_DOUBLE_EQ(r.m_arcs[0].radius, 0.25);
  EXPECT_DOUBLE_EQ(r.m_arcs[0].end_angle, 360);
  EXPECT_DOUBLE_EQ(r.m_texts[0].x, -0.25);
  EXPECT_DOUBLE_EQ(r.m_texts[0].y, 0.25);
  EXPECT_DOUBLE_EQ(r.m_texts[0].height, 0.1);
  EXPECT_EQ(r.m_name, "sym");
  EXPECT_DOUBLE_EQ(r.m_scale, 7);
  EXPECT_EQ(r.m_placement, 2);
  // The record keeps its own coordinates.
  EXPECT_DOUBLE_EQ(s.m_lines[0].x1, 0);
  EXPECT_DOUBLE_EQ(s.m_texts[0].y, 0.5);
}

TEST(CopyOut, SymbolWithoutHeightIsNotMovedUpOrDown) {
  struct Case {
    const char* what;
    std::vector<UserSymbolLine> lines;
    double aspect;
  };
  const Case cases[] = {
      {"horizontal line", {{0, 0.3, 1, 0.3}}, 0}, {"point", {{0.2, 0.2, 0.2, 0.2}}, 0}, {"empty", {}, 0}};
  for (const auto& c : cases) {
    UserSymbol s;
    s.m_lines = c.lines;
    s.m_arrow_x = 0.5;
    s.m_arrow_y = 0.5;
    UserSymbolResult r;
    ASSERT_TRUE(s.CopyOut(r));
    EXPECT_DOUBLE_EQ(s.m_aspect, c.aspect) << c.what;
    for (const auto& l : r.m_lines) {
      EXPECT_DOUBLE_EQ(l.y1, c.lines[0].y1) << c.what;
      EXPECT_DOUBLE_EQ(l.x1, c.lines[0].x1 - 0.5) << c.what;
    }
  }
}

}  // namespace
