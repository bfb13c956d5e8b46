// The configuration file with 100,000 sheets, the most the reader accepts. What fails here on a
// reading or writing that is not linear in the file's size is the time limit of the test.
#include "pdfconf/pdf_conf.h"

#include "pdf_check.h"
#include "test_support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

// Sheet paths of 13 bytes: 30,000 of them in one tag come close to the 1,048,575 bytes that a
// start tag of the XML class may hold.
std::string SheetPath(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "d:\\s\\%05d.pdf", i);
  return name;
}

TEST(PdfConfLarge, HundredThousandSheets) {
  const std::string conf = pdfcheck::TempDir() + "/pdf_conf.xml";
  const int kListed = 30000, kAnnounced = 100000;

  std::vector<CString> files;
  std::string expected = "<pdf_configure m_output_path=\"o.pdf\" m_paper_size=\"A0\" m_configure_path=\"" + conf +
                         "\" m_bPaperExtend=\"0\" m_side_width=\"10.000000\" m_paper_deta=\"10.000000\">\r\n"
                         "<papers paper_size=\"30000\"";
  for (int i = 0; i < kListed; ++i) {
    files.push_back(SheetPath(i).c_str());
    expected += " file_path" + std::to_string(i) + "=\"" + SheetPath(i) + "\"";
  }
  expected += "/>\r\n</pdf_configure>\r\n";
  ASSERT_TRUE(PdfConfWrite("o.pdf", files, "A0", 0, conf.c_str()));
  std::string text = ReadFile(conf);
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "at byte "
                                << std::mismatch(text.begin(), text.end(), expected.begin()).first - text.begin();

  pdf_configure rec;
  ASSERT_TRUE(ReadPdfConfigure(conf.c_str(), &rec));
  EXPECT_TRUE(rec.m_file_paths == files);

  // 100,000 announced, 30,000 listed: the rest read as empty.
  const std::string listed = "paper_size=\"30000\"";
  std::string announced = text;
  announced.replace(announced.find(listed), listed.size(), "paper_size=\"100000\"");
  WriteFile(conf, announced);
  ASSERT_TRUE(ReadPdfConfigure(conf.c_str(), &rec));
  ASSERT_EQ(rec.m_file_paths.size(), static_cast<size_t>(kAnnounced));
  EXPECT_TRUE(std::vector<CString>(rec.m_file_paths.begin(), rec.m_file_paths.begin() + kListed) == files);
  size_t empty = 0;
  for (size_t i = kListed; i < rec.m_file_paths.size(); ++i) empty += rec.m_file_paths[i].IsEmpty();
  EXPECT_EQ(empty, static_cast<size_t>(kAnnounced - kListed));

  // 100,000 written: their tag would be longer than the XML class reads, so nothing is written
  // and the file stays as it was.
  for (int i = kListed; i < kAnnounced; ++i) files.push_back(SheetPath(i).c_str());
  EXPECT_FALSE(PdfConfWrite("o.pdf", files, "A0", 0, conf.c_str()));
  EXPECT_TRUE(ReadFile(conf) == announced);
}

}  // namespace
