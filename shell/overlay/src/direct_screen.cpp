/*
 * Draws the overlay at each repaint. DrawOverlay reads the window size and the host's matrices and
 * saves the OpenGL state. It then runs the object's four passes in a fixed order: overlay space,
 * overlay space through the window matrix, model space through the view matrix, and pixel space.
 * Afterwards it restores the saved state. direct_screen's pixel pass draws the banner rows and the
 * status lines through DrawBitmapText, which renders text with GDI into a one-bit bitmap and hands
 * it to glBitmap. The preview list is drawn only when it has items and the current model is a
 * drawing.
 */
#include "overlay/direct_screen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/graphics.h"
#include "resources/dravik/version.h"
#include "win/debug.h"
#include "win/window.h"

namespace {

const double kTextRed = 0.0, kTextGreen = 0.0, kTextBlue = 0.8;

// Resets both matrices, then applies the box to the model-view matrix. With near 10000 and far
// -10000, any z within ±10000 stays inside the depth range.
void Ortho(double left, double right, double bottom, double top) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glOrtho(left, right, bottom, top, 10000, -10000);
}

// A w of 0 in the light position makes LIGHT0 a directional light along (1, 1, 1).
void SetUpLighting() {
  static const GLfloat ambient[] = {0.01f, 0.01f, 0.01f, 1.0f};
  static const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
  static const GLfloat model_ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
  static const GLfloat direction[] = {1.0f, 1.0f, 1.0f, 0.0f};
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POINT_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
}

// The x of a row: where it is asked for, moved left as far as its text needs to stay whole
// inside the window.
double RowX(HFONT font, const char* text, double wanted, double width) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Clamped to 0..width - text - 4. Example: in a window 800 wide, a 120-pixel row asked for at
  // 750 goes to 676.
  return std::max(0.0, std::min(wanted, width - size.cx - 4));
}

}  // namespace

// Keeps the 1000 by 843.75 box whole and widens the other axis; 1.185185 is 1000 / 843.75.
// Example: aspect 2 gives extra (1687.5 - 1000) / 2 = 343.75, so x runs -343.75..1343.75. Aspect 1
// instead adds 78.125 above and below on y.
OverlayBox OverlaySpace(double a) {
  const double w = 1000.0, h = 843.75;
  if (a >= 1.185185) {
    double extra = (h * a - w) / 2;
    return {-extra, w + extra, 0.0, h};
  }
  double extra = (w / a - h) / 2;
  return {0.0, w, -extra, h + extra};
}

void DrawOverlay(mervo_opengl_untity& o) {
  int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  char trace[64];
  std::snprintf(trace, sizeof trace, "sx=%d,sy=%d", sx, sy);
  OutputDebugStringA(trace);
  int id = o.m_window_id;
  if (id == -1 && ProWindowCurrentGet(&id) != PRO_TK_NO_ERROR) return;
  double fx = 0, fy = 0;
  // The size read here is multiplied by the screen's pixel size to give the window in pixels.
  if (ProGraphicWindowSizeGet(id, &fx, &fy) != PRO_TK_NO_ERROR) return;
  o.m_width = fx * sx;
  o.m_height = fy * sy;
  // Written as negations so that a NaN size also stops here.
  if (!(o.m_width >= 1) || !(o.m_height >= 1)) return;  // a window of no pixels
  KitMatrix window_matrix, view_matrix;
  ProMdl mdl = nullptr;
  // Every read happens before any GL state changes, so an early return leaves the host's state
  // untouched.
  if (ProWindowCurrentMatrixGet(window_matrix) != PRO_TK_NO_ERROR) return;
  if (ProMdlCurrentGet(&mdl) != PRO_TK_NO_ERROR || ProViewMatrixGet(mdl, nullptr, view_matrix) != PRO_TK_NO_ERROR)
    return;

  // The attribute stack does not hold the matrices: the host's are kept here and put back.
  GLdouble projection[16], modelview[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glPushAttrib(GL_ALL_ATTRIB_BITS);

  OverlayBox box = OverlaySpace(o.m_width / o.m_height);
  Ortho(box.left, box.right, box.bottom, box.top);
  SetUpLighting();

  // Each pass runs inside its own matrix push, so transforms a pass makes do not carry into the
  // next pass.
  glPushMatrix();
  glDisable(GL_LIGHTING);
  o.DrawOverlaySpace(0);
  glPopMatrix();

  glPushMatrix();
  glMultMatrixd(&window_matrix[0][0]);
  o.DrawOverlaySpace(1);
  glPopMatrix();

  glPushMatrix();
  glDisable(GL_LIGHTING);
  glMultMatrixd(&view_matrix[0][0]);
  o.DrawModelSpace();
  glPopMatrix();

  // In the pixel pass one unit is one pixel, with the origin at the bottom left of the window.
  Ortho(0, o.m_width, 0, o.m_height);
  glPushMatrix();
  o.DrawPixelSpace(o.m_width, o.m_height);
  glPopMatrix();

  // Both matrices are reloaded from the saved copies before the attributes pop.
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelview);
  glPopAttrib();
}

