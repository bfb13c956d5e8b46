// The weld dialog's files: the last settings as XML (weld_nx.xml), the named presets
// (user_save.dat) and the list of common weld markings.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "afx/afx.h"
#include "symbols/weld_record.h"

namespace weld_files {

// Fills the record from the XML file; true when the root "Weld" and its "Layer_1" were found.
// A file that cannot be read or parsed clears the texts and three-sided marks of every layer.
// The numbers read go through hf_record::Mend. *unreadable (when given): the file is there but
// is no weld document (not well formed, or without the root "Weld").
bool LoadWeldXml(hf_record& record, const CString& path, bool* unreadable = nullptr);
// Stores the layer flags into bsec and bthird, then writes the whole record; whether the file
// was written.
bool SaveWeldXml(hf_record& record, const CString& path, bool layer2, bool layer3);

// Presets by name, in ascending byte order of the names.
using preset_map = std::map<CString, hf_record>;

constexpr std::size_t kPresetHeaderSize = 30;
constexpr std::size_t kPresetNameSize = 100;
constexpr std::size_t kPresetEntrySize = kPresetNameSize + hf_record::kStoredSize;

// The entries of a preset file in file order (names cut within their field, records mended).
// Empty for a missing file or another header (*unreadable, when given, tells the latter). Reading
// stops at the first incomplete entry; the count is bounded by what the file can hold.
std::vector<std::pair<CString, hf_record>> ReadPresetFile(const CString& path, bool* unreadable = nullptr);
// Writes every preset (none gives a file with count 0) to a temporary file beside path, then
// puts it in place. Whether the file was written.
bool WritePresetFile(const CString& path, const preset_map& presets);

// The presets of the dialog: the map by name and the names in the order the list shows them.
// A new name goes in before the last entry (at the end of an empty list).
class weld_presets {
 public:
  explicit weld_presets(const CString& path) : m_path(path) {}
  // The file's entries; the first record of a name wins. A file of another header is set aside
  // (SetAside) before the presets are next written over it.
  void Read();
  // Stores the record under the name (replacing a preset of that name, which keeps its place)
  // and writes the file. False, with nothing changed, for an empty name.
  bool Add(const CString& name, const hf_record& record);
  // Removes the entry at the list index and writes the file (count 0 when none is left). False
  // for an index outside the list.
  bool Delete(int index);
  const hf_record* Find(const CString& name) const;

  preset_map m_presets;
  std::vector<CString> m_list;

 private:
  void Insert(const CString& name);
  CString m_path;
};

// Keeps a weld file that cannot be read as path + ".bak" and tells the user once, in the message
// area, naming the file; traced when it cannot be moved aside.
void SetAside(const CString& path);

// The lines of a GBK text file (CR LF or LF ends), empty lines included; none for a missing file.
std::vector<CString> ReadMarkings(const CString& path);

}  // namespace weld_files
