// Tessin beside Dravik: its registrations, its menus with their own message files, the access
// answers of its commands, and its settings file read at start-up and written at teardown.
#include <sys/stat.h>

#include "tessin_fixture.h"
#include "test_support/command.h"

namespace {

std::vector<std::string> TessinRegistrations() {
  std::vector<std::string> out = {"ProMessageClear", "ProMenubarMenuAdd MIAN_MENU -MIAN_MENU Utilities 0 qr_code.txt",
                                  "ProMenubarMenuAdd SEL_SMART -SEL_SMART Utilities 0 smart_select.txt"};
  struct Row {
    const char *menu, *name, *neighbour, *icon;
  };
  const Row rows[] = {{"MIAN_MENU", "QR_CODE", "", "qr_code.png"},
                      {"SEL_SMART", "SEL_REVERSE", "", "sel_rev.png"},
                      {"SEL_SMART", "SEL_PARENT", "SEL_REVERSE", "sel_parent.png"},
                      {"SEL_SMART", "SEL_CHILDREN", "SEL_PARENT", "sel_children.png"},
                      {"SEL_SMART", "SEL_REVERSE_HIDE", "SEL_CHILDREN", "sel_rev_hide.png"}};
  for (const Row& r : rows) {
    const std::string name = r.name, key = "-" + name;
    out.push_back("ProCmdActionAdd " + name + " 5 access 1 1");
    out.push_back(std::string("ProMenubarmenuPushbuttonAdd ") + r.menu + " " + name + " " + key + " " + key + " " +
                  r.neighbour + " 1 qr_code.txt");
    out.push_back("ProCmdIconSet " + name + " " + r.icon);
    out.push_back("ProCmdDesignate " + name + " " + key + " " + key + " " + key + " qr_code.txt");
  }
  return out;
}

TEST_F(TessinSession, BothAddinsStandInOneSessionWithTheirOwnMenusAndTexts) {
  StartBoth();
  const std::vector<std::string> log = host::CallLog();
  const std::vector<std::string> expected = TessinRegistrations();
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(expected.size()), log.end()), expected);
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();  // every icon found

  EXPECT_EQ(host::MenuBar(), (std::vector<std::string>{"File", "Edit", "View", "QUILLBAR", "MIAN_MENU", "SEL_SMART",
                                                       "Utilities", "Window", "Help"}));
  host::Menu qr, sel, quill;
  ASSERT_TRUE(host::FindMenu("MIAN_MENU", &qr));
  ASSERT_TRUE(host::FindMenu("SEL_SMART", &sel));
  ASSERT_TRUE(host::FindMenu("QUILLBAR", &quill));
  EXPECT_EQ(qr.label, "二维码");
  EXPECT_EQ(sel.label, "智能选取");    // from smart_select.txt
  EXPECT_EQ(quill.label, "绘图工具");  // Dravik's own file
  ASSERT_EQ(qr.buttons.size(), 1u);
  EXPECT_EQ(qr.buttons[0].label, "生成二维码");
  std::vector<std::string> names, labels;
  for (const auto& b : sel.buttons) {
    names.push_back(b.name);
    labels.push_back(b.label);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SEL_REVERSE", "SEL_PARENT", "SEL_CHILDREN", "SEL_REVERSE_HIDE"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"反选", "选取父对象", "选取子对象", "反选隐藏"}));
  EXPECT_EQ(host::AddinFolder(tessin_addin_).back(), '\\');
}

