// Sheet renders, checked with real PDF and image tools.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <cwchar>
#include <array>

#include "drawing_helpers.h"
#include "host/dimensions.h"
#include "helpers.h"
#include "test_support/command.h"

using namespace drawing_test;
using test_support::RunCommand;
using test_support::ShellQuote;
using test_support::Streams;

namespace {

struct Box {
  double x0, y0, x1, y1;
};

// Words of pdftotext -bbox: text and box, in points from the page's top left.
std::vector<std::pair<std::string, Box>> PdfWords(const fs::path& pdf) {
  auto r = RunCommand("pdftotext -bbox " + ShellQuote(pdf.string()) + " -");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::vector<std::pair<std::string, Box>> out;
  std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), word), end; it != end; ++it)
    out.push_back({(*it)[5], Box{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])}});
  return out;
}

// The envelope of a note line as a box in points from the page's top left.
Box EnvelopeBox(ProDtlnote* note, int line, double sheet_height_mm) {
  KitPoint3d env[4];
  EXPECT_EQ(ProDtlnoteLineEnvelopeGet(note, line, env), PRO_TK_NO_ERROR);
  Box b{1e9, 1e9, -1e9, -1e9};
  const double k = 72 / 25.4;
  for (auto& p : env) {
    b.x0 = std::min(b.x0, p[0] * k);
    b.x1 = std::max(b.x1, p[0] * k);
    b.y0 = std::min(b.y0, (sheet_height_mm - p[1]) * k);
    b.y1 = std::max(b.y1, (sheet_height_mm - p[1]) * k);
  }
  return b;
}

TEST(Render, NotesInAPdfLieInsideTheirEnvelopes) {
  fs::path dir = ScratchDir();
  ProMdl d = host::NewModel("NOTES", KIT_MDL_DRAWING);
  host::Activate(d);
  struct Case {
    std::wstring text;
    std::string word;  // as pdftotext gives it (UTF-8)
    double x, y, height, width, angle;
  };
  const Case cases[] = {{L"ABCD", "ABCD", 20, 180, 12.526843235504654, 0.7, 0},
                        {L"焊缝标注", u8"焊缝标注", 20, 140, 7, 0.7, 0},
                        {L"M8×1.25深", u8"M8×1.25深", 20, 100, 5, 1.0, 0},
                        {L"Ra3.2", "Ra3.2", 200, 60, 6, 0.8, 90}};
  std::vector<ProDtlnote> notes;
  for (const auto& c : cases) notes.push_back(MakeNote(d, nullptr, c.x, c.y, {{{c.text, c.height, c.width}}}, c.angle));
  // A two-line note: each line in its own envelope.
  ProDtlnote two = MakeNote(d, nullptr, 150, 160, {{{L"FIRST", 5, 1}}, {{L"第二行", 4, 0.7}}});
  fs::path pdf = dir / "notes.pdf";
  std::string error;
  ASSERT_TRUE(host::RenderSheet(d, 1, pdf.string(), &error)) << error;

  auto check = RunCommand("qpdf --check " + ShellQuote(pdf.string()), Streams::kStdoutAndStderr);
  EXPECT_EQ(check.exit_code, 0) << check.output;
  auto info = RunCommand("pdfinfo " + ShellQuote(pdf.string()));
  EXPECT_NE(info.output.find("(A4)"), std::string::npos) << info.output;

  auto words = PdfWords(pdf);
  auto inside = [&](const std::string& text, const Box& env) {
    auto it = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == text; });
    ASSERT_NE(it, words.end()) << text << " not found in the PDF text";
    const Box& b = it->second;
    const double tol = 0.05;  // points
    EXPECT_GE(b.x0, env.x0 - tol) << text;
    EXPECT_LE(b.x1, env.x1 + tol) << text;
    EXPECT_GE(b.y0, env.y0 - tol) << text;
    EXPECT_LE(b.y1, env.y1 + tol) << text;
    // The text stands as tall as its envelope and runs along most of it (its glyphs keep their
    // proportions inside wider cells).
    const bool turned = env.y1 - env.y0 > env.x1 - env.x0;
    double along = turned ? b.y1 - b.y0 : b.x1 - b.x0, env_along = turned ? env.y1 - env.y0 : env.x1 - env.x0;
    double across = turned ? b.x1 - b.x0 : b.y1 - b.y0, env_across = turned ? env.x1 - env.x0 : env.y1 - env.y0;
    EXPECT_GT(along, 0.75 * env_along) << text;
    EXPECT_GT(across, 0.95 * env_across) << text;
  };
  for (size_t i = 0; i < notes.size(); ++i) inside(cases[i].word, EnvelopeBox(&notes[i], 0, 210));
  inside("FIRST", EnvelopeBox(&two, 0, 210));
  inside(u8"第二行", EnvelopeBox(&two, 1, 210));
}

