#include "win/path.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

struct PathCase {
  const char* windows;  // GBK (narrow literals are GBK)
  const char* linux;    // UTF-8
};

TEST(Path, WindowsFormsBecomeLinuxPaths) {
  win::SetDriveRoot('C', "/r/c");
  win::SetDriveRoot('e', "/r/e/");
  const PathCase cases[] = {
      {"c:\\x\\pdf\\pdf_conf.xml", "/r/c/x/pdf/pdf_conf.xml"},
      {"C:\\x\\", "/r/c/x/"},
      {"E:\\a.txt", "/r/e/a.txt"},
      {"c:x.txt", "/r/c/x.txt"},
      {"D:\\tmp\\y", "/tmp/y"},  // an unconfigured drive maps to /
      {"pdf\\pdf_conf.xml", "pdf/pdf_conf.xml"},
      {"技术条件.xml", u8"技术条件.xml"},
      // Trail bytes 0x5C of GBK characters are not separators.
      {"c:\\乗\\淺.txt", u8"/r/c/乗/淺.txt"},
      {"乗淺\\乗", u8"乗淺/乗"},
      // A folder that ends in a separator plus a name that begins with one.
      {"c:\\lib\\\\Curvon_64.dll", "/r/c/lib/Curvon_64.dll"},
      {"/already/linux", "/already/linux"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(win::ToLinuxPath(c.windows), c.linux) << c.windows;
}

TEST(Path, WindowsFormOfLinuxPaths) {
  win::SetDriveRoot('C', "/r/c");
  win::SetDriveRoot('D', "/r/c/deeper");
  EXPECT_EQ(win::ToWindowsPath("/r/c/x/Orsel64.dll"), "C:\\x\\Orsel64.dll");
  EXPECT_EQ(win::ToWindowsPath("/r/c/deeper/a"), "D:\\a");  // the longest root wins
  EXPECT_EQ(win::ToWindowsPath("/r/cc/a"), "\\r\\cc\\a");
  EXPECT_EQ(win::ToWindowsPath(u8"/r/c/乗/技术条件.xml"), "C:\\乗\\技术条件.xml");
  // Both directions agree.
  EXPECT_EQ(win::ToLinuxPath(win::ToWindowsPath(u8"/opt/淺/b.dll")), u8"/opt/淺/b.dll");
  win::ResetDriveRoots();
  EXPECT_EQ(win::DriveRoot('c'), "/");
}

TEST(Path, DriveRootsStartFromTheEnvironment) {
  // Read at the first use of a drive (each test starts with the roots reset).
  setenv("WIN_DRIVE_Q", "/from/env", 1);
  EXPECT_EQ(win::ToLinuxPath("q:\\a"), "/from/env/a");
  EXPECT_EQ(win::DriveRoot('c'), "/");
  unsetenv("WIN_DRIVE_Q");
  EXPECT_EQ(win::DriveRoot('q'), "/from/env");  // read once: kept until the next reset
  win::ResetDriveRoots();
  EXPECT_EQ(win::DriveRoot('q'), "/");
}

TEST(Path, NamesDifferingInAsciiCaseFindTheExistingEntry) {
  wintest::TempDir dir;
  wintest::WriteFile(dir / "iso/hole_h.ttl", "h");
  wintest::WriteFile(dir / u8"技术/Hole.TTL", "x");
  wintest::WriteFile(dir / "both/a.txt", "lower");
  wintest::WriteFile(dir / "both/A.txt", "upper");
  win::SetDriveRoot('C', dir.path());

  EXPECT_EQ(win::ToLinuxPath("c:\\iso\\hole_H.ttl"), dir / "iso/hole_h.ttl");
  EXPECT_EQ(win::ToLinuxPath("c:\\ISO\\HOLE_H.TTL"), dir / "iso/hole_h.ttl");
  EXPECT_EQ(win::ToLinuxPath("C:\\技术\\hole.ttl"), dir / u8"技术/Hole.TTL");
  // An exact name is taken before a case variant.
  EXPECT_EQ(win::ToLinuxPath("c:\\both\\A.txt"), dir / "both/A.txt");
  EXPECT_EQ(win::ToLinuxPath("c:\\both\\a.txt"), dir / "both/a.txt");
  // Two variants and no exact name: the first in byte order.
  EXPECT_EQ(win::ToLinuxPath("c:\\both\\a.TXT"), dir / "both/A.txt");
  // A missing name keeps its case; a folder found by its variant leads to it.
  EXPECT_EQ(win::ToLinuxPath("c:\\ISO\\New.ttl"), dir / "iso/New.ttl");
  EXPECT_EQ(win::ToLinuxPath("c:\\none\\ISO\\x"), dir / "none/ISO/x");
  // Non-ASCII characters are compared exactly.
  EXPECT_EQ(win::ToLinuxPath("c:\\技朮\\hole.ttl"), dir / u8"技朮/hole.ttl");
}

}  // namespace
