/*
 * Defines fixed symbol parts as static stroke tables in local units: geometric-tolerance
 * characteristics and marks, circled letter suffixes, and surface-roughness marks. Each part's
 * _name and _build index its table with type_ − kFirstType, so type_ must stay inside the table.
 * _build hands the strokes to DrawStrokes, which goes through the part's own _add_line and
 * _add_arc. Framed characteristics also get a square box drawn one margin outside the unit cell.
 */
#include "symbols/sym_def_tolerance_parts.h"

#include <vector>

#include "sym_strokes.h"

namespace sym_def {

namespace {

// The margin in local units. Because margin and unit_scale come from 0.5 and 3.5 over the same
// divisor, the default value is 1/7 ≈ 0.143.
double Q() { return g_draw_params.margin / g_draw_params.unit_scale; }

// ---- geometric tolerance ----------------------------------------------------------------------

struct TorRow {
  const char* name;
  bool framed;     // a characteristic: a square cell with its frame on the outer box
  bool arc_first;  // its arc is drawn before the frame
  // Strokes inside the unit cell 0..1; when arc_first is set, the first stroke is the one drawn
  // before the frame.
  std::vector<sym_stroke> strokes;
};

// The brackets that open every auxiliary mark.
#define TOR_BRACKETS Arc(0.8, 0.5, 0.7, 134.415309, 225.584691), Arc(0.171989, 0.5, 0.728011, 316.622446, 43.377554)

// Row k is type 300 + k (ISO 1101 characteristic symbols, then the marks and prefixes).
const TorRow kTorRows[20] = {
    /* 300 */ {"直线度", true, false, {Line(0.1, 0.5, 0.9, 0.5)}},
    /* 301 */
    {"平面度",
     true,
     false,
     {Line(0.3, 0.8, 0.9, 0.8), Line(0.9, 0.8, 0.7, 0.2), Line(0.7, 0.2, 0.1, 0.2), Line(0.1, 0.2, 0.3, 0.8)}},
    /* 302 */ {"圆度", true, false, {Arc(0.5, 0.5, 0.4, 0, 360)}},
    /* 303 */
    {"圆柱度",
     true,
     false,
     {Line(0.365119, 0.846434, 0.2, 0.2), Line(0.8, 0.8, 0.630358, 0.147167), Arc(0.5, 0.5, 0.2, 0, 360)}},
    /* 304 */ {"直线轮廓度", true, true, {Arc(0.5, 0.4, 0.29409, 0, 180)}},
    /* 305 */ {"面轮廓度", true, true, {Arc(0.5, 0.4, 0.29409, 0, 180), Line(0.20591, 0.4, 0.79409, 0.4)}},
    /* 306 */ {"平行度", true, false, {Line(0.2, 0.2, 0.4, 0.8), Line(0.6, 0.2, 0.8, 0.8)}},
    /* 307 */ {"垂直度", true, false, {Line(0.2, 0.2, 0.8, 0.2), Line(0.5, 0.2, 0.5, 0.8)}},
    /* 308 */ {"倾斜度", true, false, {Line(0.2, 0.2, 0.7, 0.2), Line(0.2, 0.2, 0.7, 0.8)}},
    /* 309 */ {"位置度", true, false, {Line(0.1, 0.5, 0.9, 0.5), Line(0.5, 0.9, 0.5, 0.1), Arc(0.5, 0.5, 0.2, 0, 360)}},
    /* 310 */ {"同轴度", true, false, {Arc(0.5, 0.5, 0.156538, 0, 360), Arc(0.5, 0.5, 0.357475, 0, 360)}},
    /* 311 */
    {"对称度",
     true,
     false,
     {Line(0.1, 0.5, 0.8, 0.5), Line(0.8, 0.5, 0.9, 0.5), Line(0.3, 0.7, 0.7, 0.7), Line(0.3, 0.3, 0.7, 0.3)}},
    /* 312 */
    {"圆跳动",
     true,
     false,
     {Line(0.558762, 0.707404, 0.3, 0.2), Line(0.558762, 0.707404, 0.558762, 0.498093),
      Line(0.405267, 0.559491, 0.558762, 0.707404)}},
    /* 313 */
    {"全跳动",
     true,
     false,
     {Line(0.858762, 0.707404, 0.6, 0.2), Line(0.858762, 0.707404, 0.858762, 0.498093),
      Line(0.705267, 0.559491, 0.858762, 0.707404), Line(0.157349, 0.199941, 0.6, 0.2),
      Line(0.417898, 0.710398, 0.159137, 0.202994), Line(0.417898, 0.710398, 0.417898, 0.501087),
      Line(0.264403, 0.562485, 0.417898, 0.710398)}},
    /* 314 */ {"(-)", false, false, {TOR_BRACKETS, Line(0.2, 0.5, 0.8, 0.5)}},
    /* 315 */ {"(+)", false, false, {TOR_BRACKETS, Line(0.2, 0.5, 0.8, 0.5), Line(0.5, 0.8, 0.5, 0.2)}},
    /* 316 */
    {"(|\\)",
     false,
     false,
     {TOR_BRACKETS, Line(0.3, 0.8, 0.3, 0.2), Line(0.3, 0.2, 0.8, 0.5), Line(0.8, 0.5, 0.3, 0.8)}},
    /* 317 */
    {"(/|)",
     false,
     false,
     {TOR_BRACKETS, Line(0.7, 0.8, 0.7, 0.2), Line(0.7, 0.2, 0.2, 0.5), Line(0.2, 0.5, 0.7, 0.8)}},
    /* 318 */
    {"直径", false, false, {Line(0.763774, 0.979917, 0.277774, 0.007917), Arc(0.520774, 0.493917, 0.243, 0, 360)}},
    /* 319 */
    {"球",
     false,
     false,
     {Arc(0.384081, 0.722904, 0.223607, 26.688058, 237.431898),
      Arc(0.212542, 0.312847, 0.227443, 217.865934, 76.997862), Line(0.955973, 0.979489, 0.469973, 0.007489),
      Arc(0.712973, 0.493489, 0.243, 0, 360)}},
};
#undef TOR_BRACKETS

// The letter R; P is R without its leg (the last line).
const std::vector<sym_stroke> kLetterR = {Arc(0.476971, 0.597189, 0.143487, 323.16751, 29.183871),
                                          Arc(0.412098, 0.657591, 0.02, 89.937567, 180),
                                          Arc(0.584782, 0.657403, 0.02, 29.184225, 89.937438),
                                          Line(0.392098, 0.253893, 0.392098, 0.657591),
                                          Line(0.41212, 0.677591, 0.584804, 0.677403),
                                          Line(0.591817, 0.511172, 0.392098, 0.511172),
                                          Line(0.591817, 0.511172, 0.648315, 0.253203)};

// Letters of "EMLRPF", index 1 to 6.
const std::vector<sym_stroke>& LetterStrokes(int index) {
  // Built once, on the first call. P is copied from R without its last line, so editing kLetterR
  // changes both letters.
  static const std::vector<sym_stroke> kLetters[6] = {
      /* E */ {Line(0.345316, 0.757562, 0.645316, 0.757562), Line(0.345316, 0.757562, 0.345316, 0.257562),
               Line(0.345316, 0.257562, 0.645316, 0.257562), Line(0.345316, 0.507562, 0.595321, 0.507562)},
      /* M */
      {Line(0.3, 0.3, 0.3, 0.72372), Line(0.3, 0.72372, 0.506813, 0.388377), Line(0.713626, 0.3, 0.713626, 0.72372),
       Line(0.713626, 0.72372, 0.506813, 0.388377)},
      /* L */ {Line(0.44589, 0.3, 0.44589, 0.72372), Line(0.44589, 0.3, 0.703674, 0.3)},
      /* R */ kLetterR,
      /* P */ std::vector<sym_stroke>(kLetterR.begin(), kLetterR.end() - 1),
      /* F */
      {Arc(0.412098, 0.657591, 0.02, 89.937567, 180), Line(0.392098, 0.253893, 0.392098, 0.657591),
       Line(0.41212, 0.677591, 0.584804, 0.677403), Line(0.591817, 0.511172, 0.392098, 0.511172)},
  };
  // An index outside 1..6 yields no strokes, so such a postfix part draws only its circle.
  static const std::vector<sym_stroke> kNone;
  return index >= 1 && index <= 6 ? kLetters[index - 1] : kNone;
}

// The frame spans −q to 1+q on both axes, one margin outside the cell, drawn as left, top, right
// and bottom lines in that order.
void DrawFrame(sym_def_obj& part) {
  const double q = Q();
  part._add_line(-q, -q, -q, 1 + q);
  part._add_line(1 + q, 1 + q, -q, 1 + q);
  part._add_line(1 + q, 1 + q, 1 + q, -q);
  part._add_line(-q, -q, 1 + q, -q);
}

// ---- surface roughness ------------------------------------------------------------------------

struct SrfRow {
  const char* name;
  std::vector<sym_stroke> strokes;
};

// Two legs run from (0, 1) and (1, 1) down to (0.5, 0.124); row 303 closes their tops with a
// horizontal bar.
#define SRF_CHECK_MARK Line(0, 1, 0.5, 0.124), Line(0.5, 0.124, 1, 1)

// Row k is type 301 + k. 301 and 302 carry each other's names (ISO 1302: the plain check mark is
// "any process", the one with a circle "no material removed"); the stored records and the
// palette address them by number, so they stay. The circle of 302 stops one degree short.
const SrfRow kSrfRows[8] = {
    /* 301 */ {"粗糙度：不处理", {SRF_CHECK_MARK}},
    /* 302 */ {"粗糙度：如何方法", {SRF_CHECK_MARK, Arc(0.5, 0.708, 0.292, 0, 359)}},
    /* 303 */ {"粗糙度：减去材料", {SRF_CHECK_MARK, Line(0, 1, 1, 1)}},
    /* 304 */ {"粗糙度：平行", {Line(0.1, 0.4, 0.4, 0.4), Line(0.1, 0.2, 0.4, 0.2)}},
    /* 305 */ {"粗糙度：垂直", {Line(0.1, 0.2, 0.4, 0.2), Line(0.25, 0.2, 0.25, 0.4)}},
    /* 306 */ {"粗糙度：交叉", {Line(0.1, 0.5, 0.4, 0.2), Line(0.4, 0.5, 0.1, 0.2)}},
    /* 307 */
    {"粗糙度：M",
     {Line(0.1, 0.2, 0.1, 0.5), Line(0.1, 0.5, 0.25, 0.2), Line(0.25, 0.2, 0.4, 0.5), Line(0.4, 0.5, 0.4, 0.2)}},
    /* 308 */ {"粗糙度：C", {Arc(0.25, 0.35, 0.15, 77.16581, 281.274274)}},
};
#undef SRF_CHECK_MARK

}  // namespace

// ---- sym_def_geom_tor --------------------------------------------------------------------------

int sym_def_geom_tor::_category() { return 5; }
// Precondition: type_ − kFirstType lies in 0..19.
CString sym_def_geom_tor::_name() { return kTorRows[type_ - kFirstType].name; }
int sym_def_geom_tor::_type_id() { return type_; }
// Characteristics up to 313 are one unit wide; the bracketed marks and the prefixes report half
// that width.
double sym_def_geom_tor::_local_right() { return type_ <= 313 ? 1.0 : 0.5; }

void sym_def_geom_tor::_build() {
  const TorRow& row = kTorRows[type_ - kFirstType];
  if (!row.framed) {
    DrawStrokes(*this, row.strokes);
    return;
  }
  // For the profile rows the arc comes before the frame lines in primitive order, followed by any
  // remaining strokes.
  if (row.arc_first) {
    DrawStroke(*this, row.strokes.front());
    DrawFrame(*this);
    for (std::size_t i = 1; i < row.strokes.size(); ++i) DrawStroke(*this, row.strokes[i]);
    return;
  }
  DrawFrame(*this);
  DrawStrokes(*this, row.strokes);
}

// Letter index 1 gives type 320; index 6 gives 325.
sym_def_geom_tor_post_::sym_def_geom_tor_post_(std::int32_t letter_index)
    : sym_def_geom_tor(letter_index + 319), index(letter_index) {}

CString sym_def_geom_tor_post_::_name() {
  CString name;
  name.Format("postfix%d", index);
  return name;
}

int sym_def_geom_tor_post_::_type_id() { return index + 319; }

void sym_def_geom_tor_post_::_build() {
  // A circle of radius 0.37 around the cell centre, then the letter's strokes inside it.
  _add_arc(0.5, 0.5, 0.37, 0, 360);
  DrawStrokes(*this, LetterStrokes(index));
}

// ---- sym_srf_part ------------------------------------------------------------------------------

int sym_srf_part::_category() { return 6; }
// Precondition: type_ − kFirstType lies in 0..7.
CString sym_srf_part::_name() { return kSrfRows[type_ - kFirstType].name; }
int sym_srf_part::_type_id() { return type_; }
void sym_srf_part::_build() { DrawStrokes(*this, kSrfRows[type_ - kFirstType].strokes); }

}  // namespace sym_def
