// The datum symbol's settings, datum.xml: the input is one file in the text folder, read over a new
// record as the command BASE reads it. The record is written, and what was written reads and writes
// again to the same bytes.
#include <cstdio>
#include <string>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "symbols/datum_symbol.h"
#include "test_support/files.h"

CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

namespace {

std::string ReadAndWrite() {
  pro_sym_datum record;
  if (!ReadDatumConfigure(&record)) return {};
  FUZZ_CHECK(WriteDatumConfigure(record));
  return test_support::ReadFile(fuzz::ScratchPath("datum.xml"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An unreadable input is set aside as datum.xml.bak when written: one copy at a time.
  std::remove(fuzz::ScratchPath("datum.xml.bak").c_str());
  fuzz::WriteScratch("datum.xml", data, size);
  fuzz::CheckSettles(ReadAndWrite);
  return 0;
}
