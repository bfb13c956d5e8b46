// Pick records in drawing coordinates, for every kind of record, against the placements and the
// view transform of the fixture files composed with Eigen.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "balloon_scene.h"
#include "host/drawing_session.h"
#include "selection/us_select.h"

namespace {

using Eigen::Matrix4d;
using Eigen::RowVector4d;
using Eigen::Vector3d;
using sym_def::us_pick_record;

// Fixture directory with PICKS.drw, the ROBOT and ARM assemblies and the LINK part.
const scene::fs::path kDir = scene::fs::path(TEST_FIXTURE_DIR) / "fixtures" / "picks";

// nlohmann::json::parse throws on a missing or malformed file, so a broken fixture fails the test
// loudly.
nlohmann::json Load(const char* file) {
  std::ifstream in(kDir / file);
  return nlohmann::json::parse(in);
}

// Reads a 4x4 matrix stored as four rows of four numbers.
Matrix4d MatrixOf(const nlohmann::json& rows) {
  Matrix4d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = rows[r][c].get<double>();
  return m;
}

// A two-number point gets depth 0, so 2D and 3D fixture points both load.
Vector3d Vec(const nlohmann::json& j) {
  return Vector3d(j[0].get<double>(), j[1].get<double>(), j.size() > 2 ? j[2].get<double>() : 0.0);
}

// Row vectors: p' = [p 1] M.
Vector3d Apply(const Matrix4d& m, const Vector3d& p) {
  // With row vectors the translation sits in the bottom row, and p * A * B applies A first.
  RowVector4d r = RowVector4d(p.x(), p.y(), p.z(), 1.0) * m;
  return Vector3d(r(0), r(1), r(2));
}

// Drawing coordinates are planar, so depth is dropped before comparing.
Vector3d Flat(Vector3d p) {
  p.z() = 0;
  return p;
}

void ExpectPoint(const double* got, const Vector3d& want, const char* what) {
  EXPECT_NEAR(got[0], want.x(), 1e-9) << what;
  EXPECT_NEAR(got[1], want.y(), 1e-9) << what;
  // Depth must be exactly zero, not just close to it.
  EXPECT_EQ(got[2], 0.0) << what;
}

class Picks : public scene::Session {
 protected:
  void SetUp() override {
    scene::Session::SetUp();
    ASSERT_NE(OpenFile(kDir / "PICKS.drw"), nullptr);
    // LINK -> ARM -> ROBOT -> drawing.
    Matrix4d p7 = MatrixOf(Load("ARM.asm")["features"][0]["placement"]);
    Matrix4d p21 = MatrixOf(Load("ROBOT.asm")["features"][0]["placement"]);
    view_ = MatrixOf(Load("PICKS.drw")["sheets"][0]["views"][0]["transform"]);
    // Because of the row-vector order, path_ first applies LINK's placement in ARM (component 7),
    // then ARM's placement in ROBOT (component 21). full_ then applies the view transform on top.
    path_ = p7 * p21;
    full_ = path_ * view_;
    link_ = Load("LINK.prt");
  }

  // Returns the curve of LINK's edge with that id, or a null json when no edge has it.
  nlohmann::json Edge(int id) {
    for (const auto& e : link_["edges"])
      if (e["id"] == id) return e["curve"];
    return {};
  }

  // A pick on LINK.prt through component path {21, 7}, ROBOT's component first, in the FRONT view
  // at drawing point (x, y).
  static host::Pick EdgePick(const char* kind, int id, double x, double y) {
    host::Pick p;
    p.kind = kind;
    p.id = id;
    p.model = "LINK.prt";
    p.path = {21, 7};
    p.view = "FRONT";
    p.has_at = true;
    p.at[0] = x;
    p.at[1] = y;
    return p;
  }

  // A pick on a drawing item, with no model, path or view.
  static host::Pick ItemPick(const char* kind, int id, double x, double y) {
    host::Pick p;
    p.kind = kind;
    p.id = id;
    p.has_at = true;
    p.at[0] = x;
    p.at[1] = y;
    return p;
  }

  template <typename R>
  const R& As(const us_pick_record& r, int kind) {
    EXPECT_EQ(r.m_kind, kind);
    auto* typed = dynamic_cast<const R*>(&r);
    EXPECT_NE(typed, nullptr);
    return *typed;
  }

