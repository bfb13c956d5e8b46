// The graphics window's size, matrices and OSMesa context.
#include "host/graphics.h"

#include <GL/osmesa.h>
#include <cairo.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "graphics_paint.h"
#include "render.h"
#include "state.h"
#include "win/file.h"
#include "win/window.h"

using namespace host::detail;

namespace {

// An id of -1 stands for the session's current window; the result is null when no window has the
// id.
Window* WindowById(int id) {
  Session& s = S();
  if (id == -1) id = s.current_window;
  for (auto& w : s.windows)
    if (w.id == id) return &w;
  return nullptr;
}

// The buffer is created on first use, so there is always one to read. It stays empty, with width
// 0, until a repaint with a window fills it.
host::WindowPixels& Pixels() {
  Session& s = S();
  if (!s.last_pixels) s.last_pixels = std::make_shared<host::WindowPixels>();
  return *static_cast<host::WindowPixels*>(s.last_pixels.get());
}

void CopyMatrix(double to[4][4], const double from[4][4]) { std::memcpy(to, from, sizeof(double) * 16); }

}  // namespace

extern "C" {

ProError ProWindowCurrentGet(int* window_id) {
  if (!window_id) return KIT_E_BAD_INPUTS;
  Window* w = WindowById(-1);
  if (!w) return KIT_E_NOT_VALID;
  *window_id = w->id;
  return PRO_TK_NO_ERROR;
}

// Sizes are fractions of the screen between 0 and 1, as SetWindowSize stores them.
ProError ProGraphicWindowSizeGet(int window_id, double* width, double* height) {
  if (!width || !height) return KIT_E_BAD_INPUTS;
  Window* w = WindowById(window_id);
  if (!w) return KIT_E_NOT_VALID;
  *width = w->size_x;
  *height = w->size_y;
  return PRO_TK_NO_ERROR;
}

ProError ProWindowCurrentMatrixGet(KitMatrix matrix) {
  if (!matrix) return KIT_E_BAD_INPUTS;
  Window* w = WindowById(-1);
  if (!w) return KIT_E_NOT_VALID;
  CopyMatrix(matrix, w->window_matrix);
  return PRO_TK_NO_ERROR;
}

// Returns the view matrix of the first window showing the model; the view argument is not used. A
// model that is live but shown in no window gives not found.
ProError ProViewMatrixGet(ProMdl mdl, ProView, KitMatrix matrix) {
  if (!LiveModel(mdl) || !matrix) return KIT_E_BAD_INPUTS;
  for (auto& w : S().windows)
    if (w.mdl == mdl) {
      CopyMatrix(matrix, w.view_matrix);
      return PRO_TK_NO_ERROR;
    }
  return KIT_E_NOT_FOUND;
}

}  // extern "C"

namespace host {

bool SetWindowSize(double width, double height) {
  Window* w = WindowById(-1);
  // Written as !(x >= 0 && x <= 1) so that NaN is refused along with values outside 0 to 1.
  if (!w || !(width >= 0 && width <= 1) || !(height >= 0 && height <= 1)) return false;
  w->size_x = width;
  w->size_y = height;
  return true;
}

bool SetWindowMatrix(const double matrix[4][4]) {
  Window* w = WindowById(-1);
  if (!w) return false;
  CopyMatrix(w->window_matrix, matrix);
  return true;
}

bool SetViewMatrix(const double matrix[4][4]) {
  Window* w = WindowById(-1);
  if (!w) return false;
  CopyMatrix(w->view_matrix, matrix);
  return true;
}

const WindowPixels& LastRepaintPixels() { return Pixels(); }

bool SaveRepaintPng(const std::string& path_utf8, std::string* error) {
  const WindowPixels& p = Pixels();
  if (p.width <= 0 || p.height <= 0) {
    if (error) *error = "no pixels: the last repaint had no window";
    return false;
  }
  std::string why;
  cairo_surface_t* surface = CheckedSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height), &why);
  if (!surface) {
    if (error) *error = why;
    return false;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < p.height; ++y) {
    // Rows are addressed by cairo's stride, which may be wider than width * 4.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    const unsigned char* src = &p.rgba[static_cast<size_t>(y) * p.width * 4];
    for (int x = 0; x < p.width; ++x, src += 4)
      row[x] = (uint32_t{255} << 24) | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) | src[2];
  }
  // Tells cairo that its image data was written directly, before the image is encoded.
  cairo_surface_mark_dirty(surface);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  bool ok = ReplaceThroughCairo(path_utf8, [&](cairo_write_func_t write, void* stream) {
    status = cairo_surface_write_to_png_stream(surface, write, stream);
    return status == CAIRO_STATUS_SUCCESS;
  });
  cairo_surface_destroy(surface);
  if (!ok && error)
    *error = status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : win::FileErrorText(path_utf8, errno);
  return ok;
}

namespace detail {

// One context for the process, made at the first repaint with pixels: making a context costs
// far more than a repaint (the software rasteriser compiles its pipeline per context). Its GL
// state carries from one repaint to the next, as a real window's does.
OSMesaContext RepaintContext() {
  // Requests RGBA colour with a 24-bit depth buffer, an 8-bit stencil, no accumulation buffer and
  // no shared context.
  static OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
  return context;
}

void PaintCurrentWindow(const std::function<void()>& fire) {
  WindowPixels& pixels = Pixels();
  // Cleared first, so a repaint without a window or context leaves no pixels and SaveRepaintPng
  // refuses.
  pixels = WindowPixels();
  Window* w = WindowById(-1);
  // The fraction is multiplied by the screen size: 0.5 of a 1920-pixel-wide screen is 960 pixels.
  int width = w ? static_cast<int>(std::lround(w->size_x * GetSystemMetrics(SM_CXSCREEN))) : 0;
  int height = w ? static_cast<int>(std::lround(w->size_y * GetSystemMetrics(SM_CYSCREEN))) : 0;
  OSMesaContext context = nullptr;
  std::vector<unsigned char> buffer;
  if (width > 0 && height > 0) {
    context = RepaintContext();
    buffer.assign(static_cast<size_t>(width) * height * 4, 0);
    // A failed MakeCurrent drops the context, so fire still runs but no pixels are kept.
    if (context && !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height)) context = nullptr;
    if (context) {
      glViewport(0, 0, width, height);
      glClearColor(1, 1, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
  }
  fire();
  if (!context) return;
  // Waits for rendering to reach buffer before it is copied out.
  glFinish();
  pixels.width = width;
  pixels.height = height;
  pixels.rgba.resize(buffer.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)  // OSMesa's row 0 is the bottom row
    std::memcpy(&pixels.rgba[static_cast<size_t>(y) * row], &buffer[static_cast<size_t>(height - 1 - y) * row], row);
  // Detaches the context from buffer, which is freed when this function returns.
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}

}  // namespace detail
}  // namespace host
