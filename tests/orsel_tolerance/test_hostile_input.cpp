// Hostile input for the tolerance-text rewrite and the table reader: long texts are read in one
// pass without deep recursion (each case runs on a 1 MiB stack) and in time linear in their
// length (the ctest TIMEOUT of this program guards against a hang). The fuzz corpora of both
// readers are replayed the same way.
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "test_support/files.h"
#include "test_support/small_stack.h"
#include "tolerance/gc_update.h"
#include "tolerance/tolerance_table.h"

namespace {

using orsel::GC_UPDATE;
using orsel::LookupTolerance;
using orsel::ToleranceRowEntry;
using test_support::ReadFile;

const std::size_t kMegabyte = std::size_t(1) << 20;

void OnSmallStack(const std::function<void()>& function) {
  ASSERT_TRUE(test_support::RunWithStack(test_support::kSmallStack, function));
}

std::vector<std::filesystem::path> CorpusFiles(const char* reader) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/fuzz/corpus/" + reader)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
  }
  EXPECT_FALSE(files.empty()) << reader;
  return files;
}

struct Rewrite {
  bool ok;
  std::string text;
};

// GC_UPDATE with the shipped tables.
Rewrite Update(const std::string& line, double size = 25) {
  CString out;
  const bool ok =
      GC_UPDATE(tol_test::IsoFolder().c_str(), size, CString(line.c_str(), static_cast<int>(line.size())), &out);
  return {ok, std::string(static_cast<LPCTSTR>(out), out.GetLength())};
}

// Text of the given length made of GBK characters, letters, digits and the characters the
// patterns look for, none of which forms a zone code or a deviation.
std::string Filler(std::size_t length) {
  const std::string unit = "技术 @+1@ (a) \"7/\" 12 - , ";
  std::string text;
  while (text.size() < length) text += unit;
  return text;
}

TEST(HostileGcUpdate, CorpusLinesLeaveFailedLinesUnchanged) {
  for (const auto& file : CorpusFiles("gc_update")) {
    SCOPED_TRACE(file.filename().string());
    const std::string line = ReadFile(file);
    OnSmallStack([&] {
      const Rewrite r = Update(line);
      if (!r.ok) {
        EXPECT_EQ(r.text, line);
      }
    });
  }
  OnSmallStack([] {
    const std::string letters =
        ReadFile(std::string(SUITE_SOURCE_DIR) + "/fuzz/corpus/gc_update/gc_update_30000_letters.txt");
    ASSERT_EQ(letters.size(), 30000u);
    EXPECT_FALSE(Update(letters).ok);
  });
}

TEST(HostileGcUpdate, MegabyteLines) {
  const std::string zone = "H7(@++0.025@#@-+0.000@#)";
  const std::string rewritten = "H7(@++0.021@#@-+0.000@#)";
  std::string zones, zonesRewritten;
  while (zones.size() < kMegabyte) {
    zones += zone + "/";
    zonesRewritten += rewritten + "/";
  }
  const struct {
    const char* name;
    std::string line;
    bool ok;
    std::string result;  // the line itself when ok is false
  } cases[] = {
      {"letters", std::string(kMegabyte, 'a'), false, ""},
      {"H and digits", "H" + std::string(kMegabyte, '7'), false, ""},
      {"a grade beyond int", "H" + std::string(kMegabyte, '7') + "(@++0.021@#@-+0.000@#)", false, ""},
      {"at signs and signs", std::string(kMegabyte, '@') + std::string(kMegabyte, '+'), false, ""},
      {"filler", Filler(kMegabyte), false, ""},
      {"a long deviation", "H7(@+" + std::string(kMegabyte, '1') + "@#@-+0.000@#)", true, rewritten},
      {"a zone in filler", Filler(kMegabyte) + zone + Filler(kMegabyte), true,
       Filler(kMegabyte) + rewritten + Filler(kMegabyte)},
      {"unclosed parentheses after the zone", zone.substr(0, zone.size() - 1) + std::string(kMegabyte, '('), true,
       rewritten + std::string(kMegabyte, '(')},
      {"many zones", zones, true, zonesRewritten},
      {"blanks before the closing parenthesis", zone.substr(0, zone.size() - 1) + std::string(kMegabyte, ' ') + ")",
       true, rewritten},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnSmallStack([&] {
      const Rewrite r = Update(c.line);
      EXPECT_EQ(r.ok, c.ok);
      EXPECT_TRUE(r.text == (c.ok ? c.result : c.line)) << r.text.substr(0, 80);
    });
  }
}

