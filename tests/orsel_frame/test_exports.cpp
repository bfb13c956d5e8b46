// The Orsel library as the add-ins see it: loaded by file name, exports looked up by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "frame/orsel_exports.h"
#include "test_support/command.h"
#include "win/debug.h"
#include "win/library.h"
#include "win/user.h"

namespace {

// The exact set of dynamic symbols the library may define: the nm test compares against it as a
// whole, and EveryExportIsFoundByName looks up each name as spelled here.
const std::set<std::string> kExports = {"FileEdit",         "FormatBarCode",     "GC_BaseShaftHoleConfigure",
                                        "GC_HoleConfigure", "GC_NoteItemEdit",   "GC_ShaftConfigure",
                                        "GC_UPDATE",        "GC_XWGC",           "GetLeftTopPos",
                                        "HOLE_MARK_SET",    "NOTE_FONT_EDIT",    "PDF_CONF_READ",
                                        "PDF_CONF_WRITE",   "SetDatumConfigure", "SetSymbolFile",
                                        "SymbolManager",    "TrsnslateSymbol",   "TrsnslateText"};

// Both fixtures and the folder tests load this staged copy rather than the build output.
std::string StagedLibrary() { return std::string(SUITE_STAGE_DIR) + "/dravik/Orsel64_v120.dll"; }

TEST(OrselFrame, NmListsExactlyTheExports) {
  // The build output and the staged copy are each checked, so a staging step that swaps or strips
  // the library shows up as a difference.
  for (const std::string& path : {std::string(ORSEL_LIBRARY_PATH), StagedLibrary()}) {
    SCOPED_TRACE(path);
    const auto nm =
        test_support::RunCommand("nm -D --defined-only '" + path + "'", test_support::Streams::kStdoutAndStderr);
    const std::string& output = nm.output;
    ASSERT_EQ(nm.exit_code, 0) << output;
    std::set<std::string> names;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string address, type, name;
      // nm prints address, type letter and name per line; only the third field is kept, and set
      // equality means one missing or one extra export fails the test.
      fields >> address >> type >> name;
      names.insert(name);
    }
    EXPECT_EQ(names, kExports);
  }
}

class OrselLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(StagedLibrary().c_str());
    ASSERT_NE(module_, nullptr) << win::LastLoadError();
  }
  // Unloaded again, so that the next test finds the library as it starts (no table loaded).
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // A missing export records a non-fatal failure naming it and still returns the null pointer cast
  // to T.
  template <typename T>
  T Bind(const char* name) {
    FARPROC p = GetProcAddress(module_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<T>(p);
  }

  HMODULE module_ = nullptr;
};

// The library loaded from a folder of its own, with or without the DXF library beside it: its
// start-up binds the DXF writer when it is there and says nothing either way.
void LoadsQuietlyFromAFolder(bool with_dxf_library) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the trailing XXXXXX in the buffer itself and creates that unique directory,
  // so tmpl's storage must stay alive until the path is taken.
  std::string tmpl = (fs::temp_directory_path() / "orsel.XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  fs::copy_file(StagedLibrary(), dir / "Orsel64_v120.dll");
  if (with_dxf_library) fs::copy_file(CURVON_LIBRARY_PATH, dir / "Curvon_64.dll");
  // Makes sure the two tests really differ in whether the DXF library sits beside the copy.
  ASSERT_EQ(fs::exists(dir / "Curvon_64.dll"), with_dxf_library);
  HMODULE module = LoadLibraryA((dir / "Orsel64_v120.dll").c_str());
  EXPECT_NE(module, nullptr) << win::LastLoadError();
  // Loading must raise no message box whether the DXF library is present or not.
  EXPECT_TRUE(win::user::Records("msgbox").empty());
  fs::remove_all(dir);
}

TEST(OrselFrame, LoadsQuietlyWithoutTheDxfLibrary) { LoadsQuietlyFromAFolder(false); }

TEST(OrselFrame, LoadsQuietlyBesideTheDxfLibrary) { LoadsQuietlyFromAFolder(true); }

TEST_F(OrselLibrary, EveryExportIsFoundByName) {
  for (const std::string& name : kExports) EXPECT_NE(GetProcAddress(module_, name.c_str()), nullptr) << name;
  // LoadSymbolFile must not be reachable by name; the table is loaded through SetSymbolFile.
  EXPECT_EQ(GetProcAddress(module_, "LoadSymbolFile"), nullptr);
}

TEST_F(OrselLibrary, TranslatesWithTheShippedTable) {
  auto setFile = Bind<PFN_SetSymbolFile>("SetSymbolFile");
  auto text = Bind<PFN_TrsnslateText>("TrsnslateText");
  auto symbol = Bind<PFN_TrsnslateSymbol>("TrsnslateSymbol");
  std::string out = "kept";
  // Both translators fail until a table is loaded, and a failure leaves the output string as it
  // was.
  EXPECT_FALSE(text("%%c20", &out));  // no table loaded yet
  EXPECT_FALSE(symbol("%%c", &out));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(setFile((std::string(SUITE_STAGE_DIR) + "/dravik/absent.txt").c_str()));
  ASSERT_TRUE(setFile((std::string(SUITE_STAGE_DIR) + "/dravik/symbol_asscii.txt").c_str()));
  EXPECT_TRUE(text("4-%%c20%%p0.1 %%d", &out));
  EXPECT_EQ(out, "4-Φ20±0.1 °");
  EXPECT_TRUE(symbol("%%eq", &out));
  EXPECT_EQ(out, "均布");
  // An unknown code fails and keeps the previous output, here the result of the "%%eq" call.
  EXPECT_FALSE(symbol("%%zz", &out));
  EXPECT_EQ(out, "均布");
  EXPECT_FALSE(text("x", nullptr));
}

