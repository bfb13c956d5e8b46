// The overlay drawn at a repaint of the host's graphics window: the banner and the status lines
// in the saved PNG (decoded by pngtopnm), the overlay space, and the host's GL state afterwards.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/dim_check.h"
#include "host/graphics.h"
#include "host/session.h"
#include "overlay/direct_screen.h"
#include "test_support/command.h"

namespace fs = std::filesystem;

namespace {
CStringArray g_status_lines;
direct_screen g_overlay;
msg_dislay g_preview;
}  // namespace

CStringArray& StatusLines() { return g_status_lines; }
direct_screen& OverlayObject() { return g_overlay; }
msg_dislay& SymbolPreviewList() { return g_preview; }

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
  // Pixels of the overlay's text colour (0, 0, 204) in rows [top, bottom) counted from the top.
  int Blue(int top, int bottom) const {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        if (p[0] == 0 && p[1] == 0 && p[2] == 204) ++n;
      }
    return n;
  }
};

// A binary PPM as pngtopnm writes it.
Image DecodePng(const fs::path& png) {
  auto result = test_support::RunCommand("pngtopnm " + test_support::ShellQuote(png.string()));
  Image image;
  EXPECT_EQ(result.exit_code, 0);
  const std::string& out = result.output;
  int maxval = 0, consumed = 0;
  if (std::sscanf(out.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxval, &consumed) != 3 ||
      maxval != 255) {
    ADD_FAILURE() << "not a PPM";
    return image;
  }
  ++consumed;  // the one blank after maxval
  size_t size = static_cast<size_t>(image.width) * image.height * 3;
  EXPECT_EQ(out.size(), consumed + size);
  image.rgb.assign(out.begin() + consumed, out.begin() + consumed + std::min(size, out.size() - consumed));
  return image;
}

struct GlState {
  GLdouble projection[16], modelview[16];
  GLfloat colour[4];
  GLint matrix_mode, unpack_alignment, depth_func;
  GLenum error;
  GLboolean lighting, depth_test, blend, texture, light0, colour_material;

  void Read() {
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_alignment);
    glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
    lighting = glIsEnabled(GL_LIGHTING);
    depth_test = glIsEnabled(GL_DEPTH_TEST);
    blend = glIsEnabled(GL_BLEND);
    texture = glIsEnabled(GL_TEXTURE_2D);
    light0 = glIsEnabled(GL_LIGHT0);
    colour_material = glIsEnabled(GL_COLOR_MATERIAL);
    error = glGetError();
  }
};

GlState g_before, g_after;

// The host's own state before the overlay runs: matrices and modes the overlay must not keep.
int SetHostState() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-2, 3, -1, 1, 1, 50);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(1, 2, -5);
  glRotated(30, 0, 0, 1);
  glMatrixMode(GL_TEXTURE);
  glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  g_before.Read();
  return 0;
}
int ReadAfter() {
  g_after.Read();
  return 0;
}

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetSession();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "overlay" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_GE(host::RegisterAddin("overlay_tests", dir_.string()), 1);
    ASSERT_TRUE(host::Activate(host::NewModel("OVERLAY", KIT_MDL_DRAWING)));
    g_status_lines.RemoveAll();
    ProNotificationSet(26, reinterpret_cast<ProFunction>(&SetHostState));
    ProNotificationSet(26, reinterpret_cast<ProFunction>(&NotifyDrawOverlay));
    ProNotificationSet(26, reinterpret_cast<ProFunction>(&ReadAfter));
  }
  void TearDown() override { host::ResetSession(); }

  Image RepaintAndDecode(const std::string& name) {
    EXPECT_EQ(ProWindowRepaint(-1), PRO_TK_NO_ERROR);
    EXPECT_TRUE(host::Repaint());
    std::string error;
    fs::path png = dir_ / (name + ".png");
    EXPECT_TRUE(host::SaveRepaintPng(png.string(), &error)) << error;
    return DecodePng(png);
  }

  fs::path dir_;
};

// The banner rows stand at 10, 27 and 44 px from the bottom, the status lines from 61 px up.
TEST_F(Overlay, BannerAndStatusLinesShowInBlueInAnyWindowSize) {
  const struct { double fx, fy; } sizes[] = {{0.8, 0.8}, {0.3, 0.3 * 1920 / 1080}, {0.6, 0.15}, {0.15, 0.5}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.fx) + " x " + std::to_string(size.fy));
    ASSERT_TRUE(host::SetWindowSize(size.fx, size.fy));
    g_status_lines.RemoveAll();
    Image empty = RepaintAndDecode("empty");
    ASSERT_EQ(empty.width, static_cast<int>(std::lround(size.fx * 1920)));
    EXPECT_GT(empty.Blue(empty.height - 61, empty.height), 50);  // the banner
    EXPECT_EQ(empty.Blue(0, empty.height - 61), 0);              // nothing above it

    g_status_lines.Add("参数清理：删除 3 个");
    g_status_lines.Add("被修改尺寸：2");
    Image lines = RepaintAndDecode("lines");
    EXPECT_GT(lines.Blue(lines.height - 78, lines.height - 61), 50);  // status line 0
    EXPECT_GT(lines.Blue(lines.height - 96, lines.height - 78), 50);  // status line 1
    EXPECT_EQ(lines.Blue(0, lines.height - 100), 0);
    EXPECT_EQ(lines.Blue(lines.height - 61, lines.height), empty.Blue(empty.height - 61, empty.height));
  }
}

