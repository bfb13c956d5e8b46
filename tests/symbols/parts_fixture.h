// Symbol parts in a host session: a builder set up on the fixture drawing is current, so text
// parts measure with the host's metric; and plain listings of parts and collectors for the
// golden files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "symbols/sym_def_obj.h"
#include "symbols/sym_draw.h"
#include "symbols/weld_record.h"

namespace symtest {

class PartsSession : public BuilderSession {
 protected:
  // The builder's set-up leaves the drawing values of the drawing parameters in force.
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ug_symdef_builder> builder_;
};

// A number as the listings write it: six decimals, no negative zero.
std::string Num(double v);
// Every primitive of the collector, one a line: arcs, lines, then texts (GBK texts as UTF-8).
std::string ListCollector(const sym_draw_data& data);
// The part's category, type, name and box, then what it emits at (0, 0) without flags.
std::string ListPart(sym_def::sym_def_obj& part);

// A weld record with nothing on: no flag, circle, tail, dashed line, staggered mark, layer sides,
// three-sided marks or staggered texts.
hf_record BlankWeldRecord();
// One side of a layer: base and auxiliary numbers, the left text and the second pieces of the
// top and right texts.
void SetLayerSide(hf_layer& layer, bool upper, int base, int aux, const char* left, const char* top, const char* right);

// Weld records of several kinds for whole-symbol checks and the contact sheet, each filled into a
// blank record.
struct WeldRecordCase {
  const char* name;
  std::function<void(hf_record&)> fill;
};
std::vector<WeldRecordCase> NamedWeldRecords();

// Compares text with the golden file tests/symbols/golden/<name>; with SUITE_UPDATE_GOLDEN set
// in the environment the file is written instead.
void ExpectGolden(const std::string& name, const std::string& text);

}  // namespace symtest