TEST_F(TessinSession, QrInDrawingsOnlySelectionsInAssembliesOnly) {
  StartBoth();
  const std::vector<std::string> sel = {"SEL_REVERSE", "SEL_PARENT", "SEL_CHILDREN", "SEL_REVERSE_HIDE"};
  struct Case {
    int type;  // 0: no model
    int qr, selection;
  };
  const Case cases[] = {{0, 1, 1}, {KIT_MDL_DRAWING, 3, 1}, {KIT_MDL_PART, 1, 1}, {KIT_MDL_ASSEMBLY, 1, 3}};
  for (const Case& c : cases) {
    host::CloseWindows();
    if (c.type) host::Activate(host::NewModel("M" + std::to_string(c.type), c.type));
    EXPECT_EQ(host::CommandAccess("QR_CODE"), c.qr) << c.type;
    for (const std::string& name : sel) EXPECT_EQ(host::CommandAccess(name), c.selection) << c.type << " " << name;
  }
}

// xmllint on the written file, read as GBK (the file carries no declaration).
int XmlLint(const fs::path& file) {
  return test_support::RunCommand("iconv -f GBK -t UTF-8 " + test_support::ShellQuote(file.string()) +
                                  " | xmllint --noout -")
      .exit_code;
}

std::string SettingsText(const std::string& dot, const std::string& size, const std::string& use,
                         const std::string& caption, const std::string& param) {
  return "<global_configure>\r\n<tessin m_qr_dot_size=\"" + dot + "\" m_qr_size=\"" + size + "\" m_qr_use_param=\"" +
         use + "\" m_qr_caption=\"" + caption + "\" m_qr_param_name=\"" + param + "\"/>\r\n</global_configure>\r\n";
}

TEST_F(TessinSession, SettingsAreWrittenAtTeardown) {
  StartBoth();
  ASSERT_FALSE(fs::exists(SettingsFile()));
  StopTessin();
  EXPECT_EQ(test_support::ReadFile(SettingsFile()), SettingsText("0.500000", "10.000000", "0", "Tessin 二维码", ""));
  EXPECT_EQ(XmlLint(SettingsFile()), 0);
}

// A file read at start-up: one that holds Tessin's settings is left at teardown as it is, whatever
// of it could serve (nothing was changed); one that holds none is set aside and what is in force
// written.
TEST_F(TessinSession, SettingsReadAtStartUpKeepWhatCannotServe) {
  struct Case {
    std::string file, written;
  };
  const Case cases[] = {
      {SettingsText("1.25", "25.5", "1", "图号", "DRAWING_NO"),
       SettingsText("1.25", "25.5", "1", "图号", "DRAWING_NO")},
      // Empty attributes and sizes not above zero leave the defaults.
      {SettingsText("0", "-3", "", "", ""), SettingsText("0", "-3", "", "", "")},
      // Sizes that are not finite too, and sizes outside their ranges.
      {SettingsText("inf", "1e999", "1", "", ""), SettingsText("inf", "1e999", "1", "", "")},
      {SettingsText("1e308", "1e308", "", "", ""), SettingsText("1e308", "1e308", "", "", "")},
      {SettingsText("1e-300", "0.5", "", "", ""), SettingsText("1e-300", "0.5", "", "", "")},
      {"<global_configure><other m_qr_size=\"20\"/></global_configure>",
       SettingsText("0.500000", "10.000000", "0", "Tessin 二维码", "")},
      {"<global_configure><tessin m_qr_size=\"20\"", SettingsText("0.500000", "10.000000", "0", "Tessin 二维码", "")},
  };
  for (const Case& c : cases) {
    host::ResetSession();
    test_support::WriteFile(SettingsFile(), c.file);
    StartBoth();
    StopTessin();
    EXPECT_EQ(test_support::ReadFile(SettingsFile()), c.written) << c.file;
  }
}

