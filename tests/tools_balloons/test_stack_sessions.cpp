// Stacked balloons across sessions of the host: the example drawing sorted and two balloons merged
// into a stack in one host process, saved; the saved drawing opened in a second process, where the
// balloon clean-up, or unfix and a new collection, removes the stack and shows its balloons again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;
using test_support::ShellQuote;

TEST(StackSessions, TheBalloonsOfAStackAreShownAgainInALaterSession) {
  const fs::path work = fs::path(SUITE_BINARY_DIR) / "scratch" / "balloons" / "StackSessions";
  fs::remove_all(work);
  fs::create_directories(work / "run");
  fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik", work / "dravik", fs::copy_options::recursive);
  for (const auto& e : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".drw" || ext == ".prt" || ext == ".asm") fs::copy_file(e.path(), work / "run" / e.path().filename());
  }
  const fs::path sessions = fs::path(SUITE_SOURCE_DIR) / "tests" / "tools_balloons" / "sessions";
  for (const char* script : {"stack_session1.lua", "stack_session2.lua"}) fs::copy_file(sessions / script, work / script);
  const std::string host = std::string(HOST_RUN) + " --addin " + ShellQuote(DRAVIK_LIBRARY) + " " +
                           ShellQuote((work / "dravik").string()) + " ";
  const fs::path saved = work / "run" / "saved.drw";
  auto first = test_support::RunCommand("cd " + ShellQuote(work.string()) + " && OUT=" + ShellQuote(saved.string()) +
                                        " " + host + "stack_session1.lua");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  ASSERT_NE(first.output.find("205(ball_note_h_2,1,shown)"), std::string::npos) << first.output;
  for (const char* way : {"clean", "init"}) {
    const fs::path in = work / "run" / (std::string("saved_") + way + ".drw");
    fs::copy_file(saved, in, fs::copy_options::overwrite_existing);
    auto second = test_support::RunCommand("cd " + ShellQuote(work.string()) + " && IN=" + ShellQuote(in.string()) +
                                           " WAY=" + way + " " + host + "stack_session2.lua");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const std::string out = second.output;
    const size_t after = out.find(std::string("after ") + way + ":");
    ASSERT_NE(after, std::string::npos) << out;
    const std::string line = out.substr(after, out.find('\n', after) - after);
    EXPECT_EQ(line.find("HIDDEN"), std::string::npos) << line;
    EXPECT_EQ(line.find("ball_note_h_2"), std::string::npos) << line;
    for (const char* id : {"100(", "101(", "102(", "103(", "104("}) EXPECT_NE(line.find(id), std::string::npos) << line;
  }
}

}  // namespace
