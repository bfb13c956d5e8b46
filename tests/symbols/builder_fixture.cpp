/*
 * Sets up each builder test in a fresh host session. A scratch folder for the test case becomes
 * the add-in folder and holds the message file; global settings and drawing parameters are reset,
 * and the SYMBOLS.drw fixture is opened as the current drawing. The helpers draw and place a fixed
 * test symbol through ug_symdef_builder and look up message lines.
 */
#include "builder_fixture.h"

#include "settings/global_configure.h"
#include "symbols/sym_draw.h"
#include "test_support/files.h"

namespace {
std::string g_folder;  // the add-in folder, with its trailing '/'
}

// The add-in folder of the binding: no Orsel there, so note texts stay as they are.
CString GetTextFolder() { return CString(g_folder.c_str()); }

namespace symtest {

fs::path ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir =
      fs::path(SUITE_BINARY_DIR) / "scratch" / "symbols" / (std::string(info->test_suite_name()) + "." + info->name());
  // Removing the folder first means each run starts empty, whatever an earlier run left behind.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BuilderSession::SetUp() {
  host::ResetSession();
  dir_ = ScratchDir();
  // Set before the rest of SetUp, so GetTextFolder already answers with this test's folder.
  g_folder = dir_.string() + "/";
  test_support::WriteFile(dir_ / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
  // A fatal failure here ends SetUp, and GoogleTest then skips the test body.
  ASSERT_GE(host::RegisterAddin("symbols_tests", dir_.string()), 1);
  InitGlobalConfigure();
  sym_def::ResetDrawingParameters();
  // Both globals are cleared so that nothing from the previous test can be reached through them.
  g_current_builder = nullptr;
  g_pick_view = nullptr;
  drawing_ = OpenCurrent("SYMBOLS.drw");
}

void BuilderSession::TearDown() { host::ResetSession(); }

ProMdl BuilderSession::OpenCurrent(const std::string& file) {
  std::string error;
  ProMdl mdl = host::OpenModel((fs::path(TEST_FIXTURE_DIR) / "fixtures" / file).string(), &error);
  EXPECT_NE(mdl, nullptr) << error;
  if (mdl) {
    EXPECT_TRUE(host::Activate(mdl));
  }
  return mdl;
}

void BuilderSession::DrawTestSymbol(ug_symdef_builder& builder) {
  const double a[3] = {0, 0, 0}, b[3] = {20, 0, 0}, c[3] = {10, 0, 0};
  builder.CreateLineEntity(a, b);
  builder.CreateArcEntity(c, 5.0, 0.0, 3.14159);
  CStringArray lines;
  lines.Add("A1");
  builder.CreateNote(2, 2, lines, 3.5, 0.0);
  // An ASSERT in a void helper only returns from the helper; the caller carries on unless it
  // checks for a fatal failure.
  ASSERT_EQ(builder.CreateSymdef(0), 0);
}

int BuilderSession::PlaceTestSymbolAt(double x, double y, double factor) {
  ug_symdef_builder builder("template");
  g_current_builder = &builder;
  // Gives 0 without drawing anything when the builder cannot target the drawing.
  if (!builder.SetTargetModel(drawing_)) return 0;
  DrawTestSymbol(builder);
  const double at[3] = {x, y, 0};
  int id = 0;
  return builder.PlaceAtPointOrOnItem(at, &id, factor, 0, 0) ? id : 0;
}

bool BuilderSession::Shown(const std::string& gbk) {
  for (const std::string& line : host::MessageLines())
    if (line == gbk) return true;
  return false;
}

}  // namespace symtest
