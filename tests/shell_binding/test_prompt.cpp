// The text prompt, the message output and the bounded formatting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "addin_folder.h"
#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "host/session.h"
#include "win/user.h"

namespace {

using bindingtest::AddinFolder;

// Each test gets a new Prompt object from gtest, so every test starts with its own AddinFolder and
// the paths built with folder_ / "..." point into that folder.
class Prompt : public ::testing::Test {
 protected:
  AddinFolder folder_;
};

// With the editor library installed, the initial text is written to ~tmp.txt with the empty line
// dropped and a trailing CRLF, and the editor receives that file's path, which the editor records
// in its log. The result is the file's lines joined with CRLF and no final one: "a\r\n\r\nb" gives
// "a\r\nb".
TEST_F(Prompt, ConfirmedEditorGivesTheLinesJoined) {
  folder_.Install(EDITOR_ORSEL_PATH, "Orsel64_v120.dll");
  std::string log = folder_ / "editor.log";
  // The third argument 1 overwrites any EDITOR_ORSEL_LOG left by an earlier test, so the log read
  // below belongs to this test.
  setenv("EDITOR_ORSEL_LOG", log.c_str(), 1);
  CString result = "before";
  EXPECT_TRUE(PromptForText("title", "label", &result, "a\r\n\r\nb"));
  EXPECT_EQ(result, "a\r\nb");
  EXPECT_EQ(bindingtest::ReadFile(folder_ / "~tmp.txt"), "a\r\nb\r\n");
  EXPECT_EQ(bindingtest::ReadFile(log), bindingtest::g_folder + "~tmp.txt");
}

TEST_F(Prompt, LongPathsReachTheEditorWhole) {
  folder_.Install(EDITOR_ORSEL_PATH, "Orsel64_v120.dll");
  std::string log = folder_ / "editor.log";
  setenv("EDITOR_ORSEL_LOG", log.c_str(), 1);
  // The path runs past 600 bytes and ends in a non-ASCII file name, so the log only matches if no
  // fixed-length buffer shortens it on the way to the editor.
  std::string path = bindingtest::g_folder + std::string(200, 'd') + "\\" + std::string(200, 'e') + "\\" +
                     std::string(200, 'f') + "\\文本.txt";
  EXPECT_TRUE(EditTextFile(CString(path.c_str())));
  EXPECT_EQ(bindingtest::ReadFile(log), path);
}

// With no library in the folder, PromptForText returns false and leaves result as it was. The work
// file is still written, with the bare LF turned into CRLF, and no message box is recorded.
TEST_F(Prompt, WithoutOrselTheTextStays) {
  CString result = "before";
  EXPECT_FALSE(PromptForText("title", "label", &result, "x\ny"));
  EXPECT_EQ(result, "before");
  EXPECT_EQ(bindingtest::ReadFile(folder_ / "~tmp.txt"), "x\r\ny\r\n");
  EXPECT_TRUE(win::user::Records("msgbox").empty());
}

TEST_F(Prompt, CancelledEditorLeavesTheResult) {
  // The real library's editor is cancelled (no dialog actions queued).
  folder_.Install(std::string(SUITE_STAGE_DIR) + "/dravik/Orsel64_v120.dll", "Orsel64_v120.dll");
  folder_.Install(std::string(SUITE_STAGE_DIR) + "/dravik/symbol_asscii.txt", "symbol_asscii.txt");
  CString result = "before";
  // A cancelled edit reports false and leaves the caller's string unchanged.
  EXPECT_FALSE(PromptForText("title", "label", &result, "text"));
  EXPECT_EQ(result, "before");
}

TEST_F(Prompt, MessagesGoToTheMessageArea) {
  std::filesystem::create_directories(folder_ / "text");
  // The add-in's text file holds lines with %0s. The expected lines show that each message reaches
  // the message area exactly as passed, with its % characters untouched.
  bindingtest::WriteFile(folder_ / "text/Velkorn.txt", "USER %0s\n%0s\n");
  // Clearing the session first means MessageLines holds only the two messages sent below.
  host::ResetSession();
  ASSERT_GE(host::RegisterAddin("dravik", folder_ / ""), 1);
  DisplayUserMessage("请选择尺寸");
  DisplayUserMessage("100% done %0s");
  EXPECT_EQ(host::MessageLines(), (std::vector<std::string>{"请选择尺寸", "100% done %0s"}));
}

TEST(FormatBuffer, CutsLongResultsOnACharacterBoundary) {
  char buffer[200];
  // Filling the buffer with 'z' makes a missing terminator show up as trailing z's in the string
  // checks.
  std::memset(buffer, 'z', sizeof buffer);
  // The return value is the number of bytes written without the terminator: "n=5 1.50" is 8.
  EXPECT_EQ(FormatBuffer200(buffer, "%s=%d %.2f", "n", 5, 1.5), 8);
  EXPECT_STREQ(buffer, "n=5 1.50");
  // 198 ASCII bytes then a two-byte character: the character does not fit and is left out.
  std::string text(198, 'a');
  text += "表";
  EXPECT_EQ(FormatBuffer200(buffer, "%s", text.c_str()), 198);
  EXPECT_EQ(std::string(buffer), std::string(198, 'a'));
  std::string many(1000, 'b');
  // A 200-byte buffer holds at most 199 text bytes plus the terminator, so 1000 'b' become 199.
  EXPECT_EQ(FormatBuffer200(buffer, "%s", many.c_str()), 199);
  EXPECT_EQ(std::string(buffer), std::string(199, 'b'));
  // A null format returns -1 and still leaves an empty, terminated string.
  EXPECT_EQ(FormatBuffer200(buffer, nullptr), -1);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
