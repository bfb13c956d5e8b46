// A small add-in linked with the Lua relation functions' library exactly as Dravik is. Its one
// relation function, lua_unwind_probe, answers 1 when the Lua it calls is the add-in's own C++
// build: the functions live in this library, and a Lua error unwinds C++ destructors.
#include <dlfcn.h>

#include <lua.hpp>

#include <cstdlib>

#include "host/kit.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void* PlainAlloc(void*, void* ptr, std::size_t, std::size_t nsize) {
  if (nsize == 0) {
    std::free(ptr);
    return nullptr;
  }
  return std::realloc(ptr, nsize);
}

struct Mark {
  bool* unwound;
  ~Mark() { *unwound = true; }
};

int ThrowPastMark(lua_State* L) {
  Mark mark{static_cast<bool*>(lua_touserdata(L, 1))};
  lua_pushliteral(L, "probe");
  lua_error(L);
  return 0;
}

bool InThisLibrary(const void* address) {
  Dl_info mine{}, theirs{};
  return dladdr(reinterpret_cast<const void*>(&InThisLibrary), &mine) && dladdr(address, &theirs) &&
         mine.dli_fbase == theirs.dli_fbase;
}

ProError UnwindProbe(void*, ProMdl, char*, KitParamvalue*, void*, KitParamvalue* result) {
  bool unwound = false;
  lua_State* L = lua_newstate(PlainAlloc, nullptr);
  int status = L ? lua_cpcall(L, ThrowPastMark, &unwound) : -1;
  if (L) lua_close(L);
  bool own = InThisLibrary(reinterpret_cast<const void*>(&lua_newstate)) &&
             InThisLibrary(reinterpret_cast<const void*>(&lua_cpcall));
  result->type = KIT_PARAM_INTEGER;
  result->v.i = status == LUA_ERRRUN && unwound && own ? 1 : 0;
  return PRO_TK_NO_ERROR;
}

}  // namespace

PROBE_EXPORT int user_initialize(int, char**, char*, char*, wchar_t*) {
  ProArray args = nullptr;
  ProArrayAlloc(0, sizeof(KitRelfuncArg), 1, &args);
  ProRelationFunctionRegister("lua_unwind_probe", static_cast<KitRelfuncArg*>(args), UnwindProbe, nullptr, nullptr,
                              PRO_B_FALSE, nullptr);
  return 0;
}

PROBE_EXPORT void user_terminate() {}
