// Resource sets of the modules, keyed by load base.
#include "win/resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>

namespace win {
namespace {

// Resource sets grouped by the base address of the module whose image contains the set object; one
// module can hold several sets.
std::map<const void*, std::vector<const ResourceSet*>>& Sets() {
  static std::map<const void*, std::vector<const ResourceSet*>> sets;
  return sets;
}

// True when the string equals the resource's name or its id written in decimal.
bool Names(const ResName& r, const std::string& name_or_number) {
  return name_or_number == r.name || name_or_number == std::to_string(r.id);
}

// The first resource of a module's sets (the list chosen by member) that matches.
template <class T, class Match>
const T* FindIn(const void* module, std::vector<const T*> ResourceSet::*member, Match match) {
  // An unknown module gives null. The module's sets are searched in registration order, and the
  // first match wins.
  auto it = Sets().find(module);
  if (it == Sets().end()) return nullptr;
  for (const ResourceSet* s : it->second)
    for (const T* r : s->*member)
      if (match(r->id)) return r;
  return nullptr;
}

}  // namespace

// Base address of the loaded object that contains the address, as dladdr reports it. A null or
// unmapped address gives null.
const void* ModuleBase(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info)) return nullptr;
  return info.dli_fbase;
}

std::string ModuleFileName(const void* address) {
  Dl_info info{};
  // The object's file name without directories, or empty when unknown.
  if (!address || !dladdr(address, &info) || !info.dli_fname) return {};
  std::string name = info.dli_fname;
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

ResourceRegistration::ResourceRegistration(const ResourceSet& set) : set_(set) {
  // The key is the module containing the set object itself, so a static registration lands under
  // its own module's base.
  Sets()[ModuleBase(&set)].push_back(&set);
}

ResourceRegistration::~ResourceRegistration() {
  // Removes only this set; the module's key stays, possibly with an empty list.
  auto& v = Sets()[ModuleBase(&set_)];
  v.erase(std::remove(v.begin(), v.end(), &set_), v.end());
}

const DialogTemplate* FindDialogTemplate(const void* module, int id) {
  return FindIn(module, &ResourceSet::dialogs, [id](const ResName& r) { return r.id == id; });
}

const DialogTemplate* FindDialogTemplate(const void* module, const std::string& name_or_number) {
  return FindIn(module, &ResourceSet::dialogs, [&](const ResName& r) { return Names(r, name_or_number); });
}

const DialogTemplate* FindAnyDialogTemplate(const std::string& name_or_number) {
  // Modules are tried in the map's order of base address.
  for (const auto& [module, sets] : Sets())
    if (const DialogTemplate* d = FindDialogTemplate(module, name_or_number)) return d;
  return nullptr;
}

std::vector<std::pair<std::string, const DialogTemplate*>> AllDialogTemplates() {
  std::vector<std::pair<std::string, const DialogTemplate*>> out;
  for (const auto& [module, sets] : Sets())
    for (const ResourceSet* s : sets)
      for (const DialogTemplate* d : s->dialogs) out.emplace_back(ModuleFileName(s), d);
  // Sorted by module file name; the stable sort keeps each module's own registration order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

const char* CtlKindName(Ctl kind) {
  static const char* const kNames[] = {"button", "check",    "radio",  "edit",  "combo",   "list",  "list view",
                                       "tab",    "progress", "static", "group", "picture", "custom"};
  // The enum value indexes the table directly, so the table's order has to match the order of
  // Ctl's members.
  return kNames[static_cast<int>(kind)];
}

const MenuTemplate* FindMenuTemplate(const void* module, int id) {
  return FindIn(module, &ResourceSet::menus, [id](const ResName& r) { return r.id == id; });
}

const ImageTemplate* FindImageTemplate(const void* module, int id) {
  return FindIn(module, &ResourceSet::images, [id](const ResName& r) { return r.id == id; });
}

}  // namespace win
