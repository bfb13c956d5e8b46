/*
 * Fixtures and listing helpers for the symbol-part tests. PartsSession extends BuilderSession with
 * one builder bound to the current drawing for the whole test. ListPart and ListCollector turn a
 * part's box and its emitted arcs, lines and texts into fixed-format text, with every number
 * passed through Num. NamedWeldRecords gives named weld records built on BlankWeldRecord, and
 * ExpectGolden compares a listing with a stored golden file.
 */
#include "parts_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "symbols/gbk_text.h"
#include "test_support/files.h"
#include "win/codepage.h"

namespace symtest {

void PartsSession::SetUp() {
  BuilderSession::SetUp();
  // The builder is created after BuilderSession::SetUp, because it needs drawing_ to be open.
  builder_ = std::make_unique<ug_symdef_builder>("template");
  ASSERT_TRUE(builder_->SetTargetModel(drawing_));
  g_current_builder = builder_.get();
}

void PartsSession::TearDown() {
  // The global is cleared before the builder is destroyed, so it never points at a freed builder.
  g_current_builder = nullptr;
  builder_.reset();
  BuilderSession::TearDown();
}

std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  // Any text made only of '-', '0' and '.' is a zero, so -0.0000001, printed as "-0.000000", is
  // listed as "0.000000"; golden files then never depend on the sign of a rounded zero.
  if (s.find_first_not_of("-0.") == std::string::npos) s = "0.000000";
  return s;
}

namespace {

std::string Flags(std::uint8_t lower, std::uint8_t reversed, std::uint8_t follow) {
  // The uint8_t arguments are promoted to int, so they print as numbers: lower 1, reversed 0,
  // follow 1 gives " l1 r0 f1".
  return " l" + std::to_string(lower) + " r" + std::to_string(reversed) + " f" + std::to_string(follow);
}

}  // namespace

std::string ListCollector(const sym_draw_data& data) {
  std::ostringstream out;
  // Arcs come first, then lines, then texts, each in the order the data holds them.
  for (const sym_draw_arc& a : data.arcs)
    out << "  arc (" << Num(a.cx) << ", " << Num(a.cy) << ") r " << Num(a.radius) << " " << Num(a.start) << " -> "
        << Num(a.end) << Flags(a.lower_side, a.reversed, a.follow_offset) << "\n";
  for (const sym_draw_line& l : data.lines)
    out << "  line (" << Num(l.x1) << ", " << Num(l.y1) << ") -> (" << Num(l.x2) << ", " << Num(l.y2) << ")"
        << Flags(l.lower_side, l.reversed, l.follow_offset) << "\n";
  for (const sym_draw_text& t : data.texts)
    out << "  text \"" << win::GbkToUtf8(t.text) << "\" (" << Num(t.x) << ", " << Num(t.y) << ") align " << t.align
        << " height " << Num(t.height) << " extent " << Num(t.width) << " x " << Num(t.text_height) << " stacked "
        << int(t.stacked) << Flags(t.lower_side, t.reversed, t.follow_offset) << "\n";
  return out.str();
}

std::string ListPart(sym_def::sym_def_obj& part) {
  std::ostringstream out;
  out << part._category() << "/" << part._type_id() << " \"" << win::GbkToUtf8(static_cast<const char*>(part._name()))
      << "\"\n  box left " << Num(part._left()) << " right " << Num(part._right()) << " top " << Num(part._top())
      << " bottom " << Num(part._bottom()) << "\n  size " << Num(part._width()) << " x " << Num(part._height())
      << " half " << Num(part._half_width()) << " x " << Num(part._half_height()) << "\n";
  sym_draw_data data;
  // Emitted into a fresh collector with all four further arguments set to 0, and listed after the
  // box.
  part._emit(&data, 0, 0, 0, 0);
  out << ListCollector(data);
  return out.str();
}

hf_record BlankWeldRecord() {
  hf_record r;
  // Every flag starts at 0 except xuxian at 2, and every text starts empty; each named case sets
  // only what differs from this.
  r.xianchang = r.zhouwei = r.weibu = r.jiaocuo = 0;
  r.xuxian = 2;
  r.weibu_text[0] = '\0';
  for (hf_layer& l : r.layers) {
    l.sanmian_up = l.sanmian_down = 0;
    l.jiaocuo_up_text[0] = l.jiaocuo_down_text[0] = '\0';
  }
  return r;
}

void SetLayerSide(hf_layer& layer, bool upper, int base, int aux, const char* left, const char* top,
                  const char* right) {
  // Up and Down give pointers into the chosen side's fields of the layer, so writing through them
  // changes the layer itself.
  const hf_layer_side s = upper ? Up(layer) : Down(layer);
  *s.base_sym = base;
  *s.addition_sym = aux;
  // The size of up_left_text is the capacity for all three texts. The top text goes into
  // up_text[2] and the right text into right_text[2].
  constexpr std::size_t kField = sizeof layer.up_left_text;
  sym_text::CopyToField(s.left_text, kField, left);
  sym_text::CopyToField(s.up_text[2], kField, top);
  sym_text::CopyToField(s.right_text[2], kField, right);
}

