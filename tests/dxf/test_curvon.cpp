// Curvon_64.dll as its callers see it: loaded by file name, functions found by name.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "curvon_fixture.h"

namespace {

// Each writer name must be exported and return FALSE for a valid handle. Then every drawing name
// must have been bound, and the calls below, which no caller uses, must report FALSE or a 0
// handle.
TEST_F(Curvon, ExportsEveryNameAndNothingElseAnswers) {
  // Writer functions are there for the binding and answer failure.
#define CURVON_WRITER(name)                                        \
  {                                                                \
    auto fn = reinterpret_cast<PFN_dxfWriter>(dlsym(lib_, #name)); \
    ASSERT_NE(fn, nullptr) << #name;                               \
    EXPECT_EQ(fn(h_), FALSE) << #name;                             \
  }
  CURVON_DXF_WRITER_NAMES(CURVON_WRITER)
#undef CURVON_WRITER
#define CURVON_CHECK(name) ASSERT_NE(name, nullptr) << #name;
  CURVON_DRAWING_NAMES(CURVON_CHECK)
#undef CURVON_CHECK
  // Drawing functions no caller uses answer failure.
  DrwEntityHeader header{};
  double a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(drwDeleteTableType(h_, DRW_TAB_LAYER, 1), FALSE);
  EXPECT_EQ(drwAddBlock(h_, &header), 0u);
  EXPECT_EQ(drwDeleteBlock(h_, 1), FALSE);
  EXPECT_EQ(drwFindBlock(h_, DRW_FIND_BY_NAME, &header), 0u);
  EXPECT_EQ(drwDeleteEntity(h_, 0, 1), FALSE);
  EXPECT_EQ(drwChangeEntity(h_, 0, &header, &header), FALSE);
  EXPECT_EQ(drwFindEntity(h_, 0, &header, &header, 0), 0u);
  EXPECT_EQ(drwSaveDataToFile(h_, 0, "out.dxf", nullptr), FALSE);
  EXPECT_EQ(drwGetDrawingBorder(h_, &a, &b, &c, &d), FALSE);
}

// A second handle differs from h_ and can be destroyed only once; after that every call on it
// fails, just as destroying null does.
TEST_F(Curvon, HandlesAreCheckedAndDestroyedOnce) {
  DRW_HANDLE other = drwCreate();
  EXPECT_NE(other, h_);
  EXPECT_EQ(drwDestroy(other), TRUE);
  EXPECT_EQ(drwDestroy(other), FALSE);
  DrwEntityList list{};
  DrwViewRecord view{};
  EXPECT_EQ(drwExportEntities(other, &list), FALSE);
  EXPECT_EQ(drwZoomExtents(other), FALSE);
  EXPECT_EQ(drwGetViewProperties(other, &view), FALSE);
  EXPECT_EQ(drwLoadDataFromFile(other, 0, 0, (kFixtures + "/r12_gbk.dxf").c_str(), nullptr), FALSE);
  EXPECT_EQ(drwDestroy(nullptr), FALSE);
  EXPECT_EQ(drwDestroy(h_), TRUE);
}

TEST_F(Curvon, R12ModelSpaceInFileOrderWithGbkText) {
  ASSERT_EQ(Load("r12_gbk.dxf"), TRUE);
  DrwEntityList list{};
  ASSERT_EQ(drwExportEntities(h_, &list), TRUE);
  // Paper space and block contents are not model-space entities of the drawing.
  ASSERT_EQ(list.LineCount, 4);
  ASSERT_EQ(list.ArcCount, 1);
  ASSERT_EQ(list.CircleCount, 1);
  ASSERT_EQ(list.TextCount, 1);
  // The four lines trace the rectangle from x 10 to 110 and y 20 to 70 in file order: (10,20) to
  // (110,20) to (110,70) to (10,70) and back.
  const double ends[4][4] = {{10, 20, 110, 20}, {110, 20, 110, 70}, {110, 70, 10, 70}, {10, 70, 10, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(list.Lines[i]->Point0.x, ends[i][0]) << i;
    EXPECT_DOUBLE_EQ(list.Lines[i]->Point0.y, ends[i][1]) << i;
    EXPECT_DOUBLE_EQ(list.Lines[i]->Point1.x, ends[i][2]) << i;
    EXPECT_DOUBLE_EQ(list.Lines[i]->Point1.y, ends[i][3]) << i;
  }
  EXPECT_DOUBLE_EQ(list.Circles[0]->Center.x, 60);
  EXPECT_DOUBLE_EQ(list.Circles[0]->Radius, 10);
  EXPECT_DOUBLE_EQ(list.Arcs[0]->Center.x, 30);
  EXPECT_DOUBLE_EQ(list.Arcs[0]->Center.y, 40);
  EXPECT_DOUBLE_EQ(list.Arcs[0]->Radius, 5);
  EXPECT_DOUBLE_EQ(list.Arcs[0]->StartAngle, 0);
  EXPECT_DOUBLE_EQ(list.Arcs[0]->EndAngle, 90);
  EXPECT_DOUBLE_EQ(list.Texts[0]->Point.x, 20);
  EXPECT_DOUBLE_EQ(list.Texts[0]->Point.y, 30);
  EXPECT_DOUBLE_EQ(list.Texts[0]->Height, 5);
  EXPECT_STREQ(list.Texts[0]->Text, "中文字");
  // Freeing resets the list as well as the memory: the arrays become null and the counts zero.
  EXPECT_EQ(drwExportEntitiesFree(h_, &list), TRUE);
  EXPECT_EQ(list.Lines, nullptr);
  EXPECT_EQ(list.TextCount, 0);
}

TEST_F(Curvon, TextsOfOtherCodePagesComeAsGbk) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {{"r2010_utf8.dxf", "中文é"}, {"r12_1252.dxf", "中é"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Load(c.file), TRUE) << c.file;
    DrwEntityList list{};
    ASSERT_EQ(drwExportEntities(h_, &list), TRUE);
    ASSERT_EQ(list.TextCount, 1) << c.file;
    EXPECT_STREQ(list.Texts[0]->Text, c.text) << c.file;
    drwExportEntitiesFree(h_, &list);
  }
}

// After a good load, junk content, a missing file and a null path are all refused, and the two
// texts of texts_only.dxf remain.
TEST_F(Curvon, RefusedFilesLeaveTheDrawingAsItWas) {
  ASSERT_EQ(Load("texts_only.dxf"), TRUE);
  for (const char* bad : {"junk.dxf", "missing.dxf"}) EXPECT_EQ(Load(bad), FALSE) << bad;
  EXPECT_EQ(drwLoadDataFromFile(h_, 0, 0, nullptr, nullptr), FALSE);
  DrwEntityList list{};
  ASSERT_EQ(drwExportEntities(h_, &list), TRUE);
  EXPECT_EQ(list.TextCount, 2);
  EXPECT_EQ(list.LineCount + list.ArcCount + list.CircleCount, 0);
  EXPECT_STREQ(list.Texts[1]->Text, "more text");
  drwExportEntitiesFree(h_, &list);
}

// A file cut anywhere is refused, never read past its end.
TEST_F(Curvon, TruncatedFilesAreRefused) {
  // The truncated copies go to one file under the build directory, named after the test and
  // overwritten for each cut.
  const std::string out = std::string(SUITE_BINARY_DIR) + "/tests/dxf/truncated_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf";
  for (const char* name : {"r12_gbk.dxf", "r2010_utf8.dxf", "blocks_bin.dxf", "blocks_r12_bin.dxf"}) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Just before "EOF", inside it, just before its NUL in a binary file, and at steps through
    // the whole file.
    std::vector<size_t> cuts = {whole.rfind("EOF"), whole.rfind("EOF") + 2};
    // A trailing NUL marks a binary fixture; cutting just before it must still be refused.
    if (whole.back() == '\0') cuts.push_back(whole.size() - 1);
    // A text file that lacks only the line end after its "EOF" is whole (its size varies with
    // the fixture's dates, so a step can land there).
    const size_t whole_text = whole.find_last_not_of("\r\n") + 1;
    for (size_t cut = 0; cut < whole.size(); cut += 11)
      if (cut < whole_text) cuts.push_back(cut);
    for (size_t cut : cuts) {
      std::ofstream(out, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
      EXPECT_EQ(drwLoadDataFromFile(h_, 0, 0, out.c_str(), nullptr), FALSE) << name << " cut at " << cut;
    }
    // The uncut copy at the same path must load, which shows the refusals come from the cuts.
    std::ofstream(out, std::ios::binary | std::ios::trunc) << whole;
    EXPECT_EQ(drwLoadDataFromFile(h_, 0, 0, out.c_str(), nullptr), TRUE) << name;
  }
}

TEST_F(Curvon, WindowsPathIsTurnedIntoALinuxPath) {
  std::string path = kFixtures + "/r12_gbk.dxf";
  for (auto& ch : path)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(drwLoadDataFromFile(h_, 0, 0, path.c_str(), nullptr), TRUE);
}

// An added line type gets a nonzero handle that is also written back into its Objhandle, and the
// layer then refers to that handle.
TEST_F(Curvon, TablesAreFoundByName) {
  DrwLineTypeRecord lt{};
  std::strcpy(lt.Name, "DASHDOT2");
  std::strcpy(lt.Description, "Dash dot (.5x)");
  lt.PatternLength = 0.5;
  lt.ElementCount = 4;
  const double elements[4] = {0.25, -0.125, 0, -0.125};
  std::memcpy(lt.Elements, elements, sizeof elements);
  DRW_OBJHANDLE lt_handle = drwAddTableType(h_, DRW_TAB_LTYPE, &lt);
  ASSERT_NE(lt_handle, 0u);
  EXPECT_EQ(lt.Objhandle, lt_handle);

  DrwLayerRecord layer{};
  std::strcpy(layer.Name, "Layer3");
  layer.Color = 3;
  layer.LineTypeObjhandle = lt_handle;
  DRW_OBJHANDLE layer_handle = drwAddTableType(h_, DRW_TAB_LAYER, &layer);
  ASSERT_NE(layer_handle, 0u);
  EXPECT_NE(layer_handle, lt_handle);

  DrwLineTypeRecord find_lt{};
  std::strcpy(find_lt.Name, "DASHDOT2");
  // A find by name fills in the rest of the caller's record, here the element count, an element
  // and the description.
  EXPECT_EQ(drwFindTableType(h_, DRW_TAB_LTYPE, DRW_FIND_BY_NAME, &find_lt), lt_handle);
  EXPECT_EQ(find_lt.ElementCount, 4);
  EXPECT_DOUBLE_EQ(find_lt.Elements[1], -0.125);
  EXPECT_STREQ(find_lt.Description, "Dash dot (.5x)");

  DrwLayerRecord find_layer{};
  std::strcpy(find_layer.Name, "Layer3");
  EXPECT_EQ(drwFindTableType(h_, DRW_TAB_LAYER, DRW_FIND_BY_NAME, &find_layer), layer_handle);
  EXPECT_EQ(find_layer.Color, 3);
  EXPECT_EQ(find_layer.LineTypeObjhandle, lt_handle);

  // A layer is not a line type, other search modes and unknown names find nothing.
  EXPECT_EQ(drwFindTableType(h_, DRW_TAB_LTYPE, DRW_FIND_BY_NAME, &find_layer), 0u);
  // The layer record is searched with mode 1 instead of DRW_FIND_BY_NAME.
  EXPECT_EQ(drwFindTableType(h_, DRW_TAB_LAYER, 1, &find_layer), 0u);
  DrwLayerRecord style{};
  std::strcpy(style.Name, "Style1");
  EXPECT_EQ(drwFindTableType(h_, DRW_TAB_LAYER, DRW_FIND_BY_NAME, &style), 0u);
  // Table type 99 is not a known table, so adding to it gives 0.
  EXPECT_EQ(drwAddTableType(h_, 99, &style), 0u);
}

TEST_F(Curvon, AddedEntitiesAreCopiedAndExported) {
  DrwEntityHeader header{};
  header.Color = DRW_COLOR_BYLAYER;
  header.LineTypeScale = 1.0;
  header.EntityType = DRW_ENT_LINE;
  DrwLineData line{{0, 0}, {1, 1}};
  EXPECT_NE(drwAddEntity(h_, 0, &header, &line), 0u);
  header.EntityType = DRW_ENT_ARC;
  DrwArcData arc{{0.5, 0.5}, 0.5, 0, 360};
  EXPECT_NE(drwAddEntity(h_, 0, &header, &arc), 0u);
  header.EntityType = DRW_ENT_TEXT;
  char buffer[16];
  std::strcpy(buffer, "标记");
  DrwTextData text{{0.1, 0.2}, 0.3, buffer};
  EXPECT_NE(drwAddEntity(h_, 0, &header, &text), 0u);
  // Overwriting the buffer after adding must not change the exported text "标记", showing the
  // drawing keeps its own copy; entity type 42 is refused.
  std::strcpy(buffer, "gone");
  header.EntityType = 42;
  EXPECT_EQ(drwAddEntity(h_, 0, &header, &line), 0u);

  DrwEntityList list{};
  ASSERT_EQ(drwExportEntities(h_, &list), TRUE);
  ASSERT_EQ(list.LineCount, 1);
  ASSERT_EQ(list.ArcCount, 1);
  ASSERT_EQ(list.TextCount, 1);
  EXPECT_DOUBLE_EQ(list.Arcs[0]->EndAngle, 360);
  EXPECT_STREQ(list.Texts[0]->Text, "标记");
  EXPECT_DOUBLE_EQ(list.Texts[0]->Height, 0.3);
  drwExportEntitiesFree(h_, &list);

  // A file read into the drawing replaces its entities.
  ASSERT_EQ(Load("r12_gbk.dxf"), TRUE);
  ASSERT_EQ(drwExportEntities(h_, &list), TRUE);
  EXPECT_EQ(list.LineCount, 4);
  EXPECT_EQ(list.ArcCount, 1);
  EXPECT_STREQ(list.Texts[0]->Text, "中文字");
  drwExportEntitiesFree(h_, &list);
}

TEST_F(Curvon, ZoomExtentsCentresTheDrawingInTheWindow) {
  ASSERT_EQ(Load("r12_gbk.dxf"), TRUE);
  ASSERT_EQ(drwInitView(h_, 0, 0, 200, 200), TRUE);
  ASSERT_EQ(drwZoomExtents(h_), TRUE);
  DrwViewRecord view{};
  ASSERT_EQ(drwGetViewProperties(h_, &view), TRUE);
  EXPECT_EQ(view.WindowRight, 200);
  EXPECT_EQ(view.WindowBottom, 200);
  // 100 x 50 in a 200 x 200 window: 2 pixels a unit, the extents' centre (60, 45) in the middle.
  EXPECT_DOUBLE_EQ(view.PixelsPerUnit, 2.0);
  EXPECT_DOUBLE_EQ(view.ZoomLevel, 1.0);
  EXPECT_DOUBLE_EQ(view.ViewLeft, 10.0);
  EXPECT_DOUBLE_EQ(view.ViewBottom, -5.0);

  view.ViewLeft -= 5;
  view.ZoomLevel = 1.5;
  ASSERT_EQ(drwSetViewProperties(h_, &view), TRUE);
  DrwViewRecord back{};
  drwGetViewProperties(h_, &back);
  EXPECT_DOUBLE_EQ(back.ViewLeft, 5.0);
  EXPECT_DOUBLE_EQ(back.ZoomLevel, 1.5);
  // A zoom level of 0 is refused.
  view.ZoomLevel = 0;
  EXPECT_EQ(drwSetViewProperties(h_, &view), FALSE);

  int dc = 0;
  // Any non-null device-context pointer is accepted, and null is refused.
  EXPECT_EQ(drwPaint(h_, &dc), TRUE);
  EXPECT_EQ(drwPaint(h_, nullptr), FALSE);
}

}  // namespace
