// The Lua relation functions through the host's relation evaluation.
#include <lua.hpp>

#include <cstdlib>

#include "lua_fixture.h"

namespace {

using host::BooleanValue;
using host::DoubleValue;
using host::IntegerValue;

// Appends s to itself n times, so n of zero or less gives an empty string; here it builds the
// expected 80-character string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Wraps a UTF-8 string in a zero-initialised parameter value through host::StringValue, so string
// expectations are compared the same way as the other typed values.
KitParamvalue S(const std::string& utf8) {
  KitParamvalue v{};
  host::StringValue(utf8, &v);
  return v;
}

TEST_F(LuaRelations, TenFunctionsRegisteredInOrderWithTheirArguments) {
  // Names come from the host's registry and must match in count and in order.
  std::vector<std::string> names = host::RelationFunctionNames();
  std::vector<std::string> want = {"lua_run_cmd",    "lua_run_file",  "lua_put_double", "lua_put_int",
                                   "lua_put_string", "lua_put_bool",  "lua_get_double", "lua_get_int",
                                   "lua_get_bool",   "lua_get_string"};
  EXPECT_EQ(names, want);
  std::vector<std::string> calls;
  for (const auto& line : host::CallLog())
    if (line.rfind("ProRelationFunctionRegister", 0) == 0) calls.push_back(line);
  // After each name come the types of its arguments: every function takes a string name first
  // (51), and each put adds its value's type, 50 double, 52 integer, 51 string or 53 boolean, the
  // same codes the saved parameters carry in the session test.
  std::vector<std::string> want_calls = {
      "ProRelationFunctionRegister lua_run_cmd 51",       "ProRelationFunctionRegister lua_run_file 51",
      "ProRelationFunctionRegister lua_put_double 51 50", "ProRelationFunctionRegister lua_put_int 51 52",
      "ProRelationFunctionRegister lua_put_string 51 51", "ProRelationFunctionRegister lua_put_bool 51 53",
      "ProRelationFunctionRegister lua_get_double 51",    "ProRelationFunctionRegister lua_get_int 51",
      "ProRelationFunctionRegister lua_get_bool 51",      "ProRelationFunctionRegister lua_get_string 51"};
  EXPECT_EQ(calls, want_calls);
  // The descriptor arrays were handed over, so no kit array is left behind.
  EXPECT_TRUE(host::WarningLog().empty());
}

// Relation lines run on a fresh model, then the parameters they wrote.
struct LinesCase {
  // Label that SCOPED_TRACE attaches to any failing expectation of the case.
  const char* what;
  // Relation lines, run in order on one model.
  std::vector<std::string> lines;
  // Parameter names and the values they must hold after the lines ran; parameters not listed are
  // not checked.
  std::vector<std::pair<const char*, KitParamvalue>> expect;
};

TEST_F(LuaRelations, EdgeCasesThroughRelationLines) {
  // Reads of a missing name give the type's zero value, and a number read as a string gives ""
  // although a string read as a number converts. Out-of-range doubles clamp: 1e300 gives
  // 2147483647 and NaN gives 0. In the last case c grows to 10 characters, then to 9 × 10 + "end"
  // = 93, and the get keeps the first 80, all copies of one character, so the limit counts
  // characters, not bytes.
  const std::vector<LinesCase> cases = {
      {"put then get of a double",
       {"X = lua_put_double(\"a\", 2.5)", "Y = lua_get_double(\"a\")"},
       {{"X", DoubleValue(2.5)}, {"Y", DoubleValue(2.5)}}},
      {"2.5 as an integer", {"lua_put_double(\"a\", 2.5)", "X = lua_get_int(\"a\")"}, {{"X", IntegerValue(2)}}},
      {"-2.5 as an integer truncates toward zero",
       {"lua_put_double(\"a\", -2.5)", "X = lua_get_int(\"a\")"},
       {{"X", IntegerValue(-2)}}},
      {"an integer read as a double",
       {"X = lua_put_int(\"a\", -3)", "Y = lua_get_double(\"a\")"},
       {{"X", IntegerValue(-3)}, {"Y", DoubleValue(-3.0)}}},
      {"put then get of a string",
       {u8"X = lua_put_string(\"s\", \"齿轮 A-1\")", "Y = lua_get_string(\"s\")"},
       {{"X", S(u8"齿轮 A-1")}, {"Y", S(u8"齿轮 A-1")}}},
      {"put then get of booleans",
       {"X = lua_put_bool(\"t\", TRUE)", "lua_put_bool(\"f\", FALSE)", "Y = lua_get_bool(\"t\")",
        "Z = lua_get_bool(\"f\")"},
       {{"X", BooleanValue(true)}, {"Y", BooleanValue(true)}, {"Z", BooleanValue(false)}}},
      {"0 is true", {"lua_run_cmd(\"z = 0\")", "X = lua_get_bool(\"z\")"}, {{"X", BooleanValue(true)}}},
      {"nil reads",
       {"A = lua_get_double(\"nope\")", "B = lua_get_int(\"nope\")", "C = lua_get_bool(\"nope\")",
        "D = lua_get_string(\"nope\")"},
       {{"A", DoubleValue(0)}, {"B", IntegerValue(0)}, {"C", BooleanValue(false)}, {"D", S("")}}},
      {"an assignment runs",
       {"X = lua_run_cmd(\"y = 2 * 3\")", "Y = lua_get_int(\"y\")"},
       {{"X", IntegerValue(0)}, {"Y", IntegerValue(6)}}},
      {"print does not exist", {"X = lua_run_cmd(\"print(1)\")"}, {{"X", IntegerValue(1)}}},
      {"nor does any other library",
       {"X = lua_run_cmd(\"y = string.rep('x', 3)\")", "Y = lua_get_string(\"y\")"},
       {{"X", IntegerValue(1)}, {"Y", S("")}}},
      {"a syntax error keeps earlier globals",
       {"lua_run_cmd(\"y = 5\")", "X = lua_run_cmd(\"y = (1 +\")", "Y = lua_get_int(\"y\")"},
       {{"X", IntegerValue(1)}, {"Y", IntegerValue(5)}}},
      {"a run-time error keeps what was assigned before it",
       {"X = lua_run_cmd(\"k = 4 local t = nil t.x = 1\")", "Y = lua_get_int(\"k\")"},
       {{"X", IntegerValue(1)}, {"Y", IntegerValue(4)}}},
      {"a missing file", {"X = lua_run_file(\"no\\such\\file.lua\")"}, {{"X", IntegerValue(1)}}},
      {"a table read as a string", {"lua_run_cmd(\"t = {1, 2}\")", "X = lua_get_string(\"t\")"}, {{"X", S("")}}},
      {"a number read as a string", {"lua_put_double(\"n\", 2.5)", "X = lua_get_string(\"n\")"}, {{"X", S("")}}},
      {"a string read as a number",
       {"lua_put_string(\"s\", \"2.5\")", "X = lua_get_double(\"s\")"},
       {{"X", DoubleValue(2.5)}}},
      {"1e300 as an integer",
       {"lua_run_cmd(\"h = 1e300\")", "X = lua_get_int(\"h\")"},
       {{"X", IntegerValue(2147483647)}}},
      {"-1e300 as an integer",
       {"lua_run_cmd(\"h = -1e300\")", "X = lua_get_int(\"h\")"},
       {{"X", IntegerValue(-2147483647 - 1)}}},
      {"not a number as an integer", {"lua_run_cmd(\"h = 0/0\")", "X = lua_get_int(\"h\")"}, {{"X", IntegerValue(0)}}},
      {"a string longer than a line keeps its first 80 characters",
       {u8"lua_put_string(\"c\", \"齿\")", "lua_run_cmd(\"c = c..c..c..c..c..c..c..c..c..c\")",
        "lua_run_cmd(\"c = c..c..c..c..c..c..c..c..c..'end'\")", "X = lua_get_string(\"c\")"},
       {{"X", S(Repeat(u8"齿", 80))}}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh part for each case, so globals set by one case cannot reach the next.
    ProMdl m = NewPart();
    Relate(m, c.lines);
    for (const auto& [name, want] : c.expect) {
      KitParamvalue got = Param(m, name);
      // On a mismatch both values are printed through Show, together with the parameter's name.
      EXPECT_TRUE(Same(got, want)) << name << " = " << Show(got) << ", want " << Show(want);
    }
  }
}

TEST_F(LuaRelations, RunFileRunsSourceAndSkipsAHashLine) {
  fs::path dir = Scratch();
  fs::create_directories(dir / "lua");
  // The file starts with a '#' line and uses CRLF endings; that line is skipped, and the rest sets
  // length = 40 * 2 + 1 = 81.
  WriteFile(dir / "lua" / "calc.lua", "#!/usr/bin/lua\r\nwidth = 40\r\nlength = width * 2 + 1\r\n");
  // The relative path with backslashes is looked up from the current directory, so the scratch
  // folder must be current before the call.
  fs::current_path(dir);
  ProMdl m = NewPart();
  KitParamvalue r = Call(m, "lua_run_file", {Str("lua\\calc.lua")});
  EXPECT_TRUE(Same(r, IntegerValue(0))) << Show(r);
  EXPECT_TRUE(Same(Call(m, "lua_get_int", {Str("length")}), IntegerValue(81)));
}

// Precompiled chunks are refused, with or without a '#' line in front; the same chunk as source
// runs.
TEST_F(LuaRelations, BytecodeFilesAreRefused) {
  fs::path dir = Scratch();
  WriteFile(dir / "set.lua", "x = 42\n");
  // Needs luac5.1 on the PATH; if compiling fails, the ASSERT ends the test before any refusal is
  // checked.
  std::string cmd = "luac5.1 -o " + (dir / "set.luac").string() + " " + (dir / "set.lua").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "set.luac", std::ios::binary);
  std::string bytecode((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Checks that the output really is a compiled chunk by its signature, so a refusal below cannot
  // come from a broken file.
  ASSERT_EQ(bytecode.substr(0, 4), "\x1bLua");
  // The same chunk behind a '#' line, so skipping that line must not let bytecode through.
  WriteFile(dir / "hash.luac", "#!/usr/bin/lua\n" + bytecode);
  fs::current_path(dir);

  for (const char* file : {"set.luac", "hash.luac"}) {
    SCOPED_TRACE(file);
    ProMdl m = NewPart();
    EXPECT_TRUE(Same(Call(m, "lua_run_file", {Str(file)}), IntegerValue(1)));
    // x reads 0, so no part of the refused chunk ran.
    EXPECT_TRUE(Same(Call(m, "lua_get_int", {Str("x")}), IntegerValue(0)));
  }
  ProMdl m = NewPart();
  EXPECT_TRUE(Same(Call(m, "lua_run_file", {Str("set.lua")}), IntegerValue(0)));
  EXPECT_TRUE(Same(Call(m, "lua_get_int", {Str("x")}), IntegerValue(42)));
}

TEST_F(LuaRelations, TwoModelsKeepSeparateGlobals) {
  ProMdl a = NewPart(), b = NewPart();
  Relate(a, {"lua_put_int(\"g\", 1)", "lua_run_cmd(\"n = (n or 0) + 1\")", "N = lua_get_int(\"n\")"});
  // b reads g as 0 and counts n from nil, giving 10 rather than 11, so a's globals never reached
  // b.
  Relate(b, {"X = lua_get_int(\"g\")", "lua_run_cmd(\"n = (n or 0) + 10\")", "N = lua_get_int(\"n\")"});
  EXPECT_TRUE(Same(Param(b, "X"), IntegerValue(0)));
  EXPECT_TRUE(Same(Param(a, "N"), IntegerValue(1)));
  EXPECT_TRUE(Same(Param(b, "N"), IntegerValue(10)));
  // Each model has its own lua_State.
  EXPECT_NE(GetModelLuaState(a), GetModelLuaState(b));
}

// A state lives across regenerations until the states are closed.
TEST_F(LuaRelations, StatesLiveUntilClosed) {
  ProMdl m = NewPart();
  // Relations stored with SetRelations run on every Regenerate; both runs share one state, so n
  // reaches 2.
  host::SetRelations(m, {"lua_run_cmd(\"n = (n or 0) + 1\")", "N = lua_get_int(\"n\")"});
  host::Regenerate(m);
  host::Regenerate(m);
  EXPECT_TRUE(Same(Param(m, "N"), IntegerValue(2)));
  CloseAllLuaStates();
  // After CloseAllLuaStates the model gets a new state where n is nil again, so N is 1.
  host::Regenerate(m);
  EXPECT_TRUE(Same(Param(m, "N"), IntegerValue(1)));
}

// Scripts that never end or that take all memory are stopped with 1, and the state goes on.
TEST_F(LuaRelations, RunawayScriptsAreStopped) {
  // An endless loop, a string that doubles, a table that grows without end, and recursion that is
  // not a tail call, so its stack keeps growing.
  const char* scripts[] = {
      "while true do end",
      "s = 'x' while true do s = s .. s end",
      "t = {} i = 0 while true do i = i + 1 t[i] = i end",
      "local function f() return f() + 1 end f()",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    ProMdl m = NewPart();
    for (int round = 0; round < 2; ++round) {  // the limits hold again after they stopped a run
      EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str(script)}), IntegerValue(1)));
      // The same state still runs a command after being stopped and keeps what it assigns.
      EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str("after = 7")}), IntegerValue(0)));
      EXPECT_TRUE(Same(Call(m, "lua_get_int", {Str("after")}), IntegerValue(7)));
    }
  }
}

