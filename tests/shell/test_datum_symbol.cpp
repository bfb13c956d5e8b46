// The datum symbol (BASE): the settings read from and written to datum.xml (checked with
// xmllint), the datum dialog of Orsel, the symbol file chosen by frame and fill, and the symbol
// placed normal to a picked edge from the confirmed record, then rendered (the letter found by
// pdftotext where the symbol's frame lies).
#include <cstdio>
#include <sstream>

#include "dravik_fixture.h"
#include "host/drawing_session.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/write_limit.h"

namespace {

// A plate whose edge 101 runs along x, shown 1:1 in the view FRONT with its origin at (100, 100).
constexpr const char* kPlate = R"({"format":"host-model","version":1,"type":"part","name":"PLATE",
  "edges":[{"id":101,"curve":{"type":2,"end1":[0,0,0],"end2":[80,0,0]}}]})";
constexpr const char* kDrawing = R"({"format":"host-model","version":1,"type":"drawing","name":"DATUMS",
  "solids":["PLATE.prt"],
  "sheets":[{"number":1,"name":"1","size":5,"width":297,"height":210,"units":"mm",
    "views":[{"id":5,"name":"FRONT","model":"PLATE.prt","scale":1,
              "transform":[[1,0,0,0],[0,1,0,0],[0,0,1,0],[100,100,0,1]],"outline":[90,90,200,140]}]}]})";

