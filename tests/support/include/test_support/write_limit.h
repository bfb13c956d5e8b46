// A failed write, as on a full disk, without a disk: while a WriteLimit lives, every write past
// the given file size fails (EFBIG: the runtime of platform/win ignores the signal it raises).
#pragma once

#include <sys/resource.h>

namespace test_support {

class WriteLimit {
 public:
  explicit WriteLimit(rlim_t bytes);
  ~WriteLimit();
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;

 private:
  rlimit old_{};
};

}  // namespace test_support
