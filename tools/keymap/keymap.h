// The key map: items that bind a key, with or without Ctrl and Shift, to a Creo macro or to one
// of the add-in's selection commands, with one text for each selection case and a filter of the
// model types it runs in; the keyboard hook that runs them; and their file keymap_configure.xml.
#pragma once

#include <cstdint>
#include <map>

#include "afx/cstring.h"
#include "settings/settings_merge.h"
#include "win/types.h"

// The model types an item may admit: its flags, its file attributes and the editor's check boxes
// follow this order.
struct KeymapModelType {
  const char* attribute;  // the file attribute, "_PRO_MDL_ASSEMBLY" ...
  int type;               // the Creo model type number it admits
};
constexpr int kKeymapModelTypeCount = 11;
extern const KeymapModelType kKeymapModelTypes[kKeymapModelTypeCount];

class keymap_item {
 public:
  // True when a model is current and its type is one whose flag is set.
  bool IsModelTypeAllowed() const;
  bool operator==(const keymap_item& other) const;

  std::int32_t key = 0;  // Windows virtual-key code
  bool bshift = false;   // Shift must be held
  bool balt = false;     // stored and saved only; never compared
  bool bctrl = false;    // Ctrl must be held
  bool mdl_types[kKeymapModelTypeCount] = {};
  CString item_name;  // unique; also the item's key in the map
  CString action_on_sel_one;
  CString action_on_sel_no;
  CString action_on_sel_more;
};

class keymap_manager {
 public:
  // The one key map of the add-in; Dravik's holder of global objects owns it.
  static keymap_manager& g_keymap_manager;

  // Runs the text of the first item, in name order, bound to the key with these modifiers, for
  // the selection case of the moment: as a selection command when SystemCmd knows it, else as a
  // macro. Nothing while the key map is off, no model is current or a dialog is in front.
  void RunKey(int key, bool ctrl, bool shift, bool dialog);
  // The first item in name order with this key and these modifiers; null when none.
  const keymap_item* Match(int key, bool ctrl, bool shift) const;

  const std::map<CString, keymap_item>& Items() const { return m_items; }
  const keymap_item* Find(const CString& name) const;
  // Edits of the session; each one has the key map written at teardown.
  void StoreItem(const keymap_item& item);  // under its name, replacing an item of that name
  bool EraseItem(const CString& name);
  void SetStart(bool on);

  bool m_bstart = false;    // the key map is switched on
  std::uint64_t m_key = 0;  // the last key release recorded (the editor's capture polls it)
  bool m_bctrl = false;     // Ctrl was held at the last key release recorded
  bool m_bshift = false;    // Shift was held at the last key release recorded
  // The modifiers held when m_key went down (at its release when its key-down was not seen): what
  // the editor's capture shows and stores.
  bool m_key_ctrl = false;
  bool m_key_shift = false;
  // The last key that went down in the add-in's windows, and the modifiers held then (a Ctrl or
  // Shift key counts itself as held).
  std::uint64_t m_down_key = 0;
  bool m_down_ctrl = false;
  bool m_down_shift = false;

 private:
  friend bool LoadKeymapConfigure();
  friend void SaveKeymapConfigure();

  std::map<CString, keymap_item> m_items;  // by name, in byte order
  bool m_file_read = false;                // keymap_configure.xml was read in this session
  bool m_edited = false;                   // the items or the switch were edited in this session
  bool m_file_unreadable = false;          // the file is there but is no key map: kept as .bak when written
};

// Called by the hook for each key release in the add-in's own windows: keeps the modifiers and,
// but for left Shift, left Ctrl and right Ctrl, the key, and runs it. A key released after its own
// key-down takes the modifiers held at that key-down; a Shift, Ctrl or Alt key released after
// another key went down keeps its state only.
void RecordKey(std::uint64_t key, bool ctrl, bool shift, bool dialog);
// Called by the hook for each key-down in the add-in's own windows: remembers the key and the
// modifiers held.
void RecordKeyDown(std::uint64_t key, bool ctrl, bool shift);

// The add-in folder + "keymap_configure.xml".
CString KeymapConfigurePath();
// The items of the file: each key-map item whole, by its name; the switch.
inline constexpr SettingsItems kKeymapItems{"keymap_manager", nullptr,     false,
                                            "keymap_item",    "item_name", "keymap_item_count"};
// Reads the file into the key map; false when it is missing or is no key map.
bool LoadKeymapConfigure();
// Writes the key map over the file, when it was read or edited in this session. A file that was
// there but could not be read is first kept as keymap_configure.xml.bak.
void SaveKeymapConfigure();

// The name of a virtual-key code ("VK_F1", "A" ...); the empty text for a code without one.
CString KeyCodeName(int key);

namespace hook {
// The low-level keyboard hook: records the key releases of the add-in's own windows and passes
// every event on.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wparam, LPARAM lparam);
}  // namespace hook

// What the add-in holding the key map gives it, defined in its frame: the dispatcher of the add-in's
// own selection commands (true when a keyword ran), and the keyboard hook handle of its global holder.
bool SystemCmd(CString text);
HHOOK& KeyboardHookHandle();
