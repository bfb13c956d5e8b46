// Rewriting the tolerance texts of dimensions.
#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tolerance/gc_update.h"

namespace {

using orsel::GC_UPDATE;
using tol_test::TableFolder;

// Tables are picked by zone letter in lower case (H7 and h6 read hole_h.ttl and shaft_h.ttl, JS7
// reads hole_js.ttl); cells are in thousandths of a millimetre.
class GcUpdateTest : public TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    // Columns for grades 6, 7 and 11 only, and no row above 50, so H8 and size 60 find nothing.
    Write("hole_h.ttl",
          "\"Basic Size\" \"6\" \"7\" \"11\"\n"
          "18 - 30  \"13/0\" \"21/0\" \"130/0\"\n"
          "30 - 50  \"16/0\" \"25/0\" \"160/0\"\n");
    Write("shaft_g.ttl",
          "\"Basic Size\" \"6\"\n"
          "18 - 30  \"-7/-20\"\n"
          "30 - 50  \"-9/-25\"\n");
    // js cells hold one value that becomes both +value and -value; 6.5 comes out as 0.006.
    Write("shaft_js.ttl",
          "\"Basic Size\" \"6\"\n"
          "18 - 30  \"6.5\"\n"
          "30 - 50  \"8\"\n");
    Write("hole_js.ttl",
          "\"Basic Size\" \"7\"\n"
          "30 - 50  \"12\"\n");
    Write("shaft_h.ttl",
          "\"Basic Size\" \"6\"\n"
          "30 - 50  \"0/-16\"\n");
  }
};

struct RewriteCase {
  const char* name;
  double size;
  const char* line;
  bool ok;
  const char* result;  // the out-text (the line itself when ok is false)
};

// Each zone is code, "(", "@+" upper deviation "@#", "@-" lower deviation "@#", ")". For H7 at 40,
// row 30 - 50 of hole_h.ttl, column 7, holds "25/0", giving "@++0.025@#@-+0.000@#". Text before
// the code and after the closing ")" is kept; text between the deviations and that ")" is dropped.
// A missing ")" is supplied. If any zone of a fit fails (f6 has no table here), the whole line is
// returned unchanged.
const RewriteCase kCases[] = {
    {"hole zone", 40, "H7(@++0.021@#@-+0.000@#)", true, "H7(@++0.025@#@-+0.000@#)"},
    {"js zone from a single value", 25, "js6(@++0.008@#@--0.008@#)", true, "js6(@++0.006@#@--0.006@#)"},
    {"JS hole zone, table name in another case", 40, "JS7(@++0.010@#@--0.010@#)", true, "JS7(@++0.012@#@--0.012@#)"},
    {"fit", 40, "H7(@++0.021@#@-+0.000@#)/g6(@+-0.007@#@--0.020@#)", true,
     "H7(@++0.025@#@-+0.000@#)/g6(@+-0.009@#@--0.025@#)"},
    {"fit with a js shaft", 40, "H7(@++0.021@#@-+0.000@#)/js6(@++0.006@#@--0.006@#)", true,
     "H7(@++0.025@#@-+0.000@#)/js6(@++0.008@#@--0.008@#)"},
    {"fit with a JS hole", 40, "JS7(@++0.010@#@--0.010@#)/h6(@++0.000@#@--0.013@#)", true,
     "JS7(@++0.012@#@--0.012@#)/h6(@++0.000@#@--0.016@#)"},
    {"two grade digits", 40, "H11(@++0.130@#@-+0.000@#)", true, "H11(@++0.160@#@-+0.000@#)"},
    {"dimension placeholder and prefix kept", 40, "2\xA1\xC1@D H7(@++0.021@#@-+0.000@#)", true,
     "2\xA1\xC1@D H7(@++0.025@#@-+0.000@#)"},
    {"text after the zone kept", 40, "@D H7(@++0.021@#@-+0.000@#) \xA1\xC1 2", true,
     "@D H7(@++0.025@#@-+0.000@#) \xA1\xC1 2"},
    {"fit after a placeholder", 40, "@D H7(@++0.021@#@-+0.000@#)/g6(@+-0.007@#@--0.020@#)", true,
     "@D H7(@++0.025@#@-+0.000@#)/g6(@+-0.009@#@--0.025@#)"},
    // 奌 ends in the byte 'H': the code is the H7 after it, and the character stays whole.
    {"GBK text before the zone", 40, "技术奌H7(@++0.021@#@-+0.000@#)", true, "技术奌H7(@++0.025@#@-+0.000@#)"},
    // 丠 ends in the byte 'H' as well; alone before 7( it is no zone code.
    {"GBK trail byte is no zone letter", 40, "丠7(@++0.021@#@-+0.000@#)", false, "丠7(@++0.021@#@-+0.000@#)"},
    {"one code, one deviation", 40, "@D H7(@++0.021@#)", false, "@D H7(@++0.021@#)"},
    {"no zone code", 40, "@D", false, "@D"},
    {"deviations without zone code", 40, "@D (@++0.021@#@-+0.000@#)", false, "@D (@++0.021@#@-+0.000@#)"},
    {"deviations before the code", 40, "@++0.021@#@-+0.000@# H7(", false, "@++0.021@#@-+0.000@# H7("},
    {"missing table", 40, "F7(@++0.041@#@-+0.020@#)", false, "F7(@++0.041@#@-+0.020@#)"},
    {"grade the table lacks", 40, "H8(@++0.033@#@-+0.000@#)", false, "H8(@++0.033@#@-+0.000@#)"},
    {"size outside the table", 60, "H7(@++0.030@#@-+0.000@#)", false, "H7(@++0.030@#@-+0.000@#)"},
    // Everything up to the ")" that closes a zone is the zone's, also text after its deviations.
    {"blank before the closing parenthesis", 40, "H7(@++0.021@#@-+0.000@# )", true, "H7(@++0.025@#@-+0.000@#)"},
    {"text before the closing parenthesis, text after it kept", 40, "@D H7(@++0.021@#@-+0.000@# mm) \xA1\xC1 2", true,
     "@D H7(@++0.025@#@-+0.000@#) \xA1\xC1 2"},
    {"blanks before both closing parentheses of a fit", 40, "H7(@++0.021@#@-+0.000@#  )/g6(@+-0.007@#@--0.020@# )",
     true, "H7(@++0.025@#@-+0.000@#)/g6(@+-0.009@#@--0.025@#)"},
    {"parentheses inside the zone", 40, "H7(@++0.021@#@-+0.000@# (x)) (y)", true, "H7(@++0.025@#@-+0.000@#) (y)"},
    {"zone never closed", 40, "H7(@++0.021@#@-+0.000@# (x", true, "H7(@++0.025@#@-+0.000@#) (x"},
    {"fit whose hole is not closed", 40, "H7(@++0.021@#@-+0.000@#/g6(@+-0.007@#@--0.020@#)", true,
     "H7(@++0.025@#@-+0.000@#)/g6(@+-0.009@#@--0.025@#)"},
    {"a grade beyond int", 40, "H99999999999(@++0.021@#@-+0.000@#)", false, "H99999999999(@++0.021@#@-+0.000@#)"},
    {"second zone fails: nothing changes", 40, "H7(@++0.021@#@-+0.000@#)/f6(@+-0.020@#@--0.033@#)", false,
     "H7(@++0.021@#@-+0.000@#)/f6(@+-0.020@#@--0.033@#)"},
};

