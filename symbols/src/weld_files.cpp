// weld_nx.xml, user_save.dat and the marking list.
#include "symbols/weld_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "win/codepage.h"
#include "win/debug.h"
#include "win/file.h"
#include "win/path.h"
#include "xml/xml_doc.h"
#include "settings/global_configure.h"
#include "xml/xml_values.h"

namespace weld_files {
namespace {

constexpr const char* kPresetHeader = "user_save_data";

CString Int(int v) { return XmlIntText(v); }
CString Fixed(double v) { return XmlRealText(v, 2); }
int ToInt(const CString& text) { return XmlToInt(text); }
double ToReal(const CString& text) { return XmlToReal(text); }

void SetText(char (&field)[200], const CString& value) { win::CopyGbkToField(field, sizeof field, value); }

// One side of a layer as the attributes of the current element.
void WriteSide(CXmlDoc& doc, hf_layer_side s, bool upper) {
  const bool none = *s.base_sym < 0;
  doc.SetAttrib("left_text", none ? "" : s.left_text);
  doc.SetAttrib("up_text1", s.up_text[1]);
  doc.SetAttrib("up_text2", s.up_text[2]);
  doc.SetAttrib("up_text3", s.up_text[3]);
  doc.SetAttrib("up_text", none ? "" : s.up_text[0]);
  doc.SetAttrib("right_text1", s.right_text[1]);
  doc.SetAttrib("right_text2", s.right_text[2]);
  doc.SetAttrib("right_text3", s.right_text[3]);
  doc.SetAttrib("right_text", none ? "" : s.right_text[0]);
  doc.SetAttrib("offset", Fixed(*s.offset));
  doc.SetAttrib("base_sym", Int(*s.base_sym));
  doc.SetAttrib("addition_sym", none ? CString("-1") : Int(*s.addition_sym));
  doc.SetAttrib(upper ? "sanmian_up" : "sanmian_down", Int(*s.sanmian));
  doc.SetAttrib(upper ? "jiaocuo_up_text" : "jiaocuo_down_text", s.jiaocuo_text);
}

void ReadSide(const CXmlDoc& doc, hf_layer_side s, bool upper) {
  SetText(*reinterpret_cast<char(*)[200]>(s.left_text), doc.GetAttrib("left_text"));
  const char* up[4] = {"up_text", "up_text1", "up_text2", "up_text3"};
  const char* right[4] = {"right_text", "right_text1", "right_text2", "right_text3"};
  for (int i = 0; i < 4; ++i) {
    SetText(*reinterpret_cast<char(*)[200]>(s.up_text[i]), doc.GetAttrib(up[i]));
    SetText(*reinterpret_cast<char(*)[200]>(s.right_text[i]), doc.GetAttrib(right[i]));
  }
  *s.offset = static_cast<float>(ToReal(doc.GetAttrib("offset")));
  *s.base_sym = ToInt(doc.GetAttrib("base_sym"));
  *s.addition_sym = ToInt(doc.GetAttrib("addition_sym"));
  *s.sanmian = ToInt(doc.GetAttrib(upper ? "sanmian_up" : "sanmian_down"));
  CString staggered = doc.GetAttrib(upper ? "jiaocuo_up_text" : "jiaocuo_down_text");
  staggered.Remove('(');
  staggered.Remove(')');
  SetText(*reinterpret_cast<char(*)[200]>(s.jiaocuo_text), staggered);
}

// Into the layer element that is current: its "Up", then the "Down" after it.
void ReadLayer(CXmlDoc& doc, hf_layer& layer) {
  doc.EnterElement();
  if (doc.FindChildElement("Up")) {
    doc.EnterElement();
    ReadSide(doc, Up(layer), true);
    doc.LeaveElement();
  }
  if (doc.FindChildElement("Down")) {
    doc.EnterElement();
    ReadSide(doc, Down(layer), false);
    doc.LeaveElement();
  }
  doc.LeaveElement();
}

void ClearLayerTexts(hf_record& record) {
  for (hf_layer& l : record.layers) {
    for (hf_layer_side s : {Up(l), Down(l)}) {
      s.left_text[0] = '\0';
      s.up_text[0][0] = '\0';
      s.right_text[0][0] = '\0';
      s.jiaocuo_text[0] = '\0';
      *s.sanmian = 0;
    }
  }
}

}  // namespace

bool SetAside(const CString& path) {
  const CString backup = BackupPath(path);
  if (!KeepAsBackup(path)) {
    OutputDebugStringA("weld file: backup failed");
    return false;
  }
  TellFileSetAside(static_cast<LPCTSTR>(path.Mid(path.ReverseFind('\\') + 1)), backup);
  return true;
}

bool LoadWeldXml(hf_record& record, const CString& path, bool* unreadable, SettingsFileState* state) {
  if (unreadable) *unreadable = false;
  CXmlDoc doc;
  CString result;
  int flags = 0;
  const bool loaded = CXmlDoc::LoadFileToString(path, doc.m_doc_text, result, flags);
  // What was read, and what would be written for the record as it stands when this returns.
  struct Remember {
    SettingsFileState* state;
    const hf_record& record;
    const CString* bytes;
    ~Remember() {
      if (state) state->Read(bytes, WeldXmlText(record));
    }
  } remember{state, record, loaded ? &static_cast<const CString&>(doc.m_doc_text) : nullptr};
  if (!loaded || !doc.ParseDocument()) {
    OutputDebugStringA("open xlm file failed");
    ClearLayerTexts(record);
    if (unreadable) *unreadable = _access(static_cast<LPCTSTR>(path), 0) == 0;
    return false;
  }
  const int root = doc.FindNamedElement(0, 0, "Weld");
  if (!root) {
    OutputDebugStringA("cant find elem 'weld' ");
    if (unreadable) *unreadable = true;
    return false;
  }
  doc.SetCurrentElement(root);
  auto num = [&](const char* name, std::int32_t* field) {
    const CString v = doc.GetAttrib(name);
    OutputDebugStringA(static_cast<LPCTSTR>(v));
    *field = ToInt(v);
  };
  auto num_if_present = [&](const char* name, std::int32_t* field) {
    const CString v = doc.GetAttrib(name);
    OutputDebugStringA(static_cast<LPCTSTR>(v));
    if (!v.IsEmpty()) *field = ToInt(v);
  };
  auto real_if_present = [&](const char* name, double* field) {
    const CString v = doc.GetAttrib(name);
    OutputDebugStringA(static_cast<LPCTSTR>(v));
    if (!v.IsEmpty()) *field = ToReal(v);
  };
  num("xianchang", &record.xianchang);
  num("zhouwei", &record.zhouwei);
  num("weibu", &record.weibu);
  num("xuxian", &record.xuxian);
  num("jiaocuo", &record.jiaocuo);
  record.bsec = ToInt(doc.GetAttrib("bsec")) != 0 ? 1 : 0;
  record.bthird = ToInt(doc.GetAttrib("bthird")) != 0 ? 1 : 0;
  SetText(record.weibu_text, doc.GetAttrib("weibu_text"));
  real_if_present("scale", &record.scale);
  real_if_present("angle", &record.angle);
  num_if_present("loc_plane", &record.loc_plane);
  num_if_present("leader_side", &record.leader_side);

  // The file is outside input: its numbers go through the mends of stored records.
  if (!doc.FindChildElement("Layer_1")) {
    OutputDebugStringA("cant find clildelem 'layer_1' ");
    record.Mend();
    return false;
  }
  ReadLayer(doc, record.layers[0]);
  if (doc.FindChildElement("Layer_2")) ReadLayer(doc, record.layers[1]);
  if (doc.FindChildElement("Layer_3")) ReadLayer(doc, record.layers[2]);
  record.Mend();
  return true;
}

bool SaveWeldXml(hf_record& record, const CString& path, bool layer2, bool layer3, SettingsFileState* state) {
  record.bsec = layer2 ? 1 : 0;
  record.bthird = layer3 ? 1 : 0;
  // The dialog's last choices are one record: the later session writes it whole.
  static const SettingsItems kWhole{"Weld", nullptr, true};
  SettingsFileState unknown;  // nothing known: written
  bool unreadable = false;    // the dialog set an unreadable file aside when it read it
  return WriteSettingsFile(state ? *state : unknown, path, "weld_nx.xml", WeldXmlText(record), unreadable, kWhole);
}

std::string WeldXmlText(const hf_record& written) {
  hf_record record = written;
  CXmlDoc doc;
  doc.AddElement("Weld");
  doc.SetAttrib("xianchang", Int(record.xianchang));
  doc.SetAttrib("zhouwei", Int(record.zhouwei));
  doc.SetAttrib("weibu", Int(record.weibu));
  doc.SetAttrib("xuxian", Int(record.xuxian));
  doc.SetAttrib("jiaocuo", Int(record.jiaocuo));
  doc.SetAttrib("bsec", Int(record.bsec));
  doc.SetAttrib("bthird", Int(record.bthird));
  doc.SetAttrib("weibu_text", record.weibu_text);
  doc.SetAttrib("scale", Fixed(record.scale));
  doc.SetAttrib("angle", Fixed(record.angle));
  doc.SetAttrib("loc_plane", Int(record.loc_plane));
  doc.SetAttrib("leader_side", Int(record.leader_side));
  const char* names[3] = {"Layer_1", "Layer_2", "Layer_3"};
  for (int i = 0; i < 3; ++i) {
    doc.AddElement(names[i], CXmlDoc::XML_CHILD);
    doc.EnterElement();
    doc.AddElement("Up", CXmlDoc::XML_CHILD);
    doc.EnterElement();
    WriteSide(doc, Up(record.layers[i]), true);
    doc.AddElement("Down");
    WriteSide(doc, Down(record.layers[i]), false);
    doc.LeaveElement();
    doc.LeaveElement();
  }
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<LPCTSTR>(text), static_cast<std::size_t>(text.GetLength()));
}

