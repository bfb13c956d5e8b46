// The two bindings of Curvon_64.dll with the library beside the program, missing, or lacking
// one writer and one drawing function.
#include <gtest/gtest.h>

#include "test_support.h"
#include "usersym/dxf_binding.h"

using namespace usersym_test;

namespace {

#if defined(USERSYM_VARIANT_full)
constexpr bool kUsable = true;
#define Binding BindingWithLibrary
#elif defined(USERSYM_VARIANT_nodll)
constexpr bool kUsable = false;
#define Binding BindingWithoutLibrary
#else
constexpr bool kUsable = false;
#define Binding BindingWithPartialLibrary
#endif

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

TEST(Binding, WriterFunctionsAreLookedUp) {
  DxfWriterBinding writer;
#if defined(USERSYM_VARIANT_partial)
  EXPECT_FALSE(writer.AllFound());
  EXPECT_EQ(writer.dxfBlockEnd, nullptr);
  EXPECT_NE(writer.dxfLine, nullptr);
#else
  EXPECT_EQ(writer.AllFound(), kUsable);
#endif
}

}  // namespace
