// The host's .sym files (symbol definitions of the balloon and datum tools): the input is one
// .sym file, retrieved into a new drawing. A definition read is saved with the drawing, which
// opens again with it.
#include <string>

#include "fuzz_support.h"
#include "host/drawing.h"
#include "host/session.h"

namespace {

int RetrieveSaveOpen(const std::uint8_t* data, std::size_t size) {
  host::ResetSession();
  const std::string file = fuzz::WriteScratch("input.sym", data, size);
  ProMdl d = host::NewModel("SYM", KIT_MDL_DRAWING);
  FUZZ_CHECK(d != nullptr);
  // The scratch folder's Windows form, in ASCII.
  const std::string gbk_folder = file.substr(0, file.size() - std::string("input.sym").size());
  const std::wstring folder(gbk_folder.begin(), gbk_folder.end());
  ProDtlsymdef def{};
  if (ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"input", -1, PRO_B_FALSE, &def) != PRO_TK_NO_ERROR) return 0;
  const std::string saved = fuzz::ScratchPath("saved.drw");
  std::string error;
  FUZZ_CHECK(host::SaveModel(d, saved, &error));
  host::ResetSession();
  FUZZ_CHECK(host::OpenModel(saved, &error) != nullptr);
  host::ResetSession();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fault of the file is reported as an error: no exception leaves the reader.
  try {
    return RetrieveSaveOpen(data, size);
  } catch (...) {
    FUZZ_CHECK(!"an exception escaped the reader");
  }
  return 0;
}
