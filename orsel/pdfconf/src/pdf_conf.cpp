/*
 * Stores a PDF-merge job as XML. A pdf_configure element carries the scalar fields as attributes.
 * Its child papers element holds the sheet count in paper_size and the sheet paths in file_path0,
 * file_path1, and so on. Writing builds the scalar part through CXmlDoc, then splices every sheet
 * attribute into the papers tag as one string before saving. Reading parses the file, fills a
 * local record and copies it to the caller only when nothing failed. PdfConfWrite and PdfConfRead
 * pass the record's fields as separate arguments and use configure_path as the file to write or
 * read.
 */
#include "pdfconf/pdf_conf.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "xml/xml_doc.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

const char kFilePath[] = "file_path";

// The index i of an attribute named "file_path%d" (i >= 0); -1 for any other name.
int FilePathIndex(const CString& name) {
  // Worked through the code: "file_path12" gives 12, while "file_path", "file_path07",
  // "file_path1x" and "file_pathX" all give -1.
  const char* s = name;
  const size_t prefix = sizeof kFilePath - 1;
  if (std::strncmp(s, kFilePath, prefix) != 0) return -1;
  s += prefix;
  // Needs at least one digit and rejects a leading zero unless the zero stands alone, so each
  // index has exactly one spelling.
  if (!*s || (*s == '0' && s[1])) return -1;
  int index = 0, digits = 0;
  for (; *s; ++s) {
    // Nine digits at most keep the value at or below 999,999,999, which cannot overflow int.
    if (*s < '0' || *s > '9' || ++digits > 9) return -1;
    index = index * 10 + (*s - '0');
  }
  return index;
}

}  // namespace

bool WritePdfConfigure(const pdf_configure& rec, const char* path) {
  CXmlDoc doc;
  // The root takes the scalar fields; the numbers are turned into attribute text through
  // XmlIntText and XmlRealText.
  if (!doc.AddElement("pdf_configure", 0)) return false;
  int root = doc.GetCurrentElement();
  doc.SetElementAttrib(root, "m_output_path", rec.m_output_path);
  doc.SetElementAttrib(root, "m_paper_size", rec.m_paper_size);
  doc.SetElementAttrib(root, "m_configure_path", rec.m_configure_path);
  doc.SetElementAttrib(root, "m_bPaperExtend", XmlIntText(rec.m_bPaperExtend));
  doc.SetElementAttrib(root, "m_side_width", XmlRealText(rec.m_side_width));
  doc.SetElementAttrib(root, "m_paper_deta", XmlRealText(rec.m_paper_deta));

  if (!doc.AddElement("papers", CXmlDoc::XML_CHILD)) return false;
  doc.EnterElement();
  int papers = doc.GetCurrentElement();
  // On papers, "paper_size" holds the sheet count, not the paper size; ReadPdfConfigure sizes its
  // list from it.
  doc.SetElementAttrib(papers, "paper_size", XmlIntText(static_cast<int>(rec.m_file_paths.size())));
  // Returns to the root, leaving papers as an empty element written as <papers .../>.
  doc.LeaveElement();

  // The sheet files go into the tag of papers in one piece, in the form SetElementAttrib
  // appends an attribute in: set one by one, each would scan the growing tag and move the
  // text behind it again.
  const CXmlDoc::ElemRecord* r = doc.GetRecord(papers);
  const CString& built = doc.m_doc_text;
  const char* t = built;
  // While papers has no children its start tag ends in "/>". For <papers paper_size="3"/> (24
  // bytes) at is start + 22. The check after it refuses any other form.
  const int at = r ? r->start + r->StartTagLength() - 2 : -1;  // the "/>" of <papers .../>
  if (at < 0 || std::strncmp(t + at, "/>", 2) != 0) return false;
  std::string files;
  // Paths are escaped and numbered in list order, e.g. two paths give ` file_path0="a.pdf"
  // file_path1="b.pdf"`. An empty list leaves the tag as it was.
  for (size_t i = 0; i < rec.m_file_paths.size(); ++i) {
    CString value = CXmlDoc::EscapeXmlText(rec.m_file_paths[i]);
    files += ' ';
    files += kFilePath;
    files += std::to_string(i);
    files += "=\"";
    files.append(static_cast<const char*>(value), static_cast<size_t>(value.GetLength()));
    files += '"';
  }
  // A tag longer than the XML class reads could not be read back.
  if (static_cast<size_t>(r->StartTagLength()) + files.size() > CXmlDoc::kMaxStartTag) return false;
  std::string text;
  text.reserve(static_cast<size_t>(built.GetLength()) + files.size());
  // The new text is everything before "/>", then the sheet attributes, then "/>" and the rest of
  // the document.
  text.append(t, static_cast<size_t>(at));
  text += files;
  text.append(t + at, static_cast<size_t>(built.GetLength() - at));
  return CXmlDoc::SaveStringToFile(path, CString(text.data(), static_cast<int>(text.size())), doc.m_result,
                                   doc.m_doc_flags);
}