// out starts as "stale", so every case also checks that out is overwritten, with the input line on
// failure.
TEST_F(GcUpdateTest, Cases) {
  for (const RewriteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CString out = "stale";
    // The folder is passed with no trailing separator; the table file name is joined to it.
    EXPECT_EQ(GC_UPDATE(dir_.c_str(), c.size, c.line, &out), c.ok);
    EXPECT_STREQ(out, c.result);
  }
}

// A folder ending in a backslash is accepted; g6 at 25 reads row 18 - 30, "-7/-20".
TEST_F(GcUpdateTest, WindowsFolderPath) {
  CString out;
  ASSERT_TRUE(GC_UPDATE((dir_ + "\\").c_str(), 25, "g6(@+-0.009@#@--0.025@#)", &out));
  EXPECT_STREQ(out, "g6(@+-0.007@#@--0.020@#)");
}

// The shipped tables behind the rewrite (the folder Dravik passes is its folder + "iso").
TEST(GcUpdateIsoTables, RewritesFromShippedTables) {
  // Rows and grades come from the shipped tables in the source tree, so these results follow their
  // contents.
  const std::string iso = tol_test::IsoFolder();
  struct Case {
    double size;
    const char* line;
    const char* result;
  } cases[] = {
      {25, "@D H7(@++0.025@#@-+0.000@#)", "@D H7(@++0.021@#@-+0.000@#)"},
      {25, "H7(@++0.025@#@-+0.000@#)/g6(@+-0.009@#@--0.025@#)", "H7(@++0.021@#@-+0.000@#)/g6(@+-0.007@#@--0.020@#)"},
      {25, "p6(@++0.042@#@-+0.026@#)", "p6(@++0.035@#@-+0.022@#)"},
      {40, "js6(@++0.006@#@--0.006@#)", "js6(@++0.008@#@--0.008@#)"},
      {40, "JS7(@++0.010@#@--0.010@#)", "JS7(@++0.012@#@--0.012@#)"},
      {40, "f7(@+-0.020@#@--0.041@#)", "f7(@+-0.025@#@--0.050@#)"},
      {100, "H11(@++0.160@#@-+0.000@#)/c11(@+-0.130@#@--0.290@#)",
       "H11(@++0.220@#@-+0.000@#)/c11(@+-0.170@#@--0.390@#)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CString out;
    // ASSERT stops this test at the first line that fails to rewrite.
    ASSERT_TRUE(GC_UPDATE(iso.c_str(), c.size, c.line, &out));
    EXPECT_STREQ(out, c.result);
  }
}

}  // namespace
