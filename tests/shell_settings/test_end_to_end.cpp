// Dravik in the host with Orsel in its folder: the settings read at start-up, a message in the
// message area, both settings files written at unload.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/session.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/write_limit.h"
#include "win/debug.h"
#include "win/user.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

// xmllint's reading of one attribute of the written file.
std::string XmlAttribute(const fs::path& file, const std::string& xpath) {
  auto [status, out] = test_support::RunCommand("xmllint --xpath 'string(" + xpath + ")' '" + file.string() + "'");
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

// Read at start-up and not changed: both files are left as they are at unload, bytes and inode.
TEST_F(DravikWithOrsel, SettingsReadAtStartUpAndLeftAtUnload) {
  const std::string main =
      "<global_configure m_scale=\"2\" m_codestyle=\"3\">\r\n<mdl_record_conf m_dpi=\"7\"/>\r\n"
      "</global_configure>\r\n";
  const std::string merge =
      "<pdf_configure m_output_path=\"e:\\all.pdf\" m_paper_size=\"A2\">\r\n"
      "<papers paper_size=\"1\" file_path0=\"sheet.pdf\"/>\r\n</pdf_configure>\r\n";
  WriteFile(folder_ / "global_configure.xml", main);
  WriteFile(folder_ / "pdf" / "pdf_conf.xml", merge);
  const std::map<std::string, test_support::FileMark> before = test_support::MarkFiles(folder_);
  Start();
  // A command that reports in the message area.
  ProMdl drawing = host::NewModel("DRW0001", KIT_MDL_DRAWING);
  ASSERT_TRUE(host::Activate(drawing));
  int result = -1;
  ASSERT_EQ(host::RunCommand("BOM_PTC", &result), host::RunStatus::kRan);
  EXPECT_EQ(host::MessageLines(), std::vector<std::string>{"bom排序"});
  StopAndUnload();

  EXPECT_EQ(test_support::ChangedFiles(before, test_support::MarkFiles(folder_)), "");
  EXPECT_EQ(ReadFile(folder_ / "global_configure.xml"), main);
  EXPECT_EQ(ReadFile(folder_ / "pdf" / "pdf_conf.xml"), merge);
  EXPECT_TRUE(win::user::Records("msgbox").empty());
}

TEST_F(DravikWithOrsel, NoSettingsFileStillWritesDefaults) {
  Start();
  StopAndUnload();
  EXPECT_TRUE(fs::exists(folder_ / "global_configure.xml"));
  EXPECT_EQ(ReadFile(folder_ / "global_configure.xml"),
            ReadFile(fs::path(TEST_FIXTURE_DIR) / "golden/global_configure_defaults.xml"));
}

TEST_F(DravikWithOrsel, UnloadShowsNoMessageBox) {
  // An Orsel without the PDF exports: start-up reports the missing reader, unload only traces the
  // missing writer.
  WriteFile(folder_ / "global_configure.xml", "<global_configure/>\r\n");
  fs::copy_file(PARTIAL_ORSEL_PATH, folder_ / "Orsel64_v120.dll", fs::copy_options::overwrite_existing);
  Start();
  const size_t boxes = win::user::Records("msgbox").size();
  StopAndUnload();
  EXPECT_EQ(win::user::Records("msgbox").size(), boxes);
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
  const fs::path written = folder_ / "pdf" / "pdf_conf.xml";
  const std::string users = ReadFile(written);
  Start();
  const std::string folder = host::AddinFolder(addin_);
  EXPECT_NE(folder, "");
  StopAndUnload();
  // Not changed: left as the user wrote it.
  EXPECT_EQ(ReadFile(written), users);
  // None at start-up: the record in force is written through Orsel, with this folder's file as its
  // configuration path.
  fs::remove(written);
  Start();
  StopAndUnload();
  EXPECT_EQ(ReadFile(written),
            "<pdf_configure m_output_path=\"c:\\output.pdf\" m_paper_size=\"A0\" m_configure_path=\"" + folder +
                "pdf\\pdf_conf.xml\" m_bPaperExtend=\"0\" m_side_width=\"10.000000\" "
                "m_paper_deta=\"10.000000\">\r\n<papers paper_size=\"0\"/>\r\n</pdf_configure>\r\n");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/@m_configure_path"), folder + "pdf\\pdf_conf.xml");
  EXPECT_TRUE(win::user::Records("msgbox").empty());
}

TEST_F(DravikWithOrsel, PdfMergeDefaultsWrittenWithoutAFile) {
  WriteFile(folder_ / "global_configure.xml", "<global_configure/>\r\n");
  Start();
  StopAndUnload();
  const fs::path written = folder_ / "pdf" / "pdf_conf.xml";
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/@m_output_path"), "c:\\output.pdf");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/@m_paper_size"), "A0");
  EXPECT_EQ(XmlAttribute(written, "/pdf_configure/papers/@paper_size"), "0");
}
// The files opened in some folders, in the order the system reports their opening (inotify).
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::vector<fs::path>& folders) : fd_(inotify_init1(IN_NONBLOCK)) {
    for (const fs::path& f : folders) folders_[inotify_add_watch(fd_, f.c_str(), IN_OPEN)] = f;
  }
  ~OpenedFiles() { close(fd_); }
  // Each opened file as its path, in order.
  std::vector<fs::path> Read() {
    std::vector<fs::path> names;
    alignas(inotify_event) char buffer[65536];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0 && folders_.count(e->wd)) names.push_back(folders_[e->wd] / e->name);
        p += sizeof(inotify_event) + e->len;
      }
    }
    return names;
  }

 private:
  int fd_;
  std::map<int, fs::path> folders_;
};