  // view_ maps model space to the drawing, path_ maps LINK into ROBOT, and full_ is path_ followed
  // by view_.
  Matrix4d view_, path_, full_;
  nlohmann::json link_;
};

TEST_F(Picks, EveryRecordKindInDrawingCoordinates) {
  std::vector<host::Pick> picks = {
      EdgePick("edge", 101, 240, 190),      EdgePick("edge", 102, 241, 191),    EdgePick("edge", 103, 242, 192),
      EdgePick("edge", 104, 243, 193),      EdgePick("surface", 201, 244, 194), EdgePick("surface", 202, 245, 195),
      ItemPick("draft_ent", 30, 60, 20),    ItemPick("draft_ent", 31, 50, 70),  ItemPick("draft_ent", 32, 85, 80),
      ItemPick("dtl_symbol", 50, 301, 202), ItemPick("any_note", 60, 311, 212), ItemPick("dwg_table", 40, 25, 395)};
  // One pick per record kind is queued. Flag 1 asks for drawing coordinates, and each pick yields
  // one record in queue order.
  host::QueueSelect(picks);
  sym_def::us_select_collect collect;
  ASSERT_EQ(collect.SelectAndCollect("pick", 1), static_cast<int>(picks.size()));
  const auto& r = collect.m_records;
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_NE(r[i]->m_selection, nullptr);
    EXPECT_NE(r[i]->m_view, nullptr);
    EXPECT_EQ(r[i]->m_id, picks[i].id);
  }

  // Edges: their curves through the component path and the view.
  const auto& line = As<sym_def::us_pick_line>(*r[0], sym_def::kPickLine);
  ExpectPoint(line.m_end1, Flat(Apply(full_, Vec(Edge(101)["end1"]))), "line end 1");
  ExpectPoint(line.m_end2, Flat(Apply(full_, Vec(Edge(101)["end2"]))), "line end 2");
  ExpectPoint(line.m_point, Vector3d(240, 190, 0), "line pick");
  EXPECT_FALSE(line.m_surface);
  const auto& arc = As<sym_def::us_pick_arc>(*r[1], sym_def::kPickArc);
  ExpectPoint(arc.m_centre, Flat(Apply(full_, Vec(Edge(102)["centre"]))), "arc centre");
  // The radius is checked as a plain drawing value, and the arc's end is copied from the curve
  // unchanged.
  EXPECT_EQ(arc.m_radius, 6);
  EXPECT_EQ(arc.m_end, Edge(102)["end"].get<double>());
  const auto& circle = As<sym_def::us_pick_circle>(*r[2], sym_def::kPickCircle);
  ExpectPoint(circle.m_centre, Flat(Apply(full_, Vec(Edge(103)["centre"]))), "circle centre");
  EXPECT_EQ(circle.m_radius, 4);
  // The arc in the part's XZ plane is seen edge-on: a line from its centre to the pick point.
  const auto& edge_on = As<sym_def::us_pick_line>(*r[3], sym_def::kPickLine);
  ExpectPoint(edge_on.m_end1, Flat(Apply(full_, Vec(Edge(104)["centre"]))), "edge-on centre");
  ExpectPoint(edge_on.m_end2, Vector3d(243, 193, 0), "edge-on pick");
  ExpectPoint(edge_on.m_point, Vector3d(243, 193, 0), "edge-on point");

  // The slanted plane: the pick in part coordinates (view space at depth 0, back through the
  // path) projected onto the plane, a line across it along the normal.
  const nlohmann::json& plane = link_["surfaces"][0];
  Vector3d o = Vec(plane["origin"]), u = Vec(plane["u"]), v = Vec(plane["v"]);
  // The pick taken at view depth 0 is carried back through the inverse view and path into LINK's
  // coordinates.
  Vector3d pick = Apply(path_.inverse(), Apply(view_.inverse(), Vector3d(244, 194, 0)));
  Eigen::Matrix<double, 3, 2> basis;
  basis << u, v;
  // Least squares in the plane's u, v basis gives the coefficients of the pick's projection s onto
  // the plane.
  Eigen::Vector2d ab = basis.colPivHouseholderQr().solve(pick - o);
  // The normal is divided by its length taken in single precision.
  Vector3d s = o + ab(0) * u + ab(1) * v, n = u.cross(v);
  // Taking the length in single precision matches the code's result to 1e-9.
  n /= static_cast<double>(std::sqrt(static_cast<float>(n.squaredNorm())));
  const auto& face = As<sym_def::us_pick_line>(*r[4], sym_def::kPickLine);
  EXPECT_TRUE(face.m_surface);
  // The ends lie at s offset by (n.y, -n.x) and by (-n.y, n.x), a segment at right angles to the
  // normal's x-y part, then mapped to the drawing.
  ExpectPoint(face.m_end1, Flat(Apply(full_, Vector3d(s.x() + n.y(), s.y() - n.x(), s.z()))), "surface end 1");
  ExpectPoint(face.m_end2, Flat(Apply(full_, Vector3d(s.x() - n.y(), s.y() + n.x(), s.z()))), "surface end 2");
  ExpectPoint(face.m_point, Flat(Apply(full_, s)), "surface point");
  // The second point adds the raw normal's x and y in drawing units, after s has been transformed.
  ExpectPoint(face.m_second, Flat(Apply(full_, s)) + Vector3d(n.x(), n.y(), 0), "surface second point");
  // A plane whose normal is too short to normalise gives the pick point alone.
  const auto& flat = As<sym_def::us_pick_point>(*r[5], sym_def::kPickPointOnly);
  ExpectPoint(flat.m_point, Vector3d(245, 195, 0), "degenerate surface");
  // Even the degenerate record names the picked part as its model.
  EXPECT_EQ(flat.m_model, scene::Model("LINK"));

