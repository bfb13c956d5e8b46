// Item selections and the transforms between part, assembly, view and drawing coordinates.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <nlohmann/json.hpp>

#include <fstream>

#include "drawing_helpers.h"
#include "helpers.h"
#include "win/user.h"

using namespace drawing_test;

namespace {

const fs::path kFixtures = fs::path(TEST_FIXTURE_DIR) / "fixtures" / "drawing";

ProMdl OpenFrame() {
  std::string error;
  ProMdl d = host::OpenModel((kFixtures / "FRAME.drw").string(), &error);
  EXPECT_TRUE(d) << error;
  host::Activate(d);
  return d;
}

// A 4x4 matrix of a model file, as a column-vector transform (the file's rows are row vectors).
Eigen::Matrix4d FileMatrix(const nlohmann::json& rows) {
  Eigen::Matrix4d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(c, r) = rows[r][c].get<double>();
  return m;
}

nlohmann::json ReadJson(const char* file) {
  std::ifstream in(kFixtures / file);
  return nlohmann::json::parse(in);
}

host::Pick P(const char* kind, int id) {
  host::Pick p;
  p.kind = kind;
  p.id = id;
  return p;
}

ProSelection SelectOne(const char* filter) {
  ProSelection* sels = nullptr;
  int n = 0;
  EXPECT_EQ(ProSelect(filter, 1, nullptr, nullptr, nullptr, nullptr, &sels, &n), PRO_TK_NO_ERROR);
  EXPECT_EQ(n, 1);
  return n == 1 ? sels[0] : nullptr;
}

TEST(Transforms, PickPathAndViewRoundTripAgainstAnIndependentComputation) {
  ProMdl d = OpenFrame();
  // Component to drawing, column vectors: view * top placement * sub placement.
  Eigen::Matrix4d sub = FileMatrix(ReadJson("SUB.asm")["features"][0]["placement"]);
  Eigen::Matrix4d top = FileMatrix(ReadJson("TOP.asm")["features"][0]["placement"]);
  Eigen::Matrix4d view = FileMatrix(ReadJson("FRAME.drw")["sheets"][0]["views"][0]["transform"]);
  Eigen::Matrix4d part_to_drawing = view * top * sub;

  const double at[2] = {180.25, 140.5};
  host::Pick pick;
  pick.kind = "edge";
  pick.model = "BOLT.prt";
  pick.id = 101;
  pick.path = {21, 7};
  pick.view = "FRONT";
  pick.has_at = true;
  pick.at[0] = at[0];
  pick.at[1] = at[1];
  host::QueueSelect({pick});
  ProSelection sel = SelectOne("edge,curve,point,axis,draft_ent,dimension,silhedge");
  ASSERT_TRUE(sel);

  KitPoint3d p;
  ASSERT_EQ(ProSelectionPoint3dGet(sel, p), PRO_TK_NO_ERROR);
  Eigen::Vector4d expect = part_to_drawing.inverse() * Eigen::Vector4d(at[0], at[1], 0, 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], expect[i], 1e-9) << i;