std::vector<WeldRecordCase> NamedWeldRecords() {
  // Each case is a name and a function that fills in a record produced by BlankWeldRecord.
  return {
      {"every mark, dashed line above",
       [](hf_record& r) {
         r.xianchang = r.zhouwei = 1;
         r.weibu = 2;
         SetRecordText(r.weibu_text, "GB/T 324\n焊接");
         r.xuxian = 0;
         r.jiaocuo = 1;
         SetLayerSide(r.layers[0], true, 2, 3, "3", "60°", "5×50");
         SetLayerSide(r.layers[0], false, 8, 1, "6", "K", "n×l");
         SetLayerSide(r.layers[1], true, 14, 0, "", "", "");
         SetLayerSide(r.layers[1], false, 15, 2, "", "", "8");
         SetLayerSide(r.layers[2], true, 9, 0, "d", "", "");
         r.layers[0].sanmian_up = r.layers[0].sanmian_down = 1;
         r.layers[1].sanmian_up = 2;
         r.layers[1].sanmian_down = 3;
         SetRecordText(r.layers[0].jiaocuo_up_text, "(50)");
         SetRecordText(r.layers[0].jiaocuo_down_text, "(60)");
         SetRecordText(r.layers[1].jiaocuo_up_text, "(70)");
       }},
      {"every mark, dashed line below",
       [](hf_record& r) {
         r.xianchang = r.zhouwei = 1;
         r.weibu = 1;
         SetRecordText(r.weibu_text, "111");
         r.xuxian = 1;
         r.jiaocuo = 1;
         SetLayerSide(r.layers[0], true, 4, 5, "2", "", "");
         SetLayerSide(r.layers[0], false, 6, 0, "", "", "20");
         SetLayerSide(r.layers[1], true, 7, 0, "", "", "");
         SetLayerSide(r.layers[1], false, 17, 0, "", "", "");
         r.layers[0].sanmian_up = r.layers[0].sanmian_down = 4;
         SetRecordText(r.layers[0].jiaocuo_up_text, "(5)");
         SetRecordText(r.layers[0].jiaocuo_down_text, "(6)");
       }},
      {"site flag only, no dashed line",
       [](hf_record& r) {
         r.xianchang = 1;
         r.weibu = 1;
         SetRecordText(r.weibu_text, "R");
         SetLayerSide(r.layers[0], true, 1, 0, "", "", "");
         SetLayerSide(r.layers[0], false, 1, 0, "", "", "");
       }},
      {"circle only, lower side only",
       [](hf_record& r) {
         r.zhouwei = 1;
         r.xuxian = 1;
         SetLayerSide(r.layers[0], false, 10, 2, "3", "", "");
         r.layers[0].sanmian_down = 1;
       }},
      {"circle only, both sides",
       [](hf_record& r) {
         r.zhouwei = 1;
         r.xuxian = 0;
         r.weibu = 2;
         SetRecordText(r.weibu_text, "A");
         SetLayerSide(r.layers[0], true, 12, 1, "", "", "");
         SetLayerSide(r.layers[0], false, 11, 1, "", "", "");
       }},
      {"upper side only, no tail", [](hf_record& r) { SetLayerSide(r.layers[0], true, 21, 5, "", "", "z"); }},
      {"fillet welds with every auxiliary",
       [](hf_record& r) {
         r.xuxian = 0;
         SetLayerSide(r.layers[0], true, 8, 4, "", "", "");
         SetLayerSide(r.layers[0], false, 8, 5, "", "", "");
         SetLayerSide(r.layers[1], true, 8, 2, "", "", "");
         SetLayerSide(r.layers[1], false, 8, 3, "", "", "");
         SetLayerSide(r.layers[2], true, 8, 1, "", "", "");
         SetLayerSide(r.layers[2], false, 8, 1, "", "", "");
       }},
      {"sides of different widths",
       [](hf_record& r) {
         r.xianchang = 1;
         r.jiaocuo = 1;
         SetLayerSide(r.layers[0], true, 16, 0, "WWWW", "", "");
         SetLayerSide(r.layers[0], false, 18, 0, "", "焊缝焊缝焊缝", "xxxxxxxxxxxx");
         SetRecordText(r.layers[0].jiaocuo_down_text, "(1)");
       }},
  };
}

void ExpectGolden(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(TEST_FIXTURE_DIR) / "golden" / name;
  // With SUITE_UPDATE_GOLDEN set to any value, the golden file is rewritten and nothing is
  // compared.
  if (std::getenv("SUITE_UPDATE_GOLDEN")) {
    test_support::WriteFile(path, text);
    return;
  }
  const std::string golden = test_support::ReadFile(path);
  // An empty golden file counts as missing.
  ASSERT_FALSE(golden.empty()) << "missing golden file " << path;
  if (golden == text) return;
  // The first line that differs, to read beside the file.
  std::istringstream a(golden), b(text);
  std::string la, lb;
  int line = 0;
  while (true) {
    ++line;
    // getline empties its line when its stream has ended, so a text that ends early shows an empty
    // line against the other text's line.
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) break;
    if (la != lb || more_a != more_b) {
      ADD_FAILURE() << path << " line " << line << "\n  golden: " << la << "\n  now:    " << lb;
      break;
    }
  }
  // The current listing is kept under the build tree as now-<name>, to compare against the golden
  // file.
  test_support::WriteFile(fs::path(SUITE_BINARY_DIR) / "scratch" / "symbols" / ("now-" + name), text);
}

}  // namespace symtest