int NotifyDrawOverlay() {
  DrawOverlay(OverlayObject());
  return 0;
}

void direct_screen::DrawPixelSpace(double width, double height) {
  // The font is created at every repaint and deleted at the end. A height of -12 asks for a
  // 12-pixel character height, and the GB2312 character set is used for the GBK rows.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, 0, "宋体");
  if (!font) return;
  const CString banner = CString(kToolSetName) + " " + kToolSetVersionText;
  const char* rows[3] = {banner, "Dravik 注释插件", "QUILLBAR"};
  // Banner rows sit at y 10, 27 and 44. Each is aimed 50 pixels from the right edge and pulled
  // left by RowX when too long.
  for (int i = 0; i < 3; ++i) DrawBitmapText(font, rows[i], RowX(font, rows[i], width - 50, width), 10 + 17 * i);
  CStringArray& lines = StatusLines();
  for (int i = 0; i < lines.GetSize(); ++i) {
    // Status lines start at 61 and step by 17. Once a row would start at or past the top of the
    // window, the rest are dropped.
    double y = 61 + 17 * i;
    if (y >= height) break;  // above the window
    const char* text = lines[i];
    DrawBitmapText(font, text, RowX(font, text, width - 180, width), y);
  }
  DeleteObject(font);
}

void DrawBitmapText(HFONT font, const char* text, double x, double y) {
  int length = text ? static_cast<int>(std::strlen(text)) : 0;
  if (length == 0) return;
  HDC dc = CreateCompatibleDC(nullptr);
  // Lighting and texturing are read before the push so that they can be re-enabled explicitly
  // afterwards.
  GLboolean lighting = glIsEnabled(GL_LIGHTING), texturing = glIsEnabled(GL_TEXTURE_2D);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);  // the unpack alignment is client state
  glColor3d(kTextRed, kTextGreen, kTextBlue);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);

  HGDIOBJ old_font = SelectObject(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  // The text is drawn white on black into a one-bit bitmap, so lit pixels become 1 bits. glBitmap
  // paints those bits in the colour set by glColor before glRasterPos.
  if (size.cx > 0 && size.cy > 0) {
    HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 0, 0, text, length);
    SelectObject(dc, old_bitmap);

    // Example: a text 50 pixels wide gives (50 + 31) / 32 * 4 = 8 bytes per row.
    int stride = ((size.cx + 31) / 32) * 4;  // rows padded to 32 bits
    std::vector<unsigned char> bits(static_cast<size_t>(stride) * size.cy);
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = size.cx;
    info.header.biHeight = size.cy;  // bottom-up
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    if (GetDIBits(dc, bitmap, 0, size.cy, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) > 0) {
      // The alignment is 1 because the stride already holds the padding. The width is given as
      // stride * 8 so that glBitmap's rows line up with the padded DIB rows. Bottom-up rows match
      // glBitmap's order, so no flip is needed.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glRasterPos2d(x, y);
      glBitmap(stride * 8, size.cy, 0, 0, 0, 0, bits.data());
    }
    DeleteObject(bitmap);
  }
  SelectObject(dc, old_font);
  DeleteDC(dc);
  if (lighting) glEnable(GL_LIGHTING);
  if (texturing) glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glPopClientAttrib();
  glPopAttrib();
}

void DrawPreviewList() {
  msg_dislay& preview = SymbolPreviewList();
  // Returns early when there is nothing to show or when the current model is not a drawing.
  if (preview.m_items.empty()) return;
  ProMdl mdl = nullptr;
  ProMdlType type = 0;
  if (ProMdlCurrentGet(&mdl) != PRO_TK_NO_ERROR || !mdl) return;
  if (ProMdlTypeGet(mdl, &type) != PRO_TK_NO_ERROR || type != KIT_MDL_DRAWING) return;
  preview.Draw(preview.m_x, preview.m_y);
}

int NotifyDrawPreviewList() {
  DrawPreviewList();
  return 0;
}

void ClearSymbolPreviewList() { SymbolPreviewList().m_items.clear(); }