  // Forward again as the add-ins do: the path to the top, then the view.
  ProAsmcomppath path;
  ASSERT_EQ(ProSelectionAsmcomppathGet(sel, &path), PRO_TK_NO_ERROR);
  ASSERT_EQ(path.table_num, 2);
  EXPECT_EQ(path.owner, host::FindModel("TOP"));
  KitMatrix up, down, to_drawing;
  ASSERT_EQ(ProAsmcomppathTrfGet(&path, PRO_B_TRUE, up), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProAsmcomppathTrfGet(&path, PRO_B_FALSE, down), PRO_TK_NO_ERROR);
  ProView v = nullptr;
  ASSERT_EQ(ProSelectionViewGet(sel, &v), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDrawingViewTransformGet(d, v, PRO_B_TRUE, to_drawing), PRO_TK_NO_ERROR);
  Eigen::Matrix4d up_e = (top * sub).transpose();  // back to row vectors
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(up[r][c], up_e(r, c), 1e-12);
      EXPECT_NEAR(down[r][c], up_e.inverse()(r, c), 1e-12);
    }
  double q[3], r[3];
  ASSERT_EQ(ProPntTrfEval(p, up, q), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProPntTrfEval(q, to_drawing, r), PRO_TK_NO_ERROR);
  EXPECT_NEAR(r[0], at[0], 1e-9);
  EXPECT_NEAR(r[1], at[1], 1e-9);
  EXPECT_NEAR(r[2], 0, 1e-9);
  // Vectors take no translation.
  const double x[3] = {1, 0, 0};
  ASSERT_EQ(ProVectorTrfEval(x, up, q), PRO_TK_NO_ERROR);
  Eigen::Vector4d xe = top * sub * Eigen::Vector4d(1, 0, 0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], xe[i], 1e-12);

  // Without a point the pick takes the edge's middle, (20, 0, 0) of the part.
  pick.has_at = false;
  host::QueueSelect({pick});
  sel = SelectOne("edge");
  ASSERT_EQ(ProSelectionPoint3dGet(sel, p), PRO_TK_NO_ERROR);
  ProPntTrfEval(p, up, q);
  ProPntTrfEval(q, to_drawing, r);
  Eigen::Vector4d mid = part_to_drawing * Eigen::Vector4d(20, 0, 0, 1);
  EXPECT_NEAR(r[0], mid[0], 1e-9);
  EXPECT_NEAR(r[1], mid[1], 1e-9);
  EXPECT_NEAR(r[2], 0, 1e-9);
}

