// The binding of Orsel with the library present, absent, and present without its exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin_folder.h"
#include "binding/orsel_binding.h"
#include "win/debug.h"
#include "win/user.h"

namespace bindingtest {
std::string g_folder;
}

// The binding finds its library and table through GetTextFolder, so this points it at the test's
// scratch folder.
CString GetTextFolder() { return CString(bindingtest::g_folder.c_str()); }

namespace {

using bindingtest::AddinFolder;

// The staged library and its symbol table; tests copy them into the scratch folder under the names
// the binding looks for.
const std::string kOrsel = std::string(SUITE_STAGE_DIR) + "/dravik/Orsel64_v120.dll";
const std::string kTable = std::string(SUITE_STAGE_DIR) + "/dravik/symbol_asscii.txt";

// The texts of every message box recorded by the Windows layer, in order.
std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const auto& r : win::user::Records("msgbox")) texts.push_back(r.Get("text"));
  return texts;
}

// A fresh folder per test; the listener in fresh_binding.cpp also resets the binding's settings
// before each test.
class Binding : public ::testing::Test {
 protected:
  AddinFolder folder_;
};

TEST_F(Binding, AbsentLibraryFailsQuietlyAndIsRetried) {
  // With no library, every call hands its input back or fails, and no message box appears.
  EXPECT_EQ(TranslateSymbolText("%%c10"), "%%c10");
  EXPECT_FALSE(EditTextFile(CString((folder_ / "~tmp.txt").c_str())));
  CString text = "kept";
  EXPECT_FALSE(CallGcUpdate("iso", 10.0, "line", &text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(CallPdfConfWrite("c:\\output.pdf", {}, "A0", 0, "x"));
  EXPECT_FALSE(LoadConfigDll());
  EXPECT_TRUE(MessageTexts().empty());

  // Installed later: the next call loads it.
  folder_.Install(kOrsel, "Orsel64_v120.dll");
  folder_.Install(kTable, "symbol_asscii.txt");
  EXPECT_EQ(TranslateSymbolText("%%c10%%p0.1"), "Φ10±0.1");
  EXPECT_TRUE(LoadConfigDll());
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Binding, PresentLibraryTranslatesAndAnswers) {
  folder_.Install(kOrsel, "Orsel64_v120.dll");
  folder_.Install(kTable, "symbol_asscii.txt");
  // %%c becomes Φ and %%hd becomes ↓; the text around them is kept.
  EXPECT_EQ(TranslateSymbolText("4-%%c12%%hd5"), "4-Φ12↓5");
  EXPECT_EQ(TranslateSymbolText(""), "");
  CString text = "kept";
  // The translated line replaces the old text even when there was nothing to translate.
  CallGcUpdate("iso", 10.0, "plain line", &text);
  EXPECT_EQ(text, "plain line");
  // 6000 characters plus a code checks that long input is translated whole, not cut short.
  std::string longText(6000, 'x');
  longText += "%%d";
  EXPECT_EQ(std::string(TranslateSymbolText(longText.c_str())), std::string(6000, 'x') + "°");
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Binding, PresentLibraryWithoutTableLeavesTextsAlone) {
  folder_.Install(kOrsel, "Orsel64_v120.dll");
  EXPECT_EQ(TranslateSymbolText("%%c10"), "%%c10");
  EXPECT_FALSE(EditTextFile(CString((folder_ / "~tmp.txt").c_str())));
  // A table that is present but too short is treated like no table.
  bindingtest::WriteFile(folder_ / "symbol_asscii.txt", "1\n%%c\n");  // fewer than three lines
  EXPECT_EQ(TranslateSymbolText("%%c10"), "%%c10");
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(Binding, MissingExportsAreNamedInAMessageBox) {
  // A library without the expected exports: each call that needs one shows its own message, even a
  // repeat of the same call, and leaves its outputs untouched.
  folder_.Install(PARTIAL_ORSEL_PATH, "Orsel64_v120.dll");
  folder_.Install(kTable, "symbol_asscii.txt");
  EXPECT_EQ(TranslateSymbolText("%%c10"), "%%c10");
  EXPECT_EQ(TranslateSymbolText("%%d"), "%%d");
  EXPECT_FALSE(EditTextFile(CString((folder_ / "~tmp.txt").c_str())));
  CString text = "kept";
  EXPECT_FALSE(CallGcUpdate("iso", 10.0, "line", &text));
  EXPECT_EQ(text, "kept");
  CString letter = "A";
  double d1 = 1, d2 = 2;
  int i1 = 1, i2 = 2, i3 = 3, i4 = 4;
  EXPECT_FALSE(CallSetDatumConfigure(&letter, &d1, &d2, &i1, &i2, &i3, &i4));
  EXPECT_FALSE(CallPdfConfWrite("c:\\output.pdf", {"a.pdf"}, "A0", 0, "x"));
  CString out = "o", paper = "p", path = "c";
  std::vector<CString> files = {"f"};
  int cont = 7;
  EXPECT_FALSE(CallPdfConfRead(&out, &files, &paper, &cont, &path));
  EXPECT_EQ(out, "o");
  EXPECT_EQ(cont, 7);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"函数TrsnslateText地址获取失败！", "函数TrsnslateText地址获取失败！",
                                      "函数FileEdit地址获取失败！", "函数GC_UPDATE地址获取失败！",
                                      "函数SetDatumConfigure地址获取失败！", "函数PDF_CONF_WRITE地址获取失败！",
                                      "函数PDF_CONF_READ地址获取失败！"}));
}

// With messages routed to traces, the same failure goes to the debug trace instead of a message
// box; routing is switched back before checking so later code shows boxes again.
TEST_F(Binding, MissingExportIsTracedWhileUnloading) {
  folder_.Install(PARTIAL_ORSEL_PATH, "Orsel64_v120.dll");
  SetBindingMessagesAsTraces(true);
  EXPECT_FALSE(CallPdfConfWrite("c:\\output.pdf", {}, "A0", 0, "x"));
  SetBindingMessagesAsTraces(false);
  EXPECT_TRUE(MessageTexts().empty());
  const auto& traces = win::DebugTraces();
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "函数PDF_CONF_WRITE地址获取失败！");
}

TEST_F(Binding, LibraryNameIsAParameter) {
  // Under another file name the library is not found until the binding is told that name.
  folder_.Install(kOrsel, "Orsel64.dll");
  folder_.Install(kTable, "symbol_asscii.txt");
  EXPECT_EQ(TranslateSymbolText("%%d"), "%%d");
  SetConfigDllName("Orsel64.dll");
  EXPECT_EQ(TranslateSymbolText("%%d"), "°");
}

}  // namespace
