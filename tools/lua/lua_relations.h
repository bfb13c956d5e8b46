// Lua relation functions: ten functions that let a model's relations run Lua code and exchange
// values with it, one interpreter state per model.
#pragma once

#include <cstddef>

#include "host/kit.h"

struct lua_State;

// Registers lua_run_cmd, lua_run_file, lua_put_double, lua_put_int, lua_put_string,
// lua_put_bool, lua_get_double, lua_get_int, lua_get_bool and lua_get_string, in that order.
void RegisterLuaRelationFunctions();

// One interpreter state, owned by the state map.
struct LuaStateCell {
  lua_State* state = nullptr;
};

// The model's state, made on first use (null only when no state can be made).
lua_State* GetModelLuaState(ProMdl mdl);
// Closes the cell's state and clears the cell.
void CloseLuaState(LuaStateCell* cell);
// Closes every state and frees the map; the next use starts afresh.
void CloseAllLuaStates();

// The global object that closes every state when it is destroyed (at library unload).
class LuaStates {
 public:
  LuaStates() = default;
  ~LuaStates() { CloseAllLuaStates(); }
  LuaStates(const LuaStates&) = delete;
  LuaStates& operator=(const LuaStates&) = delete;
};

// Limits of every state: the memory it may hold, and the virtual-machine instructions and the CPU
// time (of the calling thread, in milliseconds) one call of lua_run_cmd or lua_run_file may use.
constexpr std::size_t kLuaStateMemoryLimit = 32u << 20;
constexpr long kLuaInstructionLimit = 100000000;
constexpr long kLuaCpuTimeLimitMs = 2000;
