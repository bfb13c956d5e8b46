// Application object lifetime, module-state switch and CStringArray.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "afx/afx.h"
#include "win/user.h"

namespace {

// The steps of the miniature deliverable from its load to its unload, as it logs them.
const char kWholeLifetime[] =
    "settings built\napp built\nInitInstance\n"
    "ExitInstance\napp destroyed\nsettings destroyed\n";

std::string Logged(const std::string& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CWinAppLifetime, InitAtLoadExitFirstAtUnload) {
  std::string log = std::string(SUITE_BINARY_DIR) + "/afx_app_lifetime.log";
  std::remove(log.c_str());
  setenv("AFX_TEST_LOG", log.c_str(), 1);
  void* h = dlopen(AFX_TEST_APP_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  ASSERT_EQ(dlclose(h), 0);
  EXPECT_EQ(Logged(log), kWholeLifetime);
}

// A module left loaded until the process exits (the configuration library) ends after main, its
// windows looked for then: the runtime's window registry, though first used after the module was
// loaded, is still there (the sanitizers see a use after free otherwise).
TEST(CWinAppLifetime, AModuleLeftLoadedEndsAtExitWithTheRuntimeStillThere) {
  std::string log = std::string(SUITE_BINARY_DIR) + "/afx_kept_at_exit.log";
  std::remove(log.c_str());
  const std::string command = "AFX_TEST_LOG=" + log + " " + MODULE_KEPT_AT_EXIT + " " + AFX_TEST_APP_MODULE;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(Logged(log), kWholeLifetime);
}

TEST(CWinAppLifetime, BaseApplicationObjectRuns) {
  CWinApp app;
  CAppLifetime lifetime(app);
  EXPECT_EQ(lifetime.InitResult(), TRUE);
  EXPECT_STREQ(app.GetAppName(), "");
}

TEST(ModuleState, EachModuleHasItsOwnAndTheSwitchIsScoped) {
  AFX_MODULE_STATE* program = AfxGetModuleState();
  EXPECT_EQ(AfxGetStaticModuleState(), program);  // the program's code: the program's state
  void* h = dlopen(AFX_TEST_APP_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using StateFn = AFX_MODULE_STATE* (*)();
  auto module_state = reinterpret_cast<StateFn>(dlsym(h, "afx_test_state"));
  ASSERT_NE(module_state, nullptr);
  AFX_MODULE_STATE* module = module_state();
  EXPECT_NE(module, program);
  EXPECT_EQ(module->file, "libafx_test_app.so");
  EXPECT_EQ(module->title, "libafx_test_app");
  EXPECT_NE(module->app, nullptr);
  {
    AFX_MANAGE_STATE(module);
    EXPECT_EQ(AfxGetModuleState(), module);
    EXPECT_EQ(AfxGetApp(), module->app);
  }
  EXPECT_EQ(AfxGetModuleState(), program);
  dlclose(h);
}

TEST(AfxMessageBoxOnWindowsLayer, RecordedForTheCallingModule) {
  void* h = dlopen(AFX_TEST_APP_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using Show = int (*)(const char*, UINT);
  auto show = reinterpret_cast<Show>(dlsym(h, "afx_test_show"));
  ASSERT_NE(show, nullptr);
  win::test::User user;
  user.msgbox(IDYES);
  EXPECT_EQ(show("请在工程图下进行操作", MB_YESNO), IDYES);
  EXPECT_EQ(show("again", MB_YESNO), IDNO);  // empty queue: a person who cancels
  EXPECT_EQ(AfxMessageBox("from the test"), IDOK);
  auto boxes = user.log("msgbox");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].Get("module"), "libafx_test_app.so");
  EXPECT_EQ(boxes[0].Get("caption"), "libafx_test_app");
  EXPECT_EQ(boxes[0].Get("text"), "请在工程图下进行操作");
  EXPECT_EQ(boxes[0].Get("type"), std::to_string(MB_YESNO));
  EXPECT_EQ(boxes[0].Get("owner"), "");
  EXPECT_EQ(boxes[2].Get("module"), "afx_tests");
  EXPECT_EQ(boxes[2].Get("caption"), "afx_tests");
  EXPECT_TRUE(user.mismatches().empty());
  dlclose(h);
}

TEST(CStringArrayOps, AddInsertRemove) {
  CStringArray a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add("one"), 0);
  EXPECT_EQ(a.Add("three"), 1);
  a.InsertAt(1, "two");
  a.InsertAt(99, "four");
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.GetUpperBound(), 3);
  EXPECT_EQ(a[1], "two");
  EXPECT_EQ(a.GetAt(3), "four");
  a.SetAt(0, "zero");
  a[3] += "!";
  a.RemoveAt(1, 2);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a[0], "zero");
  EXPECT_EQ(a[1], "four!");
  a.RemoveAt(5);
  EXPECT_EQ(a.GetSize(), 2);
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}

}  // namespace
