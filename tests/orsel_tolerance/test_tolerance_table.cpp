// Reading .ttl tables and looking sizes and grades up.
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tolerance/tolerance_table.h"

namespace {

using orsel::LookupTolerance;
using orsel::ToleranceRowEntry;
using tol_test::TableFolder;

// The fixture supplies dir_ and Write, which puts a named file with the given content into dir_
// and returns its path.
class ToleranceTableTest : public TableFolder {};

// When found is false, the remaining fields are never compared.
struct LookupCase {
  const char* name;
  const char* table;  // file content
  double size;
  int grade;
  bool found;
  double lowerSize, upperSize, upper, lower;
};

// The first line is free text ahead of the header, which the parser skips. The header names grades
// 6 and 7, and the two rows share the bound 3.
const char kTwoRanges[] =
    "a table\n"
    "\"Basic Size\" \"6\" \"7\"\n"
    "0 - 3  \"6/0\" \"10/0\"\n"
    "3 - 6  \"8/0\" \"12/0\"\n";

// Rules these cases pin down: a shared bound belongs to the earlier row; both bounds are
// inclusive; a single-value cell reads as upper 0, lower value; missing trailing cells give no
// entry; extra cells are ignored; a non-numeric header token reads as 0; a header number that fits
// no int names no grade; 2147483647.9 truncates to INT_MAX.
const LookupCase kLookupCases[] = {
    {"shared bound in the first range", kTwoRanges, 3, 7, true, 0, 3, 10, 0},
    {"lower bound inclusive", kTwoRanges, 0, 6, true, 0, 3, 6, 0},
    {"second range", kTwoRanges, 4.5, 6, true, 3, 6, 8, 0},
    {"upper bound inclusive", kTwoRanges, 6, 7, true, 3, 6, 12, 0},
    {"size above the table", kTwoRanges, 6.01, 7, false, 0, 0, 0, 0},
    {"grade the table lacks", kTwoRanges, 2, 8, false, 0, 0, 0, 0},
    {"range 1 - 10", "\"Basic Size\" 7\n1 - 10 \"25/0\"\n", 10, 7, true, 1, 10, 25, 0},
    {"negative cell", "\"Basic Size\" 7\n1 - 10 \"-20/-41\"\n", 5, 7, true, 1, 10, -20, -41},
    {"single value (js)", "\"Basic Size\" 7\n1 - 10 \"7.5\"\n", 5, 7, true, 1, 10, 0, 7.5},
    {"fractional cell", "\"Basic Size\" 4\n3 - 6 \"0.5/-3.5\"\n", 5, 4, true, 3, 6, 0.5, -3.5},
    {"three grades, two cells: second", "\"Basic Size\" 5 6 7\n0 - 3 \"4/0\" \"6/0\"\n", 1, 6, true, 0, 3, 6, 0},
    {"three grades, two cells: third", "\"Basic Size\" 5 6 7\n0 - 3 \"4/0\" \"6/0\"\n", 1, 7, false, 0, 0, 0, 0},
    {"cells beyond the grades ignored", "\"Basic Size\" 5\n0 - 3 \"4/0\" \"6/0\"\n", 1, 5, true, 0, 3, 4, 0},
    {"quoted header token", "\"Basic Size\" \"7\"\n0 - 3 \"10/0\"\n", 1, 7, true, 0, 3, 10, 0},
    {"bare header token", "\"Basic Size\" 7\n0 - 3 \"10/0\"\n", 1, 7, true, 0, 3, 10, 0},
    {"token IT7 reads as grade 0", "\"Basic Size\" IT7\n0 - 3 \"10/0\"\n", 1, 0, true, 0, 3, 10, 0},
    {"token IT7 is not grade 7", "\"Basic Size\" IT7\n0 - 3 \"10/0\"\n", 1, 7, false, 0, 0, 0, 0},
    {"no header line", "Basic Size 7\n0 - 3 \"10/0\"\n", 1, 7, false, 0, 0, 0, 0},
    {"row before the header ignored", "0 - 3 \"99/0\"\n\"Basic Size\" 7\n0 - 3 \"10/0\"\n", 1, 7, true, 0, 3, 10, 0},
    {"row without range has bounds 0 and 0", "\"Basic Size\" 7\n\"10/0\"\n", 0, 7, true, 0, 0, 10, 0},
    {"row without range misses other sizes", "\"Basic Size\" 7\n\"10/0\"\n", 1, 7, false, 0, 0, 0, 0},
    {"blank lines and CR LF", "\"Basic Size\" 7\r\n\r\n   \r\n0 - 3 \"10/0\"\r\n", 3, 7, true, 0, 3, 10, 0},
    {"no trailing newline", "\"Basic Size\" 7\n0 - 3 \"10/0\"", 3, 7, true, 0, 3, 10, 0},
    // An empty cell keeps its column: the later cells stay on their own grades.
    {"empty cell adds no entry", "\"Basic Size\" 6 7 8\n0 - 3 \"\" \"10/0\" \"14/0\"\n", 1, 6, false, 0, 0, 0, 0},
    {"cell after an empty one", "\"Basic Size\" 6 7 8\n0 - 3 \"\" \"10/0\" \"14/0\"\n", 1, 7, true, 0, 3, 10, 0},
    {"last cell after an empty one", "\"Basic Size\" 6 7 8\n0 - 3 \"\" \"10/0\" \"14/0\"\n", 1, 8, true, 0, 3, 14, 0},
    {"empty cell in the middle", "\"Basic Size\" 6 7 8\n0 - 3 \"6/0\" \"\" \"14/0\"\n", 1, 8, true, 0, 3, 14, 0},
    // A header number that fits no int names no grade; its column keeps its place.
    {"grade 1e30 names no grade", "\"Basic Size\" \"1e30\"\n0 - 3 \"1/0\"\n", 1, INT_MIN, false, 0, 0, 0, 0},
    {"grade 1e30 keeps its column", "\"Basic Size\" 7 1e30 8\n0 - 3 \"10/0\" \"1/0\" \"14/0\"\n", 1, 8, true, 0, 3, 14,
     0},
    {"grade -1e30", "\"Basic Size\" -1e30 7\n0 - 3 \"1/0\" \"10/0\"\n", 1, 7, true, 0, 3, 10, 0},
    {"grade nan", "\"Basic Size\" nan\n0 - 3 \"1/0\"\n", 1, 0, false, 0, 0, 0, 0},
    {"largest int grade", "\"Basic Size\" 2147483647.9\n0 - 3 \"1/0\"\n", 1, INT_MAX, true, 0, 3, 1, 0},
    {"one past the largest int", "\"Basic Size\" 2147483648\n0 - 3 \"1/0\"\n", 1, INT_MAX, false, 0, 0, 0, 0},
    {"smallest int grade", "\"Basic Size\" -2147483648\n0 - 3 \"1/0\"\n", 1, INT_MIN, true, 0, 3, 1, 0},
    {"row with only an empty cell", "\"Basic Size\" 6\n0 - 3 \"\"\n3 - 6 \"8/0\"\n", 2, 6, false, 0, 0, 0, 0},
};

// Every case rewrites the same t.ttl, so each lookup also relies on an edited file being read
// again instead of answered from the previous case's parse.
TEST_F(ToleranceTableTest, LookupCases) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("t.ttl", c.table);
    ToleranceRowEntry e;
    // The found flag must match first, because the value checks below mean nothing when the lookup
    // failed.
    ASSERT_EQ(LookupTolerance(path.c_str(), c.size, c.grade, &e), c.found);
    if (!c.found) continue;
    EXPECT_DOUBLE_EQ(e.lowerSize, c.lowerSize);
    EXPECT_DOUBLE_EQ(e.upperSize, c.upperSize);
    EXPECT_DOUBLE_EQ(e.upperDeviation, c.upper);
    EXPECT_DOUBLE_EQ(e.lowerDeviation, c.lower);
  }
}

