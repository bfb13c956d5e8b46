// The Folvir program as the add-in starts it: its argument, messages, exit codes and output.
#include "frame/orsel_exports.h"
#include "pdfconf/pdf_conf.h"

#include "pdf_check.h"
#include "test_support/command.h"
#include "test_support/files.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using test_support::CommandResult;
using test_support::ShellQuote;

namespace {

const std::string kFolvir = std::string(SUITE_STAGE_DIR) + "/dravik/pdf/Folvir.exe";

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The program's messages go to standard output and error alike.
CommandResult Shell(const std::string& command) {
  return test_support::RunCommand(command, test_support::Streams::kStdoutAndStderr);
}

CommandResult Folvir(const std::string& args) { return Shell(ShellQuote(kFolvir) + " " + args); }

class FolvirProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pdfcheck::TempDir();
    conf_ = dir_ + "/pdf_conf.xml";
    out_ = dir_ + "/merged.pdf";
  }
  std::string Input(const std::string& name, const std::vector<pdfcheck::PageSpec>& pages) {
    std::string path = dir_ + "/" + name;
    pdfcheck::MakePdf(path, pages);
    return path;
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_, conf_, out_;
};

TEST_F(FolvirProgram, IsStagedWhereTheAddInStartsIt) {
  EXPECT_EQ(access(kFolvir.c_str(), X_OK), 0) << kFolvir;
  // The staged copy is the program just built.
  std::ifstream built(FOLVIR_EXE, std::ios::binary), staged(kFolvir, std::ios::binary);
  std::string a((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
  std::string b((std::istreambuf_iterator<char>(staged)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b);
}

TEST_F(FolvirProgram, ArgumentsAndConfigurationFile) {
  std::ofstream(dir_ + "/broken.xml") << "<pdf_configure><papers paper_size=\"1\"";
  std::ofstream(dir_ + "/other.xml") << "<pdf_config/>";
  std::filesystem::create_directory(dir_ + "/100%d%s");
  std::ofstream(dir_ + "/100%d%s/c.xml") << "";
  struct Case {
    std::string args;
    std::string output;
  } cases[] = {
      {"", "请指定配置文件路径\n"},
      {ShellQuote(conf_) + " " + ShellQuote(conf_), "请指定配置文件路径\n"},
      {ShellQuote(dir_ + "/missing.xml"), "配置文件不存在\n"},
      {ShellQuote(dir_ + "/broken.xml"), "无法打开配置文件：" + dir_ + "/broken.xml\n"},
      {ShellQuote(dir_ + "/other.xml"), "无法打开配置文件：" + dir_ + "/other.xml\n"},
      {ShellQuote(dir_ + "/100%d%s/c.xml"), "无法打开配置文件：" + dir_ + "/100%d%s/c.xml\n"},
  };
  for (const Case& c : cases) {
    CommandResult r = Folvir(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.args;
    EXPECT_EQ(r.output, c.output) << c.args;
  }
}

// Written by the configuration writer, read by Folvir: the listed files that exist are merged.
TEST_F(FolvirProgram, MergesTheListedFilesThatExist) {
  std::string a = Input("out2.pdf", {{595.28, 841.89, "FIRST"}});
  std::string missing = dir_ + "/out3.pdf";
  std::string b = Input("out4.pdf", {{1190.55, 841.89, "SECOND"}, {841.89, 595.28, "THIRD"}});
  ASSERT_TRUE(PdfConfWrite(out_.c_str(), {a.c_str(), missing.c_str(), b.c_str()}, "A0", 0, conf_.c_str()));
  CommandResult r = Folvir(ShellQuote(conf_));
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_EQ(r.output,
            "m_output_path=" + out_ + "\nmk.GetAttrib(\"paper_size\")=3\n" + a + "\n" + missing + "\n" + b + "\n");
  std::string report;
  EXPECT_TRUE(pdfcheck::QpdfCheck(out_, &report)) << report;
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out_);
  EXPECT_EQ(info.pages, 1);
  ASSERT_EQ(info.sizes.size(), 1u);
  EXPECT_DOUBLE_EQ(info.sizes[0].first, 2380);
  EXPECT_DOUBLE_EQ(info.sizes[0].second, 3368);
  auto text = pdfcheck::ReadWords(out_);
  ASSERT_EQ(text.size(), 1u);
  for (const char* m : {"FIRST", "SECOND", "THIRD"}) EXPECT_NE(pdfcheck::FindWord(text[0], m), nullptr) << m;
}

// The road of the add-in: Orsel's export writes the file, Folvir merges it, the export reads
// it back.
TEST_F(FolvirProgram, WrittenThroughOrselsExports) {
  std::string lib = std::string(SUITE_STAGE_DIR) + "/dravik/Orsel64_v120.dll";
  void* orsel = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(orsel, nullptr) << dlerror();
  auto write = reinterpret_cast<PFN_PDF_CONF_WRITE>(dlsym(orsel, "PDF_CONF_WRITE"));
  auto read = reinterpret_cast<PFN_PDF_CONF_READ>(dlsym(orsel, "PDF_CONF_READ"));
  ASSERT_TRUE(write && read);
  std::string a = Input("out2.pdf", {{841.89, 595.28, "ROAD"}});
  ASSERT_TRUE(write(out_.c_str(), {a.c_str()}, "A0", 0, conf_.c_str()));
  CommandResult r = Folvir(ShellQuote(conf_));
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(pdfcheck::QpdfCheck(out_));

  CString output, paper, path = conf_.c_str();
  std::vector<CString> files;
  int extend = -1;
  ASSERT_TRUE(read(&output, &files, &paper, &extend, &path));
  EXPECT_STREQ(output, out_.c_str());
  EXPECT_EQ(files, std::vector<CString>{a.c_str()});
  EXPECT_STREQ(paper, "A0");
  EXPECT_EQ(extend, 0);
  dlclose(orsel);
}

// Spacing (read as an integer) and continuous paper come from the file.
TEST_F(FolvirProgram, SpacingAndContinuousPaperFromTheFile) {
  std::string a = Input("a.pdf", {{2380, 3368, "TOP"}, {2380, 3368, "BOTTOM"}});
  std::ofstream(conf_) << "<pdf_configure m_output_path=\"" << out_
                       << "\" m_paper_size=\"A0\" m_bPaperExtend=\"1\" m_paper_deta=\"0.900000\">"
                       << "<papers paper_size=\"1\" file_path0=\"" << a << "\"/></pdf_configure>";
  CommandResult r = Folvir(ShellQuote(conf_));
  EXPECT_EQ(r.exit_code, 1) << r.output;
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out_);
  ASSERT_EQ(info.sizes.size(), 1u);
  EXPECT_DOUBLE_EQ(info.sizes[0].second, 2 * 3368);
  auto text = pdfcheck::ReadWords(out_);
  ASSERT_EQ(text.size(), 1u);
  // No gap: the sheets fill the page exactly, unscaled.
  const pdfcheck::Word* top = pdfcheck::FindWord(text[0], "TOP");
  const pdfcheck::Word* bottom = pdfcheck::FindWord(text[0], "BOTTOM");
  ASSERT_TRUE(top && bottom);
  // (The glyph boxes of a text this large sit a few points off its centre.)
  EXPECT_NEAR((top->x_min + top->x_max) / 2, 1190, 8);
  EXPECT_NEAR((bottom->y_min + bottom->y_max) / 2, 1684, 8);
  EXPECT_NEAR(top->y_min - bottom->y_min, 3368, 0.5);
}

// Paths in GBK, as the add-in writes them, name UTF-8 files.
TEST_F(FolvirProgram, GbkPaths) {
  std::string folder_utf8 = dir_ + "/\xE5\x9B\xBE\xE7\xBA\xB8";  // 图纸 in UTF-8
  std::string folder_gbk = dir_ + "/\xCD\xBC\xD6\xBD";           // the same in GBK
  std::filesystem::create_directory(folder_utf8);
  pdfcheck::MakePdf(folder_utf8 + "/a.pdf", {{595.28, 841.89, "GBK"}});
  std::string conf_gbk = folder_gbk + "\\pdf_conf.xml";
  ASSERT_TRUE(PdfConfWrite((folder_gbk + "\\merged.pdf").c_str(), {(folder_gbk + "\\a.pdf").c_str()}, "A0", 0,
                           conf_gbk.c_str()));
  CommandResult r = Folvir(ShellQuote(conf_gbk));
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(pdfcheck::QpdfCheck(folder_utf8 + "/merged.pdf"));
}

// Nothing placed: no output file is made, and a file already at the output path is left as it
// is.
TEST_F(FolvirProgram, NoOutputWhenNothingIsPlaced) {
  std::string a = Input("a.pdf", {{595.28, 841.89, "A"}});
  std::string junk = dir_ + "/junk.pdf";
  std::ofstream(junk) << "no pdf";
  struct Case {
    const char* name;
    std::vector<CString> files;
    const char* paper;
    std::string last_line;
  } cases[] = {
      {"paper A2", {a.c_str()}, "A2", "纸张A2不拼图，未生成输出文件\n"},
      {"paper A4", {a.c_str()}, "A4", "纸张A4不拼图，未生成输出文件\n"},
      {"paper A", {a.c_str()}, "A", "配置文件中的纸张无效，未生成输出文件\n"},
      {"no paper", {a.c_str()}, "", "配置文件中的纸张无效，未生成输出文件\n"},
      {"no readable page", {junk.c_str(), (dir_ + "/gone.pdf").c_str()}, "A0", "没有可读取的PDF页面，未生成输出文件\n"},
      {"no file", {}, "A0", "没有可读取的PDF页面，未生成输出文件\n"},
  };
  for (const Case& c : cases) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (existing ? ", output exists" : ""));
      std::filesystem::remove(out_);
      if (existing) test_support::WriteFile(out_, "an earlier output");
      ASSERT_TRUE(PdfConfWrite(out_.c_str(), c.files, c.paper, 0, conf_.c_str()));
      CommandResult r = Folvir(ShellQuote(conf_));
      EXPECT_EQ(r.exit_code, 0);
      ASSERT_GE(r.output.size(), c.last_line.size());
      EXPECT_EQ(r.output.substr(r.output.size() - c.last_line.size()), c.last_line);
      if (existing)
        EXPECT_EQ(test_support::ReadFile(out_), "an earlier output");
      else
        EXPECT_FALSE(Exists(out_));
    }
  }
}

