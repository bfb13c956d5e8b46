// datum.xml: the datum symbol's settings record, read over a record and written whole.
#include "symbols/datum_symbol.h"

#include "binding/orsel_binding.h"  // GetTextFolder
#include "settings/settings_file.h"
#include "win/file.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

CString DatumConfigurePath() { return GetTextFolder() + "datum.xml"; }

bool ReadDatumConfigure(pro_sym_datum* record) {
  const CString path = DatumConfigurePath();
  if (_access(path, 0) != 0) return false;
  CXmlDoc doc;
  CString result;
  int flags = 0;
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, result, flags) || !doc.ParseDocument()) return true;
  const int element = doc.FindNamedElement(0, 0, "pro_sym_datum");
  if (!element) return true;
  doc.SetCurrentElement(element);
  record->m_style = XmlToInt(doc.GetAttrib("m_style"));
  record->m_type = XmlToInt(doc.GetAttrib("m_type"));
  record->m_fill_base = XmlToInt(doc.GetAttrib("m_fill_base"));
  // A factor or gap of 0 (missing, empty, not a number) would leave a dialog that can only be
  // cancelled: such a value keeps the record's.
  const double gap = XmlToReal(doc.GetAttrib("m_base_line_deta"));
  if (gap > 0) record->m_base_line_deta = gap;
  const double factor = XmlToReal(doc.GetAttrib("m_len_factor"));
  if (factor > 0) record->m_len_factor = factor;
  record->m_datum = doc.GetAttrib("m_datum");
  const CString mirror = doc.GetAttrib("m_b_string_mirror");
  if (!mirror.IsEmpty()) record->m_b_string_mirror = XmlToInt(mirror);
  return true;
}

bool WriteDatumConfigure(const pro_sym_datum& record) {
  CXmlDoc doc;
  doc.AddElement("pro_sym_datum");
  doc.SetAttrib("m_style", XmlIntText(record.m_style));
  doc.SetAttrib("m_datum", record.m_datum);
  doc.SetAttrib("m_type", XmlIntText(record.m_type));
  doc.SetAttrib("m_fill_base", XmlIntText(record.m_fill_base));
  doc.SetAttrib("m_len_factor", XmlRealText(record.m_len_factor));
  doc.SetAttrib("m_base_line_deta", XmlRealText(record.m_base_line_deta));
  doc.SetAttrib("m_b_string_mirror", XmlIntText(record.m_b_string_mirror));
  CString result;
  int flags = 0;
  if (CXmlDoc::SaveStringToFile(DatumConfigurePath(), doc.m_doc_text, result, flags)) return true;
  TellWriteFailed("datum.xml", result);
  return false;
}
