// Kit arrays, string copies, message files and the text folder.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "helpers.h"
#include "host/kit.h"
#include "host/session.h"

namespace {

// True when any logged warning contains the fragment.
bool HasWarning(const std::string& part) {
  for (const auto& w : host::WarningLog())
    if (w.find(part) != std::string::npos) return true;
  return false;
}

TEST(KitArray, AddsAtEndAndInsideAndGrows) {
  ProArray a = nullptr;
  // The array starts empty, with int-sized elements.
  ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 1, &a), PRO_TK_NO_ERROR);
  // Index -1 appends at the end.
  for (int v : {1, 2, 4, 5, 6, 7, 8, 9}) ASSERT_EQ(ProArrayObjectAdd(&a, -1, 1, &v), PRO_TK_NO_ERROR);
  int three = 3;
  // Index 2 inserts before the element there, shifting 4..9 up by one, so the values run from 1 to
  // 9.
  ASSERT_EQ(ProArrayObjectAdd(&a, 2, 1, &three), PRO_TK_NO_ERROR);
  int n = 0;
  ASSERT_EQ(ProArraySizeGet(a, &n), PRO_TK_NO_ERROR);
  ASSERT_EQ(n, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(static_cast<int*>(a)[i], i + 1);
  int bad = 0;
  // An index past the current size of 9 is refused rather than extending the array.
  EXPECT_EQ(ProArrayObjectAdd(&a, 11, 1, &bad), KIT_E_BAD_INPUTS);
  ASSERT_EQ(ProArrayFree(&a), PRO_TK_NO_ERROR);
  // Freeing also sets the caller's handle to null.
  EXPECT_EQ(a, nullptr);
}

TEST(KitArray, SecondFreeAndForeignPointerAreRefusedAndLogged) {
  ProArray a = nullptr;
  ASSERT_EQ(ProArrayAlloc(2, 8, 1, &a), PRO_TK_NO_ERROR);
  ProArray copy = a;
  ASSERT_EQ(ProArrayFree(&a), PRO_TK_NO_ERROR);
  // a is already null after the first free, and that is refused too.
  EXPECT_EQ(ProArrayFree(&a), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProArrayFree(&copy), KIT_E_BAD_INPUTS);  // dangling copy of a freed array
  int local[4] = {};
  ProArray foreign = local;
  int n = -1;
  // A local array never came from the kit, so the size lookup is refused and n keeps its old
  // value.
  EXPECT_EQ(ProArraySizeGet(foreign, &n), KIT_E_BAD_INPUTS);
  EXPECT_EQ(n, -1);
  // The refused frees leave warnings naming ProArrayFree.
  EXPECT_TRUE(HasWarning("ProArrayFree"));
}

TEST(KitString, GbkAndWideCopiesRoundTrip) {
  const char* gbk = "请在工程图下进行操作";  // GBK bytes (exec charset)
  wchar_t wide[32];
  // The capacity counts destination characters, including the terminator.
  ASSERT_EQ(KitStringToWide(wide, gbk, 32), PRO_TK_NO_ERROR);
  EXPECT_STREQ(wide, L"请在工程图下进行操作");
  char back[64];
  ASSERT_EQ(KitWideToString(back, wide, sizeof back), PRO_TK_NO_ERROR);
  EXPECT_STREQ(back, gbk);
  EXPECT_EQ(std::strlen(back), 20u);  // two bytes a character
}

TEST(KitString, CopyThatDoesNotFitIsRefusedAndEmpty) {
  struct Case {
    const char* gbk;
    int cap;
    ProError expect;
  };
  // Capacities include the terminator: "abc" needs 4 and "abcd" would need 5, while the two
  // characters of "焊缝" need 3; "\x81" is an incomplete byte sequence and fails whatever the room.
  const Case cases[] = {{"abc", 4, PRO_TK_NO_ERROR},
                        {"abcd", 4, KIT_E_BAD_INPUTS},
                        {"焊缝", 3, PRO_TK_NO_ERROR},
                        {"焊缝", 2, KIT_E_BAD_INPUTS},
                        {"\x81", 8, KIT_E_BAD_INPUTS}};
  for (const auto& c : cases) {
    wchar_t w[16];
    // Filling the buffer with 'x' first shows that a refused copy leaves an empty string rather
    // than the old contents.
    std::wmemset(w, L'x', 16);
    EXPECT_EQ(KitStringToWide(w, c.gbk, c.cap), c.expect) << c.gbk << " cap " << c.cap;
    if (c.expect != PRO_TK_NO_ERROR) {
      EXPECT_EQ(w[0], L'\0');
    }
  }
  char n[5];
  // The narrow capacity is in bytes: two GBK characters take 4 bytes plus the terminator, so 5
  // fits and 4 is refused, leaving n empty.
  EXPECT_EQ(KitWideToString(n, L"焊缝", 5), PRO_TK_NO_ERROR);
  EXPECT_EQ(KitWideToString(n, L"焊缝", 4), KIT_E_BAD_INPUTS);
  EXPECT_EQ(n[0], '\0');
  EXPECT_EQ(KitWideToString(n, L"\U0001F600", 5), KIT_E_BAD_INPUTS);  // no GBK form
}