// A glyph's width over the text's height as the font draws it: its advance over the font's
// ascent plus descent, read through cairo's own font selection.
double FontAspect(const char* utf8) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "WenQuanYi Zen Hei Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 100);
  cairo_font_extents_t font;
  cairo_text_extents_t glyph;
  cairo_font_extents(cr, &font);
  cairo_text_extents(cr, utf8, &glyph);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return glyph.x_advance / (font.ascent + font.descent);
}

// Single characters keep their font's proportions times the width factor: a digit is not
// widened to its metric cell (0.9 of the height times the factor).
TEST(Render, GlyphsKeepTheirFontsProportionsTimesTheWidthFactor) {
  fs::path dir = ScratchDir();
  ProMdl d = host::NewModel("GLYPHS", KIT_MDL_DRAWING);
  host::Activate(d);
  struct Case {
    std::wstring text;
    const char* word;
    double height, width;
  };
  const Case cases[] = {{L"8", "8", 10, 1.0}, {L"8", "8", 10, 0.5}, {L"W", "W", 6, 0.7}, {L"焊", u8"焊", 10, 0.7}};
  for (size_t i = 0; i < std::size(cases); ++i)
    MakeNote(d, nullptr, 20 + 40.0 * i, 100, {{{cases[i].text, cases[i].height, cases[i].width}}});
  fs::path pdf = dir / "glyphs.pdf";
  std::string error;
  ASSERT_TRUE(host::RenderSheet(d, 1, pdf.string(), &error)) << error;
  auto words = PdfWords(pdf);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.word) + " width factor " + std::to_string(c.width));
    auto it = std::find_if(words.begin(), words.end(), [&](const auto& w) {
      return w.first == c.word && std::fabs(w.second.x0 - (20 + 40.0 * i) * 72 / 25.4) < 20;
    });
    ASSERT_NE(it, words.end());
    const Box& b = it->second;
    EXPECT_NEAR(b.y1 - b.y0, c.height * 72 / 25.4, 0.02 * c.height * 72 / 25.4);
    const double expected = FontAspect(c.word) * c.width * c.height * 72 / 25.4;
    EXPECT_NEAR(b.x1 - b.x0, expected, 0.02 * expected);
  }
}

