// The two bindings of Curvon_64.dll with the library beside the program, missing, or lacking
// one writer and one drawing function.
#include <gtest/gtest.h>

#include "test_support.h"
#include "usersym/dxf_binding.h"
#include "win/library.h"
#include "win/user.h"

using namespace usersym_test;

namespace {

#if defined(USERSYM_VARIANT_full)
constexpr bool kUsable = true;
constexpr const char* kFolder = "full";
#define Binding BindingWithLibrary
#elif defined(USERSYM_VARIANT_nodll)
constexpr bool kUsable = false;
constexpr const char* kFolder = "nodll";
#define Binding BindingWithoutLibrary
#else
constexpr bool kUsable = false;
constexpr const char* kFolder = "partial";
#define Binding BindingWithPartialLibrary
#endif

// The library folder is the folder of the module file, whatever the current folder is.
TEST(Binding, LibraryFolderIsTheModulesFolder) {
  std::filesystem::current_path("/");
  UserSymbol s;
  EXPECT_EQ(std::string(LibraryFolder()), WinPath(std::string(SUITE_BINARY_DIR) + "/tests/orsel_usersym/" + kFolder));
}

TEST(Binding, DrawingFunctionsAreUsableOnlyWhenAllAreFound) {
  DrawingLibBinding binding;
  EXPECT_EQ(binding.IsUsable(), kUsable);
  EXPECT_EQ(binding.CreateDrawing(), kUsable);
  if (kUsable) {
    EXPECT_EQ(binding.m_color, 256);
    EXPECT_DOUBLE_EQ(binding.m_line_type_scale, 1.0);
    DRW_HANDLE first = binding.m_drawing;
    EXPECT_TRUE(binding.CreateDrawing());
    EXPECT_EQ(binding.m_drawing, first);  // one drawing at a time
  }
  binding.DestroyDrawing();
  EXPECT_EQ(binding.m_drawing, nullptr);
  EXPECT_FALSE(binding.IsUsable());
}

TEST(Binding, ImportNeedsTheLibrary) {
  DrawingLibBinding binding;
  UserSymbol s;
  s.ResetToNew();
  EXPECT_EQ(s.ImportDxf(WinPath(std::string(DXF_FIXTURES) + "/r12_gbk.dxf").c_str(), binding), kUsable);
  if (!kUsable) {
    EXPECT_EQ(s.m_lines.size(), 1u);
    EXPECT_EQ(s.m_arcs.size(), 1u);
  }
}

// Only a library that lacks a writer function says "fail"; a missing library says nothing.
// Whatever was found, the library is not kept loaded.
TEST(Binding, WriterFunctionsAreLookedUp) {
  DxfWriterBinding writer;
  EXPECT_EQ(GetModuleHandleA(LibraryFolder() + "\\Curvon_64.dll"), nullptr);
  std::vector<win::user::Record> boxes = win::user::Records("msgbox");
#if defined(USERSYM_VARIANT_partial)
  EXPECT_FALSE(writer.AllFound());
  EXPECT_EQ(writer.dxfBlockEnd, nullptr);
  EXPECT_NE(writer.dxfLine, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Get("text"), "fail");
#else
  EXPECT_EQ(writer.AllFound(), kUsable);
  EXPECT_TRUE(boxes.empty());
#endif
}

}  // namespace
