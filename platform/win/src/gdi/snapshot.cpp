// Snapshots: a window as a person would see it. Paint surfaces of the window and of its
// owner-drawn or subclassed children are copied; the standard controls get a plain drawing of
// their state (caption, check, text, items, position).
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "gdi_internal.h"
#include "win/dialog.h"
#include "win/ui.h"
#include "win/window_state.h"

namespace win {
namespace {

// Each call makes and deletes its own brush, so nothing stays selected or leaks.
void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A control's text in r: one line, unless format asks for several (a multi-line edit's lines).
void Text(HDC dc, const std::string& text, RECT r, UINT format, bool enabled, bool single_line = true) {
  // The text is drawn over what was filled beneath it, in black, or in the gray-text colour when
  // the control is disabled.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? 0 : GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.c_str(), -1, &r, format | (single_line ? DT_SINGLELINE : 0));
}

// Plain windows, those flagged own_paint, and owner-drawn buttons are copied from their surface. A
// window without a surface is never counted here.
bool HasOwnPaint(const WindowState& w) {
  if (!w.surface) return false;
  if (w.kind == WindowKind::Plain || w.own_paint) return true;
  if (w.kind == WindowKind::Button && (w.style & BS_TYPEMASK) == BS_OWNERDRAW) return true;
  return false;
}

void DrawControl(HDC dc, const WindowState& w) {
  // Drawing uses the control's own coordinates, starting at 0,0.
  RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  bool enabled = !(w.style & WS_DISABLED);
  // The control's font is selected for the text calls and restored at the end.
  HGDIOBJ old_font = SelectObject(dc, w.font);
  switch (w.kind) {
    case WindowKind::Button: {
      DWORD type = w.style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) {
        // The frame starts 6 pixels down, so the caption drawn at the top sits across its top
        // line.
        RECT frame{r.left, r.top + 6, r.right, r.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        SIZE s;
        GetTextExtentPoint32A(dc, w.text.c_str(), static_cast<int>(w.text.size()), &s);
        // This patch of face colour erases the etched line behind the caption, from x = 8 to 4
        // pixels past the text.
        Fill(dc, RECT{8, 0, 8 + s.cx + 4, s.cy}, GetSysColor(COLOR_BTNFACE));
        Text(dc, w.text, RECT{10, 0, r.right, s.cy}, DT_LEFT, enabled);
      } else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                 type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
        bool radio = type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON;
        // This centres the 13-pixel box vertically; for example, a height of 21 gives top = 4.
        int top = (r.bottom - 13) / 2;
        // Check state 2 (indeterminate) draws its mark in the shadow colour rather than black.
        const COLORREF mark_colour = w.check == 2 ? GetSysColor(COLOR_3DSHADOW) : 0;
        if (radio) {  // a round box with a dot
          cairo_t* cr = cairo_create(DcSurface(dc));
          // The centre at 6.5 puts the 1-pixel outline on pixel centres, and radius 6 keeps it
          // inside the 13-pixel box.
          cairo_arc(cr, 6.5, top + 6.5, 6, 0, 2 * M_PI);
          cairo_set_source_rgb(cr, 1, 1, 1);
          // The path is preserved so that the same circle is stroked after being filled.
          cairo_fill_preserve(cr);
          const COLORREF edge = GetSysColor(COLOR_3DSHADOW);
          cairo_set_source_rgb(cr, GetRValue(edge) / 255.0, GetGValue(edge) / 255.0, GetBValue(edge) / 255.0);
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
          if (w.check) {
            cairo_arc(cr, 6.5, top + 6.5, 2.5, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, GetRValue(mark_colour) / 255.0, GetGValue(mark_colour) / 255.0,
                                 GetBValue(mark_colour) / 255.0);
            cairo_fill(cr);
          }
          cairo_destroy(cr);
        } else {
          RECT box{0, top, 13, top + 13};
          DrawFrameControl(dc, &box, DFC_BUTTON,
                           (w.check == 2 ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK) | (w.check ? DFCS_CHECKED : 0));
        }
        // The caption starts at 17, past the 13-pixel box plus a gap.
        Text(dc, w.text, RECT{17, 0, r.right, r.bottom}, DT_LEFT | DT_VCENTER, enabled);
      } else {
        Fill(dc, r, GetSysColor(COLOR_BTNFACE));
        RECT edge = r;
        // A default push button gets a black outer frame, and its raised edge moves one pixel
        // inward.
        if (type == BS_DEFPUSHBUTTON) {
          HBRUSH black = CreateSolidBrush(0);
          FrameRect(dc, &edge, black);
          DeleteObject(black);
          edge = RECT{1, 1, r.right - 1, r.bottom - 1};
        }
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
        if (w.image && BitmapSurface(w.image)) {
          cairo_surface_t* img = BitmapSurface(w.image);
          cairo_t* cr = cairo_create(DcSurface(dc));
          // The image is centred unscaled; for example, a 16x16 image in a 75x23 button lands at
          // 29.5, 3.5.
          cairo_set_source_surface(cr, img, (r.right - cairo_image_surface_get_width(img)) / 2.0,
                                   (r.bottom - cairo_image_surface_get_height(img)) / 2.0);
          cairo_paint(cr);
          cairo_destroy(cr);
        } else {
          Text(dc, w.text, r, DT_CENTER | DT_VCENTER, enabled);
        }
      }
      break;
    }
    case WindowKind::Edit:
    case WindowKind::ComboBox: {
      // A closed drop-down combo shows its selection field only; the rest of its height is the
      // list it drops.
      if (w.kind == WindowKind::ComboBox && (w.style & 0x3) != CBS_SIMPLE) r.bottom = std::min<LONG>(r.bottom, 22);
      // Every combo, and any enabled edit that is not read-only, gets a white ground; other edits
      // get the face colour.
      Fill(dc, r,
           (enabled && !(w.style & ES_READONLY)) || w.kind == WindowKind::ComboBox ? RGB(255, 255, 255)
                                                                                   : GetSysColor(COLOR_BTNFACE));
      RECT edge = r;
      DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
      int right = r.right - 2;
      if (w.kind == WindowKind::ComboBox) {
        int h = std::min<int>(r.bottom, 22);
        RECT button{r.right - 18, 2, r.right - 2, h - 2};
        Fill(dc, button, GetSysColor(COLOR_BTNFACE));
        DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
        // Four rows, each one pixel narrower on both sides, form a downward triangle; a 16-wide
        // button gives rows 8, 6, 4 and 2 pixels wide.
        for (int i = 0; i < 4; ++i)
          Fill(dc, RECT{button.left + 4 + i, h / 2 - 2 + i, button.right - 4 - i, h / 2 - 1 + i}, 0);
        right = button.left;
        Text(dc, w.text, RECT{4, 2, right, h - 2}, DT_LEFT | DT_VCENTER, enabled);
      } else if (w.style & ES_MULTILINE) {
        // Every line from the top, as far as the control shows them.
        Text(dc, w.text, RECT{4, 2, right, r.bottom - 2}, DT_LEFT, enabled, false);
      } else {
        Text(dc, w.text, RECT{4, 2, right, r.bottom - 2}, DT_LEFT | DT_VCENTER, enabled);
      }
      break;
    }
    case WindowKind::ListBox: {
      Fill(dc, r, RGB(255, 255, 255));
      RECT edge = r;
      DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
      int y = 2;
      // Items are 16 pixels high from y = 2, and those that would start past the bottom border are
      // not drawn.
      for (size_t i = 0; i < w.items.size() && y < r.bottom - 2; ++i, y += 16) {
        RECT line{2, y, r.right - 2, y + 16};
        // Only the item whose index equals cur_sel is highlighted, so a negative cur_sel
        // highlights none.
        if (static_cast<int>(i) == w.cur_sel) Fill(dc, line, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, static_cast<int>(i) == w.cur_sel ? RGB(255, 255, 255) : 0);
        SetBkMode(dc, TRANSPARENT);
        RECT text{4, y, r.right - 2, y + 16};
        DrawTextA(dc, w.items[i].text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      }
      break;
    }
    case WindowKind::ListView: {
      // Report view: the header of columns (raised cells on the face colour), then a row an item
      // with its texts in their columns, on the view's ground; grid lines with LVS_EX_GRIDLINES.
      constexpr int kHeader = 20, kRow = 17;
      Fill(dc, r, w.lv_bk);
      RECT edge = r;
      // BF_ADJUST shrinks edge to the area inside the border, which becomes inside.
      DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      const RECT inside = edge;
      std::vector<int> lefts{inside.left};  // cut at the right of the view
      // lefts holds the column boundaries; for example, inside.left 2 with widths 100 and 80 gives
      // 2, 102, 182, each capped at the right edge.
      for (const ListColumn& c : w.columns) lefts.push_back(std::min<int>(lefts.back() + c.width, inside.right));
      if (!w.columns.empty()) {
        Fill(dc, RECT{inside.left, inside.top, inside.right, inside.top + kHeader}, GetSysColor(COLOR_BTNFACE));
        for (size_t c = 0; c < w.columns.size(); ++c) {
          RECT cell{lefts[c], inside.top, lefts[c + 1], inside.top + kHeader};
          DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
          Text(dc, w.columns[c].text, RECT{cell.left + 4, cell.top, cell.right - 4, cell.bottom}, DT_LEFT | DT_VCENTER,
               enabled);
        }
      }
      const bool grid = w.lv_ext_style & LVS_EX_GRIDLINES;
      const COLORREF grid_colour = GetSysColor(COLOR_3DLIGHT);
      int y = inside.top + (w.columns.empty() ? 0 : kHeader);
      for (const auto& row : w.rows) {
        // A row that would not fit completely is not drawn, and neither is any row after it.
        if (y + kRow > inside.bottom) break;
        // Texts beyond the number of columns are dropped.
        for (size_t c = 0; c < row.size() && c < w.columns.size(); ++c)
          Text(dc, row[c], RECT{lefts[c] + 4, y, lefts[c + 1] - 4, y + kRow}, DT_LEFT | DT_VCENTER, enabled);
        y += kRow;
        // Each row's bottom line runs only to the right end of the last column.
        if (grid) Fill(dc, RECT{inside.left, y - 1, lefts.back(), y}, grid_colour);
      }
      // Without columns, lefts holds a single entry, so no vertical lines are drawn.
      if (grid)
        for (size_t c = 1; c < lefts.size(); ++c)
          Fill(dc, RECT{lefts[c] - 1, inside.top + kHeader, lefts[c], y}, grid_colour);
      break;
    }
    case WindowKind::Tab: {
      // The strip of tabs, each its page's title; the current one stands higher and opens onto
      // the raised body below.
      constexpr int kStrip = 20;
      Fill(dc, r, GetSysColor(COLOR_BTNFACE));
      // The body starts 2 pixels above the strip's bottom, so the tabs overlap its top edge.
      RECT body{0, kStrip - 2, r.right, r.bottom};
      DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
      // Tab edges start at x = 2, and each tab is its title's width plus 12.
      std::vector<int> lefts{2};
      for (const std::string& title : w.pages) {
        SIZE s;
        GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &s);
        lefts.push_back(lefts.back() + s.cx + 12);
      }
      auto draw_tab = [&](size_t i, bool current) {
        const int left = lefts[i], right = lefts[i + 1];
        // The current tab is 2 pixels wider on each side and reaches the top; the others are inset
        // by 2.
        RECT tab = current ? RECT{left - 2, 0, right + 2, kStrip} : RECT{left, 2, right, kStrip - 2};
        Fill(dc, tab, GetSysColor(COLOR_BTNFACE));
        DrawEdge(dc, &tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        // Painting over the body's top edge under the current tab makes it open onto the body.
        if (current) Fill(dc, RECT{tab.left + 1, kStrip - 2, tab.right - 1, kStrip}, GetSysColor(COLOR_BTNFACE));
        Text(dc, w.pages[i], RECT{left, current ? 0 : 2, right, kStrip - 2}, DT_CENTER | DT_VCENTER, enabled);
      };
      // The current tab is drawn last so it overlaps its neighbours; with cur_page out of range,
      // none is drawn as current.
      for (size_t i = 0; i < w.pages.size(); ++i)
        if (static_cast<int>(i) != w.cur_page) draw_tab(i, false);
      if (w.cur_page >= 0 && w.cur_page < static_cast<int>(w.pages.size())) draw_tab(w.cur_page, true);
      break;
    }
    case WindowKind::Progress: {
      RECT edge = r;
      Fill(dc, r, RGB(230, 230, 230));
      DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
      // An empty or inverted range is treated as a span of 1, which avoids dividing by zero.
      int span = std::max(w.range_hi - w.range_lo, 1);
      // For example, a width of 104 with range 0..100 and pos 50 fills 100 * 50 / 100 = 50 pixels.
      int filled = (r.right - 4) * (w.pos - w.range_lo) / span;
      Fill(dc, RECT{2, 2, 2 + filled, r.bottom - 2}, RGB(6, 176, 37));
      break;
    }
    case WindowKind::Static: {
      if (w.image && BitmapSurface(w.image)) {
        cairo_t* cr = cairo_create(DcSurface(dc));
        // The image is painted at the origin without scaling.
        cairo_set_source_surface(cr, BitmapSurface(w.image), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
      } else {
        Text(dc, w.text, r, DT_LEFT, enabled);
      }
      break;
    }
    default: {
      RECT edge = r;
      // Any other kind is drawn as a sunken box with centred text.
      DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
      Text(dc, w.text, r, DT_CENTER | DT_VCENTER, enabled);
      break;
    }
  }
  SelectObject(dc, old_font);
}

void Compose(cairo_surface_t* target, HWND hwnd, int x, int y) {
  WindowState* w = FindWindowState(hwnd);
  // A hidden window is skipped together with all its children.
  if (!w || !IsWindowVisible(hwnd)) return;
  int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
  // The surface is at least 1x1, so a window with zero width or height still gets one.
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(cw, 1), std::max(ch, 1));
  HDC dc = CreateSurfaceDC(own);
  // Dialogs without a surface are filled with the face colour instead of being drawn as a control.
  if (w->kind == WindowKind::Dialog || HasOwnPaint(*w)) {
    if (w->surface) {
      cairo_t* cr = cairo_create(own);
      cairo_set_source_surface(cr, w->surface, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    } else {
      Fill(dc, RECT{0, 0, cw, ch}, GetSysColor(COLOR_BTNFACE));
    }
  } else {
    DrawControl(dc, *w);
  }
  DeleteDC(dc);
  cairo_t* cr = cairo_create(target);
  // The window's picture is painted onto the target at x, y, its position in the snapshot.
  cairo_set_source_surface(cr, own, x, y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(own);
  // The loop runs over a copy of the children list, so changes to it during recursion do not
  // disturb the loop. Children come after their parent, so they are painted over it in list order.
  for (HWND c : std::vector<HWND>(w->children)) {
    WindowState* cw_state = FindWindowState(c);
    // Child rectangles are relative to the parent, so they are offset by the parent's position; a
    // child without state is skipped.
    if (cw_state) Compose(target, c, x + cw_state->rect.left, y + cw_state->rect.top);
  }
}

}  // namespace

bool SnapshotWindow(HWND hwnd, const std::string& png_utf8) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return false;
  IdlePass();
  int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(cw, 1), std::max(ch, 1));
  {
    HDC dc = CreateSurfaceDC(s);
    // The face-colour ground shows wherever no window paints.
    Fill(dc, RECT{0, 0, cw, ch}, GetSysColor(COLOR_BTNFACE));
    DeleteDC(dc);
  }
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  // Only the top window's flag is forced; its children keep their own visibility.
  w->style |= WS_VISIBLE;  // a hidden dialog is still drawn as it would show
  Compose(s, hwnd, 0, 0);
  // The state is looked up again after composing, and visibility is restored only if the window
  // still exists and was hidden before.
  if ((w = FindWindowState(hwnd)) && !was_visible) w->style &= ~WS_VISIBLE;
  // The written format follows the path's suffix, so a name ending in .bmp or .tif is not written
  // as PNG.
  bool ok = WriteImage(s, png_utf8);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace win
