// Sheet renders, checked with real PDF and image tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "drawing_helpers.h"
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
  std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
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
    // The text fills its envelope along the line (not a tiny text in a corner).
    double along = std::max(b.x1 - b.x0, b.y1 - b.y0), env_along = std::max(env.x1 - env.x0, env.y1 - env.y0);
    EXPECT_GT(along, 0.9 * env_along) << text;
  };
  for (size_t i = 0; i < notes.size(); ++i) inside(cases[i].word, EnvelopeBox(&notes[i], 0, 210));
  inside("FIRST", EnvelopeBox(&two, 0, 210));
  inside(u8"第二行", EnvelopeBox(&two, 1, 210));
}

TEST(Render, SvgAndPngOfASheetWithEveryItemKind) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/drawing/FRAME.drw", &error);
  ASSERT_TRUE(d) << error;
  ASSERT_TRUE(host::RenderSheet(d, 1, (dir / "frame.svg").string(), &error)) << error;
  ASSERT_TRUE(host::RenderSheet(d, 2, (dir / "frame.png").string(), &error)) << error;
  ASSERT_TRUE(host::RenderSheet(d, 1, (dir / "frame.pdf").string(), &error)) << error;
  auto lint = RunCommand("xmllint --noout " + ShellQuote((dir / "frame.svg").string()), Streams::kStdoutAndStderr);
  EXPECT_EQ(lint.exit_code, 0) << lint.output;
  std::string svg = ReadFile(dir / "frame.svg");
  EXPECT_NE(svg.find("viewBox=\"0 0 420 297\""), std::string::npos);
  // The instance of "ball_note" shows its variable text "3" in place of "\index\".
  auto text = RunCommand("pdftotext " + ShellQuote((dir / "frame.pdf").string()) + " -");
  EXPECT_NE(text.output.find("3"), std::string::npos);
  EXPECT_EQ(text.output.find("index"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find(u8"4×M8"), std::string::npos) << text.output;
  // The inch sheet: 17 x 11 inches at 150 dots an inch.
  auto png = RunCommand("pngtopnm " + ShellQuote((dir / "frame.png").string()) + " | head -c 20",
                        Streams::kStdout);
  EXPECT_NE(png.output.find("2550 1650"), std::string::npos) << png.output;
  EXPECT_FALSE(host::RenderSheet(d, 3, (dir / "none.pdf").string(), &error));
  EXPECT_FALSE(host::RenderSheet(d, 1, (dir / "frame.bmp").string(), &error));
}

}  // namespace
