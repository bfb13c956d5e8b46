// Text: GBK decoded with iconv and drawn with pango over a private font configuration that
// holds only the fonts the layer maps GDI faces to. Negative heights are character heights in
// pixels, positive ones cell heights; weights from 600 are bold.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "gdi_internal.h"
#include "win/codepage.h"

namespace win {
namespace {

constexpr const char* kCjk = "WenQuanYi Zen Hei";
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kSerif = "DejaVu Serif";

// The file of a family in the system's configuration ("" when missing).
std::string SystemFontFile(const char* family, int weight) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(p, FC_WEIGHT, weight);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  std::string file;
  FcChar8* f = nullptr;
  FcChar8* fam = nullptr;
  if (m && FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch &&
      FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(fam), family) == 0)
    file = reinterpret_cast<const char*>(f);
  if (m) FcPatternDestroy(m);
  FcPatternDestroy(p);
  return file;
}

PangoFontMap* FontMap() {
  static PangoFontMap* map = [] {
    FcInit();
    FcConfig* config = FcConfigCreate();
    for (const char* family : {kCjk, kSans, kSerif})
      for (int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
        std::string file = SystemFontFile(family, weight);
        if (!file.empty()) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
      }
    PangoFontMap* fm = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fm), config);
    FcConfigDestroy(config);
    return fm;
  }();
  return map;
}

struct FontChoice {
  std::string family;
  double em = 12;
  bool bold = false;
  bool italic = false;
};