TEST_F(FolvirProgram, UnwritableOutput) {
  std::string a = Input("a.pdf", {{595.28, 841.89, "A"}});
  std::string bad = dir_ + "/no/such/merged.pdf";
  ASSERT_TRUE(PdfConfWrite(bad.c_str(), {a.c_str()}, "A0", 0, conf_.c_str()));
  CommandResult r = Folvir(ShellQuote(conf_));
  EXPECT_EQ(r.exit_code, 0);
  std::string expected_start = "Error: Couldn't open PDF file '" + bad + "' for writing (";
  EXPECT_NE(r.output.find(expected_start), std::string::npos) << r.output;
  EXPECT_EQ(r.output.back(), '\n');
  EXPECT_FALSE(Exists(bad));
}

// An output past the file-size limit fails with its reason: Folvir is not ended by the limit's
// signal (at its default here, as in a shell), writes no output and leaves no temporary file.
TEST_F(FolvirProgram, OutputPastTheFileSizeLimitFails) {
  std::string a = Input("a.pdf", {{595.28, 841.89, "A"}});
  ASSERT_TRUE(PdfConfWrite(out_.c_str(), {a.c_str()}, "A0", 0, conf_.c_str()));
  const std::vector<std::string> before = Names();
  CommandResult r =
      Shell("ulimit -f 1; exec env --default-signal=XFSZ " + ShellQuote(kFolvir) + " " + ShellQuote(conf_));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("Error: Error writing the output file (File too large)\n"), std::string::npos) << r.output;
  EXPECT_EQ(Names(), before);
}

// A sheet count far beyond the file's entries is refused without building the list.
TEST_F(FolvirProgram, HugeSheetCountIsRefused) {
  std::ofstream(conf_) << "<pdf_configure m_output_path=\"" << out_
                       << "\" m_paper_size=\"A0\"><papers paper_size=\"2147483647\"/></pdf_configure>";
  // At most 512 MiB of address space (not under AddressSanitizer, whose shadow memory alone
  // reserves terabytes of it; its allocator then stops an oversized list itself).
#ifdef __SANITIZE_ADDRESS__
  const std::string limit;
#else
  const std::string limit = "ulimit -v 524288; ";
#endif
  CommandResult r = Shell(limit + ShellQuote(kFolvir) + " " + ShellQuote(conf_));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("无法打开配置文件：" + conf_ + "\n"), std::string::npos) << r.output;
  EXPECT_FALSE(Exists(out_));
}

}  // namespace
