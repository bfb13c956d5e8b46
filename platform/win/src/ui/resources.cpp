// Resource sets of the modules, keyed by load base.
#include "win/resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>

namespace win {
namespace {

std::map<const void*, std::vector<const ResourceSet*>>& Sets() {
  static std::map<const void*, std::vector<const ResourceSet*>> sets;
  return sets;
}

bool Names(const ResName& r, const std::string& name_or_number) {
  return name_or_number == r.name || name_or_number == std::to_string(r.id);
}

}  // namespace

const void* ModuleBase(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info)) return nullptr;
  return info.dli_fbase;
}

std::string ModuleFileName(const void* module_base) {
  Dl_info info{};
  if (!module_base || !dladdr(module_base, &info) || !info.dli_fname) return {};
  std::string name = info.dli_fname;
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

ResourceRegistration::ResourceRegistration(const ResourceSet& set) : set_(set) {
  Sets()[ModuleBase(&set)].push_back(&set);
}

ResourceRegistration::~ResourceRegistration() {
  auto& v = Sets()[ModuleBase(&set_)];
  v.erase(std::remove(v.begin(), v.end(), &set_), v.end());
}

const DialogTemplate* FindDialogTemplate(const void* module, int id) {
  auto it = Sets().find(module);
  if (it == Sets().end()) return nullptr;
  for (const ResourceSet* s : it->second)
    for (const DialogTemplate* d : s->dialogs)
      if (d->id.id == id) return d;
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(const void* module, const std::string& name_or_number) {
  auto it = Sets().find(module);
  if (it == Sets().end()) return nullptr;
  for (const ResourceSet* s : it->second)
    for (const DialogTemplate* d : s->dialogs)
      if (Names(d->id, name_or_number)) return d;
  return nullptr;
}

const DialogTemplate* FindAnyDialogTemplate(const std::string& name_or_number) {
  for (const auto& [module, sets] : Sets())
    if (const DialogTemplate* d = FindDialogTemplate(module, name_or_number)) return d;
  return nullptr;
}

const MenuTemplate* FindMenuTemplate(const void* module, int id) {
  auto it = Sets().find(module);
  if (it == Sets().end()) return nullptr;
  for (const ResourceSet* s : it->second)
    for (const MenuTemplate* m : s->menus)
      if (m->id.id == id) return m;
  return nullptr;
}

const ImageTemplate* FindImageTemplate(const void* module, int id) {
  auto it = Sets().find(module);
  if (it == Sets().end()) return nullptr;
  for (const ResourceSet* s : it->second)
    for (const ImageTemplate* m : s->images)
      if (m->id.id == id) return m;
  return nullptr;
}

}  // namespace win
