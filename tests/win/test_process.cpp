#include "win/process.h"
#include "win/path.h"
#include "win/user.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "temp_dir.h"

namespace {

TEST(CommandLine, WindowsQuoteRules) {
  struct Case {
    const char* params;
    std::vector<std::string> args;
  } const cases[] = {
      {"c:\\a\\pdf\\pdf_conf.xml", {"c:\\a\\pdf\\pdf_conf.xml"}},
      {"\"c:\\dir with space\\x.xml\" second", {"c:\\dir with space\\x.xml", "second"}},
      {"  a \t b  ", {"a", "b"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"a\"\"b\"", {"a\"b"}},      // "" inside quotes is one quote
      {"a\\\\\"b c\"", {"a\\b c"}},  // 2n backslashes and a quote
      {"a\\\"b", {"a\"b"}},          // 2n+1 backslashes and a quote
      {"a\\\\b\\", {"a\\\\b\\"}},    // backslashes before other characters stay
      {"\"c:\\dir\\\\\" x", {"c:\\dir\\", "x"}},
      {"乗\"x y\"", {"乗x y"}},  // the trail byte 0x5C escapes nothing
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(win::SplitCommandLine(c.params), c.args) << c.params;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetDriveRoot('C', dir.path());
    std::filesystem::create_directories(dir / "pdf dir");
    std::filesystem::copy_file(ARGV_WRITER_PATH, dir / u8"pdf dir/乗Folvir.exe");
    setenv("ARGV_WRITER_OUT", (dir / "argv.txt").c_str(), 1);
  }
  // Starts the program (the fixture writer) without arguments and waits for its end.
  static void StartAndWait() {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = "c:\\pdf dir\\乗Folvir.exe";
    ASSERT_TRUE(ShellExecuteExA(&info));
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
  }
  void TearDown() override {
    unsetenv("ARGV_WRITER_SIGNALS");
    unsetenv("ARGV_WRITER_SHOW");
    unsetenv("ARGV_WRITER_OUT");
    unsetenv("ARGV_WRITER_EXIT");
  }
  wintest::TempDir dir;
};

TEST_F(ProcessTest, StartsProgramWithArgumentsAndWaits) {
  setenv("ARGV_WRITER_EXIT", "3", 1);
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = "c:\\pdf dir\\乗Folvir.exe";
  info.lpParameters = "\"c:\\pdf dir\\pdf_conf.xml\" plain 技术条件";
  info.nShow = SW_SHOW;
  ASSERT_TRUE(ShellExecuteExA(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_GT(reinterpret_cast<std::intptr_t>(info.hInstApp), 32);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 3u);
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_FALSE(CloseHandle(info.hProcess));
  // The path with a space arrives as one argument; texts are passed byte for byte (GBK).
  EXPECT_EQ(wintest::ReadFile(dir / "argv.txt"), "c:\\pdf dir\\pdf_conf.xml\nplain\n技术条件\n");
  auto started = win::user::Records("process");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].Get("file"), "c:\\pdf dir\\乗Folvir.exe");
}

// What this process printed before a program starts comes before the program's own output in a
// stream the two share (a log piped from host-run).
TEST_F(ProcessTest, OutputPrintedBeforeAStartComesFirst) {
  std::filesystem::copy_file("/bin/echo", dir / "echo.exe");
  const std::string log = dir / "log.txt";
  std::fflush(stdout);
  const int saved = dup(1);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  dup2(fd, 1);
  close(fd);
  char buffer[BUFSIZ];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);  // as when stdout is a pipe
  std::printf("first\n");
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = "c:\\echo.exe";
  info.lpParameters = "second";
  const bool started = ShellExecuteExA(&info);
  if (started) WaitForSingleObject(info.hProcess, INFINITE);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ASSERT_TRUE(started);
  CloseHandle(info.hProcess);
  EXPECT_EQ(wintest::ReadFile(dir / "log.txt"), "first\nsecond\n");
}

