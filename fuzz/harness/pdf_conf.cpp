// The PDF-merge configuration: the input is one pdf_conf.xml. A file that reads is written again
// and read back to the same record; the file written is well formed for libxml2, which reads the
// same values, whenever XML can hold them and the sheets are at most kMaxCrossCheckedSheets.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pdfconf/pdf_conf.h"
#include "test_support/files.h"
#include "win/codepage.h"
#include "xml/xml_doc.h"

namespace {

// Sheet lists longer than this are not read back with libxml2.
constexpr std::size_t kMaxCrossCheckedSheets = 2000;

std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// Values are written as C strings: a value read with a NUL in it is written up to the NUL.
bool SameText(const CString& a, const CString& b) {
  return std::string(static_cast<LPCTSTR>(a)) == static_cast<LPCTSTR>(b);
}

bool Same(const pdf_configure& a, const pdf_configure& b) {
  if (a.m_file_paths.size() != b.m_file_paths.size()) return false;
  for (std::size_t i = 0; i < a.m_file_paths.size(); ++i)
    if (!SameText(a.m_file_paths[i], b.m_file_paths[i])) return false;
  return SameText(a.m_output_path, b.m_output_path) && SameText(a.m_paper_size, b.m_paper_size) &&
         SameText(a.m_configure_path, b.m_configure_path) && a.m_bPaperExtend == b.m_bPaperExtend &&
         a.m_side_width == b.m_side_width && a.m_paper_deta == b.m_paper_deta;
}

// Bytes of the sheet attributes in the tag of papers.
std::size_t SheetsLength(const pdf_configure& rec) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < rec.m_file_paths.size(); ++i)
    length += std::strlen(" file_path=\"\"") + std::to_string(i).size() +
              static_cast<std::size_t>(CXmlDoc::EscapeXmlText(rec.m_file_paths[i]).GetLength());
  return length;
}

// XML 1.0 holds the text as it is: valid GBK without control characters (tabs and line ends in
// values read as blanks).
bool XmlHolds(const CString& text) {
  std::string utf8;
  if (!win::TryGbkToUtf8(Bytes(text), utf8)) return false;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("pdf_conf.xml", data, size);
  pdf_configure rec;
  if (!ReadPdfConfigure(path.c_str(), &rec)) return 0;

  const std::string out = fuzz::WriteScratch("written.xml", "");
  if (!WritePdfConfigure(rec, out.c_str())) {
    // Refused only when the sheet list would make a tag longer than the XML class reads.
    FUZZ_CHECK(SheetsLength(rec) + 32 > CXmlDoc::kMaxStartTag);
    return 0;
  }
  pdf_configure back;
  FUZZ_CHECK(ReadPdfConfigure(out.c_str(), &back));
  FUZZ_CHECK(Same(rec, back));

  // libxml2's tree adds each attribute by walking the element's list, so a tag of n attributes
  // takes time n squared: past this many sheets the cross-check would be most of the time of an
  // input, and afl++ would save it as a hang of the reference reader, not of ours.
  if (rec.m_file_paths.size() > kMaxCrossCheckedSheets) return 0;
  bool holds = XmlHolds(rec.m_output_path) && XmlHolds(rec.m_paper_size) && XmlHolds(rec.m_configure_path);
  for (const CString& f : rec.m_file_paths) holds = holds && XmlHolds(f);
  if (!holds) return 0;
  std::vector<fuzz::XmlElement> elements;
  FUZZ_CHECK(fuzz::LibxmlRead(test_support::ReadFile(fuzz::ScratchPath("written.xml")), &elements));
  FUZZ_CHECK(elements.size() == 2 && elements[0].name == "pdf_configure" && elements[1].name == "papers");
  FUZZ_CHECK(elements[0].attributes.size() == 6 && elements[0].attributes[0].second == Bytes(rec.m_output_path));
  FUZZ_CHECK(elements[1].attributes.size() == rec.m_file_paths.size() + 1);
  for (std::size_t i = 0; i < rec.m_file_paths.size(); ++i)
    FUZZ_CHECK(elements[1].attributes[i + 1].second == Bytes(rec.m_file_paths[i]));
  return 0;
}
