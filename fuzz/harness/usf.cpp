// User-symbol files: the input is one .usf file. A file that loads is handed out as the add-in
// receives it, saved, and loaded again: the second load holds what the first did, and saving it
// gives the same bytes (but for the path field, which holds the path each load opened).
#include <cstring>

#include "fuzz_support.h"
#include "test_support/files.h"
#include "usersym/user_symbol.h"

namespace {

bool SameRecords(const UserSymbol& a, const UserSymbol& b) {
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
  };
  return same(a.m_lines, b.m_lines) && same(a.m_arcs, b.m_arcs) && a.m_texts.size() == b.m_texts.size() &&
         std::memcmp(a.m_name, b.m_name, sizeof a.m_name) == 0 &&
         std::memcmp(a.m_description, b.m_description, sizeof a.m_description) == 0 &&
         std::memcmp(a.m_script, b.m_script, sizeof a.m_script) == 0 && a.m_border == b.m_border &&
         a.m_placement == b.m_placement;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("in.usf", data, size);
  UserSymbol symbol;
  if (!symbol.LoadUsf(path.c_str())) return 0;
  UserSymbolResult result;
  FUZZ_CHECK(symbol.CopyOut(result));
  FUZZ_CHECK(result.m_lines.size() == symbol.m_lines.size() && result.m_texts.size() == symbol.m_texts.size());

  const std::string first = fuzz::WriteScratch("first.usf", "");
  FUZZ_CHECK(symbol.SaveUsf(first.c_str()));
  UserSymbol again;
  FUZZ_CHECK(again.LoadUsf(first.c_str()));
  FUZZ_CHECK(SameRecords(symbol, again));
  std::memcpy(again.m_path, symbol.m_path, sizeof again.m_path);
  const std::string second = fuzz::WriteScratch("second.usf", "");
  FUZZ_CHECK(again.SaveUsf(second.c_str()));
  FUZZ_CHECK(test_support::ReadFile(fuzz::ScratchPath("first.usf")) ==
             test_support::ReadFile(fuzz::ScratchPath("second.usf")));
  return 0;
}
