// Sessions that change no setting, in host-run with both add-ins: whoever wrote the settings files
// before, and in whatever form, such a session leaves every file of the add-in folders as it was
// (bytes, time and inode); on folders the user may not write it tells nothing and ends with
// status 0.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using test_support::CommandResult;
using test_support::FileMark;
using test_support::ReadFile;
using test_support::ShellQuote;
using test_support::WriteFile;

// Both add-in folders, the drawings and the scripts in a temporary folder every user may enter.
class IdleSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeSharedTempDir("idle");
    dravik_ = root_ / "dravik";
    tessin_ = root_ / "tessin";
    Fresh();
    for (const char* drawing : {"DRW0001.drw", "DRW0002.drw"})
      fs::copy_file(fs::path(EXAMPLES_DIR) / drawing, root_ / drawing);
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
      if (entry.path().extension() == ".prt") fs::copy_file(entry.path(), root_ / entry.path().filename());
    fs::copy_file(fs::path(QR_DRAWING), root_ / "QR.drw");
    for (const char* script : {"open_drawing.lua", "merge_print.lua", "edit_settings.lua", "place_qr.lua"})
      fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "sessions" / script, root_ / script);
  }
  void TearDown() override {
    Writable(true);
    fs::remove_all(root_);
  }

  // Both add-in folders as installed, no settings file in them.
  void Fresh() {
    Writable(true);
    fs::remove_all(dravik_);
    fs::remove_all(tessin_);
    fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik", dravik_, fs::copy_options::recursive);
    fs::copy(fs::path(SUITE_STAGE_DIR) / "tessin", tessin_, fs::copy_options::recursive);
    fs::remove_all(tessin_ / "temp");
  }

  // The folders of both add-ins (not the files in them) writable or not.
  void Writable(bool writable) const {
    for (const fs::path& top : {dravik_, tessin_}) {
      if (!fs::exists(top)) continue;
      std::vector<fs::path> folders{top};
      for (const auto& entry : fs::recursive_directory_iterator(top))
        if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
      for (const fs::path& folder : folders) chmod(folder.c_str(), writable ? 0755 : 0555);
    }
  }

  // A session of both add-ins running script; unprivileged: as a user without privileges when
  // this test runs as root (root writes anywhere), from copies of host-run and the add-ins.
  CommandResult Session(const std::string& script, bool unprivileged = false, const std::string& env = "") const {
    std::string run = std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY + " " + ShellQuote(dravik_.string()) +
                      " --addin " + TESSIN_LIBRARY + " " + ShellQuote(tessin_.string());
    if (unprivileged && geteuid() == 0)
      run = "runuser -u nobody -- " + test_support::UnprivilegedCopy(HOST_RUN, SUITE_BINARY_DIR, root_ / "run") +
            " --addin " + ShellQuote((dravik_ / "Dravik.so").string()) + " " + ShellQuote(dravik_.string()) +
            " --addin " + ShellQuote((tessin_ / "Tessin.so").string()) + " " + ShellQuote(tessin_.string());
    return test_support::RunCommand("cd " + ShellQuote(root_.string()) + " && " + env + " " + run + " " + script,
                                    test_support::Streams::kStdoutAndStderr);
  }

  // Every file of both add-in folders.
  std::map<std::string, FileMark> Marks() const {
    std::map<std::string, FileMark> marks;
    for (const fs::path& top : {dravik_, tessin_})
      for (auto& [name, mark] : test_support::MarkFiles(top)) marks[top.filename().string() + "/" + name] = mark;
    return marks;
  }

  // An idle session: it ends with status 0, tells nothing at unload, and leaves every file of both
  // folders as it was.
  void ExpectIdleSessionLeavesEveryFile(bool unprivileged) const {
    const std::map<std::string, FileMark> before = Marks();
    const CommandResult r = Session("open_drawing.lua", unprivileged);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("idle session ends\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("at unload:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("host-run: "), std::string::npos) << r.output;
    EXPECT_EQ(test_support::ChangedFiles(before, Marks()), "");
  }

  fs::path root_, dravik_, tessin_;
};

// Files as a user's editor saved them: other line ends, spacing, quotes and attribute order, an
// empty element written as a start and an end tag.
void WriteEditorForms(const fs::path& dravik, const fs::path& tessin) {
  WriteFile(dravik / "global_configure.xml",
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<global_configure m_scale = \"2.5\"\n\tm_codestyle='3' "
            "m_sym_height=\"17\">\n  <note_configure m_bauto_index=\"0\"></note_configure>\n  "
            "<mdl_record_conf m_dpi=\"300\" />\n</global_configure>");
  WriteFile(dravik / "pdf" / "pdf_conf.xml",
            "<pdf_configure m_paper_size=\"A1\" m_output_path=\"d:\\out\\all.pdf\" m_bPaperExtend=\"1\">\r\n"
            "\t<papers file_path1=\"b.pdf\" paper_size=\"2\" file_path0=\"a.pdf\"/>\r\n</pdf_configure>\r\n");
  WriteFile(dravik / "keymap_configure.xml",
            "<keymap_manager keymap_item_count='2' m_bstart='1'>\r\n"
            "  <keymap_item item_name='zoom' key_name='90' bctrl='1' action_on_sel_no='ProCmdZoom'/>\r\n"
            "  <keymap_item item_name='clear' key_name='77' bctrl='1' action_on_sel_no='ProCmdClear'/>\r\n"
            "</keymap_manager>\r\n");
  WriteFile(tessin / "global_configure_other.xml",
            "<global_configure>\n<tessin m_qr_caption=\"\xCD\xBC\xD6\xBD\" m_qr_size=\"25\" "
            "m_qr_dot_size=\".5\"/>\n</global_configure>\n");
}

