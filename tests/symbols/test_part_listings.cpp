// Every part type of the symbol model against one golden listing: its category, type, name,
// box, and the primitives it emits at the origin, with the load-time drawing parameters (unit
// scale 3.5, margin 0.5, text height 3.5) and the host's text metric.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parts_fixture.h"
#include "symbols/sym_def_factory.h"
#include "symbols/sym_def_layout.h"
#include "symbols/sym_def_tolerance_parts.h"
#include "symbols/sym_def_weld_parts.h"

namespace symtest {
namespace {

using namespace sym_def;
using PartPtr = std::unique_ptr<sym_def_obj>;

// One entry of the listing. keep owns the part and any parents it was made with, with the part
// last. part points at the last element, so it stays valid when the Row or the vector moves, since
// moving a unique_ptr does not move its target.
struct Row {
  std::string label;
  std::vector<PartPtr> keep;  // parents and the part itself
  sym_def_obj* part = nullptr;
};

// Builds the rows in the order the golden listing has them. Adding, dropping or relabelling a row
// changes part_listings.txt.
std::vector<Row> AllParts() {
  std::vector<Row> rows;
  // Takes ownership of keep, which must hold at least one part, with the listed part last.
  const auto add = [&rows](std::string label, std::vector<PartPtr> keep) {
    Row row;
    row.label = std::move(label);
    row.keep = std::move(keep);
    row.part = row.keep.back().get();
    rows.push_back(std::move(row));
  };
  // Wraps a part that needs no parent.
  const auto one = [](PartPtr p) {
    std::vector<PartPtr> v;
    v.push_back(std::move(p));
    return v;
  };
  for (int n = 1; n <= 22; ++n) add("base " + std::to_string(n) + " upper", one(CreatePart(1, n, "", nullptr, 1)));
  // Types 14 and 15 are listed a second time, made with last argument 0, under the label lower.
  for (int n : {14, 15}) add("base " + std::to_string(n) + " lower", one(CreatePart(1, n, "", nullptr, 0)));
  for (int parent_type : {2, 8}) {
    for (int n = 1; n <= 5; ++n) {
      std::vector<PartPtr> keep;
      keep.push_back(CreateBasePart(parent_type));
      // The base goes in first and the auxiliary part is given a pointer to it. Keeping both in
      // the row keeps that pointer valid for as long as the row lives.
      keep.push_back(CreateAuxPart(n, keep.front().get()));
      add("auxiliary " + std::to_string(n) + " over base " + std::to_string(parent_type), std::move(keep));
    }
  }
  for (int dash : {0, 1}) {
    auto flag = CreateDecorationPart(51, nullptr);
    // The same site flag is listed once with dash_position 0 and once with 1.
    static_cast<sym_def_obj_xianchang*>(flag.get())->dash_position = dash;
    add("site flag, dashed line " + std::to_string(dash), one(std::move(flag)));
  }
  for (bool with_flag : {false, true}) {
    auto circle = CreateDecorationPart(52, nullptr);
    static_cast<sym_def_obj_zhouwei*>(circle.get())->with_flag = with_flag;
    add(std::string("all-around circle") + (with_flag ? " with flag" : ""), one(std::move(circle)));
  }
  add("Z mark", one(CreateDecorationPart(54, nullptr)));
  for (int kind : {0, 1, 2}) {
    std::vector<PartPtr> keep;
    keep.push_back(CreateDecorationPart(56, nullptr));
    // The column is made first because the tail part is given a pointer to it. Both stay in keep
    // so the pointer outlives the listing.
    auto* texts = static_cast<sym_def_layout*>(keep.front().get());
    texts->Append(CreateTextPart("B-B", sym_def_obj_text::kFree));
    texts->Append(CreateTextPart("焊缝A", sym_def_obj_text::kFree));
    keep.push_back(CreateDecorationPart(55, texts));
    static_cast<sym_def_obj_weibu*>(keep.back().get())->tail_kind = kind;
    add("tail kind " + std::to_string(kind), std::move(keep));
  }
  for (int t = 100; t <= 104; ++t) add("three-sided " + std::to_string(t), one(CreateDecorationPart(t, nullptr)));
  // Category 3 with kinds -1 through 2, all on the same text.
  for (int kind : {-1, 0, 1, 2})
    add("text kind " + std::to_string(kind), one(CreatePart(3, kind, "焊缝A", nullptr, 0)));
  {
    auto text = CreateTextPart("MR", sym_def_obj_text::kRight);
    // Every other text uses the default height; this row shows a text set to 5.
    text->_set_size(5.0);
    add("text at height 5", one(std::move(text)));
  }
  for (int mode : {0, 1, 2}) {
    auto column = CreateDecorationPart(56, nullptr);
    auto* layout = static_cast<sym_def_layout*>(column.get());
    layout->Append(CreateBasePart(17));
    layout->Append(CreateTextPart("A", sym_def_obj_text::kFree));
    // The same two-part column is listed under each of the modes 0, 1 and 2.
    layout->mode = mode;
    add("vertical layout mode " + std::to_string(mode), one(std::move(column)));
  }
  {
    auto row = CreateDecorationPart(57, nullptr);
    auto* layout = static_cast<sym_def_layout*>(row.get());
    layout->Append(CreateBasePart(1));
    layout->Append(CreateBasePart(9));
    add("horizontal layout", one(std::move(row)));
  }
  {
    hf_layer layer;
    layer.Init();
    SetRecordText(layer.up_up_text1, "a");
    SetRecordText(layer.up_up_text2, "45°");
    SetRecordText(layer.up_up_text3, "b");
    SetRecordText(layer.up_right_text2, "n×l(e)");
    SetRecordText(layer.down_up_text2, "K");
    // Both sides are built from this one layer, and differ only in the arguments passed to
    // CreateLayerSide.
    add("layer side upper", one(CreateLayerSide(layer, 2, 3, "s", 1)));
    add("layer side lower", one(CreateLayerSide(layer, 8, 1, "", 0)));
  }
  for (int t = 300; t <= 325; ++t) add("tolerance " + std::to_string(t), one(CreateGeomTorPart(t)));
  for (int t = 301; t <= 308; ++t) add("roughness " + std::to_string(t), one(CreateSrfPart(t)));
  return rows;
}

using PartListings = PartsSession;

TEST_F(PartListings, EveryPartTypeMatchesItsGoldenListing) {
  // SetUp leaves the drawing's parameter values in force. This reset makes the listing use the
  // load-time values instead.
  ResetDrawingParameters();
  std::string listing;
  for (Row& row : AllParts()) {
    // The label names the row whose part is missing.
    ASSERT_NE(row.part, nullptr) << row.label;
    // Each section is headed "== " and its label, so a difference in the golden file points to its
    // part.
    listing += "== " + row.label + "\n" + ListPart(*row.part);
  }
  ExpectGolden("part_listings.txt", listing);
}

}  // namespace
}  // namespace symtest
