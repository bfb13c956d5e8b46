// Edge coverage for afl++ from gcc's -fsanitize-coverage=trace-pc: each call site of the hook is
// a block; the edge from the previous block counts in afl++'s map, as its own instrumentation
// does. afl++'s runtime (afl-compiler-rt.o, linked beside) gives the map, the fork server and the
// persistent loop. Built without coverage itself.
#include <cstdint>

extern "C" {

extern std::uint8_t* __afl_area_ptr;

namespace {
thread_local std::uintptr_t previous_block = 0;
}

__attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::uintptr_t block = ((pc >> 4) ^ (pc << 8)) & 0xFFFF;
  ++__afl_area_ptr[block ^ previous_block];
  previous_block = block >> 1;
}

}  // extern "C"
