#include "keymap.h"

#include <vector>

#include "host/kit.h"
#include "host/macros.h"
#include "win/debug.h"

const KeymapModelType kKeymapModelTypes[kKeymapModelTypeCount] = {
    {"_PRO_MDL_ASSEMBLY", 1},   {"_PRO_MDL_PART", 2},     {"_PRO_MDL_DRAWING", 4},   {"_PRO_MDL_3DSECTION", 7},
    {"_PRO_MDL_2DSECTION", 11}, {"_PRO_MDL_LAYOUT", 19},  {"_PRO_MDL_DWGFORM", 33},  {"_PRO_MDL_MFG", 37},
    {"_PRO_MDL_REPORT", 105},   {"_PRO_MDL_MARKUP", 116}, {"_PRO_MDL_DIAGRAM", 121},
};

namespace {

// Left Shift, left Ctrl and right Ctrl: their releases keep the modifiers only. Right Shift is
// not among them; its release is looked up like any other key.
bool IsIgnoredModifier(std::uint64_t key) { return key == 160 || key == 162 || key == 163; }

bool IsShiftKey(std::uint64_t key) { return key == 16 || key == 160 || key == 161; }
bool IsCtrlKey(std::uint64_t key) { return key == 17 || key == 162 || key == 163; }
// Shift, Ctrl or Alt, generic or left or right.
bool IsModifierKey(std::uint64_t key) {
  return IsShiftKey(key) || IsCtrlKey(key) || key == 18 || key == 164 || key == 165;
}

// The whole text as a wide string, through the kit's copy; false when it is no GBK text.
bool ToWide(const CString& text, std::vector<wchar_t>& wide) {
  wide.assign(static_cast<size_t>(text.GetLength()) + 1, L'\0');
  return KitStringToWide(wide.data(), text, static_cast<int>(wide.size())) == PRO_TK_NO_ERROR;
}

}  // namespace

bool keymap_item::IsModelTypeAllowed() const {
  ProMdl mdl = nullptr;
  ProMdlType type = 0;
  if (ProMdlCurrentGet(&mdl) != PRO_TK_NO_ERROR || mdl == nullptr) return false;
  ProMdlTypeGet(mdl, &type);
  for (int i = 0; i < kKeymapModelTypeCount; ++i)
    if (mdl_types[i] && kKeymapModelTypes[i].type == type) return true;
  return false;
}

bool keymap_item::operator==(const keymap_item& o) const {
  for (int i = 0; i < kKeymapModelTypeCount; ++i)
    if (mdl_types[i] != o.mdl_types[i]) return false;
  return key == o.key && bshift == o.bshift && balt == o.balt && bctrl == o.bctrl && item_name == o.item_name &&
         action_on_sel_one == o.action_on_sel_one && action_on_sel_no == o.action_on_sel_no &&
         action_on_sel_more == o.action_on_sel_more;
}

const keymap_item* keymap_manager::Match(int key, bool ctrl, bool shift) const {
  for (const auto& entry : m_items) {
    const keymap_item& item = entry.second;
    if (item.key == key && item.bctrl == ctrl && item.bshift == shift) return &item;
  }
  return nullptr;
}

const keymap_item* keymap_manager::Find(const CString& name) const {
  auto it = m_items.find(name);
  return it == m_items.end() ? nullptr : &it->second;
}

void keymap_manager::StoreItem(const keymap_item& item) {
  m_items[item.item_name] = item;
  m_edited = true;
}

bool keymap_manager::EraseItem(const CString& name) {
  if (m_items.erase(name) == 0) return false;
  m_edited = true;
  return true;
}

void keymap_manager::SetStart(bool on) {
  m_bstart = on;
  m_edited = true;
}

void keymap_manager::RunKey(int key, bool ctrl, bool shift, bool dialog) {
  ProMdl mdl = nullptr;
  if (!m_bstart || ProMdlCurrentGet(&mdl) != PRO_TK_NO_ERROR || mdl == nullptr || dialog) return;

  // The selection case decides which of the item's texts runs.
  const keymap_item* item = Match(key, ctrl, shift);
  const CString* text = nullptr;
  ProSelection* selections = nullptr;
  if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR) {
    if (item) text = &item->action_on_sel_no;
  } else {
    int count = 0;
    ProArraySizeGet(selections, &count);
    if (item) text = count == 1 ? &item->action_on_sel_one : &item->action_on_sel_more;
    ProSelectionarrayFree(selections);
  }
  if (!item || !item->IsModelTypeAllowed()) return;

  // The text goes over whole, whatever its length.
  CString run = *text;
  std::vector<wchar_t> wide;
  if (SystemCmd(run)) return;
  if (ToWide(run, wide)) ProMacroLoad(wide.data());
}

void RecordKey(std::uint64_t key, bool ctrl, bool shift, bool dialog) {
  // Key codes are not traced: what a person types stays out of the debugger output.
  OutputDebugStringA("set key");
  keymap_manager& m = keymap_manager::g_keymap_manager;
  m.m_bctrl = ctrl;
  m.m_bshift = shift;
  if (IsIgnoredModifier(key)) return;
  if (key == m.m_down_key) {
    // The modifiers of the key-down: those released before the key are still counted, and those
    // pressed after it are not.
    ctrl = m.m_down_ctrl;
    shift = m.m_down_shift;
  } else if (m.m_down_key != 0 && IsModifierKey(key)) {
    return;
  }
  m.m_key = key;
  m.m_key_ctrl = ctrl;
  m.m_key_shift = shift;
  m.RunKey(static_cast<int>(key), ctrl, shift, dialog);
}

void RecordKeyDown(std::uint64_t key, bool ctrl, bool shift) {
  keymap_manager& m = keymap_manager::g_keymap_manager;
  m.m_down_key = key;
  m.m_down_ctrl = ctrl || IsCtrlKey(key);
  m.m_down_shift = shift || IsShiftKey(key);
}

CString KeyCodeName(int key) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {
      {1, "VK_LBUTTON"},  {2, "VK_RBUTTON"},  {3, "VK_CANCEL"}, {4, "VK_MBUTTON"}, {5, "VK_XBUTTON1"},
      {6, "VK_XBUTTON2"}, {8, "VK_BACK"},     {9, "VK_TAB"},    {12, "VK_CLEAR"},  {13, "VK_RETURN"},
      {16, "VK_SHIFT"},   {17, "VK_CONTROL"}, {18, "VK_MENU"},  {19, "VK_PAUSE"},  {20, "VK_CAPITAL"},
      {27, "VK_ESCAPE"},  {28, "VK_CONVERT"}, {32, "VK_SPACE"}, {37, "VK_LEFT"},   {38, "VK_UP"},
      {39, "VK_RIGHT"},   {40, "VK_DOWN"},
  };
  for (const auto& n : kNames)
    if (n.code == key) return n.name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return CString(static_cast<char>(key), 1);
  if (key >= 112 && key <= 123) {
    CString name;
    name.Format("VK_F%d", key - 111);
    return name;
  }
  return CString();
}
