#include "win/debug.h"
#include "win/library.h"
#include "win/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using AnswerFn = int (*)();
using OwnPathFn = DWORD (*)(char*, DWORD);

TEST(Library, LoadThroughGbkBackslashPath) {
  wintest::TempDir dir;
  // The folder names hold GBK characters whose trail byte is 0x5C.
  std::string target = dir / u8"乗淺/技术条件/测试库.dll";
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  std::filesystem::copy_file(TEST_MODULE_PATH, target);
  win::SetDriveRoot('C', dir.path());

  HMODULE h = LoadLibraryA("C:\\乗淺\\技术条件\\测试库.dll");
  ASSERT_NE(h, nullptr) << win::LastLoadError();
  auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(h, "test_module_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(h, "missing_export"), nullptr);
  EXPECT_FALSE(win::LastLoadError().empty());

  // The module knows its own file, in Windows form.
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(h, buf, MAX_PATH);
  EXPECT_EQ(std::string(buf, n), "C:\\乗淺\\技术条件\\测试库.dll");
  auto own = reinterpret_cast<OwnPathFn>(GetProcAddress(h, "test_module_own_path"));
  ASSERT_NE(own, nullptr);
  n = own(buf, MAX_PATH);
  EXPECT_EQ(std::string(buf, n), "C:\\乗淺\\技术条件\\测试库.dll");
  // A short buffer: cut, terminated, answer is the buffer size.
  EXPECT_EQ(GetModuleFileNameA(h, buf, 6), 6u);
  EXPECT_STREQ(buf, "C:\\乗");

  EXPECT_EQ(GetModuleHandleA("C:\\乗淺\\技术条件\\测试库.dll"), h);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(Library, FailuresAnswerNull) {
  EXPECT_EQ(LoadLibraryA("c:\\no\\such\\Orsel64_v120.dll"), nullptr);
  EXPECT_FALSE(win::LastLoadError().empty());
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetModuleHandleA("c:\\no\\such.dll"), nullptr);
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  char buf[MAX_PATH];
  EXPECT_GT(GetModuleFileNameA(nullptr, buf, MAX_PATH), 0u);
}

// A library that does not load is traced with the path as given and the reason, so that a caller
// that stays silent about it (the add-ins' configuration library) still shows it under WIN_TRACE.
TEST(Library, AFailedLoadIsTracedWithThePathAndTheReason) {
  wintest::TempDir dir;
  win::SetDriveRoot('C', dir.path());
  wintest::WriteFile(dir / u8"配置.dll", std::string(128, 'x'));
  win::ClearDebugTraces();
  EXPECT_EQ(LoadLibraryA("c:\\no\\such\\Orsel64_v120.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("C:\\配置.dll"), nullptr);
  const std::vector<std::string> traces = win::DebugTraces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0],
            "LoadLibraryA: c:\\no\\such\\Orsel64_v120.dll: cannot open shared object file: No such file or directory");
  // Not a library: the reason alone, without the Linux path dlerror starts with.
  EXPECT_EQ(traces[1], "LoadLibraryA: C:\\配置.dll: invalid ELF header");
}

TEST(Library, BareNameFromCurrentFolder) {
  wintest::TempDir dir;
  std::filesystem::copy_file(TEST_MODULE_PATH, dir / "Curvon_64.dll");
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  HMODULE h = LoadLibraryA("curvon_64.DLL");  // case differs, as Windows allows
  std::filesystem::current_path(old);
  ASSERT_NE(h, nullptr) << win::LastLoadError();
  EXPECT_NE(GetProcAddress(h, "test_module_answer"), nullptr);
  FreeLibrary(h);
}

}  // namespace