class DatumSymbols : public DravikSession {
 protected:
  void SetUp() override {
    DravikSession::SetUp();
    const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik";
    fs::copy_file(stage / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
    fs::copy(stage / "sym", folder_ / "sym");
    test_support::WriteFile(folder_.parent_path() / "PLATE.prt", kPlate);
    test_support::WriteFile(folder_.parent_path() / "DATUMS.drw", kDrawing);
  }

  void OpenDrawing() {
    Start();
    std::string error;
    drawing_ = host::OpenModel((folder_.parent_path() / "DATUMS.drw").string(), &error);
    ASSERT_NE(drawing_, nullptr) << error;
    ASSERT_TRUE(host::Activate(drawing_));
  }

  // The edge picked at x = 40 of the part, drawing point (140, 100).
  void QueueEdgePick() {
    host::Pick pick;
    pick.kind = "edge";
    pick.id = 101;
    pick.model = "PLATE.prt";
    pick.view = "FRONT";
    pick.has_at = true;
    pick.at[0] = 140;
    pick.at[1] = 100;
    host::QueueSelect({pick});
  }

  int RunBase() {
    int result = -99;
    EXPECT_EQ(host::RunCommand("BASE", &result), host::RunStatus::kRan);
    return result;
  }

  std::string DatumXml() { return test_support::ReadFile(folder_ / "datum.xml"); }

  ProMdl drawing_ = nullptr;
  win::test::User user_;
};

TEST_F(DatumSymbols, PlacedNormalToThePickedEdgeAndRendered) {
  OpenDrawing();
  user_.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", "B"});
  user_.dialog("IDD_DATUM", "click", {"IDC_DATUM_RECTANGLE"});
  user_.dialog("IDD_DATUM", "click", {"IDOK"});
  QueueEdgePick();
  EXPECT_EQ(RunBase(), 1);

  // The file holds the confirmed values, in the attribute order of the record; xmllint reads it.
  const auto lint = test_support::RunCommand("xmllint --noout " + (folder_ / "datum.xml").string() + " 2>&1");
  EXPECT_EQ(lint.exit_code, 0) << lint.output;
  EXPECT_NE(DatumXml().find("<pro_sym_datum m_style=\"0\" m_datum=\"B\" m_type=\"1\" m_fill_base=\"1\" "
                            "m_len_factor=\"0.800000\" m_base_line_deta=\"2.000000\" m_b_string_mirror=\"0\""),
            std::string::npos)
      << DatumXml();

  const auto instances = host::Instances(drawing_);
  ASSERT_EQ(instances.size(), 1u);
  const host::InstanceInfo& in = instances[0];
  EXPECT_EQ(in.definition_name, "dtm_box_fill");
  EXPECT_EQ(in.attach_type, 5);
  EXPECT_EQ(in.attach.item_type, KIT_TYPE_EDGE);
  EXPECT_EQ(in.attach.item_id, 101);
  EXPECT_DOUBLE_EQ(in.scaled_height, 12.89);
  EXPECT_TRUE(in.shown);
  EXPECT_EQ(in.vartexts, (std::vector<std::pair<std::string, std::string>>{{"A", "B"}}));

  // Rendered: the letter stands in the frame above the pick point, the frame 6 to 12.89 above it.
  const fs::path pdf = folder_.parent_path() / "DATUMS.pdf";
  std::string error;
  ASSERT_TRUE(host::RenderSheet(drawing_, 1, pdf.string(), &error)) << error;
  const auto words = test_support::RunCommand("pdftotext -bbox " + pdf.string() + " -");
  ASSERT_EQ(words.exit_code, 0);
  const size_t at = words.output.find(">B</word>");
  ASSERT_NE(at, std::string::npos) << words.output;
  const size_t open = words.output.rfind("<word", at);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(std::sscanf(words.output.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
                        &y0, &x1, &y1),
            4);
  const double pt = 72 / 25.4;
  const double cx = (x0 + x1) / 2 / pt, cy = 210 - (y0 + y1) / 2 / pt;  // drawing mm, y up
  EXPECT_NEAR(cx, 140, 1.0);
  EXPECT_NEAR(cy, 100 + 9.445, 1.5);
}

// Settings that cannot be written (a full disk) are told, naming the file; the symbol is placed
// with the values confirmed.
TEST_F(DatumSymbols, SettingsThatCannotBeWrittenAreTold) {
  OpenDrawing();
  user_.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", "C"});
  user_.dialog("IDD_DATUM", "click", {"IDOK"});
  QueueEdgePick();
  {
    test_support::WriteLimit full(32);  // datum.xml is larger
    EXPECT_EQ(RunBase(), 1);
  }
  EXPECT_FALSE(fs::exists(folder_ / "datum.xml"));
  int told = 0;
  for (const std::string& line : host::MessageHistory()) told += line.find("datum.xml无法写入") != std::string::npos;
  EXPECT_EQ(told, 1);
  ASSERT_EQ(host::Instances(drawing_).size(), 1u);
  EXPECT_EQ(host::Instances(drawing_)[0].vartexts, (std::vector<std::pair<std::string, std::string>>{{"A", "C"}}));
}

TEST_F(DatumSymbols, CancelledDialogOrPickPlacesNothing) {
  OpenDrawing();
  user_.dialog("IDD_DATUM", "click", {"IDCANCEL"});
  EXPECT_EQ(RunBase(), 0);
  EXPECT_FALSE(fs::exists(folder_ / "datum.xml"));
  // Confirmed, then the pick is cancelled: the settings are kept, nothing is placed.
  user_.dialog("IDD_DATUM", "click", {"IDC_DATUM_NORMAL"});
  user_.dialog("IDD_DATUM", "click", {"IDOK"});
  host::QueueSelect({});
  EXPECT_EQ(RunBase(), 0);
  EXPECT_NE(DatumXml().find("m_style=\"1\""), std::string::npos);
  EXPECT_TRUE(host::Instances(drawing_).empty());
}

// A datum.xml whose factor and gap are missing or unusable keeps the defaults: the dialog can
// still be confirmed (a factor of 0 would only let it be cancelled), and the file gets them back.
TEST_F(DatumSymbols, UnusableFactorAndGapKeepTheirDefaults) {
  test_support::WriteFile(folder_ / "datum.xml",
                          "<pro_sym_datum m_style=\"0\" m_datum=\"C\" m_type=\"2\" m_fill_base=\"0\" "
                          "m_base_line_deta=\"abc\"/>\r\n");
  OpenDrawing();
  user_.dialog("IDD_DATUM", "click", {"IDOK"});
  QueueEdgePick();
  EXPECT_EQ(RunBase(), 1);
  EXPECT_TRUE(MessageBoxTexts().empty());
  // Frame shape 2 checks neither radio button, so the dialog hands back -1: a circle as well.
  EXPECT_NE(DatumXml().find("m_datum=\"C\" m_type=\"-1\" m_fill_base=\"0\" m_len_factor=\"0.800000\" "
                            "m_base_line_deta=\"2.000000\""),
            std::string::npos)
      << DatumXml();
  // Any frame shape but 1 is a circle; fill 0 the empty base.
  ASSERT_EQ(host::Instances(drawing_).size(), 1u);
  EXPECT_EQ(host::Instances(drawing_)[0].definition_name, "dtm_circle_empty");
}

// A datum.xml that holds no datum settings is told and kept as .bak before the confirmed values
// are written (it was written over, and the user's text lost).
TEST_F(DatumSymbols, AnUnreadableFileIsKeptAsBackupAndTold) {
  const std::string damaged = "<pro_sym_datum m_datum=\"Q\"";
  test_support::WriteFile(folder_ / "datum.xml", damaged);
  OpenDrawing();
  user_.dialog("IDD_DATUM", "click", {"IDOK"});
  QueueEdgePick();
  EXPECT_EQ(RunBase(), 1);
  EXPECT_EQ(test_support::ReadFile(folder_ / "datum.xml.bak"), damaged);
  EXPECT_NE(DatumXml().find("<pro_sym_datum m_style=\"0\" m_datum=\"A\""), std::string::npos) << DatumXml();
  int told = 0;
  for (const std::string& line : host::MessageHistory())
    told += line == "datum.xml无法读取，已改用默认设置；原文件在改写前另存为datum.xml.bak";
  EXPECT_EQ(told, 1);
}

}  // namespace
