// The staged installation folder of Dravik: text files converted to GBK, every icon present.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/command.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadFile;

// The staged file decoded by the iconv program must give back the UTF-8 source.
TEST(DravikStage, TextFilesAreGbkCopiesOfTheSources) {
  const fs::path src = fs::path(SUITE_SOURCE_DIR) / "resources/dravik/text";
  const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik/text";
  for (const char* name : {"Velkorn.txt", "Velkorn_menu.txt", "my_view.rbn"}) {
    const auto iconv = test_support::RunCommand("iconv -f GBK -t UTF-8 '" + (stage / name).string() + "'");
    ASSERT_EQ(iconv.exit_code, 0) << name;
    EXPECT_EQ(iconv.output, ReadFile(src / name)) << name;
  }
  EXPECT_NE(ReadFile(stage / "Velkorn_menu.txt"), ReadFile(src / "Velkorn_menu.txt"));  // really converted
}

TEST(DravikStage, EveryIconOfTheCommandTableIsThere) {
  for (const char* icon : {"bom_sort.png", "bom_align_h.png", "bom_align_v.png", "pdf_merge.png", "mdl_record.png",
                           "weld.png", "bom_ptc.png", "user_sym.png", "BASE.png", "barcode.png", "auto_place.png",
                           "map_key.png", "clean_param.png", "check_dim.png", "about.png"}) {
    std::string bytes = ReadFile(fs::path(SUITE_STAGE_DIR) / "dravik/text" / icon);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << icon;
  }
}

}  // namespace
