// global_configure.xml: defaults, the reading rules, the writer's bytes, and the unload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/session.h"
#include "settings/global_configure.h"
#include "settings/settings_file.h"
#include "test_support/at_once.h"
#include "test_support/files.h"
#include "test_support/lock_stalls.h"
#include "test_support/write_limit.h"
#include "win/debug.h"
#include "xml/xml_values.h"
#include "win/user.h"

namespace fs = std::filesystem;

namespace {
std::string g_folder;  // the add-in folder, with its trailing '/'
}

CString GetTextFolder() { return CString(g_folder.c_str()); }

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

const std::string kGolden = ReadFile(fs::path(TEST_FIXTURE_DIR) / "golden/global_configure_defaults.xml");

bool Traced(const std::string& text) {
  for (const auto& t : win::DebugTraces())
    if (t == text) return true;
  return false;
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Reset();
    std::string tmpl = (fs::temp_directory_path() / "settings.XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    g_folder = dir_.string() + "/";
    InitGlobalConfigure();
    sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit = sym_def::pro_bom_pos_refit();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File() const { return dir_ / "global_configure.xml"; }
  void Read(const std::string& bytes) {
    WriteFile(File(), bytes);
    ReadGlobalConfigure();
  }

  fs::path dir_;
};

TEST_F(Settings, DefaultsAreWrittenByteForByte) {
  WriteGlobalConfigure();
  EXPECT_EQ(ReadFile(File()), kGolden);
}

TEST_F(Settings, RootAloneLeavesEverythingElseAtDefaults) {
  Read("<global_configure m_scale=\"2\"/>");
  EXPECT_EQ(g_global_configure.m_scale, 2.0);
  EXPECT_TRUE(GlobalConfigureFileRead());  // the files read after it follow
  WriteGlobalConfigure();
  EXPECT_EQ(ReadFile(File()), "<global_configure m_scale=\"2\"/>");  // nothing changed: left as it is
  g_global_configure.m_bom_scale = 2.5;
  WriteGlobalConfigure();
  std::string expected = kGolden;
  expected.replace(expected.find("m_scale=\"1.000000\""), 18, "m_scale=\"2.000000\"");
  expected.replace(expected.find("m_bom_scale=\"1.000000\""), 22, "m_bom_scale=\"2.500000\"");
  EXPECT_EQ(ReadFile(File()), expected);
}

// The symbol size (m_scale, a hundredth to a hundred) and the weld dialog's interface scale
// (m_ui_scale, 0 to 100) reach a drawing and the dialog's painting: a value outside its range
// takes its default, and the file keeps the text it held while the session leaves the field: an
// idle session writes nothing, one that changes another field writes it back as it was, one that
// sets the field writes its own value.
TEST_F(Settings, SymbolSizesOutsideTheirRangesTakeTheirDefaultsAndTheFileKeepsThem) {
  struct Case {
    const char* name;
    const char* text;
    double read;  // the value in force
    bool kept;    // written back as the file held it (else in the writer's form)
  };
  const Case cases[] = {
      {"m_scale", "2", 2.0, false},           {"m_scale", "0.01", 0.01, false},
      {"m_scale", "100", 100.0, false},       {"m_scale", "100.5", 1.0, true},
      {"m_scale", "0.009", 1.0, true},        {"m_scale", "0", 1.0, true},
      {"m_scale", "-2", 1.0, true},           {"m_scale", "1e308", 1.0, true},
      {"m_scale", "1e999", 1.0, true},        {"m_scale", "nan", 1.0, true},
      {"m_scale", "abc", 1.0, true},          {"m_ui_scale[0]", "abc", 0.0, false},
      {"m_ui_scale[0]", "100", 100.0, false}, {"m_ui_scale[1]", "1e300", 1.0, true},
      {"m_ui_scale[1]", "-0.5", 1.0, true},   {"m_ui_scale[1]", "inf", 1.0, true},
  };
  auto value = [](const std::string& name) {
    const global_configure& g = g_global_configure;
    return name == "m_scale" ? g.m_scale : name == "m_ui_scale[0]" ? g.m_ui_scale[0] : g.m_ui_scale[1];
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.text);
    const std::string file = std::string("<global_configure ") + c.name + "=\"" + c.text + "\"/>\r\n";
    InitGlobalConfigure();
    Read(file);
    EXPECT_EQ(value(c.name), c.read);
    WriteGlobalConfigure();
    EXPECT_EQ(ReadFile(File()), file);  // an idle session

    g_global_configure.m_bom_scale = 2.5;
    WriteGlobalConfigure();
    const std::string written = ReadFile(File());
    const std::string attribute = std::string(" ") + c.name + "=\"";
    EXPECT_NE(written.find(attribute + (c.kept ? std::string(c.text) : std::string(XmlRealText(c.read))) + "\""),
              std::string::npos)
        << written;
    InitGlobalConfigure();
    ReadGlobalConfigure();
    EXPECT_EQ(value(c.name), c.read);  // and so again at the next start-up

    (c.name == std::string("m_scale") ? g_global_configure.m_scale : g_global_configure.m_ui_scale[1]) = 3;
    if (c.name == std::string("m_ui_scale[0]")) g_global_configure.m_ui_scale[0] = 3;
    WriteGlobalConfigure();
    EXPECT_NE(ReadFile(File()).find(attribute + "3.000000\""), std::string::npos) << ReadFile(File());
  }
  // A size another session set meanwhile stands: this session did not change the field it took
  // the default for, so only its own change goes onto the other's file.
  InitGlobalConfigure();
  Read("<global_configure m_scale=\"1e308\"/>\r\n");
  WriteFile(File(), "<global_configure m_scale=\"3\" m_bom_scale=\"1\"/>\r\n");
  g_global_configure.m_bom_scale = 2.5;
  WriteGlobalConfigure();
  const std::string merged = ReadFile(File());
  EXPECT_NE(merged.find(" m_scale=\"3\" "), std::string::npos) << merged;
  EXPECT_NE(merged.find(" m_bom_scale=\"2.500000\" "), std::string::npos) << merged;
}

