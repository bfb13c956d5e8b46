// Resources of a module: dialog templates, menus and images, written as C++ tables and
// registered by the module that holds them. Look-ups search one module only, so code that
// forgets to switch to its module state finds nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "win/types.h"

namespace win {

// A resource id with its name ("IDD_PROGRESS", "IDC_PROGRESS_BAR"): scripts and tests may use
// either.
struct ResName {
  int id;
  const char* name;
};
#define DLG(x) \
  ::win::ResName { x, #x }
#define CTL(x) \
  ::win::ResName { x, #x }

enum class Ctl { Button, Check, Radio, Edit, Combo, ListBox, ListView, Tab, Progress, Static, Group, Picture, Custom };

// Row flags. TabStop is the default for buttons, edits, combos, lists, checks and the first
// radio of a group (a row with Group); NoTabStop removes it.
using CtlFlags = std::uint64_t;
constexpr CtlFlags Hidden = 1u << 0;
constexpr CtlFlags Disabled = 1u << 1;
constexpr CtlFlags Group = 1u << 2;
constexpr CtlFlags TabStop = 1u << 3;
constexpr CtlFlags Default = 1u << 4;
constexpr CtlFlags MultiLine = 1u << 5;
constexpr CtlFlags WantReturn = 1u << 6;
constexpr CtlFlags ReadOnly = 1u << 7;
constexpr CtlFlags HScroll = 1u << 8;
constexpr CtlFlags VScroll = 1u << 9;
constexpr CtlFlags Sort = 1u << 10;
constexpr CtlFlags Notify = 1u << 11;
constexpr CtlFlags DropDown = 1u << 12;
constexpr CtlFlags DropList = 1u << 13;
constexpr CtlFlags OwnerDraw = 1u << 14;
constexpr CtlFlags Report = 1u << 15;
constexpr CtlFlags NoTabStop = 1u << 16;
constexpr CtlFlags kBitmapFlag = 1u << 17;
// A picture or button showing the module's bitmap id.
constexpr CtlFlags Bitmap(int id) {
  return kBitmapFlag | (static_cast<CtlFlags>(static_cast<std::uint32_t>(id)) << 32);
}
constexpr int BitmapOf(CtlFlags f) { return (f & kBitmapFlag) ? static_cast<int>(f >> 32) : 0; }

// Dialog flags.
constexpr unsigned Visible = 1u << 0;   // WS_VISIBLE: shown at creation
constexpr unsigned SysMenu = 1u << 1;   // a close box
constexpr unsigned Minimize = 1u << 2;  // a minimise box

struct ControlTemplate {
  ResName id;
  Ctl kind;
  const char* text;  // GBK caption; for Custom, the window class
  int x, y, w, h;    // dialog units
  CtlFlags flags;
};

struct DialogFont {
  const char* face;
  int points;
};

struct DialogSize {
  int w, h;  // dialog units: the client size
};

struct DialogTemplate {
  ResName id;
  const char* caption;
  DialogFont font;
  DialogSize size;
  unsigned flags;
  std::vector<ControlTemplate> controls;  // in template (tab) order
};

// A menu: items with an id (0 for a separator), a text, flags (MF_*), and a popup's items.
struct MenuTemplateItem {
  UINT flags;
  int id;
  const char* text;
  std::vector<MenuTemplateItem> popup;
};
struct MenuTemplate {
  ResName id;
  std::vector<MenuTemplateItem> items;
};

// An image drawn by code into an ARGB surface of its size (icons 32 x 32 with alpha).
struct ImageTemplate {
  ResName id;
  int w, h;
  bool icon;
  void (*draw)(HDC dc, int w, int h);
};

struct ResourceSet {
  std::vector<const DialogTemplate*> dialogs;
  std::vector<const MenuTemplate*> menus;
  std::vector<const ImageTemplate*> images;
};

// Registers a set for the module that holds it (found from the set's address); a static object
// of the module's resources.cpp, so the set comes and goes with the module.
class ResourceRegistration {
 public:
  explicit ResourceRegistration(const ResourceSet& set);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  const ResourceSet& set_;
};

// Look-ups in one module (its load base); null when missing.
const DialogTemplate* FindDialogTemplate(const void* module, int id);
const DialogTemplate* FindDialogTemplate(const void* module, const std::string& name_or_number);
const MenuTemplate* FindMenuTemplate(const void* module, int id);
const ImageTemplate* FindImageTemplate(const void* module, int id);
// Any registered module's dialog of that name or number (scripts addressing a dialog).
const DialogTemplate* FindAnyDialogTemplate(const std::string& name_or_number);
// Every registered dialog with the file name of its module, by module, then in set order.
std::vector<std::pair<std::string, const DialogTemplate*>> AllDialogTemplates();
// The name of a control kind as scripts read it ("button", "edit", "combo" ...).
const char* CtlKindName(Ctl kind);
// The load base of the module holding an address (null when unknown).
const void* ModuleBase(const void* address);
// The file name, without folder, of the module holding an address ("Dravik.so"); "" when unknown.
std::string ModuleFileName(const void* address);

}  // namespace win