PangoLayout* NewLayout(cairo_t* cr, const FontChoice& choice, const std::string& utf8) {
  PangoContext* ctx = pango_font_map_create_context(FontMap());
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, opt);
  cairo_font_options_destroy(opt);
  if (cr) pango_cairo_update_context(cr, ctx);
  PangoLayout* layout = pango_layout_new(ctx);
  g_object_unref(ctx);
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, choice.family.c_str());
  pango_font_description_set_absolute_size(d, choice.em * PANGO_SCALE);
  pango_font_description_set_weight(d, choice.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, choice.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

// Cell height of a font (ascent plus descent) at an em size.
double CellHeight(const FontChoice& choice) {
  PangoLayout* layout = NewLayout(nullptr, choice, "X");
  PangoContext* ctx = pango_layout_get_context(layout);
  PangoFontDescription* d = pango_font_description_copy(pango_layout_get_font_description(layout));
  PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
  double cell =
      (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / static_cast<double>(PANGO_SCALE);
  pango_font_metrics_unref(m);
  pango_font_description_free(d);
  g_object_unref(layout);
  return cell;
}

FontChoice ChoiceOf(const gdi::Object* font) {
  FontChoice choice;
  std::string face = font ? font->face : "MS Shell Dlg";
  int height = font ? font->height : -11;
  choice.family = FontFamilyFor(face);
  choice.bold = font && font->weight >= 600;
  choice.italic = font && font->italic;
  if (height < 0) {
    choice.em = -height;
  } else if (height > 0) {
    choice.em = height;
    double cell = CellHeight(choice);
    if (cell > 0) choice.em = height * height / cell;
  } else {
    choice.em = 12;
  }
  return choice;
}

}  // namespace

std::string FontFamilyFor(const std::string& face) {
  static const std::map<std::string, const char*> kFaces = {
      {"宋体", kCjk},
      {"SimSun", kCjk},
      {"新宋体", kCjk},
      {"NSimSun", kCjk},
      {"黑体", kCjk},
      {"SimHei", kCjk},
      {"仿宋", kCjk},
      {"楷体", kCjk},
      {"微软雅黑", kCjk},
      {"MS Shell Dlg", kSans},
      {"MS Shell Dlg 2", kSans},
      {"Arial", kSans},
      {"Tahoma", kSans},
      {"MS Sans Serif", kSans},
      {"Times New Roman", kSerif},
      {"TIMES.TTF", kSerif},
  };
  auto it = kFaces.find(face);
  return it == kFaces.end() ? kSans : it->second;
}

SIZE DrawGbkText(cairo_t* cr, HFONT font, double x, double y, const std::string& text_gbk, bool draw) {
  FontChoice choice = ChoiceOf(gdi::FindObject(font));
  PangoLayout* layout = NewLayout(cr, choice, GbkToUtf8(text_gbk));
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  SIZE size{logical.width, static_cast<LONG>(std::lround(CellHeight(choice)))};
  if (draw && cr) {
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  return size;
}

namespace {

// Draws text of a DC at (x, y): the cell filled when OPAQUE, glyphs in the text colour
// (grey anti-aliasing; a half-coverage threshold on monochrome bitmaps); only inside clip when
// one is given.
SIZE DrawDcText(gdi::Dc* dc, int x, int y, const std::string& text, const RECT* clip = nullptr) {
  HFONT font = reinterpret_cast<HFONT>(dc->font);
  SIZE size = DrawGbkText(nullptr, font, 0, 0, text, false);
  RECT cell{x, y, x + size.cx, y + size.cy};
  if (clip) {
    cell = RECT{std::max(cell.left, clip->left), std::max(cell.top, clip->top), std::min(cell.right, clip->right),
                std::min(cell.bottom, clip->bottom)};
    if (cell.left >= cell.right || cell.top >= cell.bottom) return size;
  }
  if (dc->bk_mode == OPAQUE)
    gdi::FillPixels(dc->target, cell.left, cell.top, cell.right, cell.bottom, gdi::Effective(dc, dc->bk_color));
  if (gdi::IsMonochrome(dc)) {
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
    cairo_t* cr = cairo_create(mask);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    DrawGbkText(cr, font, 0, 0, text, true);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    COLORREF c = gdi::Effective(dc, dc->text_color);
    for (int yy = cell.top - y; yy < cell.bottom - y; ++yy)
      for (int xx = cell.left - x; xx < cell.right - x; ++xx)
        if (data[yy * stride + xx] >= 128) gdi::PutPixel(dc->target, x + xx, y + yy, c);
    cairo_surface_destroy(mask);
  } else {
    cairo_t* cr = cairo_create(dc->target);
    if (clip) {
      cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
      cairo_clip(cr);
    }
    COLORREF c = dc->text_color;
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    DrawGbkText(cr, font, x, y, text, true);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(dc->target);
  }
  return size;
}

}  // namespace
}  // namespace win

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  win::gdi::Dc* dc = win::gdi::FindDc(hdc);
  if (!dc || !lpString) return FALSE;
  std::string text(lpString, c < 0 ? std::strlen(lpString) : static_cast<size_t>(c));
  win::GdiLog("TextOut " + std::to_string(x) + "," + std::to_string(y) + " " + text);
  win::DrawDcText(dc, x, y, text);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  win::gdi::Dc* dc = win::gdi::FindDc(hdc);
  if (!psizl || !lpString) return FALSE;
  std::string text(lpString, c < 0 ? std::strlen(lpString) : static_cast<size_t>(c));
  *psizl = win::DrawGbkText(nullptr, dc ? reinterpret_cast<HFONT>(dc->font) : nullptr, 0, 0, text, false);
  return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  win::gdi::Dc* dc = win::gdi::FindDc(hdc);
  if (!dc || !lpchText || !lprc) return 0;
  std::string text(lpchText, cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText));
  win::GdiLog("DrawText " + win::gdi::Rect(lprc) + " " + std::to_string(format) + " " + text);
  // Without DT_SINGLELINE a CR LF, a LF or a CR ends a line; lines stand one cell apart.
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back(text);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
      lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  const HFONT font = reinterpret_cast<HFONT>(dc->font);
  std::vector<SIZE> sizes;
  LONG width = 0;
  for (const std::string& line : lines) {
    sizes.push_back(win::DrawGbkText(nullptr, font, 0, 0, line, false));
    width = std::max(width, sizes.back().cx);
  }
  const LONG cell = sizes.front().cy, height = cell * static_cast<LONG>(lines.size());
  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + width;
    lprc->bottom = lprc->top + height;
    return height;
  }
  int y = lprc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = (lprc->top + lprc->bottom - cell) / 2;
    if (format & DT_BOTTOM) y = lprc->bottom - cell;
  }
  for (size_t i = 0; i < lines.size(); ++i, y += cell) {
    int x = lprc->left;
    if (format & DT_CENTER) x = (lprc->left + lprc->right - sizes[i].cx) / 2;
    if (format & DT_RIGHT) x = lprc->right - sizes[i].cx;
    win::DrawDcText(dc, x, y, lines[i], (format & DT_NOCLIP) ? nullptr : lprc);
  }
  return height;
}
