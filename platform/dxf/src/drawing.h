// The drawing behind a Curvon handle: tables, model-space entities and a view.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/curvon.h"

namespace curvon {

struct LineType {
  DRW_OBJHANDLE handle = 0;
  std::string name;
  std::string description;
  double pattern_length = 0;
  std::vector<double> elements;
};

struct Layer {
  DRW_OBJHANDLE handle = 0;
  std::string name;
  int color = 7;
  DRW_OBJHANDLE line_type = 0;
};

struct Entity {
  DWORD type = 0;  // DRW_ENT_*
  DRW_OBJHANDLE handle = 0;
  DRW_OBJHANDLE layer = 0;
  DRW_OBJHANDLE line_type = 0;
  int color = DRW_COLOR_BYLAYER;
  double line_type_scale = 1.0;
  DrwPoint p0{0, 0};  // line start, arc/circle centre, text insertion point
  DrwPoint p1{0, 0};  // line end
  double radius = 0;  // arc and circle radius, text height
  double start_angle = 0;
  double end_angle = 0;
  std::string text;  // GBK
};

struct Box {
  bool empty = true;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void Add(double x, double y);
};

class Drawing {
 public:
  Drawing();

  DRW_OBJHANDLE AddLineType(DrwLineTypeRecord& rec);
  DRW_OBJHANDLE AddLayer(DrwLayerRecord& rec);
  DRW_OBJHANDLE FindLineType(DrwLineTypeRecord& rec) const;
  DRW_OBJHANDLE FindLayer(DrwLayerRecord& rec) const;

  // Copies the entity; 0 for an unknown type or malformed data.
  DRW_OBJHANDLE AddEntity(DrwEntityHeader& header, const void* data);

  // Reads a DXF file (path already in Linux form). The drawing's entities are replaced by the
  // lines, arcs, circles and texts the file's model space shows (see dxf_reader.h); on failure
  // the drawing is unchanged.
  bool LoadDxf(const std::string& linux_path);

  const std::vector<Entity>& entities() const { return entities_; }

  // Extents of the entities: lines by their end points, arcs and circles as full circles,
  // texts from the insertion point up by their height.
  Box Extents() const;

  DrwViewRecord& view() { return view_; }
  void InitView(int x, int y, int width, int height);
  void ZoomExtents();

  // Maps a drawing point into window pixels through the view.
  void ToWindow(double x, double y, double& px, double& py) const;

 private:
  DRW_OBJHANDLE next_handle_ = 1;
  std::vector<LineType> line_types_;
  std::vector<Layer> layers_;
  std::vector<Entity> entities_;
  DrwViewRecord view_{};
};

// Text of a DXF file in GBK: raw bytes of the file's code page (ANSI_xxx from $DWGCODEPAGE; UTF-8
// from AC1021 on) with \U+XXXX escapes decoded. Characters without a GBK form become '?'.
std::string DxfTextToGbk(std::string_view raw, std::string_view acadver, std::string_view codepage);

// The paragraphs of an MTEXT content in GBK, its formatting codes taken out: \P (and \N, \X,
// ^J) start a paragraph; \~ is a space; \\, \{ and \} are the character; a stacked \Sa/b; is
// a/b (with its own divider); codes with an argument up to ';' and the switches \L \l \O \o
// \K \k are dropped, as are the braces of groups.
std::vector<std::string> MTextToGbk(std::string_view raw, std::string_view acadver, std::string_view codepage);

}  // namespace curvon