class HostileTable : public tol_test::TableFolder {};

TEST_F(HostileTable, CorpusTablesAreRead) {
  for (const auto& file : CorpusFiles("ttl")) {
    SCOPED_TRACE(file.filename().string());
    OnSmallStack([&] {
      ToleranceRowEntry e;
      for (int grade : {0, 1, 7, INT_MIN, INT_MAX}) LookupTolerance(file.c_str(), 2, grade, &e);
    });
  }
  const std::string corpus = std::string(SUITE_SOURCE_DIR) + "/fuzz/corpus/ttl/";
  OnSmallStack([&] {
    // 50,000 digits: a number too large for a double reads as infinity.
    ToleranceRowEntry e;
    ASSERT_TRUE(LookupTolerance((corpus + "ttl_long_cell_50000.ttl").c_str(), 2, 7, &e));
    EXPECT_TRUE(std::isinf(e.upperDeviation));
    EXPECT_DOUBLE_EQ(e.lowerDeviation, 0);
    // The grade 1e30 fits no int: the column has no grade.
    for (int grade : {1, 0, INT_MIN, INT_MAX}) {
      EXPECT_FALSE(LookupTolerance((corpus + "ttl_grade_out_of_range.ttl").c_str(), 2, grade, &e)) << grade;
    }
  });
}

TEST_F(HostileTable, MegabyteTables) {
  const std::string header = "\"Basic Size\" \"7\"\n";
  std::string manyCells = "0 - 3";
  while (manyCells.size() < kMegabyte) manyCells += " \"10/0\"";
  const struct {
    const char* name;
    std::string table;
    bool found;    // grade 7 at 2 mm
    double upper;  // its upper deviation
  } cases[] = {
      {"long cell", header + "0 - 3 \"" + std::string(kMegabyte, '1') + "/0\"\n", true, HUGE_VAL},
      {"long range", header + std::string(kMegabyte, '1') + " - 3 \"10/0\"\n", false, 10},
      {"long upper bound", header + "0 - " + std::string(kMegabyte, '3') + " \"10/0\"\n", true, 10},
      {"many cells", header + manyCells + "\n", true, 10},
      {"quotes", header + std::string(kMegabyte, '"') + "\n0 - 3 \"10/0\"\n", true, 10},
      {"unclosed cell", header + "0 - 3 \"10/0\" \"" + std::string(kMegabyte, '1') + "\n", true, 10},
      {"filler", header + Filler(kMegabyte) + "\n0 - 3 \"10/0\"\n", true, 10},
      {"long header",
       "\"Basic Size\" \"7\" " + std::string(kMegabyte, '"') + std::string(kMegabyte, '9') +
           "\n0 - 3 \"10/0\" \"20/0\"\n",
       true, 10},
      {"long marker line", std::string(kMegabyte, '"') + "Basic Size\" \"7\"\n0 - 3 \"10/0\"\n", true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("t.ttl", c.table);
    OnSmallStack([&] {
      ToleranceRowEntry e;
      EXPECT_EQ(LookupTolerance(path.c_str(), 2, 7, &e), c.found);
      if (c.found) {
        EXPECT_EQ(e.upperDeviation, c.upper);
      }
    });
  }
}

}  // namespace
