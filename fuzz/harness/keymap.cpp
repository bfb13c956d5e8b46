// The key map's file, keymap_configure.xml: the input is one file in the text folder, read as at
// start-up. A key map that reads is written as at unload, and what was written reads and writes
// again to the same bytes.
#include <string>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "keymap.h"
#include "test_support/files.h"

namespace {

keymap_manager g_map;
HHOOK g_hook = nullptr;

// A fresh key map read from the file, written back: the bytes written, or "" when it did not read.
std::string ReadAndWrite() {
  g_map = keymap_manager{};
  if (!LoadKeymapConfigure()) return {};
  SaveKeymapConfigure();
  return test_support::ReadFile(fuzz::ScratchPath("keymap_configure.xml"));
}

}  // namespace

// What the add-in holding the key map gives it: its folder (the scratch folder), no selection
// commands, a hook handle.
keymap_manager& keymap_manager::g_keymap_manager = g_map;
CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }
bool SystemCmd(CString) { return false; }
HHOOK& KeyboardHookHandle() { return g_hook; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratch("keymap_configure.xml", data, size);
  fuzz::CheckSettles(ReadAndWrite);
  return 0;
}
