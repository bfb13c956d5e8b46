// Every dialog template of Orsel: visible controls inside the client area, no two interactive
// controls overlapping, ids unique within a dialog; and the grids carry the zone and fit tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "resources/orsel/resource.h"
#include "tolerance/zone_fit_buttons.h"

namespace {

bool Interactive(win::Ctl k) { return k != win::Ctl::Static && k != win::Ctl::Group && k != win::Ctl::Picture; }

TEST(OrselTemplates, ControlsInsideAndApart) {
  ASSERT_EQ(kOrselResources.dialogs.size(), 9u);
  for (const win::DialogTemplate* d : kOrselResources.dialogs) {
    std::set<int> ids;
    for (size_t i = 0; i < d->controls.size(); ++i) {
      const auto& c = d->controls[i];
      if (c.id.id != IDC_STATIC) {
        EXPECT_TRUE(ids.insert(c.id.id).second) << d->id.name << " " << c.id.name;
      }
      if (c.flags & win::Hidden) continue;
      EXPECT_GE(c.x, 0) << d->id.name << " " << c.id.name;
      EXPECT_GE(c.y, 0) << d->id.name << " " << c.id.name;
      EXPECT_LE(c.x + c.w, d->size.w) << d->id.name << " " << c.id.name;
      EXPECT_LE(c.y + c.h, d->size.h) << d->id.name << " " << c.id.name;
      for (size_t j = i + 1; j < d->controls.size(); ++j) {
        const auto& o = d->controls[j];
        if ((o.flags & win::Hidden) || !Interactive(c.kind) || !Interactive(o.kind)) continue;
        bool apart = c.x + c.w <= o.x || o.x + o.w <= c.x || c.y + c.h <= o.y || o.y + o.h <= c.y;
        EXPECT_TRUE(apart) << d->id.name << ": " << c.id.name << " and " << o.id.name;
      }
    }
  }
}

std::map<int, std::string> Captions(const win::DialogTemplate& d) {
  std::map<int, std::string> out;
  for (const auto& c : d.controls) {
    if (c.kind == win::Ctl::Button && c.id.id >= 1003 && c.id.id <= 1113) out[c.id.id] = c.text;
  }
  return out;
}

// An id -> caption table of every grid button: the zone grids in both cases, the fit grids and
// their legends, and nothing else in the command range but the legends.
TEST(OrselTemplates, GridButtonsCarryTheirCaptions) {
  std::map<int, std::string> hole, shaft;
  for (const auto& b : orsel::kZoneButtons) {
    hole[b.control] = b.caption;
    std::string lower = b.caption;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    shaft[b.control] = lower;
  }
  for (const auto& b : orsel::kZoneLegends) hole[b.control] = shaft[b.control] = b.caption;
  EXPECT_EQ(Captions(kHoleZoneDialog), hole);
  EXPECT_EQ(Captions(kShaftZoneDialog), shaft);
  EXPECT_EQ(hole.size(), 107u);

  std::map<int, std::string> holeBasis, shaftBasis;
  for (const auto& b : orsel::kHoleBasisFitButtons) holeBasis[b.control] = b.caption;
  for (const auto& b : orsel::kShaftBasisFitButtons) shaftBasis[b.control] = b.caption;
  for (const auto& b : orsel::kFitLegends) holeBasis[b.control] = shaftBasis[b.control] = b.caption;
  EXPECT_EQ(Captions(kHoleBasisDialog), holeBasis);
  EXPECT_EQ(Captions(kShaftBasisDialog), shaftBasis);
  EXPECT_EQ(holeBasis.size(), 61u);
  EXPECT_EQ(shaftBasis.size(), 49u);

  // The 35 symbol buttons of the text editor.
  std::set<int> symbols;
  for (const auto& c : kTextEditDialog.controls) {
    if (c.id.id >= IDC_TEXT_EDIT_FIRST && c.id.id <= IDC_TEXT_EDIT_LAST) symbols.insert(c.id.id);
  }
  EXPECT_EQ(symbols.size(), 35u);
  EXPECT_EQ(symbols.count(1010), 0u);
  EXPECT_EQ(symbols.count(1024), 1u);
}

}  // namespace
