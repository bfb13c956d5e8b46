// End to end: the host program loads Dravik and runs relations of two models that call its Lua
// relation functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "test_support/command.h"

namespace fs = std::filesystem;

namespace {

using test_support::CommandResult;

CommandResult Shell(const std::string& cmd) {
  return test_support::RunCommand(cmd, test_support::Streams::kStdoutAndStderr);
}

class LuaSession : public ::testing::Test {
 protected:
  // The fixtures and copies of both add-in folders in a fresh folder, which is also the
  // folder the host program runs in (relative paths of lua_run_file start there).
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "tools_lua" / (std::string("LuaSession.") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "probe");
    fs::create_directories(dir_ / "dravik");
    fs::copy(fs::path(TEST_FIXTURE_DIR) / "fixtures", dir_, fs::copy_options::recursive);
    fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik" / "text", dir_ / "dravik" / "text", fs::copy_options::recursive);
  }

  std::string HostCommand() const {
    return "cd " + dir_.string() + " && " + HOST_RUN + " --addin " + DRAVIK_LIBRARY + " " + (dir_ / "dravik").string() +
           " --addin " + PROBE_ADDIN + " " + (dir_ / "probe").string() + " relations.lua";
  }

  fs::path dir_;
};

TEST_F(LuaSession, RelationsOfTwoModelsThroughDravik) {
  CommandResult r = Shell(HostCommand());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // GEAR ran its file twice (two regenerations); SHAFT never saw GEAR's globals.
  for (const char* line :
       {"GEAR.RUN = 0\n", "GEAR.PITCH_DIA = 60\n", "GEAR.TIP_DIA = 65\n", "GEAR.LABEL = Z24 m2.5\n",
        "GEAR.EVEN = true\n", "GEAR.COUNT = 2\n", "SHAFT.X = 0\n", "SHAFT.COUNT = 100\n", "print(1) gives 1\n",
        "a bad argument: argument 1 of lua_get_int is double, not string\n", "lua_unwind_probe gives 1\n",
        "argument 1 of lua_put_string is longer than a parameter's 80 characters\n",
        "argument 1 of lua_put_string holds characters GBK cannot hold (or is not UTF-8)\n"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;

  // The results are parameters of the model, of the types the functions gave, and are saved.
  std::ifstream in(dir_ / "GEAR_OUT.prt");
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in);
  std::map<std::string, std::pair<int, std::string>> params;
  for (const auto& p : doc["parameters"]) params[p["name"]] = {p["type"].get<int>(), p["value"].dump()};
  EXPECT_EQ(params["PITCH_DIA"], std::make_pair(50, std::string("60.0")));
  EXPECT_EQ(params["LABEL"], std::make_pair(51, std::string("\"Z24 m2.5\"")));
  EXPECT_EQ(params["COUNT"], std::make_pair(52, std::string("2")));
  EXPECT_EQ(params["EVEN"], std::make_pair(53, std::string("true")));
  EXPECT_EQ(params["TEETH"], std::make_pair(52, std::string("24")));
}

// Every state is closed when Dravik unloads, and the script's failing calls, caught by pcall, keep
// none of their objects: valgrind finds no memory error and nothing lost in the whole run, unload
// included. Valgrind cannot run a program built with AddressSanitizer:
// there the sanitizers check the same run, a report failing its exit code.
TEST_F(LuaSession, UnloadClosesEveryStateUnderValgrind) {
  std::string cmd = HostCommand();
#ifndef __SANITIZE_ADDRESS__
  cmd.replace(cmd.find(HOST_RUN), std::string(HOST_RUN).size(),
              std::string("valgrind --leak-check=full --show-leak-kinds=definite,indirect ") + HOST_RUN);
#endif
  CommandResult r = Shell(cmd);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("GEAR.COUNT = 2\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("failed calls caught: 180\n"), std::string::npos) << r.output;
#ifndef __SANITIZE_ADDRESS__
  bool no_leaks = r.output.find("All heap blocks were freed") != std::string::npos ||
                  (r.output.find("definitely lost: 0 bytes") != std::string::npos &&
                   r.output.find("indirectly lost: 0 bytes") != std::string::npos);
  EXPECT_TRUE(no_leaks) << r.output;
  EXPECT_NE(r.output.find("ERROR SUMMARY: 0 errors"), std::string::npos) << r.output;
#endif
}

// Dravik carries its own Lua: it neither exports nor imports a Lua symbol, so its calls can
// never bind to the Lua the host program has loaded.
TEST_F(LuaSession, DravikKeepsItsLuaToItself) {
  for (const char* lib : {DRAVIK_LIBRARY, PROBE_ADDIN}) {
    CommandResult r = Shell(std::string("nm -D --format=posix ") + lib);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int symbols = 0;
    while (std::getline(lines, line)) {
      ++symbols;
      EXPECT_NE(line.rfind("lua", 0), 0u) << lib << ": " << line;
    }
    EXPECT_GT(symbols, 0);
    CommandResult d = Shell(std::string("readelf -d ") + lib);
    EXPECT_EQ(d.output.find("liblua"), std::string::npos) << d.output;
  }
  // The host program itself has the C build of Lua loaded.
  CommandResult h = Shell(std::string("readelf -d ") + HOST_RUN);
  EXPECT_NE(h.output.find("liblua5.1.so"), std::string::npos) << h.output;
}

}  // namespace
