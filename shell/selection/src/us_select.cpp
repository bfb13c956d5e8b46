/*
 * Turns host selections into pick records. MakePickRecord reads the picked item's type and builds
 * a short-lived extractor for an edge, a draft entity, a surface or any other item. The
 * extractor's MakeRecord reads the pick point and geometry and, when the transform flag is set,
 * moves them into drawing coordinates. The edge and draft-entity extractors fall back to a point
 * record when their curve cannot be read or is not a line, arc or circle. SelectAndCollect runs
 * the host selection, rejects a wrong pick count, and stores one record per pick with its
 * selection and view.
 */
#include "selection/us_select.h"

#include <cmath>

#include "binding/text_prompt.h"
#include "geometry/draw_geometry.h"

namespace sym_def {

const char kDefaultSelectFilter[] =
    "dtl_symbol,point,axis,datum,csys,csys_axis,edge,edge_end,curve,curve_end,sldedge,qltedge,surface,sldface,"
    "qltface,dtmqlt,dimension,ref_dim,gtol,symbol_3d,any_note,draft_ent,feature,prt_or_asm,dimension,ref_dim,"
    "dwg_table,table_cell";

namespace {

void Copy3(const double* from, double* to) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// Copies the common part (id, type and pick point) into a new record of the given kind. The
// selection and view are filled in later by the collector.
template <typename Record>
std::unique_ptr<Record> Like(const us_pick_record& common, int kind) {
  auto r = std::make_unique<Record>();
  r->m_id = common.m_id;
  r->m_type = common.m_type;
  Copy3(common.m_point, r->m_point);
  r->m_kind = kind;
  return r;
}

}  // namespace

// ---- records by class -------------------------------------------------------------------------

bool us_extract_info::ReadPick(us_pick_record* r, ProModelitem* item) {
  // The item is read even when the point is not, so callers get the id and type either way.
  ProSelectionModelitemGet(m_selection, item);
  r->m_id = item->id;
  r->m_type = item->type;
  return ProSelectionPoint3dGet(m_selection, r->m_point) == PRO_TK_NO_ERROR;
}

void us_extract_info::ToDrawing(double xyz[3], bool is_point) {
  if (m_transform) TransformToDrawing(m_selection, xyz, is_point);
}

std::unique_ptr<us_pick_record> us_extract_info::MakePointRecord() {
  auto r = std::make_unique<us_pick_point>();
  ProModelitem item{};
  // The point is converted only when it was read; otherwise it stays at zero.
  if (ReadPick(r.get(), &item)) ToDrawing(r->m_point);
  r->m_model = item.owner;
  return r;
}

std::unique_ptr<us_pick_record> us_extract_info::MakeCurveRecord(const KitCurvedata& curve,
                                                                 const us_pick_record& pick) {
  // Only positions pass through ToDrawing. Radii and arc angles are copied unchanged.
  switch (curve.type) {
    case KIT_CURVE_LINE: {
      auto r = Like<us_pick_line>(pick, kPickLine);
      Copy3(curve.d.line.end1, r->m_end1);
      Copy3(curve.d.line.end2, r->m_end2);
      ToDrawing(r->m_end1);
      ToDrawing(r->m_end2);
      return r;
    }
    case KIT_CURVE_ARC: {
      auto r = Like<us_pick_arc>(pick, kPickArc);
      Copy3(curve.d.arc.origin, r->m_centre);
      ToDrawing(r->m_centre);
      r->m_radius = curve.d.arc.radius;
      r->m_start = curve.d.arc.start_angle;
      r->m_end = curve.d.arc.end_angle;
      return r;
    }
    case KIT_CURVE_CIRCLE: {
      auto r = Like<us_pick_circle>(pick, kPickCircle);
      Copy3(curve.d.circle.center, r->m_centre);
      ToDrawing(r->m_centre);
      r->m_radius = curve.d.circle.radius;
      return r;
    }
  }
  return nullptr;
}

std::unique_ptr<us_pick_record> us_extract_info_ent::MakeRecord() {
  us_pick_record pick;
  ProModelitem item{};
  ReadPick(&pick, &item);
  ProDtlentitydata data = nullptr;
  KitCurvedata curve{};
  // Curve data is read only for a draft entity, and the entity data is freed once the curve has
  // been taken from it.
  bool read = item.type == KIT_TYPE_DRAFT_ENTITY && ProDtlentityDataGet(&item, nullptr, &data) == PRO_TK_NO_ERROR;
  if (read) {
    read = ProDtlentitydataCurveGet(data, &curve) == PRO_TK_NO_ERROR;
    ProDtlentitydataFree(data);
  }
  std::unique_ptr<us_pick_record> r;
  if (read) {
    // The pick point goes to drawing coordinates here, before MakeCurveRecord copies it into the
    // record through Like.
    ToDrawing(pick.m_point);
    r = MakeCurveRecord(curve, pick);
  }
  return r ? std::move(r) : MakePointRecord();
}

std::unique_ptr<us_pick_record> us_extract_info_prodege::MakeRecord() {
  us_pick_record pick;
  ProModelitem item{};
  ReadPick(&pick, &item);
  ProEdge edge = nullptr;
  ProCurvedata curve = nullptr;
  if (ProEdgeInit(item.owner, item.id, &edge) != PRO_TK_NO_ERROR || ProEdgeDataGet(edge, &curve) != PRO_TK_NO_ERROR)
    return MakePointRecord();
  // The curve is copied to a local value before the host's copy is freed.
  KitCurvedata c = *curve;
  KitCurvedataFree(curve);
  ToDrawing(pick.m_point);
  std::unique_ptr<us_pick_record> r = MakeCurveRecord(c, pick);
  if (!r) return MakePointRecord();
  if (c.type != KIT_CURVE_ARC) return r;
  // An arc seen edge-on in the view shows as a line from its centre to the pick point.
  double v1[3], v2[3];
  // The arc's two vectors are converted as vectors. If either has |x| + |y| below 0.001, the arc
  // lies edge-on, and a line from the centre to the pick point replaces it.
  Copy3(c.d.arc.vector1, v1);
  Copy3(c.d.arc.vector2, v2);
  ToDrawing(v1, false);
  ToDrawing(v2, false);
  if (std::abs(v1[0]) + std::abs(v1[1]) >= 0.001 && std::abs(v2[0]) + std::abs(v2[1]) >= 0.001) return r;
  auto line = Like<us_pick_line>(pick, kPickLine);
  // The centre is already in drawing coordinates, converted in MakeCurveRecord.
  Copy3(static_cast<us_pick_arc&>(*r).m_centre, line->m_end1);
  Copy3(pick.m_point, line->m_end2);
  return line;
}

std::unique_ptr<us_pick_record> us_extract_info_surface::MakeRecord() {
  us_pick_record pick;
  ProModelitem item{};
  bool has_point = ReadPick(&pick, &item);
  ProSurface surface = nullptr;
  double uv[2], s[3], n[3];
  // Falls back to a point record when there is no pick point, when the surface cannot be evaluated
  // there, or when the normal is too short to normalise.
  if (!has_point || ProSurfaceInit(item.owner, item.id, &surface) != PRO_TK_NO_ERROR ||
      ProSurfaceParamEval(item.owner, surface, pick.m_point, uv) != PRO_TK_NO_ERROR ||
      ProSurfaceXyzdataEval(surface, uv, s, nullptr, nullptr, n) != PRO_TK_NO_ERROR || !NormalizeFromOrigin(n))
    return MakePointRecord();
  auto r = Like<us_pick_line>(pick, kPickLine);
  r->m_surface = true;
  // The ends lie one unit each way along (n_y, -n_x), perpendicular to the normal in the xy plane,
  // so the line crosses the pick with length 2. Example: normal (1, 0, 0) at s (5, 5, 0) gives
  // ends (5, 4, 0) and (5, 6, 0).
  r->m_end1[0] = s[0] + n[1];
  r->m_end1[1] = s[1] - n[0];
  r->m_end1[2] = s[2];
  r->m_end2[0] = s[0] - n[1];
  r->m_end2[1] = s[1] + n[0];
  r->m_end2[2] = s[2];
  Copy3(s, r->m_point);
  Copy3(s, r->m_second);
  ToDrawing(r->m_end1);
  ToDrawing(r->m_end2);
  ToDrawing(r->m_point);
  ToDrawing(r->m_second);
  // The untransformed normal's x and y are added after m_second has been converted.
  r->m_second[0] += n[0];
  r->m_second[1] += n[1];
  return r;
}

std::unique_ptr<us_pick_record> MakePickRecord(ProSelection selection, int transform) {
  ProModelitem item{};
  ProSelectionModelitemGet(selection, &item);
  switch (item.type) {
    case KIT_TYPE_EDGE: return us_extract_info_prodege(selection, transform).MakeRecord();
    case KIT_TYPE_DRAFT_ENTITY: return us_extract_info_ent(selection, transform).MakeRecord();
    case KIT_TYPE_SURFACE: return us_extract_info_surface(selection, transform).MakeRecord();
  }
  return us_extract_info_usdata(selection, transform).MakeRecord();
}

// ---- the collector ------------------------------------------------------------------------------

int us_select_collect::SelectAndCollect(const char* message, int transform) {
  // Records from an earlier call are dropped first, even when this call then returns 0.
  clear();
  if (message) {
    DisplayUserMessage(message);
    ProWindowRefresh(-1);
  }
  const char* filter = m_filter.empty() ? kDefaultSelectFilter : m_filter.c_str();
  ProSelection* picks = nullptr;
  int n = 0;
  if (ProSelect(filter, m_count, nullptr, nullptr, nullptr, nullptr, &picks, &n) != PRO_TK_NO_ERROR) return 0;
  // With a count set, the number of picks must match it exactly; without one, at least one pick is
  // needed. Example: with m_count 2, a single pick returns 0 and leaves no records.
  if (m_count != -1 ? n != m_count : n < 1) return 0;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<us_pick_record> r = MakePickRecord(picks[i], transform);
    // The selection and view are set here for every record, because the extractors leave them
    // unset.
    r->m_selection = picks[i];
    ProSelectionViewGet(picks[i], &r->m_view);
    m_records.push_back(std::move(r));
  }
  return static_cast<int>(m_records.size());
}

}  // namespace sym_def
