/*
 * Lowers only the soft RLIMIT_FSIZE while the object lives, and the destructor restores the limit
 * that was read at construction.
 */
#include "test_support/write_limit.h"

namespace test_support {

WriteLimit::WriteLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit limit = old_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

WriteLimit::~WriteLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

}  // namespace test_support