TEST(Select, RefusedPicksFailTheStepAndConsumeNothing) {
  ProMdl d = OpenFrame();
  ProSelection* sels = nullptr;
  int n = -1;
  host::Pick sym = P("dtl_symbol", 50);
  host::QueueSelect({sym});
  EXPECT_EQ(ProSelect("edge,draft_ent", 1, nullptr, nullptr, nullptr, nullptr, &sels, &n), KIT_E_USER_ABORT);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(host::PendingSelectAnswers(), 1);
  ASSERT_EQ(win::user::Mismatches().size(), 1u);
  EXPECT_NE(win::user::Mismatches()[0].find("refuses"), std::string::npos);
  ASSERT_EQ(ProSelect("dtl_symbol", 1, nullptr, nullptr, nullptr, nullptr, &sels, &n), PRO_TK_NO_ERROR);
  ProModelitem item;
  ASSERT_EQ(ProSelectionModelitemGet(sels[0], &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(item.type, KIT_TYPE_SYMBOL_INSTANCE);
  EXPECT_EQ(item.id, 50);
  EXPECT_EQ(item.owner, d);
  // A pick of something that is not there, and a mouse answer, are refused the same way.
  host::QueueSelect({P("draft_ent", 999)});
  EXPECT_EQ(ProSelect("draft_ent", 1, nullptr, nullptr, nullptr, nullptr, &sels, &n), KIT_E_USER_ABORT);
  win::user::ClearQueue();
  host::QueueMouse(4, 1, 2);
  EXPECT_EQ(ProSelect("draft_ent", 1, nullptr, nullptr, nullptr, nullptr, &sels, &n), KIT_E_USER_ABORT);
  EXPECT_EQ(host::PendingMouseAnswers(), 1);
  win::user::ClearQueue();
  // More picks than asked for are cut to the maximum; an empty answer cancels.
  host::QueueSelect({P("draft_ent", 30), P("draft_ent", 32), P("dtl_symbol", 51)});
  ASSERT_EQ(ProSelect("draft_ent,dtl_symbol", 2, nullptr, nullptr, nullptr, nullptr, &sels, &n), PRO_TK_NO_ERROR);
  EXPECT_EQ(n, 2);
  host::QueueSelect({});
  EXPECT_EQ(ProSelect("draft_ent", -1, nullptr, nullptr, nullptr, nullptr, &sels, &n), KIT_E_USER_ABORT);
  EXPECT_EQ(ProSelect("draft_ent", -1, nullptr, nullptr, nullptr, nullptr, &sels, &n), KIT_E_USER_ABORT);  // empty
}

TEST(Select, DrawingItemsGiveTheirViewAndPointToAttachments) {
  ProMdl d = OpenFrame();
  // Entity 30 lies in the background; without a point the pick takes its middle (70, 20).
  host::QueueSelect({P("draft_ent", 30)});
  ProSelection sel = SelectOne("draft_ent");
  ProView view = nullptr, background = nullptr;
  ASSERT_EQ(ProSelectionViewGet(sel, &view), PRO_TK_NO_ERROR);
  ProDrawingBackgroundViewGet(d, 1, &background);
  EXPECT_EQ(view, background);
  KitPoint3d p;
  ASSERT_EQ(ProSelectionPoint3dGet(sel, p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p[0], 70);
  EXPECT_DOUBLE_EQ(p[1], 20);
  ProAsmcomppath path;
  ASSERT_EQ(ProSelectionAsmcomppathGet(sel, &path), PRO_TK_NO_ERROR);
  EXPECT_EQ(path.table_num, 0);

  // A parametric attachment takes the pick; reading it back gives a copy of the selection.
  ProDtlattach at = nullptr;
  ASSERT_EQ(ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, sel, &at), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, nullptr, &at), KIT_E_BAD_INPUTS);
  int type = 0;
  ProView v = nullptr;
  KitPoint3d loc;
  ProSelection copy = nullptr;
  ASSERT_EQ(ProDtlattachGet(at, &type, &v, loc, &copy), PRO_TK_NO_ERROR);
  EXPECT_EQ(type, KIT_ATTACH_PARAMETRIC);
  EXPECT_NE(copy, sel);
  ProModelitem item;
  ASSERT_EQ(ProSelectionModelitemGet(copy, &item), PRO_TK_NO_ERROR);
  EXPECT_EQ(item.id, 30);
  EXPECT_DOUBLE_EQ(loc[0], 70);

  // An instance normal to a straight item turns with it: entity 30 is horizontal, so the
  // definition's circle (centre (0, 5), anchor (0, 0) of option 5) lands straight above the pick.
  ProDtlsyminstdata data = nullptr;
  ASSERT_EQ(ProDtlsyminstdataAlloc(d, &data), PRO_TK_NO_ERROR);
  ProDtlsymdef def{KIT_TYPE_SYMBOL_DEFINITION, 10, d};
  ASSERT_EQ(ProDtlsyminstdataDefSet(data, &def), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataAttachtypeSet(data, KIT_SYMATTACH_NORMAL_TO_ITEM), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataAttachmentSet(data, at), PRO_TK_NO_ERROR);
  ProDtlsyminst inst{};
  ASSERT_EQ(ProDtlsyminstCreate(d, data, &inst), PRO_TK_NO_ERROR);
  auto instances = host::Instances(d);
  ASSERT_EQ(instances.back().id, inst.id);
  EXPECT_EQ(instances.back().attach.type, KIT_ATTACH_PARAMETRIC);
  EXPECT_EQ(instances.back().attach.item_id, 30);
  EXPECT_EQ(instances.back().sheet, 1);

  // On a line at 45 degrees, a definition line (0,0)-(0,10) anchored at (0,0) turns by 45.
  fs::path dir = ScratchDir();
  ProDtlentity slope = MakeLine(d, nullptr, 300, 100, 310, 110);
  ProDtlsymdef up = MakeDefinition(d, L"up", KIT_SYMDEF_FIXED, {{5, 0, 0}});
  MakeLine(d, &up, 0, 0, 0, 10);
  host::QueueSelect({P("draft_ent", slope.id)});
  ProDtlattach on_slope = nullptr;
  ASSERT_EQ(ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, SelectOne("draft_ent"), &on_slope),
            PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataDefSet(data, &up), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataAttachmentSet(data, on_slope), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstCreate(d, data, &inst), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstShow(&inst), PRO_TK_NO_ERROR);
  std::string error;
  ASSERT_TRUE(host::RenderSheet(d, 1, (dir / "s.svg").string(), &error)) << error;
  // From (305, 105) to (305 - 7.071068, 105 + 7.071068); y runs down from 297 in the SVG.
  EXPECT_NE(ReadFile(dir / "s.svg").find("M 305 192 L 297.929688 184.929688"), std::string::npos);

  const double centre[3] = {70, 20, 0};
  EXPECT_EQ(ProGraphicsCircleDraw(centre, 0.5), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::TemporaryCircles(), (std::vector<std::vector<double>>{{70, 20, 0.5}}));
}

}  // namespace