TEST_F(ProcessTest, WorkingFolderAndTimeout) {
  // The program is given its folder; ARGV_WRITER_OUT names a relative file there.
  setenv("ARGV_WRITER_OUT", "out_here.txt", 1);
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = "C:\\PDF DIR\\乗folvir.EXE";  // case differs, as Windows allows
  info.lpParameters = "x";
  info.lpDirectory = "c:\\pdf dir";
  ASSERT_TRUE(ShellExecuteExA(&info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(info.hProcess);
  EXPECT_EQ(wintest::ReadFile(dir / "pdf dir/out_here.txt"), "x\n");
}

TEST_F(ProcessTest, ProgramSeesTheDriveRoots) {
  // The started program maps drive C where this process does, whatever it inherited.
  setenv("WIN_DRIVE_C", "/elsewhere", 1);
  setenv("ARGV_WRITER_SHOW", "WIN_DRIVE_C", 1);
  StartAndWait();
  unsetenv("WIN_DRIVE_C");
  EXPECT_EQ(wintest::ReadFile(dir / "argv.txt"), "WIN_DRIVE_C=" + dir.path() + "\n");
}

// The runtime ignores the file-size signal (a write past the limit fails instead); a program it
// starts has the signal at its default, as any program started afresh.
TEST_F(ProcessTest, AStartedProgramHasTheFileSizeSignalAtItsDefault) {
  struct sigaction here {};
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &here), 0);
  EXPECT_EQ(here.sa_handler, SIG_IGN);
  setenv("ARGV_WRITER_SIGNALS", "1", 1);
  StartAndWait();
  EXPECT_EQ(wintest::ReadFile(dir / "argv.txt"), "SIGXFSZ default\n");
}

TEST_F(ProcessTest, MissingProgramFails) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = "c:\\pdf\\Folvir.exe";
  EXPECT_FALSE(ShellExecuteExA(&info));
  EXPECT_EQ(info.hProcess, nullptr);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(info.hInstApp), SE_ERR_FNF);
  EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
  DWORD code;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
}

TEST_F(ProcessTest, ShellVerbsOnDocumentsAreLogged) {
  wintest::WriteFile(dir / "out.pdf", "%PDF");
  HWND owner = win::CreateWindowHandle("#32770", "IDD_PDF_MERGE");
  EXPECT_GT(
      reinterpret_cast<std::intptr_t>(ShellExecuteA(owner, "open", "c:\\out.pdf", nullptr, nullptr, SW_SHOWNORMAL)),
      32);
  EXPECT_GT(
      reinterpret_cast<std::intptr_t>(ShellExecuteA(owner, "print", "c:\\out.pdf", nullptr, nullptr, SW_SHOWNORMAL)),
      32);
  // An executable is not run by "print".
  ShellExecuteA(nullptr, "print", "c:\\pdf dir\\乗Folvir.exe", nullptr, nullptr, SW_SHOWNORMAL);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(ShellExecuteA(owner, "open", "c:\\none.pdf", nullptr, nullptr, 1)),
            SE_ERR_FNF);

  auto shell = win::user::Records("shell");
  ASSERT_EQ(shell.size(), 3u);
  EXPECT_EQ(shell[0].Get("verb"), "open");
  EXPECT_EQ(shell[0].Get("file"), "c:\\out.pdf");
  EXPECT_EQ(shell[0].Get("owner"), "IDD_PDF_MERGE");
  EXPECT_EQ(shell[0].Get("show"), "1");
  EXPECT_EQ(shell[1].Get("verb"), "print");
  EXPECT_EQ(shell[2].Get("file"), "c:\\pdf dir\\乗Folvir.exe");
  EXPECT_TRUE(win::user::Records("process").empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "argv.txt"));
}

}  // namespace

namespace {

std::uint64_t Units(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

// Only the calling thread's times are answered; they never go back and they grow with work.
TEST(ThreadTimes, CallingThreadOnlyAndGrowingWithWork) {
  FILETIME creation, exit, kernel, user;
  EXPECT_FALSE(GetThreadTimes(nullptr, &creation, &exit, &kernel, &user));
  EXPECT_FALSE(GetThreadTimes(GetCurrentThread(), &creation, &exit, nullptr, &user));
  ASSERT_TRUE(GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user));
  EXPECT_EQ(Units(creation), 0u);
  EXPECT_EQ(Units(exit), 0u);
  const std::uint64_t start = Units(kernel) + Units(user);
  std::uint64_t last = start;
  volatile std::uint64_t sink = 0;
  while (last - start < 200000) {  // 20 ms of CPU time
    for (int i = 0; i < 100000; ++i) sink = sink + i;
    ASSERT_TRUE(GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user));
    const std::uint64_t now = Units(kernel) + Units(user);
    ASSERT_GE(now, last);
    last = now;
  }
}