TEST_F(Settings, MissingAttributesFollowTheirSection) {
  Read(
      "<global_configure m_ui_scale[0]=\"abc\" m_ui_scale[1]=\" 2.5x\" m_sym_font=\"\" m_offset_count=\"\" "
      "m_init_str=\"条码&amp;1\">\r\n"
      "<srf_mk_data_configure cr_str=\"255\"/>\r\n"
      "<geom_tor_configure/>\r\n"
      "<note_configure m_count_max=\"7\"/>\r\n"
      "<center_line_configure/>\r\n"
      "<dim_config pre=\"M\"/>\r\n"
      "<dim_config up=\"0.5\"/>\r\n"
      "<arrow_configure caption=\"\"/>\r\n"
      "<gc_hole_shaft_conf hole_cur=\"H7\"/>\r\n"
      "<mdl_record_conf m_dpi=\"300dpi\"/>\r\n"
      "</global_configure>\r\n");
  const global_configure& g = g_global_configure;
  EXPECT_EQ(g.m_ui_scale[0], 0.0);  // not empty: read as atof
  EXPECT_EQ(g.m_ui_scale[1], 2.5);
  EXPECT_EQ(g.m_sym_font, "font");  // empty root attribute keeps its value
  EXPECT_EQ(g.m_offset_count, 1);
  EXPECT_EQ(g.m_init_str, "条码&1");
  // srf_mk_data_configure: a missing attribute reads as 0.
  EXPECT_EQ(g.m_srf_mk_data_configure.cr_str, 255);
  EXPECT_EQ(g.m_srf_mk_data_configure.cr_line, 0);
  EXPECT_EQ(g.m_srf_mk_data_configure.symbol_size, 0.0);
  // geom_tor_configure: style and colour read as 0, the others keep theirs.
  EXPECT_EQ(g.m_geom_tor_configure.m_style, 0);
  EXPECT_EQ(g.m_geom_tor_configure.m_cr_line, 0);
  EXPECT_EQ(g.m_geom_tor_configure.m_leader_side, 0);
  EXPECT_EQ(g.m_geom_tor_configure.m_scale, 1.0);
  // note, centre line, arrow, hole/shaft, record: missing attributes keep their values.
  EXPECT_EQ(g.m_note_configure.m_count_max, 7);
  EXPECT_EQ(g.m_note_configure.m_cr, 16711680);
  EXPECT_EQ(g.m_center_line_configure.line_style, 1);
  EXPECT_EQ(g.m_arrow_configure.caption, "arrow");
  EXPECT_EQ(g.m_arrow_configure.dir, 3);
  EXPECT_EQ(g.m_gc_hole_shaft_conf.hole_cur, "H7");
  EXPECT_EQ(g.m_mdl_record_conf.m_dpi, 300);
  EXPECT_EQ(g.m_mdl_record_conf.m_output_dir, "c:\\");
  // dim_config: 0 or empty, the first element filling the first record.
  EXPECT_EQ(g.m_dim_config[0].pre, "M");
  EXPECT_EQ(g.m_dim_config[0].up, 0.0);
  EXPECT_EQ(g.m_dim_config[0].low, 0.0);
  EXPECT_EQ(g.m_dim_config[1].tor_style, 0);
  EXPECT_EQ(g.m_dim_config[1].up, 0.5);
}

