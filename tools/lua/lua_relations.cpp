// Lua relation functions. Each model gets its own Lua state, made at its first call and closed
// at unload. The states open no library: a script sees only the core language and the globals
// that relations put there.
//
// A relation comes with a model, and a model may come from anyone, so every call into a state
// is protected and bounded: each state's memory is capped, a run stops after an instruction
// limit or a CPU-time limit, whichever comes first (a few instructions on long strings can take
// hours well within the instruction limit), precompiled chunks are refused, and every callback leaves the state's stack
// as it found it.
//
// Only the core of Lua is used (lua.h, no lauxlib): the static C++ build of Lua is linked into
// the add-in, and only its core objects can go into a shared library.
#include "lua_relations.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "win/codepage.h"
#include "win/file.h"
#include "win/process.h"

namespace {

using LuaStateMap = std::map<ProMdl, LuaStateCell*>;

// Made at the first use, freed by CloseAllLuaStates.
LuaStateMap* g_lua_states = nullptr;

// What a state may still use; the allocator's user data.
struct StateBudget {
  std::size_t used = 0;                     // bytes held by the state
  long instructions = 0;                    // instructions run by the current call
  std::uint64_t cpu_deadline = UINT64_MAX;  // thread CPU time at which the current call stops
};

constexpr int kHookEvery = 1000;  // instructions between two count-hook calls

void* BudgetAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* budget = static_cast<StateBudget*>(ud);
  if (nsize == 0) {
    std::free(ptr);
    budget->used -= ptr ? osize : 0;
    return nullptr;
  }
  if (nsize > osize && nsize - osize > kLuaStateMemoryLimit - budget->used) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nsize <= osize ? ptr : nullptr;  // a block that shrinks may stay as it is
  budget->used = budget->used - osize + nsize;
  return p;
}

StateBudget* BudgetOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<StateBudget*>(ud);
}

// CPU time of the calling thread in 100 ns units (0 when it cannot be read: no time limit then).
std::uint64_t ThreadCpuTime() {
  FILETIME creation, exit, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user)) return 0;
  auto units = [](const FILETIME& ft) {
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  };
  return units(kernel) + units(user);
}

void CountHook(lua_State* L, lua_Debug*) {
  StateBudget* budget = BudgetOf(L);
  budget->instructions += kHookEvery;
  if (budget->instructions > kLuaInstructionLimit) {
    lua_pushliteral(L, "instruction limit reached");
    lua_error(L);
  }
  if (ThreadCpuTime() > budget->cpu_deadline) {
    lua_pushliteral(L, "time limit reached");
    lua_error(L);
  }
}

int CollectGarbage(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

// Restores the state's stack when the callback ends, on every path.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(L ? lua_gettop(L) : 0) {}
  ~StackGuard() {
    if (L_) lua_settop(L_, top_);
  }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
};

// ---- values between relations and Lua --------------------------------------------------------

std::string Narrow(const KitParamvalue& v) {
  if (v.type != KIT_PARAM_STRING) return {};
  KitLine text;
  std::wmemcpy(text, v.v.s, 80);
  text[80] = L'\0';
  char narrow[2 * 81];
  KitWideToString(narrow, text, sizeof narrow);
  return narrow;
}

void SetDouble(KitParamvalue* r, double d) {
  r->type = KIT_PARAM_DOUBLE;
  r->v.d = d;
}
void SetInteger(KitParamvalue* r, int i) {
  r->type = KIT_PARAM_INTEGER;
  r->v.i = i;
}
void SetBoolean(KitParamvalue* r, short b) {
  r->type = KIT_PARAM_BOOLEAN;
  r->v.b = b;
}
// GBK text, shortened to the first 80 characters of one line; text that cannot be converted
// gives the empty text.
void SetString(KitParamvalue* r, const std::string& gbk) {
  r->type = KIT_PARAM_STRING;
  std::size_t end = 0;
  for (int chars = 0; chars < 80 && end < gbk.size(); ++chars) {
    bool pair = win::IsGbkLeadByte(static_cast<unsigned char>(gbk[end])) && end + 1 < gbk.size();
    end += pair ? 2 : 1;
  }
  KitStringToWide(r->v.s, gbk.substr(0, end).c_str(), 81);
}

// A number as a 32-bit integer: truncated toward zero and clamped to the range; NaN gives 0.
int ToInt32(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(d);
}

// ---- protected access to globals --------------------------------------------------------------

struct PutOp {
  const char* name;
  int type;  // KIT_PARAM_*
  double number;
  bool truth;
  const char* text;
};

int ProtectedPut(lua_State* L) {
  auto* op = static_cast<PutOp*>(lua_touserdata(L, 1));
  switch (op->type) {
    case KIT_PARAM_STRING: lua_pushstring(L, op->text); break;
    case KIT_PARAM_BOOLEAN: lua_pushboolean(L, op->truth); break;
    default: lua_pushnumber(L, op->number); break;
  }
  lua_setglobal(L, op->name);
  return 0;
}

