// Whole weld symbols from weld records: where each part lands along and across the reference
// line, the mirror step of a leader on the right, and the mended cases (tail texts of line
// breaks, the all-around circle without a flag on the right, numbers outside their tables).
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parts_fixture.h"
#include "symbols/sym_def_manager.h"

namespace symtest {
namespace {

using namespace sym_def;

constexpr double kEps = 1e-9;

// Lowest and highest y of an arc swept counter-clockwise from start to end.
std::pair<double, double> ArcYRange(const sym_draw_arc& a) {
  const double pi = std::acos(-1.0);
  double lo = std::min(a.cy + a.radius * std::sin(a.start * pi / 180), a.cy + a.radius * std::sin(a.end * pi / 180));
  double hi = std::max(a.cy + a.radius * std::sin(a.start * pi / 180), a.cy + a.radius * std::sin(a.end * pi / 180));
  const double sweep = a.end - a.start >= 360 ? 360 : std::fmod(std::fmod(a.end - a.start, 360) + 360, 360);
  const auto crosses = [&](double angle) { return std::fmod(std::fmod(angle - a.start, 360) + 360, 360) <= sweep; };
  if (crosses(90)) hi = a.cy + a.radius;
  if (crosses(270)) lo = a.cy - a.radius;
  return {lo, hi};
}

// The records of the whole-symbol checks: the named ones and every base type.
std::vector<WeldRecordCase> Records() {
  std::vector<WeldRecordCase> cases = NamedWeldRecords();
  // Every base type on both sides with an auxiliary symbol and texts, in the first layer; plain
  // neighbours above it.
  static const char* const kNames[] = {"base 1",  "base 2",  "base 3",  "base 4",  "base 5",  "base 6",
                                       "base 7",  "base 8",  "base 9",  "base 10", "base 11", "base 12",
                                       "base 13", "base 14", "base 15", "base 16", "base 17", "base 18",
                                       "base 19", "base 20", "base 21", "base 22"};
  for (int n = 1; n <= 22; ++n) {
    cases.push_back({kNames[n - 1], [n](hf_record& r) {
                       r.xuxian = n % 3;
                       r.zhouwei = n % 2;
                       r.xianchang = (n / 2) % 2;
                       r.weibu = n % 3;
                       SetRecordText(r.weibu_text, "T");
                       SetLayerSide(r.layers[0], true, n, n % 6, "l", "t", "r");
                       SetLayerSide(r.layers[0], false, n, (n + 3) % 6, "L", "T", "R");
                       SetLayerSide(r.layers[1], true, 1, 0, "", "", "");
                       SetLayerSide(r.layers[1], false, 19, 0, "", "", "");
                       r.layers[0].sanmian_up = n % 5;
                       r.layers[0].sanmian_down = (n + 1) % 5;
                     }});
  }
  return cases;
}

struct Built {
  hf_record record;
  std::unique_ptr<sym_def_manager> manager = std::make_unique<sym_def_manager>();
};

// Fill, layout and, when asked, the mirror step.
Built Build(const hf_record& record, bool mirror = true) {
  Built b;
  b.record = record;
  b.manager->_fill(b.record);
  b.manager->_layout();
  if (mirror) b.manager->_mirror();
  return b;
}

hf_record RecordOf(const WeldRecordCase& c, int leader) {
  hf_record r = BlankWeldRecord();
  c.fill(r);
  r.leader_side = leader;
  return r;
}

// Index ranges of the parts that sit centred on the line (circle, Z mark, tail and its text).
struct Ranges {
  std::vector<std::pair<int, int>> lines, arcs, texts;
  void Add(const sym_def_obj& p) {
    lines.push_back({p.first_line, p.end_line});
    arcs.push_back({p.first_arc, p.end_arc});
    texts.push_back({p.first_text, p.end_text});
  }
  static bool In(const std::vector<std::pair<int, int>>& r, int i) {
    for (const auto& [first, end] : r)
      if (i >= first && i < end) return true;
    return false;
  }
};

Ranges OnTheLine(sym_def_manager& m) {
  Ranges r;
  if (m.all_around->_is_present()) r.Add(*m.all_around);
  if (m.staggered_mark->_is_present()) r.Add(*m.staggered_mark);
  r.Add(*m.tail);
  for (auto& line : m.tail_texts->children) r.Add(*line);
  return r;
}

using WeldSymbols = PartsSession;

TEST_F(WeldSymbols, SidesStayOnTheirSideOfTheLineAndBasesShareOneAxis) {
  for (const WeldRecordCase& c : Records()) {
    for (int leader : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (leader ? ", leader right" : ", leader left"));
      Built b = Build(RecordOf(c, leader));
      sym_def_manager& m = *b.manager;
      const Ranges exempt = OnTheLine(m);
      const int reference = m.tail->end_line;  // the reference lines come after every part
      for (int i = 0; i < reference; ++i) {
        const sym_draw_line& l = m.collector.lines[i];
        if (Ranges::In(exempt.lines, i)) continue;
        if (l.lower_side)
          EXPECT_LE(std::max(l.y1, l.y2), kEps) << "line " << i;
        else
          EXPECT_GE(std::min(l.y1, l.y2), -kEps) << "line " << i;
      }
      for (int i = 0; i < static_cast<int>(m.collector.arcs.size()); ++i) {
        if (Ranges::In(exempt.arcs, i)) continue;
        const auto [lo, hi] = ArcYRange(m.collector.arcs[i]);
        if (m.collector.arcs[i].lower_side)
          EXPECT_LE(hi, kEps) << "arc " << i;
        else
          EXPECT_GE(lo, -kEps) << "arc " << i;
      }
      for (int i = 0; i < static_cast<int>(m.collector.texts.size()); ++i) {
        if (Ranges::In(exempt.texts, i)) continue;
        const sym_draw_text& t = m.collector.texts[i];
        if (t.lower_side)
          EXPECT_LE(t.y + t.text_height, kEps) << "text " << i;
        else
          EXPECT_GE(t.y, -kEps) << "text " << i;
      }
      // Every base symbol, upper and lower, on one vertical axis.
      std::vector<double> axes;
      for (auto* column : {m.upper_sides.get(), m.lower_sides.get()})
        for (auto& child : column->children) {
          auto* side = static_cast<sym_def_obj_set*>(child.get());
          axes.push_back(side->base->emit_x + side->base->_width() * 0.5);
        }
      for (double axis : axes) EXPECT_NEAR(axis, axes.front(), kEps);
    }
  }
}

TEST_F(WeldSymbols, ReferenceLineRunsFromTheJunctionToTheTailsPoint) {
  const double m = g_draw_params.margin, gap = g_draw_params.gap;
  for (const WeldRecordCase& c : Records()) {
    for (int leader : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (leader ? ", leader right" : ", leader left"));
      Built b = Build(RecordOf(c, leader));
      sym_def_manager& mgr = *b.manager;
      // The line ends one margin after the running x where the tail stands.
      EXPECT_NEAR(mgr.ref_end_x, mgr.tail->emit_x + m, kEps);
      const sym_draw_line& solid = mgr.collector.lines.at(mgr.tail->end_line);
      const double start = leader ? -mgr.ref_end_x : 0.0, end = leader ? 0.0 : mgr.ref_end_x;
      EXPECT_NEAR(solid.x1, start, kEps);
      EXPECT_NEAR(solid.x2, end, kEps);
      EXPECT_EQ(solid.y1, 0.0);
      // The dashes, at the gap on the side the record says.
      const int dashes = static_cast<int>(mgr.collector.lines.size()) - mgr.tail->end_line - 1;
      if (b.record.xuxian == 2) {
        EXPECT_EQ(dashes, 0);
      }
      for (int i = mgr.tail->end_line + 1; i < static_cast<int>(mgr.collector.lines.size()); ++i) {
        const sym_draw_line& d = mgr.collector.lines[i];
        EXPECT_EQ(d.y1, b.record.xuxian == 0 ? gap : -gap);
        EXPECT_GE(std::min(d.x1, d.x2), start - kEps);
        EXPECT_LE(std::max(d.x1, d.x2), end + kEps);
      }
      // The tail's fork meets at the line's far end.
      if (b.record.weibu != 0) {
        const sym_draw_line& fork = mgr.collector.lines.at(mgr.tail->first_line);
        EXPECT_NEAR(fork.x2, leader ? -mgr.ref_end_x : mgr.ref_end_x, kEps);
        EXPECT_NEAR(fork.y2, 0.0, kEps);
      }
    }
  }
}