class MessageFile : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, registered as add-in "msg".
  void SetUp() override {
    dir_ = ScratchDir();
    // GBK text: the message file format of the platform.
    WriteFile(dir_ / "text" / "msg.txt",
              "# comment\r\n\r\nUSER %0s\r\n%0s\r\nTWO %0s %1s\r\n%1s-%0s 100%%\r\n"
              "LABEL\r\n焊缝标注\r\n");
    // top.txt sits in the folder itself rather than in text/, for the lookup-order test.
    WriteFile(dir_ / "top.txt", "TOP\nfrom the folder itself\n");
    host::RegisterAddin("msg", dir_.string());
  }
  fs::path dir_;
};

// In the file, each key line is followed by its text line, and "#" and blank lines are skipped.
// %0s and %1s pick arguments by position, so "TWO" prints b before a, and %% prints one percent
// sign.
TEST_F(MessageFile, FormatsArgumentsAsPassed) {
  ASSERT_EQ(ProMessageDisplay(L"msg.txt", "USER %0s", "单层形位公差标注"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMessageDisplay(L"msg.txt", "TWO %0s %1s", "a", "b"), PRO_TK_NO_ERROR);
  // A percent sign inside an argument is printed as it is, not read as a format.
  ASSERT_EQ(ProMessageDisplay(L"msg.txt", "USER %0s", "50%"), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::MessageLines(), (std::vector<std::string>{"单层形位公差标注", "b-a 100%", "50%"}));
}

TEST_F(MessageFile, MissingKeyOrFileIsNotFoundAndLogged) {
  EXPECT_EQ(ProMessageDisplay(L"msg.txt", "NOPE %0s", "x"), KIT_E_NOT_FOUND);
  EXPECT_EQ(ProMessageDisplay(L"none.txt", "USER %0s", "x"), KIT_E_NOT_FOUND);
  // The warning carries the missing key with a leading question mark.
  EXPECT_TRUE(HasWarning("?NOPE %0s"));
  EXPECT_TRUE(host::MessageLines().empty());
}

TEST_F(MessageFile, TextSubfolderFirstThenFolder) {
  ASSERT_EQ(ProMessageDisplay(L"top.txt", "TOP"), PRO_TK_NO_ERROR);
  // top.txt is missing from the text subfolder, so the lookup falls back to the folder itself.
  EXPECT_EQ(host::MessageLines(), std::vector<std::string>{"from the folder itself"});
}

TEST_F(MessageFile, ClearStartsANewArea) {
  ProMessageDisplay(L"msg.txt", "USER %0s", "one");
  ProMessageClear();
  ProMessageDisplay(L"msg.txt", "USER %0s", "two");
  // MessageLines shows only what followed the last clear, while MessageHistory keeps every line,
  // with the clear marked.
  EXPECT_EQ(host::MessageLines(), std::vector<std::string>{"two"});
  EXPECT_EQ(host::MessageHistory(), (std::vector<std::string>{"one", "<clear>", "two"}));
}

TEST(TextFolder, TrailingBackslashAddedUnlessRaw) {
  fs::path dir = ScratchDir();
  struct Case {
    bool raw;
    std::string given, expect;
  };
  // Without raw, a trailing separator is added, but a path that already ends in one is not given a
  // second; raw leaves the path as given.
  const Case cases[] = {{false, dir.string(), dir.string() + "/"},
                        {false, dir.string() + "/", dir.string() + "/"},
                        {true, dir.string(), dir.string()}};
  for (const auto& c : cases) {
    // The reset makes each case's add-in the only one registered.
    host::ResetSession();
    host::AddinOptions opt;
    opt.raw_folder = c.raw;
    host::RegisterAddin("t", c.given, opt);
    KitPath folder;
    ASSERT_EQ(KitTextFolderGet(folder), PRO_TK_NO_ERROR);
    std::wstring expect;
    // The folder is reported in Windows form, so the expected text has each '/' turned into '\'.
    for (char ch : c.expect) expect += ch == '/' ? L'\\' : wchar_t(ch);
    EXPECT_EQ(std::wstring(folder), expect);
  }
}

}  // namespace