// The host's matrices, modes, colour and pixel store as SetHostState left them.
void ExpectHostStateKept() {
  EXPECT_EQ(std::memcmp(g_before.projection, g_after.projection, sizeof g_before.projection), 0);
  EXPECT_EQ(std::memcmp(g_before.modelview, g_after.modelview, sizeof g_before.modelview), 0);
  EXPECT_EQ(std::memcmp(g_before.colour, g_after.colour, sizeof g_before.colour), 0);
  EXPECT_EQ(g_after.matrix_mode, GL_TEXTURE);
  EXPECT_EQ(g_after.unpack_alignment, 4);
  EXPECT_EQ(g_after.depth_func, g_before.depth_func);
  EXPECT_EQ(g_after.lighting, g_before.lighting);
  EXPECT_EQ(g_after.depth_test, GL_FALSE);
  EXPECT_EQ(g_after.blend, g_before.blend);
  EXPECT_EQ(g_after.texture, GL_TRUE);
  EXPECT_EQ(g_after.light0, g_before.light0);
  EXPECT_EQ(g_after.colour_material, g_before.colour_material);
  EXPECT_EQ(g_after.error, static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Overlay, HostStateAndMatricesAreUnchangedAfterwards) {
  g_status_lines.Add("状态");
  const double turned[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
  ASSERT_TRUE(host::SetWindowMatrix(turned));
  ASSERT_TRUE(host::SetViewMatrix(turned));
  Image image = RepaintAndDecode("state");
  EXPECT_GT(image.Blue(0, image.height), 0);  // it did draw
  ExpectHostStateKept();
}

// The dimension check's lines reach the window at the refresh it asks for: one blue row per
// overridden dimension above the banner, and the host's GL state is kept.
TEST_F(Overlay, DimensionCheckLinesShowOnTheWindow) {
  std::string error;
  ProMdl drawing = host::OpenModel(
      (fs::path(SUITE_SOURCE_DIR) / "tests" / "tools_checks" / "fixtures" / "DIMS.drw").string(), &error);
  ASSERT_NE(drawing, nullptr) << error;
  ASSERT_TRUE(host::Activate(drawing));
  CString result;
  ASSERT_TRUE(FindOverriddenDimensions(&result));
  ASSERT_EQ(g_status_lines.GetSize(), 3);
  Image image = RepaintAndDecode("dimensions");
  const int h = image.height;
  EXPECT_GT(image.Blue(h - 78, h - 61), 50);
  EXPECT_GT(image.Blue(h - 96, h - 78), 50);
  EXPECT_GT(image.Blue(h - 113, h - 96), 50);
  EXPECT_EQ(image.Blue(0, h - 117), 0);
  ExpectHostStateKept();
}

TEST_F(Overlay, WindowWithoutPixelsDrawsNothing) {
  g_status_lines.Add("状态");
  ASSERT_TRUE(host::SetWindowSize(0.0, 0.5));
  EXPECT_EQ(ProWindowRepaint(-1), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::Repaint());
  EXPECT_EQ(host::LastRepaintPixels().width, 0);
  EXPECT_FALSE(host::SaveRepaintPng((dir_ / "none.png").string(), nullptr));
  // Nor without a window: the callbacks run and return at once.
  host::CloseWindows();
  EXPECT_EQ(host::FireVoid(26), 3);
}

// The overlay's own guard, in a GL context of the test's: a window it cannot find, or one
// without width or height in pixels, gets no drawing and no GL call that changes state.
TEST_F(Overlay, WindowItCannotMeasureIsLeftAlone) {
  std::vector<unsigned char> buffer(32 * 32 * 4, 0x5a);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, 32, 32));
  g_status_lines.Add("状态");
  const struct {
    double fx, fy;
    int window;
  } cases[] = {{0.0, 0.5, -1}, {0.5, 0.0, -1}, {0.5, 0.5, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fx) + " x " + std::to_string(c.fy) + " window " + std::to_string(c.window));
    ASSERT_TRUE(host::SetWindowSize(c.fx, c.fy));
    direct_screen overlay;
    overlay.m_window_id = c.window;
    SetHostState();
    DrawOverlay(overlay);
    ReadAfter();
    glFinish();
    ExpectHostStateKept();
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x5a), static_cast<long>(buffer.size()));
  }
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(context);
}

TEST_F(Overlay, OverlaySpaceFitsTheWindowProportion) {
  const struct {
    double aspect, left, right, bottom, top;
  } cases[] = {
      {1000 / 843.75, 0, 1000, 0, 843.75},
      {1.0, 0, 1000, -78.125, 921.875},
      {2.0, -343.75, 1343.75, 0, 843.75},
  };
  for (const auto& c : cases) {
    OverlayBox box = OverlaySpace(c.aspect);
    EXPECT_NEAR(box.left, c.left, 1e-9);
    EXPECT_NEAR(box.right, c.right, 1e-9);
    EXPECT_NEAR(box.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(box.top, c.top, 1e-9);
  }
}

}  // namespace
