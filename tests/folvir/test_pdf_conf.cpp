// The PDF-merge configuration file: exact bytes written, read back, refusals.
#include "pdfconf/pdf_conf.h"

#include "pdf_check.h"
#include "test_support/command.h"
#include "test_support/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

// Each test writes its configuration file under the directory that SetUp takes from
// pdfcheck::TempDir.
class PdfConf : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pdfcheck::TempDir(); }
  std::string dir_;
};

TEST_F(PdfConf, WritesTheExactText) {
  std::string conf = dir_ + "/pdf_conf.xml";
  // The arguments are the output path, the sheet list, the paper name, the extend flag and the
  // configuration path. The expected text shows the flag as m_bPaperExtend, both spacings fixed at
  // 10.000000, the list's length as paper_size and CR LF after each element.
  ASSERT_TRUE(PdfConfWrite("c:\\output.pdf", {"c:\\t\\out2.pdf", "c:\\t\\out3.pdf"}, "A0", 0, conf.c_str()));
  EXPECT_EQ(ReadFile(conf),
            "<pdf_configure m_output_path=\"c:\\output.pdf\" m_paper_size=\"A0\" m_configure_path=\"" + conf +
                "\" m_bPaperExtend=\"0\" m_side_width=\"10.000000\" m_paper_deta=\"10.000000\">\r\n"
                "<papers paper_size=\"2\" file_path0=\"c:\\t\\out2.pdf\" file_path1=\"c:\\t\\out3.pdf\"/>\r\n"
                "</pdf_configure>\r\n");
  // A real parser reads it.
  test_support::CommandResult lint = test_support::RunCommand("xmllint --noout " + test_support::ShellQuote(conf),
                                                              test_support::Streams::kStdoutAndStderr);
  // An exit code of 0 means xmllint parsed the written text as well-formed XML.
  EXPECT_EQ(lint.exit_code, 0) << lint.output;

  // An empty sheet list still writes a papers element, with a count of 0 and no file_path
  // attributes.
  ASSERT_TRUE(PdfConfWrite("o.pdf", {}, "A3", 1, conf.c_str()));
  EXPECT_NE(ReadFile(conf).find("\r\n<papers paper_size=\"0\"/>\r\n"), std::string::npos);
}

TEST_F(PdfConf, ReadsBackWhatWasWritten) {
  std::string conf = dir_ + "/pdf_conf.xml";
  // The paths hold all five XML special characters and non-ASCII bytes. They must be escaped on
  // writing and come back byte for byte on reading.
  std::vector<CString> files = {"d:\\a&b\\<1>.pdf", "d:\\\"q\"\\'2'.pdf", "\xCD\xBC\xD6\xBD.pdf"};
  ASSERT_TRUE(PdfConfWrite("d:\\R&D\\out.pdf", files, "A0", 1, conf.c_str()));
  std::string text = ReadFile(conf);
  EXPECT_NE(text.find("d:\\R&amp;D\\out.pdf"), std::string::npos);
  EXPECT_NE(text.find("&lt;1&gt;"), std::string::npos);
  EXPECT_NE(text.find("&quot;q&quot;"), std::string::npos);
  EXPECT_NE(text.find("&apos;2&apos;"), std::string::npos);

  CString output, paper, path = conf.c_str();
  // The stale entry proves that reading replaces the vector's contents instead of appending to
  // them.
  std::vector<CString> read = {"stale"};
  int extend = 0;
  // path is read as the file to open and, as the last check shows, still names that file
  // afterwards.
  ASSERT_TRUE(PdfConfRead(&output, &read, &paper, &extend, &path));
  EXPECT_STREQ(output, "d:\\R&D\\out.pdf");
  EXPECT_EQ(read, files);
  EXPECT_STREQ(paper, "A0");
  EXPECT_EQ(extend, 1);
  EXPECT_STREQ(path, conf.c_str());
}

