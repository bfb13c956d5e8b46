// The tolerance-text rewrite: the input is one dimension text line, rewritten for the nominal
// size 25 with the shipped tables (resources/iso). A line that is not rewritten comes back
// unchanged; a rewritten line is rewritten again to itself.
#include <cctype>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "tolerance/gc_update.h"
#include "tolerance/tolerance_table.h"
#include "win/debug.h"

namespace {

const char kTables[] = SUITE_SOURCE_DIR "/resources/iso";

std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

}  // namespace

// What outlives an input is made before the first one, so that every input runs the same code
// for the same bytes: the tables the rewrite keeps once read, under every name a line can give
// them (the zone's letters in any case, after hole_ or shaft_: the file is found whatever the
// case), and no trace log, which would otherwise grow until full and then drop its oldest entries.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  win::SetTraceLog(false);
  for (const auto& entry : std::filesystem::directory_iterator(kTables)) {
    const std::string name = entry.path().filename().string();
    const std::size_t underscore = name.find('_'), dot = name.rfind('.');
    if (underscore == std::string::npos || dot == std::string::npos || dot < underscore) continue;
    const std::string letters = name.substr(underscore + 1, dot - underscore - 1);
    for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
      std::string spelled = letters;
      for (std::size_t i = 0; i < spelled.size(); ++i)
        if (mask & (1u << i)) spelled[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(spelled[i])));
      for (const char* kind : {"hole_", "shaft_"})
        orsel::LoadToleranceTable(CString((std::string(kTables) + "\\" + kind + spelled + ".ttl").c_str()));
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString line(reinterpret_cast<const char*>(data), static_cast<int>(size));
  CString rewritten;
  if (!orsel::GC_UPDATE(kTables, 25, line, &rewritten)) {
    FUZZ_CHECK(Bytes(rewritten) == Bytes(line));
    return 0;
  }
  CString again;
  FUZZ_CHECK(orsel::GC_UPDATE(kTables, 25, rewritten, &again));
  FUZZ_CHECK(Bytes(again) == Bytes(rewritten));
  return 0;
}
