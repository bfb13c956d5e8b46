// The merger: opens the listed sheet PDFs and tiles their pages onto A0 sheets of one output PDF.
#pragma once

#include <string>
#include <vector>

struct PDF;

namespace folvir {

// Distance in points between tiles and from the sheet's lower left corner to the first tile.
extern double g_paper_gap;
// The configured margin; kept, not used by the tiling.
extern double g_paper_margin;

struct PageRecord {
  int page = -1;  // PDI page handle
  int doc = -1;   // PDI document handle
  int size_class = 0;
  double width = 0;
  double height = 0;
  bool rotate = false;
};

struct InputRecord {
  std::string path;
  int doc = -1;
  std::vector<PageRecord> pages;
};

class PdfMerger {
 public:
  PdfMerger() = default;
  ~PdfMerger();
  PdfMerger(const PdfMerger&) = delete;
  PdfMerger& operator=(const PdfMerger&) = delete;

  void SetOutputPath(const std::string& path);
  bool AddInput(const std::string& path);
  void SetContinuousPaper(bool on) { m_continuous = on; }
  void SetPaperCode(int code) { m_paper = code; }

  // The whole PDF job. True when an output file was written.
  bool Merge();

  const std::vector<PageRecord>& Pages() const { return m_pages; }

 private:
  void OpenInputs();
  void CloseInputs();
  void Tile();

  PDF* m_pdf = nullptr;
  std::string m_output = "output.pdf";
  bool m_continuous = false;
  int m_paper = 0;
  std::vector<InputRecord> m_inputs;
  std::vector<PageRecord> m_pages;
};

}  // namespace folvir
