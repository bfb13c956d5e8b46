// The overlay Dravik draws into the graphics window with OpenGL at every repaint (notification
// 26): the tool set's banner and the status lines of the parameter clean-up and the dimension
// check; and the symbol-preview list's redraw, registered for the same notification before it.
#pragma once

#include <vector>

#include "afx/cstring.h"
#include "afx/afx.h"
#include "host/kit.h"
#include "win/gdi.h"

class mervo_opengl_untity {
 public:
  virtual ~mervo_opengl_untity() = default;
  virtual void DrawModelSpace() {}
  // flag 0: before the window matrix, 1: after it.
  virtual void DrawOverlaySpace(int /*flag*/) {}
  virtual void DrawPixelSpace(double /*width*/, double /*height*/) {}

  // The window's size in pixels, recomputed at every redraw.
  double m_width = 0;
  double m_height = 0;
  int m_window_id = -1;  // -1: the current window
};

// The overlay: banner rows and status lines, drawn in pixel space so that they show in any
// window size and proportion.
class direct_screen : public mervo_opengl_untity {
 public:
  void DrawPixelSpace(double width, double height) override;
};

// The symbol-preview list. Nothing in this system adds items; its drawing does nothing.
class msg_dislay {
 public:
  virtual ~msg_dislay() = default;
  virtual void Draw(double, double) {}
  std::vector<int> m_items;
  double m_x = 0, m_y = 0;
};

// Owned by the add-in's global holder (#1, #2, #10).
CStringArray& StatusLines();
direct_screen& OverlayObject();
msg_dislay& SymbolPreviewList();

// The overlay space of a window of the given pixel proportion: the box 0..1000 by 0..843.75
// widened symmetrically to the window's proportion. {left, right, bottom, top}.
struct OverlayBox {
  double left, right, bottom, top;
};
OverlayBox OverlaySpace(double aspect);

// Draws the passes of the overlay object. The host's attributes and its projection and
// model-view matrices are as they were afterwards. Nothing is drawn when the window, its size or
// its matrices cannot be read, or when it has no pixels.
void DrawOverlay(mervo_opengl_untity& object);
int NotifyDrawOverlay();

// Draws a GBK text at (x, y) of the current space in colour (0, 0, 0.8) through a one-bit GDI
// bitmap.
void DrawBitmapText(HFONT font, const char* text, double x, double y);

void DrawPreviewList();
int NotifyDrawPreviewList();
void ClearSymbolPreviewList();
