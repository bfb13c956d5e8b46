// Every dialog template of Orsel: visible controls inside the client area, no two interactive
// controls overlapping, ids unique within a dialog; and the grids carry the zone and fit tables.
#include <gtest/gtest.h>

#include <map>
#include <cctype>
#include <set>
#include <string>

#include "resources/orsel/resource.h"
#include "test_support/templates.h"
#include "resources/orsel/zone_fit_buttons.h"

namespace {

TEST(OrselTemplates, ControlsInsideAndApart) {
  EXPECT_EQ(kOrselResources.dialogs.size(), 9u);
  test_support::ExpectTemplatesLaidOut(kOrselResources, IDC_STATIC);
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
