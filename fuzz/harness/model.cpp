// The host's model files: the input is one model file (part, assembly or drawing). A model that
// opens is saved, and the file saved opens again and saves to the same bytes.
#include <string>

#include "fuzz_support.h"
#include "host/session.h"
#include "test_support/files.h"

namespace {

int OpenSaveOpen(const std::uint8_t* data, std::size_t size) {
  host::ResetSession();
  fuzz::WriteScratch("model.drw", data, size);
  std::string error;
  ProMdl m = host::OpenModel(fuzz::ScratchPath("model.drw"), &error);
  if (!m) return 0;
  const std::string once = fuzz::ScratchPath("once.drw"), twice = fuzz::ScratchPath("twice.drw");
  FUZZ_CHECK(host::SaveModel(m, once, &error));
  host::ResetSession();
  ProMdl again = host::OpenModel(once, &error);
  FUZZ_CHECK(again != nullptr);
  FUZZ_CHECK(host::SaveModel(again, twice, &error));
  FUZZ_CHECK(test_support::ReadFile(once) == test_support::ReadFile(twice));
  host::ResetSession();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fault of the file is reported as an error: no exception leaves the reader.
  try {
    return OpenSaveOpen(data, size);
  } catch (...) {
    FUZZ_CHECK(!"an exception escaped the reader");
  }
  return 0;
}