namespace {

// The entries of a preset file's bytes (text mode undone); none, *unreadable set, for bytes that are
// not a whole preset file.
std::vector<std::pair<CString, hf_record>> ParsePresets(const std::string& bytes, bool* unreadable) {
  std::vector<std::pair<CString, hf_record>> entries;
  // Only a whole file is read: another header, a negative count, or a size other than the one
  // its count gives (entries cut short, or bytes after the last) make it unreadable.
  std::int32_t count = -1;
  if (bytes.size() >= kPresetHeaderSize + 4) std::memcpy(&count, bytes.data() + kPresetHeaderSize, 4);
  const std::size_t room = bytes.size() >= kPresetHeaderSize + 4 ? bytes.size() - kPresetHeaderSize - 4 : 0;
  if (bytes.size() < kPresetHeaderSize + 4 || std::strncmp(bytes.data(), kPresetHeader, kPresetHeaderSize) != 0 ||
      bytes[std::strlen(kPresetHeader)] != '\0' || count < 0 || room % kPresetEntrySize != 0 ||
      room / kPresetEntrySize != static_cast<std::size_t>(count)) {
    if (unreadable) *unreadable = true;
    return entries;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const char* entry = bytes.data() + kPresetHeaderSize + 4 + i * kPresetEntrySize;
    char name[kPresetNameSize];
    std::memcpy(name, entry, kPresetNameSize);
    name[kPresetNameSize - 1] = '\0';
    hf_record record;
    hf_record::FromStored(entry + kPresetNameSize, hf_record::kStoredSize, &record);
    entries.emplace_back(CString(name), record);
  }
  return entries;
}

// The presets of entries: the first record of a name wins.
preset_map PresetsOf(const std::vector<std::pair<CString, hf_record>>& entries) {
  preset_map presets;
  for (const auto& [name, record] : entries) presets.emplace(name, record);
  return presets;
}

// The record of a preset in presets, or null.
const hf_record* Held(const preset_map& presets, const CString& name) {
  const auto it = presets.find(name);
  return it == presets.end() ? nullptr : &it->second;
}

// The same stored bytes: a record's memory image is its stored form.
bool SameRecord(const hf_record* a, const hf_record* b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the stored form is compared, padding bytes and all
  return a == b || (a && b && std::memcmp(a, b, hf_record::kStoredSize) == 0);
}

}  // namespace