// What a right-hand leader does to each primitive of the left-hand layout: the flag, circle and
// tail turn about the junction; the rest moves left by the line's end and the offset b.
TEST_F(WeldSymbols, RightLeaderFollowsTheMirrorStep) {
  const double us = g_draw_params.unit_scale, m = g_draw_params.margin;
  for (const WeldRecordCase& c : Records()) {
    SCOPED_TRACE(c.name);
    Built left = Build(RecordOf(c, 0));
    Built right = Build(RecordOf(c, 1));
    sym_def_manager& L = *left.manager;
    sym_def_manager& R = *right.manager;
    ASSERT_EQ(L.collector.lines.size(), R.collector.lines.size());
    ASSERT_EQ(L.collector.arcs.size(), R.collector.arcs.size());
    ASSERT_EQ(L.collector.texts.size(), R.collector.texts.size());
    EXPECT_EQ(L.ref_end_x, R.ref_end_x);
    const double end = R.ref_end_x;
    const double b = R.site_flag->_is_present()    ? 1.5 * us + 2 * m
                     : R.all_around->_is_present() ? (us + 2 * m) + 1.5 - m
                                                   : 0.2;
    Ranges turned;  // turned about the junction
    if (R.site_flag->_is_present()) turned.Add(*R.site_flag);
    turned.Add(*R.tail);
    for (auto& line : R.tail_texts->children) turned.Add(*line);
    Ranges circle;
    if (R.all_around->_is_present()) circle.Add(*R.all_around);
    const int reference = R.tail->end_line;

    for (std::size_t i = 0; i < L.collector.lines.size(); ++i) {
      const sym_draw_line &l = L.collector.lines[i], &r = R.collector.lines[i];
      EXPECT_EQ(r.y1, l.y1);
      EXPECT_EQ(r.y2, l.y2);
      double want1 = l.x1 - end - b, want2 = l.x2 - end - b;
      if (Ranges::In(circle.lines, i)) {
        want1 = l.x1;  // turned on both sides
        want2 = l.x2;
      } else if (Ranges::In(turned.lines, i)) {
        want1 = -l.x1;
        want2 = -l.x2;
      } else if (static_cast<int>(i) >= reference) {
        want1 = l.x1 - end;  // the reference lines do not follow the offset
        want2 = l.x2 - end;
      }
      EXPECT_NEAR(r.x1, want1, kEps) << "line " << i;
      EXPECT_NEAR(r.x2, want2, kEps) << "line " << i;
    }
    for (std::size_t i = 0; i < L.collector.arcs.size(); ++i) {
      const sym_draw_arc &l = L.collector.arcs[i], &r = R.collector.arcs[i];
      const double want = Ranges::In(circle.arcs, i) ? l.cx : l.cx - end - b;
      EXPECT_NEAR(r.cx, want, kEps) << "arc " << i;
      EXPECT_EQ(r.cy, l.cy);
      EXPECT_EQ(r.start, l.start);
      EXPECT_EQ(r.end, l.end);
    }
    for (std::size_t i = 0; i < L.collector.texts.size(); ++i) {
      const sym_draw_text &l = L.collector.texts[i], &r = R.collector.texts[i];
      EXPECT_EQ(r.y, l.y);
      if (Ranges::In(turned.texts, i)) {
        EXPECT_NEAR(r.x, -l.x, kEps) << "text " << i;
        EXPECT_EQ(r.align, l.align + 2) << "text " << i;  // bottom left turns bottom right
      } else {
        EXPECT_NEAR(r.x, l.x - end - b, kEps) << "text " << i;
        EXPECT_EQ(r.align, l.align);
      }
    }
  }
}

