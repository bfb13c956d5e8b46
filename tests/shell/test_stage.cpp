// The staged installation folder of Dravik: text files converted to GBK, every icon present.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The staged file decoded by the iconv program must give back the UTF-8 source.
TEST(DravikStage, TextFilesAreGbkCopiesOfTheSources) {
  const fs::path src = fs::path(SUITE_SOURCE_DIR) / "resources/dravik/text";
  const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik/text";
  for (const char* name : {"Velkorn.txt", "Velkorn_menu.txt", "my_view.rbn"}) {
    std::string cmd = "iconv -f GBK -t UTF-8 '" + (stage / name).string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << name;
    EXPECT_EQ(out, Read(src / name)) << name;
  }
  EXPECT_NE(Read(stage / "Velkorn_menu.txt"), Read(src / "Velkorn_menu.txt"));  // really converted
}

TEST(DravikStage, EveryIconOfTheCommandTableIsThere) {
  for (const char* icon : {"bom_sort.png", "bom_align_h.png", "bom_align_v.png", "pdf_merge.png", "mdl_record.png",
                           "weld.png", "bom_ptc.png", "user_sym.png", "BASE.png", "barcode.png", "auto_place.png",
                           "map_key.png", "clean_param.png", "check_dim.png", "about.png"}) {
    std::string bytes = Read(fs::path(SUITE_STAGE_DIR) / "dravik/text" / icon);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << icon;
  }
}

}  // namespace
