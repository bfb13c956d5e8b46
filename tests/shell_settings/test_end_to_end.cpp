// Dravik in the host with Orsel in its folder: the settings read at start-up, a message in the
// message area, both settings files written at unload.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/session.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "win/debug.h"
#include "win/user.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

// xmllint's reading of one attribute of the written file.
std::string XmlAttribute(const fs::path& file, const std::string& xpath) {
  auto [status, out] =
      test_support::RunCommand("xmllint --xpath 'string(" + xpath + ")' '" + file.string() + "'");
  if (status != 0) return "<xmllint failed>";
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class DravikWithOrsel : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "shell_settings" / info->name() / "dravik";
    fs::remove_all(folder_.parent_path());
    fs::create_directories(folder_);
    const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik";
    fs::copy(stage / "text", folder_ / "text", fs::copy_options::recursive);
    fs::copy_file(stage / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
    fs::copy_file(stage / "symbol_asscii.txt", folder_ / "symbol_asscii.txt");
    fs::create_directories(folder_ / "pdf");
    win::Reset();
    host::ResetSession();
  }

  void Start() {
    std::string error;
    addin_ = host::LoadAddin(DRAVIK_LIBRARY, folder_.string(), &error);
    ASSERT_NE(addin_, 0) << error;
    int result = -1;
    ASSERT_TRUE(host::StartAddin(addin_, &result, &error)) << error;
    EXPECT_EQ(result, 0);
  }

  void StopAndUnload() {
    std::string error;
    EXPECT_TRUE(host::StopAddin(addin_, &error)) << error;
    host::UnloadAddin(addin_);
  }

  fs::path folder_;
  int addin_ = 0;
};

TEST_F(DravikWithOrsel, SettingsReadAtStartUpAndWrittenAtUnload) {
  WriteFile(folder_ / "global_configure.xml",
             "<global_configure m_scale=\"2\" m_codestyle=\"3\">\r\n<mdl_record_conf m_dpi=\"7\"/>\r\n"
             "</global_configure>\r\n");
  WriteFile(folder_ / "pdf" / "pdf_conf.xml",
             "<pdf_configure m_output_path=\"e:\\all.pdf\" m_paper_size=\"A2\">\r\n"
             "<papers paper_size=\"1\" file_path0=\"sheet.pdf\"/>\r\n</pdf_configure>\r\n");
  Start();
  // A command that reports in the message area.
  ProMdl drawing = host::NewModel("DRW0001", KIT_MDL_DRAWING);
  ASSERT_TRUE(host::Activate(drawing));
  int result = -1;
  ASSERT_EQ(host::RunCommand("BOM_PTC", &result), host::RunStatus::kRan);
  EXPECT_EQ(host::MessageLines(), std::vector<std::string>{"bom排序"});
  StopAndUnload();

  std::string written = ReadFile(folder_ / "global_configure.xml");
  EXPECT_NE(written.find("<global_configure m_ui_scale_type=\"0\""), std::string::npos) << written;
  EXPECT_NE(written.find(" m_scale=\"2.000000\""), std::string::npos);
  EXPECT_NE(written.find(" m_codestyle=\"3\""), std::string::npos);
  EXPECT_NE(written.find(" m_dpi=\"7\""), std::string::npos);
  const fs::path pdf = folder_ / "pdf" / "pdf_conf.xml";
  EXPECT_EQ(XmlAttribute(pdf, "/pdf_configure/@m_output_path"), "e:\\all.pdf");
  EXPECT_EQ(XmlAttribute(pdf, "/pdf_configure/@m_paper_size"), "A2");
  EXPECT_EQ(XmlAttribute(pdf, "/pdf_configure/papers/@file_path0"), "sheet.pdf");
  EXPECT_TRUE(win::user::Records("msgbox").empty());
}

TEST_F(DravikWithOrsel, NoSettingsFileStillWritesDefaults) {
  Start();
  StopAndUnload();
  EXPECT_TRUE(fs::exists(folder_ / "global_configure.xml"));
  EXPECT_EQ(ReadFile(folder_ / "global_configure.xml"),
            ReadFile(fs::path(TEST_FIXTURE_DIR) / "golden/global_configure_defaults.xml"));
}

TEST_F(DravikWithOrsel, UnloadBindsOrselAndShowsNoMessageBox) {
  // An Orsel without the PDF exports, bound for the first time while Dravik unloads.
  fs::copy_file(PARTIAL_ORSEL_PATH, folder_ / "Orsel64_v120.dll", fs::copy_options::overwrite_existing);
  Start();
  StopAndUnload();
  EXPECT_TRUE(win::user::Records("msgbox").empty());
  bool traced = false;
  for (const auto& t : win::DebugTraces()) traced = traced || t == "函数PDF_CONF_WRITE地址获取失败！";
  EXPECT_TRUE(traced);
  EXPECT_TRUE(fs::exists(folder_ / "global_configure.xml"));
}

TEST_F(DravikWithOrsel, PdfMergeSettingsGoThroughOrsel) {
  WriteFile(folder_ / "global_configure.xml", "<global_configure/>\r\n");
  WriteFile(folder_ / "pdf" / "pdf_conf.xml",
             "<pdf_configure m_output_path=\"d:\\merged &amp; sent.pdf\" m_paper_size=\"A3\" "
             "m_configure_path=\"x\" m_bPaperExtend=\"1\" m_side_width=\"12.000000\" m_paper_deta=\"12.500000\">\r\n"
             "<papers paper_size=\"2\" file_path0=\"a.pdf\" file_path1=\"b.pdf\"/>\r\n</pdf_configure>\r\n");
  Start();
  const std::string folder = host::AddinFolder(addin_);
  StopAndUnload();
  const fs::path written = folder_ / "pdf" / "pdf_conf.xml";
  EXPECT_EQ(ReadFile(written),
            "<pdf_configure m_output_path=\"d:\\merged &amp; sent.pdf\" m_paper_size=\"A3\" m_configure_path=\"" +
                folder + "pdf\\pdf_conf.xml\" m_bPaperExtend=\"1\" m_side_width=\"10.000000\" "
                         "m_paper_deta=\"10.000000\">\r\n"
                         "<papers paper_size=\"2\" file_path0=\"a.pdf\" file_path1=\"b.pdf\"/>\r\n"
                         "</pdf_configure>\r\n");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/@m_output_path"), "d:\\merged & sent.pdf");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/papers/@file_path1"), "b.pdf");
  EXPECT_TRUE(win::user::Records("msgbox").empty());
}

TEST_F(DravikWithOrsel, PdfMergeDefaultsWrittenWithoutAFile) {
  Start();
  StopAndUnload();
  const fs::path written = folder_ / "pdf" / "pdf_conf.xml";
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/@m_output_path"), "c:\\output.pdf");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/@m_paper_size"), "A0");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/papers/@paper_size"), "0");
}
}  // namespace