TEST_F(WeldSymbols, LowerSideIsMirroredBelowTheLine) {
  hf_record r = BlankWeldRecord();
  r.xuxian = 1;
  SetLayerSide(r.layers[0], false, 16, 0, "", "K", "");
  Built unmirrored = Build(r, false);
  Built mirrored = Build(r);
  const sym_draw_data &a = unmirrored.manager->collector, &b = mirrored.manager->collector;
  ASSERT_EQ(a.arcs.size(), 2u);
  EXPECT_EQ(b.arcs[0].cy, -a.arcs[0].cy);
  EXPECT_EQ(b.arcs[0].start, -a.arcs[0].end);  // 0..180 becomes -180..0: the lower half
  EXPECT_EQ(b.arcs[0].end, -a.arcs[0].start);
  ASSERT_EQ(a.texts.size(), 1u);
  EXPECT_EQ(b.texts[0].y, -a.texts[0].y - a.texts[0].text_height);
  EXPECT_EQ(b.texts[0].align, 1);
}

TEST_F(WeldSymbols, EmptyRecordIsOneReferenceLine) {
  Built b = Build(BlankWeldRecord());
  const sym_draw_data& d = b.manager->collector;
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_TRUE(d.arcs.empty());
  EXPECT_TRUE(d.texts.empty());
  EXPECT_EQ(d.lines[0].x1, 0.0);
  EXPECT_NEAR(d.lines[0].x2, g_draw_params.margin + 1.5, kEps);
}

