// Worked examples of each encoder, the run layout, the preview drawing and the run export.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "oracle.h"

namespace {

// Modules of alternating bar and space widths, bar first ("2112" -> "110100").
std::string Widths(const std::string& widths) {
  // Each digit is a width in modules, and the colour alternates starting with a bar.
  std::string modules;
  bool dark = true;
  for (char w : widths) {
    modules.append(static_cast<size_t>(w - '0'), dark ? '1' : '0');
    dark = !dark;
  }
  return modules;
}

BarRunBuffer Encoded(const char* symbology, const char* content) {
  BarRunBuffer buffer;
  ResetBarRunBuffer(&buffer);
  // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
  // value. A refused content shows up as a failure and a zero-length buffer.
  EXPECT_EQ(EncodeBySymbology(&buffer, symbology, content), 1) << symbology << " " << content;
  return buffer;
}

std::vector<unsigned char> Runs(const BarRunBuffer& buffer) {
  return std::vector<unsigned char>(buffer.runs, buffer.runs + buffer.length);
}

// The counts follow each symbology's run layout. Code39 uses ten runs per character, so "" is
// start and stop only (20) and "ab" is 40. Code93 and Code128 use one run per module: TEST93 has
// ten 9-module characters plus a termination bar (91), and Code128B "Ab" has four 11-module values
// plus a 13-module stop (57). I2of5 "1234" is a 4-run start, two 10-run pairs and a 3-run stop
// (27).
TEST(BarcodeExamples, RunCounts) {
  struct Case {
    const char* symbology;
    const char* content;
    int runs;
  } cases[] = {
      {"Code39", "ab", 40},
      {"Code39", "", 20},
      {"Code93", "TEST93", 91},
      {"Code93", "a", 9 * 6 + 1},
      {"Code128B", "Ab", 57},
      {"Code128C", "123456", 68},
      {"Code128A",
       "A\xC6"
       "a",
       68},
      {"CodeI2of5", "1234", 27},
      {"CodeI2of5", "12", 17},
      {"CodeEan13", "690123456789", 95},
      {"CodeEan13", "", 95},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Encoded(c.symbology, c.content).length, c.runs) << c.symbology << " " << c.content;
}

TEST(BarcodeExamples, Code39UpperCasesItsText) {
  BarRunBuffer lower = Encoded("Code39", "ab");
  BarRunBuffer upper = Encoded("Code39", "AB");
  EXPECT_EQ(Runs(lower), Runs(upper));
  // Four characters of nine elements (three wide) and a narrow gap.
  int wide = 0;
  for (int i = 0; i < lower.length; ++i) {
    bool dark = (lower.runs[i] & BAR_RUN_DARK) != 0;
    // Within each ten-run character, even positions are bars and odd positions are spaces.
    EXPECT_EQ(dark, i % 10 % 2 == 0) << i;
    if (i % 10 == 9) {
      // The gap after each character is a narrow light run, which is the byte 0.
      EXPECT_EQ(lower.runs[i], 0) << i;
    }
    if (lower.runs[i] & BAR_RUN_WIDE) ++wide;
  }
  // Four characters (start, A, B, stop) with three wide elements each give 12.
  EXPECT_EQ(wide, 12);
}

TEST(BarcodeExamples, Code39ClearsAUsedBuffer) {
  BarRunBuffer used;
  // The runs are set to 0xFF, with an odd length and wide_width, so any run the encoder does not
  // rewrite or clear stays visible.
  std::memset(used.runs, 0xFF, sizeof used.runs);
  used.length = 77;
  used.wide_width = 3;
  ASSERT_EQ(EncodeCode39(&used, "AB"), 1);
  BarRunBuffer fresh = Encoded("Code39", "AB");
  EXPECT_EQ(Runs(used), Runs(fresh));
  // The run just past the new length must be zero, which shows that old runs beyond the symbol
  // were cleared.
  EXPECT_EQ(used.runs[fresh.length], 0);
}

TEST(BarcodeExamples, Code93CheckCharacters) {
  struct Case {
    const char* content;
    int values;            // data values before the check characters
    const char* c_widths;  // pattern of C
    const char* k_widths;  // pattern of K
  } cases[] = {
      {"TEST93", 6, "113121", "121311"},  // C = 41 ("+"), K = 6
      {"a", 2, "131211", "131121"},       // (+)A: C = 10 + 2 * 46 = 8, K = 8 + 2 * 10 + 3 * 46 = 25
  };
  for (const Case& c : cases) {
    std::string modules = ModuleString(Encoded("Code93", c.content));
    // Skips the start character and the data values, each 9 modules wide, to reach C.
    size_t at = 9 * (1 + static_cast<size_t>(c.values));
    EXPECT_EQ(modules.substr(at, 9), Widths(c.c_widths)) << c.content;
    EXPECT_EQ(modules.substr(at + 9, 9), Widths(c.k_widths)) << c.content;
  }
  // A lower-case letter is the shift (+) and then the letter.
  std::string modules = ModuleString(Encoded("Code93", "a"));
  // Modules 9 to 26 are the shift character and then the A that follow the start.
  EXPECT_EQ(modules.substr(9, 18), Widths("122211") + Widths("211113"));
}

TEST(BarcodeExamples, Code128Values) {
  // Set C of 123456: start C, 12, 34, 56, check (105 + 12 + 68 + 168) % 103 = 44, stop.
  EXPECT_EQ(ModuleString(Encoded("Code128C", "123456")), Widths("211232") + Widths("112232") + Widths("131123") +
                                                             Widths("331121") + Widths("132131") + Widths("2331112"));
  // Set B of Ab: start B, 33, 66, check (104 + 33 + 132) % 103 = 63, stop.
  EXPECT_EQ(ModuleString(Encoded("Code128B", "Ab")),
            Widths("211214") + Widths("111323") + Widths("121421") + Widths("111224") + Widths("2331112"));
}

TEST(BarcodeExamples, Ean13CheckDigitAndGuards) {
  BarRunBuffer buffer = Encoded("CodeEan13", "690123456789");
  std::string modules = ModuleString(buffer);
  ASSERT_EQ(modules.size(), 95u);
  // The right half starts at module 50 and has six 7-module digits, so the check digit is the one
  // at 85.
  EXPECT_EQ(modules.substr(85, 7), "1101100");  // check digit 2, right-hand pattern
  for (int i = 0; i < 95; ++i) {
    bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
    // Only the three guard patterns carry BAR_RUN_LONG, and EAN never sets BAR_RUN_WIDE.
    EXPECT_EQ((buffer.runs[i] & BAR_RUN_LONG) != 0, guard) << i;
    EXPECT_EQ(buffer.runs[i] & BAR_RUN_WIDE, 0) << i;
  }
  EXPECT_EQ(modules.substr(0, 3), "101");
  EXPECT_EQ(modules.substr(45, 5), "01010");
  EXPECT_EQ(modules.substr(92, 3), "101");

  // Short texts are filled with "0" on the right; a 13th character and beyond are dropped.
  EXPECT_EQ(Runs(Encoded("CodeEan13", "69012345678")), Runs(Encoded("CodeEan13", "690123456780")));
  EXPECT_EQ(Runs(Encoded("CodeEan13", "6901234567892X")), Runs(buffer));
  EXPECT_EQ(Runs(Encoded("CodeEan13", "6901234567890")), Runs(buffer));
}

TEST(BarcodeExamples, I2of5StartPairsAndStop) {
  BarRunBuffer buffer = Encoded("CodeI2of5", "1234");
  ASSERT_EQ(buffer.length, 27);
  const unsigned char start[] = {BAR_RUN_DARK, 0, BAR_RUN_DARK, 0};
  const unsigned char stop[] = {BAR_RUN_DARK | BAR_RUN_WIDE, 0, BAR_RUN_DARK};
  EXPECT_EQ(0, std::memcmp(buffer.runs, start, sizeof start));
  // The stop occupies the last three of the 27 runs.
  EXPECT_EQ(0, std::memcmp(buffer.runs + 24, stop, sizeof stop));
  // Pair 12: bars of 1 (wnnnw), spaces of 2 (nwnnw).
  EXPECT_EQ(ModuleString(buffer).substr(4, 18), Widths("3113111133"));
}

TEST(BarcodeRuns, ExportColoursAndWidths) {
  BarRunBuffer buffer = Encoded("Code39", "A");
  // Each vector starts with one element, so the counts check that export appends after it: 1 plus
  // 30 runs for the three Code39 characters gives 31.
  std::vector<int> colours{7}, widths{7};  // export appends
  ExportBarRuns(buffer, &colours, &widths);
  ASSERT_EQ(colours.size(), 31u);
  ASSERT_EQ(widths.size(), 31u);
  std::string modules;
  for (size_t i = 1; i < colours.size(); ++i) {
    EXPECT_TRUE(widths[i] == 1 || widths[i] == 3);
    modules.append(static_cast<size_t>(widths[i]), colours[i] ? '1' : '0');
  }
  EXPECT_EQ(modules, ModuleString(buffer));

  // Export follows wide_width. Three characters with three wide elements each give nine runs of
  // width 2.
  buffer.wide_width = 2;
  colours.clear();
  widths.clear();
  ExportBarRuns(buffer, &colours, &widths);
  int wide = 0;
  for (int w : widths) wide += w == 2;
  EXPECT_EQ(wide, 9);

  // The guard marks stay behind: EAN-13 exports 95 plain runs of one module.
  BarRunBuffer ean = Encoded("CodeEan13", "690123456789");
  colours.clear();
  widths.clear();
  ExportBarRuns(ean, &colours, &widths);
  ASSERT_EQ(colours.size(), 95u);
  for (size_t i = 0; i < 95; ++i) {
    EXPECT_EQ(widths[i], 1);
    EXPECT_EQ(colours[i], ModuleString(ean)[i] == '1' ? 1 : 0);
  }
}

// Records each line the drawing asks for, so position, height and colour can be checked one by
// one.
class LineRecorder : public BarRunCanvas {
 public:
  struct Line {
    int x, top, bottom;
    bool dark;
  };
  void VerticalLine(int x, int top, int bottom, bool dark) override { lines.push_back({x, top, bottom, dark}); }
  std::vector<Line> lines;
};

TEST(BarcodeRuns, PreviewDrawsOneLinePerModule) {
  BarRunBuffer ean = Encoded("CodeEan13", "690123456789");
  LineRecorder canvas;
  // The return value is the x just past the last module, 20 + 95 = 115.
  EXPECT_EQ(DrawBarRuns(ean, canvas, 20, 100, 140, 150), 115);
  ASSERT_EQ(canvas.lines.size(), 95u);
  std::string modules = ModuleString(ean);
  for (size_t i = 0; i < 95; ++i) {
    bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
    EXPECT_EQ(canvas.lines[i].x, 20 + static_cast<int>(i));
    EXPECT_EQ(canvas.lines[i].top, 100);
    // Guard modules reach the long bottom (150), and the others stop at the short one (140).
    EXPECT_EQ(canvas.lines[i].bottom, guard ? 150 : 140) << i;
    EXPECT_EQ(canvas.lines[i].dark, modules[i] == '1') << i;
  }

  BarRunBuffer code39 = Encoded("Code39", "A");
  LineRecorder wide;
  // Wide runs are drawn as one line per module at consecutive x, and all of them stop at the short
  // bottom.
  DrawBarRuns(code39, wide, 0, 0, 10, 20);
  ASSERT_EQ(wide.lines.size(), ModuleString(code39).size());
  for (size_t i = 0; i < wide.lines.size(); ++i) {
    EXPECT_EQ(wide.lines[i].x, static_cast<int>(i));
    EXPECT_EQ(wide.lines[i].bottom, 10);
  }
}

TEST(BarcodeRuns, SymbologyNames) {
  const char* expected[] = {"Code39", "Code93", "Code128A", "Code128B", "Code128C", "CodeI2of5", "CodeEan13"};
  for (int i = 0; i < BAR_SYMBOLOGY_COUNT; ++i) EXPECT_STREQ(g_barcode_symbologies[i], expected[i]);

  BarRunBuffer by_name, direct;
  ResetBarRunBuffer(&by_name);
  ResetBarRunBuffer(&direct);
  // Names are matched regardless of case, so "cODE128c" encodes the same runs as set C directly.
  ASSERT_EQ(EncodeBySymbology(&by_name, "cODE128c", "1234"), 1);
  ASSERT_EQ(EncodeCode128(&direct, "1234", CODE128_SET_C), 1);
  EXPECT_EQ(Runs(by_name), Runs(direct));
  // A one-digit EAN content is padded and still gives 95 runs.
  ASSERT_EQ(EncodeBySymbology(&by_name, "CODEEAN13", "1"), 1);
  EXPECT_EQ(by_name.length, 95);

  // An unknown name is refused and leaves an empty buffer.
  EXPECT_EQ(EncodeBySymbology(&by_name, "Code11", "1234"), 0);
  EXPECT_EQ(by_name.length, 0);
}

}  // namespace