TEST_F(Settings, SectionsAreFoundInOrderOnly) {
  Read(
      "<global_configure>\r\n"
      "<dim_config pre=\"early\"/>\r\n"
      "<dim_config pre=\"early\"/>\r\n"
      "<srf_mk_data_configure cr_str=\"1\"/>\r\n"
      "<note_configure m_count_max=\"9\"/>\r\n"
      "<arrow_configure dir=\"1\"/>\r\n"
      "</global_configure>\r\n");
  const global_configure& g = g_global_configure;
  EXPECT_EQ(g.m_dim_config[0].pre, "");
  EXPECT_EQ(g.m_dim_config[0].up, 0.01);
  EXPECT_EQ(g.m_dim_config[1].tor_style, 1);
  EXPECT_EQ(g.m_srf_mk_data_configure.cr_str, 1);
  EXPECT_EQ(g.m_geom_tor_configure.m_style, 1);  // missing section: defaults
  EXPECT_EQ(g.m_note_configure.m_count_max, 9);
  EXPECT_EQ(g.m_arrow_configure.dir, 1);
}

TEST_F(Settings, ChangedValuesSurviveAWriteAndARead) {
  global_configure& g = g_global_configure;
  g.m_ui_scale[1] = 1.25;
  g.m_sym_font = (std::string(150, 'x') + "仿宋" + std::string(150, 'y')).c_str();  // longer than 199 bytes
  g.m_init_str = "条码";
  g.m_codestyle = 3;
  g.m_rato = 0.5;
  g.m_height_configure.caption = "a\"b<c>&'d";
  sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_r = 55.5;
  g.m_srf_mk_data_configure.right_top_str_down_offset[1] = -2.25;
  g.m_geom_tor_configure.m_leader_side = 1;
  g.m_note_configure.m_cr = 255;
  g.m_center_line_configure.m_divide_clockwise = 1;
  g.m_dim_config[1].user_val = "±0.1";
  g.m_arrow_configure.caption = "箭头";
  g.m_gc_hole_shaft_conf.baseshaft_cur = "h6";
  g.m_mdl_record_conf.m_output_dir = ("d:\\" + std::string(300, 'z') + "\\图纸\\").c_str();
  const global_configure saved = g;
  WriteGlobalConfigure();
  std::string first = ReadFile(File());

  InitGlobalConfigure();
  sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit = sym_def::pro_bom_pos_refit();
  ReadGlobalConfigure();
  EXPECT_EQ(g.m_ui_scale[1], saved.m_ui_scale[1]);
  EXPECT_EQ(g.m_sym_font, saved.m_sym_font);
  EXPECT_EQ(g.m_init_str, saved.m_init_str);
  EXPECT_EQ(g.m_codestyle, 3);
  EXPECT_EQ(g.m_rato, 0.5);
  EXPECT_EQ(g.m_height_configure.caption, saved.m_height_configure.caption);
  EXPECT_EQ(sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_r, 55.5);
  EXPECT_EQ(g.m_srf_mk_data_configure.right_top_str_down_offset[1], -2.25);
  EXPECT_EQ(g.m_geom_tor_configure.m_leader_side, 1);
  EXPECT_EQ(g.m_note_configure.m_cr, 255);
  EXPECT_EQ(g.m_center_line_configure.m_divide_clockwise, 1);
  EXPECT_EQ(g.m_dim_config[1].user_val, saved.m_dim_config[1].user_val);
  EXPECT_EQ(g.m_arrow_configure.caption, saved.m_arrow_configure.caption);
  EXPECT_EQ(g.m_gc_hole_shaft_conf.baseshaft_cur, "h6");
  EXPECT_EQ(g.m_mdl_record_conf.m_output_dir, saved.m_mdl_record_conf.m_output_dir);
  WriteGlobalConfigure();
  EXPECT_EQ(ReadFile(File()), first);
}

