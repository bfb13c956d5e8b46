// Texts of DXF files into GBK: code page by version and $DWGCODEPAGE, \U+XXXX escapes.
#include <gtest/gtest.h>

#include "drawing.h"

namespace {

// One decoding case: the raw bytes of a DXF text, the file's $ACADVER and $DWGCODEPAGE, and the
// expected bytes.
struct TextCase {
  const char* what;
  std::string raw;
  // AC1021 and later are decoded as UTF-8 whatever the code page says, so GBK bytes in such a file
  // are not read as GBK.
  const char* acadver;
  const char* codepage;
  std::string gbk;  // narrow literals are GBK
};

TEST(DxfText, DecodesToGbk) {
  const TextCase cases[] = {
      {"R12 GBK bytes", "\xd6\xd0\xce\xc4", "AC1009", "ANSI_936", "中文"},
      {"R2004 GBK bytes", "\xd6\xd0", "AC1018", "ANSI_936", "中"},
      {"R2010 UTF-8", "\xe4\xb8\xad\xe6\x96\x87\xc3\xa9", "AC1024", "ANSI_1252", "中文é"},
      {"R2007 is UTF-8 whatever the code page", "\xe4\xb8\xad", "AC1021", "ANSI_936", "中"},
      {"GBK bytes in a UTF-8 file", "\xd6\xd0", "AC1021", "ANSI_936", "??"},
      {"escape in a 1252 file", "\\U+4E2D\xe9", "AC1009", "ANSI_1252", "中é"},
      {"lower-case escape", "a\\u+4e2db", "AC1009", "ANSI_1252", "a中b"},
      {"escape in a UTF-8 file", "x\\U+6587", "AC1024", "", "x文"},
      {"short escape kept", "\\U+4E", "AC1009", "ANSI_1252", "\\U+4E"},
      {"escape with non-hex kept", "\\U+4EZZ", "AC1009", "ANSI_1252", "\\U+4EZZ"},
      {"no GBK form", "\\U+0E01!", "AC1009", "ANSI_1252", "?!"},
      {"missing code page is 1252", "\xe9", "AC1009", "", "é"},
      {"unknown code page is 1252", "\xe9", "AC1009", "ANSI_99999", "é"},
      {"plain ASCII", "%%c10 R5", "AC1009", "ANSI_936", "%%c10 R5"},
  };
  // c.what names the failing case, since every case shares one assertion.
  for (const auto& c : cases) EXPECT_EQ(curvon::DxfTextToGbk(c.raw, c.acadver, c.codepage), c.gbk) << c.what;
}

// MTEXT contents: paragraphs, formatting codes out, escapes in (cases ezdxf's plain text does
// not cover in the fixtures).
TEST(DxfText, MTextParagraphs) {
  const struct {
    const char* what;
    std::string raw;
    std::vector<std::string> lines;
  } cases[] = {
      {"tolerance stacked with a caret", "%%c10\\S+0.1^-0.2;", {"%%c10+0.1^-0.2"}},
      {"caret notation", "a^Jb^Ic^ d", {"a", "b c^d"}},
      {"column and dimension-line breaks", "a\\Nb\\Xc", {"a", "b", "c"}},
      {"escapes", "\\U+4E2D\\\\U+4E2D", {"中\\U+4E2D"}},
      {"code without its ';' stays", "\\H2.5xbig", {"\\H2.5xbig"}},
      {"unknown code and \\M+ stay", "\\M+5D6D0\\j", {"\\M+5D6D0\\j"}},
      {"trailing backslash dropped", "end\\", {"end"}},
      {"nested groups", "{\\C1;red {\\Ooverline\\o}}", {"red overline"}},
  };
  // Every case decodes as AC1024 with no code page, so raw bytes are taken as UTF-8.
  for (const auto& c : cases) EXPECT_EQ(curvon::MTextToGbk(c.raw, "AC1024", ""), c.lines) << c.what;
}

}  // namespace