// The file's inode: a write puts a new file in place.
ino_t Inode(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

int MessagesNaming(const std::string& text) {
  int n = 0;
  for (const std::string& line : host::MessageHistory()) n += line.find(text) != std::string::npos;
  return n;
}

// At teardown the file is written only when that changes it: a session that read it and changed
// nothing leaves it, also when another session wrote it meanwhile.
TEST_F(TessinSession, SettingsAreWrittenOnlyWhenThatChangesTheFile) {
  const std::string mine = SettingsText("0.800000", "30.000000", "1", "图号", "DRAWING_NO");
  const std::string other = SettingsText("0.500000", "44.000000", "0", "另一个会话", "");
  const std::string defaults = SettingsText("0.500000", "10.000000", "0", "Tessin 二维码", "");
  struct Case {
    const char* label;
    std::string at_start;   // empty: no file
    std::string meanwhile;  // what another session writes while this one runs; empty: nothing
    std::string after;
    bool rewritten;
  };
  const Case cases[] = {
      {"read and unchanged", mine, "", mine, false},
      {"another session wrote it", mine, other, other, false},
      {"another session made it", "", other, other, false},
      {"no file", "", "", defaults, true},
      {"the same values in another form", SettingsText("0.8", "30", "1", "图号", "DRAWING_NO"), "",
       SettingsText("0.8", "30", "1", "图号", "DRAWING_NO"), false},
  };
  for (const Case& c : cases) {
    host::ResetSession();
    fs::remove(SettingsFile());
    if (!c.at_start.empty()) test_support::WriteFile(SettingsFile(), c.at_start);
    StartBoth();
    if (!c.meanwhile.empty()) test_support::WriteFile(SettingsFile(), c.meanwhile);
    const ino_t before = Inode(SettingsFile());
    StopTessin();
    EXPECT_EQ(test_support::ReadFile(SettingsFile()), c.after) << c.label;
    EXPECT_EQ(Inode(SettingsFile()) != before, c.rewritten) << c.label;
    EXPECT_EQ(MessagesNaming("global_configure_other.xml"), 0) << c.label;
  }
}

// A file that is there but holds no settings of Tessin is told at start-up and set aside before
// the settings are written over it, under a name of its own: no earlier copy is replaced. A
// symbolic link stays, its bytes are copied aside and the rewrite goes through it.
TEST_F(TessinSession, AFileWithoutSettingsIsSetAsideAndEveryCopyKept) {
  const std::string defaults = SettingsText("0.500000", "10.000000", "0", "Tessin 二维码", "");
  const fs::path elsewhere = folder_.parent_path() / "shared_settings.xml";
  struct Case {
    std::string file;
    const char* backup;
    bool link;
  };
  const Case cases[] = {
      {"<global_configure><tessin m_qr_size=\"20\"", ".bak", false},
      {"", ".bak2", false},
      {"<qr_settings><tessin m_qr_size=\"20\"/></qr_settings>", ".bak3", false},
      {"<global_configure><other m_qr_size=\"20\"/></global_configure>", ".bak4", false},
      {"not a settings file", ".bak5", true},
  };
  for (const Case& c : cases) {
    host::ResetSession();
    fs::remove(SettingsFile());
    if (c.link) {
      test_support::WriteFile(elsewhere, c.file);
      fs::create_symlink(elsewhere, SettingsFile());
    } else {
      test_support::WriteFile(SettingsFile(), c.file);
    }
    StartBoth();
    EXPECT_EQ(MessagesNaming("global_configure_other.xml无法读取，已改用默认设置；原文件在改写前另存为"
                             "global_configure_other.xml" +
                             std::string(c.backup)),
              1)
        << c.file;
    StopTessin();
    EXPECT_EQ(test_support::ReadFile(SettingsFile()), defaults) << c.file;
    EXPECT_EQ(fs::is_symlink(SettingsFile()), c.link) << c.file;
    if (c.link) {
      EXPECT_EQ(test_support::ReadFile(elsewhere), defaults);
    }
  }
  // Every copy holds the bytes its file held.
  for (const Case& c : cases) {
    EXPECT_EQ(test_support::ReadFile(tessin_ / ("global_configure_other.xml" + std::string(c.backup))), c.file)
        << c.backup;
  }
  EXPECT_FALSE(fs::exists(tessin_ / "global_configure_other.xml.bak6"));
}

}  // namespace
