// Counts the heap the process holds: the bytes of every block from its allocation to its release,
// and the most since the last mark.
#include "test_support/heap_peak.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<long long> g_held{0};
std::atomic<long long> g_most{0};
std::atomic<long long> g_largest{0};

void AtLeast(std::atomic<long long>& most, long long now) {
  long long was = most.load(std::memory_order_relaxed);
  while (now > was && !most.compare_exchange_weak(was, now, std::memory_order_relaxed)) {}
}

// A block taken (bytes > 0) or given back (bytes < 0).
void Count(long long bytes) {
  AtLeast(g_most, g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes);
  AtLeast(g_largest, bytes);
}

}  // namespace

#ifdef __SANITIZE_ADDRESS__

// AddressSanitizer's allocator tells each allocation and release to the hooks installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, std::size_t),
                                                         void (*on_free)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);

namespace {

void OnMalloc(const volatile void*, std::size_t size) { Count(static_cast<long long>(size)); }
void OnFree(const volatile void* block) { Count(-static_cast<long long>(__sanitizer_get_allocated_size(block))); }
[[maybe_unused]] const int kHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else

// The C library's allocator under its own names; each block is counted at its usable size, which
// the release finds again.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* block);
}

namespace {

void* Counted(void* block) {
  if (block) Count(static_cast<long long>(malloc_usable_size(block)));
  return block;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t n, std::size_t size) { return Counted(__libc_calloc(n, size)); }
void* memalign(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* valloc(std::size_t size) { return Counted(__libc_valloc(size)); }
void* pvalloc(std::size_t size) { return Counted(__libc_pvalloc(size)); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* block = Counted(__libc_memalign(alignment, size));
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void free(void* block) {
  if (block) Count(-static_cast<long long>(malloc_usable_size(block)));
  __libc_free(block);
}

void* realloc(void* block, std::size_t size) {
  const long long before = block ? static_cast<long long>(malloc_usable_size(block)) : 0;
  void* moved = __libc_realloc(block, size);
  if (moved || size == 0) Count(-before);  // moved, grown or shrunk, or released
  if (moved) Count(static_cast<long long>(malloc_usable_size(moved)));
  return moved;
}

}  // extern "C"

#endif

namespace test_support {

HeapPeak::HeapPeak() : base_(g_held.load(std::memory_order_relaxed)) {
  g_most.store(base_, std::memory_order_relaxed);
  g_largest.store(0, std::memory_order_relaxed);
}

std::size_t HeapPeak::Bytes() const {
  return static_cast<std::size_t>(std::max(0LL, g_most.load(std::memory_order_relaxed) - base_));
}

std::size_t HeapPeak::LargestBlock() const {
  return static_cast<std::size_t>(g_largest.load(std::memory_order_relaxed));
}

}  // namespace test_support
