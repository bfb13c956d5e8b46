// The weld presets, user_save.dat: the input is one file. The presets read are written, and the
// file written reads back to the same names and records.
#include <cstring>
#include <string>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "symbols/weld_files.h"

// The add-in folder a set-aside file is told through: the scratch folder, which holds no Orsel.
CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("user_save.dat", data, size);
  const auto entries = weld_files::ReadPresets(CString(path.c_str()));
  weld_files::preset_map presets;
  for (const auto& [name, record] : entries)
    if (!presets.count(name)) presets[name] = record;
  const std::string out = fuzz::WriteScratch("written.dat", "");
  FUZZ_CHECK(weld_files::WritePresets(CString(out.c_str()), presets));
  const auto back = weld_files::ReadPresets(CString(out.c_str()));
  FUZZ_CHECK(back.size() == presets.size());
  auto it = presets.begin();
  for (const auto& [name, record] : back) {
    FUZZ_CHECK(name == it->first);
    FUZZ_CHECK(std::memcmp(&record, &it->second, hf_record::kStoredSize) == 0);
    ++it;
  }
  return 0;
}