bool ReadPdfConfigure(const char* path, pdf_configure* rec) {
  CXmlDoc doc;
  // The raw text goes into the document first; ParseDocument then builds the elements from it.
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags)) return false;
  if (!doc.ParseDocument()) return false;
  int root = doc.FindNamedElement(0, 0, "pdf_configure");
  // 0 stands for "not found" here, so a file without pdf_configure fails before rec is touched.
  if (root == 0) return false;
  doc.SetCurrentElement(root);

  // Filled separately so that every return false, including the refusal of an oversized count
  // below, leaves rec untouched.
  pdf_configure r;
  r.m_output_path = doc.GetAttrib("m_output_path");
  r.m_configure_path = doc.GetAttrib("m_configure_path");
  r.m_paper_size = doc.GetAttrib("m_paper_size");
  r.m_bPaperExtend = XmlToInt(doc.GetAttrib("m_bPaperExtend"));
  r.m_side_width = XmlToInt(doc.GetAttrib("m_side_width"));
  r.m_paper_deta = XmlToInt(doc.GetAttrib("m_paper_deta"));
  std::printf("m_output_path=%s\n", static_cast<const char*>(r.m_output_path));

  // A file without papers reads with an empty sheet list.
  if (doc.FindChildElement("papers")) {
    doc.EnterElement();
    CString count_text = doc.GetAttrib("paper_size");
    int count = XmlToInt(count_text);
    std::printf("mk.GetAttrib(\"paper_size\")=%s\n", static_cast<const char*>(count_text));
    // A negative or unreadable count is not refused: it gives an empty list below.
    if (count > kMaxPdfConfSheets) return false;
    // "file_path%d" for 0 to count - 1, read in one pass over the attributes; one that is
    // missing reads as empty, and of a name given twice the first counts, as GetAttrib reads.
    r.m_file_paths.assign(static_cast<size_t>(count > 0 ? count : 0), CString());
    std::vector<bool> seen(r.m_file_paths.size());
    for (const CXmlDoc::Attrib& a : doc.GetElementAttribs(doc.GetCurrentElement())) {
      int index = FilePathIndex(a.name);
      // Skips names that FilePathIndex rejects, indexes at or past the announced count, and
      // repeats.
      if (index < 0 || index >= count || seen[static_cast<size_t>(index)]) continue;
      seen[static_cast<size_t>(index)] = true;
      r.m_file_paths[static_cast<size_t>(index)] = a.value;
    }
    doc.LeaveElement();
  }
  *rec = r;
  return true;
}

// The margin and spacing keep the record's default of 10.0.
bool PdfConfWrite(CString output_path, std::vector<CString> file_paths, CString paper_size, int paper_extend,
                  const CString& configure_path) {
  pdf_configure rec;
  rec.m_output_path = std::move(output_path);
  rec.m_file_paths = std::move(file_paths);
  rec.m_paper_size = std::move(paper_size);
  rec.m_bPaperExtend = paper_extend;
  rec.m_configure_path = configure_path;
  // configure_path is both stored in the file and the place it is written to.
  return WritePdfConfigure(rec, configure_path);
}

bool PdfConfRead(CString* output_path, std::vector<CString>* file_paths, CString* paper_size, int* paper_extend,
                 CString* configure_path) {
  // Each out-parameter must be non-null; otherwise nothing is read.
  if (!output_path || !file_paths || !paper_size || !paper_extend || !configure_path) return false;
  pdf_configure rec;
  // Reads from the path the caller passed. After this returns, *configure_path is replaced by the
  // path stored inside the file, which need not be the same.
  if (!ReadPdfConfigure(*configure_path, &rec)) return false;
  *output_path = rec.m_output_path;
  *file_paths = rec.m_file_paths;
  *paper_size = rec.m_paper_size;
  *paper_extend = rec.m_bPaperExtend;
  *configure_path = rec.m_configure_path;
  return true;
}
