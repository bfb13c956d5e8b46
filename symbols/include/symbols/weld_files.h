// The weld dialog's files: the last settings as XML (weld_nx.xml), the named presets
// (user_save.dat) and the list of common weld markings.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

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
// Stores the layer flags into bsec and bthird, then writes the whole record as *state (when given)
// plans it (written only when that changes the file; over what another session wrote since only
// when the record changed, whole). Whether the file holds the record or another session's newer
// one; a failed write is told in the message area.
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
// The name a preset is stored under: cut to its field on a character boundary.
CString PresetKey(const CString& name);
// The file's bytes for the presets (text mode not yet applied).
std::string PresetImage(const preset_map& presets);
// Writes every preset (none gives a file with count 0) through a file replacement. Whether the
// file holds the presets; a failed write is told in the message area.
bool WritePresets(const CString& path, const preset_map& presets);

// A change of the presets made onto the file as it is now.
struct PresetChange {
  bool unreadable = false;                // the file is no whole preset file: the change is made to no presets
  preset_map presets;                     // the file's presets with the change made
  std::string image;                      // PresetImage(presets)
  std::vector<std::string> both_changed;  // the preset, when this change replaces what another session
                                          // made of it since this one saw it
};
// Stores record under name (null: removes the preset of that name) in the presets of now, the
// file's bytes with text mode undone (null: no file); seen: the presets this session last saw.
PresetChange ChangePresets(const std::string* now, const preset_map& seen, const CString& name,
                           const hf_record* record);

// The presets of the dialog: the map by name and the names in the order the list shows them.
// A new name goes in before the last entry (at the end of an empty list). The dialog stays open
// while other sessions change the file: each add and delete is made onto the file as it is then.
class weld_presets {
 public:
  explicit weld_presets(const CString& path) : m_path(path) {}
  // The file's entries; the first record of a name wins. A file that is not a whole preset file
  // is set aside (SetAside) at once.
  void ReadPresets();
  // Stores the record under the name (replacing a preset of that name, which keeps its place)
  // in the file as it is now. False for an empty name or a failed write.
  bool Add(const CString& name, const hf_record& record);
  // Removes the preset of the list entry at the index from the file as it is now (count 0 when
  // none is left). False for an index outside the list or a failed write.
  bool Delete(int index);
  const hf_record* Find(const CString& name) const;
  // The presets as the file holds them now (one that is no longer readable is set aside); when
  // the file is there but cannot be read, they stay as they are.
  void Refresh();

  // What the file held after the last read, add or delete (another session's presets included).
  preset_map m_presets;
  std::vector<CString> m_list;

 private:
  // Reads the file as it is now under its lock, stores record under name (null: removes it) and
  // writes the presets; the list then shows what the file holds. A preset another session changed
  // since this one saw it, which the change replaces, is told. False (told) when the file cannot
  // be written, or its lock cannot be had (the change is then kept beside the file).
  bool Change(const CString& name, const hf_record* record);
  // Where the file's lock cannot be had: the change is kept beside the file, told (false).
  bool KeepChangeWithoutLock(const CString& name, const hf_record* record, const win::FileLock& lock);
  // The list keeps the names it shows that presets holds, in their order; new names go in as
  // Insert puts them.
  void Show(const preset_map& presets);
  void Insert(const CString& name);
  CString m_path;
};

// Keeps a weld file that cannot be read as path + ".bak" and tells the user once, in the message
// area, naming the file; traced (false) when it cannot be moved aside.
bool SetAside(const CString& path);

// The lines of a GBK text file (CR LF or LF ends), empty lines included; none for a missing file.
std::vector<CString> ReadMarkings(const CString& path);

}  // namespace weld_files
