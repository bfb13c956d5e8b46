// keymap_configure.xml: the root keymap_manager with the switch and the item count, and one
// keymap_item element per item in name order, one attribute per field.
#include "keymap.h"

#include <cstdio>
#include <map>
#include <string>

#include "addin/addin_frame.h"
#include "settings/global_configure.h"
#include "win/debug.h"
#include "win/file.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

// The item's fields in file order, for reading and for writing alike.
template <typename IO>
void ItemFields(IO& io, keymap_item& item) {
  io.Int("key_name", item.key);
  io.Flag("bshift", item.bshift);
  io.Flag("balt", item.balt);
  io.Flag("bctrl", item.bctrl);
  for (int i = 0; i < kKeymapModelTypeCount; ++i) io.Flag(kKeymapModelTypes[i].attribute, item.mdl_types[i]);
  io.Text("item_name", item.item_name);
  io.Text("action_on_sel_one", item.action_on_sel_one);
  io.Text("action_on_sel_no", item.action_on_sel_no);
  io.Text("action_on_sel_more", item.action_on_sel_more);
}

// Reads the current element; a missing attribute reads as 0, false or the empty text.
struct ItemReader {
  CXmlDoc& doc;
  void Int(const char* name, std::int32_t& v) { v = XmlToInt(doc.GetAttrib(name)); }
  void Flag(const char* name, bool& v) { v = XmlToInt(doc.GetAttrib(name)) != 0; }
  void Text(const char* name, CString& v) { v = doc.GetAttrib(name); }
};

// Writes the current element's attributes in the order called.
struct ItemWriter {
  CXmlDoc& doc;
  void Int(const char* name, std::int32_t v) { doc.SetAttrib(name, XmlIntText(v)); }
  void Flag(const char* name, bool v) { doc.SetAttrib(name, XmlIntText(v ? 1 : 0)); }
  void Text(const char* name, const CString& v) { doc.SetAttrib(name, v); }
};

// What this session read of the file (or last wrote): it is written only when that changes it.
// Written from user_terminate, before the library is unloaded and its objects destroyed.
SettingsFileState& FileState() {
  static SettingsFileState state;
  return state;
}

// The text SaveKeymapConfigure writes for the key map in force.
std::string KeymapText(bool start, const std::map<CString, keymap_item>& items) {
  CXmlDoc doc;
  doc.AddElement("keymap_manager");
  doc.SetAttrib("m_bstart", XmlIntText(start ? 1 : 0));
  doc.SetAttrib("keymap_item_count", XmlIntText(static_cast<int>(items.size())));
  for (auto entry : items) {
    doc.AddElement("keymap_item", CXmlDoc::XML_CHILD);
    doc.EnterElement();
    ItemWriter writer{doc};
    ItemFields(writer, entry.second);
    doc.LeaveElement();
  }
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace

CString KeymapConfigurePath() { return GetTextFolder() + "keymap_configure.xml"; }

bool LoadKeymapConfigure() {
  keymap_manager& m = keymap_manager::g_keymap_manager;
  CString path = KeymapConfigurePath();
  FileState().Forget();
  if (_access(path, 0) != 0) {
    // None yet: an edit of this session is put onto what another session writes meanwhile.
    FileState().Read(nullptr, KeymapText(m.m_bstart, m.m_items));
    return false;
  }
  m.m_items.clear();

  // Only a whole key map is read: a file that is not one stays untouched until the key map is
  // edited, and is then kept as .bak. It is told once, when first found so.
  auto unreadable = [&m, &path] {
    if (!m.m_file_unreadable) TellFileSetAside("keymap_configure.xml", BackupPath(path));
    m.m_file_unreadable = true;
    // Set aside only while it holds what was read: an edit goes onto a key map another session
    // writes there meanwhile.
    FileState().ReadFrom(path, KeymapText(m.m_bstart, m.m_items));
    return false;
  };
  CXmlDoc doc;
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags) || !doc.ParseDocument())
    return unreadable();
  int root = doc.FindNamedElement(0, 0, "keymap_manager");
  if (root == 0) return unreadable();
  doc.SetCurrentElement(root);
  int count = XmlToInt(doc.GetAttrib("keymap_item_count"));
  m.m_bstart = XmlToInt(doc.GetAttrib("m_bstart")) != 0;
  // At most count items. Once no further item is found none will be, so the count given stops
  // mattering there.
  for (int i = 0; i < count && doc.FindChildElement("keymap_item"); ++i) {
    doc.EnterElement();
    keymap_item item;
    ItemReader reader{doc};
    ItemFields(reader, item);
    m.m_items[item.item_name] = item;
    doc.LeaveElement();
  }
  m.m_file_read = true;
  m.m_file_unreadable = false;
  FileState().Read(&static_cast<const CString&>(doc.m_doc_text), KeymapText(m.m_bstart, m.m_items));
  return true;
}

void SaveKeymapConfigure() {
  keymap_manager& m = keymap_manager::g_keymap_manager;
  // A key map neither read nor edited in this session leaves the file as it is (or absent).
  if (!m.m_file_read && !m.m_edited) return;
  CString path = KeymapConfigurePath();
  const std::string text = KeymapText(m.m_bstart, m.m_items);
  WriteSettingsFile(FileState(), path, "keymap_configure.xml", text, m.m_file_unreadable, kKeymapItems);
}