PresetChange ChangePresets(const std::string* now, const preset_map& seen, const CString& name,
                           const hf_record* record) {
  PresetChange c;
  if (now) c.presets = PresetsOf(ParsePresets(*now, &c.unreadable));
  // Another session changed the preset since this one saw it, and this change replaces that (a
  // file gone or damaged keeps nobody's presets: nothing is replaced).
  const hf_record* there = Held(c.presets, name);
  if (now && !c.unreadable && !SameRecord(there, Held(seen, name)) && !SameRecord(there, record))
    c.both_changed.emplace_back(static_cast<LPCTSTR>(name));
  if (record)
    c.presets[name] = *record;
  else
    c.presets.erase(name);
  c.image = PresetImage(c.presets);
  return c;
}

std::vector<std::pair<CString, hf_record>> ReadPresets(const CString& path, bool* unreadable) {
  if (unreadable) *unreadable = false;
  if (_access(static_cast<LPCTSTR>(path), 0) != 0) return {};
  // The whole file, text mode undone.
  std::string bytes;
  if (!ReadFileBytes(path, true, &bytes)) return {};
  return ParsePresets(bytes, unreadable);
}

std::string PresetImage(const preset_map& presets) {
  std::string image(kPresetHeaderSize, '\0');
  std::memcpy(image.data(), kPresetHeader, std::strlen(kPresetHeader));
  const std::int32_t count = static_cast<std::int32_t>(presets.size());
  image.append(reinterpret_cast<const char*>(&count), 4);
  for (const auto& [key, record] : presets) {
    char name[kPresetNameSize] = {};
    win::CopyGbkToField(name, sizeof name, key);
    image.append(name, sizeof name);
    image.append(reinterpret_cast<const char*>(&record), hf_record::kStoredSize);
  }
  return image;
}