  // Draft entities lie in the background view: their curves as they are.
  const auto& eline = As<sym_def::us_pick_line>(*r[6], sym_def::kPickLine);
  // Draft entity coordinates come straight from the sheet, with no path or view applied.
  ExpectPoint(eline.m_end1, Vector3d(20, 20, 0), "entity line");
  ExpectPoint(eline.m_end2, Vector3d(120, 20, 0), "entity line");
  const auto& earc = As<sym_def::us_pick_arc>(*r[7], sym_def::kPickArc);
  ExpectPoint(earc.m_centre, Vector3d(50, 60, 0), "entity arc");
  EXPECT_EQ(earc.m_radius, 10);
  EXPECT_EQ(earc.m_end, 3.14);
  const auto& ecircle = As<sym_def::us_pick_circle>(*r[8], sym_def::kPickCircle);
  ExpectPoint(ecircle.m_centre, Vector3d(80, 80, 0), "entity circle");
  // The circle record also keeps the pick point itself.
  ExpectPoint(ecircle.m_point, Vector3d(85, 80, 0), "entity circle pick");

  // Everything else: the pick point in drawing coordinates and the owning model.
  for (size_t i = 9; i < 12; ++i) {
    const auto& p = As<sym_def::us_pick_point>(*r[i], sym_def::kPickPointOnly);
    ExpectPoint(p.m_point, Vector3d(picks[i].at[0], picks[i].at[1], 0), picks[i].kind.c_str());
    // Symbols, notes and tables report the drawing as their owning model.
    EXPECT_EQ(p.m_model, drawing_);
  }
}

TEST_F(Picks, ViewPicksAndUntransformedRecords) {
  host::QueueSelect({ItemPick("dwg_view", 5, 260, 170)});
  sym_def::us_select_collect views;
  views.m_filter = "dwg_view";
  views.m_count = 1;
  // With a null prompt, the filter and the count set on the object are used. The view record is
  // typed KIT_TYPE_VIEW.
  ASSERT_EQ(views.SelectAndCollect(nullptr, 1), 1);
  EXPECT_EQ(views.m_records[0]->m_type, KIT_TYPE_VIEW);
  ExpectPoint(views.m_records[0]->m_point, Vector3d(260, 170, 0), "view pick");

  // Without the transform flag a record keeps the coordinates of the picked item's model.
  host::QueueSelect({EdgePick("edge", 101, 240, 190)});
  sym_def::us_select_collect raw;
  raw.m_filter = "edge";
  // Flag 0 keeps part coordinates. 40 is the edge's raw end x from the fixture, and the pick point
  // is mapped back into LINK's space.
  ASSERT_EQ(raw.SelectAndCollect(nullptr, 0), 1);
  const auto& line = As<sym_def::us_pick_line>(*raw.m_records[0], sym_def::kPickLine);
  EXPECT_EQ(line.m_end2[0], 40);
  Vector3d part = Apply(path_.inverse(), Apply(view_.inverse(), Vector3d(240, 190, 0)));
  EXPECT_NEAR(line.m_point[0], part.x(), 1e-9);
  EXPECT_NEAR(line.m_point[2], part.z(), 1e-9);
}

TEST_F(Picks, WrongCountsAndCancelsCollectNothing) {
  sym_def::us_select_collect two;
  two.m_filter = "dtl_symbol";
  two.m_count = 2;
  host::QueueSelect({ItemPick("dtl_symbol", 50, 300, 200)});
  // The count asks for two picks but only one arrives, so the result is 0 and no records are kept.
  EXPECT_EQ(two.SelectAndCollect(nullptr, 1), 0);
  EXPECT_TRUE(two.m_records.empty());

  sym_def::us_select_collect any;
  any.m_filter = "dtl_symbol";
  host::QueueSelect({});
  EXPECT_EQ(any.SelectAndCollect(nullptr, 1), 0);
  // Nothing queued: the user cancels.
  EXPECT_EQ(any.SelectAndCollect("again", 1), 0);
  // Both calls consumed the queue, and no answers remain.
  EXPECT_EQ(host::PendingSelectAnswers(), 0);
}

}  // namespace