TEST_F(PdfConf, ReadsHandWrittenFiles) {
  std::string conf = dir_ + "/pdf_conf.xml";
  struct Case {
    const char* name;
    std::string text;
    std::vector<CString> files;
    // The value expected in m_paper_deta: 12.750000 reads back as 12, so the fraction is dropped.
    double spacing;
  } cases[] = {
      {"spacing read as an integer",
       "<pdf_configure m_paper_size=\"A0\" m_side_width=\"3.9\" m_paper_deta=\"12.750000\">"
       "<papers paper_size=\"1\" file_path0=\"a.pdf\"/></pdf_configure>",
       {"a.pdf"},
       12},
      {"no papers element", "<pdf_configure m_paper_size=\"A0\"/>", {}, 0},
      {"count above the entries",
       "<pdf_configure><papers paper_size=\"3\" file_path0=\"a\" file_path2=\"c\"/></pdf_configure>",
       {"a", "", "c"},
       0},
      {"count below the entries",
       "<pdf_configure><papers paper_size=\"1\" file_path0=\"a\" file_path1=\"b\"/></pdf_configure>",
       {"a"},
       0},
      {"negative count", "<pdf_configure><papers paper_size=\"-5\" file_path0=\"a\"/></pdf_configure>", {}, 0},
  };
  // The count in paper_size sets the list's length. Missing indices read as empty (3 announced, 0
  // and 2 given: a, "", c), entries past the count are ignored, and a negative count gives an
  // empty list.
  for (const Case& c : cases) {
    WriteFile(conf, c.text);
    pdf_configure rec;
    rec.m_file_paths = {"stale"};
    ASSERT_TRUE(ReadPdfConfigure(conf.c_str(), &rec)) << c.name;
    EXPECT_EQ(rec.m_file_paths, c.files) << c.name;
    EXPECT_EQ(rec.m_paper_deta, c.spacing) << c.name;
  }
}

// On every refusal the reader must leave each output argument with the value the caller gave it.
TEST_F(PdfConf, RefusesBadFilesAndKeepsTheCallersValues) {
  std::string conf = dir_ + "/pdf_conf.xml";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"not XML", "this is no XML"},
      {"another root", "<pdf_config m_paper_size=\"A0\"/>"},
      {"two roots", "<pdf_configure/><pdf_configure/>"},
      {"unended", "<pdf_configure><papers paper_size=\"1\" file_path0=\"a\"/>"},
      {"huge sheet count", "<pdf_configure><papers paper_size=\"2000000000\"/></pdf_configure>"},
      {"count above the bound", "<pdf_configure><papers paper_size=\"100001\"/></pdf_configure>"},
  };
  // Counts above 100000 are refused here, while the same count at the bound reads below.
  for (const Case& c : cases) {
    WriteFile(conf, c.text);
    CString output = "keep", paper = "A9", path = conf.c_str();
    std::vector<CString> files = {"keep"};
    int extend = 7;
    EXPECT_FALSE(PdfConfRead(&output, &files, &paper, &extend, &path)) << c.name;
    EXPECT_STREQ(output, "keep") << c.name;
    EXPECT_EQ(files, std::vector<CString>{"keep"}) << c.name;
    EXPECT_STREQ(paper, "A9") << c.name;
    EXPECT_EQ(extend, 7) << c.name;
  }
  // A configuration file that does not exist is refused like a malformed one.
  CString output, paper, path = (dir_ + "/missing.xml").c_str();
  std::vector<CString> files;
  int extend = 0;
  EXPECT_FALSE(PdfConfRead(&output, &files, &paper, &extend, &path));
  // At the bound it still reads.
  WriteFile(conf, "<pdf_configure><papers paper_size=\"100000\"/></pdf_configure>");
  pdf_configure rec;
  ASSERT_TRUE(ReadPdfConfigure(conf.c_str(), &rec));
  // At a count of 100000, one entry exists per announced sheet even though none is listed.
  EXPECT_EQ(rec.m_file_paths.size(), 100000u);
}

TEST_F(PdfConf, WriteFailsOnAnUnwritablePath) {
  // One path has a missing parent directory and the other names a directory itself, so the file
  // cannot be opened for writing in either case.
  EXPECT_FALSE(PdfConfWrite("o.pdf", {"a.pdf"}, "A0", 0, (dir_ + "/no/dir/pdf_conf.xml").c_str()));
  EXPECT_FALSE(PdfConfWrite("o.pdf", {"a.pdf"}, "A0", 0, dir_.c_str()));
}

}  // namespace