// Start-up reads pdf\pdf_conf.xml with the settings, before the technical-requirement presets,
// and both only when global_configure.xml was read.
TEST_F(DravikWithOrsel, StartUpReadsThePdfMergeFileAndThePresetsAfterTheMainFile) {
  const fs::path main = folder_ / "global_configure.xml", pdf = folder_ / "pdf" / "pdf_conf.xml",
                 presets = folder_ / u8"技术条件.xml";
  WriteFile(pdf, "<pdf_configure m_output_path=\"e:\\all.pdf\" m_paper_size=\"A0\"/>\r\n");
  WriteFile(presets, "<sym_user_note/>\r\n");
  for (bool with_main : {true, false}) {
    SCOPED_TRACE(with_main ? "with global_configure.xml" : "without it");
    win::Reset();
    host::ResetSession();
    fs::remove(main);
    if (with_main) WriteFile(main, "<global_configure/>\r\n");
    OpenedFiles opened({folder_, folder_ / "pdf"});
    Start();
    const std::vector<fs::path> order = opened.Read();
    StopAndUnload();
    auto at = [&](const fs::path& file) { return std::find(order.begin(), order.end(), file) - order.begin(); };
    const auto end = static_cast<std::ptrdiff_t>(order.size());
    if (with_main) {
      ASSERT_LT(at(main), end);
      EXPECT_LT(at(main), at(pdf));
      EXPECT_LT(at(pdf), at(presets));
      EXPECT_LT(at(presets), end);
    } else {
      EXPECT_EQ(at(pdf), end);
      EXPECT_EQ(at(presets), end);
    }
  }
}

// The lines of the message area that name the file.
int MessagesNaming(const std::string& name) {
  int n = 0;
  for (const std::string& line : host::MessageHistory()) n += line.find(name) != std::string::npos;
  return n;
}

// pdf\pdf_conf.xml is written at unload only when start-up read it, and a file that cannot be
// read is kept as .bak; each file set aside is told once in the message area.
TEST_F(DravikWithOrsel, SettingsFilesNotReadAreKeptAndUnreadableOnesSetAside) {
  const std::string user_pdf =
      "<pdf_configure m_output_path=\"e:\\mine.pdf\" m_paper_size=\"A3\">\r\n"
      "<papers paper_size=\"1\" file_path0=\"s1.pdf\"/>\r\n</pdf_configure>\r\n";
  const std::string broken_pdf = user_pdf.substr(0, 40);
  const std::string good_main = "<global_configure m_scale=\"2\"/>\r\n";
  const std::string broken_main = "<global_configure m_scale=";
  const std::string broken_keymap = "<keymap_manager m_bstart=\"1\"";
  // One attribute longer than a start tag the XML class reads.
  const std::string huge_main = "<global_configure m_sym_font=\"" + std::string(2 << 20, 'A') + "\"/>\r\n";
  struct Case {
    const char* what;
    const char* main;  // null: no file
    const char* pdf;
    const char* keymap;
    const char* pdf_after;  // null: the defaults written
    bool main_set_aside, pdf_set_aside, keymap_told;
  };
  const Case cases[] = {
      {"no main file: pdf_conf.xml is not read and stays", nullptr, user_pdf.c_str(), nullptr, user_pdf.c_str(), false,
       false, false},
      {"main file unreadable: set aside, pdf_conf.xml stays", broken_main.c_str(), user_pdf.c_str(),
       broken_keymap.c_str(), user_pdf.c_str(), true, false, true},
      {"pdf_conf.xml unreadable: set aside, defaults written", good_main.c_str(), broken_pdf.c_str(), nullptr, nullptr,
       false, true, false},
      {"main file of one huge attribute: set aside and told", huge_main.c_str(), user_pdf.c_str(), nullptr,
       user_pdf.c_str(), true, false, false},
  };
  const fs::path pdf = folder_ / "pdf" / "pdf_conf.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::Reset();
    host::ResetSession();
    for (const char* name : {"global_configure.xml", "global_configure.xml.bak", "keymap_configure.xml",
                             "keymap_configure.xml.bak", "pdf/pdf_conf.xml", "pdf/pdf_conf.xml.bak"})
      fs::remove(folder_ / name);
    if (c.main) WriteFile(folder_ / "global_configure.xml", c.main);
    if (c.pdf) WriteFile(pdf, c.pdf);
    if (c.keymap) WriteFile(folder_ / "keymap_configure.xml", c.keymap);
    Start();
    EXPECT_EQ(MessagesNaming("global_configure.xml"), c.main_set_aside ? 1 : 0);
    EXPECT_EQ(MessagesNaming("pdf_conf.xml"), c.pdf_set_aside ? 1 : 0);
    EXPECT_EQ(MessagesNaming("keymap_configure.xml"), c.keymap_told ? 1 : 0);
    StopAndUnload();
    if (c.pdf_after) {
      EXPECT_EQ(ReadFile(pdf), c.pdf_after);
    } else {
      EXPECT_EQ(XmlAttribute(pdf, "/pdf_configure/@m_output_path"), "c:\\output.pdf");
    }
    EXPECT_EQ(fs::exists(folder_ / "global_configure.xml.bak"), c.main_set_aside);
    if (c.main_set_aside) {
      EXPECT_EQ(ReadFile(folder_ / "global_configure.xml.bak"), c.main);
    }
    EXPECT_EQ(fs::exists(folder_ / "pdf" / "pdf_conf.xml.bak"), c.pdf_set_aside);
    if (c.pdf_set_aside) {
      EXPECT_EQ(ReadFile(folder_ / "pdf" / "pdf_conf.xml.bak"), c.pdf);
    }
    EXPECT_TRUE(win::user::Records("msgbox").empty());
  }
}