TEST(Render, SvgAndPngOfASheetWithEveryItemKind) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/drawing/FRAME.drw", &error);
  ASSERT_TRUE(d) << error;
  ASSERT_TRUE(host::RenderSheet(d, 1, (dir / "frame.svg").string(), &error)) << error;
  ASSERT_TRUE(host::RenderSheet(d, 2, (dir / "frame.png").string(), &error)) << error;
  ASSERT_TRUE(host::RenderSheet(d, 2, (dir / "frame300.png").string(), &error, 300)) << error;
  EXPECT_FALSE(host::RenderSheet(d, 2, (dir / "frame0.png").string(), &error, 0));
  ASSERT_TRUE(host::RenderSheet(d, 1, (dir / "frame.pdf").string(), &error)) << error;
  auto lint = RunCommand("xmllint --noout " + ShellQuote((dir / "frame.svg").string()), Streams::kStdoutAndStderr);
  EXPECT_EQ(lint.exit_code, 0) << lint.output;
  std::string svg = ReadFile(dir / "frame.svg");
  EXPECT_NE(svg.find("viewBox=\"0 0 420 297\""), std::string::npos);
  // True size: the A3 sheet is 420 x 297 mm, on white paper drawn before anything else.
  std::smatch size;
  ASSERT_TRUE(std::regex_search(svg, size, std::regex(R"re(<svg[^>]* width="([0-9.]+)mm" height="([0-9.]+)mm")re")));
  EXPECT_EQ(std::stod(size[1]), 420);
  EXPECT_EQ(std::stod(size[2]), 297);
  EXPECT_TRUE(std::regex_search(
      svg,
      std::regex(
          R"re(</defs>\s*<g[^>]*>\s*<rect x="0" y="0" width="420" height="297" style="fill:rgb\(100%,100%,100%\))re")))
      << svg.substr(0, 2000);
  // The instance of "ball_note" shows its variable text "3" in place of "\index\".
  auto text = RunCommand("pdftotext " + ShellQuote((dir / "frame.pdf").string()) + " -");
  EXPECT_NE(text.output.find("3"), std::string::npos);
  EXPECT_EQ(text.output.find("index"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find(u8"4×M8"), std::string::npos) << text.output;
  // The inch sheet: 17 x 11 inches at 150 dots an inch.
  auto png = RunCommand("pngtopnm " + ShellQuote((dir / "frame.png").string()) + " | head -c 20", Streams::kStdout);
  EXPECT_NE(png.output.find("2550 1650"), std::string::npos) << png.output;
  auto png300 =
      RunCommand("pngtopnm " + ShellQuote((dir / "frame300.png").string()) + " | head -c 20", Streams::kStdout);
  EXPECT_NE(png300.output.find("5100 3300"), std::string::npos) << png300.output;
  EXPECT_FALSE(host::RenderSheet(d, 3, (dir / "none.pdf").string(), &error));
  EXPECT_FALSE(host::RenderSheet(d, 1, (dir / "frame.bmp").string(), &error));
}

// A kit array of text lines.
KitLine* TextLines(const std::vector<std::wstring>& texts) {
  KitLine* lines = nullptr;
  ProArrayAlloc(0, sizeof(KitLine), 1, reinterpret_cast<ProArray*>(&lines));
  for (const auto& t : texts) {
    KitLine line{};
    std::wcsncpy(line, t.c_str(), 80);
    ProArrayObjectAdd(reinterpret_cast<ProArray*>(&lines), -1, 1, &line);
  }
  return lines;
}

// The rendered sheet shows its table (grid and cell texts, each inside its cell) and its
// dimension: the value where the dimension stands, and a tolerance stacked after "H7(" in half-
// height texts, the upper above the lower, with ")" after both.
TEST(Render, TableAndDimensionReadBackFromThePdf) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/drawing/FRAME.drw", &error);
  ASSERT_TRUE(d) << error;
  ProDimension dim{KIT_TYPE_DIMENSION, 60, d};
  KitLine* lines = TextLines({L"@D H7(@++0.021@#@-+0.000@#)"});
  ASSERT_EQ(ProDimensionTextSet(&dim, lines), PRO_TK_NO_ERROR);
  ProArrayFree(reinterpret_cast<ProArray*>(&lines));
  fs::path pdf = dir / "frame.pdf";
  ASSERT_TRUE(host::RenderSheet(d, 1, pdf.string(), &error)) << error;
  const auto words = PdfWords(pdf);
  const double k = 72 / 25.4, sheet_height = 297;
  auto find = [&](const std::string& text, const Box& within) -> const Box* {
    for (const auto& [w, b] : words)
      if (w == text && b.x0 >= within.x0 - 0.1 && b.x1 <= within.x1 + 0.1 && b.y0 >= within.y0 - 0.1 &&
          b.y1 <= within.y1 + 0.1)
        return &b;
    return nullptr;
  };

  // The table: upper-left corner (300, 280), columns 15, 50 and 15 wide, rows 7 high.
  const double widths[] = {15, 50, 15};
  const std::vector<std::vector<std::string>> cells = {{u8"序号", u8"名称", u8"数量"}, {"1", "SUB", "1"}};
  for (size_t r = 0; r < cells.size(); ++r) {
    double x = 300;
    for (size_t c = 0; c < cells[r].size(); ++c) {
      const Box cell{x * k, (sheet_height - (280 - 7.0 * r)) * k, (x + widths[c]) * k,
                     (sheet_height - (280 - 7.0 * (r + 1))) * k};
      x += widths[c];
      if (cells[r][c].empty()) continue;
      EXPECT_NE(find(cells[r][c], cell), nullptr) << "row " << r + 1 << " column " << c + 1 << ": " << cells[r][c];
    }
  }

  // The dimension stands at (210, 140), 3.5 high.
  const Box page{0, 0, 420 * k, sheet_height * k};
  const Box* value = nullptr;  // "40.00 H7(": one text
  for (const auto& [w, b] : words)
    if (w.rfind("40.00", 0) == 0 && w.size() > 3 && w.compare(w.size() - 3, 3, "H7(") == 0) value = &b;
  ASSERT_NE(value, nullptr);
  EXPECT_GE(value->x0, 210 * k - 0.1);  // the first glyph in its cell, 0.9 x 3.5 wide
  EXPECT_LT(value->x0, (210 + 0.9 * 3.5 / 2) * k);
  EXPECT_NEAR(value->y1, (sheet_height - 140) * k, 0.5);  // standing on its baseline
  const Box* upper = find("+0.021", page);
  const Box* lower = find("+0.000", page);
  const Box* close = find(")", page);
  ASSERT_TRUE(upper && lower && close);
  EXPECT_GE(upper->x0, value->x1 - 0.1);
  EXPECT_NEAR(upper->x0, lower->x0, 0.1);
  EXPECT_LE(upper->y1, lower->y0 + 0.1);  // above it
  EXPECT_NEAR(upper->y1 - upper->y0, (value->y1 - value->y0) / 2, 0.2);
  EXPECT_NEAR(lower->y1, value->y1, 0.1);  // on the value's baseline
  EXPECT_GE(close->x0, std::max(upper->x1, lower->x1) - 0.1);
}

// The points of every path drawn in an SVG, in order.
std::vector<std::vector<std::array<double, 2>>> SvgPaths(const std::string& svg) {
  std::vector<std::vector<std::array<double, 2>>> paths;
  std::regex d_attr(R"re(<path [^>]*d="([^"]*)")re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), d_attr), end; it != end; ++it) {
    std::vector<std::array<double, 2>> pts;
    std::istringstream in((*it)[1].str());
    std::string op;
    double x, y;
    while (in >> op) {
      if ((op == "M" || op == "L") && in >> x >> y) pts.push_back({x, y});
    }
    paths.push_back(pts);
  }
  return paths;
}