// The doubling string was stopped by the state's memory cap: what it holds is below the cap,
// and no more than the cap was ever taken.
TEST_F(LuaRelations, DoublingStringStopsAtTheMemoryCap) {
  ProMdl m = NewPart();
  EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str("s = 'x' while true do s = s .. s end")}), IntegerValue(1)));
  EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str("n = #s")}), IntegerValue(0)));
  // .v.i reads the integer member of the returned value.
  int n = Call(m, "lua_get_int", {Str("n")}).v.i;
  // At least 1 MiB: the string doubled past 2^20 bytes before the cap stopped it.
  EXPECT_GE(n, 1 << 20);
  EXPECT_LT(static_cast<std::size_t>(n), kLuaStateMemoryLimit);
  // LUA_GCCOUNT gives the kilobytes in use, so times 1024 it is bytes, which must not exceed the
  // limit.
  EXPECT_LE(static_cast<std::size_t>(lua_gc(GetModelLuaState(m), LUA_GCCOUNT, 0)) * 1024, kLuaStateMemoryLimit);
}

// Every function leaves the state's stack as it found it, on success and failure alike.
TEST_F(LuaRelations, StackLeftAsFound) {
  fs::path dir = Scratch();
  // bad.lua fails to compile, and missing.lua is never written, so both failure paths of
  // lua_run_file are covered.
  WriteFile(dir / "bad.lua", "x = = 1\n");
  fs::current_path(dir);
  ProMdl m = NewPart();
  lua_State* L = GetModelLuaState(m);
  // Covers returned values, a syntax error, a run-time error, both file failures, every put and
  // get, and a get of a missing name.
  const std::vector<std::pair<const char*, std::vector<KitParamvalue>>> calls = {
      {"lua_run_cmd", {Str("return 1, 2, 3")}},
      {"lua_run_cmd", {Str("x = (")}},
      {"lua_run_cmd", {Str("error_here()")}},
      {"lua_run_file", {Str("bad.lua")}},
      {"lua_run_file", {Str("missing.lua")}},
      {"lua_put_double", {Str("d"), DoubleValue(1.5)}},
      {"lua_put_int", {Str("i"), IntegerValue(3)}},
      {"lua_put_string", {Str("s"), Str("abc")}},
      {"lua_put_bool", {Str("b"), BooleanValue(true)}},
      {"lua_get_double", {Str("d")}},
      {"lua_get_int", {Str("i")}},
      {"lua_get_bool", {Str("b")}},
      {"lua_get_string", {Str("s")}},
      {"lua_get_string", {Str("nope")}},
  };
  for (const auto& [name, args] : calls) {
    Call(m, name, args);
    // A top of 0 after each call means results and error messages were all popped.
    EXPECT_EQ(lua_gettop(L), 0) << name;
  }
}

