// datum.xml: the datum symbol's settings record, read over a record and written whole.
#include "symbols/datum_symbol.h"

#include <string>

#include "binding/orsel_binding.h"  // GetTextFolder
#include "settings/settings_file.h"
#include "win/file.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

// What the last BASE read of the file: it is written only when that changes it.
SettingsFileState& FileState() {
  static SettingsFileState state;
  return state;
}

// The last read found a file that holds no datum settings: it is set aside before it is written.
bool g_file_unreadable = false;

// The datum dialog's last choices are one record: the later session writes it whole.
const SettingsItems kWhole{"pro_sym_datum", nullptr, true};

std::string DatumText(const pro_sym_datum& record) {
  CXmlDoc doc;
  doc.AddElement("pro_sym_datum");
  doc.SetAttrib("m_style", XmlIntText(record.m_style));
  doc.SetAttrib("m_datum", record.m_datum);
  doc.SetAttrib("m_type", XmlIntText(record.m_type));
  doc.SetAttrib("m_fill_base", XmlIntText(record.m_fill_base));
  doc.SetAttrib("m_len_factor", XmlRealText(record.m_len_factor));
  doc.SetAttrib("m_base_line_deta", XmlRealText(record.m_base_line_deta));
  doc.SetAttrib("m_b_string_mirror", XmlIntText(record.m_b_string_mirror));
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace

CString DatumConfigurePath() { return GetTextFolder() + "datum.xml"; }

bool ReadDatumConfigure(pro_sym_datum* record) {
  const CString path = DatumConfigurePath();
  g_file_unreadable = false;
  if (_access(path, 0) != 0) {
    FileState().Read(nullptr, DatumText(*record));
    return false;
  }
  CXmlDoc doc;
  CString result;
  int flags = 0;
  // A file that is there but holds no datum settings: the record keeps its values, and the file is
  // set aside (told now) before it is written.
  auto unreadable = [&] {
    g_file_unreadable = true;
    TellFileSetAside("datum.xml", BackupPath(path));
    FileState().Read(&static_cast<const CString&>(doc.m_doc_text), DatumText(*record));
    return true;
  };
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, result, flags) || !doc.ParseDocument()) return unreadable();
  const int element = doc.FindNamedElement(0, 0, "pro_sym_datum");
  if (!element) return unreadable();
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
  FileState().Read(&static_cast<const CString&>(doc.m_doc_text), DatumText(*record));
  return true;
}

bool WriteDatumConfigure(const pro_sym_datum& record) {
  return WriteSettingsFile(FileState(), DatumConfigurePath(), "datum.xml", DatumText(record), g_file_unreadable,
                           kWhole);
}