struct GetOp {
  const char* name;
  int lua_type = LUA_TNIL;
  double number = 0;
  bool truth = false;
  std::string text;  // a string global, at most as long as one line can hold
};

int ProtectedGet(lua_State* L) {
  auto* op = static_cast<GetOp*>(lua_touserdata(L, 1));
  lua_getglobal(L, op->name);
  op->lua_type = lua_type(L, -1);
  op->number = lua_tonumber(L, -1);
  op->truth = lua_toboolean(L, -1) != 0;
  if (op->lua_type == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    op->text.assign(s, len < 2 * std::size_t{80} ? len : 2 * std::size_t{80});
  }
  return 0;
}

bool Put(lua_State* L, PutOp op) { return L && lua_cpcall(L, ProtectedPut, &op) == 0; }

// False (the global read as nil) when the state could not be read.
bool Get(lua_State* L, GetOp* op) {
  if (L && lua_cpcall(L, ProtectedGet, op) == 0) return true;
  op->lua_type = LUA_TNIL;
  return false;
}

// ---- running chunks ---------------------------------------------------------------------------

// Reads a source file for lua_load. A first line starting with '#' is skipped (its line end
// kept, so line numbers stay right).
struct FileReader {
  FILE* file = nullptr;
  bool extra_line = false;
  char buffer[LUAL_BUFFERSIZE];
};

const char* ReadChunk(lua_State*, void* ud, std::size_t* size) {
  auto* r = static_cast<FileReader*>(ud);
  if (r->extra_line) {
    r->extra_line = false;
    *size = 1;
    return "\n";
  }
  *size = std::fread(r->buffer, 1, sizeof r->buffer, r->file);
  return *size > 0 ? r->buffer : nullptr;
}

// Loads a source file onto the stack; precompiled chunks are refused. 0 on success.
int LoadSourceFile(lua_State* L, const std::string& path) {
  FileReader r;
  r.file = win::OpenFile(path.c_str(), "r");
  if (!r.file) return LUA_ERRFILE;
  int c = std::getc(r.file);
  if (c == '#') {
    r.extra_line = true;
    while ((c = std::getc(r.file)) != EOF && c != '\n') {}
    if (c == '\n') c = std::getc(r.file);
  }
  if (c == LUA_SIGNATURE[0] || std::ferror(r.file)) {
    std::fclose(r.file);
    return LUA_ERRFILE;
  }
  if (c != EOF) std::ungetc(c, r.file);
  std::string chunkname = "@" + path;
  int status = lua_load(L, ReadChunk, &r, chunkname.c_str());
  if (status == 0 && std::ferror(r.file)) status = LUA_ERRFILE;
  std::fclose(r.file);
  return status;
}

// Hands a source text to lua_load in one piece.
struct StringReader {
  const std::string* source;
  bool done = false;
};

const char* ReadString(lua_State*, void* ud, std::size_t* size) {
  auto* r = static_cast<StringReader*>(ud);
  if (r->done) return nullptr;
  r->done = true;
  *size = r->source->size();
  return r->source->data();
}

// Loads a source text onto the stack; precompiled chunks are refused. 0 on success.
int LoadSourceString(lua_State* L, const std::string& source) {
  if (!source.empty() && source[0] == LUA_SIGNATURE[0]) return LUA_ERRSYNTAX;
  StringReader r{&source};
  return lua_load(L, ReadString, &r, source.c_str());
}

// Loads with load(), then runs the chunk protected; 0 on success, else 1. After a failure the
// garbage the chunk left is collected, so that the state stays usable.
template <typename Load>
int Run(lua_State* L, Load load) {
  if (!L) return 1;
  StateBudget* budget = BudgetOf(L);
  budget->instructions = 0;
  budget->cpu_deadline = ThreadCpuTime() + static_cast<std::uint64_t>(kLuaCpuTimeLimitMs) * 10000u;
  int status = load();
  if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status != 0) lua_cpcall(L, CollectGarbage, nullptr);
  return status == 0 ? 0 : 1;
}

// ---- the ten functions ------------------------------------------------------------------------

ProError LuaRunCmd(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string source = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  SetInteger(result, Run(L, [&] { return LoadSourceString(L, source); }));
  return PRO_TK_NO_ERROR;
}

ProError LuaRunFile(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string path = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  SetInteger(result, Run(L, [&] { return LoadSourceFile(L, path); }));
  return PRO_TK_NO_ERROR;
}

ProError LuaPutDouble(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  Put(L, {name.c_str(), KIT_PARAM_DOUBLE, args[1].v.d, false, nullptr});
  SetDouble(result, args[1].v.d);
  return PRO_TK_NO_ERROR;
}

ProError LuaPutInt(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  Put(L, {name.c_str(), KIT_PARAM_INTEGER, static_cast<double>(args[1].v.i), false, nullptr});
  SetInteger(result, args[1].v.i);
  return PRO_TK_NO_ERROR;
}

