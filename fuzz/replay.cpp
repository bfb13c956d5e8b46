// Replays a harness over files: every regular file of each folder given (in name order, README.md
// left out) and every file given by name. Each input runs on a thread with a 1 MiB stack, the
// default of a Windows thread, so that deep recursion fails here as it would there. Exit code 0
// when every input ran; a finding ends the process (sanitizer report, failed check).
//
// Built for afl++ (FUZZ_AFL_PERSISTENT), a program given one file runs it again for each input
// afl-fuzz writes there, in one process (persistent mode).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/fuzz_support.h"
#include "test_support/files.h"
#include "test_support/small_stack.h"

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

void RunBytes(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool RunInput(const fs::path& input) {
  const std::string bytes = test_support::ReadFile(input);
  return test_support::RunWithStack(test_support::kSmallStack, [&] { RunBytes(bytes); });
}

}  // namespace

#ifdef FUZZ_AFL_PERSISTENT
extern "C" int __afl_persistent_loop(unsigned int max_runs);
// afl-fuzz runs a program holding this text in persistent mode.
static const char* volatile kAflPersistentSignature = "##SIG_AFL_PERSISTENT##";
#endif

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
#ifdef FUZZ_AFL_PERSISTENT
  if (argc == 2 && fs::is_regular_file(argv[1])) {
    (void)kAflPersistentSignature;
    // A fresh process every 10,000 inputs, so what a reader leaks or leaves behind stays small.
    // The loop runs on one thread of the small stack: no thread is started for each input.
    const fs::path input = argv[1];
    return test_support::RunWithStack(test_support::kSmallStack,
                                      [&] {
                                        while (__afl_persistent_loop(10000)) RunBytes(test_support::ReadFile(input));
                                      })
               ? 0
               : 1;
  }
#endif
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg = argv[i];
    if (fs::is_directory(arg)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(arg))
        if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      if (files.empty()) {
        std::fprintf(stderr, "replay: no input in %s\n", argv[i]);
        return 1;
      }
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(arg)) {
      inputs.push_back(arg);
    } else {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
      return 1;
    }
  }
  for (const fs::path& input : inputs) {
    std::fprintf(stderr, "replay: %s\n", input.c_str());
    if (!RunInput(input)) {
      std::fprintf(stderr, "replay: no thread for %s\n", input.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "replay: %zu inputs ran\n", inputs.size());
  return 0;
}
