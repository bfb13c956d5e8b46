// The weld dialog's last settings, weld_nx.xml: the input is one file. A file that reads is
// written, and what was written reads and writes again to the same bytes.
#include <string>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "symbols/weld_files.h"
#include "test_support/files.h"

// The add-in folder a set-aside file is told through: the scratch folder, which holds no Orsel.
CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("weld_nx.xml", data, size);
  hf_record record{};
  if (!weld_files::LoadWeldXml(record, CString(path.c_str()))) return 0;
  const std::string once = fuzz::WriteScratch("once.xml", ""), twice = fuzz::WriteScratch("twice.xml", "");
  FUZZ_CHECK(weld_files::SaveWeldXml(record, CString(once.c_str()), record.bsec != 0, record.bthird != 0));
  hf_record back{};
  FUZZ_CHECK(weld_files::LoadWeldXml(back, CString(once.c_str())));
  FUZZ_CHECK(weld_files::SaveWeldXml(back, CString(twice.c_str()), back.bsec != 0, back.bthird != 0));
  FUZZ_CHECK(test_support::ReadFile(fuzz::ScratchPath("once.xml")) ==
             test_support::ReadFile(fuzz::ScratchPath("twice.xml")));
  return 0;
}