TEST_F(Settings, MissingFileKeepsDefaultsAndUnloadWritesThem) {
  ReadGlobalConfigure();
  EXPECT_TRUE(win::DebugTraces().empty());
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_FALSE(GlobalConfigureFileRead());
  SaveAndFreeGlobalConfigure();
  EXPECT_EQ(ReadFile(File()), kGolden);
  EXPECT_FALSE(fs::exists(dir_ / "global_configure.xml.bak"));
  EXPECT_TRUE(win::user::Records("msgbox").empty());  // Orsel absent: quiet
}

TEST_F(Settings, NothingIsWrittenWhenStartUpNeverRead) {
  g_global_configure.m_scale = 3.0;
  SaveAndFreeGlobalConfigure();
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(g_global_configure.m_scale, 1.0);
}

TEST_F(Settings, BrokenFileIsKeptAsBackup) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* trace;
  } cases[] = {
      {"not well formed", "<global_configure m_scale=\"2\">\r\n<note_configure>\r\n",
       "Geom_Toler_data:open xlm file failed"},
      {"empty", "", "Geom_Toler_data:open xlm file failed"},
      {"another root", "<Geom_Tolerancing m_scale=\"2\"/>", "cant find elem 'Geom_Tolerancing' "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::ClearDebugTraces();
    fs::remove(dir_ / "global_configure.xml.bak");
    InitGlobalConfigure();
    Read(c.bytes);
    EXPECT_TRUE(Traced(c.trace));
    EXPECT_FALSE(GlobalConfigureFileRead());
    EXPECT_EQ(g_global_configure.m_scale, 1.0);
    SaveAndFreeGlobalConfigure();
    EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.bak"), c.bytes);
    EXPECT_EQ(ReadFile(File()), kGolden);
  }
}

// Numbers that are not finite neither come in from the file nor go out to it from the session; the
// symbol size the session took its default for instead stays in the file as it was.
TEST_F(Settings, NumbersThatAreNotFiniteAreNeitherReadNorWritten) {
  Read(
      "<global_configure m_rato=\"inf\" m_sym_height=\"1e999\" m_scale=\"nan\" m_bom_scale=\"-1e999\">\r\n"
      "<srf_mk_data_configure symbol_size=\"inf\"/>\r\n<center_line_configure wide=\"nan\"/>\r\n"
      "</global_configure>\r\n");
  const global_configure& g = g_global_configure;
  EXPECT_EQ(g.m_rato, 0.0);
  EXPECT_EQ(g.m_sym_height, 0.0);
  EXPECT_EQ(g.m_scale, 1.0);
  EXPECT_EQ(g.m_bom_scale, 1.0);
  EXPECT_EQ(g.m_srf_mk_data_configure.symbol_size, 0.0);  // a missing attribute of its section
  EXPECT_EQ(g.m_center_line_configure.wide, 0.0);
  g_global_configure.m_rato = HUGE_VAL;
  g_global_configure.m_sym_height = std::nan("");
  WriteGlobalConfigure();
  const std::string written = ReadFile(File());
  for (const char* bad : {"inf", "m_rato=", "m_sym_height="}) EXPECT_EQ(written.find(bad), std::string::npos) << bad;
  EXPECT_NE(written.find(" m_scale=\"nan\" "), std::string::npos) << written;
  EXPECT_EQ(written.find("nan"), written.rfind("nan")) << written;
  InitGlobalConfigure();
  ReadGlobalConfigure();
  EXPECT_EQ(g_global_configure.m_rato, 0.0);
  EXPECT_EQ(g_global_configure.m_scale, 1.0);
}