TEST_F(IdleSessions, AnIdleSessionLeavesEveryFileAsEachWriterLeftIt) {
  struct Writer {
    const char* name;
    std::function<void()> write;
  };
  auto session = [this](const char* script, const std::string& env = "") {
    const CommandResult r = Session(script, false, env);
    EXPECT_EQ(r.exit_code, 0) << script << "\n" << r.output;
  };
  const std::vector<Writer> writers = {
      {"Orsel's merge print", [&] { session("merge_print.lua", "OUT=" + ShellQuote((root_ / "all.pdf").string())); }},
      {"both add-ins' settings and the key map",
       [&] {
         session("edit_settings.lua");
         session("place_qr.lua");
       }},
      {"a user's editor", [&] { WriteEditorForms(dravik_, tessin_); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    Fresh();
    // Idle sessions make the files missing with their defaults: the first the main files, the
    // next pdf\pdf_conf.xml, once the main file is there to read.
    session("open_drawing.lua");
    session("open_drawing.lua");
    w.write();
    ExpectIdleSessionLeavesEveryFile(false);
  }
  // The writers wrote what they were asked to.
  EXPECT_NE(ReadFile(dravik_ / "global_configure.xml").find("m_sym_height=\"17\""), std::string::npos);
}

// Folders the user may not write, as an installed folder shared by several users: an idle session
// tells nothing and ends with status 0, whatever settings files are there.
TEST_F(IdleSessions, OnFoldersTheUserMayNotWriteAnIdleSessionTellsNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  auto idle = [this] { EXPECT_EQ(Session("open_drawing.lua").exit_code, 0); };
  const std::vector<Case> cases = {
      {"no settings file yet", [] {}},
      {"only global_configure.xml", [&] { idle(); }},
      {"every file as idle sessions wrote it",
       [&] {
         idle();
         idle();
       }},
      {"files as a user's editor saved them", [&] { WriteEditorForms(dravik_, tessin_); }},
      {"a damaged global_configure.xml", [&] { WriteFile(dravik_ / "global_configure.xml", "<global_configure"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.prepare();
    Writable(false);
    ExpectIdleSessionLeavesEveryFile(true);
    Writable(true);
  }
}

// A settings file as its writer writes it: one start tag an element, attribute values in double
// quotes (escaped), children between the start and the end tag.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Element> children;
};

Element ParseWritten(const std::string& text, std::size_t& at) {
  Element e;
  at = text.find('<', at) + 1;
  const std::size_t name_end = text.find_first_of(" />", at);
  e.name = text.substr(at, name_end - at);
  at = name_end;
  for (;;) {
    while (text[at] == ' ') ++at;
    if (text.compare(at, 2, "/>") == 0) {
      at += 2;
      return e;
    }
    if (text[at] == '>') break;
    const std::size_t equals = text.find("=\"", at);
    const std::size_t value_end = text.find('"', equals + 2);
    e.attributes.emplace_back(text.substr(at, equals - at), text.substr(equals + 2, value_end - equals - 2));
    at = value_end + 1;
  }
  ++at;
  while (text.compare(text.find('<', at), 2, "</") != 0) e.children.push_back(ParseWritten(text, at));
  at = text.find('>', text.find("</", at)) + 1;
  return e;
}

Element ParseWritten(const std::string& text) {
  std::size_t at = 0;
  return ParseWritten(text, at);
}

// Random values of the kind each attribute holds (an integer, a real, a text) and a random form:
// line ends, blanks between attributes and around "=", quotes, attribute and item order, how an
// empty element ends, a declaration, a final line end.
class RandomForm {
 public:
  explicit RandomForm(unsigned seed) : rng_(seed) {
    eol_ = Pick<std::string>({"\n", "\r\n"});
    indent_ = Pick<std::string>({"", " ", "  ", "\t"});
    quote_ = Pick<char>({'"', '\''});
  }

  std::string Text(Element e) {
    Randomize(e);
    std::string text = Pick<bool>({false, true}) ? "<?xml version=\"1.0\" encoding=\"GBK\"?>" + eol_ : "";
    Emit(e, 0, text);
    if (Pick<bool>({false, true})) text += eol_;
    return text;
  }

  template <typename T>
  T Pick(std::initializer_list<T> choices) {
    return *(choices.begin() + std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng_));
  }
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::mt19937& rng() { return rng_; }

 private:
  // Counts and item names stay: they tell what the file holds.
  void Randomize(Element& e) {
    for (auto& [name, value] : e.attributes)
      if (name != "paper_size" && name != "keymap_item_count" && name != "item_name") value = Value(value);
    std::shuffle(e.attributes.begin(), e.attributes.end(), rng_);
    for (Element& child : e.children) Randomize(child);
  }

  // A value of the kind the written one is, escaped for the quote in use.
  std::string Value(const std::string& written) {
    const bool number = !written.empty() && written.find_first_not_of("-0123456789.") == std::string::npos;
    char buffer[64];
    if (number && written.find('.') != std::string::npos) {
      const double value = Number(-800, 800) / 8.0;
      std::snprintf(buffer, sizeof buffer, Pick<const char*>({"%f", "%g", "%.3f"}), value);
      return buffer;
    }
    if (number) return std::to_string(Pick<int>({0, 1, 2, 3, Number(-100, 100000)}));
    std::string text = Pick<std::string>(
        {"", "A3", "d:\\out\\x.pdf", "\xCD\xBC\xD6\xBD", "a & b", "<1>", "say \"hi\"", "it's", "two  blanks"});
    std::string escaped;
    for (char c : text) {
      if (c == '&')
        escaped += "&amp;";
      else if (c == '<')
        escaped += "&lt;";
      else if (c == '"')
        escaped += quote_ == '"' ? "&quot;" : "\"";
      else if (c == '\'')
        escaped += quote_ == '\'' ? "&apos;" : "'";
      else
        escaped += c;
    }
    return escaped;
  }

  void Emit(const Element& e, int depth, std::string& text) {
    std::string margin;
    for (int i = 0; i < depth; ++i) margin += indent_;
    text += margin + "<" + e.name;
    for (const auto& [name, value] : e.attributes)
      text += Pick<std::string>({" ", "  ", "\t", eol_ + margin + indent_}) + name +
              Pick<std::string>({"=", " = ", "= "}) + quote_ + value + quote_;
    if (e.children.empty()) {
      text += Pick<std::string>({"/>", " />", "></" + e.name + ">"}) + eol_;
      return;
    }
    text += ">" + eol_;
    for (const Element& child : e.children) Emit(child, depth + 1, text);
    text += margin + "</" + e.name + ">" + eol_;
  }

  std::mt19937 rng_;
  std::string eol_, indent_;
  char quote_;
};

// A key map of random items, each with every field.
Element RandomKeymap(RandomForm& form) {
  const int items = form.Number(0, 4);
  Element keymap{"keymap_manager", {{"m_bstart", "1"}, {"keymap_item_count", std::to_string(items)}}, {}};
  for (int i = 0; i < items; ++i)
    keymap.children.push_back(Element{"keymap_item",
                                      {{"key_name", "65"},
                                       {"bshift", "0"},
                                       {"balt", "0"},
                                       {"bctrl", "1"},
                                       {"item_name", "item" + std::to_string(i)},
                                       {"action_on_sel_one", "x"},
                                       {"action_on_sel_no", "y"},
                                       {"action_on_sel_more", ""}},
                                      {}});
  return keymap;
}

// The invariant over files nobody chose: each settings file of both add-ins holding random values
// in a random form, an idle session leaves every file as it was.
TEST_F(IdleSessions, RandomValuesInRandomFormsAreLeftAsTheyAre) {
  const Element global =
      ParseWritten(ReadFile(fs::path(TEST_FIXTURE_DIR) / "golden" / "global_configure_defaults.xml"));
  const Element qr = ParseWritten(
      "<global_configure>\r\n<tessin m_qr_dot_size=\"0.500000\" m_qr_size=\"10.000000\" m_qr_use_param=\"0\" "
      "m_qr_caption=\"x\" m_qr_param_name=\"\"/>\r\n</global_configure>\r\n");
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fresh();
    RandomForm form(seed);
    WriteFile(dravik_ / "global_configure.xml", form.Text(global));
    Element pdf{"pdf_configure",
                {{"m_output_path", "x"},
                 {"m_paper_size", "x"},
                 {"m_configure_path", "x"},
                 {"m_bPaperExtend", "0"},
                 {"m_side_width", "0.0"},
                 {"m_paper_deta", "0.0"}},
                {Element{"papers", {}, {}}}};
    const int sheets = form.Number(0, 3);
    pdf.children[0].attributes.emplace_back("paper_size", std::to_string(sheets));
    for (int i = 0; i < sheets; ++i) pdf.children[0].attributes.emplace_back("file_path" + std::to_string(i), "x");
    WriteFile(dravik_ / "pdf" / "pdf_conf.xml", form.Text(pdf));
    WriteFile(dravik_ / "keymap_configure.xml", form.Text(RandomKeymap(form)));
    WriteFile(tessin_ / "global_configure_other.xml", form.Text(qr));
    ExpectIdleSessionLeavesEveryFile(false);
  }
}

}  // namespace
