// The text-file helpers that carry a text through a work file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin_folder.h"
#include "binding/orsel_binding.h"

namespace {

using bindingtest::AddinFolder;

std::vector<std::string> Split(const char* text) {
  std::vector<std::string> out;
  for (const CString& piece : SplitLines(text)) out.emplace_back(piece);
  return out;
}

// Every text is cut at CR and LF, but one of exactly two characters is its own one piece.
TEST(TextFiles, SplitLinesCutsAllButTwoCharacterTexts) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a\r\n\r\nb", {"a", "b"}},
      {"x\n", {"x\n"}},
      {"\r\n", {"\r\n"}},
      {"\ra", {"\ra"}},
      {"ab", {"ab"}},
      {"表", {"表"}},
      {"\n", {}},
      {"x\n\n", {"x"}},
      {"a\nb", {"a", "b"}},
      {"", {}},
      {"one\rtwo\nthree\r\n", {"one", "two", "three"}},
      {"直径\r\n表", {"直径", "表"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Split(c.text), c.pieces);
  }
}

TEST(TextFiles, WrittenLinesComeBackJoined) {
  AddinFolder folder;
  CString path((folder / "~tmp.txt").c_str());
  WriteTextLines(path, "a\r\n\r\nb");
  EXPECT_EQ(bindingtest::ReadFile(folder / "~tmp.txt"), "a\r\nb\r\n");
  EXPECT_EQ(ReadTextFileJoined(path), "a\r\nb");
  WriteTextLines(path, "x\n");  // one line, its line feed kept
  EXPECT_EQ(bindingtest::ReadFile(folder / "~tmp.txt"), "x\r\n\r\n");

  bindingtest::WriteFile(folder / "edited.txt", "a\r\n\r\nb\r\nlast");
  EXPECT_EQ(ReadTextFileJoined(CString((folder / "edited.txt").c_str())), "a\r\n\r\nb\r\nlast");
  EXPECT_EQ(ReadTextFileJoined(CString((folder / "absent.txt").c_str())), "");

  WriteTextLines(CString((folder / "no/such/folder.txt").c_str()), "x");
  EXPECT_EQ(ReadTextFileJoined(CString((folder / "no/such/folder.txt").c_str())), "");
}

}  // namespace
