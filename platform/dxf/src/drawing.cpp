/*
 * Keeps a drawing's line types, layers and entities in vectors and gives out handles from one
 * counter, starting at 1, shared by all three. The Add methods copy a caller's record into the
 * store and write the new handle back into that record. The Find methods look a record up by name,
 * fill in its other fields and return 0 when no name matches. LoadDxf replaces the entities with
 * those ReadDxf parses. Extents, ZoomExtents and ToWindow turn entities into window pixels through
 * the view record, so InitView should set the window before ZoomExtents fits the drawing to it.
 */
#include "drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dxf_reader.h"

namespace curvon {
namespace {

// strnlen stops at the first NUL or at size, so a completely filled field without a terminator
// still yields exactly size characters.
std::string FixedText(const char* s, size_t size) { return std::string(s, strnlen(s, size)); }

}  // namespace

void Box::Add(double x, double y) {
  // The first point sets both corners, because comparing it with the zero-initialised fields would
  // pull the origin into the box; adding (5,5) and then (7,3) gives min (5,3) and max (7,5).
  if (empty) {
    min_x = max_x = x;
    min_y = max_y = y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y);
}

Drawing::Drawing() {
  // With both factors at 1, ToWindow maps one drawing unit to one pixel before any ZoomExtents.
  view_.PixelsPerUnit = 1.0;
  view_.ZoomLevel = 1.0;
}

DRW_OBJHANDLE Drawing::AddLineType(DrwLineTypeRecord& rec) {
  LineType lt;
  lt.handle = next_handle_++;
  lt.name = FixedText(rec.Name, sizeof rec.Name);
  lt.description = FixedText(rec.Description, sizeof rec.Description);
  lt.pattern_length = rec.PatternLength;
  // A negative count copies nothing and an oversized one stops at the array's capacity, so
  // Elements is never read past its end.
  int n = std::clamp(rec.ElementCount, 0, DRW_MAX_LTYPE_ELEMENTS);
  lt.elements.assign(rec.Elements, rec.Elements + n);
  rec.Objhandle = lt.handle;
  line_types_.push_back(std::move(lt));
  return rec.Objhandle;
}

DRW_OBJHANDLE Drawing::AddLayer(DrwLayerRecord& rec) {
  Layer layer;
  layer.handle = next_handle_++;
  layer.name = FixedText(rec.Name, sizeof rec.Name);
  layer.color = rec.Color;
  layer.line_type = rec.LineTypeObjhandle;
  rec.Objhandle = layer.handle;
  layers_.push_back(std::move(layer));
  return rec.Objhandle;
}

DRW_OBJHANDLE Drawing::FindLineType(DrwLineTypeRecord& rec) const {
  std::string name = FixedText(rec.Name, sizeof rec.Name);
  for (const auto& lt : line_types_) {
    // Names are compared exactly, with case significant, and the first match wins, so a later
    // duplicate is never found.
    if (lt.name != name) continue;
    // snprintf truncates a long description to fit the field and always terminates it.
    std::snprintf(rec.Description, sizeof rec.Description, "%s", lt.description.c_str());
    rec.PatternLength = lt.pattern_length;
    rec.ElementCount = static_cast<int>(lt.elements.size());
    // At most DRW_MAX_LTYPE_ELEMENTS values are copied, because AddLineType is the only place
    // elements are stored and it clamps them.
    std::copy(lt.elements.begin(), lt.elements.end(), rec.Elements);
    rec.Objhandle = lt.handle;
    return lt.handle;
  }
  return 0;
}

DRW_OBJHANDLE Drawing::FindLayer(DrwLayerRecord& rec) const {
  std::string name = FixedText(rec.Name, sizeof rec.Name);
  for (const auto& layer : layers_) {
    if (layer.name != name) continue;
    rec.Color = layer.color;
    rec.LineTypeObjhandle = layer.line_type;
    rec.Objhandle = layer.handle;
    return layer.handle;
  }
  return 0;
}

DRW_OBJHANDLE Drawing::AddEntity(DrwEntityHeader& header, const void* data) {
  if (!data) return 0;
  Entity e;
  e.type = header.EntityType;
  e.layer = header.LayerObjhandle;
  e.line_type = header.LineTypeObjhandle;
  e.color = header.Color;
  e.line_type_scale = header.LineTypeScale;
  switch (header.EntityType) {
    case DRW_ENT_LINE: {
      auto* d = static_cast<const DrwLineData*>(data);
      e.p0 = d->Point0;
      e.p1 = d->Point1;
      break;
    }
    case DRW_ENT_CIRCLE: {
      auto* d = static_cast<const DrwCircleData*>(data);
      e.p0 = d->Center;
      e.radius = d->Radius;
      break;
    }
    case DRW_ENT_ARC: {
      auto* d = static_cast<const DrwArcData*>(data);
      e.p0 = d->Center;
      e.radius = d->Radius;
      e.start_angle = d->StartAngle;
      e.end_angle = d->EndAngle;
      break;
    }
    case DRW_ENT_TEXT: {
      auto* d = static_cast<const DrwTextData*>(data);
      e.p0 = d->Point;
      // A text's height is stored in the radius field.
      e.radius = d->Height;
      if (d->Text) e.text = d->Text;
      break;
    }
    default: return 0;
  }
  e.handle = next_handle_++;
  header.Objhandle = e.handle;
  entities_.push_back(std::move(e));
  return header.Objhandle;
}

bool Drawing::LoadDxf(const std::string& linux_path) {
  std::FILE* f = std::fopen(linux_path.c_str(), "rb");
  if (!f) return false;
  std::string data;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  // ferror tells a read error apart from the end of file, so a partly read file is rejected.
  const bool read_whole = !std::ferror(f);
  std::fclose(f);
  std::vector<Entity> loaded;
  // Parsing into a local vector leaves entities_ untouched when the read or the parse fails.
  if (!read_whole || !ReadDxf(data, loaded)) return false;
  // New handles continue from the shared counter rather than restarting, so they differ from the
  // handles already given out.
  for (auto& e : loaded) e.handle = next_handle_++;
  entities_.swap(loaded);
  return true;
}

Box Drawing::Extents() const {
  Box box;
  for (const auto& e : entities_) {
    // Any other type adds nothing, so a drawing with no entities yields a box that is still empty.
    switch (e.type) {
      case DRW_ENT_LINE:
        box.Add(e.p0.x, e.p0.y);
        box.Add(e.p1.x, e.p1.y);
        break;
      case DRW_ENT_ARC:
      case DRW_ENT_CIRCLE:
        box.Add(e.p0.x - e.radius, e.p0.y - e.radius);
        box.Add(e.p0.x + e.radius, e.p0.y + e.radius);
        break;
      case DRW_ENT_TEXT:
        box.Add(e.p0.x, e.p0.y);
        // Only the vertical span of a text is known; its width is not counted.
        box.Add(e.p0.x, e.p0.y + e.radius);
        break;
    }
  }
  return box;
}

void Drawing::InitView(int x, int y, int width, int height) {
  view_.WindowLeft = x;
  view_.WindowTop = y;
  // A negative width or height is clamped to zero, which leaves an empty window.
  view_.WindowRight = x + std::max(width, 0);
  view_.WindowBottom = y + std::max(height, 0);
}

void Drawing::ZoomExtents() {
  view_.ZoomLevel = 1.0;
  Box box = Extents();
  // With nothing to fit, only the origin is reset and the previous pixels-per-unit is kept.
  if (box.empty) {
    view_.ViewLeft = 0;
    view_.ViewBottom = 0;
    return;
  }
  const double win_w = view_.WindowRight - view_.WindowLeft;
  const double win_h = view_.WindowBottom - view_.WindowTop;
  const double w = box.max_x - box.min_x;
  const double h = box.max_y - box.min_y;
  double ppu = view_.PixelsPerUnit > 0 ? view_.PixelsPerUnit : 1.0;
  // The tighter axis decides the scale: for an 800×600 window and 100×50 extents, ppu is min(8,
  // 12) = 8. A horizontal line fits by width alone, and a single point keeps the old ppu.
  if (win_w > 0 && win_h > 0) {
    if (w > 0 && h > 0)
      ppu = std::min(win_w / w, win_h / h);
    else if (w > 0)
      ppu = win_w / w;
    else if (h > 0)
      ppu = win_h / h;
  }
  // The view starts half a window, in drawing units, before the extents' centre: with a centre x
  // of 50, win_w 800 and ppu 8, ViewLeft is 50 − 50 = 0.
  view_.PixelsPerUnit = ppu;
  // Centre the extents in the window.
  view_.ViewLeft = (box.min_x + box.max_x) / 2 - win_w / 2 / ppu;
  view_.ViewBottom = (box.min_y + box.max_y) / 2 - win_h / 2 / ppu;
}

void Drawing::ToWindow(double x, double y, double& px, double& py) const {
  // Window y grows downwards, so y is flipped: a point at ViewBottom lands on WindowBottom.
  const double s = view_.PixelsPerUnit * view_.ZoomLevel;
  px = view_.WindowLeft + (x - view_.ViewLeft) * s;
  py = view_.WindowBottom - (y - view_.ViewBottom) * s;
}

}  // namespace curvon
