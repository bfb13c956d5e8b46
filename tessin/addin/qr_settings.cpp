// global_configure_other.xml: root global_configure, one child tessin with the five fields.
#include "qr_settings.h"

#include <string>

#include "addin/addin_frame.h"
#include "settings/settings_file.h"
#include "win/debug.h"
#include "win/file.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

constexpr const char* kFileName = "global_configure_other.xml";

CString SettingsPath() { return GetTextFolder() + kFileName; }

// What this session read of the file (or last wrote): it is written only when that changes it.
// Written from user_terminate, before the library is unloaded and its objects destroyed.
SettingsFileState& FileState() {
  static SettingsFileState state;
  return state;
}

// Start-up found a file that holds no settings of Tessin: it is set aside before it is written.
bool g_file_unreadable = false;

// The sizes the file held outside their ranges, written back while the defaults taken stand.
OutOfRangeTexts& Kept() {
  static OutOfRangeTexts kept;
  return kept;
}

// The file's text for the record as it is now.
std::string SettingsText() {
  const qr_settings& s = QrSettings();
  CXmlDoc doc;
  doc.AddElement("global_configure", 0);
  doc.AddElement("tessin", CXmlDoc::XML_CHILD);
  doc.EnterElement();
  doc.SetAttrib("m_qr_dot_size", Kept().Text("m_qr_dot_size", s.m_qr_dot_size, XmlRealText(s.m_qr_dot_size)));
  doc.SetAttrib("m_qr_size", Kept().Text("m_qr_size", s.m_qr_size, XmlRealText(s.m_qr_size)));
  doc.SetAttrib("m_qr_use_param", XmlIntText(s.m_qr_use_param));
  doc.SetAttrib("m_qr_caption", s.m_qr_caption);
  doc.SetAttrib("m_qr_param_name", s.m_qr_param_name);
  doc.LeaveElement();
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace

qr_settings& QrSettings() {
  static qr_settings settings;
  return settings;
}

bool QrSizeServes(double value) { return kQrSizeRange.Holds(value); }

void ReadQrSettings() {
  g_file_unreadable = false;
  Kept().Clear();
  const CString path = SettingsPath();
  if (_access(path, 0) != 0) {
    FileState().Read(nullptr, SettingsText());
    return;
  }
  CXmlDoc doc;
  // A file that is there but holds no settings of Tessin: what is in force stays, and the file is
  // set aside when the settings are written.
  auto unreadable = [&] {
    g_file_unreadable = true;
    TellFileSetAside(kFileName, BackupPath(path));
    FileState().Read(&static_cast<const CString&>(doc.m_doc_text), SettingsText());
  };
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags) || !doc.ParseDocument()) {
    OutputDebugStringA("open xlm file failed");
    unreadable();
    return;
  }
  const int root = doc.FindNamedElement(0, 0, "global_configure");
  if (root != 0) doc.SetCurrentElement(root);
  if (root == 0 || !doc.FindChildElement("tessin")) {
    unreadable();
    return;
  }
  doc.EnterElement();
  qr_settings& s = QrSettings();
  const qr_settings defaults;
  Kept().Read("m_qr_dot_size", doc.GetAttrib("m_qr_dot_size"), kQrDotSizeRange, defaults.m_qr_dot_size,
              &s.m_qr_dot_size);
  Kept().Read("m_qr_size", doc.GetAttrib("m_qr_size"), kQrSizeRange, defaults.m_qr_size, &s.m_qr_size);
  const CString use_param = doc.GetAttrib("m_qr_use_param");
  if (!use_param.IsEmpty()) s.m_qr_use_param = XmlToInt(use_param);
  const CString caption = doc.GetAttrib("m_qr_caption");
  if (!caption.IsEmpty()) s.m_qr_caption = caption;
  const CString param_name = doc.GetAttrib("m_qr_param_name");
  if (!param_name.IsEmpty()) s.m_qr_param_name = param_name;
  doc.LeaveElement();
  FileState().Read(&static_cast<const CString&>(doc.m_doc_text), SettingsText());
}

void WriteQrSettings() {
  const CString path = SettingsPath();
  const std::string text = SettingsText();
  WriteSettingsFile(FileState(), path, kFileName, text, g_file_unreadable, kQrSettingsItems);
}
