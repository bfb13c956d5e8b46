// The weld dialog's files: the last settings as XML (weld_nx.xml), the named presets
// (user_save.dat) and the list of common weld markings.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <string>

#include "afx/afx.h"
#include "settings/settings_file.h"
#include "symbols/weld_record.h"

namespace weld_files {

// Fills the record from the XML file; true when the root "Weld" and its "Layer_1" were found.
// A file that cannot be read or parsed clears the texts and three-sided marks of every layer.
// The numbers read go through hf_record::Mend. *unreadable (when given): the file is there but
// is no weld document (not well formed, or without the root "Weld"). *state (when given): what
// was read, for SaveWeldXml.
bool LoadWeldXml(hf_record& record, const CString& path, bool* unreadable = nullptr,
                 SettingsFileState* state = nullptr);
// Stores the layer flags into bsec and bthird, then writes the whole record, unless *state (when
// given) finds the file needs no write. Whether the file holds the record; a failed write is told
// in the message area.
bool SaveWeldXml(hf_record& record, const CString& path, bool layer2, bool layer3, SettingsFileState* state = nullptr);
// The text SaveWeldXml writes for a record.
std::string WeldXmlText(const hf_record& record);

// Presets by name, in ascending byte order of the names.
using preset_map = std::map<CString, hf_record>;

constexpr std::size_t kPresetHeaderSize = 30;
constexpr std::size_t kPresetNameSize = 100;
constexpr std::size_t kPresetEntrySize = kPresetNameSize + hf_record::kStoredSize;

// The entries of a preset file in file order (names cut within their field, records mended).
// Empty for a missing file or one that is not a whole preset file (*unreadable, when given, tells
// the latter): another header, a negative count, or a size other than its count gives.
std::vector<std::pair<CString, hf_record>> ReadPresets(const CString& path, bool* unreadable = nullptr);
// The file's bytes for the presets (text mode not yet applied).
std::string PresetImage(const preset_map& presets);
// Writes every preset (none gives a file with count 0) to a temporary file beside path, then
// puts it in place, unless *state (when given) finds the file needs no write. Whether the file
// holds the presets; a failed write is told in the message area.
bool WritePresets(const CString& path, const preset_map& presets, SettingsFileState* state = nullptr);

// The presets of the dialog: the map by name and the names in the order the list shows them.
// A new name goes in before the last entry (at the end of an empty list).
class weld_presets {
 public:
  explicit weld_presets(const CString& path) : m_path(path) {}
  // The file's entries; the first record of a name wins. A file that is not a whole preset file
  // is set aside (SetAside) at once.
  void ReadPresets();
  // Writes m_presets to the file; false (told) when it cannot be written.
  bool WritePresets();
  // Stores the record under the name (replacing a preset of that name, which keeps its place)
  // and writes the file. False, with nothing changed, for an empty name or a failed write.
  bool Add(const CString& name, const hf_record& record);
  // Removes the entry at the list index and writes the file (count 0 when none is left). False,
  // with nothing changed, for an index outside the list or a failed write.
  bool Delete(int index);
  const hf_record* Find(const CString& name) const;

  preset_map m_presets;
  std::vector<CString> m_list;

 private:
  void Insert(const CString& name);
  CString m_path;
  SettingsFileState m_file{true};  // the file is read and written in text mode
};

// Keeps a weld file that cannot be read as path + ".bak" and tells the user once, in the message
// area, naming the file; traced when it cannot be moved aside.
void SetAside(const CString& path);

// The lines of a GBK text file (CR LF or LF ends), empty lines included; none for a missing file.
std::vector<CString> ReadMarkings(const CString& path);

}  // namespace weld_files