bool WritePresets(const CString& path, const preset_map& presets) {
  CString error;
  if (ReplaceSettingsFile(path, true, PresetImage(presets), nullptr, &error) == SettingsReplace::kReplaced) return true;
  TellWriteFailed("user_save.dat", error);
  return false;
}

void weld_presets::Insert(const CString& name) {
  const auto at = m_list.empty() ? m_list.end() : m_list.end() - 1;
  m_list.insert(at, name);
}

void weld_presets::ReadPresets() {
  bool unreadable = false;
  const auto entries = weld_files::ReadPresets(m_path, &unreadable);
  if (unreadable) SetAside(m_path);
  for (auto& [name, record] : entries) {
    if (m_presets.count(name)) continue;
    m_presets[name] = record;
    Insert(name);
  }
}

void weld_presets::Show(const preset_map& presets) {
  std::vector<CString> list;
  std::set<CString> listed;
  for (const CString& name : m_list)
    if (presets.count(name) && listed.insert(name).second) list.push_back(name);
  m_list = std::move(list);
  for (const auto& entry : presets)
    if (!listed.count(entry.first)) Insert(entry.first);
  m_presets = presets;
}

void weld_presets::Refresh() {
  std::string bytes;
  if (!ReadFileBytes(m_path, true, &bytes)) {
    // Gone: no presets; there but not readable now: the list stays as it is.
    if (_access(static_cast<LPCTSTR>(m_path), 0) != 0) Show({});
    return;
  }
  bool unreadable = false;
  const preset_map presets = PresetsOf(ParsePresets(bytes, &unreadable));
  if (unreadable) SetAside(m_path);
  Show(presets);
}

