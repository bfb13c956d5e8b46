// Every dialog template of Orsel: visible controls inside the client area, no two interactive
// controls overlapping, ids unique within a dialog; and the grids carry the zone and fit tables.
#include <gtest/gtest.h>

#include <map>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "resources/orsel/resource.h"
#include "resources/orsel/symbol_bitmaps.h"
#include "test_support/command.h"
#include "test_support/files.h"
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

// The symbol buttons' pictures are what the generator makes of the shipped symbol table: rows of
// the button's size, of ink and face only. A table that leaves a button without a number, or
// gives one a symbol the generator cannot draw, is refused, so a table and its pictures cannot
// drift apart.
TEST(OrselSymbolPictures, GeneratedFromTheShippedTable) {
  for (const auto& picture : orsel_res::kSymbolPictures)
    for (const char* row : picture.rows) EXPECT_EQ(std::string(row).find_first_not_of(".#"), std::string::npos) << row;
  for (const auto& picture : orsel_res::kSymbolPictures)
    for (const char* row : picture.rows) EXPECT_EQ(std::string(row).size(), size_t{orsel_res::kSymbolPictureWidth});

  const std::string script =
      "/usr/bin/python3 " +
      test_support::ShellQuote(std::string(SUITE_SOURCE_DIR) + "/scripts/orsel_symbols/gen_symbol_bitmaps.py");
  auto run = test_support::RunCommand(script + " --check", test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(run.exit_code, 0) << run.output;

  const std::string shipped =
      test_support::ReadFile(std::string(SUITE_SOURCE_DIR) + "/resources/orsel/symbol_asscii.txt");
  ASSERT_NE(shipped.find("5\n%%bo\n"), std::string::npos);
  struct Case {
    const char* name;
    std::string table;
    const char* message;
  };
  std::string unknown = shipped, short_of_one = shipped;
  unknown.replace(unknown.find("5\n%%bo\n") + 7, 3, "?");  // the counterbore's translation
  short_of_one.replace(short_of_one.find("35\n"), 2, "36");
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orsel_symbol_pictures";
  std::filesystem::create_directories(dir);
  for (const Case& c : {Case{"unknown symbol", unknown, "no drawing for '?' (number 5"},
                        Case{"no number 35", short_of_one, "has no number 35"}}) {
    test_support::WriteFile(dir / "table.txt", c.table);
    auto refused =
        test_support::RunCommand(script + " --show --table " + test_support::ShellQuote((dir / "table.txt").string()),
                                 test_support::Streams::kStdoutAndStderr);
    EXPECT_NE(refused.exit_code, 0) << c.name;
    EXPECT_NE(refused.output.find(c.message), std::string::npos) << c.name << ": " << refused.output;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
