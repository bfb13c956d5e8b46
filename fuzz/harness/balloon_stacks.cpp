// The stacked balloons' record of a drawing (class BALLOON_STACKS), read by every balloon tool,
// through the user's edits of the stacked balloons' texts and two later sessions: the scenario
// and its checks are scene::StackSessionsBroken (tests/balloon_support/stack_scenario.h), shared
// with the seeded test Stack.EditedStacksAndDamagedRecordsInTwoSessions. The input is its choices,
// one byte each.
#include <cstdio>
#include <filesystem>
#include <string>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "stack_scenario.h"

namespace fs = std::filesystem;

// The stacked-balloon symbols are the installation's, in the source's resources/sym.
CString GetTextFolder() { return CString(SUITE_SOURCE_DIR "/resources/"); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path source(SUITE_SOURCE_DIR);
  for (const auto& e : fs::directory_iterator(source / "examples" / "dravik"))
    if (e.path().extension() == ".prt" || e.path().extension() == ".asm")
      fs::copy_file(e.path(), fs::path(fuzz::ScratchPath(e.path().filename().string())),
                    fs::copy_options::overwrite_existing);
  fs::copy_file(source / "tests" / "tools_balloons" / "fixtures" / "stack_singles.drw",
                fs::path(fuzz::ScratchPath("stack_singles.drw")), fs::copy_options::overwrite_existing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Calls in(data, size);
  const std::string broken =
      scene::StackSessionsBroken(fuzz::ScratchDir(), [&](size_t n) { return n ? in.Byte() % n : size_t(0); });
  if (!broken.empty()) std::fprintf(stderr, "%s\n", broken.c_str());
  FUZZ_CHECK(broken.empty());
  return 0;
}
