// The tolerance-text rewrite: the input is one dimension text line, rewritten for the nominal
// size 25 with the shipped tables (resources/iso). A line that is not rewritten comes back
// unchanged; a rewritten line is rewritten again to itself.
#include "fuzz_support.h"
#include "tolerance/gc_update.h"

namespace {

const char kTables[] = SUITE_SOURCE_DIR "/resources/iso";

std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

}  // namespace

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