TEST_F(OrselLibrary, FitsTheFrameToARatio) {
  auto fit = Bind<PFN_GetLeftTopPos>("GetLeftTopPos");
  struct Case {
    double ratio, left, top, right, bottom;
  } cases[] = {
      {2.0, -343.75, 843.75, 1343.75, 0.0},
      {1000.0 / 843.75, 0.0, 843.75, 1000.0, 0.0},
      {1.0, 0.0, 921.875, 1000.0, -78.125},
      {0.5, 0.0, 1421.875, 1000.0, -578.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    // Starting values of 1 mean each expected coordinate has to come from the call.
    double l = 1, t = 1, r = 1, b = 1;
    EXPECT_TRUE(fit(&l, &t, &r, &b, c.ratio));
    EXPECT_NEAR(l, c.left, 1e-3);
    EXPECT_NEAR(t, c.top, 1e-3);
    EXPECT_NEAR(r, c.right, 1e-3);
    EXPECT_NEAR(b, c.bottom, 1e-3);
    // The tighter tolerance checks the ratio itself, not just each coordinate within 1e-3.
    EXPECT_NEAR((r - l) / (t - b), c.ratio, 1e-5);
  }
  // Each call traces the screen size, which takes no part in the result.
  EXPECT_EQ(win::DebugTraces().back(), "sx=1920,sy=1080");
}

TEST_F(OrselLibrary, ToleranceExportsCrossTheBorder) {
  auto update = Bind<PFN_GC_UPDATE>("GC_UPDATE");
  CString text = "old";
  // Text with no tolerance zone fails and the output becomes that text, not "old".
  EXPECT_FALSE(update("iso", 10.0, "no zone here", &text));
  EXPECT_EQ(text, "no zone here");
  EXPECT_FALSE(update("iso", 10.0, "H7(@++0.021@#@-+0.000@#)", nullptr));

  auto xwgc = Bind<PFN_GC_XWGC>("GC_XWGC");
  double value = -1;
  // For 450, 12 and "圆度" the value is 155; the failing call with 13 must not write, so value stays
  // −1.
  EXPECT_TRUE(xwgc(450, 12, "圆度", &value));
  EXPECT_DOUBLE_EQ(value, 155);
  value = -1;
  EXPECT_FALSE(xwgc(450, 13, "圆度", &value));
  EXPECT_FALSE(xwgc(450, 12, "圆度", nullptr));
  EXPECT_EQ(value, -1);
}

// With nobody to answer, every dialog is cancelled, and a cancelled dialog export leaves every value
// it was given as it was (HOLE_MARK_SET's dialog, which has no Cancel button, included). What each
// export answers is tested with its dialog.
TEST_F(OrselLibrary, DialogExportsLeaveTheirValues) {
  // Every variable gets a distinct starting value, so any write by a cancelled dialog is caught
  // below.
  CString s1 = "A", s2 = "B";
  double d1 = 1.5, d2 = 2.5, d3 = 3.5, d4 = 4.5;
  int i1 = 11, i2 = 12, i3 = 13, i4 = 14;
  bool b1 = true, b2 = false, b3 = true;
  std::vector<CString> names = {"x"};
  std::vector<int> v1 = {1}, v2 = {2};

  Bind<PFN_FileEdit>("FileEdit")("c:\\no\\such.txt");
  Bind<PFN_SetDatumConfigure>("SetDatumConfigure")(&s1, &d1, &d2, &i1, &i2, &i3, &i4);
  Bind<PFN_GC_HoleConfigure>("GC_HoleConfigure")("iso", 10.0, &i1, &i2, &d1, &d2, &s1);
  Bind<PFN_GC_ShaftConfigure>("GC_ShaftConfigure")("iso", 10.0, &i1, &i2, &d1, &d2, &s1);
  Bind<PFN_GC_BaseShaftHoleConfigure>("GC_BaseShaftHoleConfigure")(true, "iso", 10.0, &i1, &i2, &i3, &i4, &d1, &d2, &d3,
                                                                   &d4, &s1, &s2);
  Bind<PFN_GC_NoteItemEdit>("GC_NoteItemEdit")(&s1, &s2);
  Bind<PFN_NOTE_FONT_EDIT>("NOTE_FONT_EDIT")(&names, &names, &b1, &s1, &i1, &b2, &b3, &d1, &d2, &s2, &d3, &i2, &i3);
  Bind<PFN_HOLE_MARK_SET>("HOLE_MARK_SET")(&i1, &d1, &d2);
  Bind<PFN_SymbolManager>("SymbolManager")(nullptr);
  Bind<PFN_FormatBarCode>("FormatBarCode")(&v1, &v2, &d1, &d2, &s1, &i1);

  EXPECT_EQ(s1, "A");
  EXPECT_EQ(s2, "B");
  EXPECT_EQ(d1, 1.5);
  EXPECT_EQ(d2, 2.5);
  EXPECT_EQ(d3, 3.5);
  EXPECT_EQ(d4, 4.5);
  EXPECT_EQ(i1, 11);
  EXPECT_EQ(i2, 12);
  EXPECT_EQ(i3, 13);
  EXPECT_EQ(i4, 14);
  EXPECT_TRUE(b1);
  EXPECT_FALSE(b2);
  EXPECT_TRUE(b3);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(v1, std::vector<int>{1});
  EXPECT_EQ(v2, std::vector<int>{2});
}

}  // namespace
