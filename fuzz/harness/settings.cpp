// Dravik's general settings, global_configure.xml: the input is one file in the text folder, read
// as at start-up. A file that reads is written as at unload, and what was written reads and
// writes again to the same bytes.
#include <string>

#include "binding/orsel_binding.h"
#include "fuzz_support.h"
#include "settings/global_configure.h"
#include "test_support/files.h"

CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

namespace {

std::string ReadAndWrite() {
  InitGlobalConfigure();
  ReadGlobalConfigure();
  if (!GlobalConfigureFileRead()) return {};
  WriteGlobalConfigure();
  return test_support::ReadFile(fuzz::ScratchPath("global_configure.xml"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratch("global_configure.xml", data, size);
  fuzz::CheckSettles(ReadAndWrite);
  return 0;
}