// The first point of each leader that ends at end (SVG coordinates); the arrowhead's path, which
// starts at the end, is not one.
std::vector<std::array<double, 2>> LeaderStarts(const std::vector<std::vector<std::array<double, 2>>>& paths,
                                                const double end[2]) {
  auto at_end = [&](const std::array<double, 2>& p) { return std::hypot(p[0] - end[0], p[1] - end[1]) < 1e-3; };
  std::vector<std::array<double, 2>> starts;
  for (const auto& pts : paths)
    if (pts.size() >= 2 && at_end(pts.back()) && !at_end(pts.front())) starts.push_back(pts.front());
  return starts;
}

// A balloon's leader leaves the circle: it starts on the circle (radius 5 about the instance's
// location) and so never crosses the number inside, whichever way it runs (the number's text box
// is as wide as the number shown, not as the prompt "\index\" it replaces).
TEST(Render, BalloonLeaderStartsOnItsCircle) {
  fs::path dir = ScratchDir();
  const std::string fixture = ReadFile(fs::path(TEST_FIXTURE_DIR) / "fixtures/drawing/FRAME.drw");
  const size_t at = fixture.find("\"at\": [70, 20]");
  ASSERT_NE(at, std::string::npos);
  // Instance 51: the circle's centre at (150, 80); its leader's end, to the lower left or right.
  const double ends[][2] = {{70, 20}, {230, 80}};
  for (const auto& end_at : ends) {
    SCOPED_TRACE("leader to " + std::to_string(end_at[0]) + ", " + std::to_string(end_at[1]));
    host::ResetSession();
    std::string text = fixture;
    text.replace(at, 14, "\"at\": [" + std::to_string(end_at[0]) + ", " + std::to_string(end_at[1]) + "]");
    fs::copy(fs::path(TEST_FIXTURE_DIR) / "fixtures/drawing", dir, fs::copy_options::overwrite_existing);
    WriteFile(dir / "FRAME.drw", text);
    std::string error;
    ProMdl d = host::OpenModel((dir / "FRAME.drw").string(), &error);
    ASSERT_TRUE(d) << error;
    fs::path svg = dir / "frame.svg";
    ASSERT_TRUE(host::RenderSheet(d, 1, svg.string(), &error)) << error;
    // y down from the paper's top in the SVG.
    const double centre[2] = {150, 297 - 80}, end[2] = {end_at[0], 297 - end_at[1]};
    const auto starts = LeaderStarts(SvgPaths(ReadFile(svg)), end);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(std::hypot(starts[0][0] - centre[0], starts[0][1] - centre[1]), 5.0, 0.01);
  }
}

