#include "pdfconf/pdf_conf.h"

#include <cstdio>
#include <cstdlib>

#include "xml/xml_doc.h"

namespace {

CString IntText(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}

CString RealText(double v) {
  CString s;
  s.Format("%f", v);
  return s;
}

}  // namespace

bool WritePdfConfigure(const pdf_configure& rec, const char* path) {
  CXmlDoc doc;
  if (!doc.AddElement("pdf_configure", 0)) return false;
  int root = doc.GetCurrentElement();
  doc.SetElementAttrib(root, "m_output_path", rec.m_output_path);
  doc.SetElementAttrib(root, "m_paper_size", rec.m_paper_size);
  doc.SetElementAttrib(root, "m_configure_path", rec.m_configure_path);
  doc.SetElementAttrib(root, "m_bPaperExtend", IntText(rec.m_bPaperExtend));
  doc.SetElementAttrib(root, "m_side_width", RealText(rec.m_side_width));
  doc.SetElementAttrib(root, "m_paper_deta", RealText(rec.m_paper_deta));

  if (!doc.AddElement("papers", CXmlDoc::XML_CHILD)) return false;
  doc.EnterElement();
  int papers = doc.GetCurrentElement();
  doc.SetElementAttrib(papers, "paper_size", IntText(static_cast<int>(rec.m_file_paths.size())));
  for (size_t i = 0; i < rec.m_file_paths.size(); ++i) {
    CString name;
    name.Format("file_path%d", static_cast<int>(i));
    doc.SetElementAttrib(papers, name, rec.m_file_paths[i]);
  }
  doc.LeaveElement();

  return CXmlDoc::SaveStringToFile(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags);
}

bool ReadPdfConfigure(const char* path, pdf_configure* rec) {
  CXmlDoc doc;
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags)) return false;
  if (!doc.ParseDocument()) return false;
  int root = doc.FindNamedElement(0, 0, "pdf_configure");
  if (root == 0) return false;
  doc.SetCurrentElement(root);

  pdf_configure r;
  r.m_output_path = doc.GetAttrib("m_output_path");
  r.m_configure_path = doc.GetAttrib("m_configure_path");
  r.m_paper_size = doc.GetAttrib("m_paper_size");
  r.m_bPaperExtend = std::atoi(doc.GetAttrib("m_bPaperExtend"));
  r.m_side_width = std::atoi(doc.GetAttrib("m_side_width"));
  r.m_paper_deta = std::atoi(doc.GetAttrib("m_paper_deta"));
  std::printf("m_output_path=%s\n", static_cast<const char*>(r.m_output_path));

  if (doc.FindChildElement("papers")) {
    doc.EnterElement();
    CString count_text = doc.GetAttrib("paper_size");
    int count = std::atoi(count_text);
    std::printf("mk.GetAttrib(\"paper_size\")=%s\n", static_cast<const char*>(count_text));
    if (count > kMaxPdfConfSheets) return false;
    r.m_file_paths.clear();
    for (int i = 0; i < count; ++i) {
      CString name;
      name.Format("file_path%d", i);
      r.m_file_paths.push_back(doc.GetAttrib(name));
    }
    doc.LeaveElement();
  }
  *rec = r;
  return true;
}

bool PdfConfWrite(CString output_path, std::vector<CString> file_paths, CString paper_size,
                  int paper_extend, CString configure_path) {
  pdf_configure rec;
  rec.m_output_path = output_path;
  rec.m_file_paths = std::move(file_paths);
  rec.m_paper_size = paper_size;
  rec.m_bPaperExtend = paper_extend;
  rec.m_configure_path = configure_path;
  return WritePdfConfigure(rec, configure_path);
}

bool PdfConfRead(CString* output_path, std::vector<CString>* file_paths, CString* paper_size,
                 int* paper_extend, CString* configure_path) {
  if (!output_path || !file_paths || !paper_size || !paper_extend || !configure_path) return false;
  pdf_configure rec;
  if (!ReadPdfConfigure(*configure_path, &rec)) return false;
  *output_path = rec.m_output_path;
  *file_paths = rec.m_file_paths;
  *paper_size = rec.m_paper_size;
  *paper_extend = rec.m_bPaperExtend;
  *configure_path = rec.m_configure_path;
  return true;
}