// A NUL byte before an attribute's quote (caption=\0""): the value reads as empty, so the default
// stays; the file is left while nothing changes, and settles at its first write instead of changing
// at every start-up.
TEST_F(Settings, NulBeforeAnAttributesQuoteSettlesAtTheFirstWrite) {
  const std::string input =
      ReadFile(fs::path(SUITE_SOURCE_DIR) / "fuzz/corpus/settings/settings_nul_before_attribute_quote.xml");
  Read(input);
  ASSERT_TRUE(GlobalConfigureFileRead());
  EXPECT_EQ(g_global_configure.m_arrow_configure.caption, "arrow");
  EXPECT_EQ(g_global_configure.m_arrow_configure.caption.GetLength(), 5);
  WriteGlobalConfigure();
  EXPECT_EQ(ReadFile(File()), input);
  g_global_configure.m_bom_scale = 2.5;
  WriteGlobalConfigure();
  const std::string once = ReadFile(File());
  std::string expected = kGolden;
  expected.replace(expected.find("m_bom_scale=\"1.000000\""), 22, "m_bom_scale=\"2.500000\"");
  EXPECT_EQ(once, expected);
  InitGlobalConfigure();
  ReadGlobalConfigure();
  WriteGlobalConfigure();
  EXPECT_EQ(ReadFile(File()), once);
}

}  // namespace