TEST_F(ToleranceTableTest, MissingFileFails) {
  ToleranceRowEntry e;
  // A file that does not exist fails the lookup.
  EXPECT_FALSE(LookupTolerance((dir_ + "/hole_q.ttl").c_str(), 10, 7, &e));
  // A path naming the folder itself also fails.
  EXPECT_FALSE(LookupTolerance(dir_.c_str(), 10, 7, &e));
}

TEST_F(ToleranceTableTest, WindowsPathFindsFileWhateverTheCase) {
  Write("hole_js.ttl", "\"Basic Size\" 7\n0 - 3 \"5\"\n");
  ToleranceRowEntry e;
  // A backslash separator and a different case in the file name still reach hole_js.ttl. Its
  // single-value cell 5 reads into lowerDeviation.
  ASSERT_TRUE(LookupTolerance((dir_ + "\\hole_JS.ttl").c_str(), 2, 7, &e));
  EXPECT_DOUBLE_EQ(e.lowerDeviation, 5);
  // Upper case in both the name and the extension is found too.
  EXPECT_TRUE(LookupTolerance((dir_ + "\\HOLE_js.TTL").c_str(), 2, 7, &e));
}

// Parsed tables are kept, and a table whose file was edited is read again at the next lookup:
// edited in place at once (within one tick of the file system's clock), edited in place long
// after it was read, replaced by another file of the same size and modification time, removed
// and written again. Every edit keeps the file's size.
TEST_F(ToleranceTableTest, EditedTableIsReadAgain) {
  // The two versions differ in one digit only, so the file size does not change between them.
  const char kBefore[] = "\"Basic Size\" 6\n18 - 30 \"-7/-20\"\n";
  const char kAfter[] = "\"Basic Size\" 6\n18 - 30 \"-7/-21\"\n";
  // An hour before now on the file system's clock, used to give the file an old modification time.
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> age;  // after the first write
    std::function<void(const std::string& path)> edit;
  };
  const Case cases[] = {
      {"at once", [](const std::string&) {}, [&](const std::string&) { Write("shaft_g.ttl", kAfter); }},
      {"long after the read", [&](const std::string& path) { std::filesystem::last_write_time(path, hourAgo); },
       [&](const std::string&) { Write("shaft_g.ttl", kAfter); }},
      {"replaced, same size and time",
       [&](const std::string& path) { std::filesystem::last_write_time(path, hourAgo); },
       [&](const std::string& path) {
         // The replacement is written under another name and given the same old modification time
         // before it is renamed over the table. Size and time then both match the original, so
         // neither one shows the edit.
         const std::string other = Write("other.ttl", kAfter);
         std::filesystem::last_write_time(other, hourAgo);
         std::filesystem::rename(other, path);
       }},
      {"removed and written again", [](const std::string&) {},
       [&](const std::string& path) {
         // While the file is gone, the lookup must fail and not answer from the table parsed
         // earlier.
         std::filesystem::remove(path);
         ToleranceRowEntry e;
         EXPECT_FALSE(LookupTolerance(path.c_str(), 25, 6, &e));
         Write("shaft_g.ttl", kAfter);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh write of the old content, which also undoes the previous
    // case's edit.
    const std::string path = Write("shaft_g.ttl", kBefore);
    c.age(path);
    ToleranceRowEntry e;
    // The first lookup parses the file and the second is answered from the kept table; both must
    // give −20.
    for (int lookup = 0; lookup < 2; ++lookup) {
      ASSERT_TRUE(LookupTolerance(path.c_str(), 25, 6, &e));
      EXPECT_DOUBLE_EQ(e.lowerDeviation, -20);
    }
    c.edit(path);
    ASSERT_TRUE(LookupTolerance(path.c_str(), 25, 6, &e));
    // After the edit, the same lookup must give the new value −21.
    EXPECT_DOUBLE_EQ(e.lowerDeviation, -21);
  }
}

}  // namespace