bool weld_presets::Change(const CString& name, const hf_record* record) {
  // Sessions that store presets at one moment store them one at a time.
  const win::FileLock lock(m_path);
  if (!lock.held()) return KeepChangeWithoutLock(name, record, lock);
  // Another session may write the file meanwhile (one that takes no lock): the change is made
  // again onto what it wrote, a few times; the last write is made whatever the file holds by then.
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    SettingsFileBytes now;
    now.exists = ReadFileBytes(m_path, true, &now.bytes);
    PresetChange c = ChangePresets(now.exists ? &now.bytes : nullptr, m_presets, name, record);
    const bool unreadable = c.unreadable || (!now.exists && _access(static_cast<LPCTSTR>(m_path), 0) == 0);
    // A file that cannot be read now is kept aside (told) and the change made to no presets, as
    // when the dialog opens on it; when it cannot be kept aside nothing is written.
    if (unreadable) {
      if (!SetAside(m_path)) {
        TellWriteFailed("user_save.dat", "原文件无法读取，也无法另存");
        return false;
      }
      c = ChangePresets(nullptr, m_presets, name, record);
    }
    if (!unreadable && now.exists && c.image == now.bytes) {
      Show(c.presets);
      return true;
    }
    CString error;
    const bool check = !unreadable && attempt < kAttempts;
    switch (ReplaceSettingsFile(m_path, true, c.image, check ? &now : nullptr, &error)) {
      case SettingsReplace::kReplaced:
        Show(c.presets);
        TellBothChanged("user_save.dat", c.both_changed);
        return true;
      case SettingsReplace::kFailed:
        TellWriteFailed("user_save.dat", error);
        Refresh();  // the file as it stays
        return false;
      case SettingsReplace::kChanged: break;  // written by another session meanwhile: the change is made onto that
    }
  }
}

bool weld_presets::KeepChangeWithoutLock(const CString& name, const hf_record* record, const win::FileLock& lock) {
  // Another session may be writing the file: it is neither written nor set aside. The change is
  // made onto what can be read of it now and kept beside it; the list shows what the file holds
  // (as it was when the file cannot be read now).
  std::string bytes;
  bool unreadable = false;
  const bool there = ReadFileBytes(m_path, true, &bytes);
  const preset_map now = there ? PresetsOf(ParsePresets(bytes, &unreadable)) : preset_map{};
  const PresetChange c = ChangePresets(there && !unreadable ? &bytes : nullptr, m_presets, name, record);
  KeepWithoutLock("user_save.dat", m_path, c.image, true, lock);
  if (there ? !unreadable : _access(static_cast<LPCTSTR>(m_path), 0) != 0) Show(now);
  return false;
}

CString PresetKey(const CString& name) {
  char field[kPresetNameSize] = {};
  win::CopyGbkToField(field, sizeof field, name);
  return CString(field);
}

bool weld_presets::Add(const CString& name, const hf_record& record) {
  if (name.IsEmpty()) return false;
  return Change(PresetKey(name), &record);
}

bool weld_presets::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(m_list.size())) return false;
  return Change(m_list[index], nullptr);
}

const hf_record* weld_presets::Find(const CString& name) const {
  const auto it = m_presets.find(name);
  return it == m_presets.end() ? nullptr : &it->second;
}

std::vector<CString> ReadMarkings(const CString& path) {
  std::vector<CString> lines;
  FILE* f = win::OpenFile(static_cast<LPCTSTR>(path), "r");
  if (!f) return lines;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.emplace_back(line.c_str());
    start = end + 1;
  }
  return lines;
}

}  // namespace weld_files
