// Runs that stayed within the instruction limit for minutes or hours (a few instructions on strings
// of megabytes each) are stopped by the CPU-time limit with 1, and the state goes on. The inputs are
// the regression corpus of the relation functions; the ctest timeout of this program guards against
// a hang.
#include <fstream>
#include <iterator>
#include <ostream>

#include "lua_fixture.h"

namespace {

using host::IntegerValue;

struct Reproducer {
  const char* file;      // in fuzz/corpus/lua
  const char* function;  // lua_run_cmd: the file's one line is the command; lua_run_file: the file is run
};

void PrintTo(const Reproducer& r, std::ostream* os) { *os << r.file; }

class LuaBudget : public LuaRelations, public ::testing::WithParamInterface<Reproducer> {};

TEST_P(LuaBudget, StoppedByTheCpuTimeLimit) {
  const fs::path corpus = fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / "lua";
  fs::current_path(corpus);
  std::string argument = GetParam().file;
  if (std::string(GetParam().function) == "lua_run_cmd") {
    std::ifstream in(corpus / GetParam().file, std::ios::binary);
    argument.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    while (!argument.empty() && (argument.back() == '\n' || argument.back() == '\r')) argument.pop_back();
    ASSERT_FALSE(argument.empty());
  }
  ProMdl m = NewPart();
  EXPECT_TRUE(Same(Call(m, GetParam().function, {Str(argument)}), IntegerValue(1)));
  EXPECT_TRUE(Same(Call(m, "lua_run_cmd", {Str("after = 7")}), IntegerValue(0)));
  EXPECT_TRUE(Same(Call(m, "lua_get_int", {Str("after")}), IntegerValue(7)));
}

INSTANTIATE_TEST_SUITE_P(Corpus, LuaBudget,
                         ::testing::Values(Reproducer{"cmd_hang_63chars.txt", "lua_run_cmd"},
                                           Reproducer{"cat_loop_1e5.lua", "lua_run_file"},
                                           Reproducer{"compare_1e5.lua", "lua_run_file"}),
                         [](const ::testing::TestParamInfo<Reproducer>& info) {
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

}  // namespace
