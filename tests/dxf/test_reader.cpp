// What the library reads from DXF drawings, compared with what ezdxf says they show.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "curvon_fixture.h"

namespace {

using nlohmann::json;

constexpr double kTol = 1e-7;

struct Pt {
  double x, y;
};

bool Near(Pt a, Pt b, double tol = kTol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }
Pt P(const json& j) { return {j[0].get<double>(), j[1].get<double>()}; }
Pt P(DrwPoint p) { return {p.x, p.y}; }
Pt OnCircle(DrwPoint c, double r, double deg) {
  return {c.x + r * std::cos(deg * M_PI / 180), c.y + r * std::sin(deg * M_PI / 180)};
}

// Distance from p to the chain of segments through the points.
double DistanceToChain(Pt p, const std::vector<Pt>& chain) {
  double best = INFINITY;
  for (size_t i = 1; i < chain.size(); ++i) {
    const Pt a = chain[i - 1], b = chain[i];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

json Oracle() {
  std::ifstream f(kFixtures + "/expected.json");
  return json::parse(f);
}

class Reader : public Curvon {
 protected:
  DrwEntityList Export() {
    DrwEntityList list{};
    EXPECT_EQ(drwExportEntities(h_, &list), TRUE);
    return list;
  }
};

// Every line, arc, circle and text ezdxf sees is there once; lines that are not ezdxf's lines
// lie on ezdxf's curves (ellipses, splines, circles seen at a slant) and reach both their ends;
// nothing else is there.
void CompareWithOracle(const DrwEntityList& got, const json& want) {
  std::vector<bool> line_used(got.LineCount), arc_used(got.ArcCount), circle_used(got.CircleCount),
      text_used(got.TextCount);
  for (const auto& l : want["lines"]) {
    const Pt a{l[0].get<double>(), l[1].get<double>()}, b{l[2].get<double>(), l[3].get<double>()};
    bool found = false;
    for (int i = 0; i < got.LineCount && !found; ++i) {
      const Pt p0 = P(got.Lines[i]->Point0), p1 = P(got.Lines[i]->Point1);
      if (!line_used[i] && ((Near(p0, a) && Near(p1, b)) || (Near(p0, b) && Near(p1, a)))) found = line_used[i] = true;
    }
    EXPECT_TRUE(found) << "line " << l;
  }
  for (const auto& a : want["arcs"]) {
    const Pt e0 = P(a["ends"][0]), e1 = P(a["ends"][1]), mid = P(a["mid"]);
    bool found = false;
    for (int i = 0; i < got.ArcCount && !found; ++i) {
      const DrwArcData& g = *got.Arcs[i];
      double sweep = std::fmod(g.EndAngle - g.StartAngle, 360.0);
      if (sweep <= 0) sweep += 360;
      const Pt s = OnCircle(g.Center, g.Radius, g.StartAngle), e = OnCircle(g.Center, g.Radius, g.EndAngle);
      const Pt m = OnCircle(g.Center, g.Radius, g.StartAngle + sweep / 2);
      if (!arc_used[i] && Near(P(g.Center), P(a["center"])) && std::fabs(g.Radius - a["radius"].get<double>()) < kTol &&
          ((Near(s, e0) && Near(e, e1)) || (Near(s, e1) && Near(e, e0))) && Near(m, mid))
        found = arc_used[i] = true;
    }
    EXPECT_TRUE(found) << "arc " << a;
  }
  for (const auto& c : want["circles"]) {
    bool found = false;
    for (int i = 0; i < got.CircleCount && !found; ++i)
      if (!circle_used[i] && Near(P(got.Circles[i]->Center), {c[0].get<double>(), c[1].get<double>()}) &&
          std::fabs(got.Circles[i]->Radius - c[2].get<double>()) < kTol)
        found = circle_used[i] = true;
    EXPECT_TRUE(found) << "circle " << c;
  }
  for (const auto& t : want["texts"]) {
    bool found = false;
    for (int i = 0; i < got.TextCount && !found; ++i)
      if (!text_used[i] && Near(P(got.Texts[i]->Point), P(t["point"])) &&
          std::fabs(got.Texts[i]->Height - t["height"].get<double>()) < kTol && t["text"] == got.Texts[i]->Text)
        found = text_used[i] = true;
    EXPECT_TRUE(found) << "text " << t;
  }
  std::vector<std::vector<Pt>> curves;
  for (const auto& c : want["curves"]) {
    curves.emplace_back();
    for (const auto& p : c) curves.back().push_back(P(p));
  }
  std::vector<Pt> ends;
  for (int i = 0; i < got.LineCount; ++i) {
    if (line_used[i]) continue;
    for (DrwPoint end : {got.Lines[i]->Point0, got.Lines[i]->Point1}) {
      double best = INFINITY;
      for (const auto& chain : curves) best = std::fmin(best, DistanceToChain(P(end), chain));
      EXPECT_LT(best, 1e-4) << "line end (" << end.x << ", " << end.y << ") on no curve";
      ends.push_back(P(end));
    }
  }
  for (const auto& chain : curves)
    for (Pt end : {chain.front(), chain.back()}) {
      bool reached = false;
      for (Pt p : ends) reached = reached || Near(p, end, 1e-6);
      EXPECT_TRUE(reached) << "curve end (" << end.x << ", " << end.y << ") not reached";
    }
  for (int i = 0; i < got.ArcCount; ++i) EXPECT_TRUE(arc_used[i]) << "extra arc " << i;
  for (int i = 0; i < got.CircleCount; ++i) EXPECT_TRUE(circle_used[i]) << "extra circle " << i;
  for (int i = 0; i < got.TextCount; ++i) EXPECT_TRUE(text_used[i]) << "extra text " << got.Texts[i]->Text;
}

// Mirrored entities (extrusion 0, 0, -1), polylines with bulges, nested, mirrored and arrayed
// blocks, blocks that insert themselves or are missing, binary files of both kinds, unequal
// scales, ellipses, splines and coordinates a million units out.
TEST_F(Reader, DrawsWhatEzdxfSees) {
  const json oracle = Oracle();
  for (const auto& [file, want] : oracle.items()) {
    if (!want.contains("lines")) continue;
    SCOPED_TRACE(file);
    ASSERT_EQ(Load(file), TRUE);
    DrwEntityList got = Export();
    CompareWithOracle(got, want);
    drwExportEntitiesFree(h_, &got);
  }
}

// After a mirror, a circle and a quarter arc at (10, 5) are at (-10, 5), the arc from 90 to 180.
TEST_F(Reader, MirroredArcsRunTheOtherWay) {
  for (const char* file : {"mirrored.dxf", "mirrored_r12.dxf"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Load(file), TRUE);
    DrwEntityList got = Export();
    ASSERT_EQ(got.CircleCount, 1);
    EXPECT_DOUBLE_EQ(got.Circles[0]->Center.x, -10);
    EXPECT_DOUBLE_EQ(got.Circles[0]->Center.y, 5);
    ASSERT_GE(got.ArcCount, 1);
    EXPECT_DOUBLE_EQ(got.Arcs[0]->Center.x, -10);
    EXPECT_DOUBLE_EQ(got.Arcs[0]->StartAngle, 90);
    EXPECT_DOUBLE_EQ(got.Arcs[0]->EndAngle, 180);
    ASSERT_EQ(got.TextCount, 1);
    EXPECT_DOUBLE_EQ(got.Texts[0]->Point.x, -3);
    drwExportEntitiesFree(h_, &got);
  }
}

// Whatever follows the EOF group is not read: Ctrl-Z, CR LF Ctrl-Z, blank lines.
TEST_F(Reader, AnythingAfterEofIsIgnored) {
  std::ifstream in(kFixtures + "/r12_gbk.dxf", std::ios::binary);
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(whole.substr(whole.size() - 4), "EOF\n");
  whole.pop_back();
  const std::string out = std::string(SUITE_BINARY_DIR) + "/tests/dxf/tail_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf";
  for (const char* tail : {"\x1a", "\r\n\x1a", "\n\n\n", "\r\n\r\n\r\n", "\n\x1a\x1a", "\n999\ntrailing\n"}) {
    std::ofstream(out, std::ios::binary | std::ios::trunc) << whole << tail;
    ASSERT_EQ(drwLoadDataFromFile(h_, 0, 0, out.c_str(), nullptr), TRUE) << testing::PrintToString(tail);
    DrwEntityList got = Export();
    EXPECT_EQ(got.LineCount, 4);
    EXPECT_EQ(got.TextCount, 1);
    drwExportEntitiesFree(h_, &got);
  }
}

// MTEXT: one text a paragraph with the formatting codes taken out (as ezdxf takes them out),
// placed by its attachment point and line spacing.
TEST_F(Reader, MTextParagraphsArePlainTexts) {
  ASSERT_EQ(Load("mtext.dxf"), TRUE);
  DrwEntityList got = Export();
  const json plain = Oracle()["mtext.dxf"]["plain"];
  std::vector<std::string> want;
  for (const auto& mtext : plain)
    for (const auto& line : mtext) want.push_back(line);
  ASSERT_EQ(got.TextCount, static_cast<int>(want.size()));
  for (int i = 0; i < got.TextCount; ++i) EXPECT_EQ(got.Texts[i]->Text, want[i]) << i;
  // Top left at (2, 20), height 2: baselines one height down, then 5/3 of it apart.
  const double top[][2] = {{2, 18}, {2, 18 - 10.0 / 3}, {2, 18 - 20.0 / 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(got.Texts[i]->Point.x, top[i][0], kTol) << i;
    EXPECT_NEAR(got.Texts[i]->Point.y, top[i][1], kTol) << i;
    EXPECT_DOUBLE_EQ(got.Texts[i]->Height, 2);
  }
  // Bottom left at (2, 50), height 3, spacing 1.5: the last baseline on the point.
  EXPECT_NEAR(got.Texts[3]->Point.y, 57.5, kTol);
  EXPECT_NEAR(got.Texts[4]->Point.y, 50, kTol);
  drwExportEntitiesFree(h_, &got);
}

// Off and frozen layers, invisible entities and blocks inserted on an off layer are not drawn;
// solids are drawn as their outlines.
TEST_F(Reader, HiddenEntitiesAreLeftOutSolidsOutlined) {
  ASSERT_EQ(Load("layers.dxf"), TRUE);
  DrwEntityList got = Export();
  EXPECT_EQ(got.CircleCount, 0);
  const double want[][4] = {{0, 0, 1, 0},   {0, 20, 2, 20}, {10, 0, 14, 0}, {14, 0, 14, 3}, {14, 3, 10, 3},
                            {10, 3, 10, 0}, {20, 0, 24, 0}, {24, 0, 22, 3}, {22, 3, 20, 0}};
  ASSERT_EQ(got.LineCount, 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(got.Lines[i]->Point0.x, want[i][0]) << i;
    EXPECT_DOUBLE_EQ(got.Lines[i]->Point0.y, want[i][1]) << i;
    EXPECT_DOUBLE_EQ(got.Lines[i]->Point1.x, want[i][2]) << i;
    EXPECT_DOUBLE_EQ(got.Lines[i]->Point1.y, want[i][3]) << i;
  }
  drwExportEntitiesFree(h_, &got);
}

// Blocks that would draw a billion lines or walk a billion array places, and a spline of
// 320000 lines, are refused.
TEST_F(Reader, ExplodingDrawingsAreRefused) {
  ASSERT_EQ(Load("r12_gbk.dxf"), TRUE);
  for (const char* file : {"nested_bomb.dxf", "array_bomb.dxf", "spline_bomb.dxf"})
    EXPECT_EQ(Load(file), FALSE) << file;
  DrwEntityList got = Export();
  EXPECT_EQ(got.LineCount, 4);
  drwExportEntitiesFree(h_, &got);
}

}  // namespace