TEST_F(WeldSymbols, DashesAreFixedLengthsWithARestAtTheEnd) {
  sym_def_manager m;
  m._draw_reference_line(0, 10, true, 1.0);
  ASSERT_EQ(m.collector.lines.size(), 4u);
  const double want[][2] = {{0, 10}, {0, 3.15}, {4.2, 7.35}, {8.4, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(m.collector.lines[i].x1, want[i][0], kEps) << i;
    EXPECT_NEAR(m.collector.lines[i].x2, want[i][1], kEps) << i;
    EXPECT_EQ(m.collector.lines[i].y1, i == 0 ? 0.0 : 1.0);
    EXPECT_EQ(m.collector.lines[i].follow_offset, 0);
  }
  EXPECT_EQ(m.ref_start_x, 0.0);
  EXPECT_EQ(m.ref_end_x, 10.0);
}

TEST_F(WeldSymbols, DashedLineAboveLiftsTheUpperSideAndTheFlag) {
  const double gap = g_draw_params.gap, us = g_draw_params.unit_scale;
  for (int xuxian : {0, 1, 2}) {
    SCOPED_TRACE(xuxian);
    hf_record r = BlankWeldRecord();
    r.xuxian = xuxian;
    r.xianchang = 1;
    r.jiaocuo = 1;
    SetLayerSide(r.layers[0], true, 1, 0, "", "", "");
    SetLayerSide(r.layers[0], false, 1, 0, "", "", "");
    SetRecordText(r.layers[0].jiaocuo_up_text, "(1)");
    SetRecordText(r.layers[0].jiaocuo_down_text, "(2)");
    Built b = Build(r);
    sym_def_manager& mgr = *b.manager;
    const double up = xuxian == 0 ? gap : 0.0, down = xuxian == 1 ? gap : 0.0;
    EXPECT_EQ(mgr.upper_sides->children[0]->emit_y, up);
    EXPECT_EQ(mgr.lower_sides->children[0]->emit_y, down);
    EXPECT_NEAR(mgr.upper_staggered_texts->children[0]->emit_y, up, kEps);
    EXPECT_NEAR(mgr.lower_staggered_texts->children[0]->emit_y, down, kEps);
    // The flag's pole reaches the solid line; the flag stands on the dashed line above.
    const sym_draw_line& pole = mgr.collector.lines[mgr.site_flag->first_line];
    EXPECT_NEAR(pole.y1, 0.0, kEps);
    EXPECT_NEAR(pole.y2, up + 1.5 * us + g_draw_params.margin, kEps);
    EXPECT_NEAR(pole.x1, 0.0, kEps);
    // The lower base's legs start one gap below the line (base 1: vertical lines from y 0).
    const auto* lower = static_cast<sym_def_obj_set*>(mgr.lower_sides->children[0].get());
    const sym_draw_line& leg = mgr.collector.lines[lower->base->first_line];
    EXPECT_NEAR(std::max(leg.y1, leg.y2), -down, kEps);
    // The Z mark stays centred on the solid line.
    EXPECT_NEAR(mgr.staggered_mark->emit_y, -mgr.staggered_mark->_height() * 0.5, kEps);
  }
}

TEST_F(WeldSymbols, ColumnsFollowEachOtherAlongTheLine) {
  const double us = g_draw_params.unit_scale, m = g_draw_params.margin;
  hf_record r = BlankWeldRecord();
  r.xianchang = 1;
  r.jiaocuo = 1;
  SetLayerSide(r.layers[0], true, 2, 0, "WWWWWW", "", "");
  SetLayerSide(r.layers[0], false, 2, 0, "", "", "xxxxxxxxxxxxxxx");
  r.layers[0].sanmian_down = 1;  // only the lower column has a mark
  r.layers[0].sanmian_up = 0;
  SetRecordText(r.layers[0].jiaocuo_up_text, "(1)");
  Built b = Build(r, false);
  sym_def_manager& mgr = *b.manager;
  EXPECT_EQ(mgr.upper_three_sided->children.size(), 0u);
  ASSERT_EQ(mgr.lower_three_sided->children.size(), 1u);
  const double flag_w = 1.5 * us + 2 * m;
  const double t0 = flag_w + 1.5;
  EXPECT_NEAR(mgr.lower_three_sided->emit_x, t0, kEps);
  const double t1 = t0 + mgr.lower_three_sided->_width();
  auto* upper = static_cast<sym_def_obj_set*>(mgr.upper_sides->children[0].get());
  auto* lower = static_cast<sym_def_obj_set*>(mgr.lower_sides->children[0].get());
  const double h = std::max(upper->_half_width(), lower->_half_width());
  EXPECT_NEAR(upper->base->emit_x + upper->base->_width() * 0.5, t1 + h, kEps);
  const double right_half = std::max(upper->_width() - upper->_half_width(), lower->_width() - lower->_half_width());
  EXPECT_NEAR(mgr.staggered_mark->emit_x, t1 + h + right_half + 0.5, kEps);
  EXPECT_NEAR(mgr.upper_staggered_texts->emit_x, mgr.staggered_mark->emit_x + mgr.staggered_mark->_width(), kEps);
  EXPECT_NEAR(mgr.tail->emit_x, mgr.upper_staggered_texts->emit_x + mgr.upper_staggered_texts->_width(), kEps);
}

TEST_F(WeldSymbols, MarksAndStaggeredTextsStopAtTheFirstLayerWithout) {
  hf_record r = BlankWeldRecord();
  r.jiaocuo = 1;
  for (hf_layer& l : r.layers) {
    SetLayerSide(l, true, 1, 0, "", "", "");
    SetLayerSide(l, false, 1, 0, "", "", "");
    l.sanmian_up = 1;
    l.sanmian_down = 1;
  }
  r.layers[0].sanmian_up = 0;  // no upper mark on layer 1: none at all
  r.layers[1].sanmian_down = 0;
  SetRecordText(r.layers[0].jiaocuo_up_text, "(1)");
  SetRecordText(r.layers[2].jiaocuo_up_text, "(3)");  // after an empty one: not drawn
  Built b = Build(r);
  sym_def_manager& m = *b.manager;
  EXPECT_EQ(m.upper_three_sided->children.size(), 0u);
  EXPECT_EQ(m.lower_three_sided->children.size(), 1u);
  EXPECT_EQ(m.upper_staggered_texts->children.size(), 1u);
  EXPECT_EQ(m.lower_staggered_texts->children.size(), 0u);
  EXPECT_EQ(m.upper_sides->children.size(), 3u);
  // The lower mark and the upper staggered text stand at the height of the first layer's sides.
  EXPECT_NEAR(m.collector.lines[m.lower_three_sided->children[0]->first_line].y1,
              -(m.lower_sides->children[0]->emit_y + g_draw_params.margin), kEps);
  EXPECT_NEAR(m.collector.texts[m.upper_staggered_texts->children[0]->first_text].y,
              m.upper_sides->children[0]->emit_y + g_draw_params.margin, kEps);
}

TEST_F(WeldSymbols, StaggeredTextsNeedTheZMark) {
  hf_record r = BlankWeldRecord();
  SetRecordText(r.layers[0].jiaocuo_up_text, "(1)");
  Built b = Build(r);
  EXPECT_EQ(b.manager->upper_staggered_texts->children.size(), 1u);
  EXPECT_TRUE(b.manager->collector.texts.empty());
}

TEST_F(WeldSymbols, TailTextLinesStackWithTheFirstOnTop) {
  const struct {
    const char* text;
    std::vector<std::string> lines;  // top to bottom
  } cases[] = {
      {"A\nB", {"A", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"\r\n", {}},
      {"\n\n", {}},
      {"A\n", {"A"}},
      {"\nA", {"A"}},
      {"", {}},
      {"焊缝", {"焊缝"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    hf_record r = BlankWeldRecord();
    r.weibu = 1;
    SetRecordText(r.weibu_text, c.text);
    Built b = Build(r);
    auto& lines = b.manager->tail_texts->children;
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto* text = static_cast<sym_def_obj_text*>(lines[lines.size() - 1 - i].get());
      EXPECT_EQ(std::string(static_cast<const char*>(text->text)), c.lines[i]);
      EXPECT_TRUE(text->stacked);
      EXPECT_EQ(text->follow_offset, 0);
      if (i > 0) {
        EXPECT_LT(text->emit_y, lines[lines.size() - i]->emit_y);
      }
    }
  }
}

TEST_F(WeldSymbols, FillLeavesTheCallersSideBytesZero) {
  hf_record r = BlankWeldRecord();
  SetLayerSide(r.layers[0], true, 1, 0, "", "", "");
  for (hf_layer& l : r.layers) l.side = 7;
  sym_def_manager m;
  m._fill(r);
  for (const hf_layer& l : r.layers) EXPECT_EQ(l.side, 0);
}

TEST_F(WeldSymbols, CircleWithoutFlagKeepsItsClearanceOnTheRight) {
  // The columns start the circle's width and 1.5 after the junction on the left; on the right
  // they end as far before it, clear of the circle.
  const double us = g_draw_params.unit_scale, m = g_draw_params.margin;
  hf_record r = BlankWeldRecord();
  r.zhouwei = 1;
  r.jiaocuo = 1;
  SetLayerSide(r.layers[0], true, 2, 0, "", "", "");
  SetLayerSide(r.layers[0], false, 22, 0, "", "", "");
  r.layers[0].sanmian_up = 1;
  SetRecordText(r.layers[0].jiaocuo_up_text, "(1)");
  const auto nearest = [](sym_def_manager& mgr) {
    double d = 1e300;
    for (int i = 0; i < mgr.tail->first_line; ++i) {
      const sym_draw_line& l = mgr.collector.lines[i];
      if (i >= mgr.all_around->first_line && i < mgr.all_around->end_line) continue;
      d = std::min({d, std::fabs(l.x1), std::fabs(l.x2)});
    }
    for (const sym_draw_text& t : mgr.collector.texts) d = std::min({d, std::fabs(t.x), std::fabs(t.x + t.width)});
    return d;
  };
  Built left = Build(r);
  r.leader_side = 1;
  Built right = Build(r);
  const double circle_w = us + 2 * m;
  EXPECT_NEAR(right.manager->RightLeaderOffset(), circle_w + 1.5 - m, kEps);
  EXPECT_GE(nearest(*left.manager), circle_w + 1.5);
  EXPECT_GE(nearest(*right.manager), circle_w + 1.5 - kEps);
  // The run of columns ends where the tail stands; seen from the junction, that is where it
  // starts on the left.
  sym_def_manager& mr = *right.manager;
  EXPECT_NEAR(mr.tail->emit_x - mr.ref_end_x - mr.RightLeaderOffset(), -(circle_w + 1.5), kEps);
  EXPECT_NEAR(left.manager->upper_three_sided->emit_x, circle_w + 1.5, kEps);
}

TEST_F(WeldSymbols, NumbersOutsideTheirTablesLeaveTheSideOut) {
  hf_record r = BlankWeldRecord();
  SetLayerSide(r.layers[0], true, 23, 1, "L", "T", "R");
  SetLayerSide(r.layers[0], false, 0, 0, "", "", "");
  SetLayerSide(r.layers[1], true, 2, 0, "", "", "");
  SetLayerSide(r.layers[1], false, 2, 0, "", "", "");
  r.layers[0].sanmian_up = r.layers[1].sanmian_up = 1;
  Built b = Build(r);
  sym_def_manager& m = *b.manager;
  ASSERT_EQ(m.upper_sides->children.size(), 1u);
  ASSERT_EQ(m.lower_sides->children.size(), 1u);
  for (auto* column : {m.upper_sides.get(), m.lower_sides.get()}) {
    auto* side = static_cast<sym_def_obj_set*>(column->children[0].get());
    ASSERT_NE(side->base, nullptr);
    EXPECT_EQ(side->base->_type_id(), 2);
  }
  EXPECT_TRUE(m.upper_three_sided->children.empty());  // no mark beside a side left out
  for (const sym_draw_text& t : m.collector.texts) ADD_FAILURE() << "text of the refused side: " << t.text;

  // Three-sided values outside 0..4 make no mark, and the scan ends there: -49 would have been
  // the site flag's number.
  hf_record marks = BlankWeldRecord();
  for (hf_layer& l : marks.layers) {
    SetLayerSide(l, true, 1, 0, "", "", "");
    SetLayerSide(l, false, 1, 0, "", "", "");
    l.sanmian_up = l.sanmian_down = 1;
  }
  marks.layers[0].sanmian_up = -49;
  marks.layers[0].sanmian_down = 5;
  Built c = Build(marks);
  EXPECT_TRUE(c.manager->upper_three_sided->children.empty());
  EXPECT_TRUE(c.manager->lower_three_sided->children.empty());
  EXPECT_EQ(c.manager->collector.lines.size(), 12u + 1u);  // two legs a side, the reference line
}

}  // namespace
}  // namespace symtest
