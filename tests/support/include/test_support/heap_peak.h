// The most heap a piece of code holds at once. Every allocation of the process is counted: under
// AddressSanitizer by its allocation hooks, else by a malloc of this object's own that forwards to
// the C library's. So it replaces malloc, and is linked only into the programs that measure
// (the object library test_heap_peak).
#pragma once

#include <cstddef>

namespace test_support {

// A measure from its construction: what the heap holds then is the base. One at a time.
class HeapPeak {
 public:
  HeapPeak();
  // The most the heap held beyond the base since the construction, in bytes.
  std::size_t Bytes() const;
  // The largest block taken since the construction, in bytes.
  std::size_t LargestBlock() const;

 private:
  long long base_;
};

}  // namespace test_support
