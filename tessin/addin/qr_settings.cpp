// global_configure_other.xml: root global_configure, one child tessin with the five fields.
#include "qr_settings.h"

#include "addin/addin_frame.h"
#include "win/debug.h"
#include "win/file.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

CString SettingsPath() { return GetTextFolder() + "global_configure_other.xml"; }

void ReadPositive(const CString& text, double* field) {
  if (text.IsEmpty()) return;
  const double value = XmlToReal(text);
  if (value > 0) *field = value;
}

}  // namespace

qr_settings& QrSettings() {
  static qr_settings settings;
  return settings;
}

void ReadQrSettings() {
  const CString path = SettingsPath();
  if (_access(path, 0) != 0) return;
  CXmlDoc doc;
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags) || !doc.ParseDocument()) {
    OutputDebugStringA("open xlm file failed");
    return;
  }
  const int root = doc.FindNamedElement(0, 0, "global_configure");
  if (root == 0) return;
  doc.SetCurrentElement(root);
  if (!doc.FindChildElement("tessin")) return;
  doc.EnterElement();
  qr_settings& s = QrSettings();
  ReadPositive(doc.GetAttrib("m_qr_dot_size"), &s.m_qr_dot_size);
  ReadPositive(doc.GetAttrib("m_qr_size"), &s.m_qr_size);
  const CString use_param = doc.GetAttrib("m_qr_use_param");
  if (!use_param.IsEmpty()) s.m_qr_use_param = XmlToInt(use_param);
  const CString caption = doc.GetAttrib("m_qr_caption");
  if (!caption.IsEmpty()) s.m_qr_caption = caption;
  const CString param_name = doc.GetAttrib("m_qr_param_name");
  if (!param_name.IsEmpty()) s.m_qr_param_name = param_name;
  doc.LeaveElement();
}

void WriteQrSettings() {
  const qr_settings& s = QrSettings();
  CXmlDoc doc;
  doc.AddElement("global_configure", 0);
  doc.AddElement("tessin", CXmlDoc::XML_CHILD);
  doc.EnterElement();
  doc.SetAttrib("m_qr_dot_size", XmlRealText(s.m_qr_dot_size));
  doc.SetAttrib("m_qr_size", XmlRealText(s.m_qr_size));
  doc.SetAttrib("m_qr_use_param", XmlIntText(s.m_qr_use_param));
  doc.SetAttrib("m_qr_caption", s.m_qr_caption);
  doc.SetAttrib("m_qr_param_name", s.m_qr_param_name);
  doc.LeaveElement();
  CString result;
  int flags = 0;
  CXmlDoc::SaveStringToFile(SettingsPath(), doc.m_doc_text, result, flags);
}
