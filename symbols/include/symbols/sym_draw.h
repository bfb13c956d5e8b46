// Drawing primitives of the symbol model (lines, arcs, texts in symbol units), the collector that
// holds them, and the process-wide drawing parameters shared by the symbol parts, the
// symbol-definition builder and the creators.
#pragma once

#include <cstdint>
#include <vector>

// One straight segment. Both x values come before both y values.
struct sym_draw_line {
  double x1 = 0.0;
  double x2 = 0.0;
  double y1 = 0.0;
  double y2 = 0.0;
  std::uint8_t lower_side = 0;     // below the reference line: mirrored by the weld manager
  std::uint8_t reversed = 0;       // mirrored about the leader junction when the leader is right
  std::uint8_t follow_offset = 0;  // moves with the site-flag offset when the leader is right
  std::int32_t colour = 65280;
};

// One circular arc; angles in degrees, a full circle is 0 to 360.
struct sym_draw_arc {
  double cx = 0.0;
  double cy = 0.0;
  double radius = 0.0;
  double start = 0.0;
  double end = 0.0;
  std::uint8_t lower_side = 0;
  std::uint8_t reversed = 0;
  std::uint8_t follow_offset = 0;
  std::int32_t colour = 65280;
};

// One single-line text.
struct sym_draw_text {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  char text[500] = {};     // GBK, at most 499 bytes
  std::int32_t align = 7;  // 3 x 3 anchor grid: 1..3 top, 4..6 middle, 7..9 bottom row
  double height = -1.0;    // -1.0: the global text height
  std::uint8_t lower_side = 0;
  std::uint8_t reversed = 0;
  std::uint8_t follow_offset = 0;
  std::uint8_t stacked = 0;  // one line of a stacked multi-line text
  double width = 0.0;        // measured extent
  double text_height = 0.0;
  std::int32_t colour = 65280;
  std::int32_t angle = 0;  // note angle
};

// The collector: primitives appended in emission order. Parts keep index ranges into these
// arrays, so nothing is removed or reordered while a symbol is built; clear() starts a new one.
struct sym_draw_data {
  std::vector<sym_draw_line> lines;
  std::vector<sym_draw_arc> arcs;
  std::vector<sym_draw_text> texts;

  void clear() {
    lines.clear();
    arcs.clear();
    texts.clear();
  }
};

namespace sym_def {

// Moves a primitive by (dx, dy).
void Move(sym_draw_line& l, double dx, double dy);
void Move(sym_draw_arc& a, double dx, double dy);
void Move(sym_draw_text& t, double dx, double dy);

// Process-wide drawing parameters, written only by the builder's target set-up.
struct sym_draw_params {
  double unit_scale = 3.5;      // symbol units per local unit of a part
  double margin = 0.5;          // added to every line and arc coordinate; free space around a box
  double gap = 1.05;            // solid reference line to dashed identification line
  double stacked_offset = 2.5;  // vertical offset of stacked texts
  double string_size = 3.5;     // text height when a text gives none
};
extern sym_draw_params g_draw_params;

// Width factor of every measured or drawn note; the estimated character width is
// string_size x this.
constexpr double kTextWidthFactor = 0.7;

// The values a drawing gives (3.5, 0.5 and 2.5 divided by 0.2794); the gap takes the margin's.
void SetDrawingParameters();
// The values in force when the library loads.
void ResetDrawingParameters();

}  // namespace sym_def