namespace {

// Another session on the same folder: the unload writes only what this session changed, and a
// session that changed nothing leaves what another one wrote meanwhile.
TEST_F(Settings, UnloadWritesOnlyWhatThisSessionChanged) {
  const std::string other = "<global_configure m_rato=\"7.000000\"/>\r\n";  // written by another session
  const std::string other_form = "<global_configure m_scale=\"1\"/>";
  struct Case {
    const char* what;
    const std::string* before;  // the file at start-up (null: none)
    bool other_writes;          // another session writes `other` before this one unloads
    bool change;                // this session changes a value
    const char* after;          // "other", "before", "golden" (the defaults) or "changed"
  };
  const Case cases[] = {
      {"as written, nothing changed, another session wrote", &kGolden, true, false, "other"},
      {"no file, nothing changed, another session made one", nullptr, true, false, "other"},
      {"another form, nothing changed, another session wrote", &other_form, true, false, "other"},
      {"no file, nothing changed, nobody else", nullptr, false, false, "golden"},
      {"another form, nothing changed, nobody else: left in its form", &other_form, false, false, "before"},
      {"a value changed, another session wrote", &kGolden, true, true, "changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitGlobalConfigure();
    fs::remove(File());
    if (c.before) WriteFile(File(), *c.before);
    ReadGlobalConfigure();
    if (c.other_writes) WriteFile(File(), other);
    if (c.change) g_global_configure.m_bom_scale = 2.5;
    SaveAndFreeGlobalConfigure();
    const std::string after = ReadFile(File());
    if (std::string(c.after) == "other") {
      EXPECT_EQ(after, other);
    } else if (std::string(c.after) == "before") {
      EXPECT_EQ(after, *c.before);
    } else if (std::string(c.after) == "golden") {
      EXPECT_EQ(after, kGolden);
    } else {
      // Put onto what the other session wrote.
      EXPECT_NE(after.find(" m_bom_scale=\"2.500000\""), std::string::npos) << after;
      EXPECT_NE(after.find(" m_rato=\"7.000000\""), std::string::npos) << after;
    }
  }
}

// pdf\pdf_conf.xml at unload, when this session's record differs from what it read (the merge
// road's write failed) and another session wrote the file since: the output path goes onto the
// other's file, whose paper and sheet list stay; the sheet list is one item.
TEST_F(Settings, PdfMergeRecordGoesOntoWhatAnotherSessionWrote) {
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", dir_ / "Orsel64_v120.dll");
  fs::create_directories(dir_ / "pdf");
  const fs::path pdf = dir_ / "pdf" / "pdf_conf.xml";
  auto conf = [&](const char* output, const char* paper, const char* papers) {
    return std::string("<pdf_configure m_output_path=\"") + output + "\" m_paper_size=\"" + paper +
           "\" m_configure_path=\"" + g_folder +
           "pdf\\pdf_conf.xml\" m_bPaperExtend=\"0\" "
           "m_side_width=\"10.000000\" m_paper_deta=\"10.000000\">\r\n<papers " +
           papers + "/>\r\n</pdf_configure>\r\n";
  };
  WriteFile(File(), "<global_configure m_scale=\"2\"/>\r\n");
  WriteFile(pdf, conf("c:\\o.pdf", "A0", "paper_size=\"1\" file_path0=\"1.pdf\""));
  ReadGlobalConfigure();
  ASSERT_EQ(g_global_configure.m_pdf_configure.m_file_paths.size(), 1u);
  g_global_configure.m_pdf_configure.m_output_path = "d:\\mine.pdf";
  WriteFile(pdf, conf("c:\\o.pdf", "A3", "paper_size=\"2\" file_path0=\"x.pdf\" file_path1=\"y.pdf\""));
  WriteGlobalConfigure();
  EXPECT_EQ(ReadFile(pdf), conf("d:\\mine.pdf", "A3", "paper_size=\"2\" file_path0=\"x.pdf\" file_path1=\"y.pdf\""));
}

// pdf\pdf_conf.xml, written through Orsel, that cannot be written at unload: told with the
// system's reason, as the file layer logged it.
TEST_F(Settings, AFailedPdfMergeWriteIsToldWithTheSystemsReason) {
  // The message area takes texts through the message file of a registered add-in.
  const fs::path messages = dir_ / "messages";
  WriteFile(messages / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
  ASSERT_GE(host::RegisterAddin("shell_settings_pdf_reason", messages.string()), 1);
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", dir_ / "Orsel64_v120.dll");
  WriteFile(File(), "<global_configure/>\r\n");
  WriteFile(dir_ / "pdf" / "pdf_conf.xml", "<pdf_configure m_output_path=\"c:\\o.pdf\"/>\r\n");
  ReadGlobalConfigure();
  g_global_configure.m_pdf_configure.m_output_path = "d:\\mine.pdf";
  const std::size_t seen = host::MessageHistory().size();
  {
    test_support::WriteLimit full(16);
    WriteGlobalConfigure();
  }
  const std::vector<std::string> history = host::MessageHistory();
  const std::vector<std::string> told(history.begin() + static_cast<std::ptrdiff_t>(seen), history.end());
  EXPECT_EQ(told, std::vector<std::string>{"pdf\\pdf_conf.xml无法写入（File too large），所做的更改未保存"});
  EXPECT_EQ(ReadFile(dir_ / "pdf" / "pdf_conf.xml"), "<pdf_configure m_output_path=\"c:\\o.pdf\"/>\r\n");
}

// Where the PDF-merge settings' lock cannot be had (another session holds it past the wait), at
// unload and on the merge road: the file is not written, this session's settings are kept beside
// it, each time under a name of their own, and that is told, naming the lock file.
TEST_F(Settings, PdfMergeSettingsThatCannotHaveTheLockAreKeptBeside) {
  const fs::path messages = dir_ / "messages";
  WriteFile(messages / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
  ASSERT_GE(host::RegisterAddin("shell_settings_pdf_lock", messages.string()), 1);
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", dir_ / "Orsel64_v120.dll");
  WriteFile(File(), "<global_configure/>\r\n");
  const fs::path pdf = dir_ / "pdf" / "pdf_conf.xml";
  const std::string other = "<pdf_configure m_output_path=\"c:\\o.pdf\"/>\r\n";
  WriteFile(pdf, other);
  ReadGlobalConfigure();
  g_global_configure.m_pdf_configure.m_output_path = "d:\\mine.pdf";
  const std::size_t seen = host::MessageHistory().size();
  bool saved = true;
  {
    const test_support::ShortLockWait wait(20);
    const win::FileLock held(pdf.string().c_str());
    ASSERT_TRUE(held.held());
    WriteGlobalConfigure();
    saved = SavePdfConf();
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(pdf), other);
  const std::vector<std::string> history = host::MessageHistory();
  const std::vector<std::string> told(history.begin() + static_cast<std::ptrdiff_t>(seen), history.end());
  const std::string lock = "pdf\\pdf_conf.xml未能锁定（锁文件" + (dir_ / "pdf" / ".pdf_conf.xml.lock").string() +
                           "被另一会话占用超过0.02秒），本会话的更改未写入该文件，已另存为";
  EXPECT_EQ(told, (std::vector<std::string>{lock + "pdf\\pdf_conf.xml.unsaved", lock + "pdf\\pdf_conf.xml.unsaved2"}));
  for (const char* kept : {"pdf_conf.xml.unsaved", "pdf_conf.xml.unsaved2"})
    EXPECT_NE(ReadFile(dir_ / "pdf" / kept).find("m_output_path=\"d:\\mine.pdf\""), std::string::npos) << kept;
  // Once the lock can be had, the settings are written.
  WriteGlobalConfigure();
  EXPECT_NE(ReadFile(pdf).find("m_output_path=\"d:\\mine.pdf\""), std::string::npos);
}

// A file set aside never replaces an earlier copy; a file that is a symbolic link is copied
// aside, and the link stays and is written through.
TEST_F(Settings, EverySetAsideCopyIsKeptAndLinksStay) {
  const std::string first = "<global_configure m_scale=\"2\">", second = "<Geom_Tolerancing/>";
  Read(first);
  SaveAndFreeGlobalConfigure();
  Read(second);
  SaveAndFreeGlobalConfigure();
  EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.bak"), first);
  EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.bak2"), second);
  EXPECT_EQ(ReadFile(File()), kGolden);

  fs::remove(File());
  const fs::path target = dir_ / "shared" / "settings.xml";
  fs::create_directories(target.parent_path());
  WriteFile(target, "not a settings file");
  fs::create_symlink(target, File());
  InitGlobalConfigure();
  ReadGlobalConfigure();
  SaveAndFreeGlobalConfigure();
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadFile(target), kGolden);
  EXPECT_FALSE(fs::is_symlink(dir_ / "global_configure.xml.bak3"));
  EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.bak3"), "not a settings file");
}

// Sessions setting aside the same file at once (here six processes, each putting a file of its
// own in place and setting it aside, again and again): every copy set aside keeps a name of its
// own, none replaces another.
TEST_F(Settings, SessionsSettingAsideAtOnceKeepEveryCopy) {
  constexpr int kSessions = 6, kRounds = 25;
  const CString path((dir_.string() + "/s.xml").c_str());
  const std::vector<int> statuses = test_support::RunAtOnce(kSessions, [&](int i) {
    int kept = 0;
    for (int round = 0; round < kRounds; ++round) {
      const std::string mine = dir_.string() + "/mine" + std::to_string(i);
      WriteFile(mine, "session " + std::to_string(i) + " round " + std::to_string(round));
      if (std::rename(mine.c_str(), static_cast<const char*>(path)) != 0) return 255;
      kept += KeepAsBackup(path) ? 1 : 0;  // false: another session moved the file first
    }
    return kept;
  });
  int kept = 0;
  for (int status : statuses) {
    ASSERT_GE(status, 0);
    ASSERT_LE(status, kRounds);
    kept += status;
  }
  std::set<std::string> copies;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    if (e.path().filename().string().rfind("s.xml.bak", 0) != 0) continue;
    ++files;
    copies.insert(ReadFile(e.path()));
  }
  EXPECT_GT(kept, 0);
  EXPECT_EQ(files, kept);
  EXPECT_EQ(static_cast<int>(copies.size()), kept);
}

}  // namespace