// With the state's memory full, puts and gets fail inside the state and the host goes on.
TEST_F(LuaRelations, PutsAndGetsSurviveAFullState) {
  ProMdl m = NewPart();
  // 1 + 1023 globals fill the globals table, so a new name must grow it.
  EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str("head = 0")}), IntegerValue(0)));
  // i runs from 1 to 1023, which with head makes the 1024 globals the comment above counts.
  for (int i = 1; i < 1024; ++i) Call(m, "lua_put_int", {Str("g" + std::to_string(i)), IntegerValue(i)});
  // Nests tables until the memory cap stops the run with 1, leaving the state nearly full.
  EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str("while true do head = {head} end")}), IntegerValue(1)));

  // A put returns its argument even when storing failed, while the get finds nothing and reads 0;
  // a string put likewise returns "abc" and reads back "".
  EXPECT_TRUE(Same(Call(m, "lua_put_int", {Str("fresh"), IntegerValue(5)}), IntegerValue(5)));
  EXPECT_TRUE(Same(Call(m, "lua_get_int", {Str("fresh")}), IntegerValue(0)));
  EXPECT_TRUE(Same(Call(m, "lua_put_string", {Str("fresh_text"), Str("abc")}), Str("abc")));
  EXPECT_TRUE(Same(Call(m, "lua_get_string", {Str("fresh_text")}), Str("")));
  // The failed stores left nothing on the stack.
  EXPECT_EQ(lua_gettop(GetModelLuaState(m)), 0);

  // Other models are untouched.
  ProMdl other = NewPart();
  // The other model's state has its own memory, so the same put and get succeed there.
  EXPECT_TRUE(Same(Call(other, "lua_put_int", {Str("fresh"), IntegerValue(5)}), IntegerValue(5)));
  EXPECT_TRUE(Same(Call(other, "lua_get_int", {Str("fresh")}), IntegerValue(5)));
}

}  // namespace
