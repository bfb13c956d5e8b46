// Dravik's start-up and teardown in the host: the registration sequence, the menu, the access
// answers, the old-installation check, and the unload.
#include <fstream>

#include "dravik_fixture.h"
#include "host/kit.h"
#include "win/debug.h"
#include "win/hook.h"

namespace {

// The order the QUILLBAR buttons end up in, which differs from the registration order below:
// ABOUT_AUTHOR is added last but placed after USER_MAP_KEY, so it lands ahead of USER_PARAM_CLEAN
// and USER_DIM_CHECK.
const std::vector<std::string> kMenuOrder = {"USER_BOM_SORT",  "USER_BOM_ALIGN_H",   "USER_BOM_ALIGN_V",
                                             "USER_PDF_MERGE", "USER_MDL_RECORD",    "JOB_NEW_WELD",
                                             "BOM_PTC",        "USER_SYM",           "BASE",
                                             "FormatBarCode",  "USER_BOM_AUTOPLACE", "USER_MAP_KEY",
                                             "ABOUT_AUTHOR",   "USER_PARAM_CLEAN",   "USER_DIM_CHECK"};

// Builds the exact call log of one start-up: three notifications, the menu, four calls per command
// row, the ribbon file, three more notifications, then the relation functions. Notification 26 is
// set twice, which is why its count is 2 in the test below.
std::vector<std::string> RegistrationSequence() {
  std::vector<std::string> out = {"ProMessageClear"};
  out.push_back("ProNotificationSet 26");
  out.push_back("ProNotificationSet 18");
  out.push_back("ProNotificationSet 22");
  out.push_back("ProMenubarMenuAdd QUILLBAR -QUILLBAR Utilities 0 Velkorn_menu.txt");
  // One row per command. neighbour is the button the new one is placed after, empty for the first.
  // access picks "access" or "none" in the action call; the two "none" rows are the ones that
  // answer 3 for every model kind in the access table.
  struct Row {
    const char *name, *help, *neighbour, *icon;
    bool access;
  };
  const Row rows[] = {{"USER_BOM_SORT", "-USER_BOM_SORT", "", "bom_sort.png", true},
                      {"USER_BOM_ALIGN_H", "-USER_BOM_ALIGN_H", "USER_BOM_SORT", "bom_align_h.png", true},
                      {"USER_BOM_ALIGN_V", "-USER_BOM_ALIGN_V", "USER_BOM_ALIGN_H", "bom_align_v.png", true},
                      {"USER_PDF_MERGE", "-USER_PDF_MERGE", "USER_BOM_ALIGN_V", "pdf_merge.png", true},
                      {"USER_MDL_RECORD", "-USER_MDL_RECORD", "USER_PDF_MERGE", "mdl_record.png", true},
                      {"JOB_NEW_WELD", "-JOB_NEW_WELD", "USER_MDL_RECORD", "weld.png", true},
                      {"BOM_PTC", "-BOM_PTC", "JOB_NEW_WELD", "bom_ptc.png", false},
                      {"USER_SYM", "-USER_SYM_HELP", "BOM_PTC", "user_sym.png", true},
                      {"BASE", "-BASE", "USER_SYM", "BASE.png", true},
                      {"FormatBarCode", "-FormatBarCode", "BASE", "barcode.png", true},
                      {"USER_BOM_AUTOPLACE", "-USER_BOM_AUTOPLACE", "FormatBarCode", "auto_place.png", true},
                      {"USER_MAP_KEY", "-USER_MAP_KEY", "USER_BOM_AUTOPLACE", "map_key.png", true},
                      {"USER_PARAM_CLEAN", "-USER_PARAM_CLEAN", "USER_MAP_KEY", "clean_param.png", true},
                      {"USER_DIM_CHECK", "-USER_DIM_CHECK", "USER_PARAM_CLEAN", "check_dim.png", true},
                      {"ABOUT_AUTHOR", "-ABOUT_AUTHOR", "USER_MAP_KEY", "about.png", false}};
  for (const Row& r : rows) {
    // The label is always "-" plus the name; only the help key may differ, as it does for
    // USER_SYM.
    std::string name = r.name, label = "-" + name;
    out.push_back("ProCmdActionAdd " + name + " 5 " + (r.access ? "access" : "none") + " 1 1");
    out.push_back("ProMenubarmenuPushbuttonAdd QUILLBAR " + name + " " + label + " " + r.help + " " + r.neighbour +
                  " 1 Velkorn_menu.txt");
    out.push_back("ProCmdIconSet " + name + " " + r.icon);
    out.push_back("ProCmdDesignate " + name + " " + label + " " + r.help + " " + r.help + " Velkorn_menu.txt");
  }
  out.push_back("ProRibbonDefinitionfileLoad my_view.rbn");
  out.push_back("ProNotificationSet 83");
  out.push_back("ProNotificationSet 41");
  out.push_back("ProNotificationSet 26");
  // Each string is a relation function name followed by the arguments the log records for it.
  for (const char* f :
       {"lua_run_cmd 51", "lua_run_file 51", "lua_put_double 51 50", "lua_put_int 51 52", "lua_put_string 51 51",
        "lua_put_bool 51 53", "lua_get_double 51", "lua_get_int 51", "lua_get_bool 51", "lua_get_string 51"})
    out.push_back(std::string("ProRelationFunctionRegister ") + f);
  return out;
}

TEST_F(DravikSession, RegistrationSequenceAndMenuOrder) {
  Start();
  EXPECT_EQ(host::CallLog(), RegistrationSequence());
  // Compared with kMenuOrder rather than with the rows' order, so the neighbour placement is what
  // gets checked.
  EXPECT_EQ(MenuButtons("QUILLBAR"), kMenuOrder);
  // QUILLBAR stands right before Utilities.
  EXPECT_EQ(host::MenuBar(),
            (std::vector<std::string>{"File", "Edit", "View", "QUILLBAR", "Utilities", "Window", "Help"}));
  host::Menu m;
  ASSERT_TRUE(host::FindMenu("QUILLBAR", &m));
  EXPECT_EQ(m.label, "绘图工具");
  // Index 7 in kMenuOrder is USER_SYM.
  EXPECT_EQ(m.buttons[7].help, "插入和管理用户符号");                     // USER_SYM's own help key
  // front() is only streamed when the expectation fails, that is, only when the log has an entry.
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();  // every icon found
  EXPECT_EQ(host::LoadedRibbons().size(), 1u);
  // 26 is registered both at the start and after the ribbon, as the expected sequence shows.
  EXPECT_EQ(host::NotificationCount(26), 2);
  EXPECT_EQ(host::FireVoid(83), 1);
  EXPECT_EQ(host::NotificationLog().back(), "83:-1");
}

// Each column activates its model on top of the previous one, and column 0 relies on no model
// being current straight after Start. USER_MDL_RECORD is the only row that answers 1 for drawings
// and 3 for parts and assemblies.
TEST_F(DravikSession, AccessAnswersForEveryModelKind) {
  Start();
  ProMdl part = host::NewModel("P", KIT_MDL_PART);
  ProMdl assembly = host::NewModel("A", KIT_MDL_ASSEMBLY);
  ProMdl drawing = host::NewModel("D", KIT_MDL_DRAWING);
  // Columns: no model, part, assembly, drawing.
  const std::vector<std::pair<std::string, std::vector<int>>> table = {
      {"USER_BOM_SORT", {1, 1, 1, 3}},    {"USER_BOM_ALIGN_H", {1, 1, 1, 3}},   {"USER_BOM_ALIGN_V", {1, 1, 1, 3}},
      {"USER_PDF_MERGE", {1, 1, 1, 3}},   {"USER_MDL_RECORD", {1, 3, 3, 1}},    {"JOB_NEW_WELD", {1, 1, 1, 3}},
      {"BOM_PTC", {3, 3, 3, 3}},          {"USER_SYM", {1, 1, 1, 3}},           {"BASE", {1, 1, 1, 3}},
      {"FormatBarCode", {1, 1, 1, 3}},    {"USER_BOM_AUTOPLACE", {1, 1, 1, 3}}, {"USER_MAP_KEY", {1, 3, 3, 3}},
      {"USER_PARAM_CLEAN", {1, 3, 3, 3}}, {"USER_DIM_CHECK", {1, 1, 1, 3}},     {"ABOUT_AUTHOR", {3, 3, 3, 3}}};
  // Keeps the table in step with the menu: one row per command.
  ASSERT_EQ(table.size(), kMenuOrder.size());
  const ProMdl current[] = {nullptr, part, assembly, drawing};
  for (int col = 0; col < 4; ++col) {
    if (current[col]) host::Activate(current[col]);
    for (const auto& row : table)
      EXPECT_EQ(host::CommandAccess(row.first), row.second[col]) << row.first << " column " << col;
  }
}

TEST_F(DravikSession, OldInstallationFileIsRemovedAndStartUpCompletes) {
  // A plain file of that name in the add-in folder marks an old installation; start-up deletes it
  // and carries on.
  std::ofstream(folder_ / "dravik.dll") << "old";
  Start();
  EXPECT_FALSE(fs::exists(folder_ / "dravik.dll"));
  EXPECT_TRUE(MessageBoxTexts().empty());
  // 15 is every row of the registration table.
  EXPECT_EQ(MenuButtons("QUILLBAR").size(), 15u);
  EXPECT_EQ(host::NotificationCount(83), 1);
}

TEST_F(DravikSession, OldInstallationThatCannotGoStopsStartUp) {
  // A folder of that name cannot be deleted as a file.
  fs::create_directories(folder_ / "dravik.dll" / "inside");
  // Deleting fails, so start-up shows the message and stops after the first three notification
  // registrations and before the menu; the counts below pin that point.
  Start();
  ASSERT_EQ(MessageBoxTexts().size(), 1u);
  EXPECT_EQ(MessageBoxTexts()[0],
            "发现旧版本文件，无法兼容。请将文件夹：" + WindowsFolder() + "下的所有文件删除后，复制新的安装文件");
  EXPECT_TRUE(MenuButtons("QUILLBAR").empty());
  EXPECT_EQ(host::NotificationCount(26), 1);
  EXPECT_EQ(host::NotificationCount(18), 1);
  EXPECT_EQ(host::NotificationCount(22), 1);
  EXPECT_EQ(host::NotificationCount(83), 0);
  EXPECT_EQ(host::NotificationCount(41), 0);
  EXPECT_TRUE(host::LoadedRibbons().empty());
  // Teardown still runs its steps.
  std::string error;
  // Stopping must still succeed after the failed start; the last two traces are the hook removal
  // followed by user_terminate's own trace.
  ASSERT_TRUE(host::StopAddin(addin_, &error)) << error;
  const auto& traces = win::DebugTraces();
  ASSERT_GE(traces.size(), 2u);
  EXPECT_EQ(traces[traces.size() - 2], "hook::StopHook");
  EXPECT_EQ(traces.back(), "from user_terminate");
}

TEST_F(DravikSession, FolderWithoutBackslashRunsOnIntoTheNames) {
  // Reported exactly as given, the folder's name and "dravik.dll" run together: the check looks
  // beside the folder, not inside it.
  fs::create_directories(fs::path(folder_.string() + "dravik.dll") / "inside");
  // A file inside the folder that must survive, showing the folder itself was not searched.
  std::ofstream(folder_ / "dravik.dll") << "inside the folder: not looked at";
  std::string error;
  host::AddinOptions raw;
  // With raw_folder set, the folder string reaches the add-in without a trailing backslash, as the
  // check on the shown name confirms.
  raw.raw_folder = true;
  addin_ = host::LoadAddin(DRAVIK_LIBRARY, folder_.string(), &error, raw);
  ASSERT_NE(addin_, 0) << error;
  int result = -1;
  // StartAddin still reports success even though the add-in stopped its own start-up at the
  // message.
  ASSERT_TRUE(host::StartAddin(addin_, &result, &error)) << error;
  EXPECT_TRUE(fs::exists(folder_ / "dravik.dll"));
  ASSERT_EQ(MessageBoxTexts().size(), 1u);
  std::string shown = WindowsFolder();
  EXPECT_NE(shown.back(), '\\');
  EXPECT_EQ(MessageBoxTexts()[0],
            "发现旧版本文件，无法兼容。请将文件夹：" + shown + "下的所有文件删除后，复制新的安装文件");
}

TEST_F(DravikSession, HookInstalledOnceAndRemovedAtTerminate) {
  Start();
  EXPECT_EQ(win::HookCount(), 1u);
  int result = 0;
  std::string error;
  ASSERT_TRUE(host::StartAddin(addin_, &result, &error)) << error;  // again, without a stop between
  EXPECT_EQ(win::HookCount(), 1u);
  ASSERT_TRUE(host::StopAddin(addin_, &error)) << error;
  EXPECT_EQ(win::HookCount(), 0u);
  ASSERT_TRUE(host::StopAddin(addin_, &error)) << error;  // nothing left to remove
  EXPECT_EQ(win::HookCount(), 0u);
}

TEST_F(DravikSession, UnloadReallyUnloadsTheLibrary) {
  Start();
  std::string error;
  ASSERT_TRUE(host::StopAddin(addin_, &error)) << error;
  host::UnloadAddin(addin_);
  // RTLD_NOLOAD only tests whether the library is resident, so a null result means UnloadAddin
  // released the last reference to it.
  EXPECT_EQ(dlopen(DRAVIK_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr);
  host::Menu gone;
  EXPECT_FALSE(host::FindMenu("QUILLBAR", &gone));
}

TEST_F(DravikSession, OnlyTheEntryPointsAreExported) {
  // Opens a separate reference to the library; the dlclose at the end releases it.
  void* lib = dlopen(DRAVIK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_NE(dlsym(lib, "user_initialize"), nullptr);
  EXPECT_NE(dlsym(lib, "user_terminate"), nullptr);
  // Itanium-mangled names of SystemCmd(CString), GetTextFolder() and ReturnMinusOne(), internal
  // functions that must stay hidden.
  for (const char* hidden : {"_Z9SystemCmd7CString", "_Z13GetTextFolderv", "_Z14ReturnMinusOnev"})
    EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;
  dlclose(lib);
}

}  // namespace
