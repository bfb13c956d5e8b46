#include "folvir/driver.h"

#include "folvir/merger.h"
#include "pdfconf/pdf_conf.h"

#include <cstdio>
#include <string>

namespace folvir {

int RunMerger(const char* configure_path) {
  pdf_configure rec;
  if (!ReadPdfConfigure(configure_path, &rec)) {
    std::fputs("无法打开配置文件：", stdout);
    std::fputs(configure_path, stdout);
    std::fputs("\n", stdout);
    return 0;
  }

  PdfMerger merger;
  g_paper_gap = rec.m_paper_deta;
  g_paper_margin = rec.m_side_width;
  merger.SetContinuousPaper(rec.m_bPaperExtend != 0);
  merger.SetOutputPath(static_cast<const char*>(rec.m_output_path));

  // The digit of "A0" .. "A4"; a text without one is no paper.
  int paper = rec.m_paper_size.GetLength() >= 2 ? rec.m_paper_size[1] - '0' : -1;
  merger.SetPaperCode(paper);

  // A listed file that does not exist fails to open and is skipped there, without a message.
  for (const CString& file : rec.m_file_paths) {
    std::printf("%s\n", static_cast<const char*>(file));
    merger.AddInput(static_cast<const char*>(file));
  }
  return merger.Merge() ? 1 : 0;
}

}  // namespace folvir