ProError LuaPutString(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  std::string value = Narrow(args[1]);
  Put(L, {name.c_str(), KIT_PARAM_STRING, 0, false, value.c_str()});
  result->type = KIT_PARAM_STRING;
  std::wmemcpy(result->v.s, args[1].v.s, 80);
  result->v.s[80] = L'\0';
  return PRO_TK_NO_ERROR;
}

ProError LuaPutBool(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  Put(L, {name.c_str(), KIT_PARAM_BOOLEAN, 0, args[1].v.b != 0, nullptr});
  SetBoolean(result, args[1].v.b);
  return PRO_TK_NO_ERROR;
}

ProError LuaGetDouble(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  GetOp op;
  op.name = name.c_str();
  Get(L, &op);
  SetDouble(result, op.lua_type == LUA_TNIL ? 0.0 : op.number);
  return PRO_TK_NO_ERROR;
}

ProError LuaGetInt(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  GetOp op;
  op.name = name.c_str();
  Get(L, &op);
  SetInteger(result, op.lua_type == LUA_TNIL ? 0 : ToInt32(op.number));
  return PRO_TK_NO_ERROR;
}

ProError LuaGetBool(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  GetOp op;
  op.name = name.c_str();
  Get(L, &op);
  SetBoolean(result, op.truth ? 1 : 0);
  return PRO_TK_NO_ERROR;
}

ProError LuaGetString(void*, ProMdl mdl, char*, KitParamvalue* args, void*, KitParamvalue* result) {
  std::string name = Narrow(args[0]);
  lua_State* L = GetModelLuaState(mdl);
  StackGuard guard(L);
  GetOp op;
  op.name = name.c_str();
  Get(L, &op);
  SetString(result, op.lua_type == LUA_TSTRING ? op.text : std::string());
  return PRO_TK_NO_ERROR;
}

struct FunctionRow {
  const char* name;
  int arg_count;
  int arg_types[2];
  ProRelationReadFunction read;
};

const FunctionRow kFunctions[] = {
    {"lua_run_cmd", 1, {KIT_PARAM_STRING, 0}, LuaRunCmd},
    {"lua_run_file", 1, {KIT_PARAM_STRING, 0}, LuaRunFile},
    {"lua_put_double", 2, {KIT_PARAM_STRING, KIT_PARAM_DOUBLE}, LuaPutDouble},
    {"lua_put_int", 2, {KIT_PARAM_STRING, KIT_PARAM_INTEGER}, LuaPutInt},
    {"lua_put_string", 2, {KIT_PARAM_STRING, KIT_PARAM_STRING}, LuaPutString},
    {"lua_put_bool", 2, {KIT_PARAM_STRING, KIT_PARAM_BOOLEAN}, LuaPutBool},
    {"lua_get_double", 1, {KIT_PARAM_STRING, 0}, LuaGetDouble},
    {"lua_get_int", 1, {KIT_PARAM_STRING, 0}, LuaGetInt},
    {"lua_get_bool", 1, {KIT_PARAM_STRING, 0}, LuaGetBool},
    {"lua_get_string", 1, {KIT_PARAM_STRING, 0}, LuaGetString},
};

}  // namespace

void RegisterLuaRelationFunctions() {
  for (const FunctionRow& f : kFunctions) {
    ProArray array = nullptr;
    ProArrayAlloc(f.arg_count, sizeof(KitRelfuncArg), 1, &array);
    auto* args = static_cast<KitRelfuncArg*>(array);
    for (int i = 0; args && i < f.arg_count; ++i) {
      args[i].type = f.arg_types[i];
      args[i].attribute = 0;
    }
    ProRelationFunctionRegister(f.name, args, f.read, nullptr, nullptr, PRO_B_FALSE, nullptr);
  }
}

lua_State* GetModelLuaState(ProMdl mdl) {
  if (!g_lua_states) g_lua_states = new LuaStateMap;
  LuaStateCell*& cell = (*g_lua_states)[mdl];
  if (!cell) cell = new LuaStateCell;
  if (!cell->state) {
    auto* budget = new StateBudget;
    lua_State* L = lua_newstate(BudgetAlloc, budget);
    if (!L) {
      delete budget;
      return nullptr;
    }
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookEvery);
    cell->state = L;
  }
  return cell->state;
}

void CloseLuaState(LuaStateCell* cell) {
  if (!cell || !cell->state) return;
  StateBudget* budget = BudgetOf(cell->state);
  lua_close(cell->state);
  delete budget;
  cell->state = nullptr;
}

void CloseAllLuaStates() {
  if (!g_lua_states) return;
  for (auto& entry : *g_lua_states) {
    CloseLuaState(entry.second);
    delete entry.second;
  }
  delete g_lua_states;
  g_lua_states = nullptr;
}