// A session that changed nothing leaves the PDF-merge file another session wrote meanwhile; one
// that changed the record writes it.
TEST_F(DravikWithOrsel, PdfMergeFileAnotherSessionWroteIsKept) {
  const fs::path pdf = folder_ / "pdf" / "pdf_conf.xml";
  const std::string other =
      "<pdf_configure m_output_path=\"e:\\other.pdf\" m_paper_size=\"A1\">\r\n"
      "<papers paper_size=\"1\" file_path0=\"theirs.pdf\"/>\r\n</pdf_configure>\r\n";
  WriteFile(folder_ / "global_configure.xml", "<global_configure/>\r\n");
  WriteFile(pdf, "<pdf_configure m_output_path=\"e:\\mine.pdf\"/>\r\n");
  Start();
  WriteFile(pdf, other);
  StopAndUnload();
  EXPECT_EQ(ReadFile(pdf), other);
}

// The files written at unload on a full disk: each failure of a file this session changed (the key
// map) is told in the message area, naming the file and the reason; one that held no change of
// this session (pdf\pdf_conf.xml, made with the defaults) is not. The files keep what they held.
TEST_F(DravikWithOrsel, FailedWritesAtUnloadAreTold) {
  const std::string main = "<global_configure m_scale=\"2\"/>\r\n";
  const std::string keymap = "<keymap_manager m_bstart=\"1\" keymap_item_count=\"0\"/>";
  WriteFile(folder_ / "global_configure.xml", main);
  WriteFile(folder_ / "keymap_configure.xml", keymap);
  Start();
  EXPECT_EQ(MessagesNaming("无法写入"), 0);
  // A key-map item added in the editor.
  ASSERT_TRUE(host::Activate(host::NewModel("DRW0001", KIT_MDL_DRAWING)));
  for (const std::vector<std::string>& action : std::vector<std::vector<std::string>>{
           {"set_text", "IDC_KEYMAP_NAME", "FULL_KEY"}, {"click", "IDC_KEYMAP_CAPTURE"}})
    win::user::Queue(win::user::Dialog("IDD_KEYMAP", action[0], {action.begin() + 1, action.end()}));
  win::user::Queue(win::user::Key('J'));
  win::user::Queue(win::user::Advance(100));
  win::user::Queue(win::user::Dialog("IDD_KEYMAP", "click", {"IDC_KEYMAP_ADD"}));
  win::user::Queue(win::user::Dialog("IDD_KEYMAP", "click", {"IDCANCEL"}));
  int result = -1;
  ASSERT_EQ(host::RunCommand("USER_MAP_KEY", &result), host::RunStatus::kRan);
  EXPECT_TRUE(win::user::Pending().empty());
  {
    test_support::WriteLimit full(32);  // no file of more than 32 bytes can be written
    StopAndUnload();
  }
  EXPECT_EQ(MessagesNaming("keymap_configure.xml无法写入（File too large），所做的更改未保存"), 1);
  for (const char* name : {"global_configure.xml", "pdf\\pdf_conf.xml"}) EXPECT_EQ(MessagesNaming(name), 0) << name;
  EXPECT_EQ(ReadFile(folder_ / "global_configure.xml"), main);
  EXPECT_EQ(ReadFile(folder_ / "keymap_configure.xml"), keymap);
  EXPECT_FALSE(fs::exists(folder_ / "pdf" / "pdf_conf.xml"));
  EXPECT_TRUE(win::user::Records("msgbox").empty());
}

}  // namespace