// A leader is cut only by the closed outline that holds its start: a weld's leader starts on its
// all-round circle (radius 2 about the junction, 360 degrees stored as 6.28318) and runs on
// through the site flag it passes; without the circle it starts at the junction itself.
TEST(Render, WeldLeaderLeavesItsAllRoundCircleAndPassesItsFlag) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/leaders/WELD.drw", &error);
  ASSERT_TRUE(d) << error;
  fs::path svg = dir / "weld.svg";
  ASSERT_TRUE(host::RenderSheet(d, 1, svg.string(), &error)) << error;
  const auto paths = SvgPaths(ReadFile(svg));
  struct Case {
    const char* what;
    double junction[2], end[2];
    double start_from_junction;
  } const cases[] = {
      {"circle and flag, the leader through the flag", {100, 100}, {110, 140}, 2.0},
      {"flag alone, the leader through the flag", {200, 100}, {210, 140}, 0.0},
      {"circle and flag, the leader away from the flag", {300, 100}, {290, 60}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // y down from the paper's top in the SVG.
    const double junction[2] = {c.junction[0], 297 - c.junction[1]}, end[2] = {c.end[0], 297 - c.end[1]};
    const auto starts = LeaderStarts(paths, end);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(std::hypot(starts[0][0] - junction[0], starts[0][1] - junction[1]), c.start_from_junction, 0.01);
  }
}

// A leader leaves a loop of an instance's own lines and arcs that holds its start, as it leaves a
// balloon's circle (LOOPS.drw, each symbol at the origin of its definition): a hexagon balloon of
// six lines in any order and direction, one shared end 0.05 off, whose leader ran on from the
// number's text box through the hexagon; a square; a triangle; a stadium of lines and arcs; an
// arc whose own ends meet; the outer of two nested loops; of two loops joined by a line or at a
// corner, the one that holds the start (the line and the other loop, which the leader crosses, do
// not cut it); two loops sharing a side, as one outline.
// Lines that close no loop (a U, a square open by 0.2, more than half the pen) and a loop that
// does not hold the start (a weld's flag, which the leader crosses) leave the leader whole.
TEST(Render, LeaderLeavesTheLoopOfLinesAndArcsThatHoldsItsStart) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/leaders/LOOPS.drw", &error);
  ASSERT_TRUE(d) << error;
  fs::path svg = dir / "loops.svg";
  ASSERT_TRUE(host::RenderSheet(d, 1, svg.string(), &error)) << error;
  const auto paths = SvgPaths(ReadFile(svg));
  struct Case {
    const char* what;
    double at[2], end[2];
    double start[2];  // from at
  } const cases[] = {
      {"hexagon of lines, its number inside", {40, 60}, {40, 20}, {0, -4.330127}},
      {"square", {110, 60}, {70, 80}, {-4, 2}},
      {"triangle", {180, 60}, {220, 60}, {10.0 / 3, 0}},
      {"stadium, left through its arc", {250, 60}, {290, 60}, {6, 0}},
      {"arc whose ends meet", {320, 60}, {320, 100}, {0, 5}},
      {"nested loops: the outer", {40, 150}, {80, 150}, {8, 0}},
      {"loops joined by a line: the one holding the start", {110, 150}, {150, 180}, {3, 2.25}},
      {"open U", {180, 150}, {220, 150}, {0, 0}},
      {"square with a gap", {250, 150}, {290, 150}, {0, 0}},
      {"loops sharing a side: the outline of both", {320, 150}, {360, 150}, {9, 0}},
      {"loops sharing a corner: the one holding the start", {40, 240}, {80, 270}, {3, 2.25}},
      {"weld flag", {110, 240}, {112, 280}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // y down from the paper's top in the SVG.
    const double end[2] = {c.end[0], 297 - c.end[1]};
    const auto starts = LeaderStarts(paths, end);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0][0], c.at[0] + c.start[0], 0.01);
    EXPECT_NEAR(starts[0][1], 297 - (c.at[1] + c.start[1]), 0.01);
  }
}

}  // namespace
